/*
 * Writes a report document as a Word (.docx) package, a zip of XML parts, handed out a block of
 * bytes at a time. DocxStream drives the work in stages whose order matters: the package's opening
 * parts, a scan of the sections, the body, then the parts the body refers to. The scan gathers
 * heading titles, picture numbers and PNG parts into DocxContents, which the body stage reads from
 * several threads. SectionPart turns one section into an XML fragment through Part, and the
 * fragments are joined as bytes, so a table may open in one and close in a later one. DocxWriting
 * hands the stream to a caller as a callback; RenderDocx runs it to its end in memory.
 */
#include "docxwriter.h"

#include <QCryptographicHash>
#include <QIODevice>
#include <QXmlStreamWriter>
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <variant>

#include "report/drawing.h"
#include "report/memory.h"
#include "report/pagerenderer.h"
#include "report/zipstream.h"
#include "work/workers.h"

namespace ormolan::report {
using namespace Qt::Literals::StringLiterals;
namespace {

// Namespaces and relationship types are compared by readers as plain strings, so a changed
// character makes a different name and the file no longer opens as intended.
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
    // Padded to eight digits: k = 1 gives _Toc00000001. Put(Heading) and Put(Contents) both build
    // the name here, so a link and its target cannot drift apart.
    return u"_Toc"_s + QString::number(k).rightJustified(8, u'0');
}

// A picture's relationship and its part, numbered in the order the document first shows it.
QString ImageId(int number) {
    return u"rIdImage"_s + QString::number(number);
}
// The path from the package's root. Parts() cuts the leading "word/" off it for the relationship's
// target, so the folder cannot change here alone.
QByteArray ImagePart(int number) {
    return "word/media/image" + QByteArray::number(number) + ".png";
}

// Twentieths of a point.
int Twips(double mm) {
    // An inch is 25.4 mm and 1440 twips, so an A4 width of 210 mm gives 11905.5, rounded to 11906.
    return int(std::lround(mm * 1440 / 25.4));
}
int PointTwips(double points) {
    return int(std::lround(points * 20));
}
// The width of a label in ideographs of its font: an ideograph or a full-width form one, any
// other character (Latin, a blank) a little over half of one.
double LabelEms(const QString& label) {
    // Counts UTF-16 units, not characters: 日期： measures 1 + 1 + 1 = 3, while "No" measures 1.2. It
    // is an estimate to size a column by, not a measurement of the font.
    double ems = 0;
    for (const QChar c : label) {
        const char16_t u = c.unicode();
        ems += (u >= 0x2E80 && u <= 0x9FFF) || (u >= 0xFF00 && u <= 0xFF60) || (u >= 0x3000 && u <= 0x303F)
                   ? 1.0
                   : 0.6;
    }
    return ems;
}
QString N(int value) {
    return QString::number(value);
}
// Word counts font sizes in half points, so 10.5 points become 21; a finer fraction is rounded to
// the nearest half.
QString HalfPoints(double points) {
    return N(int(std::lround(points * 2)));
}

// The sheet in twips, upright: 210 mm and 297 mm. A landscape section swaps the two.
constexpr int kPortraitWidth = 11906, kPortraitHeight = 16838;  // A4

const PageLayoutStyle& ReportPage() {
    return Styles().of(PageStyle::Report);
}

// The page's width less both side margins. Each margin is rounded by itself, just as
// SectionProperties writes it, so tables fill exactly the width Word leaves: with 25 mm on both
// sides a portrait page gives 11906 - 1417 - 1417 = 9072.
int TextWidthTwips(Orientation orientation) {
    const int page = orientation == Orientation::Landscape ? kPortraitHeight : kPortraitWidth;
    return page - Twips(ReportPage().textLeftMm) - Twips(ReportPage().textRightMm);
}

// The height of a line of `style`, in twips, as the PDF draws it.
int LineTwips(Style style) {
    // A style's line height is a factor of its size: 12 points at 1.5 make 18 points, or 360
    // twips.
    const TextStyle& s = Styles().of(style);
    return PointTwips(s.points * s.lineHeight);
}
// `lines` lines of the body, in twips.
int BodyLinesTwips(double lines) {
    // Space before and after is given in lines of the body whatever style it belongs to, so half a
    // line is 180 twips when the body's line is 360.
    return int(std::lround(lines * LineTwips(Style::Body)));
}

// A writer of XML with the w: and r: prefixes: a whole part, or a fragment of one (no element
// is left open between calls, so that raw tags may be put between).
class Part {
  public:
    // `document` writes the XML declaration, which may stand only at the head of a part.
    // SectionPart passes false, since its bytes land in the middle of document.xml.
    explicit Part(bool document = true) : xml_(&bytes_) {
        xml_.setAutoFormatting(false);
        if (document) xml_.writeStartDocument(u"1.0"_s, true);
    }
    QXmlStreamWriter& xml() { return xml_; }
    // Closes what is still open and gives the bytes away; the Part is not to be written to
    // afterwards.
    QByteArray Finish() {
        xml_.writeEndDocument();
        return std::move(bytes_);
    }
    QByteArray Take() {
        // The writer holds back the end of its last tag in case attributes follow. Writing empty
        // text forces it out; without that a fragment ending in an empty element would lack its
        // "/>".
        xml_.writeCharacters(QString());
        return std::move(bytes_);
    }
    // Raw tags between elements: the writer's last tag is closed first, then the bytes go out
    // through the writer's own device.
    void Raw(const char* text) {
        xml_.writeCharacters(QString());
        xml_.device()->write(text);
    }
    // Names are passed with their prefix as plain text, so the writer does not tie them to a
    // declared namespace. The prefix has to be declared by the root the element ends up in.
    void Start(const char* name) { xml_.writeStartElement(QString::fromLatin1(name)); }
    void End() { xml_.writeEndElement(); }
    // An empty element with w:val (or no attribute).
    void Val(const char* name, const QString& value = {}) {
        // The tag stays open for attributes until something else is written, which is why callers
        // may follow Val with Attr, as for w:tblLayout.
        xml_.writeEmptyElement(QString::fromLatin1(name));
        // Null and empty differ here: a null value leaves w:val out, which for a switch such as
        // w:b means on, while an empty string would write w:val="".
        if (!value.isNull()) xml_.writeAttribute(u"w:val"_s, value);
    }
    void Attr(const char* name, const QString& value) {
        xml_.writeAttribute(QString::fromLatin1(name), value);
    }
    void WordRoot(const char* name) {
        Start(name);
        // The declarations come after Start, so that they land on the root element itself.
        xml_.writeNamespace(QString::fromLatin1(kW), u"w"_s);
        xml_.writeNamespace(QString::fromLatin1(kR), u"r"_s);
    }

  private:
    // Declared before xml_, which is built on its address; members are made in the order of
    // declaration, so the two must not be swapped.
    QByteArray bytes_;
    QXmlStreamWriter xml_;
};

// A run's own properties beyond its paragraph style's: bold, a size, a script.
void WriteRunProperties(Part& p, RunStyle style, double points, bool bold) {
    const bool b = bold || style == RunStyle::Bold;
    const bool script = style == RunStyle::Subscript || style == RunStyle::Superscript;
    // With nothing to add, no w:rPr is written and the run takes its looks from the paragraph's
    // style. A `points` of 0 or less means the style's own size.
    if (!b && !script && points <= 0) return;
    p.Start("w:rPr");
    // The schema fixes the order of these children: w:b, w:sz, w:szCs, w:vertAlign. A new property
    // has to go in at its place.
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
    // Without xml:space a reader may drop blanks at the ends and fold doubled ones. The footer
    // relies on this for the blank in "第 " before the page number.
    if (text.startsWith(u' ') || text.endsWith(u' ') || text.contains(u"  "_s))
        p.Attr("xml:space", u"preserve"_s);
    p.xml().writeCharacters(text);
    p.End();
}

void WriteRuns(Part& p, const Runs& runs, double points = 0, bool bold = false) {
    for (const Run& run : runs) {
        // An empty run is left out whole, so a cell or paragraph of empty runs holds just its
        // properties.
        if (run.text.isEmpty()) continue;
        p.Start("w:r");
        WriteRunProperties(p, run.style, points, bold);
        // A line break inside a run's text is a w:br.
        const QStringList lines = run.text.split(u'\n');
        // A break goes before each line but the first: "a\n\nb" splits into "a", "" and "b" and
        // gives text, break, break, text. Empty lines write no w:t but still count for their
        // break.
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

// The body's XML of one section, written on any thread: its blocks, and its section
// properties unless the next section continues it. A table the next section continues is
// left open for it.
// What every section's part reads: the titles of the listed headings of the whole document
// (the contents), each section's first of them.
struct DocxContents {
    // In document order. The title at index k belongs to the heading with bookmark k + 1.
    std::vector<QString> titles;
    // How many listed headings stand before the section. With 1, 0 and 2 listed headings in three
    // sections the values are 0, 1 and 1.
    std::vector<int> firstListed;      // per section
    // Keyed by the SHA-1 of DrawingKey, numbered from 1 without gaps. Drawings with the same key
    // share one number and so one picture part.
    std::map<QByteArray, int> images;  // each drawing's picture by what it shows, its number
};

// Serves one section: construct it, call Write() once, then read pictures() to pass on to the
// flow's next section. It keeps references to the section and the contents, so both must outlive
// it. Objects on different threads share nothing but the contents, which they only read.
class SectionPart {
  public:
    // `flow`: the index of the flow the section is in; `pictures`: the pictures of the flow's
    // sections before it.
    SectionPart(const Section& section, qsizetype index, qsizetype flow, int pictures, bool nextContinues,
                bool last, const DocxContents& contents)
        : section_(section),
          flow_(flow),
          nextContinues_(nextContinues),
          last_(last),
          contents_(contents),
          listed_(index < qsizetype(contents.firstListed.size()) ? contents.firstListed[size_t(index)] : 0),
          pictures_(pictures),
          p_(false) {
        // Tables and pictures divide this width by shares, so it follows the section's
        // orientation.
        width_ = TextWidthTwips(section.orientation);
        // The section before leaves its last table open when this one continues it, and no flag
        // passes between the two parts. The state is therefore read from the section's own data:
        // it continues the previous one and its first block is a continuing table.
        const auto* first = section.blocks.empty() ? nullptr : std::get_if<Table>(&section.blocks.front());
        tableOpen_ = section.continuesPrevious && first && first->continues;
    }

    // The running count including the pictures of the flow's earlier sections; meaningful for the
    // next section once Write() has run.
    int pictures() const { return pictures_; }

    QByteArray Write() {
        const std::vector<Block>& blocks = section_.blocks;
        bool together = false;  // within a part kept on one page (a pile's 判定)
        for (size_t i = 0; i < blocks.size(); ++i) {
            const Block& block = blocks[i];
            // A heading's flag holds for the blocks after it until another heading changes it. It
            // starts as false in a section and is not carried over from the one before.
            if (const auto* heading = std::get_if<Heading>(&block)) together = heading->together;
            // Tables skip the CloseTable below, because PutTable decides itself whether a table
            // goes on with the open one or starts anew.
            if (const auto* table = std::get_if<Table>(&block)) {
                PutTable(*table);
                continue;
            }
            CloseTable();
            // Its lines each kept with the next, the last with what follows the part.
            keepNext_ = together && std::holds_alternative<Paragraph>(block) && i + 1 < blocks.size() &&
                        !std::holds_alternative<Heading>(blocks[i + 1]);
            std::visit([this](const auto& b) { Put(b); }, block);
            // Reset at once, since StyledParagraph reads the flag for whatever it writes next.
            keepNext_ = false;
        }
        // A table at the end stays open when the next section continues this one, so that its rows
        // can follow straight on. In the other cases it is closed before the section's properties.
        const bool lastIsTable =
            !section_.blocks.empty() && std::holds_alternative<Table>(section_.blocks.back());
        if (!(nextContinues_ && lastIsTable)) CloseTable();
        // Sections that are continued write no properties, so the last section of a flow sets the
        // orientation for the whole flow.
        if (!nextContinues_) {
            if (!last_) {  // the section ends with the paragraph that carries its properties
                // WordprocessingML keeps a section's properties in its last paragraph, except for
                // the document's last section, whose w:sectPr stands directly in w:body.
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
        // Every section names the one header and the one footer.
        p_.Start("w:sectPr");
        // The ids must match those Parts() gives the header and footer relationships. The schema
        // also sets the order: references, type, page size, margins.
        p_.xml().writeEmptyElement(u"w:headerReference"_s);
        p_.Attr("w:type", u"default"_s);
        p_.Attr("r:id", u"rIdHeader"_s);
        p_.xml().writeEmptyElement(u"w:footerReference"_s);
        p_.Attr("w:type", u"default"_s);
        p_.Attr("r:id", u"rIdFooter"_s);
        p_.Val("w:type", u"nextPage"_s);
        const bool landscape = section_.orientation == Orientation::Landscape;
        p_.xml().writeEmptyElement(u"w:pgSz"_s);
        // Landscape needs the sides swapped as well as w:orient: 16838 wide and 11906 high.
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
        // The properties follow the schema's order: style, keepNext, indent, alignment.
        if (keepNext_) p_.Val("w:keepNext");
        if (indent > 0) {
            p_.xml().writeEmptyElement(u"w:ind"_s);
            // The indent counts characters of the style's own size: 2 at 12 points make 24 points,
            // or 480 twips.
            p_.Attr("w:left", N(PointTwips(indent * s.points)));
        }
        // Written only where the paragraph departs from its style, so a change of the style
        // reaches the rest.
        if (align != s.align) p_.Val("w:jc", Jc(align));
        p_.End();
        WriteRuns(p_, runs);
        p_.End();
    }

    // A listed heading of level 1 carries the bookmark the contents link to; the contents' own
    // title is not a Heading 1, so that the TOC field does not list it.
    void Put(const Heading& heading) {
        const bool listed = heading.level == 1 && heading.listed;
        p_.Start("w:p");
        p_.Start("w:pPr");
        // Any level other than 1 becomes Heading2. These literal ids must be the word ids
        // StylesPart writes for the two heading styles.
        p_.Val("w:pStyle", heading.level != 1 ? u"Heading2"_s : listed ? u"Heading1"_s : u"TOCHeading"_s);
        p_.End();
        if (listed) {
            p_.xml().writeEmptyElement(u"w:bookmarkStart"_s);
            // listed_ starts at the number of listed headings in earlier sections and is raised
            // before use: after two of them this heading gets 3, and the contents link the title
            // at index 2 to TocBookmark(3). The name below reads the raised value, so the two
            // attributes must stay in this order.
            p_.Attr("w:id", N(++listed_));
            p_.Attr("w:name", TocBookmark(listed_));
        }
        WriteRuns(p_, {{heading.text, RunStyle::Normal}}, 0);
        if (listed) {
            p_.xml().writeEmptyElement(u"w:bookmarkEnd"_s);
            // The end mark is tied to its start by the same id, so listed_ must not move in
            // between.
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
        // Marks the block as a table of contents from Word's gallery, so that Word offers its own
        // controls for updating it.
        p_.Val("w:docPartGallery", u"Table of Contents"_s);
        p_.Val("w:docPartUnique");
        p_.End();
        p_.End();
        p_.Start("w:sdtContent");
        // Writes one line of the contents. The field runs across the paragraphs: its begin,
        // instruction and separator go into the first and its end into the last, so a line in the
        // middle carries its link alone.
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
                // k counts from 0 and bookmarks from 1.
                p_.Attr("w:anchor", TocBookmark(int(k) + 1));
                p_.Attr("w:history", u"1"_s);
                WriteRuns(p_, {{contents_.titles[size_t(k)], RunStyle::Normal}}, 0);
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
        const auto n = qsizetype(contents_.titles.size());
        // Without titles one paragraph still carries both begin and end, as a field left open
        // would damage the document; k = -1 leaves out the link.
        if (n == 0) entry(-1, true, true);
        for (qsizetype k = 0; k < n; ++k) entry(k, k == 0, k + 1 == n);
        p_.End();
        p_.End();
    }

    // A table of two cells without rules: the table on the left, the picture with its caption
    // on the right.
    void Put(const Beside& beside) {
        // The right column is the remainder and not rounded by itself, so the two add up to
        // width_: 9000 at a share of 0.6 gives 5400 and 3600.
        const int left = int(std::lround(width_ * beside.tableShare));
        const int right = width_ - left;
        // In twips, about 2.8 mm: the picture is that much narrower than its cell and, being
        // centred, stands clear of the table.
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
        // No padding in the outer cells, so the inner table can use the whole of `left`.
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
        // Keeps the table, the picture and its caption on one page as long as they fit on one.
        p_.Val("w:cantSplit");
        p_.End();
        // The table.
        p_.Start("w:tc");
        p_.Start("w:tcPr");
        Width("w:tcW", left);
        p_.End();
        // PutTable reads its width from width_, so it is narrowed to the cell for the inner table
        // and put back for the blocks that follow. tableOpen_ is false here, as a new table must
        // start inside the cell.
        const int width = width_;
        width_ = left;
        tableOpen_ = false;
        PutTable(beside.table);
        // This also writes an empty paragraph, which is needed here because a cell must end with a
        // paragraph.
        CloseTable();
        width_ = width;
        p_.End();
        // The picture, as wide as the cell leaves, no taller than 120 mm.
        p_.Start("w:tc");
        p_.Start("w:tcPr");
        Width("w:tcW", right);
        p_.End();
        const Drawing& drawing = beside.drawing;
        // The width left in the cell, in millimetres: 3600 - 160 = 3440 twips make 60.7 mm. The
        // height follows from the drawing's proportions; a drawing without a width gets height 0
        // instead of a division by zero.
        double widthMm = (right - gap) * 25.4 / 1440;
        double heightMm = drawing.widthMm > 0 ? widthMm * drawing.heightMm / drawing.widthMm : 0;
        // Both sides shrink by the same factor, and the width must go first, while heightMm still
        // holds the old value. A drawing three times as tall as wide would be 60.7 by 182 mm and
        // becomes 40 by 120.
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
        // A literal id, which has to be a style id defined in StylesPart.
        p_.Val("w:pStyle", u"TableText"_s);
        p_.Val("w:jc", u"center"_s);
        p_.End();
        WriteRuns(p_, {{beside.caption, RunStyle::Normal}}, 0);
        p_.End();
        p_.End();
        p_.End();
        p_.End();
        // Keeps this table apart from one that may follow, since Word joins two tables with
        // nothing between them.
        p_.Start("w:p");
        p_.End();
    }

    // An inline picture of `drawing`, `widthMm` × `heightMm` on the page.
    void Picture(const Drawing& drawing, double widthMm, double heightMm) {
        // The picture's part was written before the body, named by what it shows.
        const auto numbered =
            contents_.images.find(QCryptographicHash::hash(DrawingKey(drawing), QCryptographicHash::Sha1));
        // Scan has hashed the drawings of the Beside blocks with the same key, so the lookup finds
        // its number as long as the source gives the same section both times. Numbers start at 1,
        // so 0 belongs to no picture.
        const QString image = ImageId(numbered == contents_.images.end() ? 0 : numbered->second);
        // DrawingML measures in EMU, 36000 to a millimetre: 40 mm become 1440000.
        const QString cx = N(int(std::lround(widthMm * 36000))), cy = N(int(std::lround(heightMm * 36000)));
        // Built from the flow and the count within it, so threads need no shared counter. Flow 2's
        // first picture gets 3 * 1000 + 1 = 3001, which leaves each flow a thousand ids.
        const QString id =
            N(int(flow_ + 1) * 1000 + ++pictures_);  // unique in the file, the same in every run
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
        // The alternative text that screen readers speak. As text of the file itself it is checked
        // by UnfitText.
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
        // Points to the PNG through its relationship, unlike `id`, which belongs to this one
        // appearance: two uses of a drawing share the image and differ in id.
        p_.Attr("r:embed", image);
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
        // The same size as wp:extent above; the two have to agree, or the picture and the room
        // kept for it would differ.
        p_.Attr("cx", cx);
        p_.Attr("cy", cy);
        p_.End();
        p_.Start("a:prstGeom");
        p_.Attr("prst", u"rect"_s);
        x.writeEmptyElement(u"a:avLst"_s);
        p_.End();
        p_.End();
        // From here the calls close pic:pic, a:graphicData, a:graphic, wp:inline, w:drawing and
        // w:r, in that order.
        p_.End();
        p_.End();
        p_.End();
        p_.End();
        p_.End();
        p_.End();
    }

    void Put(const Paragraph& paragraph) {
        StyledParagraph(paragraph.style, paragraph.align, paragraph.indent, paragraph.runs);
    }

    // Write() sends tables to PutTable before it visits a block, but std::visit needs an overload
    // for each alternative of Block.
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
        // An empty paragraph with an exact line height serves as the gap: half a line of a style
        // with 360 twips a line gives 180. The floor of 20 twips, one point, keeps zero or tiny
        // values from asking for a line of no height.
        p_.Attr("w:line", N(std::max(20, int(std::lround(space.lines * LineTwips(space.style))))));
        p_.Attr("w:lineRule", u"exact"_s);
        p_.End();
        p_.End();
    }

    // The books' own blocks: the books are not written as Word.
    void Put(const Baseline&) {}
    // Empty, yet needed: std::visit does not compile unless Put takes every kind of block.
    void Put(const FixedLines&) {}

    // Borders are measured in eighths of a point, so a size of 4 draws half a point. The kind
    // "nil" takes the side's line away.
    void Border(const char* side, const char* kind = "single") {
        p_.xml().writeEmptyElement(QString::fromLatin1(side));
        p_.Attr("w:val", QString::fromLatin1(kind));
        p_.Attr("w:sz", u"4"_s);
        p_.Attr("w:space", u"0"_s);
        p_.Attr("w:color", u"000000"_s);
    }

    // The type dxa says that the number is in twips.
    void Width(const char* name, int twips) {
        p_.xml().writeEmptyElement(QString::fromLatin1(name));
        p_.Attr("w:w", N(twips));
        p_.Attr("w:type", u"dxa"_s);
    }

    void CloseTable() {
        // Makes a second call harmless, so callers need not know whether a table is open.
        if (!tableOpen_) return;
        // Raw, because the opening tag may have been written by an earlier section's Part, and
        // this writer would have no open element to end.
        p_.Raw("</w:tbl>");
        // Word needs a paragraph between a table and what follows it.
        p_.Start("w:p");
        p_.End();
        tableOpen_ = false;
    }

    void PutTable(const Table& table) {
        std::vector<int> widths;
        // Columns are rounded one by one, and the table's width below is the sum of the rounded
        // values, so the grid and the total agree to the twip.
        for (const double share : table.widths) widths.push_back(int(std::lround(share * width_)));
        // Both are needed: a table that says it continues, with none open before it, is written as
        // a new one with its properties, grid and header rows.
        const bool continuing = table.continues && tableOpen_;
        if (!continuing) {
            CloseTable();
            int total = 0;
            for (const int w : widths) total += w;
            // Opened raw because the closing tag may come from a later section's Part. The
            // elements inside are still balanced by this writer.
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
            // From now on CloseTable will write the closing tag, here or, when the next section
            // continues this one, in that section's part.
            tableOpen_ = true;
        }
        const QString styleId = QString::fromLatin1(Styles().of(table.style).wordId);
        // A continuing table skips its header rows, which the open table has already and Word
        // repeats on later pages. The max matters because a negative count turned into size_t
        // would be huge and skip the whole table.
        for (size_t r = continuing ? size_t(std::max(0, table.headerRows)) : 0; r < table.rows.size(); ++r) {
            const bool header = int(r) < table.headerRows;
            p_.Start("w:tr");
            p_.Start("w:trPr");
            // A row goes to the next page whole (Word splits one only when it is taller than a page).
            p_.Val("w:cantSplit");
            // Makes Word repeat the row at the top of the pages the table runs on to.
            if (header) p_.Val("w:tblHeader");
            p_.End();
            const TableRow& row = table.rows[r];
            // Runs over the columns and not over the row's cells, so that each row fits the grid.
            // A shorter row is filled up with empty centred cells; cells beyond the columns are
            // not written.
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
                // Header cells are made bold here, as the table text style serves header and data
                // rows alike.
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
        // The labels' room, at least the widest label's (as the PDF measures it), so that none wraps.
        double ems = sign.labelEms;
        // The colon is measured along because it is written after the label below. With room for 4
        // ems and a label 编制单位, the colon makes it 5; at 12 points with a gap of 6 that is 66
        // points, or 1320 twips.
        for (const SignLine& line : block.lines) ems = std::max(ems, LabelEms(line.label + u'：'));
        const int label = PointTwips(ems * text.points + sign.labelGapPoints);
        // The value takes what the label leaves, so a longer label moves the start of the rule but
        // not its right end: of 9000 twips with shares 0.3 to 0.9, 5400 are shared out, 1320 for
        // the label and 4080 for the value.
        const int value = int(std::lround(width_ * (sign.right - sign.left))) - label;
        // Opened and closed within this method, so tableOpen_ stays false; it tracks the tables of
        // PutTable.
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
                // The line to sign on is the bottom border of the value's cell, not characters in
                // the text, so its length does not depend on the value.
                if (c == 1 && line.ruled) {
                    p_.Start("w:tcBorders");
                    Border("w:bottom");
                    p_.End();
                }
                // Sets the text at the bottom of the row, close to the rule. The schema wants it
                // after the borders.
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
        // Separates the table from what follows and carries the block's space after, which a table
        // cannot have itself.
        p_.Start("w:p");
        p_.Start("w:pPr");
        p_.xml().writeEmptyElement(u"w:spacing"_s);
        p_.Attr("w:after", N(BodyLinesTwips(sign.spaceAfter)));
        p_.End();
        p_.End();
    }

    // A reference: the caller holds the section's shared pointer until Write() has returned.
    const Section& section_;
    const qsizetype flow_;
    const bool nextContinues_, last_;
    const DocxContents& contents_;
    // The number of the last listed heading written, counted over the whole document.
    int listed_ = 0;
    int pictures_;
    Part p_;
    // The width that shares refer to: the page's text, or for a while the left cell of a Beside.
    int width_ = 0;
    // Whether a w:tbl of PutTable waits for its closing tag, perhaps one that an earlier section's
    // part wrote.
    bool tableOpen_ = false;
    bool keepNext_ = false;  // the paragraph being written is kept with the next
};

// The styles of the sheet as Word's paragraph styles, and the table style.
QByteArray StylesPart() {
    const StyleSheet& sheet = Styles();
    const TextStyle& body = sheet.of(Style::Body);
    Part p;
    p.WordRoot("w:styles");
    // What holds where no style says otherwise. The body's runs are written without a font of
    // their own, so the choice for Latin and for East Asian characters is made here.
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

    // Writes one style of the sheet. Its w:styleId is the wordId that the body's paragraphs name
    // in w:pStyle; both come from the sheet, and a paragraph naming an unknown id would fall back
    // to Normal.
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
        // Normal is the root, so it gets no parent; the others inherit from it whatever they do
        // not set.
        if (!normal) {
            p.Val("w:basedOn", u"Normal"_s);
            p.Val("w:next", u"Normal"_s);
        }
        if (heading) p.Val("w:qFormat");
        p.Start("w:pPr");
        if (heading) {
            // A heading stays with the paragraph after it and is not split, so none is left alone
            // at the foot of a page.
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
        // At least, not exactly: a line with something taller in it grows instead of being cut
        // off.
        p.Attr("w:lineRule", u"atLeast"_s);
        if (s.align != Alignment::Left) p.Val("w:jc", Jc(s.align));
        // Word counts outline levels from 0, so a first-level heading has 0. The contents' field
        // and the navigation pane go by it.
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
    // The contents' title looks as a Heading 1 and is none (not listed), its lines a leader of dots
    // to the page number that Word writes in.
    const TextStyle& h1 = sheet.of(Style::Heading1);
    // Copies the look of Heading 1 by hand instead of being based on it, because a derived style
    // would inherit the outline level and the title would turn up in the contents.
    p.Start("w:style");
    p.Attr("w:type", u"paragraph"_s);
    p.Attr("w:styleId", u"TOCHeading"_s);
    p.Val("w:name", u"TOC Heading"_s);
    p.Val("w:basedOn", u"Normal"_s);
    p.Val("w:next", u"Normal"_s);
    p.Start("w:pPr");
    p.Val("w:keepNext");
    p.xml().writeEmptyElement(u"w:spacing"_s);
    p.Attr("w:before", N(BodyLinesTwips(h1.spaceBefore)));
    p.Attr("w:after", N(BodyLinesTwips(h1.spaceAfter)));
    p.Val("w:jc", u"center"_s);
    p.End();
    p.Start("w:rPr");
    p.xml().writeEmptyElement(u"w:rFonts"_s);
    p.Attr("w:eastAsia", QString::fromUtf16(kDocxEastAsiaFont));
    p.Val("w:b");
    p.Val("w:bCs");
    p.Val("w:sz", HalfPoints(h1.points));
    p.Val("w:szCs", HalfPoints(h1.points));
    p.End();
    p.End();
    p.Start("w:style");
    p.Attr("w:type", u"paragraph"_s);
    p.Attr("w:styleId", u"TOC1"_s);
    p.Val("w:name", u"toc 1"_s);
    p.Val("w:basedOn", u"Normal"_s);
    p.Val("w:next", u"Normal"_s);
    p.Start("w:pPr");
    p.Start("w:tabs");
    p.xml().writeEmptyElement(u"w:tab"_s);
    p.Attr("w:val", u"right"_s);
    p.Attr("w:leader", u"dot"_s);
    // The tab stands at the right edge of a portrait page's text, where the page numbers line up.
    p.Attr("w:pos", N(TextWidthTwips(Orientation::Portrait)));
    p.End();
    p.xml().writeEmptyElement(u"w:spacing"_s);
    p.Attr("w:before", u"60"_s);
    p.Attr("w:after", u"60"_s);
    p.End();
    p.End();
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
    // Just a name for the tables to refer to; PutTable writes borders, padding and widths on each
    // table itself.
    p.Start("w:style");
    p.Attr("w:type", u"table"_s);
    p.Attr("w:styleId", u"ReportTable"_s);
    p.Val("w:name", u"Report Table"_s);
    p.End();
    p.End();
    return p.Finish();
}

// Describes the two fonts the styles name. None is embedded, so a reader goes by the other name,
// character set and family when it has to find a substitute.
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
    // Without this setting Word opens the file in compatibility mode and lays it out by older
    // rules.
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
    // Percentages are given in fiftieths, so 5000 is the full width of the text.
    p.Attr("w:w", u"5000"_s);
    p.Attr("w:type", u"pct"_s);
    p.Start("w:tblBorders");
    for (const char* side : {"w:top", "w:left", "w:bottom", "w:right", "w:insideH", "w:insideV"}) {
        p.xml().writeEmptyElement(QString::fromLatin1(side));
        // Through string_view the two names are compared by their characters; comparing the
        // pointers would not be reliable.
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
        // The grid needs absolute numbers and takes the portrait width; the percentages on the
        // table and its cells let the row stretch on a landscape page.
        p.Attr("w:w", N(TextWidthTwips(Orientation::Portrait) / int(cells.size())));
    }
    p.End();
    p.Start("w:tr");
    for (size_t c = 0; c < cells.size(); ++c) {
        p.Start("w:tc");
        p.Start("w:tcPr");
        p.xml().writeEmptyElement(u"w:tcW"_s);
        // Whole numbers only: three cells get 1666 each, 4998 of 5000. An empty `cells` is not
        // allowed with this row, as it would have no cell to hold.
        p.Attr("w:w", N(5000 / int(cells.size())));
        p.Attr("w:type", u"pct"_s);
        p.End();
        p.Start("w:p");
        p.Start("w:pPr");
        // The rule also tells which of the two is being written: below the row means the header,
        // above it the footer.
        p.Val("w:pStyle", std::string_view(rule) == "w:bottom"
                              ? QString::fromLatin1(Styles().of(Style::Margin).wordId)
                              : u"Footer"_s);
        p.Val("w:jc", Jc(cells[c]));
        p.End();
        // Called with the cell's paragraph open, so the callback may add runs and fields and must
        // close what it opens.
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
    // `shown` is the stored result that a reader displays until it has laid out the pages and
    // worked the field out.
    p.Attr("w:instr", instruction);
    p.Start("w:r");
    WriteText(p, shown);
    p.End();
    p.End();
}

QByteArray FooterPart(const QString& program) {
    Part p;
    p.WordRoot("w:ftr");
    // The third cell stays empty on purpose: three equal cells put the page number in the middle
    // of the page. It reads 第 1 页 共 1 页 until the fields are worked out.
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
    // A part gets its type by its extension unless an Override names it. The relationship parts
    // and the pictures rely on the extension; a new XML part of the package needs an Override
    // below.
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
    // The target is relative to the folder of the part that owns the relationships, and the id is
    // what r:id or r:embed in that part names.
    QString id, type, target;
};
QByteArray RelationshipsPart(const std::vector<Relationship>& relationships) {
    Part p;
    p.Start("Relationships");
    // Declared on the root, so the elements inside can be written without a prefix and still
    // belong to the namespace.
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
    // Turned to UTC first, so that the ISO text ends in Z as the W3CDTF type allows. The time is
    // the caller's, so the same input gives the same part.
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
// handed out in order: first the pictures (each drawing's once) and the contents' titles are
// gathered from every section, then the body is written.
// The first character of `text` that an XML part cannot hold (a control character but tab and
// line break, U+FFFE, U+FFFF, half a surrogate pair): the file would lose it, so the file is
// refused, naming the text and the character.
QString UnfitText(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        // A high half followed by a low half is one valid character beyond U+FFFF, so both are
        // stepped over. A half standing alone falls through to the test below and is refused.
        if (QChar::isHighSurrogate(u) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        // A character with code 1, for instance, is reported as U+0001. The text is quoted up to
        // 40 units, with an ellipsis when it is longer.
        if ((u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || u == 0xFFFE || u == 0xFFFF ||
            QChar::isSurrogate(u))
            return u"文字“"_s + (text.size() > 40 ? text.left(40) + u"…"_s : text) + u"”中的字符 U+"_s +
                   QString::number(uint(u), 16).toUpper().rightJustified(4, u'0') + u" 无法写入 Word 文件"_s;
    }
    return {};
}

// The first text of a section that Word's parts cannot hold, or empty. A drawing's own texts
// are painted into its picture; its description and caption are the file's text.
QString UnfitText(const Section& section) {
    QString fault;
    const auto check = [&](const QString& text) {
        // Keeps the first fault and skips the search from then on, so the message names the
        // earliest text in this order of checks.
        if (fault.isEmpty()) fault = UnfitText(text);
    };
    const auto runs = [&](const Runs& r) {
        for (const Run& run : r) check(run.text);
    };
    const auto table = [&](const Table& t) {
        for (const TableRow& row : t.rows)
            for (const Cell& cell : row) runs(cell.runs);
    };
    check(section.headerLeft);
    check(section.headerRight);
    // Mirrors what SectionPart writes: a new kind of block with text, or a new text in an old one,
    // has to be checked here too.
    for (const Block& block : section.blocks) {
        if (const auto* h = std::get_if<Heading>(&block)) check(h->text);
        if (const auto* p = std::get_if<Paragraph>(&block)) runs(p->runs);
        if (const auto* t = std::get_if<Table>(&block)) table(*t);
        if (const auto* b = std::get_if<SignBlock>(&block))
            for (const SignLine& line : b->lines) check(line.label), check(line.value);
        if (const auto* b = std::get_if<Beside>(&block)) {
            table(b->table);
            check(b->drawing.description);
            check(b->caption);
        }
    }
    return fault;
}

// A state machine that next() advances by one step a call. A step runs its work on several threads
// but returns only when they are done, so the zip, the contents and the stage are changed by the
// calling thread alone.
class DocxStream {
  public:
    DocxStream(const DocumentSource& source, const QDateTime& created, JobControl* control)
        : source_(source), created_(created), control_(control), zip_(created), flows_(FlowStarts(source)) {
        contents_.firstListed.resize(size_t(source.sectionCount), 0);
        // Twice the number of sections, because each is counted once by Scan and once by Window.
        if (control_) control_->start(2 * source.sectionCount);
    }

    // Appends the next bytes to `block`; false once the file is whole or on a failure.
    bool next(QByteArray& block, QString& error) {
        // Asked at the start of a step. A stop returns false like the finished file does; the
        // error text tells them apart.
        if (control_ && control_->stopRequested()) {
            error = u"已停止"_s;
            return false;
        }
        switch (stage_) {
            case Stage::Start:
                // Nothing is dropped on the way: a text Word cannot hold refuses the file.
                for (const QString* text :
                     {&source_.title, &source_.footerProgram, &source_.headerLeft, &source_.headerRight})
                    if (const QString fault = UnfitText(*text); !fault.isEmpty()) {
                        error = fault;
                        return false;
                    }
                // The first entry, written before the scan can tell whether there are pictures, so
                // the PNG type is declared in any case.
                zip_.addEntry("[Content_Types].xml", ContentTypesPart(true), block);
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
                stage_ = Stage::Scan;
                return true;
            case Stage::Scan:
                // The pictures are whole entries of their own, so they must all be out before
                // document.xml is begun. The contents, too, need the titles of the whole document
                // before the first section is written.
                if (next_ < source_.sectionCount) return Scan(block, error);
                // The body walks through the sections again from the first.
                next_ = 0;
                zip_.beginEntry("word/document.xml", block);
                // The root is written by hand because it stays open over many pieces. It declares
                // the prefixes w, r, wp, a and pic for the fragments, which use them without
                // declaring them.
                zip_.addPiece(Deflate("<?xml version=\"1.0\" encoding=\"UTF-8\" "
                                      "standalone=\"yes\"?><w:document xmlns:w=\"" +
                                      QByteArray(kW) + "\" xmlns:r=\"" + QByteArray(kR) + "\" xmlns:wp=\"" +
                                      QByteArray(kWp) + "\" xmlns:a=\"" + QByteArray(kA) + "\" xmlns:pic=\"" +
                                      QByteArray(kPic) + "\"><w:body>"),
                              block);
                stage_ = Stage::Body;
                return true;
            case Stage::Body:
                if (next_ < source_.sectionCount) {
                    Window(block);
                    return true;
                }
                // Normally the last section writes the closing properties; with no section at all
                // an empty w:sectPr takes their place.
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
                // This last step returns false and yet has added bytes to `block`, so a caller
                // must take them when the error is empty.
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
    enum class Stage { Start, Scan, Body, Parts, Done };
    static constexpr qsizetype kPieceSections = 8;  // flows a piece: the same pieces on any number of threads
    // A window is 8 * 64 = 512 sections in Scan and 512 flows in Window. It limits how much is
    // held in memory before it goes out.
    static constexpr qsizetype kWindowPieces = 64;

    qsizetype FlowOf(qsizetype section) const {
        // flows_ holds the first section of each flow in rising order. With {0, 3, 5}, section 4
        // finds the 5 at index 2 and so belongs to flow 1; an index before the first section gives
        // -1.
        return qsizetype(std::upper_bound(flows_.begin(), flows_.end(), section) - flows_.begin()) - 1;
    }
    bool Continues(qsizetype section) const {
        // Section 0 compares flow 0 with -1 and continues nothing. An index past the end gives
        // false, so the last section closes its table and writes its properties.
        return section < source_.sectionCount && FlowOf(section) == FlowOf(section - 1);
    }

    // A window of sections read for the contents' titles and the pictures; each picture new to
    // the file is made on the workers and written as its own part.
    bool Scan(QByteArray& block, QString& error) {
        const qsizetype begin = next_;
        const qsizetype end = std::min(source_.sectionCount, begin + kPieceSections * kWindowPieces);
        struct Found {
            std::vector<QString> titles;
            std::vector<std::pair<QByteArray, Drawing>> drawings;
            QString unfit;  // a text the file could not hold
        };
        // One slot for each section, so the workers write side by side without a lock and the
        // results can be read in document order.
        std::vector<Found> found(size_t(end - begin));
        RunInBlocks(
            end - begin, kPieceSections, WorkerCount(),
            [&](qint64 from, qint64 to) {
                for (qsizetype i = begin + from; i < begin + to; ++i) {
                    Found& f = found[size_t(i - begin)];
                    // Held for this round only; what is needed later, titles and drawings, is
                    // copied into the slot.
                    const std::shared_ptr<const Section> section = source_.section(i);
                    f.unfit = UnfitText(*section);
                    for (const Block& b : section->blocks) {
                        if (const auto* h = std::get_if<Heading>(&b); h && h->level == 1 && h->listed)
                            f.titles.push_back(h->text);
                        if (const auto* beside = std::get_if<Beside>(&b))
                            f.drawings.emplace_back(QCryptographicHash::hash(DrawingKey(beside->drawing),
                                                                             QCryptographicHash::Sha1),
                                                    beside->drawing);
                    }
                }
                if (control_) control_->add(to - from);
                return true;
            },
            control_);
        // The pointers lead into `found`, which must not change in size or go away until the
        // pictures are made.
        std::vector<std::pair<QByteArray, const Drawing*>> fresh;
        // Merged on one thread in the order of the sections, so bookmark and picture numbers do
        // not depend on which worker was done first.
        for (qsizetype i = begin; i < end; ++i) {
            Found& f = found[size_t(i - begin)];
            if (!f.unfit.isEmpty()) {  // the first in the file's order
                error = f.unfit;
                return false;
            }
            // Taken before the section's own titles are added, so it counts the headings before
            // it.
            contents_.firstListed[size_t(i)] = int(contents_.titles.size());
            for (QString& title : f.titles) contents_.titles.push_back(std::move(title));
            // The number is worked out before the insertion, so the first picture gets 1. A key
            // already known inserts nothing, uses up no number and is not drawn again.
            for (const auto& [key, drawing] : f.drawings)
                if (contents_.images.emplace(key, int(contents_.images.size()) + 1).second)
                    fresh.emplace_back(key, &drawing);
        }
        std::vector<QByteArray> pngs(fresh.size());
        // One picture a block, as drawing one is work enough for a worker by itself.
        RunInBlocks(qint64(fresh.size()), 1, WorkerCount(), [&](qint64 from, qint64 to) {
            for (qint64 k = from; k < to; ++k) pngs[size_t(k)] = DrawingPng(*fresh[size_t(k)].second);
            return true;
        });
        for (size_t k = 0; k < fresh.size(); ++k) {
            // An empty result counts as a failure and refuses the file, since the body would refer
            // to a picture that is not there.
            if (pngs[k].isEmpty()) {
                error = u"无法生成计算简图"_s;
                return false;
            }
            // A picture is deflated as it is: it is compressed already.
            zip_.addEntry(ImagePart(contents_.images[fresh[k].first]), pngs[k], block);
        }
        next_ = end;
        return true;
    }

    // The sections of flows [begin, end): up to the next flow's first section.
    qsizetype FlowSection(qsizetype flow) const {
        // One past the last flow gives the number of sections, so this also serves as the end of a
        // range of flows.
        return flow < qsizetype(flows_.size()) ? flows_[size_t(flow)] : source_.sectionCount;
    }

    // A window of flows written on the workers, a piece of kPieceSections flows each (a flow is
    // a section and the ones that continue it, deflated part by part as they are written).
    void Window(QByteArray& block) {
        // next_ is a flow's first section here, because it moves on by whole flows. Flows are not
        // divided between workers: a table left open and the count of pictures pass from section
        // to section within one.
        const qsizetype firstFlow = FlowOf(next_);
        const qsizetype flowCount =
            std::min(qsizetype(flows_.size()) - firstFlow, kPieceSections * kWindowPieces);
        std::vector<DeflatedPiece> pieces(size_t(BlockCount(flowCount, kPieceSections)));
        RunInBlocks(
            flowCount, kPieceSections, WorkerCount(),
            [&](qint64 from, qint64 to) {
                PieceDeflater deflater;
                const qsizetype first = FlowSection(firstFlow + from), end = FlowSection(firstFlow + to);
                // One before the first, because the piece's first section starts a flow and raises
                // it: with firstFlow 0 and from 8 it goes from 7 to 8.
                qsizetype flow = firstFlow + from - 1;
                int pictures = 0;  // of the flow's sections so far
                for (qsizetype i = first; i < end; ++i) {
                    if (!Continues(i)) {
                        ++flow;
                        pictures = 0;
                    }
                    const std::shared_ptr<const Section> section = source_.section(i);
                    // The two flags look ahead: whether the next section goes on with this one,
                    // and whether this is the document's last.
                    SectionPart part(*section, i, flow, pictures, Continues(i + 1),
                                     i + 1 == source_.sectionCount, contents_);
                    deflater.add(part.Write());
                    pictures = part.pictures();
                }
                // Blocks begin at multiples of kPieceSections, so from = 16 fills slot 2 and no
                // two workers share a slot.
                pieces[size_t(from / kPieceSections)] = deflater.finish();
                if (control_) control_->add(end - first);
                return true;
            },
            control_);
        // Added in order once the whole window is done; the body's XML depends on it, as the
        // fragments are simply joined.
        for (const DeflatedPiece& piece : pieces) zip_.addPiece(piece, block);
        next_ = FlowSection(firstFlow + flowCount);
        ReleaseFreedMemory();
    }

    void Parts(QByteArray& block) {
        // The header and footer ids are the ones SectionProperties refers to, so they must be
        // changed in both places.
        std::vector<Relationship> relationships{
            {u"rIdStyles"_s, u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles"_s,
             u"styles.xml"_s},
            {u"rIdSettings"_s,
             u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/settings"_s,
             u"settings.xml"_s},
            {u"rIdFonts"_s,
             u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/fontTable"_s,
             u"fontTable.xml"_s},
            {u"rIdHeader"_s, QString::fromLatin1(kHeaderType), u"header1.xml"_s},
            {u"rIdFooter"_s, QString::fromLatin1(kFooterType), u"footer1.xml"_s},
        };
        // The numbers run from 1 to the count without gaps, so counting reaches each picture.
        // Targets are relative to the word folder: mid(5) turns word/media/image1.png into
        // media/image1.png.
        for (int n = 1; n <= int(contents_.images.size()); ++n)
            relationships.push_back(
                {ImageId(n), QString::fromLatin1(kImageType), QString::fromLatin1(ImagePart(n).mid(5))});
        zip_.addEntry("word/_rels/document.xml.rels", RelationshipsPart(relationships), block);
        zip_.addEntry("word/styles.xml", StylesPart(), block);
        zip_.addEntry("word/settings.xml", SettingsPart(), block);
        zip_.addEntry("word/fontTable.xml", FontTablePart(), block);
        zip_.addEntry("word/header1.xml", HeaderPart(source_.headerLeft, source_.headerRight), block);
        zip_.addEntry("word/footer1.xml", FooterPart(source_.footerProgram), block);
    }

    // Not copied: the source must live as long as the stream.
    const DocumentSource& source_;
    const QDateTime created_;
    // May be null, when nobody watches the progress or stops the work.
    JobControl* control_;
    ZipStream zip_;
    const std::vector<qsizetype> flows_;
    // Filled by Scan and left unchanged from the Body stage on, which is why the workers may read
    // it without a lock.
    DocxContents contents_;
    Stage stage_ = Stage::Start;
    // The first section not yet handled in the current pass, Scan or Body.
    qsizetype next_ = 0;
};

}  // namespace

FillBlock DocxWriting(const DocumentSource& source, const QDateTime& created, JobControl* control) {
    // Shared, so that copies of the callback go on with the same file. The callback does not keep
    // `source` or `control` alive; the caller must do so until the last call.
    auto stream = std::make_shared<DocxStream>(source, created, control);
    return [stream](QByteArray& block, QString& error) { return stream->next(block, error); };
}

DocxResult RenderDocx(const Document& document, const QDateTime& created) {
    const DocumentSource source = SourceOf(document);
    DocxStream stream(source, created, nullptr);
    DocxResult result;
    QString error;
    // next() appends, so the blocks pile up in result.bytes, those of the last call included,
    // which returns false.
    while (stream.next(result.bytes, error)) {
    }
    if (!error.isEmpty()) {
        // Half a package is of no use, so on an error the result holds the message and no bytes.
        result.bytes.clear();
        result.error = u"无法生成 Word 文件："_s + error;
    }
    return result;
}

}  // namespace ormolan::report
