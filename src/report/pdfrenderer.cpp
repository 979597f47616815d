#include "pdfrenderer.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <cmath>
#include <memory>

#include "report/drawing.h"
#include "report/pdfoutline.h"

namespace ormolan::report {
using namespace Qt::Literals::StringLiterals;
namespace {

constexpr int kDpi = 720;  // ten device pixels a point
constexpr double kScriptScale = 0.68;
constexpr double kLineSpacing = 1.45;  // line height in font sizes

double Mm(double mm) {
    return mm * kDpi / 25.4;
}
double Pt(double points) {
    return points * kDpi / 72.0;
}

// One font in one size, with the advances of the characters drawn in it.
struct FontEntry {
    QFont font;
    std::unique_ptr<QFontMetricsF> metrics;
    QHash<char16_t, double> advances;
    double Advance(QChar c) {
        auto found = advances.find(c.unicode());
        if (found == advances.end()) found = advances.insert(c.unicode(), metrics->horizontalAdvance(c));
        return *found;
    }
};

class Fonts {
  public:
    explicit Fonts(QPaintDevice* device) : device_(device) {}
    // The index of the font of `points` size, bold or not.
    int Index(double points, bool bold) {
        const int key = int(std::lround(points * 100)) * 2 + (bold ? 1 : 0);
        const auto found = index_.constFind(key);
        if (found != index_.constEnd()) return *found;
        auto entry = std::make_unique<FontEntry>();
        entry->font = QFont(QString::fromUtf16(kPdfFontFamily));
        entry->font.setPixelSize(std::max(1, int(std::lround(Pt(points)))));
        entry->font.setBold(bold);
        entry->font.setKerning(false);
        entry->font.setHintingPreference(QFont::PreferNoHinting);
        entry->metrics = std::make_unique<QFontMetricsF>(entry->font, device_);
        entries_.push_back(std::move(entry));
        const int index = int(entries_.size()) - 1;
        index_.insert(key, index);
        return index;
    }
    FontEntry& At(int index) { return *entries_[size_t(index)]; }

  private:
    QPaintDevice* device_;
    QHash<int, int> index_;
    std::vector<std::unique_ptr<FontEntry>> entries_;
};

// What a page shows, in device pixels from its top-left corner.
struct TextOp {
    QPointF at;  // the baseline's start
    int font = 0;
    QString text;
};
struct LineOp {
    QPointF from, to;
    double width = 1;
};
struct DrawingOp {
    const Drawing* drawing = nullptr;
    QRectF target;
};
struct Page {
    Orientation orientation = Orientation::Portrait;
    const Section* section = nullptr;
    std::vector<TextOp> texts;
    std::vector<LineOp> lines;
    std::vector<DrawingOp> drawings;
};

// Where a listed heading of level 1 went: its page and its top, in device pixels.
struct HeadingPlace {
    QString title;
    int page = 0;
    double y = 0;
};

// One laid-out line of runs: pieces of text with their font and offset from the line's start.
struct Piece {
    double x = 0;
    double rise = 0;  // up from the baseline (negative: down)
    int font = 0;
    QString text;
};
struct Line {
    std::vector<Piece> pieces;
    double width = 0;
};

bool OpensBreak(QChar c) {
    return c.unicode() >= 0x2E80;
}
// Closing punctuation never starts a line.
bool ClosesBefore(QChar c) {
    static const QString closing = u"，。、：；）》」』】！？%)]},.:;!?"_s;
    return closing.contains(c);
}

class Layout {
  public:
    explicit Layout(QPaintDevice* device) : fonts_(device) {}

    Fonts& fonts() { return fonts_; }

    // The runs broken into lines no wider than `width`, at `points` (bold runs bold).
    std::vector<Line> Break(const Runs& runs, double points, double width, bool allBold = false) {
        struct Glyph {
            QChar c;
            int font;
            double rise;
            double advance;
        };
        std::vector<Glyph> glyphs;
        const int normal = fonts_.Index(points, allBold);
        const int bold = fonts_.Index(points, true);
        const int script = fonts_.Index(points * kScriptScale, allBold);
        const double size = Pt(points);
        for (const Run& run : runs) {
            int font = normal;
            double rise = 0;
            switch (run.style) {
                case RunStyle::Normal:
                    break;
                case RunStyle::Bold:
                    font = bold;
                    break;
                case RunStyle::Subscript:
                    font = script;
                    rise = -0.18 * size;
                    break;
                case RunStyle::Superscript:
                    font = script;
                    rise = 0.38 * size;
                    break;
            }
            FontEntry& entry = fonts_.At(font);
            for (const QChar c : run.text) glyphs.push_back({c, font, rise, entry.Advance(c)});
        }
        std::vector<Line> lines;
        size_t start = 0;
        while (start < glyphs.size()) {
            double x = 0;
            size_t end = start, lastBreak = start;
            for (; end < glyphs.size(); ++end) {
                const Glyph& g = glyphs[end];
                if (end > start && g.c != u' ' && !ClosesBefore(g.c) &&
                    (OpensBreak(g.c) || glyphs[end - 1].c == u' ' || OpensBreak(glyphs[end - 1].c)))
                    lastBreak = end;
                if (g.c == u'\n') break;
                if (x + g.advance > width && end > start && g.c != u' ') {
                    if (lastBreak > start) end = lastBreak;
                    break;
                }
                x += g.advance;
            }
            Line line;
            double at = 0;
            for (size_t i = start; i < end; ++i) {
                const Glyph& g = glyphs[i];
                if (line.pieces.empty() || line.pieces.back().font != g.font ||
                    line.pieces.back().rise != g.rise)
                    line.pieces.push_back({at, g.rise, g.font, {}});
                line.pieces.back().text += g.c;
                at += g.advance;
            }
            // Blanks at the end of a broken line take no room.
            double trimmed = at;
            for (size_t i = end; i > start && glyphs[i - 1].c == u' '; --i) trimmed -= glyphs[i - 1].advance;
            line.width = trimmed;
            lines.push_back(std::move(line));
            start = end;
            if (start < glyphs.size() && glyphs[start].c == u'\n') ++start;
            while (start < glyphs.size() && glyphs[start].c == u' ') ++start;
        }
        if (lines.empty()) lines.push_back({});
        return lines;
    }

    double Ascent(double points) { return fonts_.At(fonts_.Index(points, false)).metrics->ascent(); }

  private:
    Fonts fonts_;
};

class Renderer {
  public:
    explicit Renderer(QPaintDevice* device) : layout_(device) {}

    std::vector<Page> Lay(const Document& document) {
        for (const Section& section : document.sections) {
            section_ = &section;
            NewPage();
            for (const Block& block : section.blocks) std::visit([this](const auto& b) { Place(b); }, block);
        }
        NumberContents();
        return std::move(pages_);
    }

    Layout& layout() { return layout_; }
    // The listed headings of level 1 in their order, where they went.
    const std::vector<HeadingPlace>& headings() const { return headings_; }

  private:
    QSizeF PageSize(Orientation orientation) const {
        const QSizeF portrait(Mm(210), Mm(297));
        return orientation == Orientation::Landscape ? portrait.transposed() : portrait;
    }
    double Left() const { return Mm(kMarginLeftMm); }
    double TextWidth() const {
        return PageSize(section_->orientation).width() - Mm(kMarginLeftMm + kMarginRightMm);
    }
    double Bottom() const { return PageSize(section_->orientation).height() - Mm(kMarginBottomMm); }

    void NewPage() {
        Page page;
        page.orientation = section_->orientation;
        page.section = section_;
        pages_.push_back(std::move(page));
        y_ = Mm(kMarginTopMm);
    }
    Page& Current() { return pages_.back(); }
    bool AtTop() const { return y_ <= Mm(kMarginTopMm) + 0.5; }

    void DrawLine(const Line& line, double x, double baseline) {
        for (const Piece& piece : line.pieces)
            Current().texts.push_back({QPointF(x + piece.x, baseline - piece.rise), piece.font, piece.text});
    }

    double LineHeight(double points) const { return Pt(points) * kLineSpacing; }

    // Lines of text one under the other from y_, breaking the page where they reach the bottom.
    void FlowLines(const std::vector<Line>& lines, double points, Alignment align, double indent) {
        const double height = LineHeight(points);
        const double ascent = layout_.Ascent(points);
        const double lead = (height - Pt(points)) / 2;
        // A paragraph of a few lines (a formula) is kept on one page.
        if (lines.size() <= 6 && y_ + height * double(lines.size()) > Bottom() && !AtTop()) NewPage();
        for (const Line& line : lines) {
            if (y_ + height > Bottom() && !AtTop()) NewPage();
            const double room = TextWidth() - indent;
            const double x = Left() + indent +
                             (align == Alignment::Centre  ? (room - line.width) / 2
                              : align == Alignment::Right ? room - line.width
                                                          : 0);
            DrawLine(line, x, y_ + lead + ascent);
            y_ += height;
        }
    }

    void Place(const Heading& heading) {
        const double points = heading.level == 1 ? kHeading1Points : kHeading2Points;
        const std::vector<Line> lines = layout_.Break({{heading.text, RunStyle::Bold}}, points, TextWidth());
        // A heading keeps at least three body lines with it.
        const double need = LineHeight(points) * double(lines.size()) + LineHeight(kBodyPoints) * 3;
        if (y_ + need > Bottom() && !AtTop()) NewPage();
        if (heading.level == 1 && heading.listed)
            headings_.push_back({heading.text, int(pages_.size()) - 1, y_});
        y_ += LineHeight(kBodyPoints) * (heading.level == 1 ? 0.2 : 0.5);
        FlowLines(lines, points, heading.level == 1 ? Alignment::Centre : Alignment::Left, 0);
        y_ += LineHeight(kBodyPoints) * 0.3;
    }

    void Place(const Paragraph& paragraph) {
        const double points = paragraph.points > 0 ? paragraph.points : kBodyPoints;
        const double indent = Pt(kBodyPoints) * paragraph.indent;
        FlowLines(layout_.Break(paragraph.runs, points, TextWidth() - indent), points, paragraph.align,
                  indent);
        y_ += LineHeight(kBodyPoints) * paragraph.spaceAfter;
    }

    void Place(const PageBreak&) { NewPage(); }

    void Place(const SignBlock& block) {
        const double points = 14;
        const double height = LineHeight(points) * 1.5;
        const double ascent = layout_.Ascent(points);
        const int font = layout_.fonts().Index(points, false);
        FontEntry& entry = layout_.fonts().At(font);
        double labelWidth = 0;
        for (const SignLine& line : block.lines)
            labelWidth = std::max(labelWidth, entry.metrics->horizontalAdvance(line.label + u'：'));
        const double left = Left() + TextWidth() * 0.16;
        const double ruleEnd = Left() + TextWidth() * 0.84;
        for (const SignLine& line : block.lines) {
            const double valueLeft = left + labelWidth + Pt(4);
            const std::vector<Line> value =
                layout_.Break({{line.value, RunStyle::Normal}}, points, ruleEnd - valueLeft - Pt(4));
            const double need = height * double(value.size());
            if (y_ + need > Bottom() && !AtTop()) NewPage();
            const double baseline = y_ + ascent + (height - Pt(points)) / 2;
            Current().texts.push_back({QPointF(left, baseline), font, line.label + u'：'});
            double at = baseline;
            for (const Line& l : value) {
                DrawLine(l, valueLeft + Pt(2), at);
                at += height;
            }
            const double ruleY = at - height + Pt(points) * 0.3;
            Current().lines.push_back({QPointF(valueLeft, ruleY), QPointF(ruleEnd, ruleY), Pt(0.6)});
            y_ += need;
        }
        y_ += LineHeight(kBodyPoints) * 0.5;
    }

    struct LaidCell {
        std::vector<Line> lines;
        Alignment align;
    };
    struct LaidRow {
        std::vector<LaidCell> cells;
        double height = 0;
    };

    LaidRow LayRow(const TableRow& row, const std::vector<double>& widths, double points, bool header) {
        LaidRow laid;
        const double pad = Pt(3);
        size_t nCells = std::min(row.size(), widths.size());
        for (size_t c = 0; c < nCells; ++c) {
            LaidCell cell{layout_.Break(row[c].runs, points, widths[c] - 2 * pad, header), row[c].align};
            laid.height = std::max(laid.height, LineHeight(points) * double(cell.lines.size()));
            laid.cells.push_back(std::move(cell));
        }
        laid.height += Pt(2.5);
        return laid;
    }

    void DrawRow(const LaidRow& row, const std::vector<double>& widths, double points, double left = -1) {
        const double pad = Pt(3);
        const double height = LineHeight(points);
        const double ascent = layout_.Ascent(points);
        const double rule = Pt(0.5);
        double x = left < 0 ? Left() : left;
        Page& page = Current();
        page.lines.push_back({QPointF(x, y_), QPointF(x + Total(widths), y_), rule});
        page.lines.push_back(
            {QPointF(x, y_ + row.height), QPointF(x + Total(widths), y_ + row.height), rule});
        page.lines.push_back({QPointF(x, y_), QPointF(x, y_ + row.height), rule});
        for (size_t c = 0; c < row.cells.size(); ++c) {
            const LaidCell& cell = row.cells[c];
            const double content = height * double(cell.lines.size());
            double lineTop = y_ + (row.height - content) / 2;
            for (const Line& line : cell.lines) {
                const double room = widths[c] - 2 * pad;
                const double dx = cell.align == Alignment::Centre  ? (room - line.width) / 2
                                  : cell.align == Alignment::Right ? room - line.width
                                                                   : 0;
                DrawLine(line, x + pad + dx, lineTop + (height - Pt(points)) / 2 + ascent);
                lineTop += height;
            }
            x += widths[c];
            page.lines.push_back({QPointF(x, y_), QPointF(x, y_ + row.height), rule});
        }
        y_ += row.height;
    }

    static double Total(const std::vector<double>& widths) {
        double total = 0;
        for (const double w : widths) total += w;
        return total;
    }

    void Place(const Table& table) {
        const double points = table.points > 0 ? table.points : kTablePoints;
        std::vector<double> widths;
        for (const double share : table.widths) widths.push_back(share * TextWidth());
        const size_t headerRows = std::min(table.rows.size(), size_t(std::max(0, table.headerRows)));
        std::vector<LaidRow> header;
        double headerHeight = 0;
        for (size_t r = 0; r < headerRows; ++r) {
            header.push_back(LayRow(table.rows[r], widths, points, true));
            headerHeight += header.back().height;
        }
        // The heading stays with the first row.
        const double first =
            table.rows.size() > headerRows ? LayRow(table.rows[headerRows], widths, points, false).height : 0;
        if (y_ + headerHeight + first > Bottom() && !AtTop()) NewPage();
        for (const LaidRow& row : header) DrawRow(row, widths, points);
        for (size_t r = headerRows; r < table.rows.size(); ++r) {
            const LaidRow row = LayRow(table.rows[r], widths, points, false);
            if (y_ + row.height > Bottom() && y_ > Mm(kMarginTopMm) + headerHeight + 0.5) {
                NewPage();
                for (const LaidRow& h : header) DrawRow(h, widths, points);
            }
            DrawRow(row, widths, points);
        }
        y_ += LineHeight(kBodyPoints) * 0.5;
    }

    // ---- the table of contents ----------------------------------------------------------

    // A line for each listed heading of level 1 of the whole document: its title, a leader of
    // dots and its page, filled in once every page is laid out (NumberContents).
    void Place(const Contents&) {
        const double points = kBodyPoints;
        const int font = layout_.fonts().Index(points, false);
        FontEntry& entry = layout_.fonts().At(font);
        const double height = LineHeight(points) * 1.25;
        const double ascent = layout_.Ascent(points);
        const double right = Left() + TextWidth();
        const double numberRoom = entry.metrics->horizontalAdvance(u"00000"_s);
        const double dot = entry.Advance(u'.');
        for (const QString& title : contentsTitles_) {
            if (y_ + height > Bottom() && !AtTop()) NewPage();
            const std::vector<Line> lines =
                layout_.Break({{title, RunStyle::Normal}}, points, TextWidth() - numberRoom - Pt(8));
            double baseline = y_ + (height - Pt(points)) / 2 + ascent;
            for (size_t l = 0; l < lines.size(); ++l) {
                DrawLine(lines[l], Left(), baseline);
                if (l + 1 < lines.size()) baseline += LineHeight(points);
            }
            const double from = Left() + lines.back().width + Pt(4);
            const double to = right - numberRoom;
            if (to > from) {
                const int dots = int((to - from) / dot);
                Current().texts.push_back({QPointF(to - dots * dot, baseline), font, QString(dots, u'.')});
            }
            Current().texts.push_back({QPointF(right, baseline), font, {}});
            contentsNumbers_.push_back({int(pages_.size()) - 1, Current().texts.size() - 1});
            y_ = baseline - ascent - (height - Pt(points)) / 2 + height;
        }
        y_ += LineHeight(kBodyPoints) * 0.5;
    }

    // The page numbers of the contents, right-aligned at the place each line left for it.
    void NumberContents() {
        const int font = layout_.fonts().Index(kBodyPoints, false);
        FontEntry& entry = layout_.fonts().At(font);
        for (size_t i = 0; i < contentsNumbers_.size() && i < headings_.size(); ++i) {
            TextOp& op = pages_[size_t(contentsNumbers_[i].page)].texts[contentsNumbers_[i].text];
            op.text = QString::number(headings_[i].page + 1);
            op.at.rx() -= entry.metrics->horizontalAdvance(op.text);
        }
    }

  public:
    // The titles the contents will list (every listed heading of level 1, in order).
    void SetContents(const Document& document) {
        for (const Section& section : document.sections)
            for (const Block& block : section.blocks)
                if (const auto* h = std::get_if<Heading>(&block); h && h->level == 1 && h->listed)
                    contentsTitles_.push_back(h->text);
    }

  private:
    // ---- a table with a drawing beside it --------------------------------------------------

    void Place(const Beside& beside) {
        const Table& table = beside.table;
        const double points = table.points > 0 ? table.points : kTablePoints;
        const double tableWidth = TextWidth() * beside.tableShare;
        const double gap = Pt(8);
        std::vector<double> widths;
        for (const double share : table.widths) widths.push_back(share * tableWidth);
        std::vector<LaidRow> rows;
        double tableHeight = 0;
        for (size_t r = 0; r < table.rows.size(); ++r) {
            rows.push_back(LayRow(table.rows[r], widths, points, int(r) < table.headerRows));
            tableHeight += rows.back().height;
        }
        const Drawing& drawing = beside.drawing;
        double drawingWidth = TextWidth() - tableWidth - gap;
        double drawingHeight = drawing.widthMm > 0 ? drawingWidth * drawing.heightMm / drawing.widthMm : 0.0;
        // No taller than the page's body, the caption under it.
        const double captionHeight = beside.caption.isEmpty() ? 0 : LineHeight(kTablePoints) * 1.2;
        const double room = Bottom() - Mm(kMarginTopMm) - captionHeight;
        if (drawingHeight > room) {
            drawingWidth *= room / drawingHeight;
            drawingHeight = room;
        }
        const double height = std::max(tableHeight, drawingHeight + captionHeight);
        if (y_ + height > Bottom() && !AtTop()) NewPage();
        const double top = y_;
        for (const LaidRow& row : rows) DrawRow(row, widths, points, Left());
        const double drawingLeft =
            Left() + tableWidth + gap + (TextWidth() - tableWidth - gap - drawingWidth) / 2;
        Current().drawings.push_back({&drawing, QRectF(drawingLeft, top, drawingWidth, drawingHeight)});
        if (!beside.caption.isEmpty()) {
            const std::vector<Line> caption =
                layout_.Break({{beside.caption, RunStyle::Normal}}, kTablePoints, drawingWidth);
            const double baseline =
                top + drawingHeight + (captionHeight - Pt(kTablePoints)) / 2 + layout_.Ascent(kTablePoints);
            DrawLine(caption.front(), drawingLeft + (drawingWidth - caption.front().width) / 2, baseline);
        }
        y_ = top + height + LineHeight(kBodyPoints) * 0.5;
    }

    struct ContentsNumber {
        int page = 0;
        size_t text = 0;
    };

    Layout layout_;
    const Section* section_ = nullptr;
    std::vector<Page> pages_;
    double y_ = 0;
    std::vector<HeadingPlace> headings_;
    std::vector<QString> contentsTitles_;
    std::vector<ContentsNumber> contentsNumbers_;
};

QPageLayout PageLayout(Orientation orientation) {
    return QPageLayout(QPageSize(QPageSize::A4),
                       orientation == Orientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

void DrawMargins(QPainter& painter, Layout& layout, const Document& document, const Page& page, int number,
                 int total) {
    const QSizeF size =
        page.orientation == Orientation::Landscape ? QSizeF(Mm(297), Mm(210)) : QSizeF(Mm(210), Mm(297));
    const int font = layout.fonts().Index(kMarginPoints, false);
    FontEntry& entry = layout.fonts().At(font);
    painter.setFont(entry.font);
    painter.setPen(QPen(Qt::black, Pt(0.5)));
    const double left = Mm(kMarginLeftMm), right = size.width() - Mm(kMarginRightMm);
    const double headerBaseline = Mm(kHeaderDistanceMm) + entry.metrics->ascent();
    const QString headerRight = page.section->headerRight;
    const double rightWidth = entry.metrics->horizontalAdvance(headerRight);
    const QString headerLeft = entry.metrics->elidedText(page.section->headerLeft, Qt::ElideRight,
                                                         right - left - rightWidth - Pt(18));
    painter.drawText(QPointF(left, headerBaseline), headerLeft);
    painter.drawText(QPointF(right - rightWidth, headerBaseline), headerRight);
    const double headerRule = headerBaseline + entry.metrics->descent() + Pt(2);
    painter.drawLine(QPointF(left, headerRule), QPointF(right, headerRule));

    const double footerBaseline = size.height() - Mm(kFooterDistanceMm);
    const double footerRule = footerBaseline - entry.metrics->ascent() - Pt(2);
    painter.drawLine(QPointF(left, footerRule), QPointF(right, footerRule));
    painter.drawText(QPointF(left, footerBaseline), document.footerProgram);
    const QString number_text = PageNumberText(number, total);
    painter.drawText(
        QPointF((left + right - entry.metrics->horizontalAdvance(number_text)) / 2, footerBaseline),
        number_text);
}

}  // namespace

PdfResult RenderPdf(const Document& document) {
    PdfResult result;
    if (!QFontDatabase::families().contains(QString::fromUtf16(kPdfFontFamily))) {
        result.error = u"缺少字体“文泉驿正黑”(WenQuanYi Zen Hei)，请安装 fonts-wqy-zenhei"_s;
        return result;
    }
    QBuffer buffer(&result.bytes);
    buffer.open(QIODevice::WriteOnly);
    std::vector<OutlineEntry> outline;
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(kDpi);
        writer.setCreator(document.footerProgram);
        writer.setTitle(document.title);
        Renderer renderer(&writer);
        renderer.SetContents(document);
        const std::vector<Page> pages = renderer.Lay(document);
        for (const HeadingPlace& h : renderer.headings()) {
            const double height = pages[size_t(h.page)].orientation == Orientation::Landscape ? 595 : 842;
            outline.push_back({h.title, h.page, height - h.y * 72.0 / kDpi});
        }
        if (pages.empty()) {
            result.error = u"报告没有页面"_s;
            return result;
        }
        writer.setPageLayout(PageLayout(pages.front().orientation));
        QPainter painter;
        if (!painter.begin(&writer)) {
            result.error = u"无法开始绘制页面"_s;
            return result;
        }
        Layout& layout = renderer.layout();
        const int total = int(pages.size());
        for (int n = 0; n < total; ++n) {
            const Page& page = pages[size_t(n)];
            if (n > 0) {
                writer.setPageLayout(PageLayout(page.orientation));
                if (!writer.newPage()) {
                    result.error = u"无法开始新的一页"_s;
                    return result;
                }
            }
            DrawMargins(painter, layout, document, page, n + 1, total);
            for (const LineOp& line : page.lines) {
                painter.setPen(QPen(Qt::black, line.width, Qt::SolidLine, Qt::SquareCap));
                painter.drawLine(line.from, line.to);
            }
            int font = -1;
            for (const TextOp& text : page.texts) {
                if (text.font != font) {
                    font = text.font;
                    painter.setFont(layout.fonts().At(font).font);
                }
                painter.drawText(text.at, text.text);
            }
            for (const DrawingOp& drawing : page.drawings) {
                PaintDrawing(painter, *drawing.drawing, drawing.target);
                font = -1;
            }
        }
        if (!painter.end()) {
            result.error = u"无法完成页面绘制"_s;
            return result;
        }
        result.pages = total;
    }
    buffer.close();
    OutlinedPdf outlined = WithOutline(result.bytes, outline);
    if (!outlined.ok()) return {{}, outlined.error, 0};
    result.bytes = std::move(outlined.bytes);
    return result;
}

}  // namespace ormolan::report
