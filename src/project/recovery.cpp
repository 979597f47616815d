#include "recovery.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QStandardPaths>
#include <QUuid>
#include <algorithm>

namespace ormolan {
using namespace Qt::Literals::StringLiterals;
namespace {

constexpr char kRecoveryFormat[] = "ormolan-recovery";
constexpr int kRecoveryVersion = 1;
// Past this many bytes of appended records over the snapshot, the next change writes a new
// snapshot instead of appending.
constexpr qint64 kMaxJournalGrowth = 1 << 20;

QByteArray Line(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

QByteArray RecordLine(const QString& key, const QJsonValue& value) {
    return Line(QJsonObject{{key, value}});
}

QString LockPath(const QString& path) {
    return path + u".lock"_s;
}

bool SamePiles(const BookPile& a, const BookPile& b) {
    return a.timeText == b.timeText && SameRequest(a.request, b.request);
}

QString Broken(int line) {
    return u"恢复文件第 "_s + QString::number(line) + u" 行已损坏"_s;
}

}  // namespace

QString RecoveryFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + u"/recovery"_s;
}

RecoveryJournal::RecoveryJournal(const QString& folder) {
    QDir().mkpath(folder);
    path_ = folder + u"/run-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces) +
            QStringView(kRecoverySuffix).toString();
    lock_ = std::make_unique<QLockFile>(LockPath(path_));
    lock_->setStaleLockTime(0);  // only a run that has ended leaves a stale lock
    lock_->tryLock(0);
}

RecoveryJournal::~RecoveryJournal() = default;

void RecoveryJournal::Remember(const ProjectDocument& document, const QString& projectPath) {
    last_ = document;
    lastPath_ = projectPath;
}

WriteResult RecoveryJournal::WriteSnapshot(const ProjectDocument& document, const QString& projectPath) {
    QJsonObject header{{u"format"_s, QLatin1StringView(kRecoveryFormat)}, {u"version"_s, kRecoveryVersion}};
    const QByteArray path = QJsonDocument(QJsonArray{projectPath}).toJson(QJsonDocument::Compact);
    const QByteArray bytes = Line(header) + "{\"projectPath\":" + path.mid(1, path.size() - 2) +
                             ",\"snapshot\":" + CompactProjectText(document) + "}\n";
    WriteResult result = WriteFileSafely(path_, bytes);
    started_ = result.ok();
    if (started_) {
        snapshotBytes_ = fileBytes_ = bytes.size();
        Remember(document, projectPath);
    }
    return result;
}

WriteResult RecoveryJournal::Record(const ProjectDocument& document, const QString& projectPath) {
    if (!started_) return WriteSnapshot(document, projectPath);

    QByteArray records;
    if (!SameRequest(document.screen.request, last_.screen.request) ||
        document.screen.expanded != last_.screen.expanded)
        records += RecordLine(u"screen"_s, ScreenToJson(document.screen));
    // The books change at their end only; any pile that differs from there on is replayed.
    const std::size_t common = std::min(document.piles.size(), last_.piles.size());
    std::size_t same = 0;
    while (same < common && SamePiles(document.piles[same], last_.piles[same])) ++same;
    for (std::size_t i = same; i < last_.piles.size(); ++i) records += RecordLine(u"removePile"_s, 1);
    for (std::size_t i = same; i < document.piles.size(); ++i)
        records += RecordLine(u"addPile"_s, PileToJson(document.piles[i]));
    if (document.footerTime != last_.footerTime || document.unsavedBooks != last_.unsavedBooks)
        records += RecordLine(u"books"_s, QJsonObject{{u"footerTime"_s, document.footerTime},
                                                      {u"unsaved"_s, document.unsavedBooks}});
    if (!(document.optimization == last_.optimization))
        records += RecordLine(u"optimization"_s, OptimizationToJson(document.optimization));
    if (!(document.info == last_.info) || document.otherInfo != last_.otherInfo)
        records += RecordLine(u"projectInfo"_s, InfoToJson(document.info, document.otherInfo));
    if (projectPath != lastPath_) records += RecordLine(u"projectPath"_s, projectPath);
    if (records.isEmpty()) return {};
    if (fileBytes_ + records.size() > 2 * snapshotBytes_ + kMaxJournalGrowth)
        return WriteSnapshot(document, projectPath);

    QFile file(path_);
    const bool written = file.open(QIODevice::WriteOnly | QIODevice::Append) &&
                         file.write(records) == records.size() && file.flush();
    if (!written) {
        // A part of a record may have gone out: the next change writes a whole snapshot.
        started_ = false;
        return WriteSnapshot(document, projectPath);
    }
    fileBytes_ += records.size();
    // Only what changed is copied into the remembered state.
    last_.screen = document.screen;
    last_.piles.resize(same);
    last_.piles.insert(last_.piles.end(), document.piles.begin() + std::ptrdiff_t(same),
                       document.piles.end());
    last_.footerTime = document.footerTime;
    last_.unsavedBooks = document.unsavedBooks;
    last_.optimization = document.optimization;
    last_.info = document.info;
    last_.otherInfo = document.otherInfo;
    lastPath_ = projectPath;
    return {};
}

void RecoveryJournal::Discard() {
    QFile::remove(path_);
    started_ = false;
    last_ = {};
    lastPath_.clear();
}

std::vector<LeftRecovery> FindLeftRecoveries(const QString& folder) {
    std::vector<LeftRecovery> out;
    const QDir dir(folder);
    const QStringList names = dir.entryList({u"*"_s + QStringView(kRecoverySuffix).toString()}, QDir::Files);
    for (const QString& name : names) {
        const QString path = dir.filePath(name);
        // A run that still runs holds the lock; a run that ended has left it stale or none.
        QLockFile probe(LockPath(path));
        probe.setStaleLockTime(0);
        if (!probe.tryLock(0)) continue;
        probe.unlock();
        out.push_back({path, QFileInfo(path).lastModified()});
    }
    std::sort(out.begin(), out.end(),
              [](const LeftRecovery& a, const LeftRecovery& b) { return a.modified > b.modified; });
    return out;
}

RecoveryReading ReadRecoveryFile(const QString& path) {
    RecoveryReading out;
    const auto failed = [&](QString reason) {
        out.project = {};
        out.project.error = u"无法恢复 "_s + QDir::toNativeSeparators(path) + u"："_s + reason;
        return out;
    };
    QFile file(path);
    if (QFileInfo(path).size() > kMaxProjectFileBytes * 2) return failed(u"文件过大"_s);
    if (!file.open(QIODevice::ReadOnly)) return failed(u"无法读取（"_s + file.errorString() + u"）"_s);
    QList<QByteArray> lines = file.readAll().split('\n');
    // The text after the last line break is a record the run did not finish writing.
    lines.removeLast();
    if (lines.size() < 2) return failed(u"文件不完整"_s);

    const QJsonObject header = QJsonDocument::fromJson(lines[0]).object();
    if (header.value(u"format"_s).toString() != QLatin1StringView(kRecoveryFormat))
        return failed(u"这不是 Ormolan 恢复文件"_s);
    if (header.value(u"version"_s).toInt() != kRecoveryVersion) return failed(u"恢复文件的版本不对"_s);
    const QJsonObject snapshot = QJsonDocument::fromJson(lines[1]).object();
    if (!snapshot.value(u"snapshot"_s).isObject()) return failed(Broken(2));
    QJsonObject project = snapshot.value(u"snapshot"_s).toObject();
    out.projectPath = snapshot.value(u"projectPath"_s).toString();
    QJsonObject books = project.value(u"books"_s).toObject();
    QJsonArray piles = books.value(u"piles"_s).toArray();

    for (qsizetype i = 2; i < lines.size(); ++i) {
        QJsonParseError error;
        const QJsonObject record = QJsonDocument::fromJson(lines[i], &error).object();
        if (error.error != QJsonParseError::NoError || record.size() != 1) return failed(Broken(int(i + 1)));
        const QString key = record.constBegin().key();
        const QJsonValue value = record.constBegin().value();
        if (key == u"addPile"_s) {
            piles.append(value);
        } else if (key == u"removePile"_s) {
            if (piles.isEmpty()) return failed(Broken(int(i + 1)));
            piles.removeLast();
        } else if (key == u"books"_s) {
            const QJsonObject meta = value.toObject();
            for (auto it = meta.constBegin(); it != meta.constEnd(); ++it) books.insert(it.key(), it.value());
        } else if (key == u"screen"_s || key == u"optimization"_s || key == u"projectInfo"_s) {
            project.insert(key, value);
        } else if (key == u"projectPath"_s) {
            out.projectPath = value.toString();
        } else {
            return failed(Broken(int(i + 1)));
        }
    }
    books.insert(u"piles"_s, piles);
    project.insert(u"books"_s, books);

    out.project = ProjectFromJson(project);
    if (!out.project.ok()) return failed(out.project.error);
    out.project.books = RebuildBooks(*out.project.document);
    if (!out.project.books.ok()) return failed(out.project.books.error);
    return out;
}

bool RemoveRecoveryFile(const QString& path) {
    QFile::remove(LockPath(path));
    return QFile::remove(path);
}

}  // namespace ormolan
