/*
 * Adds a bookmark list to a finished PDF by appending to it, leaving the existing bytes as they
 * are. WithOutline works backwards from the last "startxref" to the cross-reference table, the
 * trailer, the catalog and the page list, using the small text parsers above it. It then writes a
 * new catalog, the outline and one object per entry, followed by a table chained to the old one.
 * The parsers report failure as -1 or an empty array, which becomes an error naming the part that
 * failed.
 */
#include "pdfoutline.h"

#include <QRegularExpression>

namespace ormolan::report {
using namespace Qt::Literals::StringLiterals;
namespace {

// A text string of PDF: UTF-16BE with its byte-order mark, in hex.
QByteArray TextString(const QString& text) {
    QByteArray out = "<FEFF";
    // Works per UTF-16 unit, so a character outside the BMP becomes its two surrogates. "A" gives
    // <FEFF0041>, and hex leaves no parentheses or backslashes to escape.
    for (const QChar c : text) out += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return out + '>';
}

QByteArray Ref(qint64 object) {
    return QByteArray::number(object) + " 0 R";
}

// The start of object `number` ("N 0 obj") by the cross-reference table at `xref`.
qsizetype ObjectOffset(const QByteArray& pdf, qsizetype xref, qint64 number) {
    // "xref\n0 SIZE\n" then an entry of 20 bytes per object: "0000000123 00000 n \n".
    static const QRegularExpression head(u"^xref\\s+0\\s+(\\d+)\\s*\\n"_s);
    // Only a table whose first section starts at object 0 matches. With "xref\n0 12\n" (10 bytes),
    // the entry of object 3 is at xref + 10 + 60.
    const QString text = QString::fromLatin1(pdf.mid(xref, 64));
    const QRegularExpressionMatch m = head.match(text);
    if (!m.hasMatch() || number >= m.captured(1).toLongLong()) return -1;
    const qsizetype entry = xref + m.capturedLength(0) + number * 20;
    if (entry + 20 > pdf.size()) return -1;
    bool ok = false;
    const qsizetype offset = pdf.mid(entry, 10).toLongLong(&ok);
    return ok && offset < pdf.size() ? offset : -1;
}

// The dictionary of the object at `offset`: from "<<" to its matching ">>".
QByteArray Dictionary(const QByteArray& pdf, qsizetype offset) {
    const qsizetype open = pdf.indexOf("<<", offset);
    if (open < 0) return {};
    int depth = 0;
    for (qsizetype i = open; i + 1 < pdf.size(); ++i) {
        if (pdf[i] == '<' && pdf[i + 1] == '<') {
            ++depth;
            // Steps over the second bracket, so ">>>>" closes two levels, not three.
            ++i;
        } else if (pdf[i] == '>' && pdf[i + 1] == '>') {
            if (--depth == 0) return pdf.mid(open, i + 2 - open);
            ++i;
        }
    }
    return {};
}

// The number of the object a key of `dictionary` refers to ("/Root 2 0 R"), or -1.
qint64 Reference(const QByteArray& dictionary, const char* key) {
    // The whitespace required after the key keeps "/Pages" from matching a longer name. Only
    // generation 0 is accepted.
    const QRegularExpression ref(QString::fromLatin1(key) + u"\\s+(\\d+)\\s+0\\s+R"_s);
    const QRegularExpressionMatch m = ref.match(QString::fromLatin1(dictionary));
    return m.hasMatch() ? m.captured(1).toLongLong() : -1;
}

}  // namespace

OutlinedPdf WithOutline(const QByteArray& pdf, const std::vector<OutlineEntry>& entries) {
    OutlinedPdf out;
    if (entries.empty()) {
        out.bytes = pdf;
        return out;
    }
    const auto failed = [&](const char* what) {
        out.error = u"无法写入PDF书签（"_s + QString::fromLatin1(what) + u"）"_s;
        return out;
    };
    // The last cross-reference table and the trailer after it.
    const qsizetype startxref = pdf.lastIndexOf("startxref");
    if (startxref < 0) return failed("startxref");
    bool ok = false;
    // The slice may run into "%%EOF", so only its first line is read: "\n1234\n%%EOF" gives 1234.
    const qsizetype xref =
        pdf.mid(startxref + 9, 24).trimmed().split('\n').value(0).trimmed().toLongLong(&ok);
    if (!ok || xref <= 0 || xref >= startxref) return failed("xref");
    const qsizetype trailerAt = pdf.lastIndexOf("trailer", startxref);
    // Also catches a missing trailer: -1 is below xref, which is positive here.
    if (trailerAt < xref) return failed("trailer");
    const QByteArray trailer = Dictionary(pdf, trailerAt);
    const qint64 root = Reference(trailer, "/Root");
    const qint64 info = Reference(trailer, "/Info");
    static const QRegularExpression sizeKey(u"/Size\\s+(\\d+)"_s);
    const QRegularExpressionMatch sizeMatch = sizeKey.match(QString::fromLatin1(trailer));
    if (root < 0 || !sizeMatch.hasMatch()) return failed("Root");
    // /Size is one more than the highest object number, so it is the first free number.
    const qint64 size = sizeMatch.captured(1).toLongLong();
    // The catalog, the page tree and the pages in their order.
    const qsizetype catalogAt = ObjectOffset(pdf, xref, root);
    if (catalogAt < 0) return failed("Catalog");
    const QByteArray catalog = Dictionary(pdf, catalogAt);
    const qint64 pagesObject = Reference(catalog, "/Pages");
    const qsizetype pagesAt = pagesObject < 0 ? -1 : ObjectOffset(pdf, xref, pagesObject);
    // A catalog that already has an outline is refused, because a second /Outlines key would be
    // added below.
    if (pagesAt < 0 || catalog.contains("/Outlines")) return failed("Pages");
    const QByteArray pages = Dictionary(pdf, pagesAt);
    const qsizetype kids = pages.indexOf("/Kids");
    const qsizetype kidsOpen = pages.indexOf('[', kids), kidsClose = pages.indexOf(']', kids);
    if (kids < 0 || kidsOpen < 0 || kidsClose < kidsOpen) return failed("Kids");
    // Each kid is taken as a page, so the page tree must be flat; an entry's 0-based page indexes
    // this list.
    std::vector<qint64> pageObjects;
    static const QRegularExpression kid(u"(\\d+)\\s+0\\s+R"_s);
    const QString kidText = QString::fromLatin1(pages.mid(kidsOpen, kidsClose - kidsOpen));
    for (auto it = kid.globalMatch(kidText); it.hasNext();)
        pageObjects.push_back(it.next().captured(1).toLongLong());

    // New objects from `size` on: the outline, then its entries; the catalog rewritten.
    const qint64 outline = size;
    // With /Size 12 and three entries, the outline is object 12 and the entries are 13 to 15.
    const auto item = [&](size_t i) { return outline + 1 + qint64(i); };
    QByteArray update = pdf.endsWith('\n') ? QByteArray() : QByteArray("\n");
    std::vector<std::pair<qint64, qsizetype>> offsets;
    const auto object = [&](qint64 number, const QByteArray& body) {
        // The offset must be taken before the object is appended; it counts from the start of the
        // whole file, original bytes included.
        offsets.emplace_back(number, pdf.size() + update.size());
        update += QByteArray::number(number) + " 0 obj\n" + body + "\nendobj\n";
    };
    // The catalog keeps its number, so the newer copy replaces the old one. It must be written
    // first: the table below takes offsets[0] as the catalog.
    object(root, catalog.chopped(2) + "/Outlines " + Ref(outline) + "\n/PageMode /UseOutlines\n>>");
    object(outline, "<<\n/Type /Outlines\n/First " + Ref(item(0)) + "\n/Last " +
                        Ref(item(entries.size() - 1)) + "\n/Count " +
                        QByteArray::number(qint64(entries.size())) + "\n>>");
    for (size_t i = 0; i < entries.size(); ++i) {
        const OutlineEntry& e = entries[i];
        // out.bytes is set only at the very end, so failing here discards the partial update.
        if (e.page < 0 || size_t(e.page) >= pageObjects.size()) return failed("page");
        QByteArray body = "<<\n/Title " + TextString(e.title) + "\n/Parent " + Ref(outline);
        if (i > 0) body += "\n/Prev " + Ref(item(i - 1));
        if (i + 1 < entries.size()) body += "\n/Next " + Ref(item(i + 1));
        // The top is written unconverted, so it must already be in PDF page coordinates, measured
        // upwards from the bottom. The null keeps the reader's zoom.
        body += "\n/Dest [" + Ref(pageObjects[size_t(e.page)]) + " /XYZ 0 " +
                QByteArray::number(e.top, 'f', 2) + " null]\n>>";
        object(item(i), body);
    }
    // The cross-reference section of the update: the catalog alone, then the new objects.
    const qsizetype newXref = pdf.size() + update.size();
    // Ten digits plus ten more characters make the fixed 20 bytes; the space before the newline is
    // part of that.
    const auto entry = [](qsizetype offset) {
        return QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    };
    update += "xref\n" + QByteArray::number(root) + " 1\n" + entry(offsets[0].second);
    // One run covers the outline and its entries, as their numbers are consecutive: "12 4" for
    // three entries from object 12.
    update += QByteArray::number(outline) + ' ' + QByteArray::number(qint64(offsets.size() - 1)) + '\n';
    for (size_t i = 1; i < offsets.size(); ++i) update += entry(offsets[i].second);
    update +=
        "trailer\n<<\n/Size " + QByteArray::number(item(entries.size() - 1) + 1) + "\n/Root " + Ref(root);
    if (info >= 0) update += "\n/Info " + Ref(info);
    // /Prev leads readers to the old table for every object not rewritten here.
    update += "\n/Prev " + QByteArray::number(xref) + "\n>>\nstartxref\n" + QByteArray::number(newXref) +
              "\n%%EOF\n";
    out.bytes = pdf + update;
    return out;
}

}  // namespace ormolan::report
