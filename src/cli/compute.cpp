// ormolan-cli compute: the main screen's "计算" for every pile of a list, and the books.
//
// A pile list is read in place (book/pilelistindex.h) and streamed: its piles are read from
// their rows, computed and written on the workers a block at a time, the blocks taken in order
// by the thread that writes the file and tells what each pile gave (BlocksInOrder), so that
// what is held is the list's bytes and a few blocks, whatever the count. The books are made the
// same way, each in a pass of its own.

#include <QDir>
#include <QStringEncoder>
#include <array>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "book/books.h"
#include "book/pilebatch.h"
#include "book/pilelistindex.h"
#include "book/pilename.h"
#include "cli.h"
#include "optimize/enumeration.h"
#include "work/workers.h"
#include "workspace/mainscreenstate.h"

namespace ormolan::cli {
using namespace Qt::Literals::StringLiterals;

namespace {

// The piles to compute: a pile list read in place, or a project's piles; for a project file
// also the books it rebuilds.
struct ComputeInput {
    std::optional<PileListIndex> list;
    std::vector<PileInput> piles;   // a project's
    bool checkColumns = false;      // the results carry the columns of the checks
    bool methodColumns = false;     // and those of the second method
    bool placementColumns = false;  // ... and those of the placed piles
    GroundTexts ground;
    std::optional<Ground> groundRead;  // the ground checked, for the placed piles
    std::optional<CalculationBookLines> books;
    ProjectInfo info;
    std::vector<ComputedPile> computed;       // a project's piles as its reading computed them
    std::optional<ProjectDocument> document;  // the input's project, when it is one

    // The room of one thread: the pile read last, with its placement derived.
    struct Room {
        PileScratch scratch;
        PileInput placed;                              // a placed pile, derived
        std::shared_ptr<const PileOnGround> onGround;  // where it stands (null: not placed)
    };

    qsizetype size() const { return list ? list->size() : qsizetype(piles.size()); }
    // The pile at `k`, a placed one derived on the ground (`room.onGround` where it stands); a
    // pile of the list has its texts in `room` until it reads another.
    const PileInput& at(qsizetype k, Room& room) const {
        const PileInput& read = list ? list->read(k, room.scratch) : piles[std::size_t(k)];
        room.onGround.reset();
        if (!read.placement || !read.error.isEmpty()) return read;
        room.placed = read;
        room.onGround = PlacePile(room.placed, groundRead);
        return room.placed;
    }
    // The same pile with texts of its own.
    PileInput pile(qsizetype k) const {
        PileInput out = list ? list->pile(k) : piles[std::size_t(k)];
        if (out.placement && out.error.isEmpty()) PlacePile(out, groundRead);
        return out;
    }
};

std::optional<ComputeInput> ReadComputeInputPiles(const Options& o) {
    InputReading in = ReadInput(o.input, Workers(o.threads));
    if (!in.ok()) {
        Error(in.error);
        return std::nullopt;
    }
    ComputeInput input;
    if (in.project && !o.strata.isEmpty()) {
        Error(u"ormolan-cli：项目文件带有自己的地层与钻孔，不能另给 --strata 与 --boreholes"_s);
        return std::nullopt;
    }
    if (in.project) {
        // The file is refused whole when a pile of its books no longer computes, so every
        // pile read here computes; they are named as the books name them.
        ProjectReading reading = ReadProject(o.input, in);
        if (!reading.ok()) {
            Error(reading.error);
            return std::nullopt;
        }
        const std::vector<BookPileEntry>& piles = reading.document->piles;
        input.piles.resize(piles.size());
        for (size_t i = 0; i < piles.size(); ++i) {
            input.piles[i].name = piles[i].name.isEmpty() ? NumberedPileName(qsizetype(i)) : piles[i].name;
            input.piles[i].request = piles[i].request;
            input.piles[i].placement = piles[i].placement;
            input.placementColumns = input.placementColumns || piles[i].placement.has_value();
            // 采用 and 成桩工艺 live with the checks but bring the method's columns, not theirs.
            ChecksTexts checks = piles[i].request.checks;
            input.methodColumns = input.methodColumns || !(checks.method == MethodChoice{});
            checks.method = MethodChoice{};
            input.checkColumns = input.checkColumns || !checks.isDefault();
        }
        input.ground = reading.document->ground;
        input.books = CalculationBookLines{std::move(reading.books.table), std::move(reading.books.text),
                                           reading.books.pileCount};
        input.info = reading.document->info;
        input.computed = std::move(reading.books.piles);
        input.document = std::move(reading.document);
        return input;
    }
    PileListIndexReading list = IndexPileList(std::move(in.bytes), o.inputEncoding, Workers(o.threads));
    if (!list.ok()) {
        Error(Located(o.input, list.errorLine, list.error));
        return std::nullopt;
    }
    input.checkColumns = list.index->header().checkColumns;
    input.methodColumns = list.index->header().methodColumns;
    input.placementColumns = list.index->header().placementColumns;
    input.list = std::move(list.index);
    if (!o.strata.isEmpty()) {
        std::optional<GroundTexts> ground = ReadGroundFiles(o);
        if (!ground) return std::nullopt;
        input.ground = std::move(*ground);
    }
    return input;
}

// The input's piles and its project information with that of --info.
std::optional<ComputeInput> ReadComputeInput(const Options& o) {
    std::optional<ComputeInput> input = ReadComputeInputPiles(o);
    if (!input || o.info.isEmpty()) return input;
    std::optional<ProjectInfo> info = ReadInfoFile(o.info, input->info);
    if (!info) return std::nullopt;
    input->info = std::move(*info);
    return input;
}

// The input's ground read for its placed piles (checked when it was read).
std::optional<ComputeInput> ReadComputeInputOnGround(const Options& o) {
    std::optional<ComputeInput> input = ReadComputeInput(o);
    if (!input || input->ground.empty()) return input;
    auto read = ReadGround(input->ground);
    if (auto* g = std::get_if<Ground>(&read)) input->groundRead = std::move(*g);
    return input;
}

// A text of its own: a pile's texts are views of its reader's room.
QString Owned(const QString& text) {
    return QString(text.constData(), text.size());
}

void AddTally(ConclusionTally& into, const ConclusionTally& more) {
    into.piles += more.piles;
    into.satisfied += more.satisfied;
    into.notSatisfied += more.notSatisfied;
    into.notChecked += more.notChecked;
    into.beyondStandard += more.beyondStandard;
    into.failedPiles += more.failedPiles;
}

constexpr qint64 kPilesABlock = 256;

// Byte buffers handed from the workers to the writer and back: the bytes of a long book are
// made in room already touched (fresh memory is zero-filled page by page, and a large buffer
// freed on another thread is given back to the system under a lock every thread takes).
class BufferPool {
  public:
    QByteArray take() {
        const std::lock_guard lock(mutex_);
        if (free_.empty()) return {};
        QByteArray out = std::move(free_.back());
        free_.pop_back();
        out.resize(0);  // keeps its room
        return out;
    }
    void give(QByteArray bytes) {
        if (!bytes.isDetached()) return;  // still shared: let it go
        const std::lock_guard lock(mutex_);
        free_.push_back(std::move(bytes));
    }

  private:
    std::mutex mutex_;
    std::vector<QByteArray> free_;
};

// Hands `bytes` to the writer's block `out` (shared, not copied), and takes back the buffer it
// lent before, which the writer has let go of by then.
void Lend(QByteArray& out, QByteArray bytes, std::optional<QByteArray>& lent, BufferPool& pool) {
    if (lent) pool.give(std::move(*lent));
    out = bytes;
    lent = std::move(bytes);
}

// GBK one character at a time, each character's bytes looked up in a table of the thread's
// after the system's encoder gave them once: GBK keeps no state from one character to the next,
// so a text's bytes are its characters' bytes in order. False (nothing appended) where a
// character is not one the table holds (a surrogate, or one GBK cannot hold): the caller then
// asks the system's encoder, which says which.
bool AppendGbkByTable(QByteArray& out, QStringView text) {
    // An entry: 0 not looked up yet, kCannot, or kHeld | (the byte count << 16) | the bytes.
    constexpr quint32 kCannot = 1, kHeld = 1u << 24;
    thread_local std::unique_ptr<std::array<quint32, 0x10000>> table;
    if (!table) table = std::make_unique<std::array<quint32, 0x10000>>();  // zero-filled
    std::array<quint32, 0x10000>& entries = *table;
    const qsizetype at = out.size();
    out.resize(at + 2 * text.size());
    char* to = out.data() + at;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80) {
            *to++ = char(u);
            continue;
        }
        quint32& entry = entries[u];
        if (entry == 0) {
            entry = kCannot;
            if (!c.isSurrogate()) {
                QStringEncoder gbk("GBK");
                const QByteArray bytes = gbk.encode(QStringView(&c, 1));
                if (!gbk.hasError() && (bytes.size() == 1 || bytes.size() == 2)) {
                    quint32 value = quint8(bytes[0]);
                    if (bytes.size() == 2) value = value << 8 | quint8(bytes[1]);
                    entry = kHeld | quint32(bytes.size()) << 16 | value;
                }
            }
        }
        if (entry == kCannot) {
            out.resize(at);
            return false;
        }
        if ((entry >> 16 & 0xFF) == 2) *to++ = char(entry >> 8 & 0xFF);
        *to++ = char(entry & 0xFF);
    }
    out.resize(to - out.constData());
    return true;
}

// The lines (each followed by CR LF) in `encoding`, appended to `out`; false where GBK cannot
// hold a character, `line` then the first line (from 0) that has one. `room` is the thread's.
bool AppendEncoded(QByteArray& out, const QStringList& lines, TextEncoding encoding, qsizetype& line) {
    thread_local QString text;
    text.resize(0);
    for (const QString& l : lines) {
        text += l;
        text += u"\r\n"_s;
    }
    if (encoding == TextEncoding::Utf8) {
        QStringEncoder utf8(QStringConverter::Utf8);
        const qsizetype at = out.size();
        out.resize(at + utf8.requiredSpace(text.size()));
        char* end = utf8.appendToBuffer(out.data() + at, text);
        out.resize(end - out.constData());
        return true;
    }
    if (AppendGbkByTable(out, text)) return true;
    // GBK keeps no state from one character to the next: the block's lines encoded at once are
    // their lines encoded one by one.
    QStringEncoder gbk("GBK");
    const qsizetype at = out.size();
    out.resize(at + gbk.requiredSpace(text.size()));
    char* end = gbk.appendToBuffer(out.data() + at, text);
    out.resize(end - out.constData());
    if (!gbk.hasError()) return true;
    out.resize(at);
    for (line = 0; line < lines.size(); ++line) {
        QStringEncoder one("GBK");
        static_cast<void>(QByteArray(one.encode(lines[line])));  // it converts only when taken
        if (one.hasError()) break;
    }
    return false;
}

// One block of the results: its rows in the file's encoding, what stderr is told of its
// piles, and their tally.
struct ResultsBlock {
    QByteArray rows;
    QString rowError;  // the first row GBK cannot hold ("第 3 行的“…”无法用 GBK 编码写出")
    QByteArray told;   // the lines for stderr, in UTF-8
    ConclusionTally tally;
    qsizetype piles = 0;
    int refused = 0;
};

// The results of every pile, made on the workers and taken in order.
class ResultsPass {
  public:
    ResultsPass(const ComputeInput& input, const Options& o)
        : input_(input),
          o_(o),
          computed_(std::size_t(input.size()), 0),
          blocks_(BlockCount(input.size(), kPilesABlock), Workers(o.threads), 2 * Workers(o.threads),
                  [this](qint64 b) { return make(b); }) {
        const qsizetype total = input.size();
        if (StderrIsTerminal() && total > 0)
            progress_ = [total](qsizetype done) {
                Print(stderr,
                      u"\r已计算 "_s + GroupedCount(done) + u" / "_s + GroupedCount(total) + u" 根桩"_s,
                      false);
                if (done == total) std::fputs("\n", stderr);
            };
    }

    // The file's bytes, block after block, as WriteFileSafely asks for them: the header first.
    bool fill(QByteArray& out, QString& error) {
        if (!headerWritten_) {
            headerWritten_ = true;
            if (o_.encoding == TextEncoding::Utf8) out += "\xEF\xBB\xBF";
            qsizetype line = 0;
            QStringList columns = PileResultColumns(input_.checkColumns, input_.methodColumns);
            if (input_.placementColumns) columns += PlacementResultColumns();
            AppendEncoded(out, {CsvLine(columns)}, o_.encoding, line);
            return blocks_.remaining() > 0;
        }
        std::optional<ResultsBlock> block = blocks_.next();
        if (!block) return false;
        take(*block);
        if (!block->rowError.isEmpty()) {
            error = block->rowError;
            return false;
        }
        Lend(out, std::move(block->rows), lent_, pool_);
        return blocks_.remaining() > 0;
    }
    // Every block not taken yet taken, its piles told about (after a write that failed).
    void drain() {
        while (std::optional<ResultsBlock> block = blocks_.next()) take(*block);
    }

    const ConclusionTally& tally() const { return tally_; }
    int refused() const { return refused_; }
    // Whether the pile at `k` computed (once every block is taken).
    bool computed(qsizetype k) const { return computed_[std::size_t(k)] != 0; }
    qsizetype computedCount() const { return tally_.piles; }

  private:
    ResultsBlock make(qint64 b) {
        thread_local ComputeInput::Room room;
        ResultsBlock out;
        out.rows = pool_.take();
        const qsizetype begin = b * kPilesABlock, end = std::min(input_.size(), begin + kPilesABlock);
        out.piles = end - begin;
        for (qsizetype k = begin; k < end; ++k) {
            const PileInput& pile = input_.at(k, room);
            PileResult result = ComputePile(pile, false);
            QString told;
            if (result.computed) {
                result.message = WithHints(result.message, room.onGround.get());
                computed_[std::size_t(k)] = 1;
                out.tally.add(Owned(pile.name), result.conclusion);
                // Without the columns of the checks the results file has no place for a hint.
                if (!input_.checkColumns)
                    for (const QString& hint : result.hints)
                        told +=
                            Located(o_.input, pile.line, u"警告："_s + pile.name + u"："_s + hint) + u'\n';
            } else {
                ++out.refused;
                told = RefusedPile(o_.input, pile, result) + u'\n';
            }
            if (!told.isEmpty()) out.told += told.toUtf8();
            QStringList row = PileResultRow(pile, result, input_.checkColumns, input_.methodColumns);
            // The levels of this program's own messages are printed with "−", which GBK lacks: a
            // GBK file has "-" in their place.
            if (o_.encoding == TextEncoding::Gbk) row[5].replace(QChar(0x2212), u'-');
            if (input_.placementColumns)
                row += PlacementResultCells(result.computed ? room.onGround.get() : nullptr);
            const QString line = CsvLine(row);
            if (!out.rowError.isEmpty()) continue;
            qsizetype bad = 0;
            if (!AppendEncoded(out.rows, {line}, o_.encoding, bad))
                out.rowError = GbkRefusalMessage(k + 2, FirstCharacterGbkCannotHold(line));
        }
        return out;
    }
    void take(ResultsBlock& block) {
        if (!block.told.isEmpty()) std::fwrite(block.told.constData(), 1, size_t(block.told.size()), stderr);
        AddTally(tally_, block.tally);
        refused_ += block.refused;
        taken_ += block.piles;
        if (progress_) progress_(taken_);
    }

    const ComputeInput& input_;
    const Options& o_;
    std::vector<char> computed_;  // written by the block of each pile
    BufferPool pool_;
    std::optional<QByteArray> lent_;
    BlocksInOrder<ResultsBlock> blocks_;
    std::function<void(qsizetype)> progress_;
    bool headerWritten_ = false;
    ConclusionTally tally_;
    int refused_ = 0;
    qsizetype taken_ = 0;
};

// One block of a book: its lines in GBK, or the first line GBK cannot hold.
struct BookBlock {
    QByteArray bytes;
    qsizetype lines = 0;
    std::optional<qsizetype> badLine;  // from the block's first line
};

// A book of the computed piles (their number in the books from 1, in list order), written as
// WriteLinesFile writes it: `opening` lines, each pile's `lines`, then `closing`.
WriteResult WriteBookOfPiles(const QString& path, const ComputeInput& input, const ResultsPass& results,
                             int workers, const QStringList& opening,
                             const std::function<QStringList(const PileRecord&)>& lines,
                             const QStringList& closing) {
    // Blocks of a few hundred kilobytes of the text book; each block's first pile number, from
    // the piles computed before it.
    constexpr qsizetype kBlock = 64;
    const qint64 blocks = BlockCount(input.size(), kBlock);
    std::vector<int> firstNumber(std::size_t(blocks) + 1, 1);
    for (qint64 b = 0; b < blocks; ++b) {
        int computed = 0;
        for (qsizetype k = b * kBlock; k < std::min(input.size(), (b + 1) * kBlock); ++k)
            computed += results.computed(k);
        firstNumber[std::size_t(b) + 1] = firstNumber[std::size_t(b)] + computed;
    }
    BufferPool pool;
    std::optional<QByteArray> lent;
    BlocksInOrder<BookBlock> made(blocks, workers, 2 * workers, [&](qint64 b) {
        thread_local ComputeInput::Room room;
        BookBlock out;
        out.bytes = pool.take();
        QStringList text;
        int number = firstNumber[std::size_t(b)];
        for (qsizetype k = b * kBlock; k < std::min(input.size(), (b + 1) * kBlock); ++k) {
            if (!results.computed(k)) continue;
            PileResult result = ComputePile(input.at(k, room), true);
            result.pile->record.pileNumber = number++;
            text += lines(result.pile->record);
        }
        out.lines = text.size();
        qsizetype bad = 0;
        if (!AppendEncoded(out.bytes, text, TextEncoding::Gbk, bad)) out.badLine = bad;
        return out;
    });
    qsizetype written = 0;  // the lines before the block
    bool opened = false, closed = false;
    const auto book = [&](QByteArray& out, const QStringList& part, QString& error) {
        qsizetype bad = 0;
        if (AppendEncoded(out, part, TextEncoding::Gbk, bad)) {
            written += part.size();
            return true;
        }
        error = u"第 "_s + QString::number(written + bad + 1) + u" 行含有 GBK 编码无法表示的字符"_s;
        return false;
    };
    return WriteFileSafely(path, [&](QByteArray& out, QString& error) {
        if (!opened) {
            opened = true;
            if (!book(out, opening, error)) return false;
            return true;
        }
        if (std::optional<BookBlock> block = made.next()) {
            if (block->badLine) {
                error = u"第 "_s + QString::number(written + *block->badLine + 1) +
                        u" 行含有 GBK 编码无法表示的字符"_s;
                return false;
            }
            written += block->lines;
            Lend(out, std::move(block->bytes), lent, pool);
            return true;
        }
        if (!closed) {
            closed = true;
            book(out, closing, error);
        }
        return false;
    });
}

// The project of the computed piles, in list order and named by the pile column (a name that
// is the pile's number in the books is left to it), each with the run's time, on the main
// screen's start state, with the project information of the input and --info.
ProjectDocument ProjectOfPiles(const ComputeInput& input, const ResultsPass& results, const QString& time) {
    ProjectDocument document;
    document.screen.request = RequestOf(StartState());
    document.info = input.info;
    document.ground = input.ground;
    for (qsizetype k = 0; k < input.size(); ++k) {
        if (!results.computed(k)) continue;
        const PileInput pile = input.pile(k);
        BookPileEntry& entry = document.piles.emplace_back();
        entry.request = pile.request;
        entry.placement = pile.placement;
        entry.timeText = time;
        if (pile.name != NumberedPileName(qsizetype(document.piles.size() - 1))) entry.name = pile.name;
    }
    document.footerTime = document.piles.empty() ? QString() : time;
    document.unsavedBooks = document.piles.empty() ? 0 : 3;
    return document;
}

}  // namespace

std::optional<PileSource> ReadPiles(const Options& o) {
    std::optional<ComputeInput> input = ReadComputeInputOnGround(o);
    if (!input) return std::nullopt;
    std::vector<PileInput> piles = std::move(input->piles);
    if (input->list) {
        piles.reserve(std::size_t(input->list->size()));
        for (qsizetype k = 0; k < input->list->size(); ++k) piles.push_back(input->list->pile(k));
    }
    std::vector<std::shared_ptr<const PileOnGround>> onGround =
        PlacePiles(piles, input->groundRead, o.threads);
    return PileSource{std::move(piles),    std::move(input->info),   std::move(input->computed),
                      std::move(onGround), std::move(input->ground), std::move(input->document)};
}

int RunCompute(const Options& o) {
    // Outputs that are one file would lose one of them: refused before anything is read.
    if (!OutputsAreDistinct(o)) return kUsageOrFile;
    const std::optional<ComputeInput> input = ReadComputeInputOnGround(o);
    if (!input) return kUsageOrFile;

    const bool booksFolderWasThere = o.books.isEmpty() || QFileInfo(o.books).isDir();
    if (!o.books.isEmpty() && !QDir().mkpath(o.books)) {
        // What stands in the way: a file where a folder of the path should be, or a folder
        // that cannot be written.
        const QString refusal = OutputRefusal(FilePathIn(o.books, QString::fromUtf16(kTextBookFileName)));
        Error(u"无法创建文件夹 "_s + QDir::toNativeSeparators(o.books) +
              (refusal.isEmpty() || refusal == u"文件夹不存在"_s ? QString() : u"："_s + refusal));
        return kUsageOrFile;
    }
    const auto failed = [&] {
        if (!booksFolderWasThere) QDir().rmdir(o.books);  // only when it is still empty
        Finish(kUsageOrFile);
    };

    // The results, each pile told about on stderr as its block is written (a refusal, or a
    // hint the file has no column for); a file that cannot be written is said last.
    OutputFiles outputs;
    ResultsPass results(*input, o);
    if (!outputs.stage(
            o.output,
            [&](const QString& target) {
                return WriteFileSafely(
                    target, [&](QByteArray& out, QString& error) { return results.fill(out, error); });
            },
            [&] { results.drain(); }))
        failed();
    const QString time = FooterTime();
    if (!o.books.isEmpty()) {
        if (input->books) {
            // A project's books are the ones it rebuilds, with the time texts it keeps.
            const CalculationBookLines& books = *input->books;
            if (books.pileCount == 0) {
                Error(u"没有算出的桩，计算书未写出"_s);
            } else {
                for (const auto& [name, lines] :
                     {std::pair{kTextBookFileName, &books.text}, std::pair{kTableBookFileName, &books.table}})
                    if (!outputs.stage(FilePathIn(o.books, QString::fromUtf16(name)),
                                       [&, lines = lines](const QString& target) {
                                           return WriteLinesFile(target, *lines);
                                       }))
                        failed();
            }
        } else if (results.computedCount() == 0) {
            Error(u"没有算出的桩，计算书未写出"_s);
        } else {
            const int workers = Workers(o.threads);
            if (!outputs.stage(
                    FilePathIn(o.books, QString::fromUtf16(kTextBookFileName)), [&](const QString& target) {
                        return WriteBookOfPiles(target, *input, results, workers, {}, PileBookEntry, {time});
                    }))
                failed();
            if (!outputs.stage(FilePathIn(o.books, QString::fromUtf16(kTableBookFileName)),
                               [&](const QString& target) {
                                   return WriteBookOfPiles(
                                       target, *input, results, workers, TableBookHeading(),
                                       [](const PileRecord& pile) { return QStringList{TableBookRow(pile)}; },
                                       TableBookFooter(time));
                               }))
                failed();
        }
    }
    if (!o.project.isEmpty()) {
        const ProjectDocument document = ProjectOfPiles(*input, results, time);
        if (!outputs.stage(o.project,
                           [&](const QString& target) { return WriteProjectFile(target, document); }))
            failed();
    }
    if (!outputs.commit()) failed();
    // The conclusion of the computed piles, as the report ends with it.
    if (results.tally().piles > 0) Error(OverallConclusionText(results.tally()));
    Finish(results.refused() > 0 ? kSomeRefused : kAllComputed);
}

}  // namespace ormolan::cli
