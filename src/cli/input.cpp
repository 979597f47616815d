#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>

#include "book/readfile.h"
#include "cli.h"

namespace ormolan::cli {
using namespace Qt::Literals::StringLiterals;

namespace {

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

InputReading ReadInput(const QString& path, int workers) {
    InputReading out;
    const QFileInfo info(path);
    const bool standardInput = path == u"-"_s;
    // A project file by its name is read as the window opens it (a pipe of that name below).
    if (!standardInput && (info.isFile() || info.isDir() || !info.exists()) &&
        path.endsWith(QString::fromUtf16(kProjectSuffix), Qt::CaseInsensitive)) {
        out.project = out.byPath = true;
        return out;
    }
    // A pipe, /dev/stdin or <(...) cannot be read twice: the bytes are read once, whole, and
    // the kind of file is told from them; never more than one byte past the limit.
    FileBytes file = ReadFileBounded(path, kMaxInputBytes, ReadableKinds::Any, workers);
    if (!file.ok()) {
        out.error = Located(
            path, 0,
            u"无法读取文件："_s + file.error + (file.tooLarge ? u"，超过本程序读入的上限"_s : QString()));
        return out;
    }
    out.bytes = std::move(file.bytes);
    out.project = OpensWithAnObject(out.bytes);
    return out;
}

ProjectReading ReadProject(const QString& path, const InputReading& input) {
    if (input.byPath) return ReadProjectFile(path);
    ProjectReading reading;
    if (input.bytes.size() > kMaxProjectFileBytes)
        reading.error = u"文件大于 "_s + QString::number(kMaxProjectFileBytes / (qint64(1024) * 1024)) +
                        u" MB，不是本程序的项目文件"_s;
    else
        reading = ParseProjectFile(input.bytes);
    if (!reading.ok())
        reading.error = u"无法打开文件 "_s + QDir::toNativeSeparators(path) + u"："_s + reading.error;
    return reading;
}

std::optional<ProjectInfo> ReadInfoFile(const QString& path, const ProjectInfo& base) {
    InputReading in = ReadInput(path);
    if (in.byPath) {  // named like a project: read as the file it is, bounded
        in.byPath = false;
        FileBytes file = ReadFileBounded(path, kMaxInputBytes, ReadableKinds::Any);
        if (!file.ok()) {
            Error(Located(path, 0, u"无法读取文件："_s + file.error));
            return std::nullopt;
        }
        in.bytes = std::move(file.bytes);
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
