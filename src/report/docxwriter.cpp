#include "docxwriter.h"

#include <zip.h>

#include <QHash>
#include <QXmlStreamWriter>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <tuple>
#include <utility>
#include <variant>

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

class DocumentPart {
  public:
    DocumentPart(const Document& document, const std::vector<QString>& headerIds)
        : document_(document), headerIds_(headerIds) {}

    QByteArray Write() {
        p_.WordRoot("w:document");
        p_.Start("w:body");
        for (size_t s = 0; s < document_.sections.size(); ++s) {
            const Section& section = document_.sections[s];
            width_ = TextWidthTwips(section.orientation);
            for (const Block& block : section.blocks) std::visit([this](const auto& b) { Put(b); }, block);
            const bool last = s + 1 == document_.sections.size();
            if (!last) {  // the section ends with the paragraph that carries its properties
                p_.Start("w:p");
                p_.Start("w:pPr");
                SectionProperties(section, headerIds_[s]);
                p_.End();
                p_.End();
            } else {
                SectionProperties(section, headerIds_[s]);
            }
        }
        if (document_.sections.empty()) SectionProperties(Section{}, {});
        p_.End();
        p_.End();
        return p_.Finish();
    }

  private:
    void SectionProperties(const Section& section, const QString& headerId) {
        p_.Start("w:sectPr");
        if (!headerId.isEmpty()) {
            p_.xml().writeEmptyElement(u"w:headerReference"_s);
            p_.Attr("w:type", u"default"_s);
            p_.Attr("r:id", headerId);
        }
        p_.xml().writeEmptyElement(u"w:footerReference"_s);
        p_.Attr("w:type", u"default"_s);
        p_.Attr("r:id", section.orientation == Orientation::Landscape ? u"rIdFooter2"_s : u"rIdFooter1"_s);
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

    void Put(const Heading& heading) {
        p_.Start("w:p");
        p_.Start("w:pPr");
        p_.Val("w:pStyle", heading.level == 1 ? u"Heading1"_s : u"Heading2"_s);
        p_.End();
        WriteRuns(p_, {{heading.text, RunStyle::Normal}}, 0);
        p_.End();
    }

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
    const std::vector<QString>& headerIds_;
    Part p_;
    int width_ = 0;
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
    p.Val("w:pStyle", u"Header"_s);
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
    void Add(const char* name, QByteArray bytes) {
        if (!ok()) return;
        parts_.push_back(std::move(bytes));
        const QByteArray& held = parts_.back();
        zip_source_t* part = zip_source_buffer(archive_, held.constData(), zip_uint64_t(held.size()), 0);
        if (!part || zip_file_add(archive_, name, part, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
            if (part) zip_source_free(part);
            failure_ = QString::fromUtf8(zip_strerror(archive_));
        }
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

namespace {

// The first character of `text` that an XML part cannot hold (a control character but tab and
// line break, U+FFFE, U+FFFF, half a surrogate pair): the file would lose it, so it is refused.
std::optional<char32_t> XmlUnfitCharacter(QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (QChar::isHighSurrogate(u) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        if ((u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || u == 0xFFFE || u == 0xFFFF ||
            QChar::isSurrogate(u))
            return char32_t(u);
    }
    return std::nullopt;
}

// Every text of the document, each with the first character Word's parts cannot hold.
QString UnfitText(const Document& document) {
    QString fault;
    const auto check = [&](const QString& text) {
        if (!fault.isEmpty()) return;
        if (const std::optional<char32_t> bad = XmlUnfitCharacter(text))
            fault = u"文字“"_s + (text.size() > 40 ? text.left(40) + u"…"_s : text) + u"”中的字符 U+"_s +
                    QString::number(uint(*bad), 16).toUpper().rightJustified(4, u'0') +
                    u" 无法写入 Word 文件"_s;
    };
    const auto runs = [&](const Runs& r) {
        for (const Run& run : r) check(run.text);
    };
    check(document.title);
    check(document.footerProgram);
    for (const Section& section : document.sections) {
        check(section.headerLeft);
        check(section.headerRight);
        for (const Block& block : section.blocks) {
            if (const auto* h = std::get_if<Heading>(&block)) check(h->text);
            if (const auto* p = std::get_if<Paragraph>(&block)) runs(p->runs);
            if (const auto* t = std::get_if<Table>(&block))
                for (const TableRow& row : t->rows)
                    for (const Cell& cell : row) runs(cell.runs);
            if (const auto* b = std::get_if<SignBlock>(&block))
                for (const SignLine& line : b->lines) check(line.label), check(line.value);
        }
    }
    return fault;
}

}  // namespace

DocxResult RenderDocx(const Document& document, const QDateTime& created) {
    // Nothing is dropped on the way: a text Word cannot hold refuses the file.
    if (QString fault = UnfitText(document); !fault.isEmpty()) return {{}, std::move(fault)};
    // One header part for each different header; the footer is the same on every page.
    std::map<std::tuple<QString, QString, int>, int> headerNumbers;
    std::vector<std::tuple<QString, QString, Orientation>> headers;
    std::vector<QString> headerIds;
    for (const Section& section : document.sections) {
        const auto key = std::make_tuple(section.headerLeft, section.headerRight, int(section.orientation));
        auto found = headerNumbers.find(key);
        if (found == headerNumbers.end()) {
            headers.emplace_back(section.headerLeft, section.headerRight, section.orientation);
            found = headerNumbers.emplace(key, int(headers.size())).first;
        }
        headerIds.push_back(u"rIdHeader"_s + N(found->second));
    }
    std::vector<Relationship> documentRelationships{
        {u"rIdStyles"_s, u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles"_s,
         u"styles.xml"_s},
        {u"rIdSettings"_s, u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/settings"_s,
         u"settings.xml"_s},
        {u"rIdFonts"_s, u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/fontTable"_s,
         u"fontTable.xml"_s},
        {u"rIdFooter1"_s, QString::fromLatin1(kFooterType), u"footer1.xml"_s},
        {u"rIdFooter2"_s, QString::fromLatin1(kFooterType), u"footer2.xml"_s},
    };
    for (size_t h = 1; h <= headers.size(); ++h)
        documentRelationships.push_back({u"rIdHeader"_s + N(int(h)), QString::fromLatin1(kHeaderType),
                                         u"header"_s + N(int(h)) + u".xml"_s});

    Zip zip;
    zip.Add("[Content_Types].xml", ContentTypesPart(int(headers.size())));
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
    zip.Add("word/document.xml", DocumentPart(document, headerIds).Write());
    zip.Add("word/_rels/document.xml.rels", RelationshipsPart(documentRelationships));
    zip.Add("word/styles.xml", StylesPart());
    zip.Add("word/settings.xml", SettingsPart());
    zip.Add("word/fontTable.xml", FontTablePart());
    zip.Add("word/footer1.xml", FooterPart(document.footerProgram, Orientation::Portrait));
    zip.Add("word/footer2.xml", FooterPart(document.footerProgram, Orientation::Landscape));
    for (size_t h = 0; h < headers.size(); ++h) {
        const auto& [left, right, orientation] = headers[h];
        const QByteArray name = "word/header" + QByteArray::number(qulonglong(h + 1)) + ".xml";
        zip.Add(name.constData(), HeaderPart(left, right, orientation));
    }
    DocxResult result;
    result.bytes = zip.Close();
    if (!zip.ok()) {
        result.bytes.clear();
        result.error = u"无法生成 Word 文件："_s + zip.failure();
    }
    return result;
}

}  // namespace ormolan::report
