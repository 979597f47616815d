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
    document.headerLeft = u"项目名称：滨江花园"_s;
    document.headerRight = u"嵌岩桩计算书"_s;
    Section first;
    first.headerLeft = u"项目名称：滨江花园"_s;
    first.headerRight = u"ZH1"_s;
    first.blocks.emplace_back(Heading{1, u"ZH1"_s});
    first.blocks.emplace_back(Heading{2, u"3 计算过程"_s});
    first.blocks.emplace_back(
        Paragraph{Script(u"Q_{sr} = μ_r·Σ q_{sir}·h_{ri} = 3.14 × 1600.00 × 2.00 = 10053.10 kN"_s)});
    first.blocks.emplace_back(Paragraph{Script(u"A_p = 0.79 m^2"_s)});
    Table table;
    table.widths = {0.2, 0.4, 0.4};
    table.rows.push_back({{{{u"岩层"_s}}}, {Script(u"l_r (m)"_s)}, {Script(u"q_{sir} (kPa)"_s)}});
    for (int r = 1; r <= 70; ++r)
        table.rows.push_back({{{{QString::number(r)}}},
                              {{{u"行"_s + QString::number(r * 11)}}},
                              {{{u"值 "_s + QString::number(r * 7) + u".50"_s}}}});
    first.blocks.emplace_back(table);
    first.blocks.emplace_back(SignBlock{{{u"设计人"_s, u"张工"_s}, {u"校对人"_s, {}}}});
    Section second;
    second.headerLeft = u"项目名称：滨江花园"_s;
    second.headerRight = u"ZH2"_s;
    second.blocks.emplace_back(Paragraph{{{u"第二节 "_s}, {u"加粗"_s, RunStyle::Bold}}});
    Section wide;
    wide.orientation = Orientation::Landscape;
    wide.headerLeft = u"项目名称：滨江花园"_s;
    wide.headerRight = u"汇总"_s;
    Table summary;
    summary.widths = {0.5, 0.5};
    summary.rows = {{{{{u"基桩"_s}}}, {{{u"Qu (kN)"_s}}}}, {{{{u"ZH1"_s}}}, {{{u"12345.68"_s}}}}};
    wide.blocks.emplace_back(summary);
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
        const QString& page = pages[n];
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
    for (const QJsonArray vList = read[u"body"_s].toArray(); const auto& v : vList) {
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

    // Sections: A4 portrait, portrait, landscape; all of them the one header part (the
    // document's header) and the one footer part with its fields.
    const QJsonArray sections = read[u"sections"_s].toArray();
    ASSERT_EQ(sections.size(), 3);
    for (int s = 0; s < 3; ++s) {
        const QJsonObject section = sections[s].toObject();
        const bool landscape = s == 2;
        EXPECT_EQ(section[u"orientation"_s].toString(), landscape ? u"landscape"_s : u"portrait"_s);
        EXPECT_EQ(section[u"width_mm"_s].toDouble(), landscape ? 297.0 : 210.0);
        EXPECT_EQ(section[u"height_mm"_s].toDouble(), landscape ? 210.0 : 297.0);
        EXPECT_EQ(section[u"left_mm"_s].toDouble(), Styles().of(PageStyle::Report).textLeftMm);
        EXPECT_EQ(section[u"headerPart"_s].toString(), u"/word/header1.xml"_s);
        EXPECT_EQ(section[u"footerPart"_s].toString(), u"/word/footer1.xml"_s);
        EXPECT_EQ(section[u"header"_s].toString(), u"项目名称：滨江花园\t嵌岩桩计算书"_s);
        EXPECT_TRUE(section[u"footer"_s].toString().startsWith(u"Ormolan 9.8.7\t第 "_s));
        EXPECT_EQ(section[u"footerFields"_s].toArray(), QJsonArray({u"PAGE"_s, u"NUMPAGES"_s}));
    }
    QStringList margins;
    for (const QJsonArray partList = read[u"parts"_s].toArray(); const auto& part : partList)
        if (part.toString().contains(u"header"_s) || part.toString().contains(u"footer"_s))
            margins << part.toString();
    EXPECT_EQ(margins, QStringList({u"word/footer1.xml"_s, u"word/header1.xml"_s}));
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

namespace {

// A drawing of 60 × 90 mm: a filled band with its name, a dashed line, a text below.
Drawing SampleDrawing() {
    Drawing drawing;
    drawing.widthMm = 60;
    drawing.heightMm = 90;
    drawing.description = u"计算简图 ZH1"_s;
    drawing.items.emplace_back(DrawingRect{QRectF(10, 10, 40, 30), qRgb(230, 230, 230), 0.25});
    drawing.items.emplace_back(DrawingLine{QPointF(5, 40), QPointF(55, 40), 0.35, true});
    drawing.items.emplace_back(DrawingText{QPointF(30, 25), u"粉质黏土"_s, 8, Alignment::Centre});
    drawing.items.emplace_back(DrawingText{QPointF(30, 70), u"hr = 2.50 m"_s, 8, Alignment::Centre});
    return drawing;
}

// The parts of a report over the model's sections: a table of contents, a listed heading on
// each following section (the pile's running over three pages), a table with the drawing
// beside it.
Document PartsSample() {
    Document document;
    document.title = u"嵌岩桩计算书"_s;
    document.footerProgram = u"Ormolan 9.8.7"_s;
    document.headerLeft = u"项目名称：滨江花园"_s;
    document.headerRight = u"嵌岩桩计算书"_s;
    Section contents;
    contents.headerRight = u"目录"_s;
    contents.blocks = {Heading{1, u"目录"_s, false}, Contents{}};
    Section overview;
    overview.blocks = {Heading{1, u"1 工程概况"_s}, Paragraph{{{u"拟建18层住宅。"_s}}}};
    Section pile;
    pile.headerRight = u"基桩 ZH1"_s;
    Table basic;
    basic.widths = {0.5, 0.5};
    basic.rows.push_back({{{{u"参数"_s}}}, {{{u"数值"_s}}}});
    for (int r = 1; r <= 10; ++r)
        basic.rows.push_back({{{{u"参数"_s + QString::number(r)}}}, {{{QString::number(r * 100)}}}});
    Table long_;
    long_.widths = {0.5, 0.5};
    long_.rows.push_back({{{{u"行"_s}}}, {{{u"值"_s}}}});
    for (int r = 1; r <= 110; ++r)
        long_.rows.push_back({{{{QString::number(r)}}}, {{{u"长表"_s + QString::number(r)}}}});
    pile.blocks = {Heading{1, u"基桩 ZH1"_s}, Heading{2, u"1 基本参数"_s},
                   Beside{basic, SampleDrawing(), u"计算简图"_s}, long_};
    Section end;
    end.blocks = {Heading{1, u"结论"_s}, Paragraph{{{u"共 1 根桩。"_s}}}};
    document.sections = {contents, overview, pile, end};
    return document;
}

// The outline of a PDF as pdftohtml reads it: (page, title) of each entry, in order.
std::vector<std::pair<int, QString>> PdfOutline(const QString& pdf) {
    const QString xml = RunTool(u"pdftohtml"_s, {u"-xml"_s, u"-stdout"_s, u"-i"_s, u"-q"_s, pdf});
    std::vector<std::pair<int, QString>> out;
    static const QRegularExpression item(uR"re(<item page="(\d+)">([^<]*)</item>)re"_s);
    for (auto it = item.globalMatch(xml); it.hasNext();) {
        const auto m = it.next();
        out.emplace_back(m.captured(1).toInt(), m.captured(2));
    }
    return out;
}

}  // namespace

// The contents list every listed heading with the page the PDF put it on, and the outline
// holds the same entries pointing at those pages; the drawing is drawn as vectors beside its
// table, its texts in the text layer.
TEST(ReportPdf, ContentsOutlineAndDrawing) {
    const PdfResult pdf = RenderPdf(PartsSample());
    ASSERT_TRUE(pdf.ok()) << qPrintable(pdf.error);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"parts.pdf"_s);
    ASSERT_TRUE(WriteBytes(path, pdf.bytes));
    const QStringList pages = PdfPages(path);
    ASSERT_EQ(pages.size(), pdf.pages);
    const auto pageOf = [&](const QString& text) {
        for (qsizetype i = 1; i < pages.size(); ++i)
            if (Squeezed(pages[i]).contains(Squeezed(text))) return int(i) + 1;
        return 0;
    };
    const int overview = pageOf(u"拟建18层住宅"_s), pile = pageOf(u"计算简图"_s),
              end = pageOf(u"共 1 根桩"_s);
    EXPECT_EQ(overview, 2);
    EXPECT_EQ(pile, 3);
    EXPECT_GE(end, pile + 2);  // the long table runs over the pile's pages
    const QStringList contents = pages[0].split(u'\n');
    const auto line = [&](const QString& title) {
        for (const QString& l : contents)
            if (l.trimmed().startsWith(title)) return l.simplified();
        return QString();
    };
    static const QRegularExpression leader(u"^(.+?) \\.{5,} (\\d+)$"_s);
    const std::pair<QString, int> expected[] = {
        {u"1 工程概况"_s, overview}, {u"基桩 ZH1"_s, pile}, {u"结论"_s, end}};
    for (const auto& [title, page] : expected) {
        const auto m = leader.match(line(title));
        ASSERT_TRUE(m.hasMatch()) << qPrintable(title) << ": " << qPrintable(pages[0]);
        EXPECT_EQ(m.captured(1), title);
        EXPECT_EQ(m.captured(2).toInt(), page) << qPrintable(title);
    }
    EXPECT_FALSE(pages[0].contains(u"目录 ."_s));  // the contents' own title is no entry
    EXPECT_EQ(PdfOutline(path), (std::vector<std::pair<int, QString>>{
                                    {overview, u"1 工程概况"_s}, {pile, u"基桩 ZH1"_s}, {end, u"结论"_s}}));
    EXPECT_TRUE(PdfInfo(path).contains(u"Pages:"_s));  // the updated file reads whole

    // The drawing's texts on the pile's page, beside the table (right of its values), and no
    // picture in the file: lines and text.
    const QString page = Squeezed(pages[pile - 1]);
    EXPECT_TRUE(page.contains(u"粉质黏土"_s)) << qPrintable(page);
    EXPECT_TRUE(page.contains(u"hr=2.50m"_s));
    const QString bbox = RunTool(u"pdftotext"_s, {u"-bbox"_s, u"-f"_s, QString::number(pile), u"-l"_s,
                                                  QString::number(pile), path, u"-"_s});
    const auto xOf = [&](const QString& word) {
        const QRegularExpression w(uR"re(<word xMin="([\d.]+)"[^>]*>)re"_s +
                                   QRegularExpression::escape(word) + u"</word>"_s);
        const auto m = w.match(bbox);
        return m.hasMatch() ? m.captured(1).toDouble() : -1.0;
    };
    EXPECT_GT(xOf(u"粉质黏土"_s), xOf(u"1000"_s));
    EXPECT_GT(xOf(u"1000"_s), 0);
    EXPECT_EQ(RunTool(u"pdfimages"_s, {u"-list"_s, path}).split(u'\n', Qt::SkipEmptyParts).size(), 2)
        << "only the heading lines of pdfimages' list";
}

// The Word file: a TOC field over Heading 1 (its title not listed) that Word updates on
// opening, its lines linked to the headings; one header part and one footer part for every
// section; the drawing as a picture of 300 dpi beside the table, under it its caption.
TEST(ReportWord, ContentsFieldOneHeaderAndPicture) {
    const DocxResult docx = RenderDocx(PartsSample());
    ASSERT_TRUE(docx.ok()) << qPrintable(docx.error);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"parts.docx"_s);
    ASSERT_TRUE(WriteBytes(path, docx.bytes));
    const QJsonObject read = ReadDocx(path);
    EXPECT_EQ(read[u"bodyFields"_s].toArray(), QJsonArray({u"TOC \\o \"1-1\" \\h \\z \\u"_s}));
    EXPECT_TRUE(read[u"updateFields"_s].toBool());
    QStringList toc, headings;
    QJsonObject picture;
    QString afterPicture;
    const QJsonArray body = read[u"body"_s].toArray();
    for (qsizetype i = 0; i < body.size(); ++i) {
        const QJsonObject b = body[i].toObject();
        if (b[u"style"_s] == u"toc 1"_s && !b[u"text"_s].toString().isEmpty()) toc << b[u"text"_s].toString();
        if (b[u"style"_s] == u"Heading 1"_s || b[u"style"_s] == u"TOC Heading"_s)
            headings << b[u"style"_s].toString() + u": "_s + b[u"text"_s].toString();
        if (!b[u"pictures"_s].toArray().isEmpty()) {
            picture = b[u"pictures"_s].toArray()[0].toObject();
            afterPicture = body[i + 1].toObject()[u"text"_s].toString();
            // The table (and the paragraph Word needs after a table), then the picture.
            EXPECT_EQ(body[i - 2].toObject()[u"kind"_s], u"table"_s);
            EXPECT_EQ(body[i - 2].toObject()[u"rows"_s].toArray().size(), 11);
        }
    }
    EXPECT_EQ(toc, QStringList({u"1 工程概况"_s, u"基桩 ZH1"_s, u"结论"_s}));
    EXPECT_EQ(headings, QStringList({u"TOC Heading: 目录"_s, u"Heading 1: 1 工程概况"_s,
                                     u"Heading 1: 基桩 ZH1"_s, u"Heading 1: 结论"_s}));
    ASSERT_FALSE(picture.isEmpty());
    EXPECT_EQ(picture[u"descr"_s].toString(), u"计算简图 ZH1"_s);
    EXPECT_EQ(afterPicture, u"计算简图"_s);
    // Shown at the drawing's proportions; drawn at 300 dpi of its own size.
    EXPECT_NEAR(picture[u"cy"_s].toDouble() / picture[u"cx"_s].toDouble(), 90.0 / 60.0, 0.01);
    const QJsonObject image = read[u"images"_s].toObject()[picture[u"embed"_s].toString()].toObject();
    EXPECT_EQ(image[u"part"_s].toString(), u"/word/media/image1.png"_s);
    EXPECT_EQ(image[u"width"_s].toInt(), 709);  // 60 mm at 300 dpi
    EXPECT_EQ(image[u"height"_s].toInt(), 1063);
    const QJsonArray sections = read[u"sections"_s].toArray();
    ASSERT_EQ(sections.size(), 4);
    for (const auto& section : sections) {
        EXPECT_EQ(section.toObject()[u"headerPart"_s].toString(), u"/word/header1.xml"_s);
        EXPECT_EQ(section.toObject()[u"footerPart"_s].toString(), u"/word/footer1.xml"_s);
    }

    // LibreOffice keeps the pages, the contents' titles and the picture.
    if (!HaveLibreOffice())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed: the Word file is not converted";
    const QString lo = ConvertWithLibreOffice(path, dir.path());
    ASSERT_FALSE(lo.isEmpty());
    const QStringList pages = PdfPages(lo);
    ASSERT_GE(pages.size(), 5);
    for (const QString& title : {u"1 工程概况"_s, u"基桩 ZH1"_s, u"结论"_s})
        EXPECT_TRUE(pages[0].contains(title)) << qPrintable(pages[0]);
    for (int n = 0; n < pages.size(); ++n)
        EXPECT_TRUE(Squeezed(pages[n]).contains(Squeezed(PageNumberText(n + 1, int(pages.size()))))) << n;
    EXPECT_EQ(RunTool(u"pdfimages"_s, {u"-list"_s, lo}).split(u'\n', Qt::SkipEmptyParts).size(), 3)
        << "the list's two heading lines and the picture";
}
