#pragma once
// The save buttons ("保存" of the viewer, "存盘" of the optimization screen): ask the storage
// permission, then write what the button's screen shows into the documents folder.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "workspace/workspace.h"

class QWidget;

namespace ormolan {

class ViewerScreen;

// One answer per requested permission; only the first value grants.
enum class PermissionStatus : int { Granted = 0, Denied = 1, PermanentlyDenied = 2 };

using PermissionResultCallback =
    std::function<void(const QStringList& permissions, const std::vector<PermissionStatus>& statuses)>;
// Receives the permissions to explain and the continuation to call once the user has read it.
using PermissionRationaleCallback =
    std::function<void(const QStringList& permissions, const std::function<void()>& postRationale)>;

class PermissionService {
  public:
    virtual ~PermissionService() = default;
    virtual void RequestPermissions(const QStringList& permissions, const PermissionResultCallback& onResult,
                                    const PermissionRationaleCallback& onRationale) = 0;
};

// A desktop has no storage permissions: everything is granted at once, inside the request,
// and no rationale is ever asked for.
class DesktopPermissionService : public PermissionService {
  public:
    void RequestPermissions(const QStringList& permissions, const PermissionResultCallback& onResult,
                            const PermissionRationaleCallback& onRationale) override;
};

class SaveFlow {
  public:
    // `window` parents the message boxes; `viewer` gives the viewer screen, built on demand.
    SaveFlow(QWidget* window, Workspace& workspace, std::function<ViewerScreen*()> viewer);

    void SetPermissionService(std::unique_ptr<PermissionService> service);

    // The click of a save button: asks the permission; once it is granted the callback runs
    // `write`, the button's own save.
    void cbt_SaveClick(const std::function<void()>& write);
    // The viewer's "保存": writes the shown calculation book and marks it saved.
    void SaveShownBook();
    // Explains why the permission is needed, then lets the platform go on.
    void DisplayRationale(const QStringList& permissions, const std::function<void()>& postRationale);
    // Runs `write` when exactly one permission was asked and granted.
    void SaveAfterPermission(const QStringList& permissions, const std::vector<PermissionStatus>& statuses,
                             const std::function<void()>& write);

    // The platform's identifiers of the storage permissions; nothing assigns them on a desktop.
    QString FPermissionWriteExternalStorage;
    QString FPermissionReadExternalStorage;

  private:
    // Writes one book into the documents folder; false (after showing why) when it failed.
    bool WriteBook(const QStringList& lines, const QString& fileName);

    QWidget* window_;
    Workspace& workspace_;
    std::function<ViewerScreen*()> viewer_;
    std::unique_ptr<PermissionService> permissions_;
};

}  // namespace ormolan
