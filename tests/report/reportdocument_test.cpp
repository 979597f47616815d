// The report's document model drawn both ways: the PDF read back with poppler, the Word file
// read back with python-docx and converted by LibreOffice.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "report/document.h"
#include "report/docxwriter.h"
#include "report/pdfrenderer.h"
#include "report/reportfile.h"
#include "report_tools.h"

using namespace ormolan;
using namespace ormolan::report;
using namespace report_tools;
using namespace Qt::Literals::StringLiterals;

namespace {

// Two portrait sections (a title, a formula, a long table that runs over pages) and one
// landscape section.
Document Sample() {
    Document document;
    document.title = u"嵌岩桩计算书"_s;
    document.footerProgram = u"Ormolan 9.8.7"_s;
    Section first;
    first.headerLeft = u"项目名称：滨江花园"_s;
    first.headerRight = u"ZH1"_s;
    first.blocks.push_back(Heading{1, u"ZH1"_s});
    first.blocks.push_back(Heading{2, u"3 计算过程"_s});
    first.blocks.push_back(
        Paragraph{Script(u"Q_{sr} = μ_r·Σ q_{sir}·h_{ri} = 3.14 × 1600.00 × 2.00 = 10053.10 kN"_s)});
    first.blocks.push_back(Paragraph{Script(u"A_p = 0.79 m^2"_s)});
    Table table;
    table.widths = {0.2, 0.4, 0.4};
    table.rows.push_back({{{{u"岩层"_s}}}, {Script(u"l_r (m)"_s)}, {Script(u"q_{sir} (kPa)"_s)}});
    for (int r = 1; r <= 70; ++r)
        table.rows.push_back({{{{QString::number(r)}}},
                              {{{u"行"_s + QString::number(r * 11)}}},
                              {{{u"值 "_s + QString::number(r * 7) + u".50"_s}}}});
    first.blocks.push_back(table);
    first.blocks.push_back(SignBlock{{{u"设计人"_s, u"张工"_s}, {u"校对人"_s, {}}}});
    Section second;
    second.headerLeft = u"项目名称：滨江花园"_s;
    second.headerRight = u"ZH2"_s;
    second.blocks.push_back(Paragraph{{{u"第二节 "_s}, {u"加粗"_s, RunStyle::Bold}}});
    Section wide;
    wide.orientation = Orientation::Landscape;
    wide.headerLeft = u"项目名称：滨江花园"_s;
    wide.headerRight = u"汇总"_s;
    Table summary;
    summary.widths = {0.5, 0.5};
    summary.rows = {{{{{u"基桩"_s}}}, {{{u"Qu (kN)"_s}}}}, {{{{u"ZH1"_s}}}, {{{u"12345.68"_s}}}}};
    wide.blocks.push_back(summary);
    document.sections = {first, second, wide};
    return document;
}

// The size of each page in points, from pdfinfo.
std::vector<std::pair<int, int>> PageSizes(const QString& pdf, int pages) {
    const QString info = PdfInfo(pdf, {u"-f"_s, u"1"_s, u"-l"_s, QString::number(pages)});
    static const QRegularExpression size(uR"(Page\s+\d+ size:\s+([\d.]+) x ([\d.]+) pts)"_s);
    std::vector<std::pair<int, int>> out;
    for (auto it = size.globalMatch(info); it.hasNext();) {
        const auto m = it.next();
        out.emplace_back(int(std::lround(m.captured(1).toDouble())),
                         int(std::lround(m.captured(2).toDouble())));
    }
    return out;
}

}  // namespace

TEST(ReportScript, MarksSubscriptsAndSuperscripts) {
    const Runs runs = Script(u"Q_{sr} = μ_r·q_p A^2"_s);
    ASSERT_EQ(runs.size(), 8u);
    const std::pair<QString, RunStyle> expected[] = {
        {u"Q"_s, RunStyle::Normal},    {u"sr"_s, RunStyle::Subscript}, {u" = μ"_s, RunStyle::Normal},
        {u"r"_s, RunStyle::Subscript}, {u"·q"_s, RunStyle::Normal},    {u"p"_s, RunStyle::Subscript},
        {u" A"_s, RunStyle::Normal},   {u"2"_s, RunStyle::Superscript}};
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(runs[i].text, expected[i].first) << i;
        EXPECT_EQ(runs[i].style, expected[i].second) << i;
    }
    EXPECT_EQ(PlainText(Script(u"A^2 x_{ri}"_s)), u"A2 xri"_s);
}

TEST(ReportPdf, PagesHeadersFootersTablesAndFonts) {
    const PdfResult pdf = RenderPdf(Sample());
    ASSERT_TRUE(pdf.ok()) << qPrintable(pdf.error);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"r.pdf"_s);
    ASSERT_TRUE(WriteBytes(path, pdf.bytes));
    const QStringList pages = PdfPages(path);
    ASSERT_EQ(pages.size(), pdf.pages);
    ASSERT_GE(pages.size(), 4);  // the long table takes a second page

    // Every page: its section's header and the footer with the page number and the program.
    for (int n = 0; n < pages.size(); ++n) {
        const QString page = pages[n];
        EXPECT_TRUE(page.contains(u"项目名称：滨江花园"_s)) << n;
        // (pdftotext leaves out the blanks between ideographs and digits)
        EXPECT_TRUE(Squeezed(page).contains(Squeezed(PageNumberText(n + 1, int(pages.size())))))
            << qPrintable(page);
        EXPECT_TRUE(page.contains(u"Ormolan 9.8.7"_s)) << n;
    }
    EXPECT_TRUE(pages.back().contains(u"汇总"_s));
    // The table's heading row is on each page it reaches; its rows are all there once, in order.
    int pagesWithRows = 0;
    QString rowsText;
    for (const QString& page : pages)
        if (page.contains(u"行11"_s) || page.contains(u"行770"_s)) {
            ++pagesWithRows;
            EXPECT_TRUE(Squeezed(page).contains(u"岩层lr(m)qsir(kPa)"_s)) << qPrintable(page);
            rowsText += Squeezed(page);
        }
    EXPECT_GE(pagesWithRows, 2);
    qsizetype at = 0;
    for (int r = 1; r <= 70; ++r) {
        const qsizetype found = rowsText.indexOf(QString::number(r) + u"行"_s + QString::number(r * 11) +
                                                     u"值"_s + QString::number(r * 7) + u".50"_s,
                                                 at);
        ASSERT_GE(found, at) << "row " << r;
        at = found;
    }
    // Subscripts are a smaller text of their own, read in their place.
    EXPECT_TRUE(Squeezed(pages[0]).contains(u"Qsr=μr·Σqsir·hri=3.14×1600.00×2.00=10053.10kN"_s))
        << qPrintable(pages[0]);
    EXPECT_TRUE(Squeezed(pages[0]).contains(u"Ap=0.79m2"_s));
    // The second section starts on a page of its own, the third is landscape A4.
    const qsizetype second =
        std::find_if(pages.begin(), pages.end(), [](const QString& p) { return p.contains(u"第二节"_s); }) -
        pages.begin();
    EXPECT_FALSE(pages[second].contains(u"行770"_s));
    const auto sizes = PageSizes(path, int(pages.size()));
    ASSERT_EQ(sizes.size(), size_t(pages.size()));
    for (size_t n = 0; n + 1 < sizes.size(); ++n) EXPECT_EQ(sizes[n], std::make_pair(595, 842)) << n;
    EXPECT_EQ(sizes.back(), std::make_pair(842, 595));
    // WenQuanYi Zen Hei embedded, with its Unicode map (text that extracts as typed); only the
    // glyphs used: the file stays small.
    const QString fonts = RunTool(u"pdffonts"_s, {path});
    EXPECT_TRUE(fonts.contains(u"WenQuanYiZenHei"_s)) << qPrintable(fonts);
    EXPECT_LT(pdf.bytes.size(), 400 * 1024);
    for (const QString& line : fonts.split(u'\n').mid(2))
        if (!line.trimmed().isEmpty()) {
            EXPECT_TRUE(QRegularExpression(u"Identity-H +yes +(yes|no) +yes"_s).match(line).hasMatch())
                << qPrintable(line);
        }
}

TEST(ReportWord, ReadBackByPythonDocx) {
    const DocxResult docx = RenderDocx(Sample());
    ASSERT_TRUE(docx.ok()) << qPrintable(docx.error);
    EXPECT_TRUE(docx.bytes.startsWith("PK"));
    QTemporaryDir dir;
    const QString path = dir.filePath(u"r.docx"_s);
    ASSERT_TRUE(WriteBytes(path, docx.bytes));
    const QJsonObject read = ReadDocx(path);
    ASSERT_FALSE(read.isEmpty());

    QStringList styles, texts;
    QJsonArray tables;
    for (const QJsonValue& v : read[u"body"_s].toArray()) {
        const QJsonObject block = v.toObject();
        if (block[u"kind"_s] == u"table"_s) {
            tables.append(block);
        } else {
            styles << block[u"style"_s].toString();
            texts << block[u"text"_s].toString();
        }
    }
    EXPECT_TRUE(styles.contains(u"Heading 1"_s));
    EXPECT_EQ(texts[styles.indexOf(u"Heading 1"_s)], u"ZH1"_s);
    EXPECT_EQ(texts[styles.indexOf(u"Heading 2"_s)], u"3 计算过程"_s);
    // The formula's subscripts are subscripts, the exponent a superscript.
    const QJsonArray body = read[u"body"_s].toArray();
    const auto formula = std::find_if(body.begin(), body.end(), [](const QJsonValue& v) {
        return v.toObject()[u"text"_s].toString().startsWith(u"Qsr = μr·Σ qsir·hri"_s);
    });
    ASSERT_NE(formula, body.end());
    EXPECT_EQ(formula->toObject()[u"subscripts"_s].toArray(),
              QJsonArray({u"sr"_s, u"r"_s, u"sir"_s, u"ri"_s}));
    EXPECT_TRUE(texts.contains(u"Ap = 0.79 m2"_s));

    // The tables: the long one with its heading row marked to repeat, single borders all round;
    // the sign lines are a table without borders.
    ASSERT_EQ(tables.size(), 3);
    const QJsonObject layers = tables[0].toObject();
    EXPECT_EQ(layers[u"headerRows"_s].toInt(), 1);
    EXPECT_EQ(layers[u"borders"_s].toArray(), QJsonArray({u"single"_s}));
    const QJsonArray rows = layers[u"rows"_s].toArray();
    ASSERT_EQ(rows.size(), 71);
    EXPECT_EQ(rows[0].toArray(), QJsonArray({u"岩层"_s, u"lr (m)"_s, u"qsir (kPa)"_s}));
    EXPECT_EQ(rows[70].toArray(), QJsonArray({u"70"_s, u"行770"_s, u"值 490.50"_s}));
    EXPECT_EQ(tables[1].toObject()[u"rows"_s].toArray()[0].toArray(), QJsonArray({u"设计人："_s, u"张工"_s}));
    EXPECT_EQ(tables[1].toObject()[u"borders"_s].toArray(), QJsonArray({u"nil"_s}));

    // Sections: A4 portrait, portrait, landscape; each its header, all the footer with fields.
    const QJsonArray sections = read[u"sections"_s].toArray();
    ASSERT_EQ(sections.size(), 3);
    const char* rights[] = {"ZH1", "ZH2", "汇总"};
    for (int s = 0; s < 3; ++s) {
        const QJsonObject section = sections[s].toObject();
        const bool landscape = s == 2;
        EXPECT_EQ(section[u"orientation"_s].toString(), landscape ? u"landscape"_s : u"portrait"_s);
        EXPECT_EQ(section[u"width_mm"_s].toDouble(), landscape ? 297.0 : 210.0);
        EXPECT_EQ(section[u"height_mm"_s].toDouble(), landscape ? 210.0 : 297.0);
        EXPECT_EQ(section[u"left_mm"_s].toDouble(), Styles().of(PageStyle::Report).textLeftMm);
        EXPECT_EQ(section[u"header"_s].toString(), u"项目名称：滨江花园\t"_s + QString::fromUtf8(rights[s]));
        EXPECT_TRUE(section[u"footer"_s].toString().startsWith(u"Ormolan 9.8.7\t第 "_s));
        EXPECT_EQ(section[u"footerFields"_s].toArray(), QJsonArray({u"PAGE"_s, u"NUMPAGES"_s}));
    }
    EXPECT_EQ(read[u"eastAsiaDefault"_s].toString(), u"SimSun"_s);
    EXPECT_EQ(read[u"eastAsiaStyles"_s].toObject()[u"Heading 1"_s].toString(), u"SimSun"_s);
}

TEST(ReportWord, LibreOfficeShowsEveryRowAndNumbersThePages) {
    if (!HaveLibreOffice())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed: the Word file is not converted";
    QTemporaryDir dir;
    const QString path = dir.filePath(u"report.docx"_s);
    ASSERT_TRUE(WriteBytes(path, RenderDocx(Sample()).bytes));
    const QString pdf = ConvertWithLibreOffice(path, dir.path());
    ASSERT_FALSE(pdf.isEmpty());
    const QStringList pages = PdfPages(pdf);
    ASSERT_GE(pages.size(), 4);
    const QString all = Squeezed(pages.join(QString()));
    for (int r = 1; r <= 70; ++r)
        EXPECT_TRUE(all.contains(QString::number(r) + u"行"_s + QString::number(r * 11) + u"值"_s +
                                 QString::number(r * 7) + u".50"_s))
            << r;
    // The footer's fields are filled in on every page.
    for (int n = 0; n < pages.size(); ++n)
        EXPECT_TRUE(Squeezed(pages[n]).contains(Squeezed(PageNumberText(n + 1, int(pages.size())))))
            << qPrintable(pages[n]);
    EXPECT_EQ(PageSizes(pdf, int(pages.size())).back(), std::make_pair(842, 595));
}

TEST(ReportFile, FormatBySuffixAndErrorsNameTheFile) {
    EXPECT_EQ(ReportFormatFor(u"/a/b.PDF"_s), ReportFormat::Pdf);
    EXPECT_EQ(ReportFormatFor(u"b.docx"_s), ReportFormat::Word);
    EXPECT_EQ(ReportFormatFor(u"b.doc"_s), std::nullopt);
    QTemporaryDir dir;
    const QString good = dir.filePath(u"计算书.docx"_s);
    EXPECT_TRUE(WriteReport(good, Sample(), ReportFormat::Word).ok());
    EXPECT_TRUE(QFile(good).size() > 1000);
    // A folder in the way, and a path under a file: nothing written, the file named.
    QDir(dir.path()).mkdir(u"占用.pdf"_s);
    const WriteResult folder = WriteReport(dir.filePath(u"占用.pdf"_s), Sample(), ReportFormat::Pdf);
    EXPECT_EQ(folder.error, u"无法保存文件 "_s + dir.filePath(u"占用.pdf"_s) + u"：是一个文件夹"_s);
    const WriteResult under = WriteReport(good + u"/x.pdf"_s, Sample(), ReportFormat::Pdf);
    EXPECT_TRUE(under.error.startsWith(u"无法保存文件 "_s + good + u"/x.pdf："_s)) << qPrintable(under.error);
    EXPECT_TRUE(QFileInfo(good).isFile());
}
