#pragma once
// The viewer's "保存": writes the calculation book it shows into the documents folder.

#include <QString>
#include <QStringList>
#include <functional>

#include "workspace/workspace.h"

class QWidget;

namespace ormolan {

class ViewerScreen;

class SaveFlow {
  public:
    // `window` parents the message boxes; `viewer` gives the viewer screen, built on demand.
    SaveFlow(QWidget* window, Workspace& workspace, std::function<ViewerScreen*()> viewer);

    // Writes the shown calculation book and marks it saved; a failure is shown and changes
    // nothing.
    void saveShownBook();

  private:
    // Writes one book into the documents folder; false (after showing why) when it failed.
    bool writeBook(const QStringList& lines, const QString& fileName);

    QWidget* window_;
    Workspace& workspace_;
    std::function<ViewerScreen*()> viewer_;
};

}  // namespace ormolan
