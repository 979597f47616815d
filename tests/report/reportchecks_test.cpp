// The checks of a pile in the calculation report, read back from both files: the soil layers
// counted in Qu, the load against Ra, the pile body against the design force, which governs
// and the socket-depth hints; a pile without checks reads exactly as before.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>

#include "calc/conclusion.h"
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

// Runs with their style marked: "Q_{sr}", "m^{2}", "**超规**".
QString Marked(const Runs& runs) {
    QString out;
    for (const Run& run : runs) {
        switch (run.style) {
            case RunStyle::Normal:
                out += run.text;
                break;
            case RunStyle::Bold:
                out += u"**"_s + run.text + u"**"_s;
                break;
            case RunStyle::Subscript:
                out += u"_{"_s + run.text + u'}';
                break;
            case RunStyle::Superscript:
                out += u"^{"_s + run.text + u'}';
                break;
        }
    }
    return out;
}

const ProjectInfo kInfo{
    u"滨江花园二期"_s, u"GC-2026-017"_s, u"3号楼"_s, u"华东建筑设计研究院"_s, u"张工"_s, {},
    u"王工"_s,         u"2026-12-25"_s};

// The document block after block: headings with their level, paragraphs (their runs marked),
// tables row by row with " | " between the cells, lines to sign, page breaks.
QString DocumentText(const Document& document) {
    QStringList lines;
    for (const Section& section : document.sections) {
        lines << u"== "_s + section.headerLeft + u" / "_s + section.headerRight +
                     (section.orientation == Orientation::Landscape ? u" (landscape)"_s : QString());
        for (const Block& block : section.blocks) {
            if (const auto* h = std::get_if<Heading>(&block)) {
                lines << QString(h->level, u'#') + u' ' + h->text;
            } else if (const auto* p = std::get_if<Paragraph>(&block)) {
                // A paragraph bold by its style reads as bold runs do.
                const QString text = Marked(p->runs);
                lines << (Styles().of(p->style).bold ? u"**"_s + text + u"**"_s : text);
            } else if (const auto* t = std::get_if<Table>(&block)) {
                for (const TableRow& row : t->rows) {
                    QStringList cells;
                    for (const Cell& cell : row) cells << Marked(cell.runs);
                    lines << cells.join(u" | "_s);
                }
            } else if (const auto* s = std::get_if<SignBlock>(&block)) {
                for (const SignLine& line : s->lines) lines << line.label + u"："_s + line.value;
            } else if (const auto* beside = std::get_if<Beside>(&block)) {
                for (const TableRow& row : beside->table.rows) {
                    QStringList cells;
                    for (const Cell& cell : row) cells << Marked(cell.runs);
                    lines << cells.join(u" | "_s);
                }
                lines << u"[图 "_s + beside->caption + u"] "_s + beside->drawing.description;
            } else if (std::holds_alternative<Contents>(block)) {
                lines << u"[目录]"_s;
            } else if (std::holds_alternative<PageBreak>(block)) {
                lines << u"--- page ---"_s;
            }
        }
    }
    return lines.join(u'\n') + u'\n';
}

// A square pile 1000 × 1000 (Ap = 1 m², μ = 4 m) on one layer of hand values: Qsr = 4 × 500 ×
// lr, Qpr = 10000 kN; with lr = 1 m, Qu = 12000 kN and Ra = 6000 kN exactly.
CapacityRequest Square(const char* lr, ChecksTexts checks,
                       ResultPrecision precision = ResultPrecision::TwoDecimals) {
    CapacityRequest r = report_piles::Request(
        SectionType::Rectangular, "1000", "1000", ResistanceMode::Specified, InterpolationBasis::RockStrength,
        false, precision, {report_piles::Layer(1, lr, "", "", "", "", "10000", "500")});
    r.checks = std::move(checks);
    return r;
}

ChecksTexts Loads(const QString& nk, const QString& nkMax, const QString& n = {}) {
    ChecksTexts c;
    c.nk = nk;
    c.nkMax = nkMax;
    c.n = n;
    return c;
}

// The piles of the checks, ZH1 ... ZH15.
std::vector<CapacityRequest> CheckedRequests() {
    std::vector<CapacityRequest> out;
    // ZH1: d = 1000 with 10 m × 40 kPa and 5 m × 60 kPa of soil: Qss = π × 1.0 × 700 = 2199.11 kN.
    ChecksTexts soil;
    soil.soilOn = true;
    soil.soil = {{u"粉质黏土"_s, u"10"_s, u"40"_s}, {u"中砂_2"_s, u"5"_s, u"60"_s}};
    CapacityRequest round = report_piles::Request(
        SectionType::Round, "1000", "0", ResistanceMode::Specified, InterpolationBasis::RockStrength, false,
        ResultPrecision::Units, {report_piles::Layer(1, "1", "", "", "", "", "9000", "800")});
    round.checks = soil;
    out.push_back(round);
    // ZH2: the load alone, without Nk,max. ZH3: Nk = Ra and Nk,max = 1.2·Ra exactly.
    out.push_back(Square("1", Loads(u"3000"_s, {})));
    out.push_back(Square("1", Loads(u"6000"_s, u"7200"_s)));
    // ZH4: the body alone without the spiral, N = 0.75 × 14.3 × 10^6 N exactly.
    out.push_back(Square("1", Loads({}, {}, u"10725"_s)));
    // ZH5: the body with the spiral fails and governs: 0.85 × 19.1 × 10^6 + 0.9 × 360 × 8000 N.
    ChecksTexts spiral = Loads(u"6000"_s, {}, u"20000"_s);
    spiral.concrete = ConcreteGrade::C40;
    spiral.pileKind = PileKind::Precast;
    spiral.spiral = true;
    spiral.as = u"8000"_s;
    out.push_back(Square("1", spiral));
    // ZH6: soil counted on a short socket (0.19 m), Nk and Nk,max fail, the ground governs.
    ChecksTexts shortSocket = Loads(u"7000"_s, u"7500"_s, u"5000"_s);
    shortSocket.soilOn = true;
    shortSocket.soil = {{{}, u"2"_s, u"50"_s}};
    shortSocket.concrete = ConcreteGrade::C25;
    shortSocket.pileKind = PileKind::DryBored;
    out.push_back(Square("0.19", shortSocket));
    // ZH7: a socket of 0.2 m has no hint; Nk,max alone is refused for the load check. ZH8: no
    // socket at all.
    out.push_back(Square("0.2", Loads({}, u"1000"_s)));
    ChecksTexts soft = Loads(u"1000"_s, {}, u"1000"_s);
    soft.pileKind = PileKind::SoftSoilDisplaced;
    out.push_back(Square("0", soft));
    // ZH9: the soil switched on over an empty grid counts 0, on a short socket: the hint alone.
    // ZH10: a short socket whose inputs check nothing (a concrete grade alone): no section.
    ChecksTexts noSoil;
    noSoil.soilOn = true;
    out.push_back(Square("0.1", noSoil));
    ChecksTexts concrete;
    concrete.concrete = ConcreteGrade::C50;
    out.push_back(Square("0.1", concrete));
    // ZH11: HRB500 in the axial compression of the body, fy' = 400 N/mm²: (0.75 × 14.3 × 10^6 +
    // 0.9 × 400 × 8000) N = 13605 kN.
    ChecksTexts hrb500 = Loads(u"6000"_s, {}, u"13605"_s);
    hrb500.spiral = true;
    hrb500.as = u"8000"_s;
    hrb500.steel = SteelGrade::HRB500;
    out.push_back(Square("1", hrb500));
    // ZH12: at 百位取整 Ra = 1000 × 7.8493 + 5000 = 12849.3 kN is adopted as 12800: Nk = 12810
    // does not hold.
    out.push_back(Square("7.8493", Loads(u"12810"_s, {}), ResultPrecision::Hundreds));
    // ZH13: a body that needs the buckling factor. ZH14: a C20 body.
    ChecksTexts buckling = Loads(u"5000"_s, {}, u"5000"_s);
    buckling.buckling = true;
    out.push_back(Square("1", buckling));
    ChecksTexts c20 = Loads({}, {}, u"5000"_s);
    c20.concrete = ConcreteGrade::C20;
    out.push_back(Square("1", c20));
    // ZH15: d = 1500 on a socket of 0.15 m: 0.2d = 0.30 m governs the hint.
    CapacityRequest wide = report_piles::Request(
        SectionType::Round, "1500", "0", ResistanceMode::Specified, InterpolationBasis::RockStrength, false,
        ResultPrecision::TwoDecimals, {report_piles::Layer(1, "0.15", "", "", "", "", "9000", "800")});
    wide.checks = Loads(u"3000"_s, {});
    out.push_back(wide);
    return out;
}

}  // namespace

// Four piles of the report's table (hand values, nine layers with the coefficient, an ellipse,
// the Kv basis), none with a check: their report reads as the golden text (未验算, no checks
// section), also when the checks screen holds inputs that check nothing (soil rows with the
// switch off, another concrete, the spiral ticked with bars, no force).
TEST(ReportChecks, PilesWithoutChecksReadAsBefore) {
    QFile golden(QStringLiteral(ORMOLAN_TESTS_SOURCE_DIR "/report/piles_without_checks.txt"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    const QString before = QString::fromUtf8(golden.readAll());
    std::vector<CapacityRequest> requests;
    const size_t chosen[] = {0, 2, 6, 9};
    for (const size_t i : chosen) requests.push_back(report_piles::Requests()[i]);
    // The piles under their names in the whole table.
    const auto piles = [&] {
        std::vector<ReportPile> out = report_piles::Piles(requests);
        for (size_t i = 0; i < out.size(); ++i) out[i].name = u"ZH"_s + QString::number(chosen[i] + 1);
        return out;
    };
    const auto text = [](const std::vector<ReportPile>& of) {
        return DocumentText(BuildCalculationReport(kInfo, of, u"Ormolan 1.2.3"_s)).toStdString();
    };
    EXPECT_EQ(text(piles()), before.toStdString());

    for (CapacityRequest& request : requests) {
        request.checks.soil = {{u"粉质黏土"_s, u"10"_s, u"40"_s}};
        request.checks.concrete = ConcreteGrade::C40;
        request.checks.spiral = true;
        request.checks.as = u"8042"_s;
    }
    const std::vector<ReportPile> set = piles();
    ASSERT_EQ(set.size(), 4u);
    EXPECT_TRUE(set[0].result.checks.evaluated);  // set, but checking nothing
    EXPECT_EQ(text(set), before.toStdString());
}

namespace {

// A number printed with `decimals` decimals reads back to `value`.
void ExpectPrinted(const QString& text, double value, int decimals, const QString& what) {
    bool ok = false;
    const double read = text.toDouble(&ok);
    ASSERT_TRUE(ok) << qPrintable(what) << ": '" << qPrintable(text) << "' is no number";
    const int shown = text.contains(u'.') ? int(text.size() - text.indexOf(u'.') - 1) : 0;
    EXPECT_EQ(shown, decimals) << qPrintable(what) << ": " << qPrintable(text);
    EXPECT_LE(std::abs(read - value), 0.5 * std::pow(10.0, -decimals) * (1 + 1e-9) + 1e-9 * std::abs(value))
        << qPrintable(what) << ": printed " << qPrintable(text) << " for " << value;
}

// A number printed with `least` decimals or more reads back to `value` within half a unit of
// its last decimal.
void ExpectPrintedAtLeast(const QString& text, double value, int least, const QString& what) {
    const int shown = text.contains(u'.') ? int(text.size() - text.indexOf(u'.') - 1) : 0;
    EXPECT_GE(shown, least) << qPrintable(what) << ": " << qPrintable(text);
    ExpectPrinted(text, value, shown, what);
}

// The report of the checked piles, written both ways once for the suite.
class ReportChecksContent : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        piles_ = new std::vector<ReportPile>(report_piles::Piles(CheckedRequests()));
        dir_ = new QTemporaryDir;
        const Document document = BuildCalculationReport(kInfo, *piles_, u"Ormolan 1.2.3"_s);
        const PdfResult pdf = RenderPdf(document);
        ASSERT_TRUE(pdf.ok());
        ASSERT_TRUE(WriteBytes(dir_->filePath(u"report.pdf"_s), pdf.bytes));
        ASSERT_TRUE(WriteBytes(dir_->filePath(u"report.docx"_s), RenderDocx(document).bytes));
        pages_ = new QStringList(PdfPages(dir_->filePath(u"report.pdf"_s)));
        word_ = new QJsonObject(ReadDocx(dir_->filePath(u"report.docx"_s)));
    }
    static void TearDownTestSuite() {
        delete piles_;
        delete dir_;
        delete pages_;
        delete word_;
    }

    // The Word file's blocks of pile `name`, from its Heading 1 to the next.
    static QJsonArray WordPart(const QString& name) {
        return report_tools::WordPart(*word_, u"基桩 "_s + name);
    }
    static QStringList WordLines(const QString& name) {
        QStringList out;
        for (const QJsonArray vList = WordPart(name); const auto& v : vList)
            if (v.toObject()[u"kind"_s] == u"p"_s) out << v.toObject()[u"text"_s].toString();
        return out;
    }
    static std::vector<QJsonArray> WordTables(const QString& name) {
        return report_tools::WordTables(WordPart(name));
    }
    // The PDF pages of pile `name`, as one text without blanks.
    static QString PdfPile(const QString& name) {
        QString out;
        const QRegularExpression header(u"基桩"_s + name + u"(?!\\d)"_s);
        for (const QString& page : *pages_)
            if (header.match(Squeezed(page.section(u'\n', 0, 0))).hasMatch()) out += Squeezed(page);
        return out;
    }
    // The pile's text in both files, without blanks: the PDF's, then the Word file's.
    static std::array<QString, 2> Texts(const ReportPile& pile) {
        return {PdfPile(pile.name), Squeezed(WordLines(pile.name).join(u'\n'))};
    }
    static const ReportPile& Pile(const QString& name) {
        for (const ReportPile& pile : *piles_)
            if (pile.name == name) return pile;
        ADD_FAILURE() << "no pile " << qPrintable(name);
        return piles_->front();
    }

    static std::vector<ReportPile>* piles_;
    static QTemporaryDir* dir_;
    static QStringList* pages_;
    static QJsonObject* word_;
};
std::vector<ReportPile>* ReportChecksContent::piles_ = nullptr;
QTemporaryDir* ReportChecksContent::dir_ = nullptr;
QStringList* ReportChecksContent::pages_ = nullptr;
QJsonObject* ReportChecksContent::word_ = nullptr;

const QString kNumber = u"(-?[0-9]+(?:\\.[0-9]+)?)"_s;

}  // namespace

TEST_F(ReportChecksContent, CountedSoilReadsBackInQuInBothFiles) {
    ASSERT_EQ(piles_->size(), CheckedRequests().size());
    const QString n = kNumber;
    for (const ReportPile& pile : *piles_) {
        const CapacityResult& r = pile.result;
        const ChecksResult& c = r.checks;
        for (const QString& text : Texts(pile)) {
            const QString what = pile.name + u": "_s + text.left(40);
            if (!c.soilCounted) {
                EXPECT_TRUE(text.contains(u"Qu=Qsr+Qpr="_s) && text.contains(u"不计土层侧阻力Qss"_s))
                    << qPrintable(what);
                EXPECT_FALSE(text.contains(u"Qss="_s)) << qPrintable(what);
                continue;
            }
            // Qss = μs·Σ qsis·li = μ × (qsis × li + ...) = Qss kN, and its article; 0 without rows.
            const auto qss = QRegularExpression(u"Qss=μs·Σqsik·li="_s + n + u"×\\(?([0-9.×+]+?)\\)?="_s + n +
                                                u"kN（JGJ/T72-2017第8\\.3\\.12条，μs=μr）"_s)
                                 .match(text);
            EXPECT_EQ(qss.hasMatch(), !c.soil.empty()) << qPrintable(what);
            if (c.soil.empty()) {
                EXPECT_TRUE(
                    text.contains(u"Qss=μs·Σqsik·li=0.00kN（未填写土层）（JGJ/T72-2017第8.3.12条，μs=μr）"_s))
                    << qPrintable(what);
            } else if (qss.hasMatch()) {
                ExpectPrintedAtLeast(qss.captured(1), r.perimeter / 1000, 4, what + u" μs"_s);
                const QStringList terms = qss.captured(2).split(u'+');
                ASSERT_EQ(size_t(terms.size()), c.soil.size()) << qPrintable(what);
                for (size_t i = 0; i < c.soil.size(); ++i) {
                    const QStringList factors = terms[qsizetype(i)].split(u'×');
                    ASSERT_EQ(factors.size(), 2) << qPrintable(what);
                    ExpectPrintedAtLeast(factors[0], c.soil[i].qsis, 2, what + u" qsik"_s);
                    ExpectPrintedAtLeast(factors[1], c.soil[i].thickness, 2, what + u" li"_s);
                }
                ExpectPrinted(qss.captured(3), c.qss, 2, what + u" Qss"_s);
            }
            // Qu = Qss + Qsr + Qpr, and Ra of that Qu.
            const auto qu = QRegularExpression(u"Qu=Qss\\+Qsr\\+Qpr="_s + n + u"\\+"_s + n + u"\\+"_s + n +
                                               u"="_s + n + u"kN（第8\\.3\\.12条；计入土层侧阻力Qss）"_s)
                                .match(text);
            ASSERT_TRUE(qu.hasMatch()) << qPrintable(what);
            ExpectPrinted(qu.captured(1), c.qss, 2, what + u" Qss put in"_s);
            ExpectPrinted(qu.captured(2), r.qsr, 2, what + u" Qsr put in"_s);
            ExpectPrinted(qu.captured(3), r.qpr, 2, what + u" Qpr put in"_s);
            ExpectPrinted(qu.captured(4), r.qu, 2, what + u" Qu"_s);
            EXPECT_DOUBLE_EQ(r.qu, c.qss + r.qsr + r.qpr);
            const auto ra = QRegularExpression(u"Ra=Qu/K="_s + n + u"/2\\.00="_s + n + u"kN"_s).match(text);
            ASSERT_TRUE(ra.hasMatch()) << qPrintable(what);
            ExpectPrinted(ra.captured(1), r.qu, 2, what + u" Qu in Ra"_s);
            ExpectPrinted(ra.captured(2), r.ra, 2, what + u" Ra"_s);
        }
        // The tables of the Word file: the rock layers' shares of the socket's own Qu, then the
        // soil layers, their names as typed.
        const std::vector<QJsonArray> tables = WordTables(pile.name);
        ASSERT_EQ(tables.size(), c.soil.empty() ? 3u : 4u) << qPrintable(pile.name);
        EXPECT_EQ(tables[2][0].toArray()[4].toString(),
                  c.soilCounted ? u"Qsir / (Qsr + Qpr)"_s : u"Qsir / Qu"_s);
        if (c.soil.empty()) continue;
        const QJsonArray& soil = tables[3];
        ASSERT_EQ(size_t(soil.size()), c.soil.size() + 1);
        for (size_t i = 0; i < c.soil.size(); ++i) {
            const QJsonArray row = soil[qsizetype(i) + 1].toArray();
            const QString name = pile.design.checks.soil[i].name;
            EXPECT_EQ(row[1].toString(), name.isEmpty() ? u"-"_s : name);
            ExpectPrintedAtLeast(row[2].toString(), c.soil[i].thickness, 2, pile.name + u" li"_s);
            ExpectPrintedAtLeast(row[3].toString(), c.soil[i].qsis, 2, pile.name + u" qsik"_s);
            ExpectPrinted(row[4].toString(), c.soil[i].qssi, 2, pile.name + u" Qssi"_s);
        }
    }
    // The switch on over an empty grid counts the soil, as 0.
    EXPECT_TRUE(Pile(u"ZH9"_s).result.checks.soilCounted);
    EXPECT_EQ(Pile(u"ZH9"_s).result.checks.qss, 0);
    // The hand-worked pile: π × 1.0 × (10 × 40 + 5 × 60) = 2199.11 kN on a socket of 9581.86 kN.
    const QStringList zh1 = WordLines(u"ZH1"_s);
    EXPECT_TRUE(
        zh1.contains(u"Qss = μs·Σ qsik·li = 3.141593 × (40.00 × 10.00 + 60.00 × 5.00) = 2199.11 kN　"
                     u"（JGJ/T 72-2017 第8.3.12条，μs = μr）"_s));
    EXPECT_TRUE(
        zh1.contains(u"Qu = Qss + Qsr + Qpr = 2199.11 + 2513.27 + 7068.58 = 11780.97 kN　"
                     u"（第 8.3.12 条；计入土层侧阻力 Qss）"_s));
    EXPECT_EQ(WordTables(u"ZH1"_s)[3][2].toArray()[1].toString(), u"中砂_2"_s);  // no subscript made of it
    EXPECT_EQ(WordTables(u"ZH1"_s)[3][0].toArray()[3].toString(), u"qsik (kPa)"_s);
    EXPECT_TRUE(zh1.contains(u"注：qsik 为勘察报告提供的各土层极限侧阻力标准值。"_s));
}

TEST_F(ReportChecksContent, EveryNumberOfTheChecksReadsBackInBothFiles) {
    const QString n = kNumber;
    int loads = 0, bodies = 0, spirals = 0, governing = 0;
    for (const ReportPile& pile : *piles_) {
        const ChecksResult& c = pile.result.checks;
        for (const QString& text : Texts(pile)) {
            const QString what = pile.name + u": "_s + text.left(40);
            const auto match = [&](const QString& pattern) {
                QRegularExpressionMatch m = QRegularExpression(pattern).match(text);
                EXPECT_TRUE(m.hasMatch()) << qPrintable(what) << " lacks " << qPrintable(pattern);
                return m;
            };
            const auto verdict = [&](const QRegularExpressionMatch& m, int at, const RatioCheck& check) {
                EXPECT_EQ(m.captured(at), check.satisfied ? u"满足"_s : u"不满足"_s) << qPrintable(what);
            };
            const bool section = c.anyCheck() || !c.faults.empty() || c.bodyRequested;
            EXPECT_EQ(text.contains(u"4验算"_s), section) << qPrintable(what);
            EXPECT_EQ(text.contains(u"验算结论："_s), section) << qPrintable(what);
            EXPECT_TRUE(text.contains(section ? u"5判定"_s : u"4判定"_s)) << qPrintable(what);
            if (c.nk) {
                if (auto m = match(u"轴心竖向力作用下Nk≤Ra：Nk/Ra="_s + n + u"/"_s + n + u"="_s + n +
                                   u"，(满足|不满足)"_s);
                    m.hasMatch()) {
                    ExpectPrintedAtLeast(m.captured(1), c.nk->load, 2, what + u" Nk"_s);
                    EXPECT_EQ(m.captured(2).toDouble(), c.adoptedRa) << qPrintable(what);
                    ExpectPrinted(m.captured(3), c.nk->ratio, 2, what + u" Nk / Ra"_s);
                    verdict(m, 4, *c.nk);
                    ++loads;
                }
            }
            if (c.nkMax) {
                if (auto m = match(u"偏心竖向力作用下Nk,max≤1\\.2Ra：Nk,max/\\(1\\.2·Ra\\)="_s + n +
                                   u"/\\(1\\.2×"_s + n + u"\\)="_s + n + u"，(满足|不满足)"_s);
                    m.hasMatch()) {
                    ExpectPrintedAtLeast(m.captured(1), c.nkMax->load, 2, what + u" Nk,max"_s);
                    EXPECT_EQ(m.captured(2).toDouble(), c.adoptedRa) << qPrintable(what);
                    ExpectPrinted(m.captured(3), c.nkMax->ratio, 2, what + u" Nk,max / 1.2Ra"_s);
                    verdict(m, 4, *c.nkMax);
                    ++loads;
                }
            }
            if (c.n) {
                const BodyCapacity& b = c.body;
                if (auto m = match(u"ψc="_s + n + u"（JGJ94-2008第5\\.8\\.3条；所选桩型："_s); m.hasMatch()) {
                    EXPECT_EQ(m.captured(1).toDouble(), b.psiC) << qPrintable(what);
                }
                if (auto m = match(u"fc="_s + n + u"N/mm2（(C\\d\\d)，GB50010-2010表4\\.1\\.4-1）"_s);
                    m.hasMatch()) {
                    EXPECT_EQ(m.captured(1).toDouble(), b.fc) << qPrintable(what);
                    EXPECT_EQ(m.captured(2), ConcreteItems().at(int(pile.design.checks.concrete)))
                        << qPrintable(what);
                }
                // HRB500 in axial compression by the standard's words, its grade after them.
                auto fy = QRegularExpression(
                              u"fy'="_s + n +
                              u"N/mm2（(H[PR]B\\d+)，GB50010-2010（2015年版）表4\\.2\\.3-1），As'="_s + n +
                              u"mm2"_s)
                              .match(text);
                if (!fy.hasMatch())
                    fy = QRegularExpression(
                             u"fy'="_s + n +
                             u"N/mm2（GB50010-2010第4\\.2\\.3条，轴心受压），钢筋(HRB500)，As'="_s + n +
                             u"mm2"_s)
                             .match(text);
                ASSERT_EQ(fy.hasMatch(), b.spiralTerm) << qPrintable(what);
                if (fy.hasMatch()) {
                    EXPECT_EQ(fy.captured(1).toDouble(), b.fy) << qPrintable(what);
                    EXPECT_EQ(fy.captured(2), SteelItems().at(int(pile.design.checks.steel)))
                        << qPrintable(what);
                    EXPECT_EQ(fy.captured(3).toDouble(), b.as) << qPrintable(what);
                    ++spirals;
                }
                if (auto m = match(u"Aps=Ap="_s + n + u"mm2"_s); m.hasMatch())
                    ExpectPrinted(m.captured(1), b.aps, 2, what + u" Aps"_s);
                // The capacity with the numbers put in: 5.8.2-1 or 5.8.2-2.
                const QString formula = b.spiralTerm ? u"ψc·fc·Aps\\+0\\.9·fy'·As'"_s : u"ψc·fc·Aps"_s;
                EXPECT_TRUE(text.contains(
                    b.spiralTerm ? u"桩顶以下5d范围桩身螺旋式箍筋间距不大于100mm，且符合第4.1.1条规定，"
                                   u"按式(5.8.2-1)计入纵向主筋：N≤ψc·fc·Aps+0.9·fy'·As'"_s
                                 : u"按式(5.8.2-2)计算，不计入纵向主筋：N≤ψc·fc·Aps"_s))
                    << qPrintable(what);
                const QString put = b.spiralTerm ? u"\\("_s + n + u"×"_s + n + u"×"_s + n + u"\\+0\\.9×"_s +
                                                       n + u"×"_s + n + u"\\)×10-3="_s
                                                 : n + u"×"_s + n + u"×"_s + n + u"×10-3="_s;
                if (auto m = match(u"桩身受压承载力="_s + formula + u"="_s + put + n + u"kN"_s);
                    m.hasMatch()) {
                    EXPECT_EQ(m.captured(1).toDouble(), b.psiC) << qPrintable(what);
                    EXPECT_EQ(m.captured(2).toDouble(), b.fc) << qPrintable(what);
                    ExpectPrinted(m.captured(3), b.aps, 2, what + u" Aps put in"_s);
                    const int last = b.spiralTerm ? 6 : 4;
                    if (b.spiralTerm) {
                        EXPECT_EQ(m.captured(4).toDouble(), b.fy) << qPrintable(what);
                        EXPECT_EQ(m.captured(5).toDouble(), b.as) << qPrintable(what);
                    }
                    ExpectPrinted(m.captured(last), b.capacity, 2, what + u" capacity"_s);
                }
                if (auto m = match(u"N≤桩身受压承载力：N/桩身受压承载力="_s + n + u"/"_s + n + u"="_s + n +
                                   u"，(满足|不满足)"_s);
                    m.hasMatch()) {
                    ExpectPrintedAtLeast(m.captured(1), c.n->load, 2, what + u" N"_s);
                    EXPECT_EQ(m.captured(2).toDouble(), b.adopted) << qPrintable(what);
                    ExpectPrinted(m.captured(3), c.n->ratio, 2, what + u" N / capacity"_s);
                    verdict(m, 4, *c.n);
                    ++bodies;
                }
            }
            if (c.governing != Governing::Unknown) {
                if (auto m = match(u"="_s + n + u"，N/桩身受压承载力="_s + n + u"：("_s +
                                   GoverningText(c.governing) + u")"_s);
                    m.hasMatch()) {
                    ExpectPrinted(m.captured(1),
                                  std::max(c.nk ? c.nk->ratio : 0.0, c.nkMax ? c.nkMax->ratio : 0.0), 2,
                                  what + u" ground ratio"_s);
                    ExpectPrinted(m.captured(2), c.n->ratio, 2, what + u" body ratio"_s);
                    ++governing;
                }
            }
        }
    }
    EXPECT_GT(loads, 0);
    EXPECT_GT(bodies, 0);
    EXPECT_GT(spirals, 0);
    EXPECT_GT(governing, 0);
}

// Hand-worked lines of each pile (the square pile: Ra = 6000 kN exactly with a socket of 1 m),
// as the Word file holds them and, without blanks, in the PDF; and lines a pile must not have.
TEST_F(ReportChecksContent, HandWorkedChecksWithTheirArticles) {
    const QString psiC =
        u"ψc = 0.75（JGJ 94-2008 第5.8.3条；所选桩型：泥浆护壁和套管护壁非挤土灌注桩、部分挤土灌注桩、挤土灌注桩）"_s;
    const QString stability =
        u"计算轴心受压混凝土桩正截面受压承载力时，一般取稳定系数φ=1.0（JGJ 94-2008 第5.8.4条）；高承台基桩、"
        u"桩身穿越可液化土或不排水抗剪强度小于10kPa的软弱土层的基桩须考虑压屈影响，本程序不计算稳定系数φ，"
        u"此类桩的桩身承载力验算不适用。"_s;
    const QString twoDecimals = u"Ra 按所选精度取值（两位小数）：Ra = 6000.00 kN"_s;
    const struct {
        const char16_t* pile;
        std::vector<QString> lines, absent;
    } cases[] = {
        {u"ZH1", {u"判定：未验算；超规"_s}, {u"4 验算"_s, u"提示"_s}},
        {u"ZH2",
         {twoDecimals, u"（1）单桩竖向承载力验算　（JGJ 94-2008 第5.2.1条）"_s,
          u"轴心竖向力作用下 Nk ≤ Ra：Nk / Ra = 3000.00 / 6000.00 = 0.50，满足"_s,
          u"未给出 Nk,max，不作偏心竖向力作用下的验算"_s, u"验算结论：满足"_s, u"判定：满足；超规"_s,
          u"验算：满足（所作各项验算均满足）"_s},
         {u"（2）桩身受压承载力验算　（JGJ 94-2008 第5.8.2条）"_s, u"桩身受压承载力亦按所选精度取值"_s}},
        {u"ZH3",
         {u"轴心竖向力作用下 Nk ≤ Ra：Nk / Ra = 6000.00 / 6000.00 = 1.00，满足"_s,
          u"偏心竖向力作用下 Nk,max ≤ 1.2Ra：Nk,max / (1.2·Ra) = 7200.00 / (1.2 × 6000.00) = 1.00，满足"_s,
          u"验算结论：满足"_s},
         {}},
        {u"ZH4",
         {twoDecimals + u"；桩身受压承载力亦按所选精度取值"_s,
          u"（1）桩身受压承载力验算　（JGJ 94-2008 第5.8.2条）"_s, stability,
          u"按式(5.8.2-2)计算，不计入纵向主筋：N ≤ ψc·fc·Aps"_s, psiC,
          u"fc = 14.3 N/mm2（C30，GB 50010-2010 表4.1.4-1）"_s, u"Aps = Ap = 1000000.00 mm2"_s,
          u"桩身受压承载力 = ψc·fc·Aps = 0.75 × 14.3 × 1000000.00 × 10-3 = 10725.00 kN"_s,
          u"N ≤ 桩身受压承载力：N / 桩身受压承载力 = 10725.00 / 10725.00 = 1.00，满足"_s,
          u"验算结论：满足"_s},
         {u"（1）单桩竖向承载力验算　（JGJ 94-2008 第5.2.1条）"_s, u"未勾选"_s}},
        {u"ZH5",
         {u"桩顶以下5d范围桩身螺旋式箍筋间距不大于100mm，且符合第4.1.1条规定，按式(5.8.2-1)计入纵向主筋：N ≤ ψc·fc·Aps + 0.9·fy'·As'"_s,
          u"ψc = 0.85（JGJ 94-2008 第5.8.3条；所选桩型：混凝土预制桩、预应力混凝土空心桩）"_s,
          u"fc = 19.1 N/mm2（C40，GB 50010-2010 表4.1.4-1）"_s,
          u"fy' = 360 N/mm2（HRB400，GB 50010-2010（2015年版）表4.2.3-1），As' = 8000 mm2"_s,
          u"桩身受压承载力 = ψc·fc·Aps + 0.9·fy'·As' = (0.85 × 19.1 × 1000000.00 + 0.9 × 360 × 8000) × 10-3 = 18827.00 kN"_s,
          u"N ≤ 桩身受压承载力：N / 桩身受压承载力 = 20000.00 / 18827.00 = 1.06，不满足"_s,
          u"（3）控制因素　（比值较大者控制）"_s,
          u"Nk / Ra = 1.00，N / 桩身受压承载力 = 1.06：桩身承载力控制"_s,
          u"验算结论：不满足（N ≤ 桩身受压承载力）"_s, u"判定：不满足（N≤桩身承载力）；超规"_s,
          u"验算：不满足（N ≤ 桩身受压承载力）"_s},
         {}},
        {u"ZH6",
         {u"Qss = μs·Σ qsik·li = 4.0000 × 50.00 × 2.00 = 400.00 kN　（JGJ/T 72-2017 第8.3.12条，μs = μr）"_s,
          u"Ra 按所选精度取值（两位小数）：Ra = 5390.00 kN；桩身受压承载力亦按所选精度取值"_s,
          u"轴心竖向力作用下 Nk ≤ Ra：Nk / Ra = 7000.00 / 5390.00 = 1.30，不满足"_s,
          u"偏心竖向力作用下 Nk,max ≤ 1.2Ra：Nk,max / (1.2·Ra) = 7500.00 / (1.2 × 5390.00) = 1.16，不满足"_s,
          u"ψc = 0.9（JGJ 94-2008 第5.8.3条；所选桩型：干作业非挤土灌注桩）"_s,
          u"桩身受压承载力 = ψc·fc·Aps = 0.9 × 11.9 × 1000000.00 × 10-3 = 10710.00 kN"_s,
          u"max(Nk / Ra, Nk,max / (1.2·Ra)) = 1.30，N / 桩身受压承载力 = 0.47：岩土支承力Ra控制"_s,
          u"提示：嵌岩深度hr = 0.19 m 小于0.2 m（JGJ 94-2008 第3.3.3条）"_s,
          u"验算结论：不满足（Nk ≤ Ra、Nk,max ≤ 1.2Ra）"_s},
         {}},
        {u"ZH7",
         {u"（1）单桩竖向承载力验算　（JGJ 94-2008 第5.2.1条）"_s,
          u"不作偏心竖向力作用下的验算：给出Nk,max时须给出Nk（JGJ 94-2008 第5.2.1条）"_s,
          u"验算结论：不满足（给出Nk,max时须给出Nk）"_s, u"判定：不满足（给出Nk,max时须给出Nk）；超规"_s},
         {u"提示"_s, u"Nk,max / (1.2·Ra) ="_s}},
        {u"ZH8",
         {u"ψc = 0.6（JGJ 94-2008 第5.8.3条；所选桩型：软土地区挤土灌注桩）"_s,
          u"提示：嵌岩深度为0：桩端未嵌入基岩，按端阻计算"_s, u"验算结论：满足"_s},
         {}},
        {u"ZH9",
         {u"提示：嵌岩深度hr = 0.10 m 小于0.2 m（JGJ 94-2008 第3.3.3条）"_s},
         {u"验算结论"_s, u"4 验算"_s}},
        {u"ZH10",
         {u"提示：嵌岩深度hr = 0.10 m 小于0.2 m（JGJ 94-2008 第3.3.3条）"_s, u"4 判定"_s},
         {u"4 验算"_s}},
        {u"ZH11",
         {u"fy' = 400 N/mm2（GB 50010-2010 第4.2.3条，轴心受压），钢筋 HRB500，As' = 8000 mm2"_s,
          u"桩身受压承载力 = ψc·fc·Aps + 0.9·fy'·As' = (0.75 × 14.3 × 1000000.00 + 0.9 × 400 × 8000) × 10-3 = 13605.00 kN"_s,
          u"N ≤ 桩身受压承载力：N / 桩身受压承载力 = 13605.00 / 13605.00 = 1.00，满足"_s},
         {u"435"_s}},
        {u"ZH12",
         {u"Ra 按所选精度取值（百位取整）：Ra = 12800 kN"_s,
          u"Ra = Qu / K = 25698.60 / 2.00 = 12849.30 kN　（第 8.3.9 条，K = 2.00）"_s,
          u"轴心竖向力作用下 Nk ≤ Ra：Nk / Ra = 12810.00 / 12800 = 1.00，不满足"_s,
          u"判定：不满足（Nk≤Ra）；超规"_s},
         {}},
        {u"ZH13",
         {stability,
          u"桩身承载力不适用：须考虑压屈影响（JGJ 94-2008 第5.8.4条），本程序不计算稳定系数φ：不作桩身受压承载力验算"_s,
          u"判定：满足（桩身承载力不适用）；超规"_s},
         {u"N ≤ 桩身受压承载力："_s, u"控制因素"_s}},
        {u"ZH14",
         {u"不作桩身受压承载力验算：桩身混凝土强度等级不得小于C25（JGJ 94-2008 第4.1.2条）"_s,
          u"判定：不满足（桩身混凝土强度等级不得小于C25）；超规"_s},
         {u"fc = "_s}},
        {u"ZH15", {u"提示：嵌岩深度hr = 0.15 m 小于0.2d = 0.30 m（JGJ 94-2008 第3.3.3条）"_s}, {}},
    };
    // ZH10's inputs are set and its socket is short, yet nothing is checked.
    EXPECT_TRUE(Pile(u"ZH10"_s).result.checks.evaluated);
    EXPECT_EQ(Pile(u"ZH10"_s).result.checks.hint, SocketHint::ShortSocket);
    for (const auto& c : cases) {
        const QString name = QString::fromUtf16(c.pile);
        const QStringList word = WordLines(name);
        const QString pdf = PdfPile(name);
        for (const QString& line : c.lines) {
            EXPECT_TRUE(word.contains(line)) << qPrintable(name) << " lacks in Word: " << qPrintable(line);
            EXPECT_TRUE(pdf.contains(Squeezed(line)))
                << qPrintable(name) << " lacks in the PDF: " << qPrintable(line);
        }
        for (const QString& line : c.absent) {
            EXPECT_FALSE(word.join(u'\n').contains(line)) << qPrintable(name) << ": " << qPrintable(line);
            EXPECT_FALSE(pdf.contains(Squeezed(line))) << qPrintable(name) << ": " << qPrintable(line);
        }
    }
    // The subscripts are real ones: "k,max" lowered, not typed on the line.
    for (const QJsonArray vList = WordPart(u"ZH3"_s); const auto& v : vList) {
        const QJsonObject p = v.toObject();
        if (p[u"text"_s].toString().startsWith(u"偏心竖向力作用下"_s)) {
            EXPECT_EQ(p[u"subscripts"_s].toArray(), QJsonArray({u"k,max"_s, u"a"_s, u"k,max"_s, u"a"_s}));
        }
    }
}

// The picture of the README: the checks of ZH6 (soil, the load failing, the body, which
// governs, the hint), from the PDF.
TEST_F(ReportChecksContent, Picture) {
    const QString folder = qEnvironmentVariable("ORMOLAN_SCREENSHOT_DIR");
    if (folder.isEmpty()) GTEST_SKIP() << "ORMOLAN_SCREENSHOT_DIR not set";
    qsizetype page = 0;
    while (page < pages_->size() && !(Squeezed((*pages_)[page]).contains(u"基桩ZH6"_s) &&
                                      Squeezed((*pages_)[page]).contains(u"4验算"_s)))
        ++page;
    ASSERT_LT(page, pages_->size());
    const QString n = QString::number(page + 1);
    RunTool(u"pdftoppm"_s,
            {u"-png"_s, u"-r"_s, u"60"_s, u"-f"_s, n, u"-l"_s, n, u"-singlefile"_s,
             dir_->filePath(u"report.pdf"_s), QDir(folder).filePath(u"calcreport-pdf-checks"_s)});
    EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(u"calcreport-pdf-checks.png"_s)));
}

// The summary with the soil counted and the checks: Qss beside Qsr and Qpr, each share labelled
// by what it divides (they add up to Qu), the ratios of the checks and the conclusion; the
// columns empty for every pile listed left out.
TEST_F(ReportChecksContent, TheSummaryAddsUpAndNamesEveryShare) {
    QJsonArray summary;
    bool in = false;
    for (const QJsonArray vList = (*word_)[u"body"_s].toArray(); const auto& v : vList) {
        const QJsonObject block = v.toObject();
        if (block[u"style"_s] == u"Heading 1"_s) in = block[u"text"_s].toString() == u"基桩计算结果汇总"_s;
        if (in && block[u"kind"_s] == u"table"_s) summary = block[u"rows"_s].toArray();
    }
    ASSERT_EQ(size_t(summary.size()), piles_->size() + 1);
    QStringList heading;
    for (const QJsonArray cellList = summary[0].toArray(); const auto& cell : cellList)
        heading << cell.toString();
    EXPECT_EQ(heading,
              QStringList({u"基桩"_s, u"截面"_s, u"尺寸 (mm)"_s, u"Ap (m2)"_s, u"μr (m)"_s, u"hr (m)"_s,
                           u"Qss (kN)"_s, u"Qss / Qu"_s, u"Qsr (kN)"_s, u"Qsr / Qu"_s, u"Qpr (kN)"_s,
                           u"Qpr / Qu"_s, u"Qu (kN)"_s, u"Ra (kN)"_s, u"Nk / Ra"_s, u"Nk,max / 1.2Ra"_s,
                           u"N / 桩身承载力"_s, u"结论"_s, u"各层 frk (MPa) 或风化程度"_s}));
    const auto cell = [&](const QString& pile, const QString& column) {
        for (qsizetype r = 1; r < summary.size(); ++r)
            if (summary[r].toArray()[0].toString() == pile)
                return summary[r].toArray()[heading.indexOf(column)].toString();
        return u"<none>"_s;
    };
    // ZH1 at units: Qss 2199.11, Qsr 2513.27, Qpr 7068.58 add up to Qu 11781; 19% + 21% + 60%.
    EXPECT_EQ(cell(u"ZH1"_s, u"Qss (kN)"_s), u"2199.11"_s);
    EXPECT_EQ(cell(u"ZH1"_s, u"Qsr (kN)"_s), u"2513.27"_s);
    EXPECT_EQ(cell(u"ZH1"_s, u"Qpr (kN)"_s), u"7068.58"_s);
    EXPECT_EQ(cell(u"ZH1"_s, u"Qss / Qu"_s), u"19%"_s);
    EXPECT_EQ(cell(u"ZH1"_s, u"Qsr / Qu"_s), u"21%"_s);
    EXPECT_EQ(cell(u"ZH1"_s, u"Qpr / Qu"_s), u"60%"_s);
    EXPECT_EQ(cell(u"ZH1"_s, u"Qu (kN)"_s), u"11781"_s);
    EXPECT_EQ(cell(u"ZH1"_s, u"Nk / Ra"_s), u"-"_s);
    EXPECT_EQ(cell(u"ZH1"_s, u"结论"_s), u"未验算；超规"_s);
    // ZH6 at two decimals: 400 + 380 + 10000 = 10780.
    EXPECT_EQ(cell(u"ZH6"_s, u"Qss / Qu"_s), u"3.71%"_s);
    EXPECT_EQ(cell(u"ZH6"_s, u"Qsr / Qu"_s), u"3.53%"_s);
    EXPECT_EQ(cell(u"ZH6"_s, u"Qpr / Qu"_s), u"92.76%"_s);
    EXPECT_EQ(cell(u"ZH6"_s, u"Nk / Ra"_s), u"1.30"_s);
    EXPECT_EQ(cell(u"ZH6"_s, u"Nk,max / 1.2Ra"_s), u"1.16"_s);
    EXPECT_EQ(cell(u"ZH6"_s, u"N / 桩身承载力"_s), u"0.47"_s);
    EXPECT_EQ(cell(u"ZH6"_s, u"结论"_s), u"不满足（Nk≤Ra、Nk,max≤1.2Ra）；超规"_s);
    EXPECT_EQ(cell(u"ZH2"_s, u"Qss (kN)"_s), u"-"_s);
    for (const ReportPile& pile : *piles_) {
        const CapacityResult& r = pile.result;
        const double soil = r.checks.soilCounted ? r.checks.qss : 0;
        EXPECT_NEAR(soil + r.qsr + r.qpr, r.qu, 1e-9 * r.qu) << qPrintable(pile.name);
        EXPECT_EQ(cell(pile.name, u"结论"_s), ConclusionText(ConclusionOf(r))) << qPrintable(pile.name);
    }
}

// The cover names every standard the report uses, with its edition; the pile list judges each
// pile by its conclusion; the report ends with the conclusion of all the piles.
TEST_F(ReportChecksContent, TheCoverTheTableAndTheEndJudgeByTheConclusion) {
    const QJsonArray body = (*word_)[u"body"_s].toArray();
    QStringList cover;
    QJsonArray list;
    int tables = 0;
    for (const auto& v : body) {
        const QJsonObject block = v.toObject();
        if (block[u"style"_s] == u"Heading 1"_s) break;
        if (block[u"kind"_s] == u"p"_s) cover << block[u"text"_s].toString();
        if (block[u"kind"_s] == u"table"_s && ++tables == 3) list = block[u"rows"_s].toArray();
    }
    EXPECT_TRUE(
        cover.contains(u"采用标准：《高层建筑岩土工程勘察标准》(JGJ/T 72-2017)；《建筑桩基技术规范》(JGJ "
                       u"94-2008)；GB 50010-2010（2015年版）"_s))
        << qPrintable(cover.join(u'\n'));
    ASSERT_EQ(size_t(list.size()), piles_->size() + 1);
    EXPECT_EQ(list[0].toArray()[6].toString(), u"结论"_s);
    EXPECT_EQ(list[5].toArray()[6].toString(), u"不满足（N≤桩身承载力）；超规"_s);  // ZH5
    const QString overall =
        u"共 15 根桩：满足 7 根，不满足 5 根（ZH5、ZH6、ZH7、ZH12、ZH14），未验算 3 根；超规 15 根"_s;
    EXPECT_EQ(body.last().toObject()[u"text"_s].toString(), overall);
    EXPECT_TRUE(Squeezed(pages_->last()).contains(Squeezed(overall)));

    // Only the load checked: JGJ 94-2008 and no GB 50010; a short socket alone cites 3.3.3.
    const auto standards = [](const std::vector<CapacityRequest>& requests) {
        return StandardNames(report_piles::Piles(requests)).join(u"；"_s);
    };
    const QString jgjt = u"《高层建筑岩土工程勘察标准》(JGJ/T 72-2017)"_s;
    EXPECT_EQ(standards({Square("1", Loads(u"3000"_s, {}))}),
              jgjt + u"；《建筑桩基技术规范》(JGJ 94-2008)"_s);
    EXPECT_EQ(standards({Square("0.1", {})}), jgjt + u"；《建筑桩基技术规范》(JGJ 94-2008)"_s);
    EXPECT_EQ(standards({Square("1", {})}), jgjt);
    EXPECT_EQ(standards({Square("1", Loads({}, {}, u"5000"_s))}),
              jgjt + u"；《建筑桩基技术规范》(JGJ 94-2008)；GB 50010-2010（2015年版）"_s);
}
