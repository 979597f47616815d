#pragma once
// Writing a report (a list of lines) into a text file of the documents folder.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace ormolan {

inline constexpr char16_t kTextBookFileName[] = u"嵌岩桩计算书(依据JGJT72-2017)_文本.txt";
inline constexpr char16_t kTableBookFileName[] = u"嵌岩桩计算书(依据JGJT72-2017)_表格.txt";

// A folder path, or the reason there is none.
struct FolderResult {
    QString path;   // set on success
    QString error;  // set on failure, for the user
    bool ok() const { return error.isEmpty(); }
};

// The user's documents folder, created when it does not exist yet.
FolderResult DocumentsFolder();

// The path of `fileName` inside `folder`.
QString FilePathIn(const QString& folder, const QString& fileName);

struct WriteResult {
    QString error;        // empty on success; otherwise names the file and the reason
    QString reason = {};  // a failed save's reason alone (SaveFailure)
    bool ok() const { return error.isEmpty(); }
};

// The one message of a save that failed, "无法保存文件 <file>：<reason>" (the file in the
// system's separators), with its reason kept apart for a caller that words it its own way.
WriteResult SaveFailure(const QString& path, const QString& reason);

// Writes every line followed by CR LF (the last one too), in GBK without a byte-order mark,
// replacing the file atomically: on any failure (a character GBK cannot hold, a write or
// flush error) the previous file stays as it was.
WriteResult WriteLinesFile(const QString& path, const QStringList& lines);
// The same for `count` lines made one at a time by `lineAt(0)`, ..., `lineAt(count - 1)`, so
// that a long report is never held whole in memory, neither as texts nor as bytes.
WriteResult WriteLinesFile(const QString& path, qsizetype count,
                           const std::function<QString(qsizetype)>& lineAt);

// The safe save every file of the program goes through: the bytes that `fill` appends, block
// after block, replace the file at `path` only when every byte is written. `fill` appends the
// next bytes to `block` and returns true while more may follow, false when it is done; on a
// failure of its own it sets `error` to the reason (the message then names the file).
using FillBlock = std::function<bool(QByteArray& block, QString& error)>;
WriteResult WriteFileSafely(const QString& path, const FillBlock& fill);
// The same for bytes held whole.
WriteResult WriteFileSafely(const QString& path, const QByteArray& bytes);

// The files of one run, written all or none (the command line's outputs). While `capture`
// runs a writer, every WriteFileSafely the writer makes on this thread writes its bytes whole
// into a file with no name yet in the folder of its path (O_TMPFILE) and leaves it there; only
// `place` gives the files their names, each linked in and renamed over the old one, the folder
// synced. A run killed before `place` leaves no file behind: a file with no name goes with the
// process. Where the folder's file system has no unnamed files, a hidden temporary beside
// the path is written instead and removed when it is not placed.
class StagedFiles {
  public:
    StagedFiles() = default;
    StagedFiles(const StagedFiles&) = delete;
    StagedFiles& operator=(const StagedFiles&) = delete;
    ~StagedFiles();  // the files not placed are let go

    // Runs `write` with the saves it makes on this thread staged. A failed write stages
    // nothing of it.
    WriteResult capture(const std::function<WriteResult()>& write);
    // The staged files in order: the path each was written for.
    std::vector<QString> paths() const;
    // Copies the staged bytes for `path` to the file descriptor `out` (standard output) and lets
    // the file go; false after setting `error` to the reason.
    bool copyTo(const QString& path, int out, QString& error);
    // Puts every staged file in place, in order. On a failure the message names the file;
    // the files placed before it stay.
    WriteResult place();

    // The implementation's, for WriteFileSafely.
    struct File {
        QString path;       // where it goes (a link's target)
        int fd = -1;        // its bytes, written and synced
        QString temporary;  // a named temporary beside the path where no unnamed file could be made
    };
    static StagedFiles* capturing();
    void add(File file);

  private:
    std::vector<File> files_;
};

// Syncs the folder that holds `path`, so that a rename in it survives a power loss.
void SyncFolderOf(const QString& path);

// Why the file at `path` may not be replaced, or empty when it may: it does not exist yet,
// or it is a regular file, or a link to one (the link's target is then replaced and the link
// stays). A folder, a device, a pipe or a socket, directly or as a link's target, and a link
// whose target does not exist are refused and left untouched.
QString TargetRefusal(const QString& path);

// The reason shown for a write that failed with the system's error number `errorNumber`
// ("磁盘空间不足", "没有写入权限", "文件夹不存在", ...), or `fallback` for any other number.
QString WriteFailureReason(int errorNumber, const QString& fallback);

}  // namespace ormolan
