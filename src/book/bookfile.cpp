#include "bookfile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringEncoder>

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

WriteResult WriteFileSafely(const QString& path, const FillBlock& fill) {
    // The new file is renamed over the old one: a device or a pipe given as the target
    // (such as /dev/null) would be replaced, so only a regular file, or none, is written.
    const QFileInfo target(path);
    if (target.exists() && !target.isFile()) return {SaveError(path, u"不是普通文件"_s)};
    QSaveFile file(path);
    const auto fail = [&](const QString& fallback) {
        QString reason = file.errorString();
        if (reason.isEmpty() || file.error() == QFileDevice::NoError) reason = fallback;
        file.cancelWriting();
        return WriteResult{SaveError(path, reason)};
    };
    if (!file.open(QIODevice::WriteOnly)) return fail(u"无法创建文件"_s);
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
        if (!block.isEmpty() && file.write(block) != block.size()) return fail(u"写入不完整"_s);
    }
    if (!file.flush()) return fail(u"写入失败"_s);
    if (!file.commit()) return fail(u"无法替换原文件"_s);
    return {};
}

WriteResult WriteFileSafely(const QString& path, const QByteArray& bytes) {
    return WriteFileSafely(path, [&bytes](QByteArray& block, QString&) {
        block = bytes;
        return false;
    });
}

}  // namespace ormolan
