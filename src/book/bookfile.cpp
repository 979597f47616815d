#include "bookfile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QStringEncoder>
#include <cerrno>

namespace ormolan {
using namespace Qt::Literals::StringLiterals;
namespace {

QString SaveError(const QString& path, const QString& reason) {
    return u"无法保存文件 "_s + QDir::toNativeSeparators(path) + u"："_s + reason;
}

}  // namespace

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
    if (!encoder.isValid()) return {SaveError(path, u"系统不支持 GBK 编码"_s)};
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

WriteResult WriteFileSafely(const QString& path, const FillBlock& fill) {
    // Through a link the target is replaced and the link stays; anything but a regular file
    // (a folder, a device, a pipe, a socket) is left alone.
    if (const QString refusal = TargetRefusal(path); !refusal.isEmpty()) return {SaveError(path, refusal)};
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
        return WriteResult{SaveError(path, WriteFailureReason(errorNumber, reason))};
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
            return {SaveError(path, error)};
        }
        errno = 0;
        if (!block.isEmpty() && file.write(block) != block.size()) return fail(errno, u"写入不完整"_s);
    }
    errno = 0;
    if (!file.flush()) return fail(errno, u"写入失败"_s);
    errno = 0;
    if (!file.commit()) return fail(errno, u"无法替换原文件"_s);
    return {};
}

WriteResult WriteFileSafely(const QString& path, const QByteArray& bytes) {
    return WriteFileSafely(path, [&bytes](QByteArray& block, QString&) {
        block = bytes;
        return false;
    });
}

}  // namespace ormolan
