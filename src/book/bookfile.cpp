#include "bookfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QStringEncoder>
#include <algorithm>
#include <cerrno>
#include <cstring>

namespace ormolan {
using namespace Qt::Literals::StringLiterals;
WriteResult SaveFailure(const QString& path, const QString& reason) {
    return {u"无法保存文件 "_s + QDir::toNativeSeparators(path) + u"："_s + reason, reason};
}

FolderResult DocumentsFolder() {
    const QString location = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Without a home folder Qt answers "//Documents" (the root folder with an empty home).
    if (location.isEmpty() || location.startsWith(u"//"_s)) return {{}, u"无法确定文档文件夹"_s};
    if (!QDir().mkpath(location)) return {{}, u"无法创建文档文件夹 "_s + QDir::toNativeSeparators(location)};
    return {location, {}};
}

QString FilePathIn(const QString& folder, const QString& fileName) {
    return folder + u'/' + fileName;
}

WriteResult WriteLinesFile(const QString& path, const QStringList& lines) {
    return WriteLinesFile(path, lines.size(), [&lines](qsizetype i) { return lines.at(i); });
}

WriteResult WriteLinesFile(const QString& path, qsizetype count,
                           const std::function<QString(qsizetype)>& lineAt) {
    QStringEncoder encoder("GBK");
    if (!encoder.isValid()) return SaveFailure(path, u"系统不支持 GBK 编码"_s);
    constexpr qsizetype kBlock = 1 << 20;
    qsizetype i = 0;
    return WriteFileSafely(path, [&](QByteArray& block, QString& error) {
        for (; i < count && block.size() < kBlock; ++i) {
            block += encoder.encode(lineAt(i));
            if (encoder.hasError()) {
                error = u"第 "_s + QString::number(i + 1) + u" 行含有 GBK 编码无法表示的字符"_s;
                return false;
            }
            block += "\r\n";
        }
        return i < count;
    });
}

QString TargetRefusal(const QString& path) {
    const QFileInfo entry(path);
    const bool link = entry.isSymLink();
    if (!link && !entry.exists()) return {};  // a new file (or a missing folder, reported on open)
    if (link && !entry.exists()) return u"链接目标不存在"_s;
    if (entry.isFile()) return {};
    const QString what = entry.isDir() ? u"是一个文件夹"_s : u"不是普通文件"_s;
    return link ? u"链接目标"_s + what : what;
}

QString WriteFailureReason(int errorNumber, const QString& fallback) {
    switch (errorNumber) {
        case ENOSPC:
        case EDQUOT:
            return u"磁盘空间不足"_s;
        case EACCES:
        case EPERM:
            return u"没有写入权限"_s;
        case EROFS:
            return u"文件系统为只读"_s;
        case ENOENT:
        case ENOTDIR:
            return u"文件夹不存在"_s;
        case EISDIR:
            return u"是一个文件夹"_s;
        case EFBIG:
            return u"文件过大"_s;
        case EIO:
            return u"磁盘读写错误"_s;
        default:
            return fallback;
    }
}

namespace {

thread_local StagedFiles* tCapturing = nullptr;

// Where the bytes of `path` go: the target of a link, the path itself otherwise.
QString DestinationOf(const QString& path) {
    const QFileInfo info(path);
    return info.isSymLink() ? info.canonicalFilePath() : info.absoluteFilePath();
}

bool WriteAll(int fd, const char* data, qsizetype size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, std::size_t(size));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

// WriteFileSafely while a StagedFiles captures: the bytes into a file with no name in the
// destination's folder, handed to `staged`.
WriteResult WriteStaged(StagedFiles& staged, const QString& path, const FillBlock& fill) {
    const QString destination = DestinationOf(path);
    const QString folder = QFileInfo(destination).absolutePath();
    const auto failed = [&](int number, const QString& fallback) {
        return SaveFailure(path, WriteFailureReason(number, fallback));
    };
    StagedFiles::File file;
    file.path = destination;
    errno = 0;
    file.fd = ::open(QFile::encodeName(folder).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (file.fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        // No unnamed files here: a hidden temporary of this process beside the path.
        QByteArray name =
            QFile::encodeName(folder + u"/."_s + QFileInfo(destination).fileName() + u".ormolan-XXXXXX"_s);
        file.fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (file.fd >= 0) file.temporary = QFile::decodeName(name);
    }
    if (file.fd < 0) return failed(errno, u"无法创建文件"_s);
    const auto drop = [&] {
        ::close(file.fd);
        if (!file.temporary.isEmpty()) QFile::remove(file.temporary);
    };
    // The file keeps the permissions it had; a new one takes those of the user's mask.
    struct stat old {};
    if (::stat(QFile::encodeName(destination).constData(), &old) == 0) ::fchmod(file.fd, old.st_mode & 07777);
    QByteArray block;
    for (bool more = true; more;) {
        QString error;
        block.clear();
        more = fill(block, error);
        if (!error.isEmpty()) {
            drop();
            return SaveFailure(path, error);
        }
        errno = 0;
        if (!WriteAll(file.fd, block.constData(), block.size())) {
            const int number = errno;
            drop();
            return failed(number, u"写入不完整"_s);
        }
    }
    if (::fdatasync(file.fd) != 0) {
        const int number = errno;
        drop();
        return failed(number, u"写入失败"_s);
    }
    staged.add(std::move(file));
    return {};
}

}  // namespace

void SyncFolderOf(const QString& path) {
    const int fd = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);  // some file systems refuse a folder's sync; the file itself is synced already
    ::close(fd);
}

StagedFiles::~StagedFiles() {
    for (const File& file : files_) {
        if (file.fd >= 0) ::close(file.fd);
        if (!file.temporary.isEmpty()) QFile::remove(file.temporary);
    }
}

StagedFiles* StagedFiles::capturing() {
    return tCapturing;
}

void StagedFiles::add(File file) {
    files_.push_back(std::move(file));
}

WriteResult StagedFiles::capture(const std::function<WriteResult()>& write) {
    StagedFiles* const outer = tCapturing;
    tCapturing = this;
    const std::size_t before = files_.size();
    WriteResult result = write();
    tCapturing = outer;
    if (!result.ok()) {
        // Whatever the failed writer staged goes.
        for (std::size_t i = before; i < files_.size(); ++i) {
            ::close(files_[i].fd);
            if (!files_[i].temporary.isEmpty()) QFile::remove(files_[i].temporary);
        }
        files_.resize(before);
    }
    return result;
}

std::vector<QString> StagedFiles::paths() const {
    std::vector<QString> out;
    for (const File& file : files_) out.push_back(file.path);
    return out;
}

bool StagedFiles::copyTo(const QString& path, int out, QString& error) {
    const auto it = std::find_if(files_.begin(), files_.end(), [&](const File& f) { return f.path == path; });
    if (it == files_.end()) return true;
    const QString name = u"/proc/self/fd/"_s + QString::number(it->fd);
    // The file was opened to write: read it again through its descriptor's entry.
    const int in = ::open(QFile::encodeName(name).constData(), O_RDONLY | O_CLOEXEC);
    bool ok = in >= 0;
    char buffer[1 << 16];
    while (ok) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        ok = WriteAll(out, buffer, n);
    }
    const int number = errno;
    if (in >= 0) ::close(in);
    ::close(it->fd);
    if (!it->temporary.isEmpty()) QFile::remove(it->temporary);
    files_.erase(it);
    if (!ok) error = WriteFailureReason(number, QString::fromLocal8Bit(std::strerror(number)));
    return ok;
}

WriteResult StagedFiles::place() {
    for (File& file : files_) {
        const QByteArray destination = QFile::encodeName(file.path);
        errno = 0;
        bool placed = false;
        if (!file.temporary.isEmpty()) {
            placed = ::rename(QFile::encodeName(file.temporary).constData(), destination.constData()) == 0;
            if (placed) file.temporary.clear();
        } else {
            const QByteArray self = "/proc/self/fd/" + QByteArray::number(file.fd);
            // A new file is linked in under its name; an old one is replaced by a rename, so that
            // it stays whole until the new one is in place.
            placed = ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, destination.constData(),
                              AT_SYMLINK_FOLLOW) == 0;
            if (!placed && errno == EEXIST) {
                const QByteArray temporary = QFile::encodeName(
                    QFileInfo(file.path).absolutePath() + u"/."_s + QFileInfo(file.path).fileName() +
                    u".ormolan-"_s + QString::number(qint64(::getpid())) + u'-' + QString::number(file.fd));
                ::unlink(temporary.constData());
                placed = ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, temporary.constData(),
                                  AT_SYMLINK_FOLLOW) == 0 &&
                         ::rename(temporary.constData(), destination.constData()) == 0;
                if (!placed) {
                    const int number = errno;
                    ::unlink(temporary.constData());
                    errno = number;
                }
            }
        }
        if (!placed) {
            const int number = errno;
            return SaveFailure(file.path,
                               WriteFailureReason(number, QString::fromLocal8Bit(std::strerror(number))));
        }
        ::close(file.fd);
        file.fd = -1;
        SyncFolderOf(file.path);
    }
    files_.clear();
    return {};
}

WriteResult WriteFileSafely(const QString& path, const FillBlock& fill) {
    // Through a link the target is replaced and the link stays; anything but a regular file
    // (a folder, a device, a pipe, a socket) is left alone.
    if (const QString refusal = TargetRefusal(path); !refusal.isEmpty()) return SaveFailure(path, refusal);
    if (StagedFiles* staged = StagedFiles::capturing()) return WriteStaged(*staged, path, fill);
    QSaveFile file(path);
    const QString folder = QFileInfo(path).absolutePath();
    // The reason comes from the system's error number of the failing call when Qt saw an
    // error (after a short write without one the number is stale); a short write is a full
    // disk when the disk has no room left, and a folder that is not there says so.
    const auto fail = [&](int errorNumber, const QString& fallback) {
        if (file.error() == QFileDevice::NoError) errorNumber = 0;
        if (!QFileInfo(folder).isDir()) {
            errorNumber = ENOENT;
        } else if (errorNumber == 0 && file.isOpen()) {
            const QStorageInfo storage(folder);
            if (storage.isValid() && storage.bytesAvailable() < 65536) errorNumber = ENOSPC;
        }
        QString reason = file.errorString();
        if (reason.isEmpty() || file.error() == QFileDevice::NoError) reason = fallback;
        file.cancelWriting();
        return SaveFailure(path, WriteFailureReason(errorNumber, reason));
    };
    errno = 0;
    if (!file.open(QIODevice::WriteOnly)) return fail(errno, u"无法创建文件"_s);
    // The bytes go out in blocks; a short write is a failure too, since on a full disk Qt may
    // report it only this way. Until commit() the old file stays as it was.
    QByteArray block;
    for (bool more = true; more;) {
        QString error;
        block.clear();
        more = fill(block, error);
        if (!error.isEmpty()) {
            file.cancelWriting();
            return SaveFailure(path, error);
        }
        errno = 0;
        if (!block.isEmpty() && file.write(block) != block.size()) return fail(errno, u"写入不完整"_s);
    }
    errno = 0;
    if (!file.flush()) return fail(errno, u"写入失败"_s);
    errno = 0;
    if (!file.commit()) return fail(errno, u"无法替换原文件"_s);
    // The file is synced before its rename; the folder after it, so the new name stays.
    SyncFolderOf(DestinationOf(path));
    return {};
}

WriteResult WriteFileSafely(const QString& path, const QByteArray& bytes) {
    return WriteFileSafely(path, [&bytes](QByteArray& block, QString&) {
        block = bytes;
        return false;
    });
}

}  // namespace ormolan
