#include "saveflow.h"

#include <QPushButton>

#include "book/bookfile.h"
#include "messagebox.h"
#include "viewerscreen.h"

namespace ormolan {
using namespace Qt::Literals::StringLiterals;

void DesktopPermissionService::RequestPermissions(const QStringList& permissions,
                                                  const PermissionResultCallback& onResult,
                                                  const PermissionRationaleCallback&) {
    if (onResult) onResult(permissions, std::vector<PermissionStatus>(size_t(permissions.size())));
}

SaveFlow::SaveFlow(QWidget* window, Workspace& workspace, std::function<ViewerScreen*()> viewer)
    : window_(window),
      workspace_(workspace),
      viewer_(std::move(viewer)),
      permissions_(std::make_unique<DesktopPermissionService>()) {}

void SaveFlow::SetPermissionService(std::unique_ptr<PermissionService> service) {
    permissions_ = service ? std::move(service) : std::make_unique<DesktopPermissionService>();
}

void SaveFlow::cbt_SaveClick(const std::function<void()>& write) {
    const QStringList permissions = {FPermissionWriteExternalStorage};
    permissions_->RequestPermissions(
        permissions,
        [this, write](const QStringList& asked, const std::vector<PermissionStatus>& statuses) {
            SaveAfterPermission(asked, statuses, write);
        },
        [this](const QStringList& asked, const std::function<void()>& postRationale) {
            DisplayRationale(asked, postRationale);
        });
}

void SaveFlow::DisplayRationale(const QStringList& permissions, const std::function<void()>& postRationale) {
    QString message;
    for (const QString& permission : permissions)
        if (permission == FPermissionWriteExternalStorage) message += u"需要存贮权限，否则计算结果不能存盘"_s;
    ShowMessage(window_, message, postRationale);
}

void SaveFlow::SaveAfterPermission(const QStringList&, const std::vector<PermissionStatus>& statuses,
                                   const std::function<void()>& write) {
    if (statuses.size() != 1 || statuses.front() != PermissionStatus::Granted) {
        ShowMessage(window_, u"无权存盘"_s);
        return;
    }
    if (write) write();
}

void SaveFlow::SaveShownBook() {
    ViewerScreen* viewer = viewer_();
    if (viewer->page() == ViewerScreen::Page::TextBook) {
        if (!WriteBook(workspace_.books().text, QString::fromUtf16(kTextBookFileName))) return;
        workspace_.markTextBookSaved();
    } else {
        if (!WriteBook(workspace_.books().table, QString::fromUtf16(kTableBookFileName))) return;
        workspace_.markTableBookSaved();
    }
    viewer->cbt_Save->setEnabled(false);
}

bool SaveFlow::WriteBook(const QStringList& lines, const QString& fileName) {
    const FolderResult folder = DocumentsFolder();
    if (!folder.ok()) {
        ShowMessage(window_, u"无法保存文件 "_s + fileName + u"："_s + folder.error);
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
