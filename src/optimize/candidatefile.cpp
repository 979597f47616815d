#include "candidatefile.h"

#include <QStringEncoder>
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "book/bookfile.h"
#include "book/textcolumns.h"

namespace ormolan {
using namespace Qt::Literals::StringLiterals;

namespace {

const QString kHeading1 =
    u" 基    桩  桩身截面  桩身直径  椭圆直段  矩形长边  矩形短边  嵌岩深度  岩石强度  极限侧阻  极限侧阻  极限端阻  极限端阻  嵌岩阻力  桩承载力 "_s;
const QString kHeading2 =
    u" 编    号  类    型    d(mm)     c(mm)     a(mm)     b(mm)     hr(m)   frk(MPa)   Qsr(kN)  占百分比   Qpr(kN)  占百分比   Qrk(kN)   Ra(kN)  "_s;
const QString kNote = u" 注: 采用《高层建筑岩土工程勘察标准》(JGJ/T 72-2017)公式计算"_s;
constexpr int kLineWidth = 140;

QString Repeat(QChar c, int n) {
    return {n, c};
}

// The columns of a candidate line, after its leading blank: the number and the section
// centred, then the values right-aligned. A size the section has none of shows a centred "-"
// as wide as the value would be.
constexpr TextColumn kCentredColumn{Align::Centre, 8, 2};  // number, section, "-"
constexpr TextColumn kSizeColumn{Align::Right, 6, 4};      // d, c, a, b
// The value columns after the sizes, by their cell in the candidate list.
struct ValueColumn {
    int cell;
    TextColumn layout;
};
constexpr ValueColumn kValueColumns[] = {
    {5, {Align::Right, 6, 4}},   // hr
    {6, {Align::Right, 6, 4}},   // frk
    {7, {Align::Right, 7, 3}},   // Qsr
    {8, {Align::Right, 6, 4}},   // its share
    {9, {Align::Right, 7, 3}},   // Qpr
    {10, {Align::Right, 6, 4}},  // its share
    {11, {Align::Right, 7, 3}},  // Qrk
    {4, {Align::Right, 7, 2}},   // Ra
};

QString Absent() {
    return ColumnText(u"-"_s, kCentredColumn);
}

QByteArray Gbk(const QString& text) {
    QStringEncoder encoder("GBK");
    return encoder.encode(text);
}

// The fixed pieces of a data line, encoded once.
struct LinePieces {
    std::array<QByteArray, 5> section;  // Centre(label) by section code
    QByteArray absent = Absent().toLatin1();
    LinePieces() {
        for (int code = 1; code <= 4; ++code)
            section[std::size_t(code)] =
                Gbk(ColumnText(CandidateSectionLabel(CandidateSection(code)), kCentredColumn));
    }
};
const LinePieces& Pieces() {
    static const LinePieces pieces;
    return pieces;
}

// A line's bytes written at a pointer: the caller makes room for kMaxLineBytes first.
constexpr qsizetype kMaxLineBytes = 2048;  // the longest line takes about 1,400
char* PutSpaces(char* p, int n) {
    for (; n > 0; --n) *p++ = ' ';
    return p;
}
// The characters in their column, blank-filled.
char* PutColumn(char* p, const char* text, int length, TextColumn column) {
    const ColumnFill fill = ColumnFillFor(length, column);
    p = PutSpaces(p, fill.before);
    std::memcpy(p, text, std::size_t(length));
    return PutSpaces(p + length, fill.after);
}
char* PutBytes(char* p, const QByteArray& bytes) {
    std::memcpy(p, bytes.constData(), std::size_t(bytes.size()));
    return p + bytes.size();
}

// The texts of a column whose values repeat from row to row (sizes, depth, strength), kept
// by value and by the one switch that changes the text (a round pile's second size).
class CellCache {
  public:
    // Puts the cell's text in its column; `make` writes the text at a pointer and returns
    // its length.
    template <class Make>
    char* put(char* p, double value, bool round, TextColumn column, Make make) {
        quint64 bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        Entry& e = entries_[std::size_t(((bits ^ quint64(round)) * 0x9E3779B97F4A7C15ull) >> 56)];
        if (e.used && e.bits == bits && e.round == round) return PutColumn(p, e.text, e.length, column);
        char text[kNumberTextRoom];
        const int length = make(text);
        if (length <= int(sizeof e.text)) {
            e = {bits, true, round, length, {}};
            std::memcpy(e.text, text, std::size_t(length));
        }
        return PutColumn(p, text, length, column);
    }

  private:
    struct Entry {
        quint64 bits = 0;
        bool used = false, round = false;
        int length = 0;
        char text[40];
    };
    std::array<Entry, 256> entries_;
};

}  // namespace

QString CandidateFileName(CandidateFileKind kind) {
    return kind == CandidateFileKind::AllCandidates ? u"嵌岩桩优化计算原始结果(依据JGJT72-2017)_表格.txt"_s
                                                    : u"嵌岩桩优化计算筛选结果(依据JGJT72-2017)_表格.txt"_s;
}

QString CandidateFileTitle(CandidateFileKind kind) {
    return kind == CandidateFileKind::AllCandidates ? u"嵌岩桩优化计算原始结果"_s
                                                    : u"嵌岩桩优化计算筛选结果"_s;
}

std::optional<CandidateFileKind> CandidateListToSave(bool fullVisible, int fullRows, bool filteredVisible,
                                                     int filteredRows) {
    if (fullVisible && fullRows > 0) return CandidateFileKind::AllCandidates;
    if (filteredVisible && filteredRows > 0) return CandidateFileKind::FilteredCandidates;
    return std::nullopt;
}

QString CandidateFileLine(const CandidateRow& row, const CandidateListFormat& format, int index, int count) {
    const auto cell = [&](int column) { return CandidateCellText(row, column, format); };
    const QString number =
        u"ZH-"_s + PadLeft(QString::number(index + 1), u"0", DecimalDigits(quint64(count > 0 ? count : 0)));
    QString line = u" "_s + ColumnText(number, kCentredColumn) + ColumnText(cell(1), kCentredColumn);
    const QString size1 = ColumnText(cell(2), kSizeColumn);
    const QString size2 = ColumnText(cell(3), kSizeColumn);
    switch (row.section) {
        case CandidateSection::Round:
            line += size1 + Absent() + Absent() + Absent();
            break;
        case CandidateSection::Elliptical:
            line += size1 + size2 + Absent() + Absent();
            break;
        case CandidateSection::Rectangular:
        case CandidateSection::Square:
            line += Absent() + Absent() + size1 + size2;
            break;
    }
    for (const ValueColumn& column : kValueColumns) line += ColumnText(cell(column.cell), column.layout);
    return line;
}

// Five heading lines, one line per row, four closing lines.
qsizetype CandidateFileLineCount(const CandidateTableModel& list) {
    return qsizetype(list.rowCount()) + 9;
}

namespace {

// Line `which` of the lines without rows: 0 to 4 the title and headings, 5 to 8 the closing
// lines and the footer.
QString FixedLine(CandidateFileKind kind, const QString& footerTime, qsizetype which) {
    switch (which) {
        case 0:
            return Repeat(u'=', 58) + u' ' + CandidateFileTitle(kind) + u' ' + Repeat(u'=', 58);
        case 2:
            return kHeading1;
        case 3:
            return kHeading2;
        case 1:
        case 4:
        case 5:
            return Repeat(u'-', kLineWidth);
        case 6:
            return kNote;
        case 7:
            return Repeat(u'=', kLineWidth);
        default:
            return footerTime;
    }
}

}  // namespace

QString CandidateFileLineAt(const CandidateTableModel& list, CandidateFileKind kind,
                            const QString& footerTime, qsizetype index) {
    const int n = list.rowCount();
    if (index < 5) return FixedLine(kind, footerTime, index);
    const qsizetype row = index - 5;
    if (row < n) return CandidateFileLine(list.rows()[std::size_t(row)], list.format(), int(row), n);
    return FixedLine(kind, footerTime, 5 + (row - n));
}

void AppendCandidateFileRows(QByteArray& out, CandidateRowsView rows, const CandidateListFormat& format,
                             qsizetype first, qsizetype count) {
    const LinePieces& pieces = Pieces();
    const int digits = DecimalDigits(quint64(count > 0 ? count : 0));
    char number[32] = "ZH-";
    const auto caches = std::make_unique<std::array<CellCache, 4>>();  // columns 2, 3, 5, 6
    qsizetype size = out.size();  // the bytes written; out is longer while lines are made
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const CandidateRow& row = rows[r];
        if (out.size() - size < kMaxLineBytes)
            out.resize(std::max({out.capacity(), 2 * out.size(), size + 64 * kMaxLineBytes}));
        char* p = out.data() + size;
        const auto cell = [&](int column) {
            return
                [&row, &format, column](char* text) { return CandidateCellAscii(row, column, format, text); };
        };
        const auto size1 = [&] { p = (*caches)[0].put(p, row.size1, false, kSizeColumn, cell(2)); };
        const auto size2 = [&] {
            p = (*caches)[1].put(p, row.size2, row.section == CandidateSection::Round, kSizeColumn, cell(3));
        };
        // "ZH-" and the line's place, zero-filled.
        qint64 place = first + qint64(r) + 1;
        const int width = std::max(DecimalDigits(quint64(place)), digits);
        for (int i = 0; i < width; ++i, place /= 10) number[3 + width - 1 - i] = char('0' + place % 10);
        *p++ = ' ';
        p = PutColumn(p, number, 3 + width, kCentredColumn);
        p = PutBytes(p, pieces.section[std::size_t(row.section)]);
        switch (row.section) {
            case CandidateSection::Round:
                size1();
                for (int i = 0; i < 3; ++i) p = PutBytes(p, pieces.absent);
                break;
            case CandidateSection::Elliptical:
                size1();
                size2();
                p = PutBytes(p, pieces.absent);
                p = PutBytes(p, pieces.absent);
                break;
            case CandidateSection::Rectangular:
            case CandidateSection::Square:
                p = PutBytes(p, pieces.absent);
                p = PutBytes(p, pieces.absent);
                size1();
                size2();
                break;
        }
        for (const ValueColumn& column : kValueColumns) {
            if (column.cell == 5) {
                p = (*caches)[2].put(p, row.depth, false, column.layout, cell(5));
            } else if (column.cell == 6) {
                p = (*caches)[3].put(p, row.frk, false, column.layout, cell(6));
            } else {
                char text[kNumberTextRoom];
                p = PutColumn(p, text, CandidateCellAscii(row, column.cell, format, text), column.layout);
            }
        }
        *p++ = '\r';
        *p++ = '\n';
        size = p - out.data();
    }
    out.resize(size);
}

CandidateSaveResult SaveCandidateFile(const QString& path, CandidateRowsView rows,
                                      const CandidateListFormat& format, CandidateFileKind kind,
                                      const QString& footerTime, JobControl* control, int workers) {
    const auto n = qsizetype(rows.size());
    if (control) control->start(n);
    // The workers format blocks of rows, in order, into a ring of buffers; the writer takes
    // them in order. A buffer is formatted again only once the writer has released it, so
    // the memory stays the same whatever the number of rows.
    constexpr qsizetype kBlockRows = 4096;
    const qint64 blocks = BlockCount(n, kBlockRows);
    const qint64 ring = qint64(std::max(1, workers)) + 2;
    std::vector<QByteArray> buffers(static_cast<std::size_t>(ring));
    std::vector<quint8> ready(static_cast<std::size_t>(ring), 0);
    std::mutex mutex;  // guards ready, released, abandoned, failed
    std::condition_variable bufferFree, blockReady;
    qint64 released = 0;  // blocks 0 .. released - 1 are written: their buffers are free
    bool abandoned = false, failed = false;
    const auto formatBlock = [&](qint64 b, qint64 e) {
        const qint64 k = b / kBlockRows;
        {
            std::unique_lock lock(mutex);
            bufferFree.wait(lock, [&] { return abandoned || k < released + ring; });
            if (abandoned) return false;
        }
        QByteArray& bytes = buffers[std::size_t(k % ring)];
        bytes.resize(0);  // keeps the room
        bytes.reserve((e - b) * 150);
        AppendCandidateFileRows(bytes, rows.subview(std::size_t(b), std::size_t(e - b)), format, b, n);
        {
            const std::lock_guard lock(mutex);
            ready[std::size_t(k % ring)] = 1;
        }
        blockReady.notify_all();
        return true;
    };
    std::thread producer;
    const auto abandon = [&] {
        {
            const std::lock_guard lock(mutex);
            abandoned = true;
        }
        bufferFree.notify_all();
        if (producer.joinable()) producer.join();
    };

    // The heading lines, then the rows batch after batch, then the closing lines.
    const auto fixedLines = [&](qsizetype from, qsizetype to, QByteArray& block, QString& error) {
        QStringEncoder encoder("GBK");
        for (qsizetype i = from; i < to; ++i) {
            const qsizetype index = i < 5 ? i : i + n;  // the line's place in the file
            block += encoder.encode(FixedLine(kind, footerTime, i));
            if (encoder.hasError()) {
                error = u"第 "_s + QString::number(index + 1) + u" 行含有 GBK 编码无法表示的字符"_s;
                return false;
            }
            block += "\r\n";
        }
        return true;
    };
    bool stopped = false, started = false;
    qint64 nextBlock = 0;  // the next block to write
    const auto stopHere = [&](QString& error) {
        if (!control || !control->stopRequested()) return false;
        stopped = true;
        error = u"已停止"_s;
        return true;
    };
    const WriteResult written = WriteFileSafely(path, [&](QByteArray& block, QString& error) {
        if (stopHere(error)) return false;
        if (!started) {
            started = true;
            if (!fixedLines(0, 5, block, error)) return false;
            if (n == 0) {
                fixedLines(5, 9, block, error);
                return false;
            }
            producer = std::thread([&] {
                try {
                    RunInBlocks(n, kBlockRows, workers, formatBlock, control);
                } catch (...) {
                    {
                        const std::lock_guard lock(mutex);
                        failed = true;
                    }
                    blockReady.notify_all();
                }
            });
            return true;
        }
        // The block written last is released (the writer has let go of it).
        const auto slot = std::size_t(nextBlock % ring);
        {
            std::unique_lock lock(mutex);
            released = nextBlock;
            bufferFree.notify_all();
            while (!blockReady.wait_for(lock, std::chrono::milliseconds(10),
                                        [&] { return ready[slot] || failed; }))
                if (stopHere(error)) return false;
            if (failed) {
                error = u"内存不足"_s;
                return false;
            }
            ready[slot] = 0;
        }
        if (stopHere(error)) return false;
        block = buffers[slot];
        if (control) control->add(std::min<qint64>(kBlockRows, n - nextBlock * kBlockRows));
        if (++nextBlock < blocks) return true;
        fixedLines(5, 9, block, error);
        return false;
    });
    abandon();
    if (stopped) return {CandidateSaveResult::End::Stopped, {}};
    if (!written.ok()) return {CandidateSaveResult::End::Failed, written.error};
    return {};
}

QStringList CandidateFileLines(const CandidateTableModel& list, CandidateFileKind kind,
                               const QString& footerTime) {
    const qsizetype count = CandidateFileLineCount(list);
    QStringList lines;
    lines.reserve(count);
    for (qsizetype i = 0; i < count; ++i) lines << CandidateFileLineAt(list, kind, footerTime, i);
    return lines;
}

}  // namespace ormolan
