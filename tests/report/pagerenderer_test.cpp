// The one paged renderer: long texts wrap inside their cells and fields and continue on the
// next page, nothing is cut and nothing crosses the footer (read back with pdftotext); no line
// breaks inside a character; the report printed through QPrinter gives the PDF's pages; the
// workers give the one-thread file byte for byte; a stop leaves the previous file.

#include "report/pagerenderer.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <map>

#include "report/calcreport.h"
#include "report/docxwriter.h"
#include "report/pdfrenderer.h"
#include "report/reportfile.h"
#include "report_piles.h"
#include "report_tools.h"
#include "work/workers.h"

using namespace ormolan;
using namespace ormolan::report;
using namespace report_tools;
using namespace Qt::Literals::StringLiterals;

namespace {

// A text of `count` numbers written in 零壹贰…玖 with "、" after each: every character in its
// place, none of them in a header, a footer or another cell.
QString Numbered(int count) {
    static const QString digits = u"零壹贰叁肆伍陆柒捌玖"_s;
    QString out;
    for (int i = 0; i < count; ++i) {
        for (const QString cList = QString::number(i); const QChar c : cList)
            out += digits.at(c.unicode() - u'0');
        out += u'、';
    }
    return out;
}
QString OnlyNumbered(const QString& text) {
    static const QString kept = u"零壹贰叁肆伍陆柒捌玖、"_s;
    QString out;
    for (const QChar c : text)
        if (kept.contains(c)) out += c;
    return out;
}

struct Word {
    double xMin, yMin, xMax, yMax;
    QString text;
};
// The words of each page (pdftotext -bbox).
std::vector<std::vector<Word>> PageWords(const QString& pdf) {
    const QString html = RunTool(u"pdftotext"_s, {u"-bbox"_s, pdf, u"-"_s});
    static const QRegularExpression word(
        uR"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"_s);
    std::vector<std::vector<Word>> pages;
    for (const QString& page : html.split(u"<page "_s).mid(1)) {
        std::vector<Word> words;
        for (auto it = word.globalMatch(page); it.hasNext();) {
            const auto m = it.next();
            words.push_back({m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                             m.captured(4).toDouble(), m.captured(5)});
        }
        pages.push_back(words);
    }
    return pages;
}

QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

Cell TextCell(const QString& text, Alignment align = Alignment::Left) {
    return {{{text, RunStyle::Normal}}, align};
}

// A section with a 2,400-character project name to sign on, a 10,000-character paragraph and a
// table whose 5,000-character cell makes a row taller than a page.
Document LongTexts(const QString& field, const QString& paragraph, const QString& cell) {
    Document document;
    document.title = u"嵌岩桩计算书"_s;
    document.footerProgram = u"Ormolan 9.8.7"_s;
    Section section;
    section.headerLeft = u"项目名称："_s + QString(2400, u'滨');  // too long for the header: cut short
    section.headerRight = u"基桩 ZH1"_s;
    section.blocks.emplace_back(SignBlock{{{u"项目名称"_s, field}, {u"设 计 人"_s, u"张工"_s}}});
    section.blocks.emplace_back(Paragraph{{{u"土层名称："_s + paragraph}}});
    Table table;
    table.widths = {0.2, 0.6, 0.2};
    table.rows.push_back({TextCell(u"基桩"_s), TextCell(u"名称"_s), TextCell(u"判定"_s)});
    table.rows.push_back({TextCell(u"ZH1"_s), TextCell(cell), TextCell(u"合规"_s)});
    table.rows.push_back({TextCell(u"ZH2"_s), TextCell(u"短名"_s), TextCell(u"超规"_s)});
    section.blocks.emplace_back(table);
    document.sections.push_back(section);
    return document;
}

}  // namespace

// Every character of a long field, paragraph and cell is on the pages, in order, once; the
// row taller than a page goes on under the table's heading on the next pages; no word is
// drawn below the footer's rule or beyond the text's right edge; the Word file holds them all.
TEST(PagedRenderer, LongTextsWrapContinueAndStayAboveTheFooter) {
    const QString field = Numbered(480);       // about 2,400 characters
    const QString paragraph = Numbered(2000);  // about 10,000
    const QString cell = Numbered(1000);       // about 5,000
    const Document document = LongTexts(field, paragraph, cell);
    const PdfResult pdf = RenderPdf(document);
    ASSERT_TRUE(pdf.ok()) << qPrintable(pdf.error);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"long.pdf"_s);
    ASSERT_TRUE(WriteBytes(path, pdf.bytes));

    // In the order drawn (pdftotext -raw): the field, the paragraph, the cell, nothing lost.
    const QString raw = RunTool(u"pdftotext"_s, {u"-raw"_s, path, u"-"_s});
    EXPECT_EQ(OnlyNumbered(raw), OnlyNumbered(field + paragraph + cell));
    const QStringList pages = PdfPages(path);
    ASSERT_EQ(pages.size(), pdf.pages);
    ASSERT_GE(pages.size(), 6);
    // The cell's row continues on the next pages, each under the table's heading.
    int withHeading = 0;
    for (const QString& page : pages) {
        const QString squeezed = Squeezed(page);
        const qsizetype heading = squeezed.indexOf(u"基桩名称判定"_s);
        if (heading < 0) continue;
        ++withHeading;
        // Never a heading alone at a page's foot: the row follows it on its page.
        const QString after = squeezed.mid(heading);
        EXPECT_TRUE(!OnlyNumbered(after).isEmpty() || after.contains(u"ZH2"_s)) << qPrintable(page);
    }
    EXPECT_GE(withHeading, 2);
    EXPECT_TRUE(Squeezed(pages.back()).contains(u"ZH2短名超规"_s));

    // Nothing crosses the footer's rule or the text's right edge: every word but the footer's
    // ends above the footer's top, inside the text width (A4, 25 mm and 20 mm margins).
    const std::vector<std::vector<Word>> words = PageWords(path);
    ASSERT_EQ(int(words.size()), pdf.pages);
    for (size_t p = 0; p < words.size(); ++p) {
        double footerTop = 1e9;
        for (const Word& w : words[p])
            if (w.text == u"Ormolan"_s) footerTop = std::min(footerTop, w.yMin);
        ASSERT_LT(footerTop, 842) << "page " << p + 1 << " has no footer";
        for (const Word& w : words[p]) {
            if (w.yMin >= footerTop - 0.5) continue;  // the footer's own line
            EXPECT_LT(w.yMax, footerTop - 2) << "page " << p + 1 << ": " << qPrintable(w.text);
            EXPECT_LE(w.xMax, 595 - 56.7 + 0.5) << "page " << p + 1 << ": " << qPrintable(w.text);
        }
    }

    // The Word file keeps every text whole.
    const QString docx = dir.filePath(u"long.docx"_s);
    ASSERT_TRUE(WriteBytes(docx, RenderDocx(document).bytes));
    const QString xml =
        RunTool(u"python3"_s, {u"-c"_s,
                               u"import sys,zipfile; sys.stdout.write(zipfile.ZipFile(sys.argv[1])"
                               u".read('word/document.xml').decode())"_s,
                               docx});
    for (const QString& text : {field, paragraph, cell}) EXPECT_TRUE(xml.contains(text));
}

// Lines break between characters, never inside one: no drawn text starts with the second
// half of a surrogate pair or ends with the first half, and the text is all there.
TEST(PagedRenderer, NoLineBreaksInsideASurrogatePair) {
    QString text;
    for (int i = 0; i < 600; ++i) text += (i % 3 == 0 ? u"中"_s : u"𠀀"_s);  // U+20000: two UTF-16 units
    Document document;
    document.footerProgram = u"Ormolan 9.8.7"_s;
    Section section;
    section.blocks.emplace_back(Paragraph{{{text}}});
    Table table;
    table.widths = {0.1, 0.9};
    table.rows = {{TextCell(u"名"_s), TextCell(u"值"_s)}, {TextCell(text), TextCell(u"x"_s)}};
    section.blocks.emplace_back(table);
    document.sections.push_back(section);
    PageLayout layout(kPdfResolution);
    QString drawn;
    int lines = 0;
    layout.layFlow(SourceOf(document), 0, 1, [&](LaidPage&& page) {
        for (const TextOp& op : page.texts) {
            if (op.text.isEmpty()) continue;
            EXPECT_FALSE(op.text.front().isLowSurrogate()) << "a line starts inside a character";
            EXPECT_FALSE(op.text.back().isHighSurrogate()) << "a line ends inside a character";
            if (op.text.contains(u"𠀀"_s)) {
                drawn += op.text;
                ++lines;
            }
        }
        return true;
    });
    EXPECT_GT(lines, 4);  // the texts did wrap
    EXPECT_EQ(drawn, text + text);
}

// The report printed through QPrinter into a PDF file: the same pages as the report's PDF,
// portrait and landscape as they are.
TEST(PagedRenderer, TheReportPrintsAsItsPdf) {
    const std::vector<ReportPile> piles = report_piles::Piles(report_piles::Requests());
    const ProjectInfo info{u"滨江花园二期"_s, u"GC-2026-017"_s, {}, {}, u"张工"_s, {}, {}, u"2026-12-25"_s};
    const Document document = BuildCalculationReport(info, piles, u"Ormolan 9.8.7"_s);
    QTemporaryDir dir;
    const QString own = dir.filePath(u"report.pdf"_s), printed = dir.filePath(u"printed.pdf"_s);
    ASSERT_TRUE(WriteBytes(own, RenderPdf(document).bytes));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(printed);
    const RenderResult result = PrintDocument(printer, SourceOf(document));
    ASSERT_TRUE(result.ok()) << qPrintable(result.error);
    const QStringList ownPages = PdfPages(own), printedPages = PdfPages(printed);
    ASSERT_EQ(printedPages.size(), ownPages.size());
    EXPECT_EQ(result.pages, int(ownPages.size()));
    for (qsizetype p = 0; p < ownPages.size(); ++p)
        EXPECT_EQ(Squeezed(printedPages[p]), Squeezed(ownPages[p])) << p;
    EXPECT_EQ(PdfInfo(printed).contains(u"842 x 595"_s), PdfInfo(own).contains(u"842 x 595"_s));
}

// The files of many workers are the files of one, byte for byte (the time fixed).
TEST(PagedRenderer, TheWorkersWriteTheOneThreadFile) {
    const std::vector<ReportPile> table = report_piles::Piles(report_piles::Requests());
    const ReportPiles piles{120, [&](qsizetype i) {
                                ReportPile pile = table[size_t(i) % table.size()];
                                pile.name = u"ZH"_s + QString::number(i + 1);
                                return pile;
                            }};
    const DocumentSource source = CalculationReportSource({}, piles, u"Ormolan 9.8.7"_s);
    const QDateTime time = QDateTime::fromSecsSinceEpoch(1798761600, Qt::UTC);
    const auto write = [&](const FillBlock& fill) {
        QByteArray bytes;
        QString error;
        while (fill(bytes, error)) {
        }
        EXPECT_EQ(error, QString());
        return bytes;
    };
    const QByteArray old = qgetenv("ORMOLAN_THREADS");
    std::map<QByteArray, std::pair<QByteArray, QByteArray>> files;
    for (const char* threads : {"1", "7"}) {
        qputenv("ORMOLAN_THREADS", threads);
        files[threads] = {write(PdfWriting(source, time)), write(DocxWriting(source, time))};
    }
    if (old.isNull())
        qunsetenv("ORMOLAN_THREADS");
    else
        qputenv("ORMOLAN_THREADS", old);
    EXPECT_TRUE(files["1"].first.startsWith("%PDF-1.4"));
    EXPECT_GT(files["1"].first.size(), 500 * 1024);  // many runs of pages joined
    EXPECT_TRUE(files["1"].first == files["7"].first) << "the PDF differs";
    EXPECT_TRUE(files["1"].second == files["7"].second) << "the Word file differs";
    // The joined file reads as one: every page, numbered through.
    QTemporaryDir dir;
    const QString path = dir.filePath(u"joined.pdf"_s);
    ASSERT_TRUE(WriteBytes(path, files["7"].first));
    const QStringList pages = PdfPages(path);
    ASSERT_GT(pages.size(), 200);
    for (qsizetype p = 0; p < pages.size(); p += 37)
        EXPECT_TRUE(Squeezed(pages[p]).contains(Squeezed(PageNumberText(int(p + 1), int(pages.size())))))
            << p;
    EXPECT_TRUE(Squeezed(pages.back()).contains(u"ZH120"_s));
}

// Progress counts the work; a stop asked for while the report is being made ends it with
// "已停止" and leaves the file that was there.
TEST(PagedRenderer, AStopLeavesThePreviousFile) {
    const std::vector<ReportPile> table = report_piles::Piles(report_piles::Requests());
    QTemporaryDir dir;
    for (const ReportFormat format : {ReportFormat::Pdf, ReportFormat::Word}) {
        const QString path = dir.filePath(format == ReportFormat::Pdf ? u"r.pdf"_s : u"r.docx"_s);
        ASSERT_TRUE(WriteBytes(path, "the previous file"));
        JobControl control;
        const ReportPiles piles{80, [&](qsizetype i) {
                                    ReportPile pile = table[size_t(i) % table.size()];
                                    pile.name = u"ZH"_s + QString::number(i + 1);
                                    return pile;
                                }};
        const DocumentSource whole = CalculationReportSource({}, piles, u"Ormolan 9.8.7"_s);
        // The stop comes when the writing reaches its 40th section: a known point, not a time.
        DocumentSource source = whole;
        source.section = [&](qsizetype i) {
            if (i == 40) control.requestStop();
            return whole.section(i);
        };
        const WriteResult result = WriteReport(path, source, format, &control);
        EXPECT_EQ(result.error, u"无法保存文件 "_s + path + u"：已停止"_s);
        EXPECT_GT(control.done(), 0);
        EXPECT_LT(control.done(), control.total());
        EXPECT_EQ(FileBytes(path), QByteArray("the previous file"));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), format == ReportFormat::Pdf ? 1 : 2);
    }
    // Unstopped, the count reaches the total.
    JobControl control;
    const ReportPiles piles{5, [&](qsizetype i) { return table[size_t(i)]; }};
    ASSERT_TRUE(WriteReport(dir.filePath(u"whole.pdf"_s), CalculationReportSource({}, piles, u"x"_s),
                            ReportFormat::Pdf, &control)
                    .ok());
    EXPECT_EQ(control.done(), control.total());
}

// The report itself with a 2,400-character project name, a 5,000-character pile name and a
// 10,000-character soil name: every one printed whole where it belongs, nothing below the
// footer, the headers cut short to their line.
TEST(PagedRenderer, TheReportPrintsLongNamesWhole) {
    const QString project = QString(2400, u'滨');
    const QString pile = QString(5000, u'Ｚ');
    const QString soil = Numbered(2000);
    CapacityRequest request = report_piles::Request(
        SectionType::Round, "1000", "0", ResistanceMode::Specified, InterpolationBasis::RockStrength, false,
        ResultPrecision::Units, {report_piles::Layer(1, "1", "", "", "", "", "9000", "800")});
    request.checks.soilOn = true;
    request.checks.soil = {{soil, u"10"_s, u"40"_s}};
    std::vector<ReportPile> piles = report_piles::Piles({request});
    ASSERT_EQ(piles.size(), 1u);
    piles[0].name = pile;
    ProjectInfo info;
    info.projectName = project;
    const PdfResult pdf = RenderPdf(BuildCalculationReport(info, piles, u"Ormolan 9.8.7"_s));
    ASSERT_TRUE(pdf.ok()) << qPrintable(pdf.error);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"long.pdf"_s);
    ASSERT_TRUE(WriteBytes(path, pdf.bytes));
    // In the order drawn, each page's header (its first line) left aside.
    QString body;
    for (const QString& page : RunTool(u"pdftotext"_s, {u"-raw"_s, path, u"-"_s}).split(u'\f'))
        body += page.section(u'\n', 1);
    EXPECT_EQ(body.count(u'滨'), project.size());  // on the cover's line to sign
    // Whole wherever it is printed (the cover's table, the contents, the pile's title, the summary, ...)
    EXPECT_EQ(body.count(u'Ｚ') % pile.size(), 0);
    EXPECT_GE(body.count(u'Ｚ'), 3 * pile.size());
    // In the soil table (the report writes "、" elsewhere too: the numbers alone).
    // Whole in 计算参数 and in the pile's soil table (the 计算简图 cuts it short to its column).
    const QString digits = OnlyNumbered(body).remove(u'、'), name = QString(soil).remove(u'、');
    const qsizetype once = digits.indexOf(name);
    EXPECT_GE(once, 0);
    EXPECT_GE(digits.size(), 2 * name.size());
    // The pile's pages: the header's title cut short inside the line.
    const QStringList pages = PdfPages(path);
    ASSERT_GE(pages.size(), 3);
    QString header;
    for (const QString& page : pages)
        if (page.section(u'\n', 0, 0).contains(u"基桩 Ｚ"_s)) header = page.section(u'\n', 0, 0).trimmed();
    EXPECT_TRUE(header.startsWith(u"项目名称：滨"_s)) << qPrintable(header.left(40));
    // (pdftotext spaces the ideographic blank out)
    EXPECT_TRUE(Squeezed(header).contains(u"滨…嵌岩桩计算书基桩ＺＺ"_s)) << qPrintable(header);
    EXPECT_TRUE(header.endsWith(u"Ｚ…"_s)) << qPrintable(header);
    for (const std::vector<Word>& page : PageWords(path)) {
        double footerTop = 1e9;
        for (const Word& w : page)
            if (w.text == u"Ormolan"_s) footerTop = std::min(footerTop, w.yMin);
        for (const Word& w : page) {
            if (w.yMin >= footerTop - 0.5) continue;
            EXPECT_LT(w.yMax, footerTop - 2) << qPrintable(w.text.left(20));
            EXPECT_GE(w.xMin, 0);
            EXPECT_LE(w.xMax, 842);
        }
    }
}

// A long table given in parts, each a section that continues the one before (as the report's
// summary is made), is the file of the same table in one section, as PDF and as Word: no room
// between the parts, the heading row only at the top of a page, the rows of the Word file one
// table. Parts of one row to many, cut anywhere on a page, a paragraph after the last part.
TEST(PagedRenderer, ATableInPartsIsTheWholeTable) {
    const auto row = [](int i) {
        return TableRow{{Script(u"ZH"_s + QString::number(i))}, {Script(QString::number(i * 37 % 1000))}};
    };
    Section whole;
    whole.headerRight = u"汇总"_s;
    whole.orientation = Orientation::Landscape;
    whole.blocks.emplace_back(Heading{1, u"汇总"_s});
    Table table;
    table.widths = {0.5, 0.5};
    table.rows.push_back({{Script(u"基桩"_s)}, {Script(u"Q_u (kN)"_s)}});
    for (int i = 1; i <= 130; ++i) table.rows.push_back(row(i));
    whole.blocks.emplace_back(table);
    whole.blocks.emplace_back(Paragraph{Script(u"注：表后的一段。"_s)});
    Document one;
    one.title = u"表"_s;
    // Sections before it, so that the Word file's pieces of sections would cut the parts apart.
    Section front;
    front.blocks.emplace_back(Paragraph{Script(u"封面"_s)});
    one.sections.assign(6, front);
    one.sections.push_back(whole);

    Document parts = one;
    parts.sections.resize(6);
    int next = 1;
    for (const int size : {1, 2, 17, 40, 70}) {
        Section part = whole;
        part.blocks.clear();
        part.continuesPrevious = next > 1;
        if (next == 1) part.blocks.emplace_back(Heading{1, u"汇总"_s});
        Table piece = table;
        piece.continues = next > 1;
        piece.rows.resize(1);
        for (int i = next; i < next + size && i <= 130; ++i) piece.rows.push_back(row(i));
        next += size;
        part.blocks.emplace_back(piece);
        parts.sections.push_back(part);
    }
    ASSERT_EQ(next, 131);
    parts.sections.back().blocks.push_back(whole.blocks.back());
    // A pile's section after it, with its drawing (the Word file numbers its pictures).
    Section pile;
    Drawing drawing{40, 60, {DrawingLine{{0, 0}, {40, 60}}}, u"简图"_s};
    pile.blocks.emplace_back(Beside{Table{{1.0}, 0, {{{Script(u"d = 1000"_s)}}}}, drawing, u"计算简图"_s});
    one.sections.push_back(pile);
    parts.sections.push_back(pile);

    const QDateTime time = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    const PdfResult pdfOne = RenderPdf(one, time), pdfParts = RenderPdf(parts, time);
    ASSERT_TRUE(pdfOne.error.isEmpty()) << pdfOne.error.toStdString();
    EXPECT_GT(pdfOne.pages, 3);
    EXPECT_EQ(pdfOne.bytes, pdfParts.bytes);
    const DocxResult docxOne = RenderDocx(one, time), docxParts = RenderDocx(parts, time);
    ASSERT_TRUE(docxOne.error.isEmpty()) << docxOne.error.toStdString();
    EXPECT_EQ(docxOne.bytes, docxParts.bytes);
}
