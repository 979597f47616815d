#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cli.h"

namespace ormolan::cli {
using namespace Qt::Literals::StringLiterals;

namespace {

QString Native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

QString SaveMessage(const QString& path, const QString& reason) {
    return SaveFailure(path, reason).error;
}

// Where the bytes of `path` go: the target of a link, the path itself otherwise.
QString Destination(const QString& path) {
    const QFileInfo info(path);
    // Renaming onto a link would replace the link and leave its target unchanged, so the link is
    // resolved first.
    return info.isSymLink() ? info.canonicalFilePath() : info.absoluteFilePath();
}

}  // namespace

// An empty result means the path can be written to.
QString OutputRefusal(const QString& path) {
    if (QString refusal = TargetRefusal(path); !refusal.isEmpty()) return refusal;
    // The nearest part of the parent path that exists says what is wrong with the rest.
    const QString parent = QFileInfo(Destination(path)).absolutePath();
    QString existing = parent;
    // exists() follows links and is false for a dangling one, so the second test stops the walk
    // there and lets the link be named.
    while (!QFileInfo::exists(existing) && !QFileInfo(existing).isSymLink()) {
        const QString up = QFileInfo(existing).absolutePath();
        if (up == existing) break;
        existing = up;
    }
    const QFileInfo found(existing);
    // For /a/b/c.csv with only /a present, the walk ends at /a, a folder other than the parent
    // /a/b, so the folder is reported missing.
    if (found.isDir()) return existing == parent ? QString() : u"文件夹不存在"_s;
    if (found.isSymLink() && !found.exists()) return u"“"_s + Native(existing) + u"”是指向不存在之处的链接"_s;
    return u"“"_s + Native(existing) + u"”是一个文件，不是文件夹"_s;
}

bool OutputFiles::stage(const QString& path, const std::function<WriteResult(const QString& target)>& write,
                        const std::function<void()>& beforeFailure) {
    const bool toStandardOutput = path == u"-"_s;
    // Standard output is staged in the temporary folder, under a name no file has, and copied
    // out when every file is written.
    const QString target =
        toStandardOutput ? QDir::tempPath() + u"/.ormolan-cli-stdout-"_s + QString::number(qint64(getpid()))
                         : path;
    if (!toStandardOutput)
        if (const QString refusal = OutputRefusal(path); !refusal.isEmpty()) {
            if (beforeFailure) beforeFailure();
            Error(SaveMessage(path, refusal));
            return false;
        }
    const WriteResult written = staged_.capture([&] { return write(target); });
    if (!written.ok()) {
        if (beforeFailure) beforeFailure();
        QString message = written.error;
        if (toStandardOutput) message.replace(Native(target), u"标准输出"_s);
        Error(message);
        return false;
    }
    if (toStandardOutput) standardOutput_ = QFileInfo(target).absoluteFilePath();
    return true;
}

bool OutputFiles::commit() {
    // Standard output first: where it cannot take the bytes (a closed pipe), no file is
    // replaced.
    if (!standardOutput_.isEmpty()) {
        std::fflush(stdout);
        QString error;
        if (!staged_.copyTo(standardOutput_, STDOUT_FILENO, error)) {
            Error(u"无法写出到标准输出："_s + error);
            return false;
        }
    }
    const WriteResult placed = staged_.place();
    if (!placed.ok()) {
        Error(placed.error);
        return false;
    }
    return true;
}

namespace {

// Who a path is: the device and the file of what it names (through links), or, for a path that
// names nothing yet, its place (the folder's real path and the name).
QString Identity(const QString& path) {
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) == 0 && !S_ISDIR(status.st_mode))
        return QString::number(quint64(status.st_dev)) + u':' + QString::number(quint64(status.st_ino));
    const QFileInfo entry(path);
    const QFileInfo info(entry.isSymLink() ? entry.symLinkTarget() : entry.absoluteFilePath());
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return (folder.isEmpty() ? info.absolutePath() : folder) + u'/' + info.fileName();
}

}  // namespace

QString SameFileRefusal(const std::vector<NamedOutput>& outputs, const QString& input) {
    std::vector<QString> ids;
    ids.reserve(outputs.size());
    for (const NamedOutput& o : outputs) ids.push_back(o.path == u"-"_s ? u"-"_s : Identity(o.path));
    for (std::size_t i = 0; i < outputs.size(); ++i)
        for (std::size_t j = i + 1; j < outputs.size(); ++j)
            if (ids[i] == ids[j])
                return outputs[i].option + u" 与 "_s + outputs[j].option + u" 是同一个文件"_s +
                       (outputs[i].path == u"-"_s ? u"（标准输出）"_s
                                                  : u"（"_s + Native(outputs[i].path) + u"）"_s);
    if (input != u"-"_s) {
        const QString in = Identity(input);
        for (std::size_t i = 0; i < outputs.size(); ++i)
            if (outputs[i].path != u"-"_s && ids[i] == in)
                return u"输出会覆盖输入文件（"_s + outputs[i].option + u" "_s + Native(outputs[i].path) +
                       u"）"_s;
    }
    return {};
}

std::vector<NamedOutput> OutputsOf(const Options& o) {
    std::vector<NamedOutput> outputs{{u"-o"_s, o.output}};
    if (!o.books.isEmpty())
        for (const char16_t* name : {kTextBookFileName, kTableBookFileName})
            outputs.push_back({u"--books"_s, FilePathIn(o.books, QString::fromUtf16(name))});
    if (!o.project.isEmpty()) outputs.push_back({u"--project"_s, o.project});
    if (!o.textFile.isEmpty()) outputs.push_back({u"--text"_s, o.textFile});
    return outputs;
}

bool OutputsAreDistinct(const Options& o) {
    QString refusal = SameFileRefusal(OutputsOf(o), o.input);
    if (refusal.isEmpty() && !o.info.isEmpty()) refusal = SameFileRefusal(OutputsOf(o), o.info);
    if (refusal.isEmpty()) return true;
    Error(u"ormolan-cli："_s + refusal);
    return false;
}

}  // namespace ormolan::cli
