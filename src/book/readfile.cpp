#include "readfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "work/workers.h"

namespace ormolan {
using namespace Qt::Literals::StringLiterals;

QString SizeLimitText(qint64 limit) {
    constexpr qint64 kMegabyte = qint64(1024) * 1024;
    return u"文件大于 "_s + (limit % kMegabyte == 0 ? QString::number(limit / kMegabyte) + u" MB"_s
                                                    : QString::number(limit) + u" 字节"_s);
}

QString ReadFailureReason(const QString& path, int errorNumber) {
    switch (errorNumber) {
        case ENOENT: {
            // A link whose target is missing is not a missing file.
            struct stat entry {};
            if (::lstat(QFile::encodeName(path).constData(), &entry) == 0 && S_ISLNK(entry.st_mode))
                return u"链接目标不存在"_s;
            return u"文件不存在"_s;
        }
        case ENOTDIR:
            return u"文件夹不存在"_s;
        case ELOOP:
            return u"符号链接形成循环"_s;
        case EACCES:
        case EPERM:
            return u"没有读取权限"_s;
        case EISDIR:
            return u"这不是一个文件"_s;
        case ENAMETOOLONG:
            return u"文件名过长"_s;
        case EIO:
            return u"磁盘读写错误"_s;
        default:
            return QString::fromLocal8Bit(std::strerror(errorNumber));
    }
}

FileBytes ReadFileBounded(const QString& path, qint64 limit, ReadableKinds kinds, int workers) {
    FileBytes out;
    const auto failed = [&](const QString& reason) {
        out.bytes.clear();
        out.error = reason;
        return out;
    };
    const bool standardInput = kinds == ReadableKinds::Any && path == u"-"_s;
    int flags = O_RDONLY | O_CLOEXEC;
    // Opening a FIFO waits for a writer: not when only files are read.
    if (kinds != ReadableKinds::Any) flags |= O_NONBLOCK;
    if (kinds == ReadableKinds::OwnRegularFiles) flags |= O_NOFOLLOW;
    errno = 0;
    const int fd = standardInput ? ::dup(STDIN_FILENO) : ::open(QFile::encodeName(path).constData(), flags);
    if (fd < 0) {
        // O_NOFOLLOW answers a link with ELOOP: say what it is.
        const int number = errno;
        struct stat entry {};
        if (kinds == ReadableKinds::OwnRegularFiles && number == ELOOP &&
            ::lstat(QFile::encodeName(path).constData(), &entry) == 0 && S_ISLNK(entry.st_mode))
            return failed(u"这是一个链接，不是本程序的文件"_s);
        return failed(ReadFailureReason(path, number));
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat status {};
    if (::fstat(fd, &status) != 0) return failed(ReadFailureReason(path, errno));
    if (S_ISDIR(status.st_mode)) return failed(u"这不是一个文件"_s);
    if (kinds != ReadableKinds::Any) {
        if (!S_ISREG(status.st_mode)) return failed(u"这不是一个文件"_s);
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    }
    // The size is a hint for the room to take first, never a bound: the bytes are read
    // straight into the array until the end or one byte past the limit.
    qint64 room = S_ISREG(status.st_mode) && status.st_size > 0 ? status.st_size + 1 : qint64(1) << 16;
    qint64 size = 0;
    for (;;) {
        if (size == out.bytes.size()) {
            room = std::min(limit + 1, std::max(room, 2 * size));
            if (size == room) break;  // one byte past the limit is in
            out.bytes.resize(qsizetype(room));
            // Fresh room is faulted in page by page as the system copies into it, on this thread
            // alone: a long file's is faulted in on the workers first.
            constexpr qint64 kPart = qint64(4) << 20;
            if (size == 0 && workers > 1 && room >= 4 * kPart)
                RunInBlocks(BlockCount(room, kPart), 1, workers, [&](qint64 k, qint64) {
                    char* const begin = out.bytes.data() + k * kPart;
                    PrefaultForWriting(begin, begin + std::min(kPart, room - k * kPart));
                    return true;
                });
        }
        const ssize_t n = ::read(fd, out.bytes.data() + size, std::size_t(out.bytes.size() - size));
        if (n < 0) {
            if (errno == EINTR) continue;
            return failed(ReadFailureReason(path, errno));
        }
        if (n == 0) break;
        size += n;
    }
    out.bytes.resize(qsizetype(size));
    if (size > limit) {
        out.tooLarge = true;
        return failed(SizeLimitText(limit));
    }
    return out;
}

}  // namespace ormolan
