/*
 * Puts a run's output files in place only after they have been written in full. stage() checks the
 * target, lets the caller's function write a temporary file in the same folder, and records the
 * pair in staged_; commit() then renames the temporaries over their targets in the order staged.
 * Callers stage each file first and commit once at the end. A failure in stage() also discards the
 * files staged before it.
 */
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
    return u"无法保存文件 "_s + Native(path) + u"："_s + reason;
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

OutputFiles::~OutputFiles() {
    for (const Staged& s : staged_) QFile::remove(s.temporary);
}

bool OutputFiles::stage(const QString& path, const std::function<WriteResult(const QString& target)>& write) {
    const auto fail = [&](const QString& message) {
        Error(message);
        for (const Staged& s : staged_) QFile::remove(s.temporary);
        staged_.clear();
        return false;
    };
    if (const QString refusal = OutputRefusal(path); !refusal.isEmpty())
        return fail(SaveMessage(path, refusal));
    // The temporary file is beside the file it becomes, so that putting it in place is a
    // rename within one folder.
    const QString destination = Destination(path);
    const QFileInfo info(destination);
    // For r.csv, process 4321 and nothing staged yet, the name is ".r.csv.ormolan-cli-4321-0"; the
    // last number keeps the names of one run apart.
    const QString temporary = info.absolutePath() + u"/."_s + info.fileName() + u".ormolan-cli-"_s +
                              QString::number(qint64(getpid())) + u'-' + QString::number(staged_.size());
    const WriteResult written = write(temporary);
    if (!written.ok()) {
        QFile::remove(temporary);
        QString message = written.error;
        // The writer knows only the temporary name, so its message is turned back to the path the
        // user gave.
        message.replace(Native(temporary), Native(path));
        return fail(message);
    }
    // The file keeps the permissions it had.
    if (info.exists()) QFile::setPermissions(temporary, QFile::permissions(destination));
    staged_.push_back({destination, temporary});
    return true;
}

bool OutputFiles::commit() {
    for (std::size_t i = 0; i < staged_.size(); ++i) {
        const Staged& s = staged_[i];
        errno = 0;
        if (std::rename(QFile::encodeName(s.temporary).constData(), QFile::encodeName(s.path).constData()) !=
            0) {
            // Copied at once, since the calls that build the message may change errno.
            const int number = errno;
            Error(SaveMessage(s.path,
                              WriteFailureReason(number, QString::fromLocal8Bit(std::strerror(number)))));
            // Entries before i are already renamed and have no temporary left, so removal starts
            // at i.
            for (std::size_t j = i; j < staged_.size(); ++j) QFile::remove(staged_[j].temporary);
            staged_.clear();
            return false;
        }
    }
    staged_.clear();
    return true;
}

}  // namespace ormolan::cli
