// Every formula of the calculation report reproduces by hand: each formula line, read from the
// PDF's text and from the Word file's document.xml, is recomputed from the numbers it prints,
// and the printed result is met to within half a unit of its last digit per number put in
// ("32000.00 × 1.7671 = 56548.67" recomputes to 56547.2: Ap needs more digits).

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>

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

const QString kN = u"(-?[0-9]+(?:\\.[0-9]+)?)"_s;

double Value(const QString& text) {
    return text.toDouble();
}
// The unit of the last digit of a printed number: 0.01 for "12.34", 1 for "12".
double UnitOf(const QString& text) {
    const qsizetype point = text.indexOf(u'.');
    return point < 0 ? 1.0 : std::pow(10.0, -double(text.size() - point - 1));
}

// One kind of formula line: its pattern over the text without blanks (the result captured
// last), and the value its captured numbers give. A sum in parentheses ("q × h + q × h") is
// captured whole and read by SumOfProducts.
struct Formula {
    const char* name;
    QString pattern;
    std::function<double(const QStringList&)> value;
};

// "q1×h1+q2×h2": the sum of the products, and the count of numbers in it.
double SumOfProducts(const QString& terms, int* numbers) {
    double sum = 0;
    for (const QString& term : terms.split(u'+')) {
        double product = 1;
        for (const QString& factor : term.split(u'×')) {
            product *= factor.toDouble();
            ++*numbers;
        }
        sum += product;
    }
    return sum;
}

const std::vector<Formula>& Formulas() {
    const QString n = kN;
    static const std::vector<Formula> formulas = {
        {"Ap round", u"Ap=π·d2/4=π×"_s + n + u"2/4="_s + n + u"m2"_s,
         [](const QStringList& c) { return std::numbers::pi * Value(c[0]) * Value(c[0]) / 4; }},
        {"Ap ellipse", u"Ap=π·d2/4\\+d·c=π×"_s + n + u"2/4\\+"_s + n + u"×"_s + n + u"="_s + n + u"m2"_s,
         [](const QStringList& c) {
             return std::numbers::pi * Value(c[0]) * Value(c[0]) / 4 + Value(c[1]) * Value(c[2]);
         }},
        {"Ap rectangle", u"Ap=a·b="_s + n + u"×"_s + n + u"="_s + n + u"m2"_s,
         [](const QStringList& c) { return Value(c[0]) * Value(c[1]); }},
        {"μr round", u"μr=π·d=π×"_s + n + u"="_s + n + u"m"_s,
         [](const QStringList& c) { return std::numbers::pi * Value(c[0]); }},
        {"μr ellipse", u"μr=π·d\\+2c=π×"_s + n + u"\\+2×"_s + n + u"="_s + n + u"m"_s,
         [](const QStringList& c) { return std::numbers::pi * Value(c[0]) + 2 * Value(c[1]); }},
        {"μr rectangle", u"μr=2\\(a\\+b\\)=2×\\("_s + n + u"\\+"_s + n + u"\\)="_s + n + u"m"_s,
         [](const QStringList& c) { return 2 * (Value(c[0]) + Value(c[1])); }},
        {"Qsr", u"Qsr=μr·Σqsir·hri="_s + n + u"×\\(?([0-9.×+]+?)\\)?="_s + n + u"kN"_s,
         [](const QStringList& c) {
             int numbers = 0;
             return Value(c[0]) * SumOfProducts(c[1], &numbers);
         }},
        {"Qss", u"Qss=μs·Σqsik·li="_s + n + u"×\\(?([0-9.×+]+?)\\)?="_s + n + u"kN"_s,
         [](const QStringList& c) {
             int numbers = 0;
             return Value(c[0]) * SumOfProducts(c[1], &numbers);
         }},
        {"Qpr", u"Qpr=qpr·Ap="_s + n + u"×"_s + n + u"="_s + n + u"kN"_s,
         [](const QStringList& c) { return Value(c[0]) * Value(c[1]); }},
        {"Qu with soil", u"Qu=Qss\\+Qsr\\+Qpr="_s + n + u"\\+"_s + n + u"\\+"_s + n + u"="_s + n + u"kN"_s,
         [](const QStringList& c) { return Value(c[0]) + Value(c[1]) + Value(c[2]); }},
        {"Qu", u"Qu=Qsr\\+Qpr="_s + n + u"\\+"_s + n + u"="_s + n + u"kN"_s,
         [](const QStringList& c) { return Value(c[0]) + Value(c[1]); }},
        {"Ra", u"Ra=Qu/K="_s + n + u"/"_s + n + u"="_s + n + u"kN"_s,
         [](const QStringList& c) { return Value(c[0]) / Value(c[1]); }},
        {"end share", u"端阻比=Qpr/Qu="_s + n + u"/"_s + n + u"="_s + n + u"%"_s,
         [](const QStringList& c) { return 100 * Value(c[0]) / Value(c[1]); }},
        {"Nk / Ra", u"Nk/Ra="_s + n + u"/"_s + n + u"="_s + n + u"，"_s,
         [](const QStringList& c) { return Value(c[0]) / Value(c[1]); }},
        {"Nk,max / 1.2Ra", u"Nk,max/\\(1\\.2·Ra\\)="_s + n + u"/\\(1\\.2×"_s + n + u"\\)="_s + n + u"，"_s,
         [](const QStringList& c) { return Value(c[0]) / (1.2 * Value(c[1])); }},
        {"body", u"桩身受压承载力=ψc·fc·Aps="_s + n + u"×"_s + n + u"×"_s + n + u"×10-3="_s + n + u"kN"_s,
         [](const QStringList& c) { return Value(c[0]) * Value(c[1]) * Value(c[2]) / 1000; }},
        {"body with bars",
         u"桩身受压承载力=ψc·fc·Aps\\+0\\.9·fy'·As'=\\("_s + n + u"×"_s + n + u"×"_s + n + u"\\+0\\.9×"_s +
             n + u"×"_s + n + u"\\)×10-3="_s + n + u"kN"_s,
         [](const QStringList& c) {
             return (Value(c[0]) * Value(c[1]) * Value(c[2]) + 0.9 * Value(c[3]) * Value(c[4])) / 1000;
         }},
        {"N / body", u"N/桩身受压承载力="_s + n + u"/"_s + n + u"="_s + n + u"，"_s,
         [](const QStringList& c) { return Value(c[0]) / Value(c[1]); }},
    };
    return formulas;
}

// A line of the report that computes: a binary operator between two numbers (π among them).
bool Computes(const QString& squeezed) {
    static const QRegularExpression op(u"(?:[0-9]\\)?|π)[×/+]\\(?[0-9]"_s);
    return op.match(squeezed).hasMatch();
}

// The formula `f` matched at `m`: its result recomputed from the numbers printed, within half
// a unit of the result's last digit for each number put in.
void ExpectReproduces(const Formula& f, const QRegularExpressionMatch& m, const QString& where) {
    QStringList captured = m.capturedTexts().mid(1);
    const QString printed = captured.takeLast();
    int numbers = 0;
    for (const QString& c : captured) {
        if (c.contains(u'×') || c.contains(u'+'))
            SumOfProducts(c, &numbers);
        else
            ++numbers;
    }
    const double recomputed = f.value(captured);
    const double tolerance = 0.5 * UnitOf(printed) * std::max(1, numbers);
    EXPECT_LE(std::abs(recomputed - Value(printed)), tolerance * (1 + 1e-9))
        << qPrintable(where) << " " << f.name << ": " << qPrintable(m.captured(0)) << " recomputes to "
        << QString::number(recomputed, 'f', 6).toStdString();
}

// The paragraphs of the body of a Word file's document.xml (not those of its tables), each
// as the concatenation of its runs' texts.
QStringList DocumentParagraphs(const QString& docx) {
    const QString xml = RunTool(u"/usr/bin/python3"_s,
                                {u"-c"_s,
                                 u"import sys, zipfile; sys.stdout.write(zipfile.ZipFile(sys.argv[1]).read("
                                 u"'word/document.xml').decode('utf-8'))"_s,
                                 docx});
    QXmlStreamReader reader(xml);
    QStringList out;
    QString paragraph;
    int tables = 0;
    bool inParagraph = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            if (reader.qualifiedName() == u"w:tbl"_s) ++tables;
            if (reader.qualifiedName() == u"w:p"_s && tables == 0) {
                inParagraph = true;
                paragraph.clear();
            }
            if (reader.qualifiedName() == u"w:t"_s && inParagraph) paragraph += reader.readElementText();
        } else if (reader.isEndElement()) {
            if (reader.qualifiedName() == u"w:tbl"_s) --tables;
            if (reader.qualifiedName() == u"w:p"_s && inParagraph) {
                out << paragraph;
                inParagraph = false;
            }
        }
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return out;
}

// The table of piles: the report's own (each section, mode, basis, precision, nine layers,
// the coefficient), piles with soil, loads and bodies, and wide piles on high resistances,
// whose Ap and μ need many digits.
std::vector<CapacityRequest> FormulaRequests() {
    using report_piles::Layer;
    using report_piles::Request;
    std::vector<CapacityRequest> out = report_piles::Requests();
    // d = 1500 on qpr = 32000 kPa: Qpr = 32000 × 1.7671459 = 56548.67 kN.
    CapacityRequest wide =
        Request(SectionType::Round, "1500", "0", ResistanceMode::Specified, InterpolationBasis::RockStrength,
                false, ResultPrecision::TwoDecimals, {Layer(1, "2", "", "", "", "", "32000", "2600")});
    wide.checks.nk = u"12345.67"_s;
    wide.checks.nkMax = u"14000"_s;
    wide.checks.n = u"26000"_s;
    wide.checks.spiral = true;
    wide.checks.as = u"14137"_s;
    wide.checks.steel = SteelGrade::HRB500;
    out.push_back(wide);
    // Three soil layers on an ellipse with the coefficient, typed to the millimetre.
    CapacityRequest soil = Request(
        SectionType::Elliptical, "1800", "750", ResistanceMode::Interpolated,
        InterpolationBasis::RockStrength, true, ResultPrecision::Units,
        {Layer(1, "1.235", "", "", "", "17.3", "", ""), Layer(2, "2.75", "", "", "", "43.7", "", "")});
    soil.checks.soilOn = true;
    soil.checks.soil = {
        {u"黏土"_s, u"8.35"_s, u"36"_s}, {u"粉砂"_s, u"4.125"_s, u"52.5"_s}, {{}, u"6"_s, u"75"_s}};
    soil.checks.nk = u"20000"_s;
    soil.checks.n = u"30000"_s;
    soil.checks.concrete = ConcreteGrade::C40;
    soil.checks.pileKind = PileKind::DryBored;
    out.push_back(soil);
    // A large rectangle on hard rock at 百位取整.
    CapacityRequest square = Request(SectionType::Rectangular, "2400", "1850", ResistanceMode::LargerOfBoth,
                                     InterpolationBasis::RockStrength, false, ResultPrecision::Hundreds,
                                     {Layer(1, "3.33", "", "", "", "72", "28000", "2100")});
    square.checks.nk = u"50000"_s;
    out.push_back(square);
    return out;
}

class ReportFormulas : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        piles_ = new std::vector<ReportPile>(report_piles::Piles(FormulaRequests()));
        dir_ = new QTemporaryDir;
        const Document document = BuildCalculationReport({}, *piles_, u"Ormolan 1.2.3"_s);
        const PdfResult pdf = RenderPdf(document);
        ASSERT_TRUE(pdf.ok());
        ASSERT_TRUE(WriteBytes(dir_->filePath(u"report.pdf"_s), pdf.bytes));
        ASSERT_TRUE(WriteBytes(dir_->filePath(u"report.docx"_s), RenderDocx(document).bytes));
    }
    static void TearDownTestSuite() {
        delete piles_;
        delete dir_;
    }
    static std::vector<ReportPile>* piles_;
    static QTemporaryDir* dir_;
};
std::vector<ReportPile>* ReportFormulas::piles_ = nullptr;
QTemporaryDir* ReportFormulas::dir_ = nullptr;

}  // namespace

TEST_F(ReportFormulas, EveryFormulaLineReproducesFromItsPrintedNumbers) {
    ASSERT_EQ(piles_->size(), FormulaRequests().size());  // every pile computes
    // Word: every line that computes is one of the formulas, whole, and reproduces.
    std::map<std::string, int> word;
    int lines = 0;
    for (const QString& paragraph : DocumentParagraphs(dir_->filePath(u"report.docx"_s))) {
        const QString text = Squeezed(paragraph);
        if (!Computes(text)) continue;
        ++lines;
        bool known = false;
        for (const Formula& f : Formulas()) {
            // A line may hold its formula and a remark after it ("（第 8.3.12 条…）").
            const QRegularExpressionMatch m = QRegularExpression(u"^(?:[^=]*：)?"_s + f.pattern).match(text);
            if (!m.hasMatch()) continue;
            known = true;
            ++word[f.name];
            ExpectReproduces(f, m, u"Word"_s);
            break;
        }
        EXPECT_TRUE(known) << "a line that computes, of no known formula: " << qPrintable(paragraph);
    }
    EXPECT_GT(lines, 100);
    // Every kind of formula is met.
    for (const Formula& f : Formulas()) EXPECT_GT(word[f.name], 0) << f.name;

    // The PDF: the same formulas, as many of each, and each reproduces.
    QString pdf;
    for (const QString& page : PdfPages(dir_->filePath(u"report.pdf"_s))) pdf += Squeezed(page);
    for (const Formula& f : Formulas()) {
        int count = 0;
        QRegularExpressionMatchIterator it = QRegularExpression(f.pattern).globalMatch(pdf);
        while (it.hasNext()) {
            ExpectReproduces(f, it.next(), u"PDF"_s);
            ++count;
        }
        EXPECT_EQ(count, word[f.name]) << f.name;
    }
}

// The example of the fault: Ap of d = 1500 with the digits its product with 32000 kPa needs.
TEST_F(ReportFormulas, TheAreaCarriesTheDigitsItsProductsNeed) {
    const QStringList word = DocumentParagraphs(dir_->filePath(u"report.docx"_s));
    EXPECT_TRUE(word.contains(u"Ap = π·d2 / 4 = π × 1.52 / 4 = 1.7671459 m2"_s));
    EXPECT_TRUE(word.contains(u"Qpr = qpr·Ap = 32000.00 × 1.7671459 = 56548.67 kN"_s));
}
