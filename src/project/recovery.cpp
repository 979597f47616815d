#include "recovery.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
#include <cerrno>
#include <cmath>

#include "book/pilename.h"
#include "book/readfile.h"

namespace ormolan {
using namespace Qt::Literals::StringLiterals;
namespace {

constexpr char kRecoveryFormat[] = "ormolan-recovery";
constexpr int kRecoveryVersion = 1;
// Past this many bytes of appended records beyond the snapshot's own size, the next change
// writes a new snapshot instead of appending: a journal stays below twice its snapshot and
// this, so one of any project this program can save is read again below kMaxJournalBytes.
constexpr qint64 kMaxJournalGrowth = 1 << 20;
constexpr qint64 kMaxJournalBytes = 3 * kMaxProjectFileBytes;

// Only the user may read what the journal keeps (the project information and every input).
constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kOwnerOnlyFolder = kOwnerOnly | QFileDevice::ExeOwner;

QByteArray Line(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

// One change: {"key": value}, the value's text as the project file's writer writes it.
QByteArray RecordLine(const char* key, const QByteArray& value) {
    return "{\"" + QByteArray(key) + "\":" + value + "}\n";
}

QByteArray PathText(const QString& path) {
    return JsonString(path);
}

QString LockPath(const QString& path) {
    return path + u".lock"_s;
}

QString Broken(int line) {
    return u"恢复文件第 "_s + QString::number(line) + u" 行已损坏"_s;
}

// A "splicePiles" record replayed on the piles: the `removed` piles from `at` give way to
// `piles`. A pile without a name is named by its number: a pile after them that changes its
// place is given the name it has (its old number) before it moves. False for a record that
// does not fit the piles.
bool SplicePiles(QJsonArray& piles, const QJsonObject& record) {
    const QJsonValue at = record.value(u"at"_s), removed = record.value(u"removed"_s);
    const QJsonValue added = record.value(u"piles"_s);
    if (!at.isDouble() || !removed.isDouble() || !added.isArray()) return false;
    const double a = at.toDouble(), r = removed.toDouble();
    if (a != std::trunc(a) || r != std::trunc(r) || a < 0 || r < 0 || a + r > double(piles.size()))
        return false;
    const auto from = qsizetype(a), count = qsizetype(r);
    const QJsonArray inserted = added.toArray();
    if (inserted.size() != count)
        for (qsizetype i = from + count; i < piles.size(); ++i)
            if (QJsonObject pile = piles[i].toObject(); !pile.contains(u"name"_s)) {
                pile.insert(u"name"_s, NumberedPileName(i));
                piles[i] = pile;
            }
    for (qsizetype i = 0; i < count; ++i) piles.removeAt(from);
    for (qsizetype i = 0; i < inserted.size(); ++i) piles.insert(from + i, inserted[i]);
    return true;
}

}  // namespace

QString RecoveryFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + u"/recovery"_s;
}

RecoveryJournal::RecoveryJournal(const QString& folder) {
    // A folder that cannot be made shows when the first record cannot be written.
    if (QDir().mkpath(folder)) QFile::setPermissions(folder, kOwnerOnlyFolder);
    path_ = folder + u"/run-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces) +
            QStringView(kRecoverySuffix).toString();
    lock_ = std::make_unique<QLockFile>(LockPath(path_));
    lock_->setStaleLockTime(0);  // only a run that has ended leaves a stale lock
    if (lock_->tryLock(0)) QFile::setPermissions(LockPath(path_), kOwnerOnly);
}

QString RecoveryJournal::failureReason(const WriteResult& result) const {
    return result.reason.isEmpty() ? result.error : result.reason;
}

RecoveryJournal::~RecoveryJournal() = default;

void RecoveryJournal::remember(const ProjectDocument& document, const QString& projectPath) {
    lastPiles_ = document.piles;
    pilesKept_ = true;
    lastScreen_ = ScreenText(document.screen);
    lastBooks_ = BooksStateText(document);
    lastOptimization_ = OptimizationText(document.optimization);
    lastInfo_ = InfoText(document);
    lastGround_ = GroundText(document);
    lastDesign_ = DesignText(document);
    lastPath_ = projectPath;
}

WriteResult RecoveryJournal::writeSnapshot(const ProjectDocument& document, const QString& projectPath) {
    const QByteArray bytes = RecoveryJournalText(document, projectPath);
    if (gate) gate(RecoveryPoint::Made);
    // The file is made the user's alone before anything is in it; the safe save keeps the
    // permissions of the file it replaces.
    const QByteArray name = QFile::encodeName(path_);
    if (const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600); fd >= 0) ::close(fd);
    QFile::setPermissions(path_, kOwnerOnly);
    WriteResult result = WriteFileSafely(path_, bytes);
    started_ = result.ok();
    if (started_) {
        snapshotBytes_ = fileBytes_ = bytes.size();
        remember(document, projectPath);
    }
    return result;
}

WriteResult RecoveryJournal::record(const ProjectDocument& document, const QString& projectPath) {
    if (!started_ || !pilesKept_) return writeSnapshot(document, projectPath);
    // The books change at their end only; any pile that differs from there on is replayed.
    QByteArray piles;
    const std::size_t common = std::min(document.piles.size(), lastPiles_.size());
    std::size_t same = 0;
    while (same < common && SamePile(document.piles[same], lastPiles_[same])) ++same;
    for (std::size_t i = same; i < lastPiles_.size(); ++i) piles += RemovePileRecord();
    for (std::size_t i = same; i < document.piles.size(); ++i) piles += AddPileRecord(document.piles[i]);
    bool snapshotDue = false;
    WriteResult written = append(piles, document, projectPath, snapshotDue, nullptr, nullptr);
    if (snapshotDue) return writeSnapshot(document, projectPath);
    if (written.ok()) {
        // Only what changed is copied into the remembered state.
        lastPiles_.resize(same);
        lastPiles_.insert(lastPiles_.end(), document.piles.begin() + std::ptrdiff_t(same),
                          document.piles.end());
    }
    return written;
}

WriteResult RecoveryJournal::recordChange(const QByteArray& pileRecords, const ProjectDocument& document,
                                          const std::function<std::vector<BookPileEntry>()>& piles,
                                          const QString& projectPath, const std::atomic<bool>* stop,
                                          bool* stopped) {
    const auto halted = [&] {
        const bool now = stop && stop->load();
        if (now && stopped) *stopped = true;
        return now;
    };
    const auto snapshot = [&] {
        ProjectDocument whole = document;
        whole.piles = piles();
        if (halted()) return WriteResult();
        WriteResult written = writeSnapshot(whole, projectPath);
        lastPiles_.clear();
        pilesKept_ = false;
        return written;
    };
    if (!started_) return snapshot();
    bool snapshotDue = false;
    WriteResult written = append(pileRecords, document, projectPath, snapshotDue, stop, stopped);
    if (stopped && *stopped) return {};
    if (snapshotDue) return snapshot();
    lastPiles_.clear();
    pilesKept_ = false;
    return written;
}

WriteResult RecoveryJournal::append(const QByteArray& piles, const ProjectDocument& document,
                                    const QString& projectPath, bool& snapshotDue,
                                    const std::atomic<bool>* stop, bool* stopped) {
    QByteArray records;
    const QByteArray screen = ScreenText(document.screen);
    if (screen != lastScreen_) records += RecordLine("screen", screen);
    // The ground before the piles: a replayed pile placed on it is read against it.
    const QByteArray ground = GroundText(document);
    if (ground != lastGround_) records += RecordLine("ground", ground);
    records += piles;
    const QByteArray books = BooksStateText(document);
    if (books != lastBooks_) records += RecordLine("books", books);
    const QByteArray optimization = OptimizationText(document.optimization);
    if (optimization != lastOptimization_) records += RecordLine("optimization", optimization);
    const QByteArray info = InfoText(document);
    if (info != lastInfo_) records += RecordLine("projectInfo", info);
    const QByteArray design = DesignText(document);
    if (design != lastDesign_) records += RecordLine("design", design);
    if (projectPath != lastPath_) records += RecordLine("projectPath", PathText(projectPath));
    if (records.isEmpty()) return {};
    if (fileBytes_ + records.size() > 2 * snapshotBytes_ + kMaxJournalGrowth) {
        snapshotDue = true;
        return {};
    }
    if (stop && stop->load()) {
        if (stopped) *stopped = true;
        return {};
    }
    if (!writeWhole(records)) {
        // A part of a record may have gone out: the next change writes a whole snapshot.
        started_ = false;
        snapshotDue = true;
        return {};
    }
    fileBytes_ += records.size();
    lastScreen_ = screen;
    lastBooks_ = books;
    lastOptimization_ = optimization;
    lastInfo_ = info;
    lastGround_ = ground;
    lastDesign_ = design;
    lastPath_ = projectPath;
    return {};
}

bool RecoveryJournal::writeWhole(const QByteArray& records) {
    const int fd = ::open(QFile::encodeName(path_).constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    if (gate) gate(RecoveryPoint::Made);
    // A NUL in place of the first byte, then the rest, then the first byte: until that last
    // write the change begins with NUL, and reading leaves it out.
    const auto put = [&](const char* data, qint64 size, qint64 at, bool parts) {
        const qint64 block = std::max<qint64>(1, writeBlock);
        qint64 written = 0;
        while (written < size) {
            const ssize_t n = ::pwrite(fd, data + written, std::size_t(std::min(block, size - written)),
                                       off_t(at + written));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            written += n;
            if (parts && written < size && gate) gate(RecoveryPoint::PartWritten);
        }
        return true;
    };
    QByteArray held = records;
    held[0] = '\0';
    const bool ok = put(held.constData(), held.size(), fileBytes_, true) &&
                    put(records.constData(), 1, fileBytes_, false);
    return ::close(fd) == 0 && ok;
}

RecoveryJournal::PreparedSnapshot RecoveryJournal::prepare(const QString& file,
                                                           const ProjectDocument& document,
                                                           const QString& projectPath) {
    PreparedSnapshot prepared;
    const QByteArray bytes = RecoveryJournalText(document, projectPath);
    const QByteArray name = QFile::encodeName(file);
    if (const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600); fd >= 0) ::close(fd);
    QFile::setPermissions(file, kOwnerOnly);
    prepared.written = WriteFileSafely(file, bytes);
    prepared.bytes = bytes.size();
    prepared.screen = ScreenText(document.screen);
    prepared.books = BooksStateText(document);
    prepared.optimization = OptimizationText(document.optimization);
    prepared.info = InfoText(document);
    prepared.ground = GroundText(document);
    prepared.design = DesignText(document);
    prepared.projectPath = projectPath;
    return prepared;
}

bool RecoveryJournal::adopt(const PreparedSnapshot& prepared) {
    if (!prepared.written.ok()) return false;
    if (::rename(QFile::encodeName(preparedPath()).constData(), QFile::encodeName(path_).constData()) != 0)
        return false;
    SyncFolderOf(path_);
    started_ = true;
    snapshotBytes_ = fileBytes_ = prepared.bytes;
    lastPiles_.clear();
    pilesKept_ = false;
    lastScreen_ = prepared.screen;
    lastBooks_ = prepared.books;
    lastOptimization_ = prepared.optimization;
    lastInfo_ = prepared.info;
    lastGround_ = prepared.ground;
    lastDesign_ = prepared.design;
    lastPath_ = prepared.projectPath;
    return true;
}

void RecoveryJournal::discard() {
    QFile::remove(path_);
    QFile::remove(preparedPath());
    started_ = false;
    lastPiles_.clear();
    pilesKept_ = false;
    lastPath_.clear();
}

std::vector<LeftRecovery> FindLeftRecoveries(const QString& folder) {
    std::vector<LeftRecovery> out;
    const QDir dir(folder);
    const QStringList names = dir.entryList({u"*"_s + QStringView(kRecoverySuffix).toString()}, QDir::Files);
    for (const QString& name : names) {
        const QString path = dir.filePath(name);
        // Only what a run wrote here: a link, a FIFO or a device of that name is no journal.
        struct stat entry {};
        if (::lstat(QFile::encodeName(path).constData(), &entry) != 0 || !S_ISREG(entry.st_mode)) continue;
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

RecoveryReading ParseRecovery(const QByteArray& bytes) {
    RecoveryReading out;
    const auto failed = [&](QString reason) {
        out.project = {};
        out.project.error = std::move(reason);
        return out;
    };
    QList<QByteArray> lines = bytes.split('\n');
    // The text after the last line break is a record the run did not finish writing, and so
    // is a change still beginning with NUL (its first byte goes out last): it and what
    // follows are left out.
    lines.removeLast();
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines[i].startsWith('\0')) {
            lines.resize(i);
            break;
        }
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
    bool spliced = false;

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
        } else if (key == u"splicePiles"_s) {
            if (!SplicePiles(piles, value.toObject())) return failed(Broken(int(i + 1)));
            spliced = true;
        } else if (key == u"books"_s) {
            const QJsonObject meta = value.toObject();
            for (auto it = meta.constBegin(); it != meta.constEnd(); ++it) books.insert(it.key(), it.value());
        } else if (key == u"screen"_s || key == u"optimization"_s || key == u"projectInfo"_s) {
            project.insert(key, value);
        } else if (key == u"ground"_s || key == u"design"_s) {
            // No ground, or the design settings back at their defaults: the file leaves it out.
            if (value.isNull())
                project.remove(key);
            else
                project.insert(key, value);
        } else if (key == u"projectPath"_s) {
            out.projectPath = value.toString();
        } else {
            return failed(Broken(int(i + 1)));
        }
    }
    // A pile's name is kept where it is not its number, as the project file keeps it.
    if (spliced)
        for (qsizetype i = 0; i < piles.size(); ++i)
            if (QJsonObject pile = piles[i].toObject();
                pile.value(u"name"_s).toString() == NumberedPileName(i)) {
                pile.remove(u"name"_s);
                piles[i] = pile;
            }
    books.insert(u"piles"_s, piles);
    project.insert(u"books"_s, books);

    // A bad text of a screen's input (a pasted Tab) is left out and named; the rest is kept.
    out.project = ProjectFromJson(project, InputTextFaults::LeaveOut);
    if (!out.project.ok()) return failed(out.project.error);
    out.project.books = RebuildBooks(*out.project.document);
    if (!out.project.books.ok()) return failed(out.project.books.error);
    return out;
}

RecoveryReading ReadRecoveryFile(const QString& path) {
    const auto failed = [&](const QString& reason) {
        RecoveryReading out;
        out.project.error = u"无法恢复 "_s + QDir::toNativeSeparators(path) + u"："_s + reason;
        return out;
    };
    // The folder's own files only (a link to /dev/zero is refused unread), and at most one
    // byte past the limit.
    const FileBytes file = ReadFileBounded(path, kMaxJournalBytes, ReadableKinds::OwnRegularFiles);
    if (file.tooLarge) return failed(u"文件过大"_s);
    if (!file.ok()) return failed(u"无法读取（"_s + file.error + u"）"_s);
    RecoveryReading out = ParseRecovery(file.bytes);
    if (!out.project.ok()) return failed(out.project.error);
    return out;
}

QByteArray RecoveryJournalText(const ProjectDocument& document, const QString& projectPath) {
    const QJsonObject header{{u"format"_s, QLatin1StringView(kRecoveryFormat)},
                             {u"version"_s, kRecoveryVersion}};
    return Line(header) + "{\"projectPath\":" + PathText(projectPath) +
           ",\"snapshot\":" + CompactProjectText(document) + "}\n";
}

QByteArray AddPileRecord(const BookPileEntry& pile) {
    return RecordLine("addPile", PileText(pile));
}

QByteArray RemovePileRecord() {
    return RecordLine("removePile", "1");
}

QByteArray SplicePilesRecord(qsizetype at, qsizetype removed, const std::vector<BookPileEntry>& piles) {
    QByteArray value =
        "{\"at\":" + QByteArray::number(at) + ",\"removed\":" + QByteArray::number(removed) + ",\"piles\":[";
    for (std::size_t i = 0; i < piles.size(); ++i) {
        if (i > 0) value += ',';
        value += PileText(piles[i]);
    }
    return RecordLine("splicePiles", value + "]}");
}

bool RemoveRecoveryFile(const QString& path) {
    QFile::remove(LockPath(path));
    return QFile::remove(path);
}

}  // namespace ormolan
