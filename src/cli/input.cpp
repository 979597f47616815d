#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>

#include "cli.h"

namespace ormolan::cli {
using namespace Qt::Literals::StringLiterals;

namespace {

// Why a file cannot be opened or read, in the window's words.
QString ReadFailureReason(int errorNumber, const QFile& file) {
    switch (errorNumber) {
        case ENOENT:
            return u"文件不存在"_s;
        case EACCES:
        case EPERM:
            return u"没有读取权限"_s;
        case EISDIR:
            return u"这不是一个文件"_s;
        case EIO:
            return u"磁盘读写错误"_s;
        default:
            return file.errorString();
    }
}

// A project by its text: it opens with a JSON object (after a byte-order mark and blanks).
bool OpensWithAnObject(const QByteArray& bytes) {
    QByteArrayView head(bytes);
    if (head.startsWith("\xEF\xBB\xBF")) head = head.sliced(3);
    for (const char c : head) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
        return c == '{';
    }
    return false;
}

}  // namespace

InputReading ReadInput(const QString& path) {
    InputReading out;
    const auto failed = [&](const QString& reason) {
        out.error = Located(path, 0, u"无法读取文件："_s + reason);
        return out;
    };
    const QFileInfo info(path);
    const bool standardInput = path == u"-"_s;
    // A project file by its name is read as the window opens it (a pipe of that name below).
    if (!standardInput && (info.isFile() || info.isDir() || !info.exists()) &&
        path.endsWith(QString::fromUtf16(kProjectSuffix), Qt::CaseInsensitive)) {
        out.project = out.byPath = true;
        return out;
    }
    if (!standardInput && info.isDir()) return failed(u"这不是一个文件"_s);
    const QString tooLarge = u"文件大于 "_s + QString::fromUtf16(kMaxInputText) + u"，超过本程序读入的上限"_s;
    if (!standardInput && info.isFile()) {
        if (info.size() > kMaxInputBytes) return failed(tooLarge);  // not read at all
        out.bytes.reserve(info.size() + 1);
    }
    // A pipe, /dev/stdin or <(...) cannot be read twice: the bytes are read once, whole, and
    // the kind of file is told from them.
    QFile file;
    errno = 0;
    const bool opened = standardInput ? file.open(stdin, QIODevice::ReadOnly)
                                      : (file.setFileName(path), file.open(QIODevice::ReadOnly));
    if (!opened) return failed(ReadFailureReason(errno, file));
    for (;;) {
        errno = 0;
        const QByteArray chunk = file.read(std::min<qint64>(1 << 20, kMaxInputBytes + 1 - out.bytes.size()));
        if (file.error() != QFileDevice::NoError) return failed(ReadFailureReason(errno, file));
        if (chunk.isEmpty()) break;
        out.bytes += chunk;
        if (out.bytes.size() > kMaxInputBytes) return failed(tooLarge);
    }
    out.project = OpensWithAnObject(out.bytes);
    return out;
}

ProjectReading ReadProject(const QString& path, const InputReading& input) {
    if (input.byPath) return ReadProjectFile(path);
    ProjectReading reading;
    if (input.bytes.size() > kMaxProjectFileBytes)
        reading.error = u"文件大于 "_s + QString::number(kMaxProjectFileBytes / (1024 * 1024)) +
                        u" MB，不是本程序的项目文件"_s;
    else
        reading = ParseProjectFile(input.bytes);
    if (!reading.ok())
        reading.error = u"无法打开文件 "_s + QDir::toNativeSeparators(path) + u"："_s + reading.error;
    return reading;
}

std::optional<ProjectInfo> ReadInfoFile(const QString& path, const ProjectInfo& base) {
    InputReading in = ReadInput(path);
    if (in.byPath) {  // named like a project: read as the file it is
        in.byPath = false;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            Error(Located(path, 0, u"无法读取文件："_s + ReadFailureReason(errno, file)));
            return std::nullopt;
        }
        in.bytes = file.read(kMaxProjectFileBytes + 1);
    }
    if (!in.ok()) {
        Error(in.error);
        return std::nullopt;
    }
    const ProjectInfoReading reading = ProjectInfoFromJson(in.bytes, base);
    if (!reading.ok()) {
        Error(Located(path, 0, u"项目信息文件有误："_s + reading.error));
        return std::nullopt;
    }
    return reading.info;
}

}  // namespace ormolan::cli
