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
#include <optional>
#include <unordered_map>

#include "book/pilename.h"
#include "book/readfile.h"

namespace ormolan {
using namespace Qt::Literals::StringLiterals;
namespace {

constexpr char kRecoveryFormat[] = "ormolan-recovery";
constexpr int kRecoveryVersion = 2;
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

QByteArray PathText(const QString& path) {
    return JsonString(path);
}

QString LockPath(const QString& path) {
    return path + u".lock"_s;
}

QString Broken(int line) {
    return u"恢复文件第 "_s + QString::number(line) + u" 行已损坏"_s;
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

QString RecoveryJournal::FailureReason(const WriteResult& result) const {
    // The safe save's message names the file, then the reason.
    const QString prefix = u"无法保存文件 "_s + QDir::toNativeSeparators(path_) + u"："_s;
    return result.error.startsWith(prefix) ? result.error.mid(prefix.size()) : result.error;
}

RecoveryJournal::~RecoveryJournal() = default;

RecoveryState RecoveryStateOf(const ProjectDocument& document, const QString& projectPath,
                              const RecoveryState* previous) {
    RecoveryState state;
    state.document = document;
    state.document.piles.clear();
    state.document.ground = {};
    state.projectPath = projectPath;
    const std::vector<PileRef>* before = previous && previous->piles ? previous->piles.get() : nullptr;
    auto piles = std::make_shared<std::vector<PileRef>>();
    piles->reserve(document.piles.size());
    for (std::size_t i = 0; i < document.piles.size(); ++i) {
        const BookPileEntry& entry = document.piles[i];
        const QString name = entry.name.isEmpty() ? NumberedPileName(qsizetype(i)) : entry.name;
        if (before && i < before->size() && (*before)[i]->name == name &&
            SamePile((*before)[i]->entry, entry)) {
            piles->push_back((*before)[i]);
            continue;
        }
        auto pile = std::make_shared<ListedPile>();
        pile->name = name;
        pile->entry = entry;
        piles->push_back(std::move(pile));
    }
    state.piles = std::move(piles);
    if (previous && previous->ground && *previous->ground == document.ground)
        state.ground = previous->ground;
    else if (!document.ground.empty())
        state.ground = std::make_shared<const GroundTexts>(document.ground);
    return state;
}

namespace {

const std::vector<PileRef>& PilesOf(const RecoveryState& state) {
    static const std::vector<PileRef> none;
    return state.piles ? *state.piles : none;
}

const GroundTexts& GroundOf(const RecoveryState& state) {
    static const GroundTexts none;
    return state.ground ? *state.ground : none;
}

qsizetype GroundRows(const GroundTexts& ground) {
    qsizetype rows = qsizetype(ground.strata.size());
    for (const BoreholeTexts& hole : ground.boreholes) rows += 1 + qsizetype(hole.layers.size());
    return rows;
}

// The piles of `now` that `before` does not hold in the same places, at most: those between
// the piles both lists begin and end with.
struct Middle {
    std::size_t prefix = 0, suffix = 0;
};
Middle MiddleOf(const std::vector<PileRef>& before, const std::vector<PileRef>& now) {
    Middle m;
    const std::size_t b = before.size(), n = now.size();
    while (m.prefix < b && m.prefix < n && before[m.prefix] == now[m.prefix]) ++m.prefix;
    while (m.suffix < b - m.prefix && m.suffix < n - m.prefix &&
           before[b - 1 - m.suffix] == now[n - 1 - m.suffix])
        ++m.suffix;
    return m;
}

// The "piles" of a record: `now` as runs of the piles of `before` ("[from,count]", each the
// same pile objects in the same order) and the texts of the piles `before` does not hold,
// each with its name; empty when `now` is `before`. Null when `stop` was set meanwhile.
std::optional<QByteArray> PilesText(const std::vector<PileRef>& before, const std::vector<PileRef>& now,
                                    const std::atomic<bool>* stop) {
    const Middle m = MiddleOf(before, now);
    if (m.prefix == before.size() && m.prefix == now.size()) return QByteArray();
    QByteArray out = "[";
    bool first = true;
    const auto separate = [&] {
        if (!first) out += ',';
        first = false;
    };
    std::size_t runFrom = 0, runCount = 0;
    const auto endRun = [&] {
        if (runCount == 0) return;
        separate();
        out += '[' + QByteArray::number(qulonglong(runFrom)) + ',' +
               QByteArray::number(qulonglong(runCount)) + ']';
        runCount = 0;
    };
    const auto keep = [&](std::size_t from, std::size_t count) {
        if (count == 0) return;
        if (runCount > 0 && runFrom + runCount == from) {
            runCount += count;
            return;
        }
        endRun();
        runFrom = from;
        runCount = count;
    };
    keep(0, m.prefix);
    // The piles between: found among those of `before` between (a pile moved), else written.
    const std::size_t beforeEnd = before.size() - m.suffix;
    std::unordered_map<const ListedPile*, std::size_t> places;
    if (m.prefix < beforeEnd && m.prefix < now.size() - m.suffix) {
        places.reserve(beforeEnd - m.prefix);
        for (std::size_t j = m.prefix; j < beforeEnd; ++j) places.emplace(before[j].get(), j);
    }
    for (std::size_t i = m.prefix; i < now.size() - m.suffix; ++i) {
        if (const auto found = places.find(now[i].get()); found != places.end()) {
            keep(found->second, 1);
            continue;
        }
        if (stop && stop->load(std::memory_order_relaxed)) return std::nullopt;
        endRun();
        separate();
        out += PileText(now[i]->entry, now[i]->name);
    }
    keep(beforeEnd, m.suffix);
    endRun();
    out += ']';
    return out;
}

}  // namespace

qsizetype RecoveryJournal::WorkOf(const RecoveryState& state) const {
    const std::vector<PileRef>& piles = PilesOf(state);
    const qsizetype ground = state.ground == last_.ground ? 0 : GroundRows(GroundOf(state));
    if (!started_) return qsizetype(piles.size()) + ground;
    if (state.piles == last_.piles) return ground;
    const Middle m = MiddleOf(PilesOf(last_), piles);
    return qsizetype(piles.size() - std::min(piles.size(), m.prefix + m.suffix)) + ground;
}

void RecoveryJournal::Remember(const RecoveryState& state) {
    released_ = std::exchange(last_, state);
    lastScreen_ = ScreenText(state.document.screen);
    lastBooks_ = BooksStateText(state.document);
    lastOptimization_ = OptimizationText(state.document.optimization);
    lastInfo_ = InfoText(state.document);
    lastGround_ = GroundText(GroundOf(state));
}

WriteResult RecoveryJournal::WriteSnapshot(const RecoveryState& state, const std::atomic<bool>* stop) {
    ProjectDocument document = state.document;
    document.ground = GroundOf(state);
    const std::vector<PileRef>& piles = PilesOf(state);
    document.piles.reserve(piles.size());
    for (std::size_t i = 0; i < piles.size(); ++i) {
        // As the project file keeps it: a name only where it is not the pile's number.
        BookPileEntry& entry = document.piles.emplace_back(piles[i]->entry);
        entry.name = piles[i]->name == NumberedPileName(qsizetype(i)) ? QString() : piles[i]->name;
    }
    if (stop && stop->load()) return {};
    const QByteArray bytes = RecoveryJournalText(document, state.projectPath);
    if (stop && stop->load()) return {};
    // The file is made the user's alone before anything is in it; the safe save keeps the
    // permissions of the file it replaces.
    const QByteArray name = QFile::encodeName(path_);
    if (const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600); fd >= 0) ::close(fd);
    QFile::setPermissions(path_, kOwnerOnly);
    WriteResult result = WriteFileSafely(path_, bytes);
    started_ = result.ok();
    if (started_) {
        snapshotBytes_ = fileBytes_ = bytes.size();
        Remember(state);
    }
    return result;
}

bool RecoveryJournal::Append(const QByteArray& line) {
    const int fd = ::open(QFile::encodeName(path_).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0) return false;
    if (gate) gate(RecoveryPoint::Made);
    const qint64 block = std::max<qint64>(1, writeBlock);
    qint64 written = 0;
    bool ok = true;
    while (ok && written < line.size()) {
        const ssize_t n =
            ::write(fd, line.constData() + written, std::size_t(std::min(block, line.size() - written)));
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) written += n;
        if (ok && written < line.size() && gate) gate(RecoveryPoint::PartWritten);
    }
    return ::close(fd) == 0 && ok;
}

WriteResult RecoveryJournal::Record(const RecoveryState& state, const std::atomic<bool>* stop) {
    if (!started_) return WriteSnapshot(state, stop);

    // One line of the parts that changed.
    QByteArray line = "{";
    const auto add = [&](const char* key, const QByteArray& value) {
        if (line.size() > 1) line += ',';
        line += '"' + QByteArray(key) + "\":" + value;
    };
    const QByteArray screen = ScreenText(state.document.screen);
    if (screen != lastScreen_) add("screen", screen);
    QByteArray ground = lastGround_;
    if (state.ground != last_.ground) ground = GroundText(GroundOf(state));
    if (ground != lastGround_) add("ground", ground);
    if (state.piles != last_.piles) {
        const std::optional<QByteArray> piles = PilesText(PilesOf(last_), PilesOf(state), stop);
        if (!piles) return {};
        if (!piles->isEmpty()) add("piles", *piles);
    }
    const QByteArray books = BooksStateText(state.document);
    if (books != lastBooks_) add("books", books);
    const QByteArray optimization = OptimizationText(state.document.optimization);
    if (optimization != lastOptimization_) add("optimization", optimization);
    const QByteArray info = InfoText(state.document);
    if (info != lastInfo_) add("projectInfo", info);
    if (state.projectPath != last_.projectPath) add("projectPath", PathText(state.projectPath));
    if (line.size() == 1) {
        // Nothing differs: the objects given are the ones held from now on.
        released_ = std::exchange(last_, state);
        return {};
    }
    line += "}\n";
    if (stop && stop->load()) return {};
    if (fileBytes_ + line.size() > 2 * snapshotBytes_ + kMaxJournalGrowth) return WriteSnapshot(state, stop);
    if (!Append(line)) {
        // A part of the line may have gone out: a whole snapshot follows it.
        started_ = false;
        return WriteSnapshot(state, nullptr);
    }
    fileBytes_ += line.size();
    released_ = std::exchange(last_, state);
    lastScreen_ = screen;
    lastBooks_ = books;
    lastOptimization_ = optimization;
    lastInfo_ = info;
    lastGround_ = ground;
    return {};
}

WriteResult RecoveryJournal::Record(const ProjectDocument& document, const QString& projectPath) {
    return Record(RecoveryStateOf(document, projectPath, &last_));
}

void RecoveryJournal::Discard() {
    QFile::remove(path_);
    started_ = false;
    released_ = std::exchange(last_, {});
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

namespace {

const QString kNameKey = u"name"_s;

// A pile of the replayed list that moves from place `from` to place `to`: its name, where the
// journal left it to its number, is given (the number is its place's).
QJsonValue MovedPile(const QJsonValue& pile, qsizetype from, qsizetype to) {
    if (from == to || !pile.isObject()) return pile;
    QJsonObject object = pile.toObject();
    const QJsonValue name = object.value(kNameKey);
    if (!name.isUndefined() && !(name.isString() && name.toString().isEmpty())) return pile;
    object.insert(kNameKey, NumberedPileName(from));
    return object;
}

// Replays a record's "piles": runs of the piles before and piles of their own; false when a
// run is not one of the piles there are.
bool ReplayPiles(const QJsonValue& value, QJsonArray& piles) {
    if (!value.isArray()) return false;
    QJsonArray next;
    for (const QJsonValue& item : value.toArray()) {
        if (item.isObject()) {
            next.append(item);
            continue;
        }
        const QJsonArray run = item.toArray();
        const qint64 from = run.size() == 2 ? run.at(0).toInteger(-1) : -1;
        const qint64 count = run.size() == 2 ? run.at(1).toInteger(-1) : -1;
        if (!item.isArray() || from < 0 || count < 1 || from > piles.size() - count) return false;
        for (qint64 j = from; j < from + count; ++j) next.append(MovedPile(piles.at(j), j, next.size()));
    }
    piles = std::move(next);
    return true;
}

}  // namespace

RecoveryReading ParseRecovery(const QByteArray& bytes) {
    RecoveryReading out;
    const auto failed = [&](QString reason) {
        out.project = {};
        out.project.error = std::move(reason);
        return out;
    };
    QList<QByteArray> lines = bytes.split('\n');
    // The text after the last line break is a record the run did not finish writing.
    lines.removeLast();
    if (lines.size() < 2) return failed(u"文件不完整"_s);

    const QJsonObject header = QJsonDocument::fromJson(lines[0]).object();
    if (header.value(u"format"_s).toString() != QLatin1StringView(kRecoveryFormat))
        return failed(u"这不是 Ormolan 恢复文件"_s);
    // The first version wrote one part of a change a line, the piles added and removed at the end.
    const int version = header.value(u"version"_s).toInt();
    if (version != 1 && version != kRecoveryVersion) return failed(u"恢复文件的版本不对"_s);
    const QJsonObject snapshot = QJsonDocument::fromJson(lines[1]).object();
    if (!snapshot.value(u"snapshot"_s).isObject()) return failed(Broken(2));
    QJsonObject project = snapshot.value(u"snapshot"_s).toObject();
    out.projectPath = snapshot.value(u"projectPath"_s).toString();
    QJsonObject books = project.value(u"books"_s).toObject();
    QJsonArray piles = books.value(u"piles"_s).toArray();

    for (qsizetype i = 2; i < lines.size(); ++i) {
        QJsonParseError error;
        const QJsonObject record = QJsonDocument::fromJson(lines[i], &error).object();
        if (error.error != QJsonParseError::NoError || record.isEmpty() ||
            (version == 1 && record.size() != 1))
            return failed(Broken(int(i + 1)));
        // The parts of one change, each its own part of the project.
        for (auto part = record.constBegin(); part != record.constEnd(); ++part) {
            const QString key = part.key();
            const QJsonValue value = part.value();
            if (key == u"piles"_s && version > 1) {
                if (!ReplayPiles(value, piles)) return failed(Broken(int(i + 1)));
            } else if (key == u"addPile"_s && version == 1) {
                piles.append(value);
            } else if (key == u"removePile"_s && version == 1) {
                if (piles.isEmpty()) return failed(Broken(int(i + 1)));
                piles.removeLast();
            } else if (key == u"books"_s) {
                const QJsonObject meta = value.toObject();
                for (auto it = meta.constBegin(); it != meta.constEnd(); ++it)
                    books.insert(it.key(), it.value());
            } else if (key == u"screen"_s || key == u"optimization"_s || key == u"projectInfo"_s) {
                project.insert(key, value);
            } else if (key == u"ground"_s) {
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
    }
    // A name is kept where it is not the pile's number, as the project file keeps it.
    for (qsizetype i = 0; i < piles.size(); ++i) {
        if (!piles.at(i).isObject()) continue;
        QJsonObject pile = piles.at(i).toObject();
        const QJsonValue name = pile.value(kNameKey);
        if (name.isString() && (name.toString().isEmpty() || name.toString() == NumberedPileName(i))) {
            pile.remove(kNameKey);
            piles.replace(i, pile);
        }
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

bool RemoveRecoveryFile(const QString& path) {
    QFile::remove(LockPath(path));
    return QFile::remove(path);
}

}  // namespace ormolan
