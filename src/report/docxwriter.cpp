#include "docxwriter.h"

#include <QIODevice>
#include <QXmlStreamWriter>
#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "report/memory.h"
#include "report/zipstream.h"
#include "work/workers.h"

namespace ormolan::report {
using namespace Qt::Literals::StringLiterals;
namespace {

constexpr auto kW = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr auto kR = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr auto kRelationships = "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr auto kHeaderType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/header";
constexpr auto kFooterType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/footer";

// Twentieths of a point.
int Twips(double mm) {
    return int(std::lround(mm * 1440 / 25.4));
}
int PointTwips(double points) {
    return int(std::lround(points * 20));
}
QString N(int value) {
    return QString::number(value);
}
QString HalfPoints(double points) {
    return N(int(std::lround(points * 2)));
}

constexpr int kPortraitWidth = 11906, kPortraitHeight = 16838;  // A4

const PageLayoutStyle& ReportPage() {
    return Styles().of(PageStyle::Report);
}

int TextWidthTwips(Orientation orientation) {
    const int page = orientation == Orientation::Landscape ? kPortraitHeight : kPortraitWidth;
    return page - Twips(ReportPage().textLeftMm) - Twips(ReportPage().textRightMm);
}

// The height of a line of `style`, in twips, as the PDF draws it.
int LineTwips(Style style) {
    const TextStyle& s = Styles().of(style);
    return PointTwips(s.points * s.lineHeight);
}
// `lines` lines of the body, in twips.
int BodyLinesTwips(double lines) {
    return int(std::lround(lines * LineTwips(Style::Body)));
}

// A writer of XML with the w: and r: prefixes: a whole part, or a fragment of one (no element
// is left open between calls, so that raw tags may be put between).
class Part {
  public:
    explicit Part(bool document = true) : xml_(&bytes_) {
        xml_.setAutoFormatting(false);
        if (document) xml_.writeStartDocument(u"1.0"_s, true);
    }
    QXmlStreamWriter& xml() { return xml_; }
    QByteArray Finish() {
        xml_.writeEndDocument();
        return std::move(bytes_);
    }
    QByteArray Take() {
        xml_.writeCharacters(QString());
        return std::move(bytes_);
    }
    // Raw tags between elements: the writer's last tag is closed first, then the bytes go out
    // through the writer's own device.
    void Raw(const char* text) {
        xml_.writeCharacters(QString());
        xml_.device()->write(text);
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

// A run's own properties beyond its paragraph style's: bold, a size, a script.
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

void WriteRuns(Part& p, const Runs& runs, double points = 0, bool bold = false) {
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

QString HeaderId(qsizetype flow) {
    return u"rIdHeader"_s + QString::number(flow + 1);
}

// The body's XML of one section, written on any thread: its blocks, and its section
// properties unless the next section continues it. A table the next section continues is
// left open for it.
class SectionPart {
  public:
    SectionPart(const Section& section, qsizetype flow, bool nextContinues, bool last)
        : section_(section), flow_(flow), nextContinues_(nextContinues), last_(last), p_(false) {
        width_ = TextWidthTwips(section.orientation);
        const auto* first = section.blocks.empty() ? nullptr : std::get_if<Table>(&section.blocks.front());
        tableOpen_ = section.continuesPrevious && first && first->continues;
    }

    QByteArray Write() {
        for (const Block& block : section_.blocks) {
            if (const auto* table = std::get_if<Table>(&block)) {
                PutTable(*table);
                continue;
            }
            CloseTable();
            std::visit([this](const auto& b) { Put(b); }, block);
        }
        const bool lastIsTable =
            !section_.blocks.empty() && std::holds_alternative<Table>(section_.blocks.back());
        if (!(nextContinues_ && lastIsTable)) CloseTable();
        if (!nextContinues_) {
            if (!last_) {  // the section ends with the paragraph that carries its properties
                p_.Start("w:p");
                p_.Start("w:pPr");
                SectionProperties();
                p_.End();
                p_.End();
            } else {
                SectionProperties();
            }
        }
        return p_.Take();
    }

  private:
    void SectionProperties() {
        const PageLayoutStyle& page = ReportPage();
        p_.Start("w:sectPr");
        if (flow_ >= 0) {
            p_.xml().writeEmptyElement(u"w:headerReference"_s);
            p_.Attr("w:type", u"default"_s);
            p_.Attr("r:id", HeaderId(flow_));
        }
        p_.xml().writeEmptyElement(u"w:footerReference"_s);
        p_.Attr("w:type", u"default"_s);
        p_.Attr("r:id", section_.orientation == Orientation::Landscape ? u"rIdFooter2"_s : u"rIdFooter1"_s);
        p_.Val("w:type", u"nextPage"_s);
        const bool landscape = section_.orientation == Orientation::Landscape;
        p_.xml().writeEmptyElement(u"w:pgSz"_s);
        p_.Attr("w:w", N(landscape ? kPortraitHeight : kPortraitWidth));
        p_.Attr("w:h", N(landscape ? kPortraitWidth : kPortraitHeight));
        if (landscape) p_.Attr("w:orient", u"landscape"_s);
        p_.xml().writeEmptyElement(u"w:pgMar"_s);
        p_.Attr("w:top", N(Twips(page.bodyTopMm)));
        p_.Attr("w:right", N(Twips(page.textRightMm)));
        p_.Attr("w:bottom", N(Twips(page.bodyBottomMm)));
        p_.Attr("w:left", N(Twips(page.textLeftMm)));
        p_.Attr("w:header", N(Twips(page.headerTopMm)));
        p_.Attr("w:footer", N(Twips(page.footerBottomMm)));
        p_.Attr("w:gutter", u"0"_s);
        p_.End();
    }

    void StyledParagraph(Style style, Alignment align, int indent, const Runs& runs) {
        const TextStyle& s = Styles().of(style);
        p_.Start("w:p");
        p_.Start("w:pPr");
        p_.Val("w:pStyle", QString::fromLatin1(s.wordId));
        if (indent > 0) {
            p_.xml().writeEmptyElement(u"w:ind"_s);
            p_.Attr("w:left", N(PointTwips(indent * s.points)));
        }
        if (align != s.align) p_.Val("w:jc", Jc(align));
        p_.End();
        WriteRuns(p_, runs);
        p_.End();
    }

    void Put(const Heading& heading) {
        StyledParagraph(heading.level == 1 ? Style::Heading1 : Style::Heading2,
                        Styles().of(heading.level == 1 ? Style::Heading1 : Style::Heading2).align, 0,
                        {{heading.text, RunStyle::Normal}});
    }

    void Put(const Paragraph& paragraph) {
        StyledParagraph(paragraph.style, paragraph.align, paragraph.indent, paragraph.runs);
    }

    void Put(const Table& table) { PutTable(table); }

    void Put(const PageBreak&) {
        p_.Start("w:p");
        p_.Start("w:r");
        p_.xml().writeEmptyElement(u"w:br"_s);
        p_.Attr("w:type", u"page"_s);
        p_.End();
        p_.End();
    }

    void Put(const Space& space) {
        p_.Start("w:p");
        p_.Start("w:pPr");
        p_.xml().writeEmptyElement(u"w:spacing"_s);
        p_.Attr("w:after", u"0"_s);
        p_.Attr("w:line", N(std::max(20, int(std::lround(space.lines * LineTwips(space.style))))));
        p_.Attr("w:lineRule", u"exact"_s);
        p_.End();
        p_.End();
    }

    // The books' own blocks: the books are not written as Word.
    void Put(const Baseline&) {}
    void Put(const FixedLines&) {}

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

    void CloseTable() {
        if (!tableOpen_) return;
        p_.Raw("</w:tbl>");
        // Word needs a paragraph between a table and what follows it.
        p_.Start("w:p");
        p_.End();
        tableOpen_ = false;
    }

    void PutTable(const Table& table) {
        std::vector<int> widths;
        for (const double share : table.widths) widths.push_back(int(std::lround(share * width_)));
        const bool continuing = table.continues && tableOpen_;
        if (!continuing) {
            CloseTable();
            int total = 0;
            for (const int w : widths) total += w;
            p_.Raw("<w:tbl>");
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
            Width("w:left", PointTwips(Styles().table.cellPaddingPoints));
            Width("w:right", PointTwips(Styles().table.cellPaddingPoints));
            p_.End();
            p_.End();
            p_.Start("w:tblGrid");
            for (const int w : widths) {
                p_.xml().writeEmptyElement(u"w:gridCol"_s);
                p_.Attr("w:w", N(w));
            }
            p_.End();
            tableOpen_ = true;
        }
        const QString styleId = QString::fromLatin1(Styles().of(table.style).wordId);
        for (size_t r = continuing ? size_t(std::max(0, table.headerRows)) : 0; r < table.rows.size(); ++r) {
            const bool header = int(r) < table.headerRows;
            p_.Start("w:tr");
            p_.Start("w:trPr");
            // A row goes to the next page whole (Word splits one only when it is taller than a page).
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
                p_.Val("w:pStyle", styleId);
                const Alignment align = c < row.size() ? row[c].align : Alignment::Centre;
                p_.Val("w:jc", Jc(align));
                p_.End();
                if (c < row.size()) WriteRuns(p_, row[c].runs, 0, header);
                p_.End();
                p_.End();
            }
            p_.End();
        }
    }

    // The lines to sign on as a table without borders, placed as the PDF places them: from the
    // style's left share, a label column as wide as its labels' room, the rule to its right share.
    void Put(const SignBlock& block) {
        const SignLineStyle& sign = Styles().of(block.style);
        const TextStyle& text = Styles().of(sign.text);
        const int indent = int(std::lround(width_ * sign.left));
        const int label = PointTwips(sign.labelEms * text.points + sign.labelGapPoints);
        const int value = int(std::lround(width_ * (sign.right - sign.left))) - label;
        p_.Raw("<w:tbl>");
        p_.Start("w:tblPr");
        Width("w:tblW", label + value);
        Width("w:tblInd", indent);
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
        for (const int w : {label, value}) {
            p_.xml().writeEmptyElement(u"w:gridCol"_s);
            p_.Attr("w:w", N(w));
        }
        p_.End();
        const QString styleId = QString::fromLatin1(text.wordId);
        for (const SignLine& line : block.lines) {
            p_.Start("w:tr");
            p_.Start("w:trPr");
            p_.xml().writeEmptyElement(u"w:trHeight"_s);
            p_.Attr("w:val", N(int(std::lround(sign.rowLines * LineTwips(sign.text)))));
            p_.End();
            for (int c = 0; c < 2; ++c) {
                p_.Start("w:tc");
                p_.Start("w:tcPr");
                Width("w:tcW", c == 0 ? label : value);
                if (c == 1 && line.ruled) {
                    p_.Start("w:tcBorders");
                    Border("w:bottom");
                    p_.End();
                }
                p_.Val("w:vAlign", u"bottom"_s);
                p_.End();
                p_.Start("w:p");
                p_.Start("w:pPr");
                p_.Val("w:pStyle", styleId);
                if (c == 1) {
                    p_.xml().writeEmptyElement(u"w:ind"_s);
                    p_.Attr("w:left", N(PointTwips(sign.valueInsetPoints)));
                }
                p_.End();
                WriteRuns(p_, {{c == 0 ? line.label + u'：' : line.value, RunStyle::Normal}});
                p_.End();
                p_.End();
            }
            p_.End();
        }
        p_.Raw("</w:tbl>");
        p_.Start("w:p");
        p_.Start("w:pPr");
        p_.xml().writeEmptyElement(u"w:spacing"_s);
        p_.Attr("w:after", N(BodyLinesTwips(sign.spaceAfter)));
        p_.End();
        p_.End();
    }

    const Section& section_;
    const qsizetype flow_;
    const bool nextContinues_, last_;
    Part p_;
    int width_ = 0;
    bool tableOpen_ = false;
};

// The styles of the sheet as Word's paragraph styles, and the table style.
QByteArray StylesPart() {
    const StyleSheet& sheet = Styles();
    const TextStyle& body = sheet.of(Style::Body);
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
    p.Val("w:sz", HalfPoints(body.points));
    p.Val("w:szCs", HalfPoints(body.points));
    p.xml().writeEmptyElement(u"w:lang"_s);
    p.Attr("w:val", u"en-US"_s);
    p.Attr("w:eastAsia", u"zh-CN"_s);
    p.End();
    p.End();
    p.Start("w:pPrDefault");
    p.Start("w:pPr");
    p.xml().writeEmptyElement(u"w:spacing"_s);
    p.Attr("w:after", u"0"_s);
    p.End();
    p.End();
    p.End();

    const auto paragraphStyle = [&](Style id, const QString& name, const char* borderSide = nullptr) {
        const TextStyle& s = sheet.of(id);
        const QString styleId = QString::fromLatin1(s.wordId);
        const bool normal = id == Style::Body;
        const bool heading = id == Style::Heading1 || id == Style::Heading2;
        p.Start("w:style");
        p.Attr("w:type", u"paragraph"_s);
        if (normal) p.Attr("w:default", u"1"_s);
        p.Attr("w:styleId", styleId);
        p.Val("w:name", name);
        if (!normal) {
            p.Val("w:basedOn", u"Normal"_s);
            p.Val("w:next", u"Normal"_s);
        }
        if (heading) p.Val("w:qFormat");
        p.Start("w:pPr");
        if (heading) {
            p.Val("w:keepNext");
            p.Val("w:keepLines");
        }
        if (borderSide) {
            p.Start("w:pBdr");
            p.xml().writeEmptyElement(QString::fromLatin1(borderSide));
            p.Attr("w:val", u"single"_s);
            p.Attr("w:sz", u"4"_s);
            p.Attr("w:space", u"1"_s);
            p.Attr("w:color", u"000000"_s);
            p.End();
        }
        // The PDF's distances: the line height (at least), the space before and after.
        p.xml().writeEmptyElement(u"w:spacing"_s);
        p.Attr("w:before", N(BodyLinesTwips(s.spaceBefore)));
        p.Attr("w:after", N(BodyLinesTwips(s.spaceAfter)));
        p.Attr("w:line", N(LineTwips(id)));
        p.Attr("w:lineRule", u"atLeast"_s);
        if (s.align != Alignment::Left) p.Val("w:jc", Jc(s.align));
        if (id == Style::Heading1) p.Val("w:outlineLvl", u"0"_s);
        if (id == Style::Heading2) p.Val("w:outlineLvl", u"1"_s);
        p.End();
        p.Start("w:rPr");
        if (heading) {
            p.xml().writeEmptyElement(u"w:rFonts"_s);
            p.Attr("w:eastAsia", QString::fromUtf16(kDocxEastAsiaFont));
        }
        if (s.bold) {
            p.Val("w:b");
            p.Val("w:bCs");
        }
        p.Val("w:sz", HalfPoints(s.points));
        p.Val("w:szCs", HalfPoints(s.points));
        p.End();
        p.End();
    };
    paragraphStyle(Style::Body, u"Normal"_s);
    paragraphStyle(Style::Line, u"Calculation Line"_s);
    paragraphStyle(Style::Heading1, u"heading 1"_s);
    paragraphStyle(Style::Heading2, u"heading 2"_s);
    paragraphStyle(Style::CoverTitle, u"Cover Title"_s);
    paragraphStyle(Style::CoverSubtitle, u"Cover Subtitle"_s);
    paragraphStyle(Style::CoverNote, u"Cover Note"_s);
    paragraphStyle(Style::Table, u"Table Text"_s);
    paragraphStyle(Style::SummaryTable, u"Summary Table Text"_s);
    paragraphStyle(Style::Sign, u"Sign Text"_s);
    paragraphStyle(Style::Margin, u"header"_s, "w:bottom");
    // The footer: the margin style with its rule above.
    p.Start("w:style");
    p.Attr("w:type", u"paragraph"_s);
    p.Attr("w:styleId", u"Footer"_s);
    p.Val("w:name", u"footer"_s);
    p.Val("w:basedOn", u"Normal"_s);
    p.Start("w:pPr");
    p.Start("w:pBdr");
    p.xml().writeEmptyElement(u"w:top"_s);
    p.Attr("w:val", u"single"_s);
    p.Attr("w:sz", u"4"_s);
    p.Attr("w:space", u"1"_s);
    p.Attr("w:color", u"000000"_s);
    p.End();
    p.End();
    p.Start("w:rPr");
    p.Val("w:sz", HalfPoints(sheet.of(Style::Margin).points));
    p.Val("w:szCs", HalfPoints(sheet.of(Style::Margin).points));
    p.End();
    p.End();
    p.Start("w:style");
    p.Attr("w:type", u"table"_s);
    p.Attr("w:styleId", u"ReportTable"_s);
    p.Val("w:name", u"Report Table"_s);
    p.End();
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
    p.Start("w:compat");
    p.xml().writeEmptyElement(u"w:compatSetting"_s);
    p.Attr("w:name", u"compatibilityMode"_s);
    p.Attr("w:uri", u"http://schemas.microsoft.com/office/word"_s);
    p.Attr("w:val", u"15"_s);
    p.End();
    p.End();
    return p.Finish();
}

QByteArray HeaderPart(const QString& left, const QString& right, Orientation orientation) {
    Part p;
    p.WordRoot("w:hdr");
    p.Start("w:p");
    p.Start("w:pPr");
    p.Val("w:pStyle", QString::fromLatin1(Styles().of(Style::Margin).wordId));
    p.Start("w:tabs");
    p.xml().writeEmptyElement(u"w:tab"_s);
    p.Attr("w:val", u"right"_s);
    p.Attr("w:pos", N(TextWidthTwips(orientation)));
    p.End();
    p.End();
    WriteRuns(p, {{left, RunStyle::Normal}}, 0);
    p.Start("w:r");
    p.Val("w:tab");
    p.End();
    WriteRuns(p, {{right, RunStyle::Normal}}, 0);
    p.End();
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

QByteArray FooterPart(const QString& program, Orientation orientation) {
    Part p;
    p.WordRoot("w:ftr");
    p.Start("w:p");
    p.Start("w:pPr");
    p.Val("w:pStyle", u"Footer"_s);
    p.Start("w:tabs");
    p.xml().writeEmptyElement(u"w:tab"_s);
    p.Attr("w:val", u"center"_s);
    p.Attr("w:pos", N(TextWidthTwips(orientation) / 2));
    p.End();
    p.End();
    WriteRuns(p, {{program, RunStyle::Normal}}, 0);
    p.Start("w:r");
    p.Val("w:tab");
    WriteText(p, u"第 "_s);
    p.End();
    Field(p, u" PAGE "_s, u"1"_s);
    WriteRuns(p, {{u" 页 共 "_s, RunStyle::Normal}}, 0);
    Field(p, u" NUMPAGES "_s, u"1"_s);
    WriteRuns(p, {{u" 页"_s, RunStyle::Normal}}, 0);
    p.End();
    p.End();
    return p.Finish();
}

QByteArray ContentTypesPart(int headers) {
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
    for (int h = 1; h <= headers; ++h) part(u"/word/header"_s + N(h) + u".xml"_s, word + u"header+xml"_s);
    part(u"/word/footer1.xml"_s, word + u"footer+xml"_s);
    part(u"/word/footer2.xml"_s, word + u"footer+xml"_s);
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

QByteArray CorePart(const DocumentSource& document, const QDateTime& created) {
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

QByteArray AppPart(const DocumentSource& document) {
    Part p;
    QXmlStreamWriter& x = p.xml();
    x.writeStartElement(u"Properties"_s);
    x.writeDefaultNamespace(u"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties"_s);
    x.writeTextElement(u"Application"_s, document.footerProgram);
    x.writeEndElement();
    return p.Finish();
}

// The Word file of a document source, made on the workers a window of sections at a time and
// handed out in order.
class DocxStream {
  public:
    DocxStream(const DocumentSource& source, const QDateTime& created, JobControl* control)
        : source_(source), created_(created), control_(control), zip_(created), flows_(FlowStarts(source)) {
        headers_.resize(flows_.size());
        if (control_) control_->start(source.sectionCount);
    }

    // Appends the next bytes to `block`; false once the file is whole or on a failure.
    bool next(QByteArray& block, QString& error) {
        if (control_ && control_->stopRequested()) {
            error = u"已停止"_s;
            return false;
        }
        switch (stage_) {
            case Stage::Start: {
                zip_.addEntry("[Content_Types].xml", ContentTypesPart(int(flows_.size())), block);
                zip_.addEntry(
                    "_rels/.rels",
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
                    }),
                    block);
                zip_.addEntry("docProps/core.xml", CorePart(source_, created_), block);
                zip_.addEntry("docProps/app.xml", AppPart(source_), block);
                zip_.beginEntry("word/document.xml", block);
                zip_.addPiece(Deflate("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                                      "<w:document xmlns:w=\"" +
                                      QByteArray(kW) + "\" xmlns:r=\"" + QByteArray(kR) + "\"><w:body>"),
                              block);
                stage_ = Stage::Body;
                return true;
            }
            case Stage::Body:
                if (next_ < source_.sectionCount) {
                    Window(block);
                    return true;
                }
                if (source_.sectionCount == 0) {
                    Part p(false);
                    p.Start("w:sectPr");
                    p.End();
                    zip_.addPiece(Deflate(p.Take()), block);
                }
                zip_.addPiece(Deflate("</w:body></w:document>"), block);
                zip_.endEntry(block);
                stage_ = Stage::Parts;
                return true;
            case Stage::Parts:
                Parts(block);
                if (!zip_.finish(block)) {
                    error = zip_.error();
                    return false;
                }
                stage_ = Stage::Done;
                return false;
            case Stage::Done:
                return false;
        }
        return false;
    }

  private:
    enum class Stage { Start, Body, Parts, Done };
    static constexpr qsizetype kPieceSections =
        8;  // sections a piece: the same pieces on any number of threads
    static constexpr qsizetype kWindowPieces = 64;

    qsizetype FlowOf(qsizetype section) const {
        return qsizetype(std::upper_bound(flows_.begin(), flows_.end(), section) - flows_.begin()) - 1;
    }
    bool Continues(qsizetype section) const {
        return section < source_.sectionCount && FlowOf(section) == FlowOf(section - 1);
    }

    void Window(QByteArray& block) {
        const qsizetype begin = next_;
        const qsizetype end = std::min(source_.sectionCount, begin + kPieceSections * kWindowPieces);
        std::vector<DeflatedPiece> pieces(size_t(BlockCount(end - begin, kPieceSections)));
        RunInBlocks(
            end - begin, kPieceSections, WorkerCount(),
            [&](qint64 from, qint64 to) {
                thread_local QByteArray xml;  // its room kept from piece to piece
                xml.resize(0);
                for (qsizetype i = begin + from; i < begin + to; ++i) {
                    const std::shared_ptr<const Section> section = source_.section(i);
                    const qsizetype flow = FlowOf(i);
                    if (flows_[size_t(flow)] == i)
                        headers_[size_t(flow)] = {section->headerLeft, section->headerRight,
                                                  section->orientation};
                    xml +=
                        SectionPart(*section, flow, Continues(i + 1), i + 1 == source_.sectionCount).Write();
                }
                pieces[size_t(from / kPieceSections)] = Deflate(xml);
                if (control_) control_->add(to - from);
                return true;
            },
            control_);
        for (const DeflatedPiece& piece : pieces) zip_.addPiece(piece, block);
        next_ = end;
        ReleaseFreedMemory();
    }

    void Parts(QByteArray& block) {
        std::vector<Relationship> relationships{
            {u"rIdStyles"_s, u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles"_s,
             u"styles.xml"_s},
            {u"rIdSettings"_s,
             u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/settings"_s,
             u"settings.xml"_s},
            {u"rIdFonts"_s,
             u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/fontTable"_s,
             u"fontTable.xml"_s},
            {u"rIdFooter1"_s, QString::fromLatin1(kFooterType), u"footer1.xml"_s},
            {u"rIdFooter2"_s, QString::fromLatin1(kFooterType), u"footer2.xml"_s},
        };
        for (size_t h = 0; h < headers_.size(); ++h)
            relationships.push_back({HeaderId(qsizetype(h)), QString::fromLatin1(kHeaderType),
                                     u"header"_s + N(int(h + 1)) + u".xml"_s});
        zip_.addEntry("word/_rels/document.xml.rels", RelationshipsPart(relationships), block);
        zip_.addEntry("word/styles.xml", StylesPart(), block);
        zip_.addEntry("word/settings.xml", SettingsPart(), block);
        zip_.addEntry("word/fontTable.xml", FontTablePart(), block);
        zip_.addEntry("word/footer1.xml", FooterPart(source_.footerProgram, Orientation::Portrait), block);
        zip_.addEntry("word/footer2.xml", FooterPart(source_.footerProgram, Orientation::Landscape), block);
        for (size_t h = 0; h < headers_.size(); ++h) {
            const Header& header = headers_[h];
            zip_.addEntry("word/header" + QByteArray::number(qulonglong(h + 1)) + ".xml",
                          HeaderPart(header.left, header.right, header.orientation), block);
        }
    }

    struct Header {
        QString left, right;
        Orientation orientation = Orientation::Portrait;
    };

    const DocumentSource& source_;
    const QDateTime created_;
    JobControl* control_;
    ZipStream zip_;
    const std::vector<qsizetype> flows_;
    std::vector<Header> headers_;
    Stage stage_ = Stage::Start;
    qsizetype next_ = 0;
};

}  // namespace

FillBlock DocxWriting(const DocumentSource& source, const QDateTime& created, JobControl* control) {
    auto stream = std::make_shared<DocxStream>(source, created, control);
    return [stream](QByteArray& block, QString& error) { return stream->next(block, error); };
}

DocxResult RenderDocx(const Document& document, const QDateTime& created) {
    const DocumentSource source = SourceOf(document);
    DocxStream stream(source, created, nullptr);
    DocxResult result;
    QString error;
    while (stream.next(result.bytes, error)) {
    }
    if (!error.isEmpty()) {
        result.bytes.clear();
        result.error = u"无法生成 Word 文件："_s + error;
    }
    return result;
}

}  // namespace ormolan::report
