#include "bookdocument.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <algorithm>
#include <cmath>

#include "book/books.h"
#include "book/textcolumns.h"
#include "ormolan/version.h"

namespace ormolan {
using namespace Qt::Literals::StringLiterals;
namespace {

constexpr QStringView kProgram = u"Ormolan";
constexpr QStringView kDocumentTitle = u"嵌岩桩计算书";
constexpr QStringView kTextBookTitle = u"嵌岩桩计算书（文本）";
constexpr QStringView kTableBookTitle = u"嵌岩桩计算书（表格）";

// Sizes in points, margins in millimetres.
constexpr double kTextPoints = 10.5;
constexpr double kTablePoints = 9;
constexpr double kMarginPoints = 9;  // header and footer
constexpr double kTitlePoints = 26;
constexpr double kTitleInfoPoints = 14;
const QMarginsF kMarginsMm(20, 12, 15, 12);

QString ProgramAndVersion() {
    return kProgram.toString() + u' ' + QStringLiteral(ORMOLAN_VERSION);
}

QPageLayout LayoutFor(ReportPageKind kind) {
    return QPageLayout(QPageSize(QPageSize::A4),
                       kind == ReportPageKind::Table ? QPageLayout::Landscape : QPageLayout::Portrait,
                       kMarginsMm, QPageLayout::Millimeter);
}

bool ReportFontInstalled() {
    return QFontDatabase::families().contains(QString::fromUtf16(kReportFontFamily));
}

class Renderer {
  public:
    Renderer(QPagedPaintDevice& device, const ReportBooks& books, const ProjectInfo& info,
             LandscapePages landscape)
        : device_(device),
          books_(books),
          info_(info),
          dpi_(device.logicalDpiY()),
          rotated_(landscape == LandscapePages::RotatedOnPortrait) {}

    RenderResult Run() {
        if (!ReportFontInstalled())
            return {u"缺少字体“文泉驿等宽正黑”(WenQuanYi Zen Hei Mono)，请安装 fonts-wqy-zenhei"_s, 0};
        const QSizeF portrait = LayoutFor(ReportPageKind::Text).paintRectPixels(dpi_).size();
        const QSizeF landscape =
            rotated_ ? portrait.transposed() : LayoutFor(ReportPageKind::Table).paintRectPixels(dpi_).size();
        marginFont_ = Font(kMarginPoints);
        textFont_ = FittingFont(books_.textBook, kTextPoints, portrait.width());
        tableFont_ = FittingFont(books_.tableBook, kTablePoints, landscape.width());
        const int textLines = LinesPerPage(textFont_, portrait.height());
        const int tableLines = LinesPerPage(tableFont_, landscape.height());
        const std::vector<ReportPage> pages = PlanReportPages(books_, textLines, tableLines);

        device_.setPageLayout(LayoutFor(ReportPageKind::Title));
        QPainter painter;
        if (!painter.begin(&device_)) return {u"无法开始绘制页面"_s, 0};
        painter_ = &painter;
        const int total = int(pages.size());
        for (int n = 0; n < total; ++n) {
            const ReportPage& page = pages[size_t(n)];
            const bool turned = rotated_ && page.kind == ReportPageKind::Table;
            if (n > 0) {
                if (!rotated_) device_.setPageLayout(LayoutFor(page.kind));
                if (!device_.newPage()) return {u"无法开始新的一页"_s, n};
            }
            const QSizeF size = turned ? landscape : LayoutFor(page.kind).paintRectPixels(dpi_).size();
            painter.save();
            if (turned) {  // the landscape page drawn across the portrait sheet
                painter.translate(portrait.width(), 0);
                painter.rotate(90);
            }
            DrawMargins(size, page.kind, n + 1, total);
            switch (page.kind) {
                case ReportPageKind::Title:
                    DrawTitlePage(size);
                    break;
                case ReportPageKind::Text:
                    DrawLines(textFont_, books_.textBook, page.first, page.count);
                    break;
                case ReportPageKind::Table: {
                    const qsizetype heading =
                        std::min<qsizetype>(kTableBookHeadingLines, books_.tableBook.size());
                    const double y = DrawLines(tableFont_, books_.tableBook, 0, heading);
                    DrawLines(tableFont_, books_.tableBook, page.first, page.count, y);
                    break;
                }
            }
            painter.restore();
        }
        if (!painter.end()) return {u"无法完成页面绘制"_s, total};
        return {{}, total};
    }

  private:
    double Pixels(double points) const { return points * dpi_ / 72.0; }

    QFont Font(double points) const {
        QFont font(QString::fromUtf16(kReportFontFamily));
        font.setPixelSize(std::max(1, int(std::lround(Pixels(points) / 2)) * 2));  // even sizes
        font.setKerning(false);
        font.setHintingPreference(QFont::PreferNoHinting);
        return font;
    }

    // The width of one display column: the advance of a Latin character of the font.
    double ColumnWidth(const QFont& font) const {
        return QFontMetricsF(font, &device_).horizontalAdvance(u'0');
    }

    // The font at `points`, smaller where the widest line of `lines` would not fit `width`.
    QFont FittingFont(const QStringList& lines, double points, double width) const {
        QFont font = Font(points);
        int columns = 0;
        for (const QString& line : lines) columns = std::max(columns, DisplayWidth(line));
        const double widest = columns * ColumnWidth(font);
        if (widest > width) font.setPixelSize(std::max(2, int(font.pixelSize() * width / widest) / 2 * 2));
        return font;
    }

    double LineHeight(const QFont& font) const {
        const QFontMetricsF metrics(font, &device_);
        return std::max(metrics.lineSpacing(), font.pixelSize() * 1.2);
    }

    // The band the header and the footer leave for the body.
    double BodyTop() const { return LineHeight(marginFont_) * 1.6; }
    double BodyBottom(double height) const { return height - LineHeight(marginFont_) * 1.6; }

    int LinesPerPage(const QFont& font, double height) const {
        return std::max(1, int((BodyBottom(height) - BodyTop()) / LineHeight(font)));
    }

    void DrawMargins(const QSizeF& size, ReportPageKind kind, int number, int total) {
        QPainter& p = *painter_;
        p.setFont(marginFont_);
        const QFontMetricsF metrics(marginFont_, &device_);
        const double ruleWidth = std::max(1.0, Pixels(0.5));
        p.setPen(QPen(Qt::black, ruleWidth));
        const double gap = LineHeight(marginFont_) * 0.3;

        // Header: the project name on the left, the book title on the right, a rule below.
        const QString title = kind == ReportPageKind::Text    ? kTextBookTitle.toString()
                              : kind == ReportPageKind::Table ? kTableBookTitle.toString()
                                                              : kDocumentTitle.toString();
        const double titleWidth = metrics.horizontalAdvance(title);
        const QString name =
            metrics.elidedText(u"项目名称："_s + info_.projectName, Qt::ElideRight,
                               size.width() - titleWidth - metrics.horizontalAdvance(u"　"_s));
        const double headerBaseline = metrics.ascent();
        p.drawText(QPointF(0, headerBaseline), name);
        p.drawText(QPointF(size.width() - titleWidth, headerBaseline), title);
        const double headerRule = headerBaseline + metrics.descent() + gap;
        p.drawLine(QPointF(0, headerRule), QPointF(size.width(), headerRule));

        // Footer: a rule, then the program on the left and the page number in the middle.
        const double footerBaseline = size.height() - metrics.descent();
        const double footerRule = footerBaseline - metrics.ascent() - gap;
        p.drawLine(QPointF(0, footerRule), QPointF(size.width(), footerRule));
        p.drawText(QPointF(0, footerBaseline), ProgramAndVersion());
        const QString pageText =
            u"第 "_s + QString::number(number) + u" 页 共 "_s + QString::number(total) + u" 页"_s;
        p.drawText(QPointF((size.width() - metrics.horizontalAdvance(pageText)) / 2, footerBaseline),
                   pageText);
    }

    // Draws lines first .. first + count - 1 from `top` (the body's top when negative); returns
    // the top of the next line.
    double DrawLines(const QFont& font, const QStringList& lines, qsizetype first, qsizetype count,
                     double top = -1) {
        painter_->setFont(font);
        const QFontMetricsF metrics(font, &device_);
        const double height = LineHeight(font);
        double y = top < 0 ? BodyTop() : top;
        for (qsizetype i = first; i < first + count; ++i, y += height)
            DrawBookLine(font, lines.at(i), y + metrics.ascent());
        return y;
    }

    // Every character at its display column: runs of characters whose glyphs are as wide as
    // their columns go out as one text; any other character (a wide "～" or "：" counted as one
    // column, a narrow "∑" counted as two) is fitted into its own columns.
    void DrawBookLine(const QFont& font, const QString& line, double baseline) {
        QPainter& p = *painter_;
        const QFontMetricsF metrics(font, &device_);
        if (font.pixelSize() != fitsPixelSize_) {
            fitsPixelSize_ = font.pixelSize();
            fits_.clear();
            column_ = ColumnWidth(font);
        }
        int column = 0, runColumn = 0;
        qsizetype runStart = 0;
        const auto flush = [&](qsizetype end) {
            if (end > runStart)
                p.drawText(QPointF(runColumn * column_, baseline), line.mid(runStart, end - runStart));
        };
        for (qsizetype i = 0; i < line.size(); ++i) {
            const QChar c = line.at(i);
            const int width = DisplayWidth(QStringView(&c, 1));
            auto known = fits_.find(c.unicode());
            if (known == fits_.end())
                known = fits_.insert(
                    c.unicode(), std::abs(metrics.horizontalAdvance(c) - width * column_) < column_ * 0.01);
            if (!*known) {
                flush(i);
                const double room = width * column_;
                const double advance = metrics.horizontalAdvance(c);
                const double x = column * column_;
                if (advance > room) {
                    p.save();
                    p.translate(x, baseline);
                    p.scale(room / advance, 1);
                    p.drawText(QPointF(0, 0), QString(c));
                    p.restore();
                } else {
                    p.drawText(QPointF(x + (room - advance) / 2, baseline), QString(c));
                }
                runStart = i + 1;
                runColumn = column + width;
            }
            column += width;
        }
        flush(line.size());
    }

    void DrawTitlePage(const QSizeF& size) {
        QPainter& p = *painter_;
        const QFont titleFont = Font(kTitlePoints);
        const QFont infoFont = Font(kTitleInfoPoints);
        const QFontMetricsF titleMetrics(titleFont, &device_);
        const QFontMetricsF metrics(infoFont, &device_);
        // The fields added later print only when filled in: the page keeps its eight lines to
        // sign on, closer together when more are printed.
        const auto shown = [&](const ProjectInfoField& f) {
            return f.group != ProjectInfoGroup::Overview && (!f.optional || !(info_.*f.member).isEmpty());
        };
        const auto count = std::count_if(ProjectInfoFields().begin(), ProjectInfoFields().end(), shown);
        const double row = LineHeight(infoFont) * 1.9 * std::min(1.0, 10.0 / double(count + 2));
        const auto centred = [&](const QString& text, const QFontMetricsF& m, double y) {
            p.drawText(QPointF((size.width() - m.horizontalAdvance(text)) / 2, y), text);
        };

        double y = size.height() * 0.16;
        p.setFont(titleFont);
        centred(kDocumentTitle.toString(), titleMetrics, y);
        p.setFont(infoFont);
        y += row * 1.3;
        centred(u"依据《高层建筑岩土工程勘察标准》(JGJ/T 72-2017)"_s, metrics, y);
        y += LineHeight(infoFont) * 1.2;
        centred(u"第 8.3.12 条、第 8.3.9 条"_s, metrics, y);

        // Label and value rows; the value sits on a line to sign on, empty or not.
        double labelWidth = 0;
        for (const ProjectInfoField& f : ProjectInfoFields())
            if (shown(f))
                labelWidth =
                    std::max(labelWidth, metrics.horizontalAdvance(QString::fromUtf16(f.printed) + u'：'));
        const double left = size.width() * 0.18;
        const double valueLeft = left + labelWidth;
        const double valueWidth = size.width() * 0.82 - valueLeft;
        p.setPen(QPen(Qt::black, std::max(1.0, Pixels(0.6))));
        const auto field = [&](const QString& label, const QString& value) {
            p.drawText(QPointF(left, y), label + u'：');
            const QRectF box(valueLeft, y - metrics.ascent(), valueWidth, size.height());
            const QRectF used = p.boundingRect(box, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, value);
            p.drawText(box, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, value);
            const double lineY = std::max(y, used.bottom() - metrics.descent()) + metrics.descent() * 0.8;
            p.drawLine(QPointF(valueLeft, lineY), QPointF(valueLeft + valueWidth, lineY));
            y = lineY - metrics.descent() * 0.8 + row;
        };
        y += row * 2.2;
        const auto fields = [&](ProjectInfoGroup group) {
            for (const ProjectInfoField& f : ProjectInfoFields())
                if (f.group == group && shown(f)) field(QString::fromUtf16(f.printed), info_.*f.member);
        };
        fields(ProjectInfoGroup::Project);

        y += row * 0.4;
        p.drawText(QPointF(left, y), u"基桩数量："_s + QString::number(books_.pileCount) + u" 根"_s);
        y += row;
        p.drawText(QPointF(left, y), u"计算程序："_s + ProgramAndVersion());
        y += row * 1.4;

        fields(ProjectInfoGroup::Sign);
    }

    QPagedPaintDevice& device_;
    const ReportBooks& books_;
    const ProjectInfo& info_;
    const int dpi_;
    const bool rotated_;
    QPainter* painter_ = nullptr;
    QFont marginFont_, textFont_, tableFont_;
    // Whether a character's glyph is as wide as its display columns, at fitsPixelSize_.
    QHash<char16_t, bool> fits_;
    int fitsPixelSize_ = 0;
    double column_ = 0;
};

QString SaveError(const QString& path, const QString& reason) {
    return u"无法保存文件 "_s + QDir::toNativeSeparators(path) + u"："_s + reason;
}

// Why `path` cannot take a new file, judged before anything is written; empty when it can.
QString TargetProblem(const QString& path) {
    const QFileInfo target(path);
    if (target.exists() && target.isDir()) return u"同名的文件夹已存在"_s;
    if (target.exists() && !target.isFile()) return u"同名的对象不是普通文件"_s;
    // The nearest folder on the way that exists: every part below it is missing.
    QString folder = target.absolutePath();
    QString missing;
    while (!QFileInfo::exists(folder)) {
        missing = folder;
        const QString up = QFileInfo(folder).absolutePath();
        if (up == folder) break;
        folder = up;
    }
    if (!QFileInfo(folder).isDir()) return QDir::toNativeSeparators(folder) + u" 不是文件夹"_s;
    if (!missing.isEmpty())
        return u"文件夹 "_s + QDir::toNativeSeparators(target.absolutePath()) + u" 不存在"_s;
    return {};
}

}  // namespace

std::vector<ReportPage> PlanReportPages(const ReportBooks& books, int textLines, int tableLines) {
    std::vector<ReportPage> pages{{ReportPageKind::Title, 0, 0}};
    textLines = std::max(1, textLines);
    const QStringList& text = books.textBook;
    std::vector<qsizetype> starts = TextBookPileStarts(text);
    if (!text.isEmpty() && (starts.empty() || starts.front() != 0)) starts.insert(starts.begin(), 0);
    for (size_t i = 0; i < starts.size(); ++i) {
        const qsizetype end = i + 1 < starts.size() ? starts[i + 1] : text.size();
        for (qsizetype at = starts[i]; at < end; at += textLines)
            pages.push_back({ReportPageKind::Text, at, std::min<qsizetype>(textLines, end - at)});
    }
    const QStringList& table = books.tableBook;
    if (!table.isEmpty()) {
        const qsizetype heading = std::min<qsizetype>(kTableBookHeadingLines, table.size());
        const qsizetype rows = std::max<qsizetype>(1, tableLines - heading);
        if (heading == table.size()) pages.push_back({ReportPageKind::Table, heading, 0});
        for (qsizetype at = heading; at < table.size(); at += rows)
            pages.push_back({ReportPageKind::Table, at, std::min<qsizetype>(rows, table.size() - at)});
    }
    return pages;
}

RenderResult RenderBooks(QPagedPaintDevice& device, const ReportBooks& books, const ProjectInfo& info,
                         LandscapePages landscape) {
    return Renderer(device, books, info, landscape).Run();
}

WriteResult WriteBooksPdf(const QString& path, const ReportBooks& books, const ProjectInfo& info) {
    if (const QString problem = TargetProblem(path); !problem.isEmpty()) return {SaveError(path, problem)};
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(1200);
        writer.setCreator(ProgramAndVersion());
        writer.setTitle(kDocumentTitle.toString());
        const RenderResult rendered = RenderBooks(writer, books, info);
        if (!rendered.ok()) return {SaveError(path, rendered.error)};
    }
    buffer.close();
    return WriteFileSafely(path, buffer.data());
}

RenderResult PrintBooks(QPrinter& printer, const ReportBooks& books, const ProjectInfo& info) {
    printer.setFullPage(false);
    printer.setDocName(kDocumentTitle.toString());
    printer.setCreator(ProgramAndVersion());
    // Only the PDF engine changes the orientation between pages; a printer (or the preview)
    // keeps its sheet and takes the table pages turned.
    const bool pdf = printer.paintEngine() && printer.paintEngine()->type() == QPaintEngine::Pdf;
    return RenderBooks(printer, books, info,
                       pdf ? LandscapePages::OwnOrientation : LandscapePages::RotatedOnPortrait);
}

}  // namespace ormolan
