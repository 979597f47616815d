#include "docxwriter.h"

#include <zip.h>

#include <QCryptographicHash>
#include <QHash>
#include <QXmlStreamWriter>
#include <cmath>
#include <functional>
#include <map>
#include <string_view>
#include <tuple>
#include <utility>

#include "report/drawing.h"

namespace ormolan::report {
using namespace Qt::Literals::StringLiterals;
namespace {

constexpr auto kW = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr auto kR = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr auto kRelationships = "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr auto kHeaderType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/header";
constexpr auto kFooterType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/footer";
constexpr auto kImageType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";
constexpr auto kWp = "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing";
constexpr auto kA = "http://schemas.openxmlformats.org/drawingml/2006/main";
constexpr auto kPic = "http://schemas.openxmlformats.org/drawingml/2006/picture";

// The bookmark of the k-th listed heading, which the contents' lines link to.
QString TocBookmark(int k) {
    return u"_Toc"_s + QString::number(k).rightJustified(8, u'0');
}

// Twentieths of a point.
int Twips(double mm) {
    return int(std::lround(mm * 1440 / 25.4));
}
QString N(int value) {
    return QString::number(value);
}
QString HalfPoints(double points) {
    return N(int(std::lround(points * 2)));
}

constexpr int kPortraitWidth = 11906, kPortraitHeight = 16838;  // A4

int TextWidthTwips(Orientation orientation) {
    const int page = orientation == Orientation::Landscape ? kPortraitHeight : kPortraitWidth;
    return page - Twips(kMarginLeftMm) - Twips(kMarginRightMm);
}

// A writer of one XML part with the w: and r: prefixes.
class Part {
  public:
    Part() : xml_(&bytes_) {
        xml_.setAutoFormatting(false);
        xml_.writeStartDocument(u"1.0"_s, true);
    }
    QXmlStreamWriter& xml() { return xml_; }
    QByteArray Finish() {
        xml_.writeEndDocument();
        return std::move(bytes_);
    }
    void Start(const char* name) { xml_.writeStartElement(QString::fromLatin1(name)); }
    void End() { xml_.writeEndElement(); }
    // An empty element with w:val (or no attribute).
    void Val(const char* name, const QString& value = {}) {
        xml_.writeEmptyElement(QString::fromLatin1(name));
        if (!value.isNull()) xml_.writeAttribute(u"w:val"_s, value);
    }
    void Attr(const char* name, const QString& value) {
        xml_.writeAttribute(QString::fromLatin1(name), value);
    }
    void WordRoot(const char* name) {
        Start(name);
        xml_.writeNamespace(QString::fromLatin1(kW), u"w"_s);
        xml_.writeNamespace(QString::fromLatin1(kR), u"r"_s);
    }

  private:
    QByteArray bytes_;
    QXmlStreamWriter xml_;
};

void WriteRunProperties(Part& p, RunStyle style, double points, bool bold) {
    const bool b = bold || style == RunStyle::Bold;
    const bool script = style == RunStyle::Subscript || style == RunStyle::Superscript;
    if (!b && !script && points <= 0) return;
    p.Start("w:rPr");
    if (b) p.Val("w:b");
    if (points > 0) {
        p.Val("w:sz", HalfPoints(points));
        p.Val("w:szCs", HalfPoints(points));
    }
    if (script) p.Val("w:vertAlign", style == RunStyle::Subscript ? u"subscript"_s : u"superscript"_s);
    p.End();
}

void WriteText(Part& p, const QString& text) {
    p.Start("w:t");
    if (text.startsWith(u' ') || text.endsWith(u' ') || text.contains(u"  "_s))
        p.Attr("xml:space", u"preserve"_s);
    p.xml().writeCharacters(text);
    p.End();
}

void WriteRuns(Part& p, const Runs& runs, double points, bool bold = false) {
    for (const Run& run : runs) {
        if (run.text.isEmpty()) continue;
        p.Start("w:r");
        WriteRunProperties(p, run.style, points, bold);
        // A line break inside a run's text is a w:br.
        const QStringList lines = run.text.split(u'\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0) p.Val("w:br");
            if (!lines[i].isEmpty()) WriteText(p, lines[i]);
        }
        p.End();
    }
}

QString Jc(Alignment align) {
    return align == Alignment::Centre ? u"center"_s : align == Alignment::Right ? u"right"_s : u"left"_s;
}

// A picture of the document: its PNG, written once however many drawings show it.
struct Image {
    QByteArray png;
    QString id;  // the relationship's id ("rIdImage1")
};

class DocumentPart {
  public:
    explicit DocumentPart(const Document& document) : document_(document) {
        for (const Section& section : document.sections)
            for (const Block& block : section.blocks)
                if (const auto* h = std::get_if<Heading>(&block); h && h->level == 1 && h->listed)
                    contents_.push_back(h->text);
    }

    // The pictures the document shows, in the order of their ids.
    const std::vector<Image>& images() const { return images_; }

    QByteArray Write() {
        p_.WordRoot("w:document");
        p_.xml().writeNamespace(QString::fromLatin1(kWp), u"wp"_s);
        p_.xml().writeNamespace(QString::fromLatin1(kA), u"a"_s);
        p_.xml().writeNamespace(QString::fromLatin1(kPic), u"pic"_s);
        p_.Start("w:body");
        for (size_t s = 0; s < document_.sections.size(); ++s) {
            const Section& section = document_.sections[s];
            width_ = TextWidthTwips(section.orientation);
            for (const Block& block : section.blocks) std::visit([this](const auto& b) { Put(b); }, block);
            const bool last = s + 1 == document_.sections.size();
            if (!last) {  // the section ends with the paragraph that carries its properties
                p_.Start("w:p");
                p_.Start("w:pPr");
                SectionProperties(section);
                p_.End();
                p_.End();
            } else {
                SectionProperties(section);
            }
        }
        if (document_.sections.empty()) SectionProperties(Section{});
        p_.End();
        p_.End();
        return p_.Finish();
    }

  private:
    // Every section names the one header and the one footer.
    void SectionProperties(const Section& section) {
        p_.Start("w:sectPr");
        p_.xml().writeEmptyElement(u"w:headerReference"_s);
        p_.Attr("w:type", u"default"_s);
        p_.Attr("r:id", u"rIdHeader"_s);
        p_.xml().writeEmptyElement(u"w:footerReference"_s);
        p_.Attr("w:type", u"default"_s);
        p_.Attr("r:id", u"rIdFooter"_s);
        p_.Val("w:type", u"nextPage"_s);
        const bool landscape = section.orientation == Orientation::Landscape;
        p_.xml().writeEmptyElement(u"w:pgSz"_s);
        p_.Attr("w:w", N(landscape ? kPortraitHeight : kPortraitWidth));
        p_.Attr("w:h", N(landscape ? kPortraitWidth : kPortraitHeight));
        if (landscape) p_.Attr("w:orient", u"landscape"_s);
        p_.xml().writeEmptyElement(u"w:pgMar"_s);
        p_.Attr("w:top", N(Twips(kMarginTopMm)));
        p_.Attr("w:right", N(Twips(kMarginRightMm)));
        p_.Attr("w:bottom", N(Twips(kMarginBottomMm)));
        p_.Attr("w:left", N(Twips(kMarginLeftMm)));
        p_.Attr("w:header", N(Twips(kHeaderDistanceMm)));
        p_.Attr("w:footer", N(Twips(kFooterDistanceMm)));
        p_.Attr("w:gutter", u"0"_s);
        p_.End();
    }

    // A listed heading of level 1 carries the bookmark the contents link to; the contents' own
    // title is not a Heading 1, so that the TOC field does not list it.
    void Put(const Heading& heading) {
        const bool listed = heading.level == 1 && heading.listed;
        p_.Start("w:p");
        p_.Start("w:pPr");
        p_.Val("w:pStyle", heading.level != 1 ? u"Heading2"_s : listed ? u"Heading1"_s : u"TOCHeading"_s);
        p_.End();
        if (listed) {
            p_.xml().writeEmptyElement(u"w:bookmarkStart"_s);
            p_.Attr("w:id", N(++listed_));
            p_.Attr("w:name", TocBookmark(listed_));
        }
        WriteRuns(p_, {{heading.text, RunStyle::Normal}}, 0);
        if (listed) {
            p_.xml().writeEmptyElement(u"w:bookmarkEnd"_s);
            p_.Attr("w:id", N(listed_));
        }
        p_.End();
    }

    // The TOC field over Heading 1, marked to be updated when Word opens the file; until then
    // it holds the titles, each a link to its heading.
    void Put(const Contents&) {
        p_.Start("w:sdt");
        p_.Start("w:sdtPr");
        p_.Start("w:docPartObj");
        p_.Val("w:docPartGallery", u"Table of Contents"_s);
        p_.Val("w:docPartUnique");
        p_.End();
        p_.End();
        p_.Start("w:sdtContent");
        const auto entry = [&](qsizetype k, bool first, bool last) {
            p_.Start("w:p");
            p_.Start("w:pPr");
            p_.Val("w:pStyle", u"TOC1"_s);
            p_.End();
            if (first) {
                p_.Start("w:r");
                p_.xml().writeEmptyElement(u"w:fldChar"_s);
                p_.Attr("w:fldCharType", u"begin"_s);
                p_.Attr("w:dirty", u"true"_s);
                p_.End();
                p_.Start("w:r");
                p_.Start("w:instrText");
                p_.Attr("xml:space", u"preserve"_s);
                p_.xml().writeCharacters(u" TOC \\o \"1-1\" \\h \\z \\u "_s);
                p_.End();
                p_.End();
                p_.Start("w:r");
                p_.xml().writeEmptyElement(u"w:fldChar"_s);
                p_.Attr("w:fldCharType", u"separate"_s);
                p_.End();
            }
            if (k >= 0) {
                p_.Start("w:hyperlink");
                p_.Attr("w:anchor", TocBookmark(int(k) + 1));
                p_.Attr("w:history", u"1"_s);
                WriteRuns(p_, {{contents_[size_t(k)], RunStyle::Normal}}, 0);
                p_.End();
            }
            if (last) {
                p_.Start("w:r");
                p_.xml().writeEmptyElement(u"w:fldChar"_s);
                p_.Attr("w:fldCharType", u"end"_s);
                p_.End();
            }
            p_.End();
        };
        const qsizetype n = qsizetype(contents_.size());
        if (n == 0) entry(-1, true, true);
        for (qsizetype k = 0; k < n; ++k) entry(k, k == 0, k + 1 == n);
        p_.End();
        p_.End();
    }

    // A table of two cells without rules: the table on the left, the picture with its caption
    // on the right.
    void Put(const Beside& beside) {
        const int left = int(std::lround(width_ * beside.tableShare));
        const int right = width_ - left;
        const int gap = 160;
        p_.Start("w:tbl");
        p_.Start("w:tblPr");
        Width("w:tblW", width_);
        p_.Start("w:tblBorders");
        for (const char* side : {"w:top", "w:left", "w:bottom", "w:right", "w:insideH", "w:insideV"})
            Border(side, "nil");
        p_.End();
        p_.Val("w:tblLayout");
        p_.Attr("w:type", u"fixed"_s);
        p_.Start("w:tblCellMar");
        Width("w:left", 0);
        Width("w:right", 0);
        p_.End();
        p_.End();
        p_.Start("w:tblGrid");
        for (const int w : {left, right}) {
            p_.xml().writeEmptyElement(u"w:gridCol"_s);
            p_.Attr("w:w", N(w));
        }
        p_.End();
        p_.Start("w:tr");
        p_.Start("w:trPr");
        p_.Val("w:cantSplit");
        p_.End();
        // The table.
        p_.Start("w:tc");
        p_.Start("w:tcPr");
        Width("w:tcW", left);
        p_.End();
        const int width = width_;
        width_ = left;
        Put(beside.table);
        width_ = width;
        p_.End();
        // The picture, as wide as the cell leaves, no taller than 120 mm.
        p_.Start("w:tc");
        p_.Start("w:tcPr");
        Width("w:tcW", right);
        p_.End();
        const Drawing& drawing = beside.drawing;
        double widthMm = (right - gap) * 25.4 / 1440;
        double heightMm = drawing.widthMm > 0 ? widthMm * drawing.heightMm / drawing.widthMm : 0;
        if (heightMm > 120) {
            widthMm *= 120 / heightMm;
            heightMm = 120;
        }
        p_.Start("w:p");
        p_.Start("w:pPr");
        p_.Val("w:jc", u"center"_s);
        p_.End();
        Picture(drawing, widthMm, heightMm);
        p_.End();
        p_.Start("w:p");
        p_.Start("w:pPr");
        p_.Val("w:pStyle", u"TableText"_s);
        p_.Val("w:jc", u"center"_s);
        p_.End();
        WriteRuns(p_, {{beside.caption, RunStyle::Normal}}, 0);
        p_.End();
        p_.End();
        p_.End();
        p_.End();
        p_.Start("w:p");
        p_.End();
    }

    // An inline picture of `drawing`, `widthMm` × `heightMm` on the page.
    void Picture(const Drawing& drawing, double widthMm, double heightMm) {
        const QByteArray key = QCryptographicHash::hash(DrawingKey(drawing), QCryptographicHash::Sha1);
        auto found = imageIds_.find(key);
        if (found == imageIds_.end()) {
            const QByteArray png = DrawingPng(drawing);
            if (png.isEmpty()) {
                failure_ = u"无法生成计算简图"_s;
                return;
            }
            images_.push_back({png, u"rIdImage"_s + N(int(images_.size()) + 1)});
            found = imageIds_.insert(key, images_.back().id);
        }
        const QString cx = N(int(std::lround(widthMm * 36000))), cy = N(int(std::lround(heightMm * 36000)));
        const QString id = N(++pictures_);
        QXmlStreamWriter& x = p_.xml();
        p_.Start("w:r");
        p_.Start("w:drawing");
        p_.Start("wp:inline");
        for (const char* d : {"distT", "distB", "distL", "distR"}) p_.Attr(d, u"0"_s);
        x.writeEmptyElement(u"wp:extent"_s);
        p_.Attr("cx", cx);
        p_.Attr("cy", cy);
        x.writeEmptyElement(u"wp:docPr"_s);
        p_.Attr("id", id);
        p_.Attr("name", u"计算简图 "_s + id);
        p_.Attr("descr", drawing.description);
        p_.Start("wp:cNvGraphicFramePr");
        x.writeEmptyElement(u"a:graphicFrameLocks"_s);
        p_.Attr("noChangeAspect", u"1"_s);
        p_.End();
        p_.Start("a:graphic");
        p_.Start("a:graphicData");
        p_.Attr("uri", QString::fromLatin1(kPic));
        p_.Start("pic:pic");
        p_.Start("pic:nvPicPr");
        x.writeEmptyElement(u"pic:cNvPr"_s);
        p_.Attr("id", id);
        p_.Attr("name", u"image"_s + id + u".png"_s);
        x.writeEmptyElement(u"pic:cNvPicPr"_s);
        p_.End();
        p_.Start("pic:blipFill");
        x.writeEmptyElement(u"a:blip"_s);
        p_.Attr("r:embed", *found);
        p_.Start("a:stretch");
        x.writeEmptyElement(u"a:fillRect"_s);
        p_.End();
        p_.End();
        p_.Start("pic:spPr");
        p_.Start("a:xfrm");
        x.writeEmptyElement(u"a:off"_s);
        p_.Attr("x", u"0"_s);
        p_.Attr("y", u"0"_s);
        x.writeEmptyElement(u"a:ext"_s);
        p_.Attr("cx", cx);
        p_.Attr("cy", cy);
        p_.End();
        p_.Start("a:prstGeom");
        p_.Attr("prst", u"rect"_s);
        x.writeEmptyElement(u"a:avLst"_s);
        p_.End();
        p_.End();
        p_.End();
        p_.End();
        p_.End();
        p_.End();
        p_.End();
        p_.End();
    }

  public:
    // Why a picture could not be made, or empty.
    const QString& failure() const { return failure_; }

  private:
    void Put(const Paragraph& paragraph) {
        p_.Start("w:p");
        p_.Start("w:pPr");
        p_.xml().writeEmptyElement(u"w:spacing"_s);
        p_.Attr("w:after", N(int(std::lround(paragraph.spaceAfter * kBodyPoints * 20 * 1.45))));
        if (paragraph.indent > 0) {
            p_.xml().writeEmptyElement(u"w:ind"_s);
            p_.Attr("w:left", N(int(std::lround(paragraph.indent * kBodyPoints * 20))));
        }
        if (paragraph.align != Alignment::Left) p_.Val("w:jc", Jc(paragraph.align));
        p_.End();
        WriteRuns(p_, paragraph.runs, paragraph.points);
        p_.End();
    }

    void Put(const PageBreak&) {
        p_.Start("w:p");
        p_.Start("w:r");
        p_.xml().writeEmptyElement(u"w:br"_s);
        p_.Attr("w:type", u"page"_s);
        p_.End();
        p_.End();
    }

    void Border(const char* side, const char* kind = "single") {
        p_.xml().writeEmptyElement(QString::fromLatin1(side));
        p_.Attr("w:val", QString::fromLatin1(kind));
        p_.Attr("w:sz", u"4"_s);
        p_.Attr("w:space", u"0"_s);
        p_.Attr("w:color", u"000000"_s);
    }

    void Width(const char* name, int twips) {
        p_.xml().writeEmptyElement(QString::fromLatin1(name));
        p_.Attr("w:w", N(twips));
        p_.Attr("w:type", u"dxa"_s);
    }

    void Put(const Table& table) {
        std::vector<int> widths;
        for (const double share : table.widths) widths.push_back(int(std::lround(share * width_)));
        int total = 0;
        for (const int w : widths) total += w;
        const double points = table.points > 0 ? table.points : kTablePoints;
        p_.Start("w:tbl");
        p_.Start("w:tblPr");
        p_.Val("w:tblStyle", u"ReportTable"_s);
        Width("w:tblW", total);
        p_.Val("w:jc", u"center"_s);
        p_.Start("w:tblBorders");
        for (const char* side : {"w:top", "w:left", "w:bottom", "w:right", "w:insideH", "w:insideV"})
            Border(side);
        p_.End();
        p_.Val("w:tblLayout");
        p_.Attr("w:type", u"fixed"_s);
        p_.Start("w:tblCellMar");
        Width("w:left", 57);
        Width("w:right", 57);
        p_.End();
        p_.End();
        p_.Start("w:tblGrid");
        for (const int w : widths) {
            p_.xml().writeEmptyElement(u"w:gridCol"_s);
            p_.Attr("w:w", N(w));
        }
        p_.End();
        for (size_t r = 0; r < table.rows.size(); ++r) {
            const bool header = int(r) < table.headerRows;
            p_.Start("w:tr");
            p_.Start("w:trPr");
            p_.Val("w:cantSplit");
            if (header) p_.Val("w:tblHeader");
            p_.End();
            const TableRow& row = table.rows[r];
            for (size_t c = 0; c < widths.size(); ++c) {
                p_.Start("w:tc");
                p_.Start("w:tcPr");
                Width("w:tcW", widths[c]);
                p_.Val("w:vAlign", u"center"_s);
                p_.End();
                p_.Start("w:p");
                p_.Start("w:pPr");
                p_.Val("w:pStyle", u"TableText"_s);
                const Alignment align = c < row.size() ? row[c].align : Alignment::Centre;
                p_.Val("w:jc", Jc(align));
                p_.End();
                if (c < row.size()) WriteRuns(p_, row[c].runs, points == kTablePoints ? 0 : points, header);
                p_.End();
                p_.End();
            }
            p_.End();
        }
        p_.End();
        // Word needs a paragraph between a table and what follows it.
        p_.Start("w:p");
        p_.End();
    }

    void Put(const SignBlock& block) {
        const int label = width_ * 22 / 100, value = width_ * 50 / 100;
        p_.Start("w:tbl");
        p_.Start("w:tblPr");
        Width("w:tblW", label + value);
        p_.Val("w:jc", u"center"_s);
        p_.Start("w:tblBorders");
        for (const char* side : {"w:top", "w:left", "w:bottom", "w:right", "w:insideH", "w:insideV"})
            Border(side, "nil");
        p_.End();
        p_.Val("w:tblLayout");
        p_.Attr("w:type", u"fixed"_s);
        p_.End();
        p_.Start("w:tblGrid");
        for (const int w : {label, value}) {
            p_.xml().writeEmptyElement(u"w:gridCol"_s);
            p_.Attr("w:w", N(w));
        }
        p_.End();
        for (const SignLine& line : block.lines) {
            p_.Start("w:tr");
            p_.Start("w:trPr");
            p_.xml().writeEmptyElement(u"w:trHeight"_s);
            p_.Attr("w:val", u"480"_s);
            p_.End();
            for (int c = 0; c < 2; ++c) {
                p_.Start("w:tc");
                p_.Start("w:tcPr");
                Width("w:tcW", c == 0 ? label : value);
                if (c == 1) {
                    p_.Start("w:tcBorders");
                    Border("w:bottom");
                    p_.End();
                }
                p_.Val("w:vAlign", u"bottom"_s);
                p_.End();
                p_.Start("w:p");
                p_.Start("w:pPr");
                p_.xml().writeEmptyElement(u"w:spacing"_s);
                p_.Attr("w:after", u"0"_s);
                if (c == 0) p_.Val("w:jc", u"right"_s);
                p_.End();
                WriteRuns(p_, {{c == 0 ? line.label + u'：' : line.value, RunStyle::Normal}}, 14);
                p_.End();
                p_.End();
            }
            p_.End();
        }
        p_.End();
        p_.Start("w:p");
        p_.End();
    }

    const Document& document_;
    Part p_;
    int width_ = 0;
    std::vector<QString> contents_;  // the listed headings' titles
    int listed_ = 0;                 // listed headings written so far
    std::vector<Image> images_;
    QHash<QByteArray, QString> imageIds_;  // a drawing's key (hashed): the relationship of its picture
    int pictures_ = 0;
    QString failure_;
};

QByteArray StylesPart() {
    Part p;
    p.WordRoot("w:styles");
    p.Start("w:docDefaults");
    p.Start("w:rPrDefault");
    p.Start("w:rPr");
    p.xml().writeEmptyElement(u"w:rFonts"_s);
    p.Attr("w:ascii", QString::fromUtf16(kDocxLatinFont));
    p.Attr("w:hAnsi", QString::fromUtf16(kDocxLatinFont));
    p.Attr("w:eastAsia", QString::fromUtf16(kDocxEastAsiaFont));
    p.Attr("w:cs", QString::fromUtf16(kDocxLatinFont));
    p.Val("w:kern", u"2"_s);
    p.Val("w:sz", HalfPoints(kBodyPoints));
    p.Val("w:szCs", HalfPoints(kBodyPoints));
    p.xml().writeEmptyElement(u"w:lang"_s);
    p.Attr("w:val", u"en-US"_s);
    p.Attr("w:eastAsia", u"zh-CN"_s);
    p.End();
    p.End();
    p.Start("w:pPrDefault");
    p.Start("w:pPr");
    p.xml().writeEmptyElement(u"w:spacing"_s);
    p.Attr("w:after", u"0"_s);
    p.Attr("w:line", u"312"_s);
    p.Attr("w:lineRule", u"auto"_s);
    p.End();
    p.End();
    p.End();

    const auto style = [&](const char* type, const QString& id, const QString& name, bool isDefault,
                           const std::function<void()>& pPr, const std::function<void()>& rPr) {
        p.Start("w:style");
        p.Attr("w:type", QString::fromLatin1(type));
        if (isDefault) p.Attr("w:default", u"1"_s);
        p.Attr("w:styleId", id);
        p.Val("w:name", name);
        if (id != u"Normal"_s && QString::fromLatin1(type) == u"paragraph"_s) {
            p.Val("w:basedOn", u"Normal"_s);
            p.Val("w:next", u"Normal"_s);
        }
        if (id.startsWith(u"Heading"_s)) p.Val("w:qFormat");
        if (pPr) {
            p.Start("w:pPr");
            pPr();
            p.End();
        }
        if (rPr) {
            p.Start("w:rPr");
            rPr();
            p.End();
        }
        p.End();
    };
    style("paragraph", u"Normal"_s, u"Normal"_s, true, {}, {});
    const auto heading = [&](int level, double points, bool centre, int before, int after) {
        style(
            "paragraph", u"Heading"_s + N(level), u"heading "_s + N(level), false,
            [&, level, centre, before, after] {
                p.Val("w:keepNext");
                p.Val("w:keepLines");
                p.xml().writeEmptyElement(u"w:spacing"_s);
                p.Attr("w:before", N(before));
                p.Attr("w:after", N(after));
                if (centre) p.Val("w:jc", u"center"_s);
                p.Val("w:outlineLvl", N(level - 1));
            },
            [&, points] {
                p.xml().writeEmptyElement(u"w:rFonts"_s);
                p.Attr("w:eastAsia", QString::fromUtf16(kDocxEastAsiaFont));
                p.Val("w:b");
                p.Val("w:bCs");
                p.Val("w:sz", HalfPoints(points));
                p.Val("w:szCs", HalfPoints(points));
            });
    };
    heading(1, kHeading1Points, true, 120, 240);
    heading(2, kHeading2Points, false, 200, 100);
    // The contents' title looks as a Heading 1 and is none (not listed), its lines a leader of dots to
    // the page number that Word writes in.
    style(
        "paragraph", u"TOCHeading"_s, u"TOC Heading"_s, false,
        [&] {
            p.Val("w:keepNext");
            p.xml().writeEmptyElement(u"w:spacing"_s);
            p.Attr("w:before", u"120"_s);
            p.Attr("w:after", u"240"_s);
            p.Val("w:jc", u"center"_s);
        },
        [&] {
            p.xml().writeEmptyElement(u"w:rFonts"_s);
            p.Attr("w:eastAsia", QString::fromUtf16(kDocxEastAsiaFont));
            p.Val("w:b");
            p.Val("w:bCs");
            p.Val("w:sz", HalfPoints(kHeading1Points));
            p.Val("w:szCs", HalfPoints(kHeading1Points));
        });
    style("paragraph", u"TOC1"_s, u"toc 1"_s, false,
          [&] {
              p.Start("w:tabs");
              p.xml().writeEmptyElement(u"w:tab"_s);
              p.Attr("w:val", u"right"_s);
              p.Attr("w:leader", u"dot"_s);
              p.Attr("w:pos", N(TextWidthTwips(Orientation::Portrait)));
              p.End();
              p.xml().writeEmptyElement(u"w:spacing"_s);
              p.Attr("w:before", u"60"_s);
              p.Attr("w:after", u"60"_s);
          },
          {});
    style(
        "paragraph", u"TableText"_s, u"Table Text"_s, false,
        [&] {
            p.xml().writeEmptyElement(u"w:spacing"_s);
            p.Attr("w:before", u"20"_s);
            p.Attr("w:after", u"20"_s);
            p.Attr("w:line", u"240"_s);
            p.Attr("w:lineRule", u"auto"_s);
        },
        [&] {
            p.Val("w:sz", HalfPoints(kTablePoints));
            p.Val("w:szCs", HalfPoints(kTablePoints));
        });
    const auto margin = [&](const QString& id, const QString& name, const char* borderSide) {
        style(
            "paragraph", id, name, false,
            [&, borderSide] {
                p.Start("w:pBdr");
                p.xml().writeEmptyElement(QString::fromLatin1(borderSide));
                p.Attr("w:val", u"single"_s);
                p.Attr("w:sz", u"4"_s);
                p.Attr("w:space", u"1"_s);
                p.Attr("w:color", u"000000"_s);
                p.End();
            },
            [&] {
                p.Val("w:sz", HalfPoints(kMarginPoints));
                p.Val("w:szCs", HalfPoints(kMarginPoints));
            });
    };
    margin(u"Header"_s, u"header"_s, "w:bottom");
    margin(u"Footer"_s, u"footer"_s, "w:top");
    style("table", u"ReportTable"_s, u"Report Table"_s, false, {}, {});
    p.End();
    return p.Finish();
}

QByteArray FontTablePart() {
    Part p;
    p.WordRoot("w:fonts");
    const auto font = [&](const QString& name, const QString& alt, const QString& charset,
                          const QString& family) {
        p.Start("w:font");
        p.Attr("w:name", name);
        if (!alt.isEmpty()) p.Val("w:altName", alt);
        p.Val("w:charset", charset);
        p.Val("w:family", family);
        p.Val("w:pitch", u"variable"_s);
        p.End();
    };
    // SimSun is 宋体 (GB2312 character set); where it is missing the reader substitutes it
    // (LibreOffice on Debian: Noto Serif CJK SC, by fontconfig).
    font(QString::fromUtf16(kDocxEastAsiaFont), QString::fromUtf16(kDocxEastAsiaFontChinese), u"86"_s,
         u"roman"_s);
    font(QString::fromUtf16(kDocxLatinFont), {}, u"00"_s, u"roman"_s);
    p.End();
    return p.Finish();
}

QByteArray SettingsPart() {
    Part p;
    p.WordRoot("w:settings");
    p.Val("w:defaultTabStop", u"420"_s);
    p.Val("w:characterSpacingControl", u"compressPunctuation"_s);
    // The contents filled in when Word opens the file (in the schema's place, before w:compat).
    p.Val("w:updateFields", u"true"_s);
    p.Start("w:compat");
    p.xml().writeEmptyElement(u"w:compatSetting"_s);
    p.Attr("w:name", u"compatibilityMode"_s);
    p.Attr("w:uri", u"http://schemas.microsoft.com/office/word"_s);
    p.Attr("w:val", u"15"_s);
    p.End();
    p.End();
    return p.Finish();
}

// A row of cells as wide as the page's text whatever its orientation (a table of 100 %): the
// one header and the one footer serve the portrait and the landscape sections alike. `rule`
// is the border between the row and the body ("w:bottom" for the header, "w:top" for the
// footer); `cell` writes the runs of cell i.
void MarginRow(Part& p, const std::vector<Alignment>& cells, const char* rule,
               const std::function<void(size_t)>& cell) {
    p.Start("w:tbl");
    p.Start("w:tblPr");
    p.xml().writeEmptyElement(u"w:tblW"_s);
    p.Attr("w:w", u"5000"_s);
    p.Attr("w:type", u"pct"_s);
    p.Start("w:tblBorders");
    for (const char* side : {"w:top", "w:left", "w:bottom", "w:right", "w:insideH", "w:insideV"}) {
        p.xml().writeEmptyElement(QString::fromLatin1(side));
        const bool ruled = std::string_view(side) == rule;
        p.Attr("w:val", ruled ? u"single"_s : u"nil"_s);
        if (ruled) {
            p.Attr("w:sz", u"4"_s);
            p.Attr("w:space", u"0"_s);
            p.Attr("w:color", u"000000"_s);
        }
    }
    p.End();
    p.Start("w:tblCellMar");
    for (const char* side : {"w:left", "w:right"}) {
        p.xml().writeEmptyElement(QString::fromLatin1(side));
        p.Attr("w:w", u"0"_s);
        p.Attr("w:type", u"dxa"_s);
    }
    p.End();
    p.End();
    p.Start("w:tblGrid");
    for (size_t c = 0; c < cells.size(); ++c) {
        p.xml().writeEmptyElement(u"w:gridCol"_s);
        p.Attr("w:w", N(TextWidthTwips(Orientation::Portrait) / int(cells.size())));
    }
    p.End();
    p.Start("w:tr");
    for (size_t c = 0; c < cells.size(); ++c) {
        p.Start("w:tc");
        p.Start("w:tcPr");
        p.xml().writeEmptyElement(u"w:tcW"_s);
        p.Attr("w:w", N(5000 / int(cells.size())));
        p.Attr("w:type", u"pct"_s);
        p.End();
        p.Start("w:p");
        p.Start("w:pPr");
        p.Val("w:pStyle", std::string_view(rule) == "w:bottom" ? u"Header"_s : u"Footer"_s);
        p.Val("w:jc", Jc(cells[c]));
        p.End();
        cell(c);
        p.End();
        p.End();
    }
    p.End();
    p.End();
    // A part ends with a paragraph: a line of no height.
    p.Start("w:p");
    p.Start("w:pPr");
    p.xml().writeEmptyElement(u"w:spacing"_s);
    p.Attr("w:before", u"0"_s);
    p.Attr("w:after", u"0"_s);
    p.Attr("w:line", u"20"_s);
    p.Attr("w:lineRule", u"exact"_s);
    p.End();
    p.End();
}

QByteArray HeaderPart(const QString& left, const QString& right) {
    Part p;
    p.WordRoot("w:hdr");
    MarginRow(p, {Alignment::Left, Alignment::Right}, "w:bottom", [&](size_t c) {
        WriteRuns(p, {{c == 0 ? left : right, RunStyle::Normal}}, 0);
    });
    p.End();
    return p.Finish();
}

void Field(Part& p, const QString& instruction, const QString& shown) {
    p.Start("w:fldSimple");
    p.Attr("w:instr", instruction);
    p.Start("w:r");
    WriteText(p, shown);
    p.End();
    p.End();
}

QByteArray FooterPart(const QString& program) {
    Part p;
    p.WordRoot("w:ftr");
    MarginRow(p, {Alignment::Left, Alignment::Centre, Alignment::Right}, "w:top", [&](size_t c) {
        if (c == 0) WriteRuns(p, {{program, RunStyle::Normal}}, 0);
        if (c != 1) return;
        WriteRuns(p, {{u"第 "_s, RunStyle::Normal}}, 0);
        Field(p, u" PAGE "_s, u"1"_s);
        WriteRuns(p, {{u" 页 共 "_s, RunStyle::Normal}}, 0);
        Field(p, u" NUMPAGES "_s, u"1"_s);
        WriteRuns(p, {{u" 页"_s, RunStyle::Normal}}, 0);
    });
    p.End();
    return p.Finish();
}

QByteArray ContentTypesPart(bool images) {
    Part p;
    p.Start("Types");
    p.xml().writeDefaultNamespace(u"http://schemas.openxmlformats.org/package/2006/content-types"_s);
    const auto byExtension = [&](const QString& extension, const QString& type) {
        p.xml().writeEmptyElement(u"Default"_s);
        p.Attr("Extension", extension);
        p.Attr("ContentType", type);
    };
    byExtension(u"rels"_s, u"application/vnd.openxmlformats-package.relationships+xml"_s);
    byExtension(u"xml"_s, u"application/xml"_s);
    if (images) byExtension(u"png"_s, u"image/png"_s);
    const auto part = [&](const QString& name, const QString& type) {
        p.xml().writeEmptyElement(u"Override"_s);
        p.Attr("PartName", name);
        p.Attr("ContentType", type);
    };
    const QString word = u"application/vnd.openxmlformats-officedocument.wordprocessingml."_s;
    part(u"/word/document.xml"_s, word + u"document.main+xml"_s);
    part(u"/word/styles.xml"_s, word + u"styles+xml"_s);
    part(u"/word/settings.xml"_s, word + u"settings+xml"_s);
    part(u"/word/fontTable.xml"_s, word + u"fontTable+xml"_s);
    part(u"/word/header1.xml"_s, word + u"header+xml"_s);
    part(u"/word/footer1.xml"_s, word + u"footer+xml"_s);
    part(u"/docProps/core.xml"_s, u"application/vnd.openxmlformats-package.core-properties+xml"_s);
    part(u"/docProps/app.xml"_s, u"application/vnd.openxmlformats-officedocument.extended-properties+xml"_s);
    p.End();
    return p.Finish();
}

struct Relationship {
    QString id, type, target;
};
QByteArray RelationshipsPart(const std::vector<Relationship>& relationships) {
    Part p;
    p.Start("Relationships");
    p.xml().writeDefaultNamespace(QString::fromLatin1(kRelationships));
    for (const Relationship& r : relationships) {
        p.xml().writeEmptyElement(u"Relationship"_s);
        p.Attr("Id", r.id);
        p.Attr("Type", r.type);
        p.Attr("Target", r.target);
    }
    p.End();
    return p.Finish();
}

QByteArray CorePart(const Document& document, const QDateTime& created) {
    Part p;
    QXmlStreamWriter& x = p.xml();
    x.writeStartElement(u"cp:coreProperties"_s);
    x.writeNamespace(u"http://schemas.openxmlformats.org/package/2006/metadata/core-properties"_s, u"cp"_s);
    x.writeNamespace(u"http://purl.org/dc/elements/1.1/"_s, u"dc"_s);
    x.writeNamespace(u"http://purl.org/dc/terms/"_s, u"dcterms"_s);
    x.writeNamespace(u"http://www.w3.org/2001/XMLSchema-instance"_s, u"xsi"_s);
    x.writeTextElement(u"dc:title"_s, document.title);
    x.writeTextElement(u"dc:creator"_s, document.footerProgram);
    const QString time = created.toUTC().toString(Qt::ISODate);
    for (const QString& name : {u"dcterms:created"_s, u"dcterms:modified"_s}) {
        x.writeStartElement(name);
        x.writeAttribute(u"xsi:type"_s, u"dcterms:W3CDTF"_s);
        x.writeCharacters(time);
        x.writeEndElement();
    }
    x.writeEndElement();
    return p.Finish();
}

QByteArray AppPart(const Document& document) {
    Part p;
    QXmlStreamWriter& x = p.xml();
    x.writeStartElement(u"Properties"_s);
    x.writeDefaultNamespace(u"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties"_s);
    x.writeTextElement(u"Application"_s, document.footerProgram);
    x.writeEndElement();
    return p.Finish();
}

// A zip container in memory, made by libzip.
class Zip {
  public:
    Zip() {
        zip_error_init(&error_);
        source_ = zip_source_buffer_create(nullptr, 0, 0, &error_);
        if (source_) archive_ = zip_open_from_source(source_, ZIP_TRUNCATE, &error_);
        if (source_ && !archive_) {
            zip_source_free(source_);
            source_ = nullptr;
        }
        if (source_) zip_source_keep(source_);
    }
    ~Zip() {
        if (archive_) zip_discard(archive_);
        if (source_) zip_source_free(source_);
        zip_error_fini(&error_);
    }
    Zip(const Zip&) = delete;
    Zip& operator=(const Zip&) = delete;

    bool ok() const { return (archive_ != nullptr || closed_) && failure_.isEmpty(); }
    QString failure() const {
        return failure_.isEmpty() ? QString::fromUtf8(zip_error_strerror(const_cast<zip_error_t*>(&error_)))
                                  : failure_;
    }

    // The bytes stay with the container until it is closed.
    // `stored`: kept as it is (a picture, compressed already), not deflated again.
    void Add(const char* name, QByteArray bytes, bool stored = false) {
        if (!ok()) return;
        parts_.push_back(std::move(bytes));
        const QByteArray& held = parts_.back();
        zip_source_t* part = zip_source_buffer(archive_, held.constData(), zip_uint64_t(held.size()), 0);
        const zip_int64_t index =
            part ? zip_file_add(archive_, name, part, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) : -1;
        if (index < 0) {
            if (part) zip_source_free(part);
            failure_ = QString::fromUtf8(zip_strerror(archive_));
            return;
        }
        if (stored && zip_set_file_compression(archive_, zip_uint64_t(index), ZIP_CM_STORE, 0) < 0)
            failure_ = QString::fromUtf8(zip_strerror(archive_));
    }

    // Closes the container and returns its bytes.
    QByteArray Close() {
        if (!ok() || closed_) return {};
        if (zip_close(archive_) < 0) {
            failure_ = QString::fromUtf8(zip_strerror(archive_));
            return {};
        }
        archive_ = nullptr;
        closed_ = true;
        QByteArray out;
        if (zip_source_open(source_) < 0) {
            failure_ = u"无法读取压缩包"_s;
            return {};
        }
        zip_source_seek(source_, 0, SEEK_END);
        const zip_int64_t size = zip_source_tell(source_);
        zip_source_seek(source_, 0, SEEK_SET);
        out.resize(qsizetype(std::max<zip_int64_t>(0, size)));
        const zip_int64_t read = zip_source_read(source_, out.data(), zip_uint64_t(out.size()));
        zip_source_close(source_);
        if (read != size) {
            failure_ = u"无法读取压缩包"_s;
            return {};
        }
        return out;
    }

  private:
    zip_error_t error_;
    zip_source_t* source_ = nullptr;
    zip_t* archive_ = nullptr;
    std::vector<QByteArray> parts_;
    QString failure_;
    bool closed_ = false;
};

}  // namespace

DocxResult RenderDocx(const Document& document, const QDateTime& created) {
    DocumentPart body(document);
    const QByteArray documentXml = body.Write();
    std::vector<Relationship> documentRelationships{
        {u"rIdStyles"_s, u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles"_s,
         u"styles.xml"_s},
        {u"rIdSettings"_s, u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/settings"_s,
         u"settings.xml"_s},
        {u"rIdFonts"_s, u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/fontTable"_s,
         u"fontTable.xml"_s},
        {u"rIdHeader"_s, QString::fromLatin1(kHeaderType), u"header1.xml"_s},
        {u"rIdFooter"_s, QString::fromLatin1(kFooterType), u"footer1.xml"_s},
    };
    for (size_t i = 0; i < body.images().size(); ++i)
        documentRelationships.push_back({body.images()[i].id, QString::fromLatin1(kImageType),
                                         u"media/image"_s + N(int(i) + 1) + u".png"_s});

    Zip zip;
    zip.Add("[Content_Types].xml", ContentTypesPart(!body.images().empty()));
    zip.Add("_rels/.rels",
            RelationshipsPart({
                {u"rId1"_s,
                 u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument"_s,
                 u"word/document.xml"_s},
                {u"rId2"_s,
                 u"http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties"_s,
                 u"docProps/core.xml"_s},
                {u"rId3"_s,
                 u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties"_s,
                 u"docProps/app.xml"_s},
            }));
    zip.Add("docProps/core.xml", CorePart(document, created));
    zip.Add("docProps/app.xml", AppPart(document));
    zip.Add("word/document.xml", documentXml);
    zip.Add("word/_rels/document.xml.rels", RelationshipsPart(documentRelationships));
    zip.Add("word/styles.xml", StylesPart());
    zip.Add("word/settings.xml", SettingsPart());
    zip.Add("word/fontTable.xml", FontTablePart());
    zip.Add("word/header1.xml", HeaderPart(document.headerLeft, document.headerRight));
    zip.Add("word/footer1.xml", FooterPart(document.footerProgram));
    for (size_t i = 0; i < body.images().size(); ++i) {
        const QByteArray name = "word/media/image" + QByteArray::number(qulonglong(i + 1)) + ".png";
        zip.Add(name.constData(), body.images()[i].png, true);
    }
    DocxResult result;
    result.bytes = zip.Close();
    if (!body.failure().isEmpty()) {
        result.bytes.clear();
        result.error = u"无法生成 Word 文件："_s + body.failure();
    } else if (!zip.ok()) {
        result.bytes.clear();
        result.error = u"无法生成 Word 文件："_s + zip.failure();
    }
    return result;
}

}  // namespace ormolan::report
