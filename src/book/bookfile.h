#pragma once
// Writing a report (a list of lines) into a text file of the documents folder.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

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
    QString error;  // empty on success; otherwise names the file and the reason
    bool ok() const { return error.isEmpty(); }
};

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

// Why the file at `path` may not be replaced, or empty when it may: it does not exist yet,
// or it is a regular file, or a link to one (the link's target is then replaced and the link
// stays). A folder, a device, a pipe or a socket, directly or as a link's target, and a link
// whose target does not exist are refused and left untouched.
QString TargetRefusal(const QString& path);

// The reason shown for a write that failed with the system's error number `errorNumber`
// ("磁盘空间不足", "没有写入权限", "文件夹不存在", ...), or `fallback` for any other number.
QString WriteFailureReason(int errorNumber, const QString& fallback);

}  // namespace ormolan
