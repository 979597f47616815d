/*
 * Writes the book the viewer shows into the documents folder under its fixed name, then marks it
 * saved in the workspace and turns the save button off.
 */
#include "saveflow.h"

#include <QPushButton>

#include "book/bookfile.h"
#include "messagebox.h"
#include "viewerscreen.h"

namespace ormolan {
using namespace Qt::Literals::StringLiterals;

SaveFlow::SaveFlow(QWidget* window, Workspace& workspace, std::function<ViewerScreen*()> viewer)
    : window_(window), workspace_(workspace), viewer_(std::move(viewer)) {}

void SaveFlow::saveShownBook() {
    ViewerScreen* viewer = viewer_();
    if (viewer->page() == ViewerScreen::Page::TextBook) {
        // A failed write returns before the book is marked, so it stays unsaved and the button can
        // be pressed again.
        if (!writeBook(workspace_.books().text, QString::fromUtf16(kTextBookFileName))) return;
        workspace_.markTextBookSaved();
    } else {
        if (!writeBook(workspace_.books().table, QString::fromUtf16(kTableBookFileName))) return;
        workspace_.markTableBookSaved();
    }
    viewer->saveButton->setEnabled(false);
}

// Both ways to fail, no folder and no write, end in a message here, so the caller shows nothing
// itself.
bool SaveFlow::writeBook(const QStringList& lines, const QString& fileName) {
    const FolderResult folder = DocumentsFolder();
    if (!folder.ok()) {
        ShowMessage(window_, SaveFailure(fileName, folder.error).error);
        return false;
    }
    const WriteResult written = WriteLinesFile(FilePathIn(folder.path, fileName), lines);
    if (!written.ok()) {
        ShowMessage(window_, written.error);
        return false;
    }
    return true;
}

}  // namespace ormolan
