// The PDF document read back as a reader sees it: its text layer (pdftotext), the place of
// every word on the page (pdftotext -bbox), its pages (pdfinfo) and fonts (pdffonts).

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QSizeF>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <map>

#include "book/textcolumns.h"
#include "report/bookdocument.h"
#include "sample_books.h"

using namespace ormolan;
using namespace Qt::Literals::StringLiterals;

namespace {

const QString kVersion = QStringLiteral(ORMOLAN_EXPECTED_VERSION);

const ProjectInfo kInfo{
    u"滨江花园二期"_s, u"GC-2026-017"_s, u"3号楼 & 地下室"_s, u"华东建筑设计研究院"_s, u"张工"_s, {},
    u"王工"_s,         u"2026-12-22"_s};

QString RunTool(const QString& program, const QStringList& args) {
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        ADD_FAILURE() << qPrintable(program) << " failed: " << process.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString RightTrimmed(QString s) {
    while (!s.isEmpty() && s.back().isSpace()) s.chop(1);
    return s;
}
QString WithoutSpaces(const QString& s) {
    QString out;
    for (QChar c : s)
        if (!c.isSpace()) out += c;
    return out;
}

// The pages of `pdftotext -layout`, each as its non-blank lines.
std::vector<QStringList> LayoutPages(const QString& pdf) {
    QStringList pages = RunTool(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s}).split(u'\f');
    if (!pages.isEmpty() && pages.back().trimmed().isEmpty()) pages.removeLast();
    std::vector<QStringList> out;
    for (const QString& page : pages) {
        QStringList lines;
        for (const QString& line : page.split(u'\n'))
            if (!line.trimmed().isEmpty()) lines << line;
        out.push_back(lines);
    }
    return out;
}

struct Word {
    double xMin = 0, xMax = 0;
    QString text;
};
using Row = std::vector<Word>;  // the words on one baseline, left to right

QString Unescaped(QString s) {
    return s.replace(u"&lt;"_s, u"<"_s)
        .replace(u"&gt;"_s, u">"_s)
        .replace(u"&quot;"_s, u"\""_s)
        .replace(u"&amp;"_s, u"&"_s);
}

// The words of every page from `pdftotext -bbox`, as rows from the top down.
std::vector<std::vector<Row>> WordRows(const QString& pdf) {
    const QString html = RunTool(u"pdftotext"_s, {u"-bbox"_s, pdf, u"-"_s});
    static const QRegularExpression word(
        uR"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="[\d.]+">([^<]*)</word>)re"_s);
    std::vector<std::vector<Row>> pages;
    for (const QString& page : html.split(u"<page "_s).mid(1)) {
        std::map<long, Row> rows;  // by the top of the row in 1/100 pt
        for (auto it = word.globalMatch(page); it.hasNext();) {
            const auto m = it.next();
            rows[std::lround(m.captured(2).toDouble() * 100)].push_back(
                {m.captured(1).toDouble(), m.captured(3).toDouble(), Unescaped(m.captured(4))});
        }
        std::vector<Row> out;
        for (auto& [top, row] : rows) {
            std::sort(row.begin(), row.end(), [](const Word& a, const Word& b) { return a.xMin < b.xMin; });
            out.push_back(row);
        }
        pages.push_back(out);
    }
    return pages;
}

// The line a body row spells when every word sits at its display column: `left` is the
// left edge of the text, `column` the width of one column.
QString LineAtColumns(const Row& row, double left, double column) {
    QString line;
    for (const Word& w : row) {
        const long at = std::lround((w.xMin - left) / column);
        if (DisplayWidth(line) > at) line += u'|';  // overlapping words: never a book line
        while (DisplayWidth(line) < at) line += u' ';
        line += w.text;
    }
    return line;
}

// The width of a column on a page: from its first all-Latin body word.
double ColumnWidthOf(const std::vector<Row>& rows) {
    for (size_t r = 1; r + 1 < rows.size(); ++r) {
        for (const Word& w : rows[r]) {
            if (w.text.size() >= 3 && DisplayWidth(w.text) == w.text.size())
                return (w.xMax - w.xMin) / double(w.text.size());
        }
    }
    return 1;
}

std::vector<QSizeF> PageSizes(const QString& pdf, int pages) {
    const QString info = RunTool(u"pdfinfo"_s, {u"-f"_s, u"1"_s, u"-l"_s, QString::number(pages), pdf});
    static const QRegularExpression size(uR"(Page\s+\d+ size:\s+([\d.]+) x ([\d.]+) pts)"_s);
    std::vector<QSizeF> out;
    for (auto it = size.globalMatch(info); it.hasNext();) {
        const auto m = it.next();
        out.emplace_back(m.captured(1).toDouble(), m.captured(2).toDouble());
    }
    return out;
}

int PageCount(const QString& pdf) {
    static const QRegularExpression pages(uR"(Pages:\s+(\d+))"_s);
    return pages.match(RunTool(u"pdfinfo"_s, {pdf})).captured(1).toInt();
}

const QSizeF kA4Portrait(595, 842);
const QSizeF kA4Landscape(842, 595);

class PdfOfBooks : public ::testing::TestWithParam<int> {
  protected:
    QTemporaryDir dir;
};

}  // namespace

// Both books come back from the text layer line by line, in order, every character in its
// column; each pile starts on a new page and the table heading heads every table page.
TEST_P(PdfOfBooks, EveryLineOfBothBooksAtItsColumns) {
    const int piles = GetParam();
    const BooksContent books = sample::Books(piles);
    const QString pdf = dir.filePath(u"books.pdf"_s);
    ASSERT_TRUE(WriteBooksPdf(pdf, books, kInfo).ok());

    const int pageCount = PageCount(pdf);
    const std::vector<QSizeF> sizes = PageSizes(pdf, pageCount);
    const std::vector<QStringList> layout = LayoutPages(pdf);
    const std::vector<std::vector<Row>> rows = WordRows(pdf);
    ASSERT_EQ(int(sizes.size()), pageCount);
    ASSERT_EQ(int(layout.size()), pageCount);
    ASSERT_EQ(int(rows.size()), pageCount);

    // Title page, then portrait text pages, then landscape table pages.
    EXPECT_EQ(sizes[0], kA4Portrait);
    const int firstTable = int(std::find(sizes.begin(), sizes.end(), kA4Landscape) - sizes.begin());
    ASSERT_LT(firstTable, pageCount);
    for (int p = 1; p < pageCount; ++p)
        EXPECT_EQ(sizes[size_t(p)], p < firstTable ? kA4Portrait : kA4Landscape) << p;
    if (piles >= 60) {
        EXPECT_GE(pageCount - firstTable, 2) << "the table should need more than one page";
    }

    QStringList textLines, tableRows;
    std::vector<qsizetype> textPageStarts;
    const QStringList heading = books.tableBook.mid(0, kTableBookHeadingLines);
    for (int p = 1; p < pageCount; ++p) {
        const std::vector<Row>& page = rows[size_t(p)];
        ASSERT_GE(page.size(), 3u) << p;
        const double left = page.front().front().xMin;  // the header starts at the left edge
        const double column = ColumnWidthOf(page);
        QStringList body;
        for (size_t r = 1; r + 1 < page.size(); ++r) body << LineAtColumns(page[r], left, column);
        if (p < firstTable) {
            textPageStarts.push_back(textLines.size());
            textLines += body;
        } else {
            ASSERT_GE(body.size(), heading.size()) << p;
            for (qsizetype i = 0; i < heading.size(); ++i) EXPECT_EQ(body[i], RightTrimmed(heading[i])) << p;
            tableRows += body.mid(heading.size());
        }
    }
    QStringList expectedText, expectedTable;
    for (const QString& line : books.textBook) expectedText << RightTrimmed(line);
    for (const QString& line : books.tableBook.mid(kTableBookHeadingLines))
        expectedTable << RightTrimmed(line);
    ASSERT_EQ(textLines.size(), expectedText.size());
    for (qsizetype i = 0; i < textLines.size(); ++i)
        EXPECT_EQ(textLines[i], expectedText[i]) << "text line " << i;
    ASSERT_EQ(tableRows.size(), expectedTable.size());
    for (qsizetype i = 0; i < tableRows.size(); ++i)
        EXPECT_EQ(tableRows[i], expectedTable[i]) << "table line " << i;

    const std::vector<qsizetype> pileStarts = TextBookPileStarts(books.textBook);
    ASSERT_EQ(int(pileStarts.size()), piles);
    for (qsizetype start : pileStarts)
        EXPECT_NE(std::find(textPageStarts.begin(), textPageStarts.end(), start), textPageStarts.end())
            << "pile at line " << start << " does not start a page";

    // pdftotext -layout: the same characters, line by line, nothing more (spaces aside), with
    // the header and the footer on every page.
    QStringList layoutText, layoutTable;
    static const QRegularExpression footer(uR"(^Ormolan (\S+)\s+第 (\d+) 页 共 (\d+) 页$)"_s);
    for (int p = 0; p < pageCount; ++p) {
        const QStringList& lines = layout[size_t(p)];
        ASSERT_GE(lines.size(), 2) << p;
        const QString title = p == 0           ? u"嵌岩桩计算书"_s
                              : p < firstTable ? u"嵌岩桩计算书（文本）"_s
                                               : u"嵌岩桩计算书（表格）"_s;
        EXPECT_EQ(lines.front().simplified(), u"项目名称："_s + kInfo.projectName + u' ' + title) << p;
        const auto m = footer.match(lines.back().trimmed());
        ASSERT_TRUE(m.hasMatch()) << qPrintable(lines.back());
        EXPECT_EQ(m.captured(1), kVersion);
        EXPECT_EQ(m.captured(2).toInt(), p + 1);
        EXPECT_EQ(m.captured(3).toInt(), pageCount);
        if (p == 0) continue;
        QStringList body;
        for (qsizetype i = 1; i + 1 < lines.size(); ++i) body << WithoutSpaces(lines[i]);
        if (p < firstTable) {
            layoutText += body;
            continue;
        }
        QStringList headingText;
        for (const QString& line : heading) headingText << WithoutSpaces(line);
        EXPECT_EQ(body.mid(0, heading.size()), headingText) << p;
        layoutTable += body.mid(heading.size());
    }
    QStringList bookText, bookTable;
    for (const QString& line : books.textBook)
        if (!line.trimmed().isEmpty()) bookText << WithoutSpaces(line);
    for (const QString& line : books.tableBook.mid(kTableBookHeadingLines))
        if (!line.trimmed().isEmpty()) bookTable << WithoutSpaces(line);
    EXPECT_EQ(layoutText, bookText);
    EXPECT_EQ(layoutTable, bookTable);

    // Every font is in the file.
    const QStringList fonts = RunTool(u"pdffonts"_s, {pdf}).split(u'\n', Qt::SkipEmptyParts).mid(2);
    ASSERT_FALSE(fonts.isEmpty());
    static const QRegularExpression flags(uR"(\s(yes|no)\s+(yes|no)\s+(yes|no)\s+\d+\s+\d+\s*$)"_s);
    for (const QString& font : fonts) {
        const auto m = flags.match(font);
        ASSERT_TRUE(m.hasMatch()) << qPrintable(font);
        EXPECT_EQ(m.captured(1), u"yes"_s) << qPrintable(font);
        EXPECT_TRUE(font.startsWith(u"WenQuanYiZenHeiMono"_s)) << qPrintable(font);
    }
}

INSTANTIATE_TEST_SUITE_P(Piles, PdfOfBooks, ::testing::Values(1, 12, 60));

// The title page: every project field with its label, an empty one as its label alone (a
// line to sign on), the standard with its two articles, the number of piles, the program.
TEST(PdfTitlePage, ProjectFieldsStandardPilesAndProgram) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"title.pdf"_s);
    ASSERT_TRUE(WriteBooksPdf(pdf, sample::Books(12), kInfo).ok());
    const QStringList page = LayoutPages(pdf).front();
    QStringList lines;
    for (const QString& line : page) lines << line.simplified();
    const QStringList expected = {
        u"嵌岩桩计算书"_s,
        u"依据《高层建筑岩土工程勘察标准》(JGJ/T 72-2017)"_s,
        u"第 8.3.12 条、第 8.3.9 条"_s,
        u"项目名称：滨江花园二期"_s,
        u"项目编号：GC-2026-017"_s,
        u"子项名称：3号楼 & 地下室"_s,
        u"设计单位：华东建筑设计研究院"_s,
        u"基桩数量：12 根"_s,
        u"计算程序：Ormolan "_s + kVersion,
        u"设 计 人：张工"_s,
        u"校 对 人："_s,
        u"审 核 人：王工"_s,
        u"日 期：2026-12-22"_s,
    };
    // The lines between the header and the footer, in this order (runs of spaces as one).
    EXPECT_EQ(lines.mid(1, lines.size() - 2), expected);
}

// The fields added later print when filled in, in the table's order, and the page still ends
// above its footer.
TEST(PdfTitlePage, EveryFilledFieldOfTheTableIsPrinted) {
    ProjectInfo info = kInfo;
    info.drawingNumber = u"结施-03"_s;
    info.surveyReport = u"滨江花园二期岩土工程详细勘察报告"_s;
    info.surveyReportNumber = u"KC-2026-088"_s;
    info.approver = u"赵工"_s;
    info.disciplineLead = u"钱工"_s;
    info.overview = u"不印在扉页上"_s;
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"title.pdf"_s);
    ASSERT_TRUE(WriteBooksPdf(pdf, sample::Books(3), info).ok());
    const std::vector<QStringList> pages = LayoutPages(pdf);
    QStringList lines;
    for (const QString& line : pages.front()) lines << WithoutSpaces(line);
    const QStringList expected = {
        u"项目名称：滨江花园二期"_s,
        u"项目编号：GC-2026-017"_s,
        u"子项名称：3号楼&地下室"_s,
        u"图号：结施-03"_s,
        u"设计单位：华东建筑设计研究院"_s,
        u"勘察报告：滨江花园二期岩土工程详细勘察报告"_s,
        u"报告编号：KC-2026-088"_s,
        u"基桩数量：3根"_s,
        u"计算程序：Ormolan"_s + kVersion,
        u"设计人：张工"_s,
        u"校对人："_s,
        u"审核人：王工"_s,
        u"审定人：赵工"_s,
        u"专业负责人：钱工"_s,
        u"日期：2026-12-22"_s,
    };
    EXPECT_EQ(lines.mid(4, lines.size() - 5), expected);
    EXPECT_TRUE(lines.back().endsWith(u"第1页共"_s + QString::number(PageCount(pdf)) + u"页"_s))
        << qPrintable(lines.back());
}

// Without any pile the document is the title page alone.
TEST(PdfTitlePage, EmptyBooksGiveTheTitlePageAlone) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"empty.pdf"_s);
    ASSERT_TRUE(WriteBooksPdf(pdf, {}, {}).ok());
    EXPECT_EQ(PageCount(pdf), 1);
    const QStringList page = LayoutPages(pdf).front();
    EXPECT_TRUE(std::any_of(page.begin(), page.end(),
                            [](const QString& line) { return line.trimmed() == u"基桩数量：0 根"_s; }));
    EXPECT_TRUE(page.back().trimmed().endsWith(u"第 1 页 共 1 页"_s));
}

// A write that cannot succeed says which file and why, and leaves nothing behind.
TEST(PdfWrite, FailuresNameTheFileAndLeaveNothing) {
    QTemporaryDir dir;
    const QString file = dir.filePath(u"notes.txt"_s);
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("notes");
    }
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"taken.pdf"_s));
    const QString native = QDir::toNativeSeparators(dir.path());
    const struct {
        QString path;
        QString reason;
    } cases[] = {
        {file + u"/计算书.pdf"_s, native + u"/notes.txt 不是文件夹"_s},
        {file + u"/sub/计算书.pdf"_s, native + u"/notes.txt 不是文件夹"_s},
        {dir.filePath(u"missing/计算书.pdf"_s), u"文件夹 "_s + native + u"/missing 不存在"_s},
        {dir.filePath(u"missing/deeper/计算书.pdf"_s), u"文件夹 "_s + native + u"/missing/deeper 不存在"_s},
        {dir.filePath(u"taken.pdf"_s), u"是一个文件夹"_s},
    };
    const BooksContent books = sample::Books(1);
    for (const auto& c : cases) {
        const WriteResult result = WriteBooksPdf(c.path, books, kInfo);
        EXPECT_EQ(result.error, u"无法保存文件 "_s + QDir::toNativeSeparators(c.path) + u"："_s + c.reason);
    }
    // Only what was there before.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              (QStringList{u"notes.txt"_s, u"taken.pdf"_s}));
    EXPECT_TRUE(QDir(dir.filePath(u"taken.pdf"_s)).isEmpty());
}

// A second export replaces the first one whole.
TEST(PdfWrite, ReplacesAnEarlierFile) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"books.pdf"_s);
    ASSERT_TRUE(WriteBooksPdf(pdf, sample::Books(12), kInfo).ok());
    const int before = PageCount(pdf);
    ASSERT_TRUE(WriteBooksPdf(pdf, sample::Books(1), kInfo).ok());
    EXPECT_LT(PageCount(pdf), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"books.pdf"_s});
}

// Pictures of the title page and of a text book page into ORMOLAN_SCREENSHOT_DIR (make
// screenshots); skipped otherwise.
TEST(PdfPictures, TitlePageAndABookPage) {
    const QString folder = qEnvironmentVariable("ORMOLAN_SCREENSHOT_DIR");
    if (folder.isEmpty()) GTEST_SKIP() << "ORMOLAN_SCREENSHOT_DIR not set";
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"books.pdf"_s);
    ASSERT_TRUE(WriteBooksPdf(pdf, sample::Books(12), kInfo).ok());
    const struct {
        int page;
        QString name;
    } pictures[] = {{1, u"report-title-page"_s}, {4, u"report-book-page"_s}, {26, u"report-table-page"_s}};
    for (const auto& p : pictures) {
        const QString n = QString::number(p.page);
        RunTool(u"pdftoppm"_s, {u"-png"_s, u"-r"_s, u"60"_s, u"-f"_s, n, u"-l"_s, n, u"-singlefile"_s, pdf,
                                QDir(folder).filePath(p.name)});
        EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(p.name + u".png"_s)));
    }
}

// For a printer, whose sheet cannot turn between pages, the table pages come turned by a
// quarter on portrait sheets: the same pages, the same text.
TEST(PdfPrinted, TablePagesTurnedOnPortraitSheets) {
    QTemporaryDir dir;
    const BooksContent books = sample::Books(12);
    const QString own = dir.filePath(u"own.pdf"_s), turned = dir.filePath(u"turned.pdf"_s);
    ASSERT_TRUE(WriteBooksPdf(own, books, kInfo).ok());
    {
        QPdfWriter writer(turned);
        writer.setResolution(1200);
        ASSERT_TRUE(RenderBooks(writer, books, kInfo, LandscapePages::RotatedOnPortrait).ok());
    }
    const int pages = PageCount(own);
    ASSERT_EQ(PageCount(turned), pages);
    for (const QSizeF& size : PageSizes(turned, pages)) EXPECT_EQ(size, kA4Portrait);
    QStringList table;
    const QString text =
        RunTool(u"pdftotext"_s, {u"-layout"_s, u"-f"_s, QString::number(pages), turned, u"-"_s});
    for (const QString& line : text.split(u'\n'))
        if (!line.trimmed().isEmpty()) table << WithoutSpaces(line);
    for (const QString& line : books.tableBook.mid(kTableBookHeadingLines, 12))
        EXPECT_TRUE(table.contains(WithoutSpaces(line))) << qPrintable(line);
}
