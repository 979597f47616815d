#pragma once
// Reading a file whole, bounded whatever the file is: every read of the program (a project, the
// recovery journal, 导入, the command line's input) goes through here.

#include <QByteArray>
#include <QString>

namespace ormolan {

enum class ReadableKinds {
    RegularFiles,  // a regular file, or a link to one; a folder, device, pipe or socket is refused unopened
    OwnRegularFiles,  // a regular file itself: a link is refused too (the recovery folder's own files)
    Any,              // a pipe, a device or /dev/stdin too ("-" is standard input)
};

struct FileBytes {
    QByteArray bytes;
    QString error;          // the reason, without the file's name ("文件不存在")
    bool tooLarge = false;  // the file holds more than the limit
    bool ok() const { return error.isEmpty(); }
};

// Reads at most `limit` + 1 bytes of `path` and refuses the file when there are more
// ("文件大于 …"): the size the system reports is never trusted (0 for a device or a pipe, and a
// file may grow while it is read). A pipe is opened without waiting for a writer when only
// regular files are asked for, so a FIFO in its place never blocks. With `workers` above 1 the
// room of a long regular file is faulted in on that many threads before it is read into.
FileBytes ReadFileBounded(const QString& path, qint64 limit,
                          ReadableKinds kinds = ReadableKinds::RegularFiles, int workers = 1);

// Why `path` cannot be read, from the system's error number of the failed call, in the words
// the window uses: "文件不存在", "没有读取权限", "这不是一个文件", "符号链接形成循环", "链接目标不存在", ...
QString ReadFailureReason(const QString& path, int errorNumber);

// "文件大于 128 MB" for a limit in bytes.
QString SizeLimitText(qint64 limit);

}  // namespace ormolan
