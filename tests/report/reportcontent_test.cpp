// The calculation report's content read back from both files: every number put into a
// formula and every result parses back to the pile's own value at the precision printed;
// the cover's and the summary's rows; the verdict with its reasons.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>
#include <map>
#include <set>

#include "book/textcolumns.h"
#include "calc/numbertext.h"
#include "calc/terms.h"
#include "report/calcreport.h"
#include "report/docxwriter.h"
#include "report/pdfrenderer.h"
#include "report_piles.h"
#include "report_tools.h"

using namespace ormolan;
using namespace ormolan::report;
using namespace report_tools;
using namespace Qt::Literals::StringLiterals;

namespace {

// Builds one calculation report from a table of piles, renders it as PDF and as a Word file, and
// reads both back to compare their text with the calculation results it came from. The fixture's
// suite set-up computes the piles, writes both files into a temporary directory and keeps the
// PDF's page texts and the Word file's JSON form in static members, which the tests then read.
// Free functions compare printed numbers at a stated precision, and the tests find those numbers
// by regular expression, by table column or by section heading. Two tests also need LibreOffice,
// and one of them writes pictures when an environment variable names a folder.
const ProjectInfo kInfo{
    u"滨江花园二期"_s, u"GC-2026-017"_s, u"3号楼"_s, u"华东建筑设计研究院"_s, u"张工"_s, {},
    u"王工"_s,         u"2026-12-25"_s};

// A number printed with `decimals` decimals reads back to `value`.
void ExpectPrinted(const QString& text, double value, int decimals, const QString& what) {
    bool ok = false;
    const double read = text.toDouble(&ok);
    ASSERT_TRUE(ok) << qPrintable(what) << ": '" << qPrintable(text) << "' is no number";
    // Counts the characters after the point: "12.50" has 5 characters with the point at index 2,
    // so 5 - 2 - 1 = 2 decimals. A text without a point counts as 0.
    const int shown = text.contains(u'.') ? int(text.size() - text.indexOf(u'.') - 1) : 0;
    EXPECT_EQ(shown, decimals) << qPrintable(what) << ": " << qPrintable(text);
    // Half a unit of the last decimal is the most that rounding may move a value. The two 1e-9
    // terms leave room for binary floating point at an exact tie: 12.345 printed with two decimals
    // may read 12.34 or 12.35, both about 0.005 away.
    EXPECT_LE(std::abs(read - value), 0.5 * std::pow(10.0, -decimals) * (1 + 1e-9) + 1e-9 * std::abs(value))
        << qPrintable(what) << ": printed " << qPrintable(text) << " for " << value;
}

// A number printed with `least` decimals or more reads back to `value` within half a unit of
// its last decimal: the factors of the formulas carry the digits their products need.
void ExpectPrintedAtLeast(const QString& text, double value, int least, const QString& what) {
    // The count found here goes on to ExpectPrinted as the expected one, so more digits tighten
    // the tolerance: 0.7854 has to lie within 0.00005 of the value, 0.785398 within 0.0000005.
    const int shown = text.contains(u'.') ? int(text.size() - text.indexOf(u'.') - 1) : 0;
    EXPECT_GE(shown, least) << qPrintable(what) << ": " << qPrintable(text);
    ExpectPrinted(text, value, shown, what);
}

// A force printed at the pile's precision: rounded at two, one or no decimals, or cut down to
// tens or hundreds.
void ExpectForce(const QString& text, double value, ResultPrecision precision, const QString& what) {
    switch (precision) {
        case ResultPrecision::TwoDecimals:
            return ExpectPrinted(text, value, 2, what);
        case ResultPrecision::OneDecimal:
            return ExpectPrinted(text, value, 1, what);
        case ResultPrecision::Units:
            return ExpectPrinted(text, value, 0, what);
        case ResultPrecision::Tens:
        case ResultPrecision::Hundreds: {
            // Tens and hundreds are cut down, not rounded, so the half-unit tolerance does not
            // fit. For 1236.4 at tens the text must be 1230: a multiple of 10, not above the value
            // and less than 10 below it. 1240 would fail, although it is nearer.
            const double step = precision == ResultPrecision::Tens ? 10 : 100;
            bool ok = false;
            const double read = text.toDouble(&ok);
            ASSERT_TRUE(ok) << qPrintable(what) << ": " << qPrintable(text);
            EXPECT_FALSE(text.contains(u'.')) << qPrintable(what);
            EXPECT_EQ(std::fmod(read, step), 0) << qPrintable(what) << ": " << qPrintable(text);
            // The 1e-6 lets a value that floating point left just under a multiple, such as
            // 1229.9999999, be printed as 1230.
            EXPECT_TRUE(read <= value + 1e-6 && value - read < step)
                << qPrintable(what) << ": " << qPrintable(text) << " for " << value;
        }
    }
}
// A share printed at the pile's precision: whole percents from 个位取整 on, rounded.
void ExpectShare(const QString& text, double share, ResultPrecision precision, const QString& what) {
    ASSERT_TRUE(text.endsWith(u'%')) << qPrintable(what) << ": " << qPrintable(text);
    // Units, tens and hundreds all fall to 0 decimals, because a share is never cut to tens the
    // way a force is. The share is already in percent, so it is compared without a factor of 100.
    const int decimals = precision == ResultPrecision::TwoDecimals  ? 2
                         : precision == ResultPrecision::OneDecimal ? 1
                                                                    : 0;
    ExpectPrinted(text.chopped(1), share, decimals, what);
}

// Gives the name the report should print for the section. The default branch takes the rectangular
// type and tells a square from an oblong by exact equality of the two sizes.
QString SectionText(const CapacityResult& r) {
    switch (r.section) {
        case SectionType::Round:
            return u"圆桩"_s;
        case SectionType::Elliptical:
            return u"椭圆桩"_s;
        default:
            return r.size1 == r.size2 ? u"方桩"_s : u"矩形桩"_s;
    }
}

// The report of the test table, written both ways once for the suite.
class ReportContent : public ::testing::Test {
  protected:
    // Runs once before the first test of the suite. The order matters: the piles must be computed
    // before the document is built, and both files must be on disk before PdfPages and ReadDocx
    // read them by path.
    static void SetUpTestSuite() {
        piles_ = new std::vector<ReportPile>(report_piles::Piles(report_piles::Requests()));
        dir_ = new QTemporaryDir;
        // One Document feeds both renderers, so a difference between the two files comes from the
        // rendering or the reading back, not from the content.
        const Document document = BuildCalculationReport(kInfo, *piles_, u"Ormolan 1.2.3"_s);
        const PdfResult pdf = RenderPdf(document);
        ASSERT_TRUE(pdf.ok());
        ASSERT_TRUE(WriteBytes(dir_->filePath(u"report.pdf"_s), pdf.bytes));
        ASSERT_TRUE(WriteBytes(dir_->filePath(u"report.docx"_s), RenderDocx(document).bytes));
        pages_ = new QStringList(PdfPages(dir_->filePath(u"report.pdf"_s)));
        word_ = new QJsonObject(ReadDocx(dir_->filePath(u"report.docx"_s)));
    }
    // Deleting the QTemporaryDir also removes the directory with both reports and whatever the
    // LibreOffice tests converted into it.
    static void TearDownTestSuite() {
        delete piles_;
        delete dir_;
        delete pages_;
        delete word_;
    }

    // The blocks of the Word file from the Heading 1 `title` to the next Heading 1.
    static QJsonArray WordPart(const QString& title) { return report_tools::WordPart(*word_, title); }
    // The paragraphs' texts of a part, and its tables' rows.
    static QString Paragraphs(const QJsonArray& part) {
        // Takes blocks of kind "p" alone, so numbers in table cells cannot satisfy a formula
        // pattern. The line breaks between paragraphs are kept because the verdict tests split on
        // them.
        QStringList texts;
        for (const auto& v : part)
            if (v.toObject()[u"kind"_s] == u"p"_s) texts << v.toObject()[u"text"_s].toString();
        return texts.join(u'\n');
    }
    static std::vector<QJsonArray> Tables(const QJsonArray& part) { return report_tools::WordTables(part); }
    // The PDF pages of a pile, as one text without blanks.
    static QString PdfPile(const QString& name) {
        QString out;
        // The lookahead keeps one pile's name from matching a longer one: for ZH1 the header
        // 基桩ZH10 is refused, since a digit follows.
        const QRegularExpression header(u"基桩"_s + name + u"(?!\\d)"_s);
        for (const QString& page : *pages_) {
            const QString squeezed = Squeezed(page);
            // A page is given to a pile by its first line alone. Looking through the whole page
            // would also take in the contents, the cover and the summary, which name the piles
            // too.
            const QString firstLine = Squeezed(page.section(u'\n', 0, 0));
            if (header.match(firstLine).hasMatch()) out += squeezed;
        }
        return out;
    }

    // Owned by the suite: set in SetUpTestSuite, deleted in TearDownTestSuite and shared by the
    // tests, which read them without changing them. A test that altered one would change what the
    // tests after it see.
    static std::vector<ReportPile>* piles_;
    static QTemporaryDir* dir_;
    static QStringList* pages_;
    static QJsonObject* word_;
};
std::vector<ReportPile>* ReportContent::piles_ = nullptr;
QTemporaryDir* ReportContent::dir_ = nullptr;
QStringList* ReportContent::pages_ = nullptr;
QJsonObject* ReportContent::word_ = nullptr;

// The formulas of 计算过程, with their numbers read back from a text without blanks.
void ExpectFormulas(const QString& text, const ReportPile& pile, const QString& where) {
    const CapacityResult& r = pile.result;
    const QString what = pile.name + u" ("_s + where + u")"_s;
    // Records a missing formula as a failure but still returns the match, so the caller's
    // hasMatch() test skips that formula and the remaining ones are checked in the same run.
    const auto match = [&](const QString& pattern) {
        QRegularExpressionMatch m = QRegularExpression(pattern).match(text);
        EXPECT_TRUE(m.hasMatch()) << qPrintable(what) << " lacks " << qPrintable(pattern);
        return m;
    };
    // The inner group does not capture, so each use of n adds exactly one group to a pattern. The
    // group numbers used below depend on that.
    const QString n = u"(-?[0-9]+(?:\\.[0-9]+)?)"_s;
    // The lazy group steps over the written-out forms between "Ap=" and the first number followed
    // by m2. The result holds the area in mm², hence the division by 1e6: 785398 mm² is 0.785398
    // m².
    if (auto m = match(u"Ap=(?:[^=]*=)+?"_s + n + u"m2"_s); m.hasMatch())
        ExpectPrintedAtLeast(m.captured(1), r.area / 1e6, 4, what + u" Ap"_s);
    if (auto m = match(u"μr=(?:[^=]*=)+?"_s + n + u"m"_s); m.hasMatch())
        ExpectPrintedAtLeast(m.captured(1), r.perimeter / 1000, 4, what + u" μr"_s);
    // Qsr = μr·Σ qsir·hri = μr × (qsir × hri + ...) = Qsr kN
    if (auto m = match(u"Qsr=μr·Σqsir·hri="_s + n + u"×\\(?([0-9.×+]+)\\)?="_s + n + u"kN"_s); m.hasMatch()) {
        ExpectPrintedAtLeast(m.captured(1), r.perimeter / 1000, 4, what + u" μr put in"_s);
        const QStringList terms = m.captured(2).split(u'+');
        // The terms are indexed by layer below, so a different count has to end the check here.
        // Term i belongs to layer i, which makes the order of the layers part of what is tested.
        ASSERT_EQ(size_t(terms.size()), r.layers.size()) << qPrintable(what);
        for (size_t i = 0; i < r.layers.size(); ++i) {
            // Each term must be exactly qsir × hri, in that order. For 1200.00×0.50 the first
            // factor is compared with the qsir used and the second with the layer's lr.
            const QStringList factors = terms[qsizetype(i)].split(u'×');
            ASSERT_EQ(factors.size(), 2) << qPrintable(what);
            ExpectPrintedAtLeast(factors[0], r.layers[i].usedQsir, 2, what + u" qsir put in"_s);
            ExpectPrintedAtLeast(factors[1], r.layers[i].lr, 2, what + u" hri put in"_s);
        }
        ExpectPrinted(m.captured(3), r.qsr, 2, what + u" Qsr"_s);
    }
    if (auto m = match(u"Qpr=qpr·Ap="_s + n + u"×"_s + n + u"="_s + n + u"kN"_s); m.hasMatch()) {
        // The end resistance acts at the pile's base, so the qpr put in is that of the last layer.
        // This needs a result with at least one layer.
        ExpectPrintedAtLeast(m.captured(1), r.layers.back().usedQpr, 2, what + u" qpr put in"_s);
        ExpectPrintedAtLeast(m.captured(2), r.area / 1e6, 4, what + u" Ap put in"_s);
        ExpectPrinted(m.captured(3), r.qpr, 2, what + u" Qpr"_s);
    }
    // The clause number after the unit is part of the pattern, so the formula must also cite its
    // clause. The same holds for Ra below.
    if (auto m = match(u"Qu=Qsr\\+Qpr="_s + n + u"\\+"_s + n + u"="_s + n + u"kN（第8\\.3\\.12条"_s);
        m.hasMatch()) {
        ExpectPrinted(m.captured(1), r.qsr, 2, what + u" Qsr put in"_s);
        ExpectPrinted(m.captured(2), r.qpr, 2, what + u" Qpr put in"_s);
        ExpectPrinted(m.captured(3), r.qu, 2, what + u" Qu"_s);
    }
    // The factor 2.00 is written into the pattern as fixed text, so a report that printed another
    // K would count as lacking this formula.
    if (auto m = match(u"Ra=Qu/K="_s + n + u"/2\\.00="_s + n + u"kN（第8\\.3\\.9条"_s); m.hasMatch()) {
        ExpectPrinted(m.captured(1), r.qu, 2, what + u" Qu put in"_s);
        ExpectPrinted(m.captured(2), r.ra, 2, what + u" Ra"_s);
    }
    // Groups 1 and 2, the Qpr and Qu put in, only have to be numbers here, as the lines above
    // compare both. The shares in this line carry two decimals whatever the pile's precision is.
    if (auto m = match(u"端阻比=Qpr/Qu="_s + n + u"/"_s + n + u"="_s + n + u"%，侧阻比="_s + n + u"%"_s);
        m.hasMatch()) {
        ExpectPrinted(m.captured(3), r.endShare, 2, what + u" end share"_s);
        ExpectPrinted(m.captured(4), 100 - r.endShare, 2, what + u" side share"_s);
    }
    // The results at the pile's precision.
    const QString precision = PrecisionItems()[int(pile.design.precision)];
    if (auto m = match(u"按计算精度（"_s + precision + u"）取值：Qu="_s + n + u"kN，Ra="_s + n +
                       u"kN，端阻比"_s + n + u"%"_s);
        m.hasMatch()) {
        ExpectForce(m.captured(1), r.qu, pile.design.precision, what + u" Qu at the precision"_s);
        ExpectForce(m.captured(2), r.ra, pile.design.precision, what + u" Ra at the precision"_s);
        // The pattern leaves the percent sign outside its group, while ExpectShare requires one,
        // so it is put back.
        ExpectShare(m.captured(3) + u'%', r.endShare, pile.design.precision,
                    what + u" share at the precision"_s);
    }
}

}  // namespace

// Runs the same patterns over both files. Blanks are squeezed out of each text first, so spacing
// and line wrapping, which differ between PDF and Word, do not matter.
TEST_F(ReportContent, EveryFormulaReadsBackToTheResultInBothFiles) {
    // The loop covers the piles that were computed. Without this check a request that gave no pile
    // would simply go unread.
    ASSERT_EQ(piles_->size(), report_piles::Requests().size());  // every pile of the table computes
    for (const ReportPile& pile : *piles_) {
        ExpectFormulas(PdfPile(pile.name), pile, u"PDF"_s);
        ExpectFormulas(Squeezed(Paragraphs(WordPart(u"基桩 "_s + pile.name))), pile, u"Word"_s);
    }
}

TEST_F(ReportContent, TablesOfEveryPileHoldItsValues) {
    for (const ReportPile& pile : *piles_) {
        const CapacityResult& r = pile.result;
        const std::vector<QJsonArray> tables = Tables(WordPart(u"基桩 "_s + pile.name));
        // Ends the test if a table is missing or extra, because the three are taken by position
        // below: basic parameters, layers, calculation.
        ASSERT_EQ(tables.size(), 3u) << qPrintable(pile.name);
        // 基本参数: the row's value by its name.
        std::map<QString, QString> basic;
        // Column 0 holds the name and column 2 the value, so the rows may stand in any order. A
        // name the table lacks yields an empty string from the map, which then fails its
        // comparison.
        for (const auto& row : tables[0]) basic[row.toArray()[0].toString()] = row.toArray()[2].toString();
        EXPECT_EQ(basic[u"桩身截面类型"_s], SectionText(r)) << qPrintable(pile.name);
        ExpectPrintedAtLeast(basic[u"桩身截面面积"_s], r.area / 1e6, 4, pile.name + u" Ap"_s);
        ExpectPrintedAtLeast(basic[u"桩身截面周长"_s], r.perimeter / 1000, 4, pile.name + u" μr"_s);
        ExpectPrinted(basic[u"嵌岩深度"_s], r.hr, 2, pile.name + u" hr"_s);
        EXPECT_EQ(basic[u"嵌岩段岩层数"_s], QString::number(r.layers.size()));
        EXPECT_EQ(basic[u"侧阻端阻取值"_s], ModeItems()[int(pile.design.mode)]);
        EXPECT_EQ(basic[u"计算精度"_s], PrecisionItems()[int(pile.design.precision)]);
        const bool interpolating = pile.design.mode != ResistanceMode::Specified;
        // Specified is asked first, because hand values leave no automatic qpr for the coefficient
        // to act on, even if it is switched on. Otherwise 1.10 is expected wherever it is on,
        // which ties this check to the coefficient used in the test table.
        EXPECT_EQ(basic[u"极限端阻力调整系数"_s], !interpolating                  ? u"-（人工指定）"_s
                                                  : pile.design.endCoefficient.on ? u"1.10"_s
                                                                                  : u"不调整"_s)
            << qPrintable(pile.name);
        // The sizes are read as numbers and not as text, so their number of decimals is left open,
        // but the value must be exact. Sections that are not rectangular give size1 as the
        // diameter.
        if (r.section == SectionType::Rectangular) {
            EXPECT_EQ(basic[u"矩形长边"_s].toDouble(), r.size1);
            EXPECT_EQ(basic[u"矩形短边"_s].toDouble(), r.size2);
        } else {
            EXPECT_EQ(basic[u"桩身直径"_s].toDouble(), r.size1);
        }
        // 岩层参数: one row a layer, lr and the qpr and qsir used.
        ASSERT_EQ(size_t(tables[1].size()), r.layers.size() + 1) << qPrintable(pile.name);
        // Row 0 is the heading, so layer i stands in row i + 1, and its printed number, counted
        // from 1, is i + 1 as well.
        for (size_t i = 0; i < r.layers.size(); ++i) {
            const QJsonArray row = tables[1][qsizetype(i) + 1].toArray();
            EXPECT_EQ(row[0].toString(), QString::number(i + 1));
            ExpectPrinted(row[1].toString(), r.layers[i].lr, 2, pile.name + u" lr"_s);
            ExpectPrinted(row[5].toString(), r.layers[i].usedQpr, 2, pile.name + u" qpr"_s);
            ExpectPrinted(row[6].toString(), r.layers[i].usedQsir, 2, pile.name + u" qsir"_s);
            EXPECT_FALSE(row[7].toString().isEmpty())
                << qPrintable(pile.name) << " layer " << i + 1 << " has no source";
        }
        // 计算过程: each layer's Qsir and its share of Qu.
        ASSERT_EQ(size_t(tables[2].size()), r.layers.size() + 1);
        for (size_t i = 0; i < r.layers.size(); ++i) {
            const QJsonArray row = tables[2][qsizetype(i) + 1].toArray();
            // The force keeps two decimals at every precision, while the share in the next column
            // follows the pile's own.
            ExpectPrinted(row[3].toString(), r.layers[i].qsir, 2, pile.name + u" Qsir"_s);
            ExpectShare(row[4].toString(), r.layers[i].sideShare, pile.design.precision,
                        pile.name + u" Qsir share"_s);
        }
    }
}

// Checks the cover's list and the summary against the results and, for the sizes, against each
// other. Both tables must list the piles in the order of piles_, since row i + 1 is compared with
// pile i.
TEST_F(ReportContent, CoverAndSummaryListEveryPile) {
    std::vector<QJsonArray> tables;  // the cover's, before the first pile's heading
    // The array is kept as a const local of the loop, so that iterating uses the const iterators
    // and does not detach the shared JSON data.
    for (const QJsonArray vList = (*word_)[u"body"_s].toArray(); const auto& v : vList) {
        if (v.toObject()[u"style"_s] == u"Heading 1"_s) break;
        if (v.toObject()[u"kind"_s] == u"table"_s) tables.push_back(v.toObject()[u"rows"_s].toArray());
    }
    ASSERT_EQ(tables.size(), 3u);  // two blocks of sign lines, the piles
    EXPECT_EQ(tables[0][0].toArray(), QJsonArray({u"项目名称："_s, u"滨江花园二期"_s}));
    // This row is empty because kInfo leaves one of its names blank: the label must still be there
    // with an empty cell beside it.
    EXPECT_EQ(tables[1][1].toArray(), QJsonArray({u"校 对 人："_s, u""_s}));  // an empty line to sign
    const QJsonArray list = tables[2];
    ASSERT_EQ(size_t(list.size()), piles_->size() + 1);
    const QJsonArray summary = Tables(WordPart(u"基桩计算结果汇总"_s)).at(0);
    ASSERT_EQ(size_t(summary.size()), piles_->size() + 1);
    // No pile of the table counts soil or carries a check: their columns are left out.
    EXPECT_EQ(summary[0].toArray().size(), 14);
    for (size_t i = 0; i < piles_->size(); ++i) {
        const ReportPile& pile = (*piles_)[i];
        const CapacityResult& r = pile.result;
        const ResultPrecision p = pile.design.precision;
        const QJsonArray row = list[qsizetype(i) + 1].toArray();
        EXPECT_EQ(row[0].toString(), pile.name);
        EXPECT_EQ(row[1].toString(), SectionText(r));
        ExpectPrinted(row[3].toString(), r.hr, 2, pile.name + u" cover hr"_s);
        ExpectForce(row[4].toString(), r.qu, p, pile.name + u" cover Qu"_s);
        ExpectForce(row[5].toString(), r.ra, p, pile.name + u" cover Ra"_s);
        // None of the table's piles carries a check: 未验算, and the standing.
        EXPECT_EQ(row[6].toString(), r.beyondStandardCount == 0 ? u"未验算；合规"_s : u"未验算；超规"_s);

        const QJsonArray s = summary[qsizetype(i) + 1].toArray();
        EXPECT_EQ(s[0].toString(), pile.name);
        // Compared with the cover's cell, not with the result, so the two tables have to word the
        // sizes alike.
        EXPECT_EQ(s[2].toString(), row[2].toString());  // the sizes as the cover gives them
        ExpectPrinted(s[3].toString(), r.area / 1e6, 4, pile.name + u" summary Ap"_s);
        ExpectPrinted(s[4].toString(), r.perimeter / 1000, 4, pile.name + u" summary μr"_s);
        ExpectPrinted(s[5].toString(), r.hr, 2, pile.name + u" summary hr"_s);
        // The forces that make up Qu with two decimals, so that they add up to it.
        ExpectPrinted(s[6].toString(), r.qsr, 2, pile.name + u" summary Qsr"_s);
        // The side share is the complement of the end share. Each is rounded by itself, so at
        // whole percents 33.5 and 66.5 may print as numbers that do not add up to 100.
        ExpectShare(s[7].toString(), 100 - r.endShare, p, pile.name + u" summary side share"_s);
        ExpectPrinted(s[8].toString(), r.qpr, 2, pile.name + u" summary Qpr"_s);
        ExpectShare(s[9].toString(), r.endShare, p, pile.name + u" summary end share"_s);
        ExpectForce(s[10].toString(), r.qu, p, pile.name + u" summary Qu"_s);
        ExpectForce(s[11].toString(), r.ra, p, pile.name + u" summary Ra"_s);
        EXPECT_EQ(s[12].toString(), r.beyondStandardCount == 0 ? u"未验算；合规"_s : u"未验算；超规"_s);
        // The layers: frk under the strength basis, the weathering under the others.
        EXPECT_EQ(s[13].toString().count(u'；'), qsizetype(r.layers.size() - 1))
            << qPrintable(s[13].toString());
    }
    // The cover, the contents, the general parts, the piles, the summary and the conclusion:
    // the summary's section is landscape, the others portrait.
    const QJsonArray sections = (*word_)[u"sections"_s].toArray();
    // Each pile has a section of its own, next to the five named above. With 10 piles that makes
    // 15 sections, and the summary, last but one, has index 13.
    ASSERT_EQ(size_t(sections.size()), piles_->size() + 5);
    for (qsizetype i = 0; i < sections.size(); ++i)
        EXPECT_EQ(sections[i].toObject()[u"orientation"_s].toString(),
                  i + 2 == sections.size() ? u"landscape"_s : u"portrait"_s);
}

// Ties the printed verdict to beyondStandardCount in both directions: zero requires the sentence
// of compliance and no numbered reason, and anything else requires the heading of the reasons and
// at least one of them.
TEST_F(ReportContent, EveryPileBeyondTheStandardGivesItsReasons) {
    for (const ReportPile& pile : *piles_) {
        const QString text = Paragraphs(WordPart(u"基桩 "_s + pile.name));
        const qsizetype verdict = text.indexOf(u"判定："_s);
        // Without a verdict indexOf gives -1, and mid() from there would return the whole text, so
        // that lines from other parts could pass for reasons.
        ASSERT_GE(verdict, 0) << qPrintable(pile.name);
        const QString tail = text.mid(verdict);
        // Keeps the lines that begin with a number, a point and a blank, such as "2. 第 3 层…". The
        // other lines of the verdict do not count as reasons.
        const QStringList reasons = tail.split(u'\n').filter(QRegularExpression(u"^\\d+\\. "_s));
        const QString verdict2 = pile.result.beyondStandardCount == 0 ? u"未验算；合规"_s : u"未验算；超规"_s;
        // The line about the check must follow the verdict directly, which is why the start of the
        // tail is compared and not just its content.
        EXPECT_TRUE(tail.startsWith(u"判定："_s + verdict2 +
                                    u"\n验算：未验算（未给出荷载 Nk 与轴心压力设计值 N）\n"_s))
            << qPrintable(pile.name) << ": " << qPrintable(tail.left(80));
        if (pile.result.beyondStandardCount == 0) {
            EXPECT_TRUE(tail.contains(u"\n标准：合规。各层阻力均按岩石单轴抗压强度由标准规则取得。"_s))
                << qPrintable(pile.name);
            EXPECT_TRUE(reasons.isEmpty()) << qPrintable(pile.name);
        } else {
            EXPECT_TRUE(tail.contains(u"\n标准：超规。超出标准规则的原因：\n"_s)) << qPrintable(pile.name);
            EXPECT_FALSE(reasons.isEmpty()) << qPrintable(pile.name) << " is 超规 without a reason";
        }
        // The PDF says the same.
        EXPECT_TRUE(PdfPile(pile.name).contains(u"判定："_s + verdict2)) << qPrintable(pile.name);
    }
}

// Converts the Word file to PDF with LibreOffice and looks for each table row in the text drawn,
// so a row that is in the file but gets cut off or hidden in the layout is noticed.
TEST_F(ReportContent, LibreOfficeShowsEveryTableRow) {
    if (!HaveLibreOffice())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed: the Word file is not converted";
    const QString pdf = ConvertWithLibreOffice(dir_->filePath(u"report.docx"_s), dir_->filePath(u"lo"_s));
    ASSERT_FALSE(pdf.isEmpty());
    // In the order LibreOffice draws (cell after cell), so that a cell of two lines reads whole.
    const QString text = Squeezed(RunTool(u"pdftotext"_s, {u"-raw"_s, pdf, u"-"_s}));
    int rows = 0;
    for (const QJsonArray vList = (*word_)[u"body"_s].toArray(); const auto& v : vList) {
        // A block that is no table has no "rows" and yields an empty array, so the inner loops
        // pass over it without asking for its kind.
        for (const QJsonArray rowList = v.toObject()[u"rows"_s].toArray(); const auto& row : rowList) {
            // The cells are joined without a separator, since the squeezed text runs one cell
            // straight into the next.
            QString cells;
            for (const QJsonArray cellList = row.toArray(); const auto& cell : cellList)
                cells += cell.toString();
            EXPECT_TRUE(text.contains(Squeezed(cells))) << qPrintable(cells);
            ++rows;
        }
    }
    // Keeps the test from passing on nothing: if the body were read back empty, the loops would
    // compare no row at all.
    EXPECT_GT(rows, 200);
}

namespace {

// The number a pattern captured, or NaN.
double Number(const QRegularExpressionMatch& m, int i) {
    bool ok = false;
    const double v = m.captured(i).toDouble(&ok);
    // NaN is equal to nothing and near nothing, so a group that took no part in the match fails
    // its comparison and cannot pass as 0.
    return ok ? v : std::nan("");
}

// A line's two points as printed, and the value printed at x: the points are the rule's, and
// the value lies on the line through them.
void ExpectLine(const QRegularExpressionMatch& m, int first, const LinearInterpolation& line, double x,
                const QString& what) {
    // `first` is the group of x1. The five groups from there are x1, y1, x2, y2 and the value, in
    // the order the patterns below write them. The points are compared exactly because they are
    // the ends given by the rule.
    EXPECT_EQ(Number(m, first), line.x1) << qPrintable(what);
    EXPECT_EQ(Number(m, first + 1), line.y1) << qPrintable(what);
    EXPECT_EQ(Number(m, first + 2), line.x2) << qPrintable(what);
    EXPECT_EQ(Number(m, first + 3), line.y2) << qPrintable(what);
    ExpectPrinted(m.captured(first + 4), line.value, 2, what);
    // Works the value out again from the two points: through (10, 100) and (20, 200) at x = 13 it
    // is 100 + 100 / 10 × 3 = 130. The points must differ in x.
    const double onLine = line.y1 + (line.y2 - line.y1) / (line.x2 - line.x1) * (x - line.x1);
    // Two printed decimals allow an error of 0.005, and the extra 0.0001 absorbs floating point
    // error at a tie.
    EXPECT_NEAR(Number(m, first + 4), onLine, 0.0051) << qPrintable(what);
}

}  // namespace

TEST_F(ReportContent, EachLayerSaysWhereItsValuesCameFrom) {
    const QString n = u"(-?[0-9]+(?:\\.[0-9]+)?)"_s;
    // Brings in four groups, x1, y1, x2 and y2. With the number that follows it, it makes the five
    // that ExpectLine reads.
    const QString point = u"\\("_s + n + u", "_s + n + u"\\)→\\("_s + n + u", "_s + n + u"\\)"_s;
    // Groups: 1 frk, 2 the hardness class, 3 and 4 the ends of its range, 5 to 9 the points and
    // value of qpr, 10 to 14 those of qsir.
    const QRegularExpression strengthLine(u"^frk = "_s + n + u" MPa，(软岩|较软岩|较硬岩) \\("_s + n +
                                          u"～"_s + n + u"\\]，线性插值 "_s + point + u"：qpr = "_s + n +
                                          u" kPa；"_s + point + u"：qsir = "_s + n + u" kPa"_s);
    // Above 60 MPa there is no line to print: both resistances stay at fixed upper values, which
    // are therefore part of the pattern. The one group is frk.
    const QRegularExpression strengthTop(
        u"^frk = "_s + n +
        u" MPa，坚硬岩 \\(> 60\\)，坚硬岩按较硬岩上限取值：qpr = 32000 kPa，qsir = "
        u"2000 kPa"_s);
    // Groups: 1 the weathering, 2 the integrity, 3 qpr, 4 qsir, 5 the hardness class, 6 the
    // strength range without its brackets.
    const QRegularExpression degree(u"^(中风化|微风化)，岩体(\\S+?)：qpr = "_s + n + u" kPa，qsir = "_s + n +
                                    u" kPa，按(软岩|较软岩|较硬岩) \\((5～15|15～30|30～60)\\] MPa"_s);
    // The alternation covers a value from a line, groups 4 to 13, and a constant one, groups 14
    // and 15. Groups are numbered through both branches, so those of the branch not taken stay
    // empty.
    const QRegularExpression index(u"^(中风化|微风化)，Kv = "_s + n + u" → 岩体(\\S+?)(?:，线性插值 "_s +
                                   point + u"：qpr = "_s + n + u" kPa；"_s + point + u"：qsir = "_s + n +
                                   u" kPa|：qpr = "_s + n + u" kPa，qsir = "_s + n +
                                   u" kPa)，按(软岩|较软岩|较硬岩) "_s);
    const QRegularExpression coefficient(u"；乘端阻力调整系数 "_s + n + u"：qpr = "_s + n + u" kPa"_s);
    // Groups: 1 which resistance, 2 the automatic value, 3 the hand value, 4 whether the larger or
    // the smaller is taken. It can occur twice in one source, once for each resistance.
    const QRegularExpression choice(u"；(qpr|qsir)：自动插值 "_s + n + u" 与人工指定 "_s + n +
                                    u" (取大值|取小值)"_s);
    // Read once ahead of the loops, so that pdftotext is not started again for each layer.
    const QString rawPdf =
        Squeezed(RunTool(u"pdftotext"_s, {u"-raw"_s, dir_->filePath(u"report.pdf"_s), u"-"_s}));

    std::set<std::pair<int, int>> seen;  // (mode, basis) whose phrases were read
    int lines = 0, tops = 0, coefficients = 0, choices = 0;
    for (const ReportPile& pile : *piles_) {
        const CapacityResult& r = pile.result;
        const QJsonArray rows = Tables(WordPart(u"基桩 "_s + pile.name))[1];
        for (size_t i = 0; i < r.layers.size(); ++i) {
            const LayerResult& l = r.layers[i];
            const LayerDesign& d = pile.design.layers[i];
            const QString source = rows[qsizetype(i) + 1].toArray()[7].toString();
            const QString what = pile.name + u" layer "_s + QString::number(i + 1) + u": "_s + source;
            // Ties the cell to the text the report's own function gives for this layer, once its
            // markup is resolved. The patterns further down then check that text against the
            // numbers of the result.
            EXPECT_EQ(source, PlainText(Script(LayerSourceText(pile, i)))) << qPrintable(what);
            EXPECT_TRUE(rawPdf.contains(Squeezed(source))) << qPrintable(what) << " is not in the PDF";
            seen.insert({int(pile.design.mode), int(pile.design.basis)});
            // Hand values come from no rule, so the layer ends here, before the rule is required
            // to be present.
            if (pile.design.mode == ResistanceMode::Specified) {
                EXPECT_EQ(source, u"人工指定"_s);
                continue;
            }
            ASSERT_TRUE(l.rule.has_value());
            const LayerRule& rule = *l.rule;
            switch (pile.design.basis) {
                case InterpolationBasis::RockStrength: {
                    // The break at the end of this branch leaves the switch and not the loop, so
                    // the coefficient and the choice are still checked for a layer at the top.
                    if (rule.qpr.source == AutomaticSource::StrengthTop) {
                        const auto m = strengthTop.match(source);
                        ASSERT_TRUE(m.hasMatch()) << qPrintable(what);
                        ExpectPrinted(m.captured(1), d.frk, 2, what);
                        EXPECT_GT(d.frk, 60);
                        ++tops;
                        break;
                    }
                    const auto m = strengthLine.match(source);
                    ASSERT_TRUE(m.hasMatch()) << qPrintable(what);
                    ExpectPrinted(m.captured(1), d.frk, 2, what + u" frk"_s);
                    EXPECT_EQ(m.captured(2), HardnessClassText(rule.hardness)) << qPrintable(what);
                    // frk lies in the class's range, and the points are the range's ends.
                    EXPECT_TRUE(Number(m, 3) < d.frk && d.frk <= Number(m, 4)) << qPrintable(what);
                    EXPECT_EQ(Number(m, 5), Number(m, 3));
                    EXPECT_EQ(Number(m, 7), Number(m, 4));
                    ExpectLine(m, 5, *rule.qpr.line, d.frk, what + u" qpr"_s);
                    ExpectLine(m, 10, *rule.qsir.line, d.frk, what + u" qsir"_s);
                    ++lines;
                    break;
                }
                case InterpolationBasis::WeatheringAndDegree: {
                    const auto m = degree.match(source);
                    ASSERT_TRUE(m.hasMatch()) << qPrintable(what);
                    EXPECT_EQ(m.captured(1), WeatheringText(*d.weathering)) << qPrintable(what);
                    EXPECT_EQ(m.captured(2), IntegrityText(*d.integrity)) << qPrintable(what);
                    // Compared exactly, because this basis takes fixed values without
                    // interpolating, and nothing is lost when they are printed.
                    EXPECT_EQ(Number(m, 3), rule.qpr.value) << qPrintable(what);
                    EXPECT_EQ(Number(m, 4), rule.qsir.value) << qPrintable(what);
                    // The pattern captures the range without its brackets, so they are added again
                    // before comparing with the text of the range.
                    EXPECT_EQ(u"("_s + m.captured(6) + u"]"_s, StrengthRangeText(*l.strengthRange));
                    break;
                }
                case InterpolationBasis::WeatheringAndIndex: {
                    const auto m = index.match(source);
                    ASSERT_TRUE(m.hasMatch()) << qPrintable(what);
                    EXPECT_EQ(m.captured(1), WeatheringText(*d.weathering)) << qPrintable(what);
                    EXPECT_EQ(Number(m, 2), d.integrityIndex) << qPrintable(what);
                    EXPECT_EQ(m.captured(3), IntegrityText(*rule.integrity)) << qPrintable(what);
                    // Whether qpr has a line decides for both resistances: the printed sentence
                    // shows either two lines or two constants, so qsir must have its line whenever
                    // qpr does.
                    if (rule.qpr.line) {
                        ExpectLine(m, 4, *rule.qpr.line, d.integrityIndex, what + u" qpr"_s);
                        ExpectLine(m, 9, *rule.qsir.line, d.integrityIndex, what + u" qsir"_s);
                        ++lines;
                    } else {
                        EXPECT_EQ(Number(m, 14), rule.qpr.value) << qPrintable(what);
                        EXPECT_EQ(Number(m, 15), rule.qsir.value) << qPrintable(what);
                    }
                    break;
                }
            }
            // The coefficient multiplies the automatic qpr.
            const auto k = coefficient.match(source);
            // Holds both ways: the phrase must appear when the coefficient is on and must be
            // absent when it is off.
            EXPECT_EQ(k.hasMatch(), pile.design.endCoefficient.on) << qPrintable(what);
            if (k.hasMatch()) {
                ExpectPrinted(k.captured(1), pile.design.endCoefficient.value, 2, what + u" k"_s);
                // interpolatedQpr already includes the coefficient while rule.qpr.value does not:
                // 10000 from the rule at 1.10 is printed as 11000.00.
                ExpectPrinted(k.captured(2), l.interpolatedQpr, 2, what + u" qpr × k"_s);
                EXPECT_NEAR(l.interpolatedQpr, rule.qpr.value * pile.design.endCoefficient.value, 1e-6);
                ++coefficients;
            }
            // The larger or the smaller of the automatic and the hand value: the one used.
            const bool larger = pile.design.mode == ResistanceMode::LargerOfBoth;
            int found = 0;
            for (auto it = choice.globalMatch(source); it.hasNext(); ++found) {
                const auto m = it.next();
                const bool qpr = m.captured(1) == u"qpr"_s;
                EXPECT_EQ(m.captured(4), larger ? u"取大值"_s : u"取小值"_s) << qPrintable(what);
                ExpectPrinted(m.captured(2), qpr ? l.interpolatedQpr : l.interpolatedQsir, 2,
                              what + u" automatic"_s);
                ExpectPrinted(m.captured(3), (qpr ? d.specifiedQpr : d.specifiedQsir).value_or(0), 2,
                              what + u" hand value"_s);
                // Chosen from the printed numbers, so the sentence is consistent in itself: with
                // 11000.00 automatic and 9000.00 by hand the larger is 11000.00, and that must be
                // the value used. The tolerance covers the rounding to two decimals.
                const double chosen =
                    larger ? std::max(Number(m, 2), Number(m, 3)) : std::min(Number(m, 2), Number(m, 3));
                EXPECT_NEAR(qpr ? l.usedQpr : l.usedQsir, chosen, 0.0051) << qPrintable(what);
                ++choices;
            }
            // Two phrases, one for qpr and one for qsir, whenever hand and automatic values are
            // weighed against each other, and none under plain interpolation.
            EXPECT_EQ(found, pile.design.mode == ResistanceMode::Interpolated ? 0 : 2) << qPrintable(what);
        }
    }
    // Every mode under every basis was read, and every kind of phrase.
    EXPECT_EQ(seen.size(), 10u);
    EXPECT_GT(lines, 0);
    EXPECT_GT(tops, 0);
    EXPECT_GT(coefficients, 0);
    EXPECT_GT(choices, 0);
}

// Rebuilds each reason's text from the result and compares the whole sentence, so wording, numbers
// and order are all fixed.
TEST_F(ReportContent, ReasonsNameTheLayerTheValueAndTheBasis) {
    for (const ReportPile& pile : *piles_) {
        const QString text = Paragraphs(WordPart(u"基桩 "_s + pile.name));
        const QStringList reasons =
            text.mid(text.indexOf(u"判定："_s)).split(u'\n').filter(QRegularExpression(u"^\\d+\\. "_s));
        // The loop pairs reason i with item i of beyondStandard, so unequal counts must end the
        // test before an index can run past the list.
        ASSERT_EQ(size_t(reasons.size()), pile.result.beyondStandard.size()) << qPrintable(pile.name);
        for (qsizetype i = 0; i < reasons.size(); ++i) {
            const BeyondStandardItem& item = pile.result.beyondStandard[size_t(i)];
            const QString& reason = reasons[i];
            // Reasons are numbered from 1, and item.layer counts from 1 as well: the second item,
            // on layer 3, begins "2. 第 3 层", and its data is layers[2].
            const QString layer =
                QString::number(i + 1) + u". 第 "_s + QString::number(item.layer) + u" 层"_s;
            EXPECT_TRUE(reason.startsWith(layer)) << qPrintable(reason);
            const LayerResult& l = pile.result.layers[size_t(item.layer - 1)];
            switch (item.reason) {
                // No automatic value is named in this sentence. The numbers printed are the ones
                // used.
                case BeyondStandardReason::HandValues:
                    EXPECT_EQ(reason, layer + u"的 qpr、qsir 为人工指定值（qpr = "_s + Fixed2(l.usedQpr) +
                                          u" kPa，qsir = "_s + Fixed2(l.usedQsir) +
                                          u" kPa），未按岩石单轴抗压强度取值"_s);
                    break;
                case BeyondStandardReason::WeatheringBasis: {
                    const LayerDesign& d = pile.design.layers[size_t(item.layer - 1)];
                    // The basis decides what is named beside the weathering: the index Kv or the
                    // degree of integrity. The design's field for that basis must therefore be
                    // filled.
                    const QString which =
                        pile.design.basis == InterpolationBasis::WeatheringAndIndex
                            ? u"按岩石风化程度与岩体完整性指数取值（"_s + WeatheringText(*d.weathering) +
                                  u"，Kv = "_s + FormatGeneral(d.integrityIndex) + u"）"_s
                            : u"按岩石风化程度与岩体完整程度取值（"_s + WeatheringText(*d.weathering) +
                                  u"，岩体"_s + IntegrityText(*d.integrity) + u"）"_s;
                    EXPECT_EQ(reason, layer + which + u"，不是标准的岩石单轴抗压强度规则"_s);
                    break;
                }
                case BeyondStandardReason::SpecifiedQprTaken:
                case BeyondStandardReason::SpecifiedQsirTaken: {
                    // The two reasons differ only in the resistance they name. The value taken is
                    // read from the used field, and the automatic one it replaced is given in
                    // brackets with the direction of the choice.
                    const bool qpr = item.reason == BeyondStandardReason::SpecifiedQprTaken;
                    const bool larger = pile.design.mode == ResistanceMode::LargerOfBoth;
                    EXPECT_EQ(reason, layer + (qpr ? u"的 qpr"_s : u"的 qsir"_s) + u" 取人工指定值 "_s +
                                          Fixed2(qpr ? l.usedQpr : l.usedQsir) + u" kPa（自动插值 "_s +
                                          Fixed2(qpr ? l.interpolatedQpr : l.interpolatedQsir) +
                                          (larger ? u" kPa，取大值）"_s : u" kPa，取小值）"_s));
                    break;
                }
            }
        }
    }
}

TEST_F(ReportContent, NoMarkupOfSubscriptsIsLeftInTheText) {
    // Every "_" and "^" of the formulas' writing became a subscript or a superscript.
    for (const QJsonArray vList = (*word_)[u"body"_s].toArray(); const auto& v : vList) {
        // Adds the cells to the block's own text, so one check serves paragraphs and tables alike.
        QString text = v.toObject()[u"text"_s].toString();
        for (const QJsonArray rowList = v.toObject()[u"rows"_s].toArray(); const auto& row : rowList)
            for (const QJsonArray cellList = row.toArray(); const auto& cell : cellList)
                text += cell.toString();
        EXPECT_FALSE(text.contains(u'_') || text.contains(u'^')) << qPrintable(text);
    }
    for (const QString& page : *pages_)
        EXPECT_FALSE(page.contains(u'_') || page.contains(u'^')) << qPrintable(page);
}

// The pictures of the README: the cover, a pile's first two pages and the summary, of the PDF
// and of the Word file as LibreOffice shows it.
TEST_F(ReportContent, Pictures) {
    const QString folder = qEnvironmentVariable("ORMOLAN_SCREENSHOT_DIR");
    // Without the variable the test is skipped, so an ordinary run writes no pictures.
    if (folder.isEmpty()) GTEST_SKIP() << "ORMOLAN_SCREENSHOT_DIR not set";
    const auto picture = [&](const QString& pdf, int page, const QString& name) {
        const QString n = QString::number(page);
        // The same page number as first and last renders one page, and -singlefile keeps pdftoppm
        // from adding that number to the name, so the file is exactly name + ".png".
        RunTool(u"pdftoppm"_s, {u"-png"_s, u"-r"_s, u"60"_s, u"-f"_s, n, u"-l"_s, n, u"-singlefile"_s, pdf,
                                QDir(folder).filePath(name)});
        EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(name + u".png"_s)));
    };
    const auto pictures = [&](const QString& pdf, const QString& prefix) {
        const QStringList pages = PdfPages(pdf);
        // The first page that holds `text`, the contents (which name every part) left out.
        const auto first = [&](const QString& text) {
            for (qsizetype i = 0; i < pages.size(); ++i)
                if (Squeezed(pages[i]).contains(Squeezed(text)) &&
                    pages[i].split(u'\n').filter(QRegularExpression(u"^\\s*目录\\s*$"_s)).isEmpty())
                    return int(i) + 1;
            return 0;
        };
        // The title of the pile's first section is part of the text sought, so this finds the page
        // where the pile begins and not just one that mentions ZH10.
        const int pile = first(u"基桩 ZH10 1 基本参数"_s);
        // A fatal failure in here leaves this lambda alone and not the test, so the other file's
        // pictures can still be made.
        ASSERT_GT(pile, 0);
        picture(pdf, 1, prefix + u"-cover"_s);
        picture(pdf, pile, prefix + u"-pile-1"_s);
        picture(pdf, pile + 2, prefix + u"-pile-3"_s);  // the formulas and the verdict
        picture(pdf, first(u"基桩计算结果汇总"_s), prefix + u"-summary"_s);
    };
    // The PDF's pictures come first, so they are written even where LibreOffice is missing and the
    // test ends as skipped.
    pictures(dir_->filePath(u"report.pdf"_s), u"calcreport-pdf"_s);
    if (!HaveLibreOffice())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed: no pictures of the Word file";
    const QString lo =
        ConvertWithLibreOffice(dir_->filePath(u"report.docx"_s), dir_->filePath(u"pictures"_s));
    ASSERT_FALSE(lo.isEmpty());
    pictures(lo, u"calcreport-word"_s);
}

// Takes the rows from the Word file and looks for them in the PDF. As both come from one document,
// a row missing here was lost while drawing the PDF.
TEST_F(ReportContent, PdfHoldsEveryTableRowOfTheDocument) {
    // Drawn cell after cell, so that -raw reads a row whole, across page breaks too.
    const QString raw =
        Squeezed(RunTool(u"pdftotext"_s, {u"-raw"_s, dir_->filePath(u"report.pdf"_s), u"-"_s}));
    int rows = 0;
    for (const QJsonArray vList = (*word_)[u"body"_s].toArray(); const auto& v : vList) {
        for (const QJsonArray rowList = v.toObject()[u"rows"_s].toArray(); const auto& row : rowList) {
            QString cells;
            for (const QJsonArray cellList = row.toArray(); const auto& cell : cellList)
                cells += cell.toString();
            EXPECT_TRUE(raw.contains(Squeezed(cells))) << qPrintable(cells);
            ++rows;
        }
    }
    // As with the LibreOffice text, a floor on the count makes sure that rows were really
    // compared.
    EXPECT_GT(rows, 200);
}
