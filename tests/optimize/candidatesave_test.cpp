// The fast candidate-file save and CSV export against the line-by-line text paths, and
// stopping them.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <thread>

#include "book/bookfile.h"
#include "book/csv.h"
#include "candidate_fixture.h"
#include "optimize/candidatecsv.h"
#include "optimize/candidatefile.h"
#include "optimize/enumeration.h"
#include "qstringprint.h"

namespace ormolan {
namespace {

using namespace Qt::Literals::StringLiterals;

// Both save paths are given this one fixed text, so no time read from the clock can make their
// bytes differ.
const QString kFooter = u"计算时间：2026年12月22日 01:02:03"_s;

// A file that cannot be opened comes back as a marker text, so a missing file never looks like an
// empty one in the comparisons below.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// Rows of every section from the enumeration (7,272 rows: more than one block), and a few
// made by hand: a zero Qrk, a Ra wider than its field, a fractional size, a Qsr beyond ten
// digits (scientific notation) with a Qpr halfway between two units.
std::vector<CandidateRow> SampleRows() {
    RangeTexts texts = RangeTextsOf(RangeGridDefaults());
    // Row 7 holds the rock strength: 35 to 60 in steps of 0.25 is 101 values. The default ranges
    // give 144 candidates with two strengths, so 72 combinations of shape, size and depth, and 72
    // * 101 = 7272 rows.
    texts[7] = {u"35"_s, u"60"_s, u"0.25"_s};
    MainScreenSettings screen;
    screen.row0 = {u"1"_s,    u"1.00"_s,  u"中风化"_s,  u"较完整"_s,
                   u"0.65"_s, u"25.00"_s, u"9000.00"_s, u"800.00"_s};
    screen.coefficientText = u"1.1"_s;
    std::vector<CandidateRow> rows = EnumerateCandidates(*ReadOptimizationRanges(texts).ranges, screen).rows;
    // EXPECT and not ASSERT, because a fatal gtest assertion returns without a value and cannot
    // stand in a function that returns one.
    EXPECT_EQ(rows.size(), 7272u);
    CandidateRow zero = DefaultCandidate(CandidateSection::Elliptical, 1000, 500, 9);
    // Qu is zeroed along with its two parts, which leaves the share columns a zero divisor to cope
    // with.
    zero.qsr = zero.qpr = zero.qu = zero.ra = 0;
    CandidateRow wide = DefaultCandidate(CandidateSection::Square, 2500, 2500, 10);
    wide.ra = 123456789.125;
    wide.qu = 246913578.25;
    CandidateRow fraction = DefaultCandidate(CandidateSection::Rectangular, 1234.5, 999.25, 11);
    CandidateRow huge = DefaultCandidate(CandidateSection::Round, 800, 0, 12);
    // These values are exact in binary, so Qu is exactly 12345678904 and Ra exactly 6172839452;
    // the rows test formatting and not summation error.
    huge.qsr = 12345678901.5;
    huge.qpr = 2.5;
    huge.qu = huge.qsr + huge.qpr;
    huge.ra = huge.qu / 2;
    EXPECT_EQ(CandidateCellText(huge, 7, {}), u"1.23456789E10"_s);
    // 2.5 must show as 3: rounding halves to the even neighbour would give 2.
    EXPECT_EQ(CandidateCellText(huge, 9, {}), u"3"_s);
    // The four special rows land at indexes 3 to 6, so even the cases that keep only the first 9
    // or 10 rows contain them. The list then has 7,276 rows.
    rows.insert(rows.begin() + 3, {zero, wide, fraction, huge});
    return rows;
}

// Builds the expected bytes: the rows go into a table model, and each line is made from the
// model's texts and written by index. The fast save has no model in between, so agreement shows
// that its own formatting matches what the list displays.
QByteArray TextPathBytes(const QString& path, const std::vector<CandidateRow>& rows,
                         const CandidateListFormat& format, CandidateFileKind kind) {
    CandidateTableModel list;
    list.setRows(rows, format);
    const WriteResult written = WriteLinesFile(path, CandidateFileLineCount(list), [&](qsizetype i) {
        return CandidateFileLineAt(list, kind, kFooter, i);
    });
    EXPECT_TRUE(written.ok()) << written.error.toStdString();
    return ReadAll(path);
}

// The text path runs once per case and its bytes serve all three worker counts, since the split of
// the rows among workers must not show in the file.
TEST(CandidateSaveTest, SameBytesAsTheTextPath) {
    QTemporaryDir dir;
    const std::vector<CandidateRow> all = SampleRows();
    struct Case {
        std::size_t rows;
        ResultPrecision precision;
        CandidateFileKind kind;
    };
    const Case cases[] = {
        {all.size(), ResultPrecision::Units, CandidateFileKind::AllCandidates},
        {all.size(), ResultPrecision::TwoDecimals, CandidateFileKind::FilteredCandidates},
        {9, ResultPrecision::Hundreds, CandidateFileKind::AllCandidates},  // one digit for the number
        {10, ResultPrecision::OneDecimal, CandidateFileKind::AllCandidates},
        {1, ResultPrecision::Tens, CandidateFileKind::FilteredCandidates},
        {0, ResultPrecision::Units, CandidateFileKind::AllCandidates},
    };
    for (const Case& c : cases) {
        // A prefix of the sample, so a case may ask for no more rows than the sample has.
        const std::vector<CandidateRow> rows(all.begin(), all.begin() + std::ptrdiff_t(c.rows));
        // The second field stays 4, the digit count of the 7,276 rows, even in the cases that keep
        // 10 rows or fewer.
        const CandidateListFormat format{c.precision, 4};
        const QByteArray expected = TextPathBytes(dir.filePath(u"text.txt"_s), rows, format, c.kind);
        for (int workers : {1, 3, 8}) {
            SCOPED_TRACE(testing::Message() << c.rows << " rows, precision " << int(c.precision) << ", "
                                            << workers << " workers");
            const QString path = dir.filePath(u"fast.txt"_s);
            // A new control for each save, because the counts checked below must come from this
            // run alone.
            JobControl control;
            const CandidateSaveResult saved =
                SaveCandidateFile(path, rows, format, c.kind, kFooter, &control, workers);
            ASSERT_EQ(saved.end, CandidateSaveResult::End::Saved) << saved.error.toStdString();
            const QByteArray bytes = ReadAll(path);
            EXPECT_EQ(bytes.size(), expected.size());
            // Compared inside EXPECT_TRUE so that a mismatch does not print two whole files; the
            // size check before it gives a first hint of where they part.
            EXPECT_TRUE(bytes == expected);
            // Progress counts candidate rows and not file lines: headers and footer add nothing,
            // and an empty list ends at 0 of 0.
            EXPECT_EQ(control.done(), qint64(c.rows));
            EXPECT_EQ(control.total(), qint64(c.rows));
        }
    }
}

TEST(CandidateSaveTest, FailureNamesTheFileAsTheTextPathDoes) {
    QTemporaryDir dir;
    // A regular file cannot serve as a directory, so a save below it fails without depending on
    // the permissions of the user who runs the test.
    QFile blocker(dir.filePath(u"file"_s));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString path = dir.filePath(u"file/候选.txt"_s);  // under a regular file
    const std::vector<CandidateRow> rows = {DefaultCandidate()};
    const CandidateSaveResult saved =
        SaveCandidateFile(path, rows, {}, CandidateFileKind::AllCandidates, kFooter, nullptr, 2);
    EXPECT_EQ(saved.end, CandidateSaveResult::End::Failed);
    // Only the start is compared, which leaves the wording of the reason after the colon free.
    EXPECT_TRUE(saved.error.startsWith(u"无法保存文件 "_s + QDir::toNativeSeparators(path) + u"："_s))
        << saved.error.toStdString();

    // A footer GBK cannot hold: the line is named and nothing is written.
    const QString good = dir.filePath(u"good.txt"_s);
    const CandidateSaveResult refused = SaveCandidateFile(good, rows, {}, CandidateFileKind::AllCandidates,
                                                          u"计算时间：\U0001F600"_s, nullptr, 2);
    EXPECT_EQ(refused.end, CandidateSaveResult::End::Failed);
    EXPECT_TRUE(refused.error.endsWith(u"第 10 行含有 GBK 编码无法表示的字符"_s))
        << refused.error.toStdString();
    EXPECT_FALSE(QFile::exists(good));
}

TEST(CandidateSaveTest, StopLeavesThePreviousFileWhole) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"list.txt"_s);
    {
        // The inner scope closes the file, which flushes the old content to disk before any save
        // starts.
        QFile previous(path);
        ASSERT_TRUE(previous.open(QIODevice::WriteOnly));
        previous.write("previous list\r\n");
    }
    // 1,000,000 rows: many batches.
    const std::vector<CandidateRow> sample = SampleRows();
    // The sample is repeated about 137 times. The list must be long enough that a stop requested
    // after the first progress still arrives before the last row.
    std::vector<CandidateRow> rows;
    rows.reserve(1000000);
    while (rows.size() < 1000000) rows.push_back(sample[rows.size() % sample.size()]);
    // The old file is written once, before this loop, so the second pass also relies on the first
    // having left it alone.
    for (int workers : {1, 4}) {
        SCOPED_TRACE(workers);
        JobControl control;
        // Written by the save thread and read here only after join(), so it needs no lock.
        CandidateSaveResult saved;
        std::thread save([&] {
            saved = SaveCandidateFile(path, rows, {}, CandidateFileKind::AllCandidates, kFooter, &control,
                                      workers);
        });
        while (control.done() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // The wait above ends at the first reported progress, so the stop reaches a save that is
        // already under way and not one that has yet to begin.
        control.requestStop();
        save.join();
        EXPECT_EQ(saved.end, CandidateSaveResult::End::Stopped);
        EXPECT_TRUE(saved.error.isEmpty());
        // Strictly less: a save that ran through to the end before noticing the stop would fail
        // here.
        EXPECT_LT(control.done(), control.total());
        EXPECT_EQ(ReadAll(path), QByteArray("previous list\r\n"));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{u"list.txt"_s});  // no temporary left
    }
}

// The CSV a list's texts give row by row (the headers, then CsvLine of each row's 13 texts),
// as "导出CSV" wrote it before its rows were made on the workers.
QByteArray TextPathCsv(const QString& path, const CandidateTableModel& list, TextEncoding encoding) {
    const WriteResult written = WriteCsvFile(
        path, CandidateCsvRowCount(list), [&](qsizetype i) { return CandidateCsvRow(list, i); }, encoding);
    EXPECT_TRUE(written.ok()) << written.error.toStdString();
    return ReadAll(path);
}

// Compares the CSV made from a view of the stored rows with the CSV of a table model holding the
// same rows in the same order, for both encodings and several worker counts.
TEST(CandidateCsvTest, SameBytesAsTheTextPath) {
    QTemporaryDir dir;
    const std::vector<CandidateRow> all = SampleRows();
    // The stored rows read in another order, as a long list sorted on the workers reads them.
    std::vector<quint32> reversed(all.size());
    // Maps position i to the row counted from the end: with 7,276 rows, position 0 reads row 7275
    // and the last position reads row 0.
    for (std::size_t i = 0; i < reversed.size(); ++i) reversed[i] = quint32(reversed.size() - 1 - i);
    // The same order made by copying the rows. The text path reads this copy while the fast path
    // goes through the indexes, so a wrong lookup shows up as different bytes.
    std::vector<CandidateRow> reversedRows(all.rbegin(), all.rend());
    struct Case {
        std::size_t rows;
        CandidateListFormat format;
        bool inReverse;
    };
    const Case cases[] = {
        {all.size(), {ResultPrecision::Units, 4}, false},
        {all.size(), {ResultPrecision::TwoDecimals, 4}, true},
        {all.size(), {ResultPrecision::Hundreds, 0}, false},  // a stopped run: plain numbers
        {9, {ResultPrecision::OneDecimal, 1}, false},
        {1, {ResultPrecision::Tens, 1}, true},
        {0, {ResultPrecision::Units, 1}, false},  // the headers alone
    };
    for (const Case& c : cases) {
        const std::vector<CandidateRow> rows(all.begin(), all.begin() + std::ptrdiff_t(c.rows));
        // In reverse, the view keeps all the rows but only the first c.rows indexes, so it shows
        // the tail of the sample, last row first. The one-row reversed case therefore reads only
        // row 7275.
        const CandidateRowsView view =
            c.inReverse ? CandidateRowsView(all, std::span<const quint32>(reversed).subspan(0, c.rows))
                        : CandidateRowsView(rows);
        CandidateTableModel list;
        list.setRows(c.inReverse ? std::vector<CandidateRow>(reversedRows.begin(),
                                                             reversedRows.begin() + std::ptrdiff_t(c.rows))
                                 : rows,
                     c.format);
        for (const TextEncoding encoding : {TextEncoding::Utf8, TextEncoding::Gbk}) {
            // The encoding changes the bytes, so each one needs its own reference file.
            const QByteArray expected = TextPathCsv(dir.filePath(u"text.csv"_s), list, encoding);
            for (int workers : {1, 3, 8}) {
                SCOPED_TRACE(testing::Message()
                             << c.rows << " rows, reversed " << c.inReverse << ", encoding " << int(encoding)
                             << ", " << workers << " workers");
                const QString path = dir.filePath(u"fast.csv"_s);
                JobControl control;
                const WriteResult written =
                    WriteCandidateCsv(path, view, c.format, encoding, &control, workers);
                ASSERT_TRUE(written.ok()) << written.error.toStdString();
                const QByteArray bytes = ReadAll(path);
                EXPECT_EQ(bytes.size(), expected.size());
                EXPECT_TRUE(bytes == expected);
                EXPECT_EQ(control.done(), qint64(c.rows));
                EXPECT_EQ(control.total(), qint64(c.rows));
            }
        }
    }
}

TEST(CandidateCsvTest, StopLeavesThePreviousFileWhole) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"list.csv"_s);
    {
        QFile previous(path);
        ASSERT_TRUE(previous.open(QIODevice::WriteOnly));
        previous.write("previous list\r\n");
    }
    const std::vector<CandidateRow> sample = SampleRows();
    std::vector<CandidateRow> rows;
    rows.reserve(1000000);
    while (rows.size() < 1000000) rows.push_back(sample[rows.size() % sample.size()]);
    for (int workers : {1, 4}) {
        SCOPED_TRACE(workers);
        JobControl control;
        WriteResult written;
        // The rows are passed directly, without an index order, so they are read as stored.
        std::thread save(
            [&] { written = WriteCandidateCsv(path, rows, {}, TextEncoding::Utf8, &control, workers); });
        while (control.done() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        control.requestStop();
        save.join();
        // A stopped CSV export has no end state of its own as the candidate file has: it comes
        // back as an error whose reason is "已停止". That reason is fixed, so the whole message can
        // be compared.
        EXPECT_EQ(written.error, u"无法保存文件 "_s + QDir::toNativeSeparators(path) + u"：已停止"_s);
        EXPECT_LT(control.done(), control.total());
        // The stop came after rows had been processed, yet the old content is intact: partial
        // output must not reach the final name.
        EXPECT_EQ(ReadAll(path), QByteArray("previous list\r\n"));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{u"list.csv"_s});
    }
}

}  // namespace
}  // namespace ormolan
