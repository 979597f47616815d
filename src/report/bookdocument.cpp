/*
 * Builds the calculation books as a paged document and sends it to a PDF file, a paged device or a
 * printer. BooksDocument puts the title page first, then a section for each book that has lines,
 * and the output functions all start from it, so their content agrees. WriteBooksPdf checks the
 * target path before drawing, draws the whole PDF into memory and hands it to the safe save once
 * drawing has succeeded.
 */
#include "bookdocument.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QPdfWriter>
#include <QPrinter>
#include <algorithm>

#include "book/books.h"
#include "ormolan/version.h"

namespace ormolan {
using namespace Qt::Literals::StringLiterals;
using namespace report;
namespace {

constexpr QStringView kProgram = u"Ormolan";
constexpr QStringView kDocumentTitle = u"嵌岩桩计算书";
constexpr QStringView kTextBookTitle = u"嵌岩桩计算书（文本）";
constexpr QStringView kTableBookTitle = u"嵌岩桩计算书（表格）";

QString ProgramAndVersion() {
    return kProgram.toString() + u' ' + QStringLiteral(ORMOLAN_VERSION);
}

// The header keeps its label even when the project name is empty.
Section BooksSection(const ProjectInfo& info, QStringView title, Orientation orientation) {
    Section section;
    section.orientation = orientation;
    section.page = PageStyle::Books;
    section.headerLeft = u"项目名称："_s + info.projectName;
    section.headerRight = title.toString();
    return section;
}

// The title page: the title and the standard centred, then the project's fields, the piles and
// the program, and the lines to sign, each on a line of its own whether filled in or not (the
// fields added later only when filled in: the page keeps its eight lines to sign on, closer
// together when more are printed).
Section TitlePage(const BooksContent& books, const ProjectInfo& info) {
    Section page = BooksSection(info, kDocumentTitle, Orientation::Portrait);
    auto& b = page.blocks;
    // The same test decides which fields are counted and which are printed, so the spacing fits
    // the lines that appear.
    const auto shown = [&](const ProjectInfoField& f) {
        return f.group != ProjectInfoGroup::Overview && (!f.optional || !(info.*f.member).isEmpty());
    };
    const auto count = std::count_if(ProjectInfoFields().begin(), ProjectInfoFields().end(), shown);
    // The 2 stands for the pile count and program lines below. Eight shown fields give 10 / 10 =
    // 1; ten give 10 / 12, about 0.83, and a row of about 1.58. Fewer than eight are held at 1, so
    // the page is not stretched.
    const double scale = std::min(1.0, 10.0 / double(count + 2));
    const double row = 1.9 * scale;  // lines of the title page's text from one field to the next
    const auto line = [&](const QString& text, Style style) {
        b.emplace_back(Paragraph{{{text}}, Alignment::Centre, style});
    };
    const auto fields = [&](std::vector<SignLine> lines) {
        SignBlock block{std::move(lines), SignStyle::BooksTitle};
        // Rows inside a block shrink by the same factor as the gaps between blocks.
        block.rowScale = scale;
        b.emplace_back(std::move(block));
    };
    const auto group = [&](ProjectInfoGroup g) {
        std::vector<SignLine> lines;
        for (const ProjectInfoField& f : ProjectInfoFields())
            if (f.group == g && shown(f)) lines.push_back({QString::fromUtf16(f.printed), info.*f.member});
        fields(std::move(lines));
    };
    b.emplace_back(Baseline{0.16, Style::BooksTitleInfo, true});
    line(kDocumentTitle.toString(), Style::BooksTitle);
    b.emplace_back(Baseline{row * 1.3, Style::BooksTitleInfo});
    line(u"依据《高层建筑岩土工程勘察标准》(JGJ/T 72-2017)"_s, Style::BooksTitleInfo);
    b.emplace_back(Baseline{1.2, Style::BooksTitleInfo});
    line(u"第 8.3.12 条、第 8.3.9 条"_s, Style::BooksTitleInfo);
    b.emplace_back(Baseline{row * 2.2, Style::BooksTitleInfo});
    group(ProjectInfoGroup::Project);
    b.emplace_back(Baseline{row * 1.4, Style::BooksTitleInfo});
    fields({{u"基桩数量"_s, QString::number(books.pileCount) + u" 根"_s, false},
            {u"计算程序"_s, ProgramAndVersion(), false}});
    b.emplace_back(Baseline{row * 1.4, Style::BooksTitleInfo});
    group(ProjectInfoGroup::Sign);
    return page;
}

}  // namespace

Document BooksDocument(const BooksContent& books, const ProjectInfo& info) {
    Document document;
    document.title = kDocumentTitle.toString();
    document.footerProgram = ProgramAndVersion();
    document.sections.push_back(TitlePage(books, info));
    if (!books.textBook.isEmpty()) {
        Section text = BooksSection(info, kTextBookTitle, Orientation::Portrait);
        FixedLines lines;
        // QStringList shares its data until it is modified, so this does not duplicate the text,
        // and the block can outlive `books`.
        lines.lines = std::make_shared<const QStringList>(books.textBook);
        lines.count = books.textBook.size();
        lines.pageStarts = TextBookPileStarts(books.textBook);
        lines.style = Style::BooksText;
        text.blocks.emplace_back(std::move(lines));
        document.sections.push_back(std::move(text));
    }
    if (!books.tableBook.isEmpty()) {
        Section table = BooksSection(info, kTableBookTitle, Orientation::Landscape);
        // Covers a book shorter than its heading: all its lines become heading and the count below
        // is 0, not negative.
        const qsizetype heading = std::min<qsizetype>(kTableBookHeadingLines, books.tableBook.size());
        FixedLines lines;
        lines.lines = std::make_shared<const QStringList>(books.tableBook);
        // The body starts after the heading, so the heading lines are not drawn a second time as
        // rows.
        lines.first = heading;
        lines.count = books.tableBook.size() - heading;
        lines.headingLines = heading;
        lines.style = Style::BooksTable;
        table.blocks.emplace_back(std::move(lines));
        document.sections.push_back(std::move(table));
    }
    return document;
}

namespace {

// Why `path` cannot take a new file, judged before anything is drawn; empty when it can: what
// the path names (the safe save's own check), then the folders on the way.
QString TargetProblem(const QString& path) {
    if (QString refusal = TargetRefusal(path); !refusal.isEmpty()) return refusal;
    const QFileInfo target(path);
    // The nearest folder on the way that exists: every part below it is missing.
    QString folder = target.absolutePath();
    QString missing;
    // For /data/a/b/x.pdf where just /data exists, folder climbs from /data/a/b through /data/a to
    // /data, and missing ends as /data/a.
    while (!QFileInfo::exists(folder)) {
        missing = folder;
        const QString up = QFileInfo(folder).absolutePath();
        // A root is its own parent, so without this the loop would not end when the root itself
        // does not exist, as with an absent drive.
        if (up == folder) break;
        folder = up;
    }
    // Tested before missing, so that a file in the way is the one named: if /data/a is a file, the
    // message is about it and not about the folder below it.
    if (!QFileInfo(folder).isDir()) return QDir::toNativeSeparators(folder) + u" 不是文件夹"_s;
    if (!missing.isEmpty())
        return u"文件夹 "_s + QDir::toNativeSeparators(target.absolutePath()) + u" 不存在"_s;
    return {};
}

}  // namespace

RenderResult RenderBooks(QPagedPaintDevice& device, const BooksContent& books, const ProjectInfo& info,
                         LandscapePages landscape, JobControl* control) {
    const Document document = BooksDocument(books, info);
    return RenderDocument(device, SourceOf(document), landscape, control);
}

WriteResult WriteBooksPdf(const QString& path, const BooksContent& books, const ProjectInfo& info,
                          JobControl* control) {
    if (const QString problem = TargetProblem(path); !problem.isEmpty()) return SaveFailure(path, problem);
    // Drawing into memory means a failed or stopped drawing leaves nothing on disk to remove.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer draws into the buffer, so its scope ends before the buffer is closed and
        // read.
        QPdfWriter writer(&buffer);
        writer.setResolution(1200);
        writer.setCreator(ProgramAndVersion());
        writer.setTitle(kDocumentTitle.toString());
        const RenderResult rendered =
            RenderBooks(writer, books, info, LandscapePages::OwnOrientation, control);
        if (!rendered.ok()) return SaveFailure(path, rendered.error);
    }
    buffer.close();
    return WriteFileSafely(path, buffer.data());
}

// Takes no JobControl, so unlike the PDF a print cannot be followed or stopped through one.
RenderResult PrintBooks(QPrinter& printer, const BooksContent& books, const ProjectInfo& info) {
    const Document document = BooksDocument(books, info);
    return PrintDocument(printer, SourceOf(document));
}

}  // namespace ormolan
