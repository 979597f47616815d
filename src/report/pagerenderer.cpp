#include "pagerenderer.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPrinter>
#include <QRawFont>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <optional>

#include "book/textcolumns.h"
#include "ormolan/version.h"
#include "report/drawing.h"
#include "work/workers.h"

namespace ormolan::report {
using namespace Qt::Literals::StringLiterals;
namespace {

QFont MakeFont(const FontKey& key) {
    QFont font(QString::fromUtf16(key.face == Face::Monospaced ? kMonospacedFamily : kProportionalFamily));
    font.setPixelSize(key.pixels);
    font.setBold(key.bold);
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// Millimetres in whole points, as the devices' page layouts take their margins.
double WholePoints(double mm) {
    return std::round(mm * 72 / 25.4);
}

// A4 as the devices take it: 595 × 842 points.
QSizeF PaperPixels(Orientation orientation, double dpi) {
    const QSizeF portrait = QSizeF(QPageSize(QPageSize::A4).sizePoints()) * (dpi / 72);
    return orientation == Orientation::Landscape ? portrait.transposed() : portrait;
}

// The frame of a page: the text width from the header's top to the footer's foot, its corner
// at a whole device pixel and its size in whole points, as a device's page layout places the
// paint area of those margins (so the books' pages keep the places they have always had).
struct Frame {
    double left, top, width, height;
    double bodyTop, bodyBottom;  // before the lines of the margin style
};
Frame FrameOf(const PageLayoutStyle& page, Orientation orientation, double dpi) {
    const double scale = dpi / 72;
    const QSizeF paper = QSizeF(QPageSize(QPageSize::A4).sizePoints());
    const QSizeF points = orientation == Orientation::Landscape ? paper.transposed() : paper;
    Frame f{};
    f.left = std::round(WholePoints(page.textLeftMm) * scale);
    f.top = std::round(WholePoints(page.headerTopMm) * scale);
    f.width = (points.width() - WholePoints(page.textLeftMm) - WholePoints(page.textRightMm)) * scale;
    f.height = (points.height() - WholePoints(page.headerTopMm) - WholePoints(page.footerBottomMm)) * scale;
    f.bodyTop = f.top + (WholePoints(page.bodyTopMm) - WholePoints(page.headerTopMm)) * scale;
    f.bodyBottom =
        f.top + f.height - (WholePoints(page.bodyBottomMm) - WholePoints(page.footerBottomMm)) * scale;
    return f;
}

// The text of a page's margins in a page style: its font, rules and places.
struct MarginGeometry {
    double left, right, headerBaseline, headerRule, footerBaseline, footerRule;
};

}  // namespace

// ---- Measuring: the fonts of one thread.

namespace {

// A font of one thread with its metrics and its glyphs' advances, read from the font itself
// (the font engine's own, without the font database's lock that every shaping takes).
struct FontMeasure {
    QFont font;
    QFontMetricsF metrics;
    QRawFont raw;
    QHash<char16_t, double> advances;
    explicit FontMeasure(const FontKey& key)
        : font(MakeFont(key)), metrics(font), raw(QRawFont::fromFont(font)) {}
    double advance(char16_t c) {
        auto found = advances.constFind(c);
        if (found != advances.constEnd()) return *found;
        const QChar ch(c);
        quint32 glyph = 0;
        int count = 1;
        double width = 0;
        if (raw.glyphIndexesForChars(&ch, 1, &glyph, &count) && count == 1) {
            QPointF advance;
            if (raw.advancesForGlyphIndexes(&glyph, &advance, 1, QRawFont::SeparateAdvances))
                width = advance.x();
        }
        return *advances.insert(c, width);
    }
};

// Whether the advances of `text`'s characters add up to its shaped width: characters of the
// basic plane that take part in no shaping (no surrogate, mark, joiner, control or break).
bool IsSimpleText(QStringView text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool plain = (u >= 0x20 && u < 0x0590) ||  // Latin, Greek, Cyrillic, ...
                           (u >= 0x2000 && u < 0xd800 && !(u >= 0x200b && u <= 0x200f) &&
                            !(u >= 0x2028 && u <= 0x202e) && !(u >= 0x2060 && u <= 0x206f)) ||
                           (u >= 0xf900 && u < 0xfff0 && u != 0xfeff);  // CJK compatibility, full width
        if (!plain || c.isMark()) return false;
    }
    return true;
}

class Fonts {
  public:
    explicit Fonts(double dpi) : dpi_(dpi) {}

    double pixelsOf(double points) const { return points * dpi_ / 72.0; }

    // The font of `points` in `face`: the monospaced face at even pixel sizes (its ideographs
    // are then exactly two columns wide).
    FontKey key(Face face, double points, bool bold) const {
        const double px = pixelsOf(points);
        const int pixels = face == Face::Monospaced ? std::max(1, int(std::lround(px / 2))) * 2
                                                    : std::max(1, int(std::lround(px)));
        return {face, pixels, bold};
    }
    FontKey key(const TextStyle& style, bool bold = false) const {
        return key(style.face, style.points, style.bold || bold);
    }

    // The fonts are the thread's, kept for its next layouts: a font made anew for each
    // layout costs the font engine a copy of its own that is not all given back.
    FontMeasure& at(const FontKey& key) {
        thread_local std::map<int, std::unique_ptr<FontMeasure>> fonts;
        const int index = key.pixels * 4 + (key.bold ? 2 : 0) + (key.face == Face::Monospaced ? 1 : 0);
        auto found = fonts.find(index);
        if (found == fonts.end()) found = fonts.emplace(index, std::make_unique<FontMeasure>(key)).first;
        return *found->second;
    }

    // The distance of two lines of `style` in a font of `key`.
    double lineHeight(const TextStyle& style, const FontKey& key) {
        return std::max(at(key).metrics.lineSpacing(), key.pixels * style.lineHeight);
    }
    double lineHeight(const TextStyle& style) { return lineHeight(style, key(style)); }

  private:
    double dpi_;
};

MarginGeometry MarginsOf(const PageLayoutStyle& page, Orientation orientation, double dpi, Fonts& fonts) {
    const StyleSheet& sheet = Styles();
    const TextStyle& style = sheet.of(page.margin);
    const FontKey key = fonts.key(style);
    const QFontMetricsF& m = fonts.at(key).metrics;
    const double gap = fonts.lineHeight(style, key) * page.ruleGapLines;
    const Frame frame = FrameOf(page, orientation, dpi);
    MarginGeometry g{};
    g.left = frame.left;
    g.right = frame.left + frame.width;
    g.headerBaseline = frame.top + m.ascent();
    g.headerRule = g.headerBaseline + m.descent() + gap;
    g.footerBaseline = frame.top + frame.height - m.descent();
    g.footerRule = g.footerBaseline - m.ascent() - gap;
    return g;
}

// One laid-out line of runs: pieces of text with their font and offset from the line's start.
struct Piece {
    double x = 0;
    double rise = 0;  // up from the baseline (negative: down)
    FontKey font;
    QString text;
};
struct Line {
    std::vector<Piece> pieces;
    double width = 0;
};

}  // namespace

// ---- The layout.

class PageLayout::Impl {
  public:
    explicit Impl(double dpi) : dpi_(dpi), fonts_(dpi), sheet_(Styles()) {}

    int layFlow(const DocumentSource& source, qsizetype first, qsizetype end, const PageSink& sink) {
        sink_ = &sink;
        pages_ = 0;
        stopped_ = false;
        for (qsizetype i = first; i < end && !stopped_; ++i) {
            const std::shared_ptr<const Section> section = source.section(i);
            if (i == first) {
                flow_ = section;
                Start();
            }
            const std::vector<Block>& blocks = section->blocks;
            for (size_t b = 0; b < blocks.size() && !stopped_; ++b) {
                // A table's part that continues the part just placed goes on without the room
                // after a table between them: its rows come out as one table's would.
                const auto* table = std::get_if<Table>(&blocks[b]);
                if (table && table->continues && afterTable_) y_ = tableEnd_;
                KeepWithWhatFollows(blocks, b);
                std::visit([this](const auto& block) { Place(block); }, blocks[b]);
                afterTable_ = table != nullptr;
            }
        }
        if (flow_ && started_) Hand();
        started_ = false;
        afterTable_ = false;
        flow_.reset();
        sink_ = nullptr;
        return stopped_ ? -1 : pages_;
    }

  private:
    // ---- Geometry of the flow's pages.
    const PageLayoutStyle& PageStyleOf() const { return sheet_.of(flow_->page); }
    double Pt(double points) const { return points * dpi_ / 72.0; }

    void Start() {
        const PageLayoutStyle& page = PageStyleOf();
        const double marginLine = fonts_.lineHeight(sheet_.of(page.margin));
        const Frame frame = FrameOf(page, flow_->orientation, dpi_);
        left_ = frame.left;
        width_ = frame.width;
        top_ = frame.bodyTop + marginLine * page.bodyTopLines;
        bottom_ = frame.bodyBottom - marginLine * page.bodyBottomLines;
        frameTop_ = frame.top;
        frameBottom_ = frame.top + frame.height;
        bodyLine_ = fonts_.lineHeight(sheet_.of(Style::Body));
        started_ = false;
        NewPage();
    }

    // The page laid out so far goes to the sink (a page at a time, so that a long flow is never
    // held whole), and a new one begins.
    void Hand() {
        ++pages_;
        if (!stopped_ && !(*sink_)(std::move(current_))) stopped_ = true;
        current_ = LaidPage();
    }
    void NewPage() {
        if (started_) Hand();
        started_ = true;
        current_.orientation = flow_->orientation;
        current_.style = flow_->page;
        current_.headerLeft = flow_->headerLeft;
        current_.headerRight = flow_->headerRight;
        y_ = top_;
        lastBaseline_ = top_;
        pending_.reset();
    }
    LaidPage& Current() { return current_; }
    bool AtTop() const { return y_ <= top_ + 0.5; }
    double Room() const { return bottom_ - y_; }

    // ---- Lines of runs.

    // The runs broken into lines no wider than `width` in `style` (every run bold when `bold`).
    std::vector<Line> Break(const Runs& runs, const TextStyle& style, double width, bool bold = false) {
        const FontKey normal = fonts_.key(style, bold);
        const FontKey strong = fonts_.key(style, true);
        const FontKey script = fonts_.key(style.face, style.points * sheet_.script.scale, style.bold || bold);
        const double size = normal.pixels;
        QString text;
        struct Span {
            qsizetype start, end;
            FontKey font;
            double rise;
        };
        std::vector<Span> spans;
        QList<QTextLayout::FormatRange> formats;
        for (const Run& run : runs) {
            if (run.text.isEmpty()) continue;
            FontKey font = normal;
            double rise = 0;
            switch (run.style) {
                case RunStyle::Normal:
                    break;
                case RunStyle::Bold:
                    font = strong;
                    break;
                case RunStyle::Subscript:
                    font = script;
                    rise = sheet_.script.subscriptRise * size;
                    break;
                case RunStyle::Superscript:
                    font = script;
                    rise = sheet_.script.superscriptRise * size;
                    break;
            }
            const qsizetype start = text.size();
            text += run.text;
            spans.push_back({start, text.size(), font, rise});
            if (!(font == normal)) {
                QTextCharFormat format;
                format.setFont(fonts_.at(font).font, QTextCharFormat::FontPropertiesAll);
                formats.append({int(start), int(run.text.size()), format});
            }
        }
        // A line break in a text is a line break of the layout.
        for (QChar& c : text)
            if (c == u'\n') c = QChar::LineSeparator;
        std::vector<Line> lines;
        if (text.isEmpty()) {
            lines.emplace_back();
            return lines;
        }
        // A text that simply fits: its width is the sum of its glyphs' advances, one line.
        if (IsSimpleText(text)) {
            Line line;
            double x = 0;
            for (const Span& span : spans) {
                FontMeasure& measure = fonts_.at(span.font);
                line.pieces.push_back({x, span.rise, span.font, text.mid(span.start, span.end - span.start)});
                for (qsizetype i = span.start; i < span.end; ++i) x += measure.advance(text.at(i).unicode());
            }
            if (x <= width) {
                // Blanks at the line's end take no room.
                double trailing = 0;
                for (qsizetype i = text.size(); i > 0 && text.at(i - 1) == u' '; --i)
                    trailing += fonts_.at(spans.back().font).advance(u' ');
                line.width = x - trailing;
                lines.push_back(std::move(line));
                return lines;
            }
        }
        // A blank between a Latin letter and a digit joins a designation ("JGJ 94-2008",
        // "GB 50010-2010", "JGJ/T 72-2017"): laid out as a no-break space, drawn as the blank.
        QString laidOut = text;
        for (qsizetype i = 1; i + 1 < laidOut.size(); ++i) {
            const char16_t before = laidOut.at(i - 1).unicode(), after = laidOut.at(i + 1).unicode();
            const bool letter = (before >= u'A' && before <= u'Z') || (before >= u'a' && before <= u'z');
            if (laidOut.at(i) == u' ' && letter && after >= u'0' && after <= u'9') laidOut[i] = QChar(0x00A0);
        }
        QTextLayout layout(laidOut, fonts_.at(normal).font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        option.setUseDesignMetrics(true);
        layout.setTextOption(option);
        layout.setFormats(formats);
        layout.setCacheEnabled(true);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
            line.setLineWidth(std::max(1.0, width));
        layout.endLayout();
        size_t span = 0;
        for (int n = 0; n < layout.lineCount(); ++n) {
            const QTextLine line = layout.lineAt(n);
            qsizetype at = line.textStart();
            qsizetype end = at + line.textLength();
            while (end > at && text.at(end - 1) == QChar::LineSeparator) --end;
            Line out;
            out.width = line.naturalTextWidth();
            while (at < end) {
                while (span < spans.size() && spans[span].end <= at) ++span;
                if (span >= spans.size()) break;
                const qsizetype pieceEnd = std::min(end, spans[span].end);
                out.pieces.push_back({line.cursorToX(int(at)), spans[span].rise, spans[span].font,
                                      text.mid(at, pieceEnd - at)});
                at = pieceEnd;
            }
            lines.push_back(std::move(out));
        }
        if (lines.empty()) lines.emplace_back();
        return lines;
    }

    void DrawLine(const Line& line, double x, double baseline) {
        for (const Piece& piece : line.pieces)
            Current().texts.push_back({QPointF(x + piece.x, baseline - piece.rise), piece.font, piece.text});
    }

    // The baseline of a line of `style` whose box starts at y_ (or the baseline asked for).
    double NextBaseline(const TextStyle& style, double height) {
        if (pending_) {
            const double baseline = *pending_;
            pending_.reset();
            const FontKey key = fonts_.key(style);
            y_ = baseline - fonts_.at(key).metrics.ascent() -
                 (style.centredLead ? (height - key.pixels) / 2 : 0);
            return baseline;
        }
        const FontKey key = fonts_.key(style);
        return y_ + (style.centredLead ? (height - key.pixels) / 2 : 0) + fonts_.at(key).metrics.ascent();
    }

    // Lines of text one under the other from y_, breaking the page where they reach the foot.
    void FlowLines(const std::vector<Line>& lines, const TextStyle& style, Alignment align, double indent) {
        const double height = fonts_.lineHeight(style);
        // A paragraph of a few lines (a formula) is kept on one page.
        if (!pending_ && lines.size() <= 6 && height * double(lines.size()) > Room() && !AtTop()) NewPage();
        for (const Line& line : lines) {
            if (!pending_ && height > Room() && !AtTop()) NewPage();
            const double room = width_ - indent;
            const double x = left_ + indent +
                             (align == Alignment::Centre  ? (room - line.width) / 2
                              : align == Alignment::Right ? room - line.width
                                                          : 0);
            const double baseline = NextBaseline(style, height);
            DrawLine(line, x, baseline);
            lastBaseline_ = baseline;
            y_ += height;
        }
    }

    struct LaidCell {
        std::vector<Line> lines;
        Alignment align;
    };
    struct LaidRow {
        std::vector<LaidCell> cells;
        size_t lineCount = 0;  // the most lines of a cell
        double height = 0;
    };

    // ---- What stays together: the heights of blocks as laid out from a page's top.

    static constexpr double kUnmeasured = 1e12;
    double HeightOf(const Heading& heading) {
        const TextStyle& style = sheet_.of(heading.level == 1 ? Style::Heading1 : Style::Heading2);
        const std::vector<Line> lines = Break({{heading.text, RunStyle::Normal}}, style, width_);
        return bodyLine_ * (style.spaceBefore + style.spaceAfter) +
               fonts_.lineHeight(style) * double(lines.size());
    }
    double HeightOf(const Paragraph& paragraph) {
        const TextStyle& style = sheet_.of(paragraph.style);
        const double indent = fonts_.key(style).pixels * paragraph.indent;
        const std::vector<Line> lines = Break(paragraph.runs, style, width_ - indent);
        return bodyLine_ * (style.spaceBefore + style.spaceAfter) +
               fonts_.lineHeight(style) * double(lines.size());
    }
    // A table's heading rows and its first `rows` rows (all of them by default).
    double HeightOf(const Table& table, size_t rows = size_t(-1)) {
        const TextStyle& style = sheet_.of(table.style);
        std::vector<double> widths;
        for (const double share : table.widths) widths.push_back(share * width_);
        const size_t headerRows = std::min(table.rows.size(), size_t(std::max(0, table.headerRows)));
        const size_t end =
            rows == size_t(-1) ? table.rows.size() : std::min(table.rows.size(), headerRows + rows);
        double height = 0;
        for (size_t r = 0; r < end; ++r)
            height += LayRow(table.rows[r], widths, style, r < headerRows).height;
        return height + (end == table.rows.size() ? bodyLine_ * sheet_.table.spaceAfter : 0);
    }
    double HeightOf(const Beside& beside) { return BesideLayout(beside).height + bodyLine_ * 0.5; }
    double HeightOf(const Space& space) { return fonts_.lineHeight(sheet_.of(space.style)) * space.lines; }
    template <typename Other>
    double HeightOf(const Other&) {
        return kUnmeasured;
    }
    double HeightOf(const Block& block) {
        return std::visit([this](const auto& b) { return HeightOf(b); }, block);
    }
    // The least of a block that must stand under what leads into it: a table's heading and first
    // row, a table with its drawing whole, a short paragraph (a formula) whole, three lines of a
    // longer one; a paragraph that leads into a table with that table's least.
    double LeastOf(const std::vector<Block>& blocks, size_t i) {
        const Block& block = blocks[i];
        if (const auto* table = std::get_if<Table>(&block)) return HeightOf(*table, 1);
        if (const auto* paragraph = std::get_if<Paragraph>(&block)) {
            const TextStyle& style = sheet_.of(paragraph->style);
            const double lines = fonts_.lineHeight(style);
            const double whole = HeightOf(*paragraph);
            const double least = whole > lines * 6.5 ? bodyLine_ * style.spaceBefore + lines * 3 : whole;
            return LeadsIntoATable(blocks, i) ? whole + LeastOf(blocks, i + 1) : least;
        }
        if (std::holds_alternative<Heading>(block)) return HeightOf(block) + bodyLine_ * 3;
        return HeightOf(block);
    }
    static bool LeadsIntoATable(const std::vector<Block>& blocks, size_t i) {
        return std::holds_alternative<Paragraph>(blocks[i]) && i + 1 < blocks.size() &&
               (std::holds_alternative<Table>(blocks[i + 1]) ||
                std::holds_alternative<Beside>(blocks[i + 1]));
    }
    // Before block `i`: a new page where what must stand with it does not fit below, when it fits
    // on a page of its own. A heading keeps what follows it (its least, at least three body
    // lines), or all of its part when it keeps together; a line that leads into a table keeps
    // the table's least.
    void KeepWithWhatFollows(const std::vector<Block>& blocks, size_t i) {
        if (AtTop() || pending_) return;
        double need = 0;
        if (const auto* heading = std::get_if<Heading>(&blocks[i])) {
            need = HeightOf(*heading);
            if (heading->together) {
                for (size_t k = i + 1; k < blocks.size() && !std::holds_alternative<Heading>(blocks[k]); ++k)
                    need += HeightOf(blocks[k]);
            } else {
                need +=
                    i + 1 < blocks.size() ? std::max(bodyLine_ * 3, LeastOf(blocks, i + 1)) : bodyLine_ * 3;
            }
        } else if (LeadsIntoATable(blocks, i)) {
            need = LeastOf(blocks, i);
        } else {
            return;
        }
        if (need > Room() && need <= bottom_ - top_) NewPage();
    }

    void Place(const Heading& heading) {
        const TextStyle& style = sheet_.of(heading.level == 1 ? Style::Heading1 : Style::Heading2);
        const std::vector<Line> lines = Break({{heading.text, RunStyle::Normal}}, style, width_);
        // A heading keeps at least three body lines with it.
        const double need = fonts_.lineHeight(style) * double(lines.size()) + bodyLine_ * 3;
        if (need > Room() && !AtTop()) NewPage();
        if (heading.level == 1 && heading.listed) Current().headings.push_back({heading.text, y_});
        y_ += bodyLine_ * style.spaceBefore;
        FlowLines(lines, style, style.align, 0);
        y_ += bodyLine_ * style.spaceAfter;
    }

  public:
    std::vector<ContentsEntry> contents_;

  private:
    // ---- The table of contents: a line for each listed heading of level 1 of the document,
    // its title, a leader of dots and its page.
    void Place(const Contents&) {
        const TextStyle& style = sheet_.of(Style::Body);
        const FontKey key = fonts_.key(style);
        FontMeasure& measure = fonts_.at(key);
        const double line = fonts_.lineHeight(style, key);
        const double height = line * 1.25;
        const double ascent = measure.metrics.ascent();
        const double right = left_ + width_;
        const double numberRoom = measure.metrics.horizontalAdvance(u"00000"_s);
        const double dot = measure.advance(u'.');
        for (const ContentsEntry& entry : contents_) {
            if (height > Room() && !AtTop()) NewPage();
            Current().hasContents = true;
            const std::vector<Line> lines =
                Break({{entry.title, RunStyle::Normal}}, style, width_ - numberRoom - Pt(8));
            double baseline = y_ + (height - key.pixels) / 2 + ascent;
            for (size_t l = 0; l < lines.size(); ++l) {
                if (l > 0) {
                    baseline += line;
                    if (baseline + measure.metrics.descent() >
                        bottom_) {  // a long title goes on on the next page
                        NewPage();
                        Current().hasContents = true;
                        baseline = y_ + (height - key.pixels) / 2 + ascent;
                    }
                }
                DrawLine(lines[l], left_, baseline);
            }
            const double from = left_ + lines.back().width + Pt(4);
            const double to = right - numberRoom;
            if (to > from) {
                const int dots = int((to - from) / dot);
                Current().texts.push_back({QPointF(to - dots * dot, baseline), key, QString(dots, u'.')});
            }
            if (entry.page > 0) {
                const QString number = QString::number(entry.page);
                Current().texts.push_back(
                    {QPointF(right - measure.metrics.horizontalAdvance(number), baseline), key, number});
            }
            y_ = baseline - ascent - (height - key.pixels) / 2 + height;
        }
        Current().hasContents = true;
        y_ += bodyLine_ * 0.5;
    }

    // ---- A table with a drawing to its right, their tops level, kept on one page.
    struct BesideLaid {
        std::vector<double> widths;
        std::vector<LaidRow> rows;
        double tableWidth = 0, gap = 0, drawingWidth = 0, drawingHeight = 0, captionHeight = 0, height = 0;
    };
    BesideLaid BesideLayout(const Beside& beside) {
        BesideLaid laid;
        const Table& table = beside.table;
        const TextStyle& style = sheet_.of(table.style);
        laid.tableWidth = width_ * beside.tableShare;
        laid.gap = Pt(8);
        for (const double share : table.widths) laid.widths.push_back(share * laid.tableWidth);
        double tableHeight = 0;
        for (size_t r = 0; r < table.rows.size(); ++r) {
            laid.rows.push_back(LayRow(table.rows[r], laid.widths, style, int(r) < table.headerRows));
            tableHeight += laid.rows.back().height;
        }
        const Drawing& drawing = beside.drawing;
        laid.drawingWidth = width_ - laid.tableWidth - laid.gap;
        laid.drawingHeight =
            drawing.widthMm > 0 ? laid.drawingWidth * drawing.heightMm / drawing.widthMm : 0.0;
        // No taller than the page's body, the caption under it.
        const TextStyle& captionStyle = sheet_.of(Style::Table);
        laid.captionHeight = beside.caption.isEmpty() ? 0 : fonts_.lineHeight(captionStyle) * 1.2;
        const double room = bottom_ - top_ - laid.captionHeight;
        if (laid.drawingHeight > room) {
            laid.drawingWidth *= room / laid.drawingHeight;
            laid.drawingHeight = room;
        }
        laid.height = std::max(tableHeight, laid.drawingHeight + laid.captionHeight);
        return laid;
    }
    void Place(const Beside& beside) {
        const Table& table = beside.table;
        const TextStyle& style = sheet_.of(table.style);
        const BesideLaid laid = BesideLayout(beside);
        const std::vector<double>& widths = laid.widths;
        const std::vector<LaidRow>& rows = laid.rows;
        const double tableWidth = laid.tableWidth, gap = laid.gap, drawingWidth = laid.drawingWidth,
                     drawingHeight = laid.drawingHeight, captionHeight = laid.captionHeight,
                     height = laid.height;
        const Drawing& drawing = beside.drawing;
        const TextStyle& captionStyle = sheet_.of(Style::Table);
        if (height > Room() && !AtTop()) NewPage();
        const double top = y_;
        for (const LaidRow& row : rows) DrawRow(row, widths, style, 0, row.lineCount);
        const double drawingLeft = left_ + tableWidth + gap + (width_ - tableWidth - gap - drawingWidth) / 2;
        Current().drawings.push_back({drawing, QRectF(drawingLeft, top, drawingWidth, drawingHeight)});
        if (!beside.caption.isEmpty()) {
            const FontKey key = fonts_.key(captionStyle);
            const std::vector<Line> caption =
                Break({{beside.caption, RunStyle::Normal}}, captionStyle, drawingWidth);
            const double baseline =
                top + drawingHeight + (captionHeight - key.pixels) / 2 + fonts_.at(key).metrics.ascent();
            DrawLine(caption.front(), drawingLeft + (drawingWidth - caption.front().width) / 2, baseline);
        }
        y_ = top + height + bodyLine_ * 0.5;
    }

    void Place(const Paragraph& paragraph) {
        const TextStyle& style = sheet_.of(paragraph.style);
        const double indent = fonts_.key(style).pixels * paragraph.indent;
        y_ += bodyLine_ * style.spaceBefore;
        FlowLines(Break(paragraph.runs, style, width_ - indent), style, paragraph.align, indent);
        y_ += bodyLine_ * style.spaceAfter;
    }

    void Place(const PageBreak&) { NewPage(); }

    void Place(const Space& space) {
        y_ += fonts_.lineHeight(sheet_.of(space.style)) * space.lines;
        if (y_ > bottom_) NewPage();
    }

    void Place(const Baseline& baseline) {
        pending_ = baseline.ofPage
                       ? frameTop_ + baseline.lines * (frameBottom_ - frameTop_)
                       : lastBaseline_ + baseline.lines * fonts_.lineHeight(sheet_.of(baseline.style));
    }

    void Place(const SignBlock& block) {
        const SignLineStyle& sign = sheet_.of(block.style);
        const TextStyle& style = sheet_.of(sign.text);
        const FontKey key = fonts_.key(style);
        const FontMeasure& measure = fonts_.at(key);
        const double line = fonts_.lineHeight(style, key);
        const double row = line * sign.rowLines * block.rowScale;
        const double valueLine = line * sign.valueLines;
        double labelWidth = sign.labelEms * key.pixels;
        for (const SignLine& l : block.lines)
            labelWidth = std::max(labelWidth, measure.metrics.horizontalAdvance(l.label + u'：'));
        const double left = left_ + width_ * sign.left;
        const double ruleEnd = left_ + width_ * sign.right;
        const double valueLeft = left + labelWidth + Pt(sign.labelGapPoints);
        const double valueX = valueLeft + Pt(sign.valueInsetPoints);
        const double lead = style.centredLead ? (row - key.pixels) / 2 : 0;
        const double descent = measure.metrics.descent();
        bool pinned = pending_.has_value();
        double baseline = pending_.value_or(0);
        pending_.reset();
        for (const SignLine& l : block.lines) {
            const std::vector<Line> value =
                Break({{l.value, RunStyle::Normal}}, style, ruleEnd - valueX - Pt(sign.valueInsetPoints));
            if (!pinned) {
                // The field with its value on one page where it fits on one.
                const double need = row + valueLine * double(value.size() - 1);
                if (need > Room() && !AtTop()) NewPage();
                baseline = y_ + lead + measure.metrics.ascent();
            }
            Current().texts.push_back({QPointF(left, baseline), key, l.label + u'：'});
            double at = baseline;
            for (size_t i = 0; i < value.size(); ++i) {
                if (i > 0) {
                    at += valueLine;
                    if (at + descent > bottom_) {  // a long value goes on on the next page
                        NewPage();
                        at = y_ + lead + measure.metrics.ascent();
                    }
                }
                DrawLine(value[i], valueX, at);
            }
            if (l.ruled) {
                const double ruleY = at + descent * sign.ruleBelowDescents;
                Current().lines.push_back(
                    {QPointF(valueLeft, ruleY), QPointF(ruleEnd, ruleY), std::max(1.0, Pt(sign.rulePoints))});
            }
            lastBaseline_ = at;
            y_ = at - lead - measure.metrics.ascent() + row;
            baseline = at + row;
            pinned = baseline + descent <= bottom_;
        }
        y_ += bodyLine_ * sign.spaceAfter;
    }

    // ---- Tables.

    LaidRow LayRow(const TableRow& row, const std::vector<double>& widths, const TextStyle& style,
                   bool header) {
        LaidRow laid;
        const double pad = Pt(sheet_.table.cellPaddingPoints);
        const size_t count = std::min(row.size(), widths.size());
        for (size_t c = 0; c < count; ++c) {
            LaidCell cell{Break(row[c].runs, style, widths[c] - 2 * pad, header), row[c].align};
            laid.lineCount = std::max(laid.lineCount, cell.lines.size());
            laid.cells.push_back(std::move(cell));
        }
        laid.height = fonts_.lineHeight(style) * double(laid.lineCount) + Pt(sheet_.table.rowPaddingPoints);
        return laid;
    }

    // Draws lines [from, to) of every cell of `row` at y_ as one band of the table: the whole
    // row with its cells centred, or a part of a row split between pages from the top.
    void DrawRow(const LaidRow& row, const std::vector<double>& widths, const TextStyle& style, size_t from,
                 size_t to) {
        const double pad = Pt(sheet_.table.cellPaddingPoints);
        const double height = fonts_.lineHeight(style);
        const FontKey key = fonts_.key(style);
        const double ascent = fonts_.at(key).metrics.ascent();
        const double lead = (height - key.pixels) / 2;
        const double rule = std::max(1.0, Pt(sheet_.table.rulePoints));
        const bool whole = from == 0 && to >= row.lineCount;
        const double band =
            whole ? row.height : height * double(to - from) + Pt(sheet_.table.rowPaddingPoints);
        double total = 0;
        for (const double w : widths) total += w;
        double x = left_;
        LaidPage& page = Current();
        page.lines.push_back({QPointF(x, y_), QPointF(x + total, y_), rule});
        page.lines.push_back({QPointF(x, y_ + band), QPointF(x + total, y_ + band), rule});
        page.lines.push_back({QPointF(x, y_), QPointF(x, y_ + band), rule});
        for (size_t c = 0; c < widths.size(); ++c) {
            if (c < row.cells.size()) {
                const LaidCell& cell = row.cells[c];
                const size_t first = std::min(from, cell.lines.size());
                const size_t last = std::min(to, cell.lines.size());
                const double content = height * double(last - first);
                double lineTop =
                    whole ? y_ + (band - content) / 2 : y_ + Pt(sheet_.table.rowPaddingPoints) / 2;
                for (size_t i = first; i < last; ++i) {
                    const Line& line = cell.lines[i];
                    const double room = widths[c] - 2 * pad;
                    const double dx = cell.align == Alignment::Centre  ? (room - line.width) / 2
                                      : cell.align == Alignment::Right ? room - line.width
                                                                       : 0;
                    DrawLine(line, x + pad + dx, lineTop + lead + ascent);
                    lineTop += height;
                }
            }
            x += widths[c];
            page.lines.push_back({QPointF(x, y_), QPointF(x, y_ + band), rule});
        }
        y_ += band;
    }

    void Place(const Table& table) {
        const TextStyle& style = sheet_.of(table.style);
        std::vector<double> widths;
        for (const double share : table.widths) widths.push_back(share * width_);
        const size_t headerRows = std::min(table.rows.size(), size_t(std::max(0, table.headerRows)));
        std::vector<LaidRow> header;
        double headerHeight = 0;
        for (size_t r = 0; r < headerRows; ++r) {
            header.push_back(LayRow(table.rows[r], widths, style, true));
            headerHeight += header.back().height;
        }
        const auto newPageWithHeader = [&] {
            NewPage();
            for (const LaidRow& h : header) DrawRow(h, widths, style, 0, h.lineCount);
        };
        const double lineHeight = fonts_.lineHeight(style);
        const double padding = Pt(sheet_.table.rowPaddingPoints);
        // The room of a page below the table's heading.
        const double pageRoom = bottom_ - top_ - headerHeight;
        for (size_t r = headerRows; r < table.rows.size(); ++r) {
            const LaidRow row = LayRow(table.rows[r], widths, style, false);
            const bool fitsAPage = row.height <= pageRoom;
            if (r == headerRows && !table.continues) {
                // The heading stays with the first row, or with its first line when the row is
                // taller than a page.
                const double first = fitsAPage ? row.height : lineHeight + padding;
                if (headerHeight + first > Room() && !AtTop()) NewPage();
                for (const LaidRow& h : header) DrawRow(h, widths, style, 0, h.lineCount);
            }
            const bool atHeaderTop = y_ <= top_ + headerHeight + 0.5;
            if (fitsAPage) {  // whole, here or on the next page
                if (row.height > Room() && !atHeaderTop) newPageWithHeader();
                DrawRow(row, widths, style, 0, row.lineCount);
                continue;
            }
            // Taller than a page: as many lines as fit here, the rest on the next pages.
            if (lineHeight + padding > Room() && !atHeaderTop) newPageWithHeader();
            for (size_t done = 0; done < row.lineCount;) {
                const size_t fit =
                    std::max<size_t>(1, size_t(std::max(0.0, std::floor((Room() - padding) / lineHeight))));
                const size_t to = std::min(row.lineCount, done + fit);
                DrawRow(row, widths, style, done, to);
                done = to;
                if (done < row.lineCount) newPageWithHeader();
            }
        }
        if (table.rows.size() == headerRows && !table.continues && headerRows > 0) {
            if (headerHeight > Room() && !AtTop()) NewPage();
            for (const LaidRow& h : header) DrawRow(h, widths, style, 0, h.lineCount);
        }
        tableEnd_ = y_;
        y_ += bodyLine_ * sheet_.table.spaceAfter;
    }

    // ---- Fixed-width lines.

    void Place(const FixedLines& block) {
        if (!block.lines) return;
        const QStringList& lines = *block.lines;
        const TextStyle& style = sheet_.of(block.style);
        FontKey key = fonts_.key(style);
        // Smaller where the widest line would not fit.
        int columns = 0;
        for (const QString& line : lines) columns = std::max(columns, DisplayWidth(line));
        const double widest = columns * ColumnWidth(key);
        if (widest > width_) key.pixels = std::max(2, int(key.pixels * width_ / widest) / 2 * 2);
        const double height = fonts_.lineHeight(style, key);
        const qsizetype perPage = std::max<qsizetype>(1, qsizetype((bottom_ - top_) / height));
        const qsizetype heading = std::min<qsizetype>(block.headingLines, lines.size());
        const qsizetype rows = std::max<qsizetype>(1, perPage - heading);
        const double ascent = fonts_.at(key).metrics.ascent();
        const auto drawLine = [&](qsizetype i) {
            DrawBookLine(key, lines.at(i), y_ + ascent);
            y_ += height;
        };
        const auto startPage = [&] {
            if (!AtTop()) NewPage();
            for (qsizetype i = 0; i < heading; ++i) drawLine(i);
        };
        const qsizetype end = std::min<qsizetype>(lines.size(), block.first + block.count);
        if (block.first >= end) {
            if (heading > 0) startPage();
            return;
        }
        std::vector<qsizetype> starts{block.first};
        for (const qsizetype s : block.pageStarts)
            if (s > block.first && s < end) starts.push_back(s);
        std::sort(starts.begin(), starts.end());
        for (size_t s = 0; s < starts.size(); ++s) {
            const qsizetype segmentEnd = s + 1 < starts.size() ? starts[s + 1] : end;
            for (qsizetype at = starts[s]; at < segmentEnd; at += rows) {
                startPage();
                for (qsizetype i = at; i < std::min(segmentEnd, at + rows); ++i) drawLine(i);
            }
        }
    }

    // The width of one display column: the advance of a Latin character of the font.
    double ColumnWidth(const FontKey& key) { return fonts_.at(key).metrics.horizontalAdvance(u'0'); }

    // Every character at its display column: runs of characters whose glyphs are as wide as
    // their columns go out as one text; any other character (a wide "～" or "：" counted as one
    // column, a narrow "∑" counted as two) is fitted into its own columns.
    void DrawBookLine(const FontKey& key, const QString& line, double baseline) {
        const QFontMetricsF& metrics = fonts_.at(key).metrics;
        if (key.pixels != fitsPixels_) {
            fitsPixels_ = key.pixels;
            fits_.clear();
            column_ = ColumnWidth(key);
        }
        int column = 0, runColumn = 0;
        qsizetype runStart = 0;
        LaidPage& page = Current();
        const auto flush = [&](qsizetype end) {
            if (end > runStart)
                page.texts.push_back({QPointF(left_ + runColumn * column_, baseline), key,
                                      line.mid(runStart, end - runStart)});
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
                const double x = left_ + column * column_;
                if (advance > room)
                    page.texts.push_back({QPointF(x, baseline), key, QString(c), room / advance});
                else
                    page.texts.push_back({QPointF(x + (room - advance) / 2, baseline), key, QString(c)});
                runStart = i + 1;
                runColumn = column + width;
            }
            column += width;
        }
        flush(line.size());
    }

    const double dpi_;
    Fonts fonts_;
    const StyleSheet& sheet_;
    const PageSink* sink_ = nullptr;
    LaidPage current_;
    bool started_ = false, stopped_ = false;
    int pages_ = 0;
    std::shared_ptr<const Section> flow_;
    // Where the last table placed ended, before the room after it, and whether it was the block
    // just placed (a part of it may follow in the next section).
    double tableEnd_ = 0;
    bool afterTable_ = false;
    double left_ = 0, width_ = 0, top_ = 0, bottom_ = 0, frameTop_ = 0, frameBottom_ = 0, bodyLine_ = 0;
    double y_ = 0, lastBaseline_ = 0;
    std::optional<double> pending_;
    // Whether a character's glyph is as wide as its display columns, at fitsPixels_.
    QHash<char16_t, bool> fits_;
    int fitsPixels_ = 0;
    double column_ = 0;
};

PageLayout::PageLayout(double dpi) : impl_(new Impl(dpi)) {}
void PageLayout::setContents(std::vector<ContentsEntry> entries) {
    impl_->contents_ = std::move(entries);
}
PageLayout::~PageLayout() {
    delete impl_;
}
int PageLayout::layFlow(const DocumentSource& source, qsizetype first, qsizetype end, const PageSink& sink) {
    return impl_->layFlow(source, first, end, sink);
}

DocumentPages CountPages(const DocumentSource& source, const std::vector<qsizetype>& flows, double dpi,
                         int workers, JobControl* control) {
    const auto flowEnd = [&](size_t f) { return f + 1 < flows.size() ? flows[f + 1] : source.sectionCount; };
    struct Listed {
        int page;  // in its flow
        PageHeading heading;
        Orientation orientation;
    };
    std::vector<int> counts(flows.size(), 0);
    std::vector<std::vector<Listed>> headings(flows.size());
    std::vector<char> contents(flows.size(), 0);
    const auto lay = [&](PageLayout& layout, size_t f) {
        int page = 0;
        headings[f].clear();
        contents[f] = 0;
        counts[f] = layout.layFlow(source, flows[f], flowEnd(f), [&](LaidPage&& laid) {
            for (PageHeading& h : laid.headings)
                headings[f].push_back({page, std::move(h), laid.orientation});
            contents[f] = contents[f] || laid.hasContents;
            ++page;
            return true;
        });
    };
    RunInBlocks(
        qint64(flows.size()), 4, std::max(1, workers),
        [&](qint64 begin, qint64 end) {
            PageLayout layout(dpi);
            for (qint64 f = begin; f < end; ++f) {
                lay(layout, size_t(f));
                if (control) control->add(flowEnd(size_t(f)) - flows[size_t(f)]);
            }
            return true;
        },
        control);
    DocumentPages out;
    if (control && control->stopRequested()) {
        out.stopped = true;
        return out;
    }
    // The contents' own pages once they list every heading.
    std::vector<ContentsEntry> entries;
    for (const auto& list : headings)
        for (const Listed& h : list) entries.push_back({h.heading.title, 0});
    if (!entries.empty()) {
        PageLayout layout(dpi);
        layout.setContents(entries);
        for (size_t f = 0; f < flows.size(); ++f)
            if (contents[f]) lay(layout, f);
    }
    for (size_t f = 0; f < flows.size(); ++f) {
        out.first.push_back(out.total + 1);
        for (const Listed& h : headings[f]) {
            out.contents.push_back({h.heading.title, out.total + 1 + h.page});
            out.places.push_back({out.total + h.page, h.heading.y, h.orientation});
        }
        out.total += counts[f];
    }
    return out;
}

// ---- Drawing.

namespace {

QPageLayout PageLayoutFor(Orientation orientation) {
    return {QPageSize(QPageSize::A4),
            orientation == Orientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
            QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter};
}

}  // namespace

PagePainter::PagePainter(QPagedPaintDevice& device, QPainter& painter, LandscapePages landscape,
                         QString footerProgram)
    : device_(device),
      painter_(painter),
      rotated_(landscape == LandscapePages::RotatedOnPortrait),
      footerProgram_(std::move(footerProgram)),
      dpi_(device.logicalDpiY()) {}

void PagePainter::prepare(const LaidPage& first) {
    device_.setPageLayout(PageLayoutFor(rotated_ ? Orientation::Portrait : first.orientation));
}

// The painting thread's fonts, kept from page to page and from device to device (a font
// made anew costs the font engine a copy of its own).
const QFont& PagePainter::font(const FontKey& key) {
    thread_local std::vector<std::pair<FontKey, QFont>> fonts;
    for (const auto& [k, f] : fonts)
        if (k == key) return f;
    fonts.emplace_back(key, MakeFont(key));
    return fonts.back().second;
}

const QRawFont& PagePainter::rawFont(const FontKey& key) {
    thread_local std::vector<std::pair<FontKey, QRawFont>> fonts;
    for (const auto& [k, f] : fonts)
        if (k == key) return f;
    fonts.emplace_back(key, QRawFont::fromFont(font(key)));
    return fonts.back().second;
}

// A text drawn as the glyphs of its characters at their advances: the font engine's own glyphs
// and widths, the same as the layout measured, without shaping again (which takes the font
// database's lock that every thread shares).
void PagePainter::drawText(const TextOp& text, const QPointF& at) {
    const QRawFont& raw = rawFont(text.font);
    glyphs_ = raw.glyphIndexesForString(text.text);
    advances_ = raw.advancesForGlyphIndexes(glyphs_, QRawFont::SeparateAdvances);
    positions_.resize(glyphs_.size());
    double x = 0;
    for (qsizetype i = 0; i < glyphs_.size(); ++i) {
        positions_[i] = QPointF(x, 0);
        x += advances_.value(i).x();
    }
    QGlyphRun run;
    run.setRawFont(raw);
    run.setGlyphIndexes(glyphs_);
    run.setPositions(positions_);
    painter_.drawGlyphRun(at, run);
}

bool PagePainter::paint(const LaidPage& page, int number, int total) {
    const bool turned = rotated_ && page.orientation == Orientation::Landscape;
    if (painted_ > 0) {
        if (!rotated_) device_.setPageLayout(PageLayoutFor(page.orientation));
        if (!device_.newPage()) {
            error_ = u"无法开始新的一页"_s;
            return false;
        }
    }
    ++painted_;
    QPainter& p = painter_;
    p.save();
    if (turned) {  // the landscape page drawn across the portrait sheet
        p.translate(PaperPixels(Orientation::Portrait, dpi_).width(), 0);
        p.rotate(90);
    }
    drawMargins(page, number, total);
    double width = -1;
    for (const LineOp& line : page.lines) {
        if (line.width != width) {
            width = line.width;
            p.setPen(QPen(Qt::black, width, Qt::SolidLine, Qt::SquareCap));
        }
        p.drawLine(line.from, line.to);
    }
    for (const TextOp& text : page.texts) {
        if (text.xScale != 1) {
            p.save();
            p.translate(text.at);
            p.scale(text.xScale, 1);
            drawText(text, QPointF(0, 0));
            p.restore();
        } else {
            drawText(text, text.at);
        }
    }
    for (const DrawingOp& drawing : page.drawings) PaintDrawing(p, drawing.drawing, drawing.target);
    p.restore();
    return true;
}

void PagePainter::drawMargins(const LaidPage& page, int number, int total) {
    const StyleSheet& sheet = Styles();
    const PageLayoutStyle& style = sheet.of(page.style);
    Fonts fonts(dpi_);
    const FontKey key = fonts.key(sheet.of(style.margin));
    const QFontMetricsF& metrics = fonts.at(key).metrics;
    const MarginGeometry g = MarginsOf(style, page.orientation, dpi_, fonts);
    QPainter& p = painter_;
    p.setFont(font(key));
    p.setPen(QPen(Qt::black, std::max(1.0, style.rulePoints * dpi_ / 72.0)));
    // Header: the project name on the left, the title on the right, a rule below.
    // Texts too long for the line are cut short there (the page itself holds them whole): the
    // title takes at most three fifths of the line, the project name the rest.
    const QString title = metrics.elidedText(page.headerRight, Qt::ElideRight, (g.right - g.left) * 0.6);
    const double titleWidth = metrics.horizontalAdvance(title);
    const QString name = metrics.elidedText(page.headerLeft, Qt::ElideRight,
                                            g.right - g.left - titleWidth - style.headerGapEms * key.pixels);
    const auto draw = [&](const QPointF& at, const QString& text) { drawText({at, key, text}, at); };
    draw(QPointF(g.left, g.headerBaseline), name);
    draw(QPointF(g.right - titleWidth, g.headerBaseline), title);
    p.drawLine(QPointF(g.left, g.headerRule), QPointF(g.right, g.headerRule));
    // Footer: a rule, then the program on the left and the page number in the middle.
    p.drawLine(QPointF(g.left, g.footerRule), QPointF(g.right, g.footerRule));
    draw(QPointF(g.left, g.footerBaseline), footerProgram_);
    const QString pageText = PageNumberText(number, total);
    p.drawText(QPointF((g.left + g.right - metrics.horizontalAdvance(pageText)) / 2, g.footerBaseline),
               pageText);
}

QString MissingFontProblem() {
    const QStringList families = QFontDatabase::families();
    if (!families.contains(QString::fromUtf16(kProportionalFamily)))
        return u"缺少字体“文泉驿正黑”(WenQuanYi Zen Hei)，请安装 fonts-wqy-zenhei"_s;
    if (!families.contains(QString::fromUtf16(kMonospacedFamily)))
        return u"缺少字体“文泉驿等宽正黑”(WenQuanYi Zen Hei Mono)，请安装 fonts-wqy-zenhei"_s;
    return {};
}

RenderResult RenderDocument(QPagedPaintDevice& device, const DocumentSource& source, LandscapePages landscape,
                            JobControl* control) {
    if (const QString missing = MissingFontProblem(); !missing.isEmpty()) return {missing, 0};
    const std::vector<qsizetype> flows = FlowStarts(source);
    const auto flowEnd = [&](size_t f) { return f + 1 < flows.size() ? flows[f + 1] : source.sectionCount; };
    if (control) control->start(2 * source.sectionCount);
    const double dpi = device.logicalDpiY();
    PageLayout layout(dpi);
    // First the pages are counted (the footer names their number), then laid out again and
    // drawn as each is laid out: the memory stays that of a page.
    const DocumentPages counted = CountPages(source, flows, dpi, 1, control);
    if (counted.stopped) return {u"已停止"_s, 0};
    const int total = counted.total;
    layout.setContents(counted.contents);
    if (total == 0) return {u"文档没有页面"_s, 0};
    QPainter painter;
    PagePainter pagePainter(device, painter, landscape, source.footerProgram);
    int number = 0;
    QString failure;
    const PageSink draw = [&](LaidPage&& page) {
        if (number == 0) {
            pagePainter.prepare(page);
            if (!painter.begin(&device)) {
                failure = u"无法开始绘制页面"_s;
                return false;
            }
        }
        if (!pagePainter.paint(page, ++number, total)) {
            failure = pagePainter.error();
            --number;
            return false;
        }
        return true;
    };
    for (size_t f = 0; f < flows.size(); ++f) {
        if (control && control->stopRequested()) failure = u"已停止"_s;
        if (failure.isEmpty()) layout.layFlow(source, flows[f], flowEnd(f), draw);
        if (!failure.isEmpty()) {
            if (painter.isActive()) painter.end();
            return {failure, number};
        }
        if (control) control->add(flowEnd(f) - flows[f]);
    }
    if (!painter.end()) return {u"无法完成页面绘制"_s, number};
    return {{}, number};
}

RenderResult PrintDocument(QPrinter& printer, const DocumentSource& source, JobControl* control) {
    printer.setFullPage(true);
    printer.setDocName(source.title);
    printer.setCreator(source.footerProgram);
    // Only the PDF engine changes the orientation between pages; a printer (or the preview)
    // keeps its sheet and takes the landscape pages turned.
    const bool pdf = printer.paintEngine() && printer.paintEngine()->type() == QPaintEngine::Pdf;
    return RenderDocument(printer, source,
                          pdf ? LandscapePages::OwnOrientation : LandscapePages::RotatedOnPortrait, control);
}

}  // namespace ormolan::report
