/*
 * Turns the optimization ranges from CSV records into grid texts, and a candidate list into CSV
 * bytes. Reading checks the header, then files each record under its grid row and refuses unknown,
 * repeated or missing rows. Writing encodes the section names once, then lets the workers turn row
 * spans into bytes through a shared const object, while one counter feeds progress to the job
 * control. Both directions number CSV rows with the header first, so candidate i sits at row i +
 * 1.
 */
#include "candidatecsv.h"

#include <QStringEncoder>
#include <algorithm>

namespace ormolan {
using namespace Qt::Literals::StringLiterals;

MainScreenSettings StartMainScreenSettings() {
    MainScreenSettings s;
    s.row0 = {u"1"_s, u"1.00"_s, u"中风化"_s, u"较完整"_s, u"0.65"_s, u"25.00"_s, u"9000.00"_s, u"800.00"_s};
    s.coefficientOn = false;
    s.coefficientText = u"1.1"_s;
    s.precision = ResultPrecision::Units;
    return s;
}

// The first bad record ends the reading with its line in errorLine; texts may by then be partly
// filled, so check ok() before using them. An empty file or missing options leave errorLine at 0,
// as no single line is to blame.
RangesFileReading ReadRangesCsv(const std::vector<CsvRecord>& records) {
    RangesFileReading out;
    auto blank = [](const CsvRecord& r) {
        return std::all_of(r.fields.begin(), r.fields.end(),
                           [](const QString& f) { return f.trimmed().isEmpty(); });
    };
    auto it = std::find_if(records.begin(), records.end(), [&](const CsvRecord& r) { return !blank(r); });
    if (it == records.end()) {
        out.error = u"文件为空：没有表头，也没有优化项"_s;
        return out;
    }
    const QStringList expected = {u"option"_s, u"min"_s, u"max"_s, u"step"_s};
    QStringList header;
    for (const QString& f : it->fields) header << f.trimmed().toLower();
    // Just the first four columns are compared, trimmed and in lower case: "Option,
    // MIN,max,step,note" passes, and the extra column is ignored.
    if (header.mid(0, 4) != expected) {
        out.error = u"表头应为 option,min,max,step"_s;
        out.errorLine = it->line;
        return out;
    }
    const RangeGridTexts grid = RangeGridDefaults();
    bool seen[kRangeRows] = {};
    for (++it; it != records.end(); ++it) {
        if (blank(*it)) continue;
        const QString option = it->fields.value(0).trimmed();
        int row = -1;
        // The index must match exactly as printed: "3" finds row 3, "03" finds none.
        for (int r = 0; r < kRangeRows; ++r)
            if (option == grid[size_t(r)][0] || option == QString::number(r)) row = r;
        if (row < 0) {
            out.error = u"“"_s + option + u"”不是优化项（应为优化项的名称或序号 0～7）"_s;
            out.errorLine = it->line;
            return out;
        }
        // Name and index lead to the same row, so "0" followed by row 0's option text counts as a
        // repeat.
        if (seen[row]) {
            out.error = u"优化项“"_s + grid[size_t(row)][0] + u"”出现了两次"_s;
            out.errorLine = it->line;
            return out;
        }
        seen[row] = true;
        // value() gives an empty text past the record's end: "3,800" sets min to "800" and leaves
        // max and step empty. The texts are kept untrimmed and unchecked here.
        for (int i = 0; i < 3; ++i) out.texts[size_t(row)][size_t(i)] = it->fields.value(i + 1);
    }
    QStringList missing;
    for (int r = 0; r < kRangeRows; ++r)
        if (!seen[r]) missing << grid[size_t(r)][0];
    if (!missing.isEmpty()) out.error = u"缺少优化项："_s + missing.join(u"、"_s);
    return out;
}

qsizetype CandidateCsvRowCount(const CandidateTableModel& list) {
    return qsizetype(list.rowCount()) + 1;
}

// Index 0 is the header and index i reads list row i - 1; the caller keeps index below
// CandidateCsvRowCount.
QStringList CandidateCsvRow(const CandidateTableModel& list, qsizetype index) {
    QStringList row;
    row.reserve(kCandidateColumns);
    for (int column = 0; column < kCandidateColumns; ++column)
        row << (index == 0 ? CandidateHeaderText(column).trimmed() : list.text(int(index - 1), column));
    return row;
}

namespace {

bool NeedsQuotes(QByteArrayView text) {
    // front() and back() below need at least one character.
    if (text.isEmpty()) return false;
    if (text.front() == ' ' || text.back() == ' ') return true;
    for (const char c : text)
        if (c == ',' || c == '"' || c == '\n' || c == '\r') return true;
    return false;
}

QStringList CsvHeaders() {
    QStringList row;
    for (int column = 0; column < kCandidateColumns; ++column) row << CandidateHeaderText(column).trimmed();
    return row;
}

}  // namespace

CandidateCsvBytes::CandidateCsvBytes(CandidateRowsView rows, const CandidateListFormat& format,
                                     TextEncoding encoding)
    : rows_(rows), format_(format), encoding_(encoding) {
    for (const CandidateSection s : {CandidateSection::Round, CandidateSection::Elliptical,
                                     CandidateSection::Rectangular, CandidateSection::Square}) {
        QString error;  // the section names are GBK's
        encoded(sections_[std::size_t(s)], CsvField(CandidateSectionLabel(s)), error);
    }
}

// The bytes are appended before the error is checked, so after a false return `out` may end in a
// partial text. A new encoder for each call starts without an earlier text's error.
bool CandidateCsvBytes::encoded(QByteArray& out, const QString& text, QString& error) const {
    if (encoding_ == TextEncoding::Utf8) {
        out += text.toUtf8();
        return true;
    }
    QStringEncoder gbk("GBK");
    out += gbk.encode(text);
    if (!gbk.hasError()) return true;
    error = GbkRefusalMessage(1, FirstCharacterGbkCannotHold(text));
    return false;
}

bool CandidateCsvBytes::append(QByteArray& out, qsizetype begin, qsizetype end, QString& error) const {
    // An estimate of 96 bytes a row that spares regrowth; longer rows still fit, as the array
    // grows.
    out.reserve(out.size() + (end - begin) * 96);
    for (qsizetype i = begin; i < end; ++i) {
        if (i == 0) {
            if (!encoded(out, CsvLine(CsvHeaders()), error)) return false;
            out += "\r\n";
            continue;
        }
        const CandidateRow& row = rows_[std::size_t(i - 1)];
        char cell[kNumberTextRoom];
        // Column 0: the number, "ZH-" and zero-filled where the list fills it.
        const QByteArray number = QByteArray::number(row.number);
        // With width 3, number 7 becomes "ZH-007" and 1234 stays "ZH-1234"; width 0 writes the
        // bare number.
        if (format_.numberWidth > 0) {
            out += "ZH-";
            for (qsizetype k = number.size(); k < format_.numberWidth; ++k) out += '0';
        }
        out += number;
        out += ',';
        out += sections_[std::size_t(row.section)];
        for (int column = 2; column < kCandidateColumns; ++column) {
            out += ',';
            // The view is bounded by the returned length, because the buffer is reused and may
            // still hold the tail of a longer cell.
            const int n = CandidateCellAscii(row, column, format_, cell);
            const QByteArrayView text(cell, n);
            if (NeedsQuotes(text))
                out += CsvField(QString::fromLatin1(text)).toLatin1();
            else
                out += text;
        }
        out += "\r\n";
    }
    return true;
}

WriteResult WriteCandidateCsv(const QString& path, CandidateRowsView rows, const CandidateListFormat& format,
                              TextEncoding encoding, JobControl* control, int workers) {
    const auto count = qsizetype(rows.size());
    if (control) control->start(count);
    qsizetype counted = 0;  // list rows written, the header row aside
    const auto count_ = [&](qsizetype written) {
        // add() takes increments while `written` is a running total with the header in it: totals
        // 1, then 101, add 0, then 100.
        const qsizetype listed = std::max<qsizetype>(0, written - 1);
        if (control) control->add(listed - counted);
        counted = listed;
    };
    const CandidateCsvBytes bytes(rows, format, encoding);
    WriteResult written = WriteCsvRowsInParallel(
        path, count + 1, encoding, workers,
        [&bytes](QByteArray& out, qsizetype begin, qsizetype end, QString& error) {
            return bytes.append(out, begin, end, error);
        },
        [&](qsizetype done) {
            count_(done);
            return !(control && control->stopRequested());
        });
    // Brings the count up to the full list after success; it adds 0 if the last progress call
    // already did.
    if (written.ok()) count_(count + 1);
    return written;
}

WriteResult WriteCandidateListCsv(const QString& path, const CandidateTableModel& list,
                                  TextEncoding encoding) {
    return WriteCandidateCsv(path, list.rows(), list.format(), encoding);
}

WriteResult WriteCandidateListCsv(const QString& path, const CandidateTableModel& list, TextEncoding encoding,
                                  JobControl& control) {
    return WriteCandidateCsv(path, list.rows(), list.format(), encoding, &control);
}

}  // namespace ormolan
