#include "pilelistindex.h"

#include <QStringDecoder>
#include <atomic>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>

#include "book/pilename.h"
#include "work/workers.h"

namespace ormolan {
using namespace Qt::Literals::StringLiterals;
namespace {

constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";

// ---- the encoding -------------------------------------------------------------------------

// Whether the bytes are UTF-8 as the program's decoder reads them, checked on the workers a
// stretch of lines each (a character never spans a line end).
bool IsUtf8(QByteArrayView bytes, int workers, qsizetype stretch) {
    const qsizetype size = stretch > 0 ? stretch : qsizetype(1) << 20;
    std::vector<qsizetype> cuts{0};
    while (cuts.back() < bytes.size()) {
        qsizetype next = cuts.back() + size;
        // Past the next line end, or the end.
        const void* nl = next < bytes.size()
                             ? std::memchr(bytes.data() + next, '\n', std::size_t(bytes.size() - next))
                             : nullptr;
        next = nl ? static_cast<const char*>(nl) - bytes.data() + 1 : bytes.size();
        cuts.push_back(next);
    }
    std::atomic<bool> valid{true};
    RunInBlocks(qint64(cuts.size() - 1), 1, workers, [&](qint64 begin, qint64) {
        const QByteArrayView part =
            bytes.sliced(cuts[std::size_t(begin)], cuts[std::size_t(begin) + 1] - cuts[std::size_t(begin)]);
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        std::vector<QChar> room(std::size_t(utf8.requiredSpace(part.size())));
        utf8.appendToBuffer(room.data(), part);
        if (utf8.hasError()) valid.store(false, std::memory_order_relaxed);
        return valid.load(std::memory_order_relaxed);
    });
    return valid.load();
}

// The text of the bytes as ParseCsv decodes them, as UTF-8 (the bytes themselves, past a
// byte-order mark, or GBK decoded), or its refusal in ParseCsv's words.
struct DecodedText {
    QByteArray text;
    qsizetype offset = 0;
    TextEncoding encoding = TextEncoding::Utf8;
    QString error;
};

DecodedText DecodeText(QByteArray bytes, InputEncoding encoding, int workers, qsizetype stretch) {
    DecodedText out;
    if (bytes.contains('\0')) {
        out.error = u"不是 CSV 文本文件（含有二进制数据）"_s;
        return out;
    }
    const auto gbkText = [&] {
        QStringDecoder gbk("GBK");
        const QString text = gbk.decode(bytes);
        if (!gbk.isValid() || gbk.hasError() || !HasGbkForm(bytes)) return false;
        out.text = text.toUtf8();
        out.encoding = TextEncoding::Gbk;
        return true;
    };
    if (bytes.startsWith(kUtf8Bom)) {
        if (!IsUtf8(QByteArrayView(bytes).sliced(3), workers, stretch)) {
            out.error = u"不是有效的 UTF-8 文本"_s;
            return out;
        }
        out.offset = 3;
    } else if (encoding == InputEncoding::Gbk) {
        if (!gbkText()) out.error = u"不是有效的 GBK 文本"_s;
        return out;
    } else if (!IsUtf8(bytes, workers, stretch)) {
        if (encoding == InputEncoding::Utf8)
            out.error = u"不是有效的 UTF-8 文本"_s;
        else if (!gbkText())
            out.error = u"不是 UTF-8 或 GBK 编码的文本"_s;
        return out;
    }
    out.text = std::move(bytes);
    return out;
}

// ---- the records, as bytes ------------------------------------------------------------------

// One code point of valid UTF-8 at `p`, `p` moved past it.
char32_t NextCodePoint(const char*& p) {
    const auto b = static_cast<unsigned char>(*p++);
    if (b < 0x80) return b;
    const int more = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
    char32_t code = b & (0x3F >> more);
    for (int i = 0; i < more; ++i) code = (code << 6) | (static_cast<unsigned char>(*p++) & 0x3F);
    return code;
}

// The start of the code point that ends at `end`.
const char* PreviousCodePoint(const char* begin, const char* end) {
    const char* p = end - 1;
    while (p > begin && (static_cast<unsigned char>(*p) & 0xC0) == 0x80) --p;
    return p;
}

// The text without the blanks QString::trimmed removes (QChar::isSpace).
std::string_view Trimmed(std::string_view text) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    while (begin < end) {
        const char* next = begin;
        if (!QChar::isSpace(NextCodePoint(next))) break;
        begin = next;
    }
    while (end > begin) {
        const char* start = PreviousCodePoint(begin, end);
        const char* p = start;
        if (!QChar::isSpace(NextCodePoint(p))) break;
        end = start;
    }
    return {begin, std::size_t(end - begin)};
}

// A field as the file has it: the bytes between its quotes (their doubled quotes in them) or
// the bytes of an unquoted one.
struct RawField {
    std::string_view bytes;
    bool quoted = false;

    // The field's text, its doubled quotes single.
    std::string text() const {
        std::string out;
        out.reserve(bytes.size());
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            out += bytes[i];
            if (quoted && bytes[i] == '"') ++i;  // the second of the pair
        }
        return out;
    }
    bool blank() const {
        if (quoted && bytes.find('"') != std::string_view::npos) return false;
        return Trimmed(bytes).empty();
    }
};

// The records of a CSV text in UTF-8, as ParseCsv splits them: their line, and the fields
// asked for. The delimiters are single bytes in UTF-8, so the bytes split as the characters do.
class RecordScanner {
  public:
    RecordScanner(const char* begin, const char* end) : p_(begin), end_(end) {}

    bool atEnd() const { return p_ >= end_; }
    const char* position() const { return p_; }
    int line() const { return line_; }
    const QString& error() const { return error_; }
    int errorLine() const { return errorLine_; }

    // Reads the next record: every field into `fields` (when given), the field at `wanted`
    // into `field` (left as it is when the record is shorter), and whether every field is blank
    // into `blank` (when given). False on a fault of the file, error() then saying which.
    bool next(std::vector<RawField>* fields, qsizetype wanted, RawField* field, bool* blank) {
        if (fields) fields->clear();
        if (blank) *blank = true;
        for (qsizetype index = 0;; ++index) {
            // Past every field asked for, the rest of a record without quotes is skipped whole.
            if (!fields && !blank && index > wanted && skipUnquoted()) return true;
            RawField f;
            if (p_ < end_ && *p_ == '"') {
                const int quoteLine = line_;
                const char* start = ++p_;
                for (;;) {
                    if (p_ == end_) return fail(u"引号没有闭合"_s, quoteLine);
                    if (*p_ == '"') {
                        if (p_ + 1 < end_ && p_[1] == '"') {
                            p_ += 2;
                            continue;
                        }
                        break;
                    }
                    if (*p_ == '\n' || (*p_ == '\r' && !(p_ + 1 < end_ && p_[1] == '\n'))) ++line_;
                    ++p_;
                }
                f = {std::string_view(start, std::size_t(p_ - start)), true};
                ++p_;  // the closing quote
                if (p_ < end_ && *p_ != ',' && *p_ != '\n' && *p_ != '\r')
                    return fail(u"引号之后应是逗号或行尾"_s, line_);
            } else {
                const char* start = p_;
                while (p_ < end_ && *p_ != ',' && *p_ != '\n' && *p_ != '\r') ++p_;
                f = {std::string_view(start, std::size_t(p_ - start)), false};
            }
            if (fields) fields->push_back(f);
            if (index == wanted && field) *field = f;
            if (blank && *blank && !f.blank()) *blank = false;
            if (p_ == end_) return true;
            if (*p_ == ',') {
                ++p_;
                continue;
            }
            endLine();
            return true;
        }
    }

  private:
    // Past the record's end when no quote comes before it; false, nothing moved, when one does.
    bool skipUnquoted() {
        const char* p = p_;
        while (p < end_ && *p != '\n' && *p != '\r') {
            if (*p == '"') return false;
            ++p;
        }
        p_ = p;
        if (p_ < end_) endLine();
        return true;
    }
    void endLine() {
        if (*p_ == '\r' && p_ + 1 < end_ && p_[1] == '\n') ++p_;
        ++p_;
        ++line_;
    }
    bool fail(QString message, int line) {
        error_ = std::move(message);
        errorLine_ = line;
        return false;
    }

    const char* p_;
    const char* end_;
    int line_ = 1;
    QString error_;
    int errorLine_ = 0;
};

// The names the piles have had, each with the line of the first pile of that name.
class NameTable {
  public:
    // The line of an earlier pile named `name` (whose hash is `hash`), or 0 after taking it as
    // first seen on `line`.
    int earlierOrAdd(std::string_view name, int line, std::size_t hash) {
        if (2 * (count_ + 1) > slots_.size()) grow();
        for (std::size_t i = hash & (slots_.size() - 1);; i = (i + 1) & (slots_.size() - 1)) {
            Slot& slot = slots_[i];
            if (slot.line == 0) {
                slot = {hash, quint32(arena_.size()), quint32(name.size()), line};
                arena_.append(name);
                ++count_;
                return 0;
            }
            if (slot.hash == hash && nameOf(slot) == name) return slot.line;
        }
    }

  private:
    struct Slot {
        std::size_t hash = 0;
        quint32 offset = 0, length = 0;
        int line = 0;  // 0: empty
    };
    std::string_view nameOf(const Slot& slot) const {
        return std::string_view(arena_).substr(slot.offset, slot.length);
    }
    void grow() {
        std::vector<Slot> old(std::max<std::size_t>(1024, 2 * slots_.size()));
        old.swap(slots_);
        for (const Slot& slot : old) {
            if (slot.line == 0) continue;
            std::size_t i = slot.hash & (slots_.size() - 1);
            while (slots_[i].line != 0) i = (i + 1) & (slots_.size() - 1);
            slots_[i] = slot;
        }
    }

    std::vector<Slot> slots_;
    std::size_t count_ = 0;
    std::string arena_;
};

// The fault PileNameFault finds in a name given as UTF-8.
QString NameFault(std::string_view name) {
    char16_t room[64];
    if (name.size() <= std::size(room)) {
        QStringDecoder utf8(QStringConverter::Utf8,
                            QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
        const QChar* end = utf8.appendToBuffer(reinterpret_cast<QChar*>(room),
                                               QByteArrayView(name.data(), qsizetype(name.size())));
        return PileNameFault(QString::fromRawData(reinterpret_cast<const QChar*>(room),
                                                  end - reinterpret_cast<const QChar*>(room)));
    }
    return PileNameFault(QString::fromUtf8(name.data(), qsizetype(name.size())));
}

// The records of the text in [begin, end) (the rows of a pile, decoded), as ParseCsv makes
// them, numbered from `line`: the fields views of the text, their quotes undone in place, or
// texts of their own.
qsizetype ParseRecords(char16_t* begin, char16_t* end, int line, std::vector<CsvRecord>& records,
                       bool views) {
    qsizetype count = 0;
    char16_t* p = begin;
    const auto field = [views](const char16_t* from, qsizetype size) {
        if (size == 0) return QString();
        const auto* chars = reinterpret_cast<const QChar*>(from);
        return views ? QString::fromRawData(chars, size) : QString(chars, size);
    };
    while (p < end) {
        if (qsizetype(records.size()) == count) records.emplace_back();
        CsvRecord& record = records[std::size_t(count++)];
        record.line = line;
        record.fields.clear();
        for (bool done = false; !done;) {
            if (p < end && *p == u'"') {
                // The index found the quotes closed and followed by a delimiter.
                char16_t* out = ++p;
                char16_t* const start = out;
                for (;;) {
                    if (*p == u'"') {
                        if (p + 1 < end && p[1] == u'"') {
                            *out++ = u'"';
                            p += 2;
                            continue;
                        }
                        ++p;
                        break;
                    }
                    if (*p == u'\n' || (*p == u'\r' && !(p + 1 < end && p[1] == u'\n'))) ++line;
                    *out++ = *p++;
                }
                record.fields.append(field(start, out - start));
            } else {
                const char16_t* start = p;
                while (p < end && *p != u',' && *p != u'\n' && *p != u'\r') ++p;
                record.fields.append(field(start, p - start));
            }
            if (p == end) {
                done = true;
            } else if (*p == u',') {
                ++p;
            } else {
                if (*p == u'\r' && p + 1 < end && p[1] == u'\n') ++p;
                ++p;
                ++line;
                done = true;
            }
        }
    }
    return count;
}

}  // namespace

PileListIndex::PileListIndex(QByteArray text, qsizetype offset, TextEncoding encoding, PileListHeader header,
                             std::vector<Place> piles)
    : text_(std::move(text)),
      offset_(offset),
      encoding_(encoding),
      header_(std::move(header)),
      piles_(std::move(piles)) {}

qsizetype PileListIndex::records(qsizetype k, std::vector<char16_t>& text, std::vector<CsvRecord>& records,
                                 bool views) const {
    const char* base = text_.constData() + offset_;
    const qint64 length = text_.size() - offset_;
    const qint64 begin = piles_[std::size_t(k)].begin;
    const qint64 end = k + 1 < size() ? piles_[std::size_t(k + 1)].begin : length;
    QStringDecoder utf8(QStringConverter::Utf8,
                        QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    const QByteArrayView bytes(base + begin, end - begin);
    text.resize(std::size_t(utf8.requiredSpace(bytes.size())));
    char16_t* first = text.data();
    auto* last = reinterpret_cast<char16_t*>(utf8.appendToBuffer(reinterpret_cast<QChar*>(first), bytes));
    return ParseRecords(first, last, piles_[std::size_t(k)].line, records, views);
}

void PileListIndex::readInto(qsizetype k, PileInput& pile, const std::vector<CsvRecord>& records,
                             qsizetype count) const {
    const Place& place = piles_[std::size_t(k)];
    pile = PileInput{};
    pile.line = place.line;
    const bool named = place.earlierLine >= 0;
    if (!named) {
        pile.error = UnnamedFirstPileFault();
        pile.errorLine = place.line;
    } else {
        pile.name = PileNameCell(records.front(), header_);
        if (QString fault = PileNameFault(pile.name); !fault.isEmpty()) {
            pile.error = std::move(fault);
            pile.errorLine = place.line;
        } else if (place.earlierLine > 0) {
            pile.error = EarlierPileNameFault(pile.name, place.earlierLine);
            pile.errorLine = place.line;
        }
    }
    ReadPileRows(pile, header_, records.data(), count, named);
}

const PileInput& PileListIndex::read(qsizetype k, PileScratch& scratch) const {
    const qsizetype count = records(k, scratch.text_, scratch.records_, true);
    readInto(k, scratch.pile_, scratch.records_, count);
    return scratch.pile_;
}

PileInput PileListIndex::pile(qsizetype k) const {
    std::vector<char16_t> text;
    std::vector<CsvRecord> rows;
    const qsizetype count = records(k, text, rows, false);
    PileInput pile;
    readInto(k, pile, rows, count);
    return pile;
}

qsizetype PileListIndex::refusedReadings(int workers) const {
    std::atomic<qsizetype> refused{0};
    RunInBlocks(size(), 1024, workers, [&](qint64 begin, qint64 end) {
        PileScratch scratch;
        qsizetype here = 0;
        for (qint64 k = begin; k < end; ++k) here += !read(k, scratch).error.isEmpty();
        refused.fetch_add(here, std::memory_order_relaxed);
        return true;
    });
    return refused.load();
}

namespace {

// The index of one decoding of the bytes, or its fault: of the file (its encoding, a quote)
// or of the list (its header).
struct Indexed {
    PileListIndexReading reading;
    bool fileFault = false;
    TextEncoding encoding = TextEncoding::Utf8;
};

// One stretch of a text without quotes, scanned on a worker: the piles that start in it as far
// as it can tell (its first named record starts one unless the pile before it had that name),
// and its first record that is not blank.
struct StretchStart {
    qint64 begin = 0;                  // the record's offset in the text
    int line = 0;                      // counted from the stretch's first line, 1
    quint32 nameAt = 0, nameSize = 0;  // the name, from the record's first byte
    bool fault = false;                // PileNameFault finds one in it
};
struct StretchScan {
    int lines = 0;  // line ends in the stretch
    bool any = false;
    bool firstUnnamed = false;  // the first record that is not blank has no pile name
    qint64 firstBegin = 0;
    int firstLine = 0;
    std::vector<StretchStart> starts;
};

StretchScan ScanStretch(const char* base, const char* begin, const char* end, qsizetype pileColumn) {
    RecordScanner scanner(begin, end);
    StretchScan out;
    std::string_view last;
    while (!scanner.atEnd()) {
        const qint64 at = scanner.position() - base;
        const int line = scanner.line();
        RawField cell;
        bool blank = false;
        scanner.next(nullptr, pileColumn, &cell, out.any ? nullptr : &blank);  // no quote: no fault
        if (blank) continue;
        const std::string_view name = Trimmed(cell.bytes);
        if (!out.any) {
            out.any = true;
            out.firstUnnamed = name.empty();
            out.firstBegin = at;
            out.firstLine = line;
        }
        if (name.empty() || (!out.starts.empty() && name == last)) continue;
        last = name;
        out.starts.push_back(
            {at, line, quint32(name.data() - (base + at)), quint32(name.size()), !NameFault(name).isEmpty()});
    }
    out.lines = scanner.line() - 1;
    return out;
}

// The piles of [begin, end), a text without quotes whose records start at `line`, scanned in
// stretches on the workers and joined in order; each name then checked against the earlier
// piles', the names dealt by their hash to tables of their own, filled on the workers.
std::vector<PileListIndex::Place> ScanInStretches(const char* base, const char* begin, const char* end,
                                                  int line, qsizetype pileColumn, int workers,
                                                  qsizetype stretch) {
    std::vector<const char*> cuts{begin};
    while (cuts.back() < end) {
        const char* next = cuts.back() + stretch;
        // Past the next line end, or the end.
        const void* nl = next < end ? std::memchr(next, '\n', std::size_t(end - next)) : nullptr;
        next = nl ? static_cast<const char*>(nl) + 1 : end;
        cuts.push_back(next);
    }
    std::vector<StretchScan> scans =
        MapBlocks<StretchScan>(qint64(cuts.size() - 1), 1, workers, [&](qint64 k, qint64) {
            return ScanStretch(base, cuts[std::size_t(k)], cuts[std::size_t(k) + 1], pileColumn);
        });

    struct Name {
        quint32 at = 0, size = 0;
        bool checked = false;  // a name without fault, checked against the earlier ones
    };
    std::vector<PileListIndex::Place> piles;
    std::vector<Name> names;
    std::string_view last;
    int lineBase = line - 1;
    for (StretchScan& scan : scans) {
        if (scan.any && piles.empty() && scan.firstUnnamed) {
            piles.push_back({scan.firstBegin, lineBase + scan.firstLine, -1});
            names.push_back({});
            last = {};
        }
        for (std::size_t i = 0; i < scan.starts.size(); ++i) {
            const StretchStart& s = scan.starts[i];
            const std::string_view name(base + s.begin + s.nameAt, s.nameSize);
            if (i == 0 && !piles.empty() && name == last) continue;  // the pile before goes on
            piles.push_back({s.begin, lineBase + s.line, 0});
            names.push_back({quint32(s.begin + s.nameAt), s.nameSize, !s.fault});
            last = name;
        }
        lineBase += scan.lines;
        scan = StretchScan{};
    }

    constexpr int kShardBits = 6;
    std::vector<std::size_t> hashes(names.size());
    std::vector<quint32> firstOfShard((1 << kShardBits) + 1, 0);
    const auto nameOf = [&](std::size_t i) { return std::string_view(base + names[i].at, names[i].size); };
    RunInBlocks(qint64(names.size()), 1 << 16, workers, [&](qint64 from, qint64 to) {
        for (qint64 i = from; i < to; ++i)
            if (names[std::size_t(i)].checked)
                hashes[std::size_t(i)] = std::hash<std::string_view>{}(nameOf(std::size_t(i)));
        return true;
    });
    const auto shardOf = [&](std::size_t i) { return hashes[i] >> (8 * sizeof(std::size_t) - kShardBits); };
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i].checked) ++firstOfShard[shardOf(i) + 1];
    for (std::size_t k = 1; k < firstOfShard.size(); ++k) firstOfShard[k] += firstOfShard[k - 1];
    std::vector<quint32> order(firstOfShard.back());
    {
        std::vector<quint32> fill(firstOfShard.begin(), firstOfShard.end() - 1);
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i].checked) order[fill[shardOf(i)]++] = quint32(i);
    }
    RunInBlocks(1 << kShardBits, 1, workers, [&](qint64 shard, qint64) {
        NameTable table;
        for (quint32 k = firstOfShard[std::size_t(shard)]; k < firstOfShard[std::size_t(shard) + 1]; ++k) {
            const std::size_t i = order[k];
            piles[i].earlierLine = table.earlierOrAdd(nameOf(i), piles[i].line, hashes[i]);
        }
        return true;
    });
    return piles;
}

Indexed IndexText(DecodedText decoded, int workers, qsizetype stretch) {
    Indexed out;
    out.encoding = decoded.encoding;
    if (!decoded.error.isEmpty()) {
        out.reading.error = std::move(decoded.error);
        out.fileFault = true;
        return out;
    }
    const char* const base = decoded.text.constData() + decoded.offset;
    const char* const end = decoded.text.constData() + decoded.text.size();
    RecordScanner scanner(base, end);
    std::optional<PileListHeader> header;
    std::vector<PileListIndex::Place> piles;
    std::vector<RawField> fields;
    // The header: the first record that is not blank.
    while (!header && !scanner.atEnd()) {
        const int line = scanner.line();
        bool blank = true;
        if (!scanner.next(&fields, -1, nullptr, &blank)) break;
        if (blank) continue;
        CsvRecord record;
        record.line = line;
        for (const RawField& f : fields) {
            const std::string text = f.text();
            record.fields.append(text.empty() ? QString()
                                              : QString::fromUtf8(text.data(), qsizetype(text.size())));
        }
        header = ReadPileListHeader(record);
    }
    const qsizetype pileColumn = header ? header->places[std::size_t(PileListColumn::Pile)] : -1;
    if (header && header->ok() &&
        !std::memchr(scanner.position(), '"', std::size_t(end - scanner.position()))) {
        // Without quotes every line end ends a record: the rest is scanned on the workers.
        const qsizetype share =
            std::max<qsizetype>(qsizetype(1) << 16, (end - scanner.position()) / (qsizetype(4) * workers));
        piles = ScanInStretches(base, scanner.position(), end, scanner.line(), pileColumn, workers,
                                stretch > 0 ? stretch : share);
    } else {
        NameTable names;
        std::string lastName;
        while (header && !scanner.atEnd()) {
            const qint64 begin = scanner.position() - base;
            const int line = scanner.line();
            if (!header->ok()) {  // the file is still read to its end: a fault of its own comes first
                if (!scanner.next(nullptr, -1, nullptr, nullptr)) break;
                continue;
            }
            RawField cell;
            bool blank = false;
            // Before the first pile a record whose cells are all blank is no pile; after it, such a
            // record neither starts a pile nor ends one.
            if (!scanner.next(nullptr, pileColumn, &cell, piles.empty() ? &blank : nullptr)) break;
            if (blank) continue;
            std::string unquoted;
            std::string_view name = cell.bytes;
            if (cell.quoted) {
                unquoted = cell.text();
                name = unquoted;
            }
            name = Trimmed(name);
            if (!name.empty() && (piles.empty() || name != lastName)) {
                // A refused name is never an earlier pile's (the pile is refused for the name itself).
                const int earlier = NameFault(name).isEmpty()
                                        ? names.earlierOrAdd(name, line, std::hash<std::string_view>{}(name))
                                        : 0;
                piles.push_back({begin, line, earlier});
                lastName.assign(name);
            } else if (piles.empty()) {
                piles.push_back({begin, line, -1});
            }
        }
    }
    if (!scanner.error().isEmpty()) {
        out.reading.error = scanner.error();
        out.reading.errorLine = scanner.errorLine();
        out.fileFault = true;
        return out;
    }
    if (!header) {
        out.reading.error = u"文件为空：没有表头，也没有桩"_s;
        return out;
    }
    if (!header->ok()) {
        out.reading.error = header->error;
        out.reading.errorLine = header->errorLine;
        return out;
    }
    out.reading.index.emplace(std::move(decoded.text), decoded.offset, decoded.encoding, std::move(*header),
                              std::move(piles));
    return out;
}

bool HasByteAbove7F(QByteArrayView bytes) {
    return std::any_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

}  // namespace

PileListIndexReading IndexPileList(QByteArray bytes, InputEncoding encoding, int workers, qsizetype stretch) {
    if (encoding != InputEncoding::Detect)
        return IndexText(DecodeText(std::move(bytes), encoding, workers, stretch), workers, stretch).reading;
    Indexed utf8 = IndexText(DecodeText(bytes, encoding, workers, stretch), workers, stretch);
    if (utf8.fileFault || utf8.encoding != TextEncoding::Utf8) return std::move(utf8.reading);
    // A text read as UTF-8 that is GBK in form as well (ReadsAsUtf8AndGbk, its UTF-8 known good)
    // and whose UTF-8 reading refuses piles, or its header, is read as GBK too, and taken so where
    // that refuses fewer.
    if (bytes.startsWith(kUtf8Bom) || !HasByteAbove7F(bytes) || !HasGbkForm(bytes))
        return std::move(utf8.reading);
    constexpr qint64 kWholeList = qint64(1) << 40;
    const auto unrecognised = [workers](const PileListIndexReading& r) {
        return r.ok() ? qint64(r.index->refusedReadings(workers)) : kWholeList;
    };
    const qint64 refused = unrecognised(utf8.reading);
    if (refused == 0) return std::move(utf8.reading);
    Indexed gbk =
        IndexText(DecodeText(std::move(bytes), InputEncoding::Gbk, workers, stretch), workers, stretch);
    if (!gbk.fileFault && unrecognised(gbk.reading) < refused) return std::move(gbk.reading);
    return std::move(utf8.reading);
}

}  // namespace ormolan
