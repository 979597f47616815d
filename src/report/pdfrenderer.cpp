/*
 * Turns a report into PDF bytes block by block: its pages are counted, painted in chunks by
 * separate Qt writers on the workers, and joined into one file. PdfStream runs this as a state
 * machine: the first call counts and yields the header, later calls each paint and append a window
 * of chunks, and the last adds outline, page tree and cross-reference table. PdfJoiner carries the
 * byte offset and the next object number from call to call, so Begin, Append and Finish must run
 * in file order. PdfWriting hands the stream to a caller, while RenderPdf collects it whole.
 */
#include "pdfrenderer.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <map>
#include <utility>

#include "report/memory.h"
#include "report/pagerenderer.h"
#include "report/pdfoutline.h"
#include "work/workers.h"

namespace ormolan::report {
using namespace Qt::Literals::StringLiterals;
namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsRegular(char c) {  // a character of a name or a number
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '.' ||
           c == '+' || c == '-' || c == '_';
}
// Stops at the first character that is not a digit, so "0000000120 00000 n" gives 120. Without a
// digit at `at` the value is 0, which Append refuses as the offset of a table.
qint64 NumberAt(QByteArrayView text, qsizetype at) {
    qint64 value = 0;
    while (at < text.size() && IsDigit(text[at])) value = value * 10 + (text[at++] - '0');
    return value;
}
// The object number of the reference after `key` ("/Pages 3 0 R"), or -1.
qint64 ReferenceAfter(QByteArrayView text, QByteArrayView key) {
    // Only spaces are skipped after the first occurrence of the key, so a key followed by a name
    // or a bracket gives -1, as does an empty text.
    const qsizetype at = text.indexOf(key);
    if (at < 0) return -1;
    qsizetype i = at + key.size();
    while (i < text.size() && text[i] == ' ') ++i;
    return i < text.size() && IsDigit(text[i]) ? NumberAt(text, i) : -1;
}

// A text of the information dictionary as Qt's PDF writer writes it: UTF-16 with its mark.
QByteArray PdfString(const QString& text) {
    QByteArray out = "(";
    QByteArray utf16 = "\xfe\xff";
    for (const QChar c : text) utf16.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xff));
    for (const char c : utf16) {
        // The escaping works on bytes, not characters: 小 is U+5C0F, and its high byte 5C is a
        // backslash that would otherwise swallow the byte after it.
        if (c == '(' || c == ')' || c == '\\') out += '\\';
        out += c;
    }
    return out + ')';
}

// Joins PDF files of Qt's PDF writer, part after part, into one: every object of a part
// numbered anew after the objects before it, its pages hung on one page tree; the parts'
// catalogues, page trees and information are left out, and the font subsets get names of
// their own.
class PdfJoiner {
  public:
    QByteArray Begin() {
        QByteArray header = "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n";
        // Offsets in the cross-reference table count from the first byte of the file, so the 15
        // bytes of the header are counted before an object is placed.
        written_ = header.size();
        return header;
    }

    // Appends the part's objects to `out`; false with `error` when the part is not as expected.
    bool Append(QByteArrayView part, QByteArray& out, QString& error) {
        // `out` may already hold earlier parts of the same block, which written_ has counted; only
        // the bytes after `base` are still to be added.
        const qsizetype base = out.size();
        // The part is read from its end: startxref leads to the table, the table to the objects,
        // and the trailer after it to the root and the information.
        const qsizetype startxref = part.lastIndexOf(QByteArrayView("startxref"));
        if (startxref < 0) return Fail(error);
        qsizetype i = startxref + 9;
        while (i < part.size() && !IsDigit(part[i])) ++i;
        const auto xref = qsizetype(NumberAt(part, i));
        if (xref <= 0 || xref >= part.size() || !part.sliced(xref).startsWith("xref")) return Fail(error);
        i = xref + 4;
        while (i < part.size() && !IsDigit(part[i])) ++i;
        const qint64 first = NumberAt(part, i);
        while (i < part.size() && IsDigit(part[i])) ++i;
        while (i < part.size() && !IsDigit(part[i])) ++i;
        const qint64 count = NumberAt(part, i);
        while (i < part.size() && part[i] != '\n') ++i;
        ++i;
        // Only a table in one section from object 0 is taken, and its rows must fit in the part,
        // since row k is then read directly at i + 20k.
        if (first != 0 || count <= 1 || i + count * 20 > part.size()) return Fail(error);
        std::vector<qsizetype> offsets(size_t(count), -1);
        for (qint64 k = 0; k < count; ++k) {
            const QByteArrayView entry = part.sliced(i + k * 20, 20);
            // A row is ten digits of offset, a space, five of generation, a space and a letter,
            // which puts the letter at index 17. Free rows keep -1 and count as no object.
            if (entry[17] == 'n') offsets[size_t(k)] = qsizetype(NumberAt(entry, 0));
        }
        const QByteArrayView trailer = part.sliced(i + count * 20);
        const qint64 info = ReferenceAfter(trailer, "/Info");
        const qint64 root = ReferenceAfter(trailer, "/Root");
        std::vector<qsizetype> sorted;
        for (const qsizetype o : offsets)
            if (o >= 0) sorted.push_back(o);
        std::sort(sorted.begin(), sorted.end());
        // An object runs from its offset to the next larger one, or to the table for the last.
        // With offsets 15, 300 and 120, the object at 120 ends at 300. Free or unknown numbers
        // give an empty view.
        const auto object = [&](qint64 id) -> QByteArrayView {
            if (id <= 0 || id >= count || offsets[size_t(id)] < 0) return {};
            const qsizetype from = offsets[size_t(id)];
            const auto next = std::upper_bound(sorted.begin(), sorted.end(), from);
            const qsizetype to = next == sorted.end() ? xref : *next;
            return part.sliced(from, to - from);
        };
        const qint64 pages = ReferenceAfter(object(root), "/Pages");
        const QByteArrayView tree = object(pages);
        // A missing root gives an empty object, and that in turn no page tree, so this one test
        // covers a failure at either step.
        if (pages < 0 || tree.isEmpty()) return Fail(error);
        // New numbers: the joined page tree is object 2.
        std::vector<qint64> number(size_t(count), -1);
        // The pages name this tree as their parent, so mapping it to 2 hangs them on the joined
        // one when their references are rewritten. The root and the information keep -1, and
        // Rewrite refuses a reference to them.
        number[size_t(pages)] = 2;
        // With objects 1 to 7, of which three are left out, the first part takes 4 to 7 and a
        // second of the same shape 8 to 11. All numbers are fixed before rewriting, because an
        // object may refer to a later one.
        for (qint64 id = 1; id < count; ++id)
            if (offsets[size_t(id)] >= 0 && id != info && id != root && id != pages)
                number[size_t(id)] = next_++;
        // The pages in the part's order.
        const qsizetype kids = tree.indexOf(QByteArrayView("/Kids"));
        if (kids < 0) return Fail(error);
        const qsizetype kidsEnd = tree.indexOf(']', kids);
        const QByteArrayView list = tree.sliced(kids, kidsEnd - kids);
        // In "5 0 R 6 0 R" the scan takes 5 and jumps to the R, so that the generation 0 is not
        // read as a page.
        for (qsizetype at = 0; at < list.size(); ++at) {
            if (!IsDigit(list[at]) || (at > 0 && IsDigit(list[at - 1]))) continue;
            const qint64 id = NumberAt(list, at);
            if (id > 0 && id < count && number[size_t(id)] > 0) pages_.push_back(number[size_t(id)]);
            while (at < list.size() && list[at] != 'R') ++at;
        }
        // Separate writers may use the same tag for different subsets, so the mapping holds for
        // one part only, while tagCount_ runs on and keeps the new tags distinct.
        tags_.clear();
        for (qint64 id = 1; id < count; ++id) {
            if (number[size_t(id)] < 3) continue;
            const QByteArrayView body = object(id);
            const qsizetype headerEnd = body.indexOf('\n');
            if (headerEnd < 0) return Fail(error);
            const QByteArrayView content = body.sliced(headerEnd + 1);
            // Only the dictionary is rewritten. Stream data is copied byte for byte, since bytes
            // in it that look like a reference or a tag must not change.
            const qsizetype stream = content.indexOf(QByteArrayView("stream\n"));
            const QByteArrayView dictionary = stream < 0 ? content : content.first(stream);
            offsets_.resize(size_t(next_), 0);
            // The offset is taken before the object is appended, and is absolute: the bytes of
            // earlier blocks and parts plus what this part has added.
            offsets_[size_t(number[size_t(id)])] = written_ + (out.size() - base);
            QByteArray rewritten = QByteArray::number(number[size_t(id)]) + " 0 obj\n";
            if (!Rewrite(dictionary, number, rewritten)) return Fail(error);
            out += rewritten;
            if (stream >= 0) out += content.sliced(stream);
        }
        written_ += out.size() - base;
        return true;
    }

    // The joined catalogue, page tree, information and cross-reference table.
    QByteArray Finish(const QString& title, const QString& creator, const QDateTime& created,
                      const std::vector<OutlineEntry>& outline) {
        QByteArray out;
        // The outline's objects after the parts': the outline, then its entries.
        const qint64 outlineObject = outline.empty() ? 0 : next_;
        // The numbers are reserved before anything is written, because the catalogue and the
        // entries refer forward. With next_ at 120 and three bookmarks, the outline is 120, its
        // entries are 121 to 123 and next_ becomes 124.
        if (!outline.empty()) next_ += 1 + qint64(outline.size());
        offsets_.resize(size_t(next_), 0);
        const auto object = [&](qint64 id, const QByteArray& body) {
            // Objects can be written in any order, as the table finds them by number: here the
            // outline comes before the page tree, object 2.
            offsets_[size_t(id)] = written_ + out.size();
            out += QByteArray::number(id) + " 0 obj\n" + body + "endobj\n";
        };
        if (outline.empty()) {
            object(1, "<<\n/Type /Catalog\n/Pages 2 0 R\n>>\n");
        } else {
            object(1, "<<\n/Type /Catalog\n/Pages 2 0 R\n/Outlines " + QByteArray::number(outlineObject) +
                          " 0 R\n/PageMode /UseOutlines\n>>\n");
            const auto ref = [](qint64 id) { return QByteArray::number(id) + " 0 R"; };
            const auto item = [&](size_t i) { return outlineObject + 1 + qint64(i); };
            object(outlineObject, "<<\n/Type /Outlines\n/First " + ref(item(0)) + "\n/Last " +
                                      ref(item(outline.size() - 1)) + "\n/Count " +
                                      QByteArray::number(qint64(outline.size())) + "\n>>\n");
            for (size_t i = 0; i < outline.size(); ++i) {
                const OutlineEntry& e = outline[i];
                QByteArray body = "<<\n/Title " + PdfString(e.title) + "\n/Parent " + ref(outlineObject);
                // The entries form a doubly linked list, so the first has no /Prev and the last no
                // /Next.
                if (i > 0) body += "\n/Prev " + ref(item(i - 1));
                if (i + 1 < outline.size()) body += "\n/Next " + ref(item(i + 1));
                const qint64 page =
                    e.page >= 0 && size_t(e.page) < pages_.size() ? pages_[size_t(e.page)] : 0;
                // The null leaves the viewer's zoom as it is; the page goes by its object number
                // in the joined file, not by its index.
                body +=
                    "\n/Dest [" + ref(page) + " /XYZ 0 " + QByteArray::number(e.top, 'f', 2) + " null]\n>>\n";
                object(item(i), body);
            }
        }
        QByteArray tree = "<<\n/Type /Pages\n/Kids \n[\n";
        for (const qint64 page : pages_) tree += QByteArray::number(page) + " 0 R\n";
        tree += "]\n/Count " + QByteArray::number(qsizetype(pages_.size())) +
                "\n/ProcSet [/PDF /Text /ImageB /ImageC]\n>>\n";
        object(2, tree);
        object(3, "<<\n/Title " + PdfString(title) + "\n/Creator " + PdfString(creator) + "\n/Producer " +
                      PdfString(u"Qt "_s + QString::fromLatin1(qVersion())) + "\n/CreationDate (D:" +
                      created.toUTC().toString(u"yyyyMMddhhmmss"_s).toLatin1() + "Z)\n>>\n");
        const qint64 xref = written_ + out.size();
        // Each row must be exactly 20 bytes, the space before the line feed included, because
        // readers find a row by multiplication. Row 0 is the head of the free list.
        out += "xref\n0 " + QByteArray::number(next_) + "\n0000000000 65535 f \n";
        for (qint64 id = 1; id < next_; ++id)
            out += QByteArray::number(offsets_[size_t(id)]).rightJustified(10, '0') + " 00000 n \n";
        out += "trailer\n<<\n/Size " + QByteArray::number(next_) +
               "\n/Info 3 0 R\n/Root 1 0 R\n>>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
        written_ += out.size();
        return out;
    }

  private:
    static bool Fail(QString& error) {
        error = u"无法合并 PDF 页面"_s;
        return false;
    }

    // The dictionary with every reference renumbered and the font subsets renamed.
    bool Rewrite(QByteArrayView d, const std::vector<qint64>& number, QByteArray& out) {
        int depth = 0;  // inside a string
        for (qsizetype i = 0; i < d.size(); ++i) {
            const char c = d[i];
            if (depth > 0) {
                // An escaped character is copied together with its backslash, so that an escaped
                // parenthesis does not change the depth and end the string too early.
                if (c == '\\' && i + 1 < d.size()) {
                    out += c;
                    out += d[++i];
                    continue;
                }
                if (c == '(') ++depth;
                if (c == ')') --depth;
                out += c;
                continue;
            }
            if (c == '(') {
                ++depth;
                out += c;
                continue;
            }
            // Matches a subset name such as /ABCDEF+Font: six capitals, then a plus sign. The
            // font's name may stand in several objects, and tags_ gives each occurrence the same
            // new tag.
            if (c == '/' && i + 8 < d.size() && d[i + 7] == '+' &&
                (i == 0 || d[i - 1] == ' ' || d[i - 1] == '/')) {
                bool tag = true;
                for (qsizetype k = i + 1; k < i + 7; ++k) tag = tag && d[k] >= 'A' && d[k] <= 'Z';
                if (tag) {
                    const QByteArray old(d.sliced(i + 1, 6).data(), 6);
                    auto found = tags_.find(old);
                    if (found == tags_.end()) found = tags_.emplace(old, NewTag()).first;
                    out += '/' + found->second;
                    // Leaves i on the tag's last letter; the loop then goes on at the plus sign
                    // and copies the rest of the name unchanged.
                    i += 6;
                    continue;
                }
            }
            // A digit after a regular character belongs to a name or a longer number: in "/F7 7 0
            // R" the 7 of F7 is copied and only "7 0 R" is renumbered.
            if (IsDigit(c) && (i == 0 || !IsRegular(d[i - 1]))) {
                qsizetype j = i;
                while (j < d.size() && IsDigit(d[j])) ++j;
                if (j + 4 <= d.size() && d.sliced(j, 4) == " 0 R" &&
                    (j + 4 == d.size() || !IsRegular(d[j + 4]))) {
                    const qint64 id = NumberAt(d, i);
                    // A reference to an object that was left out, or is outside the table, fails
                    // the join instead of pointing at a wrong object in the result.
                    if (id <= 0 || id >= qint64(number.size()) || number[size_t(id)] < 0) return false;
                    out += QByteArray::number(number[size_t(id)]) + " 0 R";
                    i = j + 3;
                    continue;
                }
                // A plain number is copied whole, so that its later digits are not examined again
                // as the start of a reference.
                out += d.sliced(i, j - i);
                i = j - 1;
                continue;
            }
            out += c;
        }
        return true;
    }

    // Six capitals of their own for each font subset of the file ("AAAAAA", "AAAAAB", ...).
    QByteArray NewTag() {
        QByteArray tag(6, 'A');
        qint64 n = tagCount_++;
        // Writes n in base 26 from the right, leaving A in the unused places: 27 is 1 × 26 + 1 and
        // gives "AAAABB".
        for (int k = 5; k >= 0 && n > 0; --k, n /= 26) tag[k] = char('A' + n % 26);
        return tag;
    }

    qint64 written_ = 0;  // the bytes of the joined file so far
    qint64 next_ = 4;     // 1 catalogue, 2 page tree, 3 information
    // Absolute byte offsets, indexed by the object numbers of the joined file.
    std::vector<qint64> offsets_;
    // Object numbers of the pages in reading order, so that a bookmark's 0-based page is an index
    // into it.
    std::vector<qint64> pages_;
    std::map<QByteArray, QByteArray> tags_;
    qint64 tagCount_ = 0;
};

// One pass over the document that cannot be restarted. It keeps a reference to the source, which
// must therefore live as long as the stream.
class PdfStream {
  public:
    PdfStream(const DocumentSource& source, QDateTime created, JobControl* control)
        : source_(source), created_(std::move(created)), control_(control), flows_(FlowStarts(source)) {}

    int pages() const { return total_; }

    // True means that bytes were appended and another call is due. False with an error means
    // failure or a stop, and false without one means the end. The call that appends the closing
    // bytes already returns false, so the caller must still use that block.
    bool next(QByteArray& block, QString& error) {
        if (control_ && control_->stopRequested()) {
            error = u"已停止"_s;
            return false;
        }
        if (stage_ == Stage::Count) {
            if (!Count(error)) return false;
            block += joiner_.Begin();
            stage_ = Stage::Paint;
            return true;
        }
        if (stage_ == Stage::Paint) {
            if (nextChunk_ < chunks_.size()) return PaintWindow(block, error);
            std::vector<OutlineEntry> outline;
            for (size_t i = 0; i < counted_.contents.size(); ++i) {
                const DocumentPages::Place& place = counted_.places[i];
                // Page heights are A4 in points. Places are measured down from the top in device
                // pixels and PDF counts up from the bottom: y = 1200 on a portrait page gives 842
                // - 72 = 770.
                const double height = place.orientation == Orientation::Landscape ? 595 : 842;
                outline.push_back(
                    {counted_.contents[i].title, place.page, height - place.y * 72.0 / kPdfResolution});
            }
            block += joiner_.Finish(source_.title, source_.footerProgram, created_, outline);
            stage_ = Stage::Done;
        }
        return false;
    }

  private:
    enum class Stage { Count, Paint, Done };
    static constexpr int kChunkPages = 48;  // consecutive pages painted by one writer

    // The end is exclusive: the next flow's first section, or the section count for the last flow.
    qsizetype FlowEnd(size_t f) const { return f + 1 < flows_.size() ? flows_[f + 1] : source_.sectionCount; }

    bool Count(QString& error) {
        // Twice the sections, because the document is laid out twice, once to count and once to
        // paint.
        if (control_) control_->start(2 * source_.sectionCount);
        counted_ = CountPages(source_, flows_, kPdfResolution, WorkerCount(), control_);
        if (counted_.stopped) {
            error = u"已停止"_s;
            return false;
        }
        total_ = counted_.total;
        // The runs of pages: whole flows, at least kChunkPages pages each where there are.
        int pages = 0;
        size_t chunkStart = 0;
        for (size_t f = 0; f < flows_.size(); ++f) {
            // total_ + 1 stands for the first page of a flow after the last. With flows starting
            // at pages 1, 21 and 51 and 60 pages in all, the flows have 20, 30 and 10 pages,
            // giving the chunks {0, 2} and {2, 3}.
            const int next = f + 1 < flows_.size() ? counted_.first[f + 1] : total_ + 1;
            pages += next - counted_.first[f];
            if (pages >= kChunkPages || f + 1 == flows_.size()) {
                chunks_.emplace_back(chunkStart, f + 1);
                chunkStart = f + 1;
                pages = 0;
            }
        }
        if (total_ == 0) {
            error = u"文档没有页面"_s;
            return false;
        }
        return true;
    }

    // The pages of chunk `c` painted by a writer of its own: a PDF file of them.
    QByteArray PaintChunk(size_t c, QString& error) {
        const auto [from, to] = chunks_[c];
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        {
            // The inner scope ends the painter and the writer before `bytes` is squeezed and
            // returned. The painter is declared after the writer, so on an early return it is
            // destroyed first, while its device still exists.
            QPdfWriter writer(&buffer);
            writer.setResolution(kPdfResolution);
            writer.setCreator(source_.footerProgram);
            writer.setTitle(source_.title);
            QPainter painter;
            PagePainter pagePainter(writer, painter, LandscapePages::OwnOrientation, source_.footerProgram);
            PageLayout layout(kPdfResolution);
            // The contents come from the count, since this chunk lays out only its own flows and
            // does not meet the headings of the others.
            layout.setContents(counted_.contents);
            int number = 0, inFlow = 0;
            size_t flow = from;
            const PageSink paint = [&](LaidPage&& page) {
                // Painting begins with the first page, once prepare has seen it, because a page
                // layout set on a QPdfWriter that is already painting applies only from a later
                // page.
                if (number == 0) {
                    pagePainter.prepare(page);
                    if (!painter.begin(&writer)) {
                        error = u"无法开始绘制页面"_s;
                        return false;
                    }
                }
                // The printed number is that of the whole document: the third page of a flow that
                // starts at page 51 is 53.
                if (!pagePainter.paint(page, counted_.first[flow] + inFlow, total_)) {
                    error = pagePainter.error();
                    return false;
                }
                ++number;
                ++inFlow;
                return true;
            };
            for (; flow < to; ++flow) {
                // Laid out again rather than kept from the count, and painted as each page is laid
                // out: as fast, and the memory stays that of a page.
                inFlow = 0;
                if (layout.layFlow(source_, flows_[flow], FlowEnd(flow), paint) < 0) return {};
                if (control_) control_->add(FlowEnd(flow) - flows_[flow]);
            }
            // Ending the painter writes the rest of the file, including the cross-reference table
            // that Append looks for.
            if (number > 0 && !painter.end()) {
                error = u"无法完成页面绘制"_s;
                return {};
            }
        }
        bytes.squeeze();  // held until the window is joined: no more room than its bytes
        return bytes;
    }

    bool PaintWindow(QByteArray& block, QString& error) {
        // Two chunks for each worker bound how many finished parts are held at once. With 8
        // workers, 40 chunks are painted in windows of 16, 16 and 8.
        const size_t window = size_t(std::max(1, WorkerCount())) * 2;
        const size_t begin = nextChunk_;
        const size_t end = std::min(chunks_.size(), begin + window);
        std::vector<QByteArray> parts(end - begin);
        std::vector<QString> errors(end - begin);
        RunInBlocks(
            qint64(end - begin), 1, WorkerCount(),
            [&](qint64 b, qint64 e) {
                // Each chunk writes only its own slot of `parts` and `errors`, so the workers need
                // no lock.
                for (qint64 k = b; k < e; ++k)
                    parts[size_t(k)] = PaintChunk(begin + size_t(k), errors[size_t(k)]);
                return true;
            },
            control_);
        // Checked before joining, because a stopped run may have left some parts unpainted.
        if (control_ && control_->stopRequested()) {
            error = u"已停止"_s;
            return false;
        }
        // Joined in chunk order whichever worker finished first, which keeps the pages in
        // sequence; of several errors the earliest chunk's is reported.
        for (size_t k = 0; k < parts.size(); ++k) {
            if (!errors[k].isEmpty()) {
                error = errors[k];
                return false;
            }
            if (!joiner_.Append(parts[k], block, error)) return false;
            // Frees each part as soon as it is copied, so that the window is not held twice.
            parts[k] = {};
        }
        nextChunk_ = end;
        ReleaseFreedMemory();
        return true;
    }

    const DocumentSource& source_;
    const QDateTime created_;
    JobControl* control_;
    const std::vector<qsizetype> flows_;
    // Filled once by Count; after that the workers only read it.
    DocumentPages counted_;
    // Half-open ranges of flow indexes, in page order.
    std::vector<std::pair<size_t, size_t>> chunks_;
    size_t nextChunk_ = 0;
    int total_ = 0;
    PdfJoiner joiner_;
    Stage stage_ = Stage::Count;
};

}  // namespace

FillBlock PdfWriting(const DocumentSource& source, const QDateTime& created, JobControl* control) {
    // The callback shares the stream, so copies of it continue the same file. The font is not
    // checked here: WriteReport does that first, as RenderPdf does for itself.
    auto stream = std::make_shared<PdfStream>(source, created, control);
    return [stream](QByteArray& block, QString& error) { return stream->next(block, error); };
}

PdfResult RenderPdf(const Document& document, const QDateTime& created) {
    PdfResult result;
    if (const QString missing = MissingFontProblem(); !missing.isEmpty()) {
        result.error = missing;
        return result;
    }
    const DocumentSource source = SourceOf(document);
    PdfStream stream(source, created, nullptr);
    // The body is empty because each call appends straight to the result. With no control, nothing
    // can stop it early.
    while (stream.next(result.bytes, result.error)) {
    }
    if (!result.ok()) {
        // Drops the blocks made before the failure, so that a failed result holds no partial file.
        result.bytes.clear();
        return result;
    }
    result.pages = stream.pages();
    return result;
}

}  // namespace ormolan::report
