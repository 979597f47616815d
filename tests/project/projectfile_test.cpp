// The project file: a document survives the file text for text, the books rebuilt from it
// are the books "计算" built, and every bad file is refused with the message naming its fault.

#include "project/projectfile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <functional>

#include "project_fixture.h"
#include "work/workers.h"

using namespace ormolan;
using namespace ormolan::testing;
using namespace Qt::Literals::StringLiterals;

namespace {

// Three different times let a test tell which pile's compute a book's footer came from. The third
// has no clock time, so a date alone must come through the file unchanged as well.
const QString kTime1 = u"计算时间：2026/12/22 9:15:02"_s;
const QString kTime2 = u"计算时间：2026/12/22 9:16:40"_s;
const QString kTime3 = u"计算时间：2026/12/22"_s;

// One input of the round trip. The request becomes both the computed piles and the main screen's
// inputs, while `expanded` reaches only the screen part of the document, because no pile carries
// it.
struct RoundTripCase {
    const char* name;
    CapacityRequest request;
    bool expanded;
};

// The request is taken by value, so the change is made to a copy and the adjusted request can
// stand inside a table entry as an expression.
CapacityRequest With(CapacityRequest r, const std::function<void(CapacityRequest&)>& change) {
    change(r);
    return r;
}

// The order matters to other tests: ManyPiles goes through the cases in turn by index modulo their
// number, and the test of the file's first lines takes the last one and looks for its odd size
// texts. A new case therefore belongs before the last. Each request must compute without a stop,
// since DirectBooks asserts that.
std::vector<RoundTripCase> RoundTripCases() {
    using S = SectionType;
    using M = ResistanceMode;
    using B = InterpolationBasis;
    using P = ResultPrecision;
    return {
        {"round, interpolated by strength, units, 1 layer", Request(S::Round, 1), false},
        {"elliptical, specified, two decimals, 9 layers",
         Request(S::Elliptical, 9, M::Specified, B::RockStrength, P::TwoDecimals), true},
        {"rectangle with sides exchanged, larger of both, by degree, tens",
         With(Request(S::Rectangular, 3, M::LargerOfBoth, B::WeatheringAndDegree, P::Tens),
              [](CapacityRequest& r) { r.sizeText1 = u"600"_s; }),
         false},
        {"square, smaller of both, by index, hundreds",
         With(Request(S::Rectangular, 2, M::SmallerOfBoth, B::WeatheringAndIndex, P::Hundreds),
              [](CapacityRequest& r) { r.sizeText2 = r.sizeText1; }),
         true},
        {"coefficient on, one decimal",
         With(Request(S::Round, 2, M::Interpolated, B::RockStrength, P::OneDecimal),
              [](CapacityRequest& r) {
                  // The text is changed together with the switch, so the coefficient is in use and
                  // differs from the 1.0 that Request puts in.
                  r.coefficientOn = true;
                  r.coefficientText = u"1.15"_s;
              }),
         false},
        {"specified with empty cells",
         With(Request(S::Round, 2, M::Specified),
              [](CapacityRequest& r) {
                  // Columns 2 to 5 are emptied, while the layer number, the column after it and
                  // the last two columns stay filled. The specified mode still computes from
                  // these, so empty cells must come back from the file as empty texts and not as a
                  // fault.
                  for (LayerTexts& row : r.layers) row[2] = row[3] = row[4] = row[5] = QString();
              }),
         false},
        {"odd but accepted texts",
         With(Request(S::Elliptical, 2),
              [](CapacityRequest& r) {
                  // These texts parse as numbers but are not in the form a program would print: an
                  // exponent, a leading blank, a trailing zero. A file that stored numbers would
                  // give back 1500 or 0.5, so they show that the typed text itself is kept.
                  r.sizeText1 = u"1.5e3"_s;
                  r.sizeText2 = u" 800"_s;
                  r.layers[1][1] = u"0.50"_s;
                  r.layers[0][5] = u" 35"_s;
                  r.coefficientText = u"abc"_s;  // not read while the switch is off
              }),
         false},
    };
}

// Puts three piles into the books, the middle one with its own precision, and then fills the parts
// of the document that a compute leaves alone. The caller's `books` keep the lines as they were
// built pile by pile, which is the reference for the books rebuilt from the file.
ProjectDocument DocumentOf(const RoundTripCase& c, DirectBooks& books) {
    books.Compute(c.request, kTime1);
    CapacityRequest second = c.request;
    second.precision = ResultPrecision::TwoDecimals;
    books.Compute(second, kTime2);
    books.Compute(c.request, kTime3);
    // The copy is taken after the third compute, so it holds all three piles and the third time as
    // its footer. The changes below go to the copy only and leave `books.document` as it was.
    ProjectDocument document = books.document;
    document.screen.request = c.request;
    document.screen.expanded = c.expanded;
    // A trailing zero and a leading blank again, this time in the optimization's texts, which no
    // compute reads here.
    document.optimization.ranges[1] = {u"800"_s, u"1500.0"_s, u" 100"_s};
    document.optimization.raMinText = u"0"_s;
    document.info.projectName = u"滨江花园二期"_s;
    document.info.date = u"2026年12月22日"_s;
    return document;
}

// The documents are compared by value and also by what the writer makes of them, so a difference
// that shows in only one of the two ways still fails the test.
void ExpectSameDocument(const ProjectDocument& a, const ProjectDocument& b) {
    EXPECT_TRUE(a == b);
    EXPECT_EQ(ProjectFileBytes(a), ProjectFileBytes(b));
}

}  // namespace

TEST(ProjectFile, RoundTripKeepsEveryTextAndRebuildsBothBooksByteForByte) {
    for (const RoundTripCase& c : RoundTripCases()) {
        SCOPED_TRACE(c.name);
        DirectBooks books;
        const ProjectDocument document = DocumentOf(c, books);
        const ProjectReading reading = ParseProjectFile(ProjectFileBytes(document));
        ASSERT_TRUE(reading.ok()) << reading.error.toStdString();
        ExpectSameDocument(*reading.document, document);
        // Compared with the case's own request and not with the document, so the text is checked
        // against what was put in at the start.
        EXPECT_EQ(reading.document->screen.request.sizeText1, c.request.sizeText1);
        // An editor's byte-order mark changes nothing.
        const ProjectReading marked = ParseProjectFile("\xEF\xBB\xBF" + ProjectFileBytes(document));
        ASSERT_TRUE(marked.ok()) << marked.error.toStdString();
        EXPECT_TRUE(*marked.document == document);
        EXPECT_EQ(reading.books.table, books.table);
        EXPECT_EQ(reading.books.text, books.text);
        EXPECT_EQ(reading.books.pileCount, 3);
        // 3 is both books together, text and table, which is what DirectBooks sets after each
        // compute.
        EXPECT_EQ(reading.books.unsaved, 3);
        // Each pile as its compute left it, for the pile list and the report.
        ASSERT_EQ(reading.books.piles.size(), 3u);
        // The rebuilt piles are held against a fresh compute of the same request. The middle pile
        // differs from its neighbours in precision, so results given to the wrong pile can show
        // here.
        for (std::size_t i = 0; i < 3; ++i) {
            const CapacityOutcome outcome = ComputeCapacity(document.piles[i].request);
            EXPECT_EQ(reading.books.piles[i].result.ra, outcome.result.ra);
            EXPECT_EQ(reading.books.piles[i].design.size1, outcome.design.size1);
            EXPECT_EQ(reading.books.piles[i].record.qu, outcome.result.qu);
        }
    }
}

// Only the pile computed at the first time is left, yet both footers still show the second time.
// The footer therefore can't be derived from the remaining piles: the document has to carry
// `footerTime` of its own, and a rebuild that took the last pile's time would end with the first
// time instead.
TEST(ProjectFile, RemovedPilesKeepTheFooterTimeOfThePileThatWent) {
    DirectBooks books;
    const CapacityRequest request = Request(SectionType::Round, 2);
    books.Compute(request, kTime1);
    books.Compute(request, kTime2);
    books.RemoveLast();
    EXPECT_EQ(books.text.last(), kTime2);
    // The table's lines are joined before the search because the time need not be a whole line
    // there, unlike in the text book, where it is the last line.
    EXPECT_TRUE(books.table.join(u'\n').contains(kTime2));
    const ProjectDocument document = books.document;
    EXPECT_EQ(document.footerTime, kTime2);
    const ProjectReading reading = ParseProjectFile(ProjectFileBytes(document));
    ASSERT_TRUE(reading.ok()) << reading.error.toStdString();
    EXPECT_EQ(reading.books.table, books.table);
    EXPECT_EQ(reading.books.text, books.text);
    EXPECT_EQ(reading.books.pileCount, 1);

    // With the last pile gone the footer time is cleared and no book counts as unsaved, so the
    // file must open to two books without a single line, not to a heading or a footer without
    // piles.
    books.RemoveLast();
    const ProjectReading empty = ParseProjectFile(ProjectFileBytes(books.document));
    ASSERT_TRUE(empty.ok());
    EXPECT_TRUE(empty.books.table.isEmpty());
    EXPECT_TRUE(empty.books.text.isEmpty());
    EXPECT_EQ(empty.books.pileCount, 0);
    EXPECT_EQ(empty.books.unsaved, 0);
}

// Enough piles of every kind for the books to be rebuilt in many pieces at once.
ProjectDocument ManyPiles(DirectBooks& books, int count) {
    const std::vector<RoundTripCase> cases = RoundTripCases();
    for (int i = 0; i < count; ++i) {
        CapacityRequest request = cases[std::size_t(i) % cases.size()].request;
        // The case's own precision is replaced by one of the five in turn. With seven cases and
        // five precisions the pairs repeat only after 35 piles, so every case meets every
        // precision in a long list.
        request.precision = static_cast<ResultPrecision>(i % 5);
        // The minute runs from 10 to 59 and then starts again, which keeps it at two digits. Pile
        // 0 gets 10:10:00, pile 49 gets 10:59:00 and pile 50 gets 10:10:00 again.
        books.Compute(request, u"计算时间：2026/12/22 10:"_s + QString::number(10 + i % 50) + u":00"_s);
    }
    return books.document;
}

TEST(ProjectFile, ManyPilesAreRebuiltInFileOrderWithTheLastFooter) {
    DirectBooks books;
    const ProjectDocument document = ManyPiles(books, 103);
    const ProjectReading reading = ParseProjectFile(ProjectFileBytes(document));
    ASSERT_TRUE(reading.ok()) << reading.error.toStdString();
    EXPECT_EQ(reading.books.table, books.table);
    EXPECT_EQ(reading.books.text, books.text);
    EXPECT_EQ(reading.books.pileCount, 103);
    // The last of the 103 piles has index 102, and 102 % 50 is 2, so its minute is 10 + 2 = 12.
    // Any other minute would mean that the footer was taken from a pile further up the list.
    EXPECT_EQ(reading.books.text.last(), u"计算时间：2026/12/22 10:12:00"_s);
    EXPECT_EQ(TextBookPileStarts(reading.books.text).size(), 103u);
    // The piles without the books' lines: the same piles, no line made.
    const RebuiltBooks unlined = RebuildBooks(*reading.document, nullptr, BookLines::Left);
    // Leaving the lines out must not leave the computing out: each pile's result and the pile
    // count are the same as in the full rebuild.
    ASSERT_TRUE(unlined.ok());
    EXPECT_TRUE(unlined.table.isEmpty() && unlined.text.isEmpty());
    ASSERT_EQ(unlined.piles.size(), reading.books.piles.size());
    for (std::size_t i = 0; i < unlined.piles.size(); ++i)
        EXPECT_EQ(unlined.piles[i].result.ra, reading.books.piles[i].result.ra);
    EXPECT_EQ(unlined.pileCount, 103);
}

TEST(ProjectFile, TheFirstPileThatNoLongerComputesInTheFileIsNamed) {
    DirectBooks books;
    const ProjectDocument valid = ManyPiles(books, 100);
    // Each call starts from a fresh copy of the valid document and gives the listed piles a
    // diameter of 0. The file text itself is in order, so the fault comes up only when the piles
    // are computed again.
    const auto broken = [&](std::initializer_list<int> piles) {
        ProjectDocument d = valid;
        for (int i : piles) {
            d.piles[std::size_t(i)].request = Request(SectionType::Round, 1);
            d.piles[std::size_t(i)].request.sizeText1 = u"0"_s;
        }
        return ParseProjectFile(ProjectFileBytes(d));
    };
    struct Case {
        std::initializer_list<int> piles;
        QString message;
    };
    // The indices count from 0 and the messages from 1. In the last case piles 96, 41 and 42 are
    // broken, listed with the latest first, and pile 41 must be named: the lowest number in the
    // file wins, not the fault that happens to be found first.
    for (const Case& c : {Case{{98}, u"第 99 根桩无法重新计算：桩身直径数据有错"_s},
                          Case{{7, 80}, u"第 8 根桩无法重新计算：桩身直径数据有错"_s},
                          Case{{95, 40, 41}, u"第 41 根桩无法重新计算：桩身直径数据有错"_s}}) {
        const ProjectReading reading = broken(c.piles);
        EXPECT_FALSE(reading.ok());
        // Messages are compared as standard strings so that a mismatch is printed as readable
        // text.
        EXPECT_EQ(reading.error.toStdString(), c.message.toStdString());
        EXPECT_TRUE(reading.books.table.isEmpty());
    }
}

// The piles of a file are read apart from the rest of it, on the workers; the whole file read
// as one JSON document is the reference, for files the program writes and for files of every
// other shape: Qt's formatting (its own key order and blanks), faults in the piles, in the
// fields read before them and in the JSON itself, "piles" twice or written with an escape.
TEST(ProjectFile, PilesReadApartReadAsTheWholeFile) {
    DirectBooks books;
    ProjectDocument valid = ManyPiles(books, 300);
    // A pile being changed and a named pile make the document hold the fields that the cases below
    // bend: the number 301 is one past the piles, and the name of pile 201 is given to pile 251 as
    // well.
    valid.editingPile = 120;
    valid.piles[200].name = u"北区P2"_s;
    const QByteArray written = ProjectFileBytes(valid);
    const QJsonObject top = QJsonDocument::fromJson(written).object();
    // The file with its piles changed, as Qt writes a JSON document.
    const auto withPiles = [&](const std::function<void(QJsonArray&)>& change) {
        // Qt's JSON objects and arrays are values, so `piles` is a copy. The change takes effect
        // only because the array is put back into the books and the books into the top object, in
        // this order.
        QJsonObject object = top, booksObject = object.value(u"books"_s).toObject();
        QJsonArray piles = booksObject.value(u"piles"_s).toArray();
        change(piles);
        booksObject.insert(u"piles"_s, piles);
        object.insert(u"books"_s, booksObject);
        return QJsonDocument(object).toJson(QJsonDocument::Indented);
    };
    const auto withPile = [&](qsizetype i, const std::function<void(QJsonObject&)>& change) {
        return withPiles([&](QJsonArray& piles) {
            QJsonObject pile = piles.at(i).toObject();
            change(pile);
            piles.replace(i, pile);
        });
    };
    // The whole file read as one document: its fault, else its document.
    const auto whole = [](const QByteArray& bytes) {
        QJsonParseError error;
        const QJsonDocument json = QJsonDocument::fromJson(bytes, &error);
        if (error.error != QJsonParseError::NoError) {
            // The message is put together in the same words as the file reader's, with the offset
            // Qt reports, so that the two ways of reading can be compared by their full text.
            ProjectReading reading;
            reading.error =
                u"文件不是有效的 JSON（第 "_s + QString::number(error.offset) + u" 个字节附近有错）"_s;
            return reading;
        }
        return ProjectFromJson(json.object());
    };
    // Both ways must agree on the fault, or else on the document and the text book made from it.
    // The reading made apart is returned so that a caller can also check its message against a
    // fixed text: two readings that agree on a wrong message would pass here.
    const auto readsAsWhole = [&](const QByteArray& bytes) {
        ProjectReading apart = ParseProjectFile(bytes);
        const ProjectReading reference = whole(bytes);
        EXPECT_EQ(apart.error.toStdString(), reference.error.toStdString());
        EXPECT_EQ(apart.ok(), reference.ok());
        if (apart.ok() && reference.ok()) {
            EXPECT_TRUE(*apart.document == *reference.document);
            EXPECT_TRUE(apart.books.text == RebuildBooks(*reference.document).text);
        }
        return apart;
    };

    // Read apart, the document is the one read whole, and the progress counts every pile
    // twice (read, then computed again).
    for (const QByteArray& bytes : {written, CompactProjectText(valid),
                                    withPile(250, [](QJsonObject& p) { p.insert(u"备注"_s, 7); })}) {
        JobControl control;
        const ProjectReading reading = ParseProjectFile(bytes, &control);
        ASSERT_TRUE(reading.ok()) << reading.error.toStdString();
        EXPECT_EQ(reading.document->piles[200].name, u"北区P2"_s);
        EXPECT_EQ(reading.document->editingPile, 120);
        // 300 piles counted twice make 600. The number done must reach the total exactly, or a
        // progress display would stop short of the end or run past it.
        EXPECT_EQ(control.done(), 600);
        EXPECT_EQ(control.total(), 600);
        readsAsWhole(bytes);
    }

    // Pile 11 gets a time of the wrong type, and the last "time" of the text, far behind it, gets
    // a broken literal in front. Read from the top, the pile's fault comes first, but a text that
    // isn't JSON has no fields to judge, so the JSON fault must be the one reported.
    QByteArray brokenAfterAFault = withPile(10, [](QJsonObject& p) { p.insert(u"time"_s, 5); });
    brokenAfterAFault.insert(brokenAfterAFault.lastIndexOf("\"time\""), "\"t\": tru, ");
    QByteArray editingBeyond = written;
    editingBeyond.replace("\"editing\": 120", "\"editing\": 301");
    // JSON readers differ on a key that occurs twice. Which of the two lists counts is left to
    // Qt's reader here: the file must open, and reading the piles apart must end with the same
    // document.
    QByteArray piledTwice = written;
    piledTwice.replace("\"unsaved\"", R"("piles": [], "unsaved")");
    QByteArray escaped = written;
    escaped.replace("\"piles\"", R"("pil\u0065s")");
    // The cut falls just before the first "time" of the second half, between two fields of a pile.
    // The text then ends in blanks, which is why the expected position is the length after
    // trimming.
    const QByteArray stopped = written.left(written.indexOf("\"time\"", written.size() / 2));
    struct Case {
        const char* name;
        QByteArray bytes;
        QString message;  // as the user reads it; empty: opens
    };
    for (const Case& c : {
             Case{"a pile's field of the wrong type",
                  withPile(150, [](QJsonObject& p) { p.insert(u"time"_s, 5); }),
                  u"第 151 根桩的字段 time 应为文字"_s},
             Case{"a pile without a field", withPile(299, [](QJsonObject& p) { p.remove(u"size1"_s); }),
                  u"第 300 根桩缺少字段 size1"_s},
             Case{"a pile that is no object", withPiles([](QJsonArray& p) { p.replace(5, 7); }),
                  u"第 6 根桩应为对象"_s},
             Case{"two piles of one name",
                  withPile(250, [](QJsonObject& p) { p.insert(u"name"_s, u"北区P2"_s); }),
                  u"第 251 根桩的名称“北区P2”与第 201 根桩相同"_s},
             Case{"the pile being changed beyond the piles", editingBeyond,
                  u"计算书的字段 editing 的值 301 超出范围 0～300"_s},
             Case{"JSON broken after a pile's fault", brokenAfterAFault, whole(brokenAfterAFault).error},
             Case{"the file stops in a pile", stopped,
                  u"文件不完整（在第 "_s + QString::number(stopped.trimmed().size()) + u" 个字节处中断）"_s},
             Case{"piles twice", piledTwice, {}},
             Case{"piles written with an escape", escaped, {}},
         }) {
        SCOPED_TRACE(c.name);
        // (`whole` words only a fault inside the text as the file's reading does.)
        const ProjectReading reading =
            c.message.startsWith(u"文件不完整"_s) ? ParseProjectFile(c.bytes) : readsAsWhole(c.bytes);
        EXPECT_EQ(reading.error.toStdString(), c.message.toStdString());
    }
    // The expected message of the broken file was itself made by `whole`, so this makes sure that
    // it is the JSON fault and not the fault of pile 11.
    EXPECT_TRUE(whole(brokenAfterAFault).error.startsWith(u"文件不是有效的 JSON（第 "_s));
}

// A long list of piles is written and checked a block of piles at a time on the workers: the
// bytes are the piles' own texts one after another, and the first pile the reader would refuse
// is named whatever block it is in.
TEST(ProjectFile, ManyPilesAreWrittenOneAfterAnother) {
    DirectBooks books;
    ProjectDocument many = ManyPiles(books, 700);
    QByteArray piles;
    // The comma is put before each pile except the first, so the expected text is exactly what
    // stands between the brackets of the compact form.
    for (const BookPileEntry& pile : many.piles) piles += (piles.isEmpty() ? "" : ",") + PileText(pile);
    EXPECT_TRUE(CompactProjectText(many).contains("\"piles\":[" + piles + "]"));
    const QByteArray written = ProjectFileBytes(many);
    // The patterns include the indentation, 12 blanks for a pile's brace and 16 for its fields, so
    // only the piles themselves are counted. 700 piles have 699 places where one ends and the next
    // begins; a missing separator where two blocks meet would lower the second count.
    EXPECT_EQ(written.count("\n            {\n                \"section\""), 700);
    EXPECT_EQ(written.count("\n            },\n            {\n"), 699);
    const ProjectReading reading = ParseProjectFile(written);
    ASSERT_TRUE(reading.ok()) << reading.error.toStdString();
    EXPECT_TRUE(*reading.document == many);

    // The faults pile up, since an earlier one is not mended: first pile 700 is bad, then 301 and
    // 700, then 4, 301 and 700. Each new fault lies before the others, so the one just added is
    // always the one to be named.
    for (const std::size_t bad : {std::size_t(699), std::size_t(300), std::size_t(3)}) {
        many.piles[bad].timeText = u"计算\u0001时间"_s;
        const QString fault = ProjectFault(many);
        EXPECT_TRUE(fault.startsWith(u"第 "_s + QString::number(bad + 1) + u" 根桩"_s))
            << fault.toStdString();
    }
}

TEST(ProjectFile, TheFileStartsWithFormatAndVersionAndHoldsTextsAsTyped) {
    DirectBooks books;
    RoundTripCase c = RoundTripCases().back();
    const QByteArray bytes = ProjectFileBytes(DocumentOf(c, books));
    // The format and the version stand at the very start, in the writer's own order. Files that
    // went through QJsonDocument elsewhere in these tests have their keys sorted instead, so the
    // reader can't rely on this order.
    EXPECT_TRUE(bytes.startsWith("{\n    \"format\": \"ormolan-project\",\n    \"version\": 1,\n"));
    EXPECT_TRUE(bytes.contains("\"size1\": \"1.5e3\""));
    EXPECT_TRUE(bytes.contains("\"size2\": \" 800\""));
    EXPECT_TRUE(bytes.contains(u"\"projectName\": \"滨江花园二期\""_s.toUtf8()));
    EXPECT_TRUE(QJsonDocument::fromJson(bytes).isObject());
}

// ---- bad files -----------------------------------------------------------------------

namespace {

// The sound file that the bad ones are made from: three piles and a main screen, each with two
// layers. The paths in the table of bad files rely on these counts, such as books/piles/2 for the
// last pile. It is built anew on each call, so no edit carries over into the next case.
QJsonObject ValidObject() {
    DirectBooks books;
    const CapacityRequest request = Request(SectionType::Round, 2);
    books.Compute(request, kTime1);
    books.Compute(request, kTime2);
    books.Compute(request, kTime3);
    books.document.screen.request = request;
    return ProjectToJson(books.document);
}

// Changes one member of the object at a path of keys and array indices.
using Edit = std::function<void(QJsonValueRef)>;
// Declared ahead because the two overloads call each other, one step of the path at a time.
void EditAt(QJsonObject& object, QStringList path, const Edit& edit);
// Goes down the path on copies and writes each copy back on the way up. For books/piles/1/size1
// the steps are the books object, the piles array, its element 1 and the value of size1, where the
// path is empty and the edit runs. Without the assignments back to `ref` the edit would change
// only the innermost copy. An index has to exist in its array, as nothing is added there.
void EditAt(QJsonValueRef ref, QStringList path, const Edit& edit) {
    if (path.isEmpty()) return edit(ref);
    if (ref.isArray()) {
        QJsonArray array = ref.toArray();
        const int index = path.takeFirst().toInt();
        EditAt(array[index], path, edit);
        ref = array;
    } else {
        QJsonObject object = ref.toObject();
        EditAt(object, path, edit);
        ref = object;
    }
}
// Needs at least one key in the path. The other overload keeps to this, as it runs the edit itself
// once the path is empty.
void EditAt(QJsonObject& object, QStringList path, const Edit& edit) {
    const QString key = path.takeFirst();
    // A last key that isn't there yet is put in as null first, so the edit has a value to assign
    // to.
    if (path.isEmpty() && !object.contains(key)) object.insert(key, QJsonValue());
    EditAt(object[key], path, edit);
}

QByteArray Edited(const QString& path, const QJsonValue& value) {
    QJsonObject object = ValidObject();
    EditAt(object, path.split(u'/'), [&](QJsonValueRef ref) { ref = value; });
    return QJsonDocument(object).toJson();
}

// A member can only be removed from the object that holds it, so the path is followed up to the
// last key and the edit is made on the parent. For books/piles/2/precision that is pile 2, and for
// a single key such as format it is the top object.
QByteArray Without(const QString& path) {
    QJsonObject object = ValidObject();
    QStringList keys = path.split(u'/');
    const QString last = keys.takeLast();
    if (keys.isEmpty())
        object.remove(last);
    else
        EditAt(object, keys, [&](QJsonValueRef ref) {
            QJsonObject o = ref.toObject();
            o.remove(last);
            ref = o;
        });
    return QJsonDocument(object).toJson();
}

// The rows are numbered from 1 in order, so a file given ten of them, or none, has its number of
// layers as the only fault and not a wrong layer number too.
QJsonArray Layers(int count) {
    QJsonArray out;
    for (int i = 0; i < count; ++i) {
        QJsonArray row;
        for (const QString& cell : FullRow(i + 1)) row.append(cell);
        out.append(row);
    }
    return out;
}

}  // namespace

// Apart from the few given as raw bytes, each file is the sound one with a single thing changed,
// so the message can only be about that change. The whole wording is compared, because it is what
// the user reads to find the place.
TEST(ProjectFile, BadFilesAreRefusedWithTheirFault) {
    const QByteArray valid = QJsonDocument(ValidObject()).toJson();
    const QByteArray truncated = valid.left(valid.size() / 2);
    struct Case {
        const char* name;
        QByteArray bytes;
        QString message;
    };
    // Paths count from 0 and messages from 1: the cell at books/piles/0/layers/0/5 is reported as
    // pile 1, layer 1, column 6. In the last case the object is level 1 and its opening takes 5
    // bytes, so the 1024th bracket opens level 1025 at byte 5 + 1024 = 1029, the position in the
    // message.
    const Case cases[] = {
        {"empty", "  \n", u"文件是空的"_s},
        {"not JSON", "ormolan", u"文件不是有效的 JSON（第 1 个字节附近有错）"_s},
        {"truncated", truncated,
         u"文件不完整（在第 "_s + QString::number(truncated.trimmed().size()) + u" 个字节处中断）"_s},
        {"an array", "[1, 2]", u"这不是 Ormolan 项目文件"_s},
        {"another format", Edited(u"format"_s, u"ormolan-candidates"_s), u"这不是 Ormolan 项目文件"_s},
        {"no format", Without(u"format"_s), u"这不是 Ormolan 项目文件"_s},
        {"newer version", Edited(u"version"_s, 3),
         u"文件的版本 3 比本程序能读的版本 2 新，请用更新的程序打开"_s},
        {"version 0", Edited(u"version"_s, 0), u"文件的版本 0 无效"_s},
        {"version as text", Edited(u"version"_s, u"1"_s), u"文件的字段 version 应为整数"_s},
        {"no version", Without(u"version"_s), u"文件缺少字段 version"_s},
        {"no screen", Without(u"screen"_s), u"文件缺少字段 screen"_s},
        {"books not an object", Edited(u"books"_s, 3), u"文件的字段 books 应为对象"_s},
        {"pile without precision", Without(u"books/piles/2/precision"_s), u"第 3 根桩缺少字段 precision"_s},
        {"precision as text", Edited(u"books/piles/1/precision"_s, u"2"_s),
         u"第 2 根桩的字段 precision 应为整数"_s},
        {"precision 1.5", Edited(u"books/piles/0/precision"_s, 1.5), u"第 1 根桩的字段 precision 应为整数"_s},
        {"precision out of range", Edited(u"books/piles/0/precision"_s, 5),
         u"第 1 根桩的字段 precision 的值 5 超出范围 0～4"_s},
        {"mode out of range", Edited(u"screen/mode"_s, 7), u"主界面的字段 mode 的值 7 超出范围 0～3"_s},
        {"square on the main screen", Edited(u"screen/section"_s, 3),
         u"主界面的字段 section 的值 3 超出范围 0～2"_s},
        {"basis -1", Edited(u"books/piles/1/basis"_s, -1), u"第 2 根桩的字段 basis 的值 -1 超出范围 0～2"_s},
        {"switch as text", Edited(u"screen/coefficientOn"_s, u"是"_s),
         u"主界面的字段 coefficientOn 应为是或否（true 或 false）"_s},
        {"10 layers", Edited(u"screen/layers"_s, Layers(10)), u"主界面的岩层数 10 不在 1～9 之间"_s},
        {"no layer", Edited(u"books/piles/0/layers"_s, Layers(0)), u"第 1 根桩的岩层数 0 不在 1～9 之间"_s},
        {"layers not an array", Edited(u"screen/layers"_s, u"1"_s), u"主界面的字段 layers 应为数组"_s},
        {"a row of 7 cells",
         Edited(u"books/piles/0/layers/1"_s, QJsonArray{"1", "2", "3", "4", "5", "6", "7"}),
         u"第 1 根桩第 2 层应为 8 个文字的数组"_s},
        {"a number in a cell", Edited(u"books/piles/0/layers/0/5"_s, 35),
         u"第 1 根桩第 1 层第 6 列应为文字"_s},
        {"a tab in a cell", Edited(u"books/piles/1/layers/0/1"_s, u"1\t5"_s),
         u"第 2 根桩第 1 层第 2 列的文字含有控制字符"_s},
        {"a line break in a size", Edited(u"screen/size1"_s, u"1000\n"_s),
         u"主界面的字段 size1 含有控制字符"_s},
        {"a C1 control in the time", Edited(u"books/piles/0/time"_s, u"计算时间\u0085"_s),
         u"第 1 根桩的字段 time 含有控制字符"_s},
        {"a pile that is no object", Edited(u"books/piles/1"_s, 5), u"第 2 根桩应为对象"_s},
        {"unsaved 4", Edited(u"books/unsaved"_s, 4), u"计算书的字段 unsaved 的值 4 超出范围 0～3"_s},
        {"7 range rows", Edited(u"optimization/ranges"_s, QJsonArray() << QJsonArray{"1", "4", "1"}),
         u"优化设置的字段 ranges 应有 8 行，现有 1 行"_s},
        {"a range row of 2", Edited(u"optimization/ranges/3"_s, QJsonArray{"1", "4"}),
         u"优化设置第 4 行应为 3 个文字的数组"_s},
        {"no Ra maximum", Without(u"optimization/raMax"_s), u"优化设置缺少字段 raMax"_s},
        {"no designer", Without(u"projectInfo/designer"_s), u"项目信息缺少字段 designer"_s},
        {"a pile that does not compute", Edited(u"books/piles/1/size1"_s, u"0"_s),
         u"第 2 根桩无法重新计算：桩身直径数据有错"_s},
        {"a lone surrogate in a size", Edited(u"screen/size1"_s, u"12"_s + QChar(0xD800)),
         u"主界面的字段 size1 含有无效的字符 U+D800"_s},
        {"a lone low surrogate in a cell",
         Edited(u"books/piles/2/layers/0/2"_s, QString(QChar(0xDC01)) + u"风化"_s),
         u"第 3 根桩第 1 层第 3 列的文字含有无效的字符 U+DC01"_s},
        {"a layer number 7", Edited(u"screen/layers/0/0"_s, u"7"_s),
         u"主界面第 1 层第 1 列应为层号 1，现为“7”"_s},
        {"a layer number x", Edited(u"books/piles/0/layers/1/0"_s, u"x"_s),
         u"第 1 根桩第 2 层第 1 列应为层号 2，现为“x”"_s},
        {"a layer number with an emoji", Edited(u"books/piles/0/layers/0/0"_s, u"1😀"_s),
         u"第 1 根桩第 1 层第 1 列应为层号 1，现为“1😀”"_s},
        {"a layer number 01", Edited(u"books/piles/1/layers/0/0"_s, u"01"_s),
         u"第 2 根桩第 1 层第 1 列应为层号 1，现为“01”"_s},
        // The pile being changed names the real range of its piles, whatever the value.
        {"editing beyond the piles", Edited(u"books/editing"_s, 1000000001),
         u"计算书的字段 editing 的值 1000000001 超出范围 0～3"_s},
        {"editing beyond an int", Edited(u"books/editing"_s, 5e12),
         u"计算书的字段 editing 的值 5000000000000 超出范围 0～3"_s},
        {"editing -1", Edited(u"books/editing"_s, -1), u"计算书的字段 editing 的值 -1 超出范围 0～3"_s},
        {"editing 1.5", Edited(u"books/editing"_s, 1.5), u"计算书的字段 editing 应为整数"_s},
        // Nested deeper than Qt's reader takes (1024 levels): said so, not "not JSON".
        {"nested too deep", "{\"a\":" + QByteArray(1100, '[') + QByteArray(1100, ']') + "}",
         u"文件中的对象和数组嵌套超过 1024 层（第 1029 个字节处），本程序无法读取"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProjectReading reading = ParseProjectFile(c.bytes);
        EXPECT_FALSE(reading.ok());
        EXPECT_EQ(reading.error.toStdString(), c.message.toStdString());
    }
}

TEST(ProjectFile, ReadingAFileNamesItAndRefusesAHugeOneUnread) {
    // The files live in a directory of their own that is deleted with this object at the end of
    // the test, so it has to be declared before anything that uses a path in it.
    QTemporaryDir dir;
    const QString good = dir.filePath(u"工程一.ormolan"_s);
    DirectBooks books;
    books.Compute(Request(SectionType::Round, 1), kTime1);
    ASSERT_TRUE(WriteProjectFile(good, books.document).ok());
    const ProjectReading reading = ReadProjectFile(good);
    ASSERT_TRUE(reading.ok()) << reading.error.toStdString();
    EXPECT_EQ(reading.books.text, books.text);

    const QString huge = dir.filePath(u"huge.ormolan"_s);
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // One byte past the limit is enough to be refused. The block around it closes the file
        // before it is read.
        ASSERT_TRUE(file.resize(kMaxProjectFileBytes + 1));  // sparse: nothing to read
    }
    const QString prefix = u"无法打开文件 "_s + QDir::toNativeSeparators(dir.path()) + u"/"_s;
    EXPECT_EQ(ReadProjectFile(huge).error, prefix + u"huge.ormolan：文件大于 256 MB，不是本程序的项目文件"_s);
    EXPECT_EQ(ReadProjectFile(dir.filePath(u"none.ormolan"_s)).error, prefix + u"none.ormolan：文件不存在"_s);
    QDir(dir.path()).mkdir(u"folder.ormolan"_s);
    EXPECT_EQ(ReadProjectFile(dir.filePath(u"folder.ormolan"_s)).error,
              prefix + u"folder.ormolan：这不是一个文件"_s);
    // A link is followed; a loop of links or a link to nothing is not a missing file, and a
    // device is read no more than a folder.
    const QString loop = dir.filePath(u"loop.ormolan"_s);
    // The link points to itself, so following it never arrives at a file.
    ASSERT_EQ(::symlink(QFile::encodeName(loop).constData(), QFile::encodeName(loop).constData()), 0);
    EXPECT_EQ(ReadProjectFile(loop).error, prefix + u"loop.ormolan：符号链接形成循环"_s);
    const QString dangling = dir.filePath(u"dangling.ormolan"_s);
    ASSERT_EQ(::symlink("/nonexistent/x.ormolan", QFile::encodeName(dangling).constData()), 0);
    EXPECT_EQ(ReadProjectFile(dangling).error, prefix + u"dangling.ormolan：链接目标不存在"_s);
    const QString zero = dir.filePath(u"zero.ormolan"_s);
    // /dev/zero has no end, so a reader that went by its content would never finish. What the link
    // leads to has to be looked at before any reading starts.
    ASSERT_EQ(::symlink("/dev/zero", QFile::encodeName(zero).constData()), 0);
    EXPECT_EQ(ReadProjectFile(zero).error, prefix + u"zero.ormolan：这不是一个文件"_s);
}

TEST(ProjectFile, ATextTheReaderWouldRefuseIsNeverSaved) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"工程一.ormolan"_s);
    ProjectDocument document;
    ASSERT_TRUE(WriteProjectFile(path, document).ok());
    // Reads the file inside a function that is called at once, so the handle is closed before the
    // next write to the same path.
    const QByteArray before = [&] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    document.screen.request.layers[0][3] = u"较\t完整"_s;
    // Indices 0 and 3 are layer 1, column 4 in the message. The fault is found before the file is
    // touched, and the comparison further down shows that the earlier save is still there byte for
    // byte.
    EXPECT_EQ(WriteProjectFile(path, document).error, u"无法保存文件 "_s + QDir::toNativeSeparators(path) +
                                                          u"：主界面第 1 层第 4 列的文字含有控制字符"_s);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);

    // A FIFO at the path is no file to replace.
    const QString fifo = dir.filePath(u"fifo.ormolan"_s);
    // Opening a FIFO to read normally waits for a writer, and there is none here. Both calls have
    // to refuse it by its kind, or the test would hang. The mode lets the owner read and write, so
    // missing rights are not the reason for the refusal.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_EQ(WriteProjectFile(fifo, ProjectDocument{}).error,
              u"无法保存文件 "_s + QDir::toNativeSeparators(fifo) + u"：不是普通文件"_s);
    EXPECT_EQ(ReadProjectFile(fifo).error,
              u"无法打开文件 "_s + QDir::toNativeSeparators(fifo) + u"：这不是一个文件"_s);
}

// docs/project-file.md shows what the writer writes for this document.
TEST(ProjectFile, TheDocumentedExampleIsWhatTheWriterWrites) {
    DirectBooks books;
    CapacityRequest request = Request(SectionType::Round, 2, ResistanceMode::Interpolated,
                                      InterpolationBasis::RockStrength, ResultPrecision::Units);
    // Gives the first layer a value different from the second's 1.5, so the two rows of the
    // example can be told apart.
    request.layers[0][1] = u"1.0"_s;
    books.Compute(request, u"计算时间：2026/12/22 9:15:02"_s);
    ProjectDocument document = books.document;
    document.screen.request = request;
    document.info.projectName = u"滨江花园二期"_s;
    document.info.designer = u"王工"_s;
    document.info.date = u"2026年12月22日"_s;
    const QByteArray bytes = ProjectFileBytes(document);
    // With this variable set to a path, the example is also written there, ready to be copied into
    // the document after the format has changed. The comparison below still runs in the same call.
    if (const QByteArray out = qgetenv("ORMOLAN_PROJECT_EXAMPLE"); !out.isEmpty()) {
        QFile file(QString::fromLocal8Bit(out));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QFile doc(QStringLiteral(ORMOLAN_SOURCE_DIR "/docs/project-file.md"));
    ASSERT_TRUE(doc.open(QIODevice::ReadOnly));
    const QByteArray text = doc.readAll();
    // The first JSON block of the document is the one compared, so another such block must not be
    // placed above it.
    const qsizetype start = text.indexOf("```json\n");
    ASSERT_GE(start, 0);
    const qsizetype end = text.indexOf("```\n", start + 8);
    ASSERT_GT(end, start);
    // The opening fence with its line break is 8 bytes long, so the example starts at `start + 8`
    // and has `end - start - 8` bytes. The line break before the closing fence belongs to the
    // compared text, just as the written file ends with one.
    EXPECT_EQ(text.mid(start + 8, end - start - 8).toStdString(), bytes.toStdString());
}

// The writer's own check words a fault as the reader does, for what a screen can hold.
TEST(ProjectFile, TheWriterRefusesWhatTheReaderRefusesInTheSameWords) {
    struct Case {
        const char* name;
        std::function<void(ProjectDocument&)> change;
        QString message;
    };
    // Each change goes into a document with two piles, the first of one layer and the second of
    // two. That is why the wrong layer number is set in the second pile: only there does a second
    // row exist.
    const Case cases[] = {
        {"no layer", [](ProjectDocument& d) { d.screen.request.layers.clear(); },
         u"主界面的岩层数 0 不在 1～9 之间"_s},
        {"square on the main screen",
         [](ProjectDocument& d) { d.screen.request.section = SectionType::Square; },
         u"主界面的字段 section 的值 3 超出范围 0～2"_s},
        {"a line break in a time", [](ProjectDocument& d) { d.piles[1].timeText += u'\n'; },
         u"第 2 根桩的字段 time 含有控制字符"_s},
        {"a tab in a range", [](ProjectDocument& d) { d.optimization.ranges[6][2] = u"1.0d\t"_s; },
         u"优化设置第 7 行第 3 列的文字含有控制字符"_s},
        {"an escape in the designer", [](ProjectDocument& d) { d.info.designer = u"王\x1b工"_s; },
         u"项目信息的字段 designer 含有控制字符"_s},
        {"a tab in the overview", [](ProjectDocument& d) { d.info.overview = u"五层框架\t地下一层"_s; },
         u"项目信息的字段 overview 含有控制字符"_s},
        {"a line break in the survey report",
         [](ProjectDocument& d) { d.info.surveyReport = u"详勘\n报告"_s; },
         u"项目信息的字段 surveyReport 含有控制字符"_s},
        {"a lone surrogate in a time", [](ProjectDocument& d) { d.piles[0].timeText += QChar(0xD83D); },
         u"第 1 根桩的字段 time 含有无效的字符 U+D83D"_s},
        {"a layer number that is not the row's",
         [](ProjectDocument& d) { d.piles[1].request.layers[1][0] = u"3"_s; },
         u"第 2 根桩第 2 层第 1 列应为层号 2，现为“3”"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The books are made anew for each case, so a change never meets the fault of the case
        // before.
        DirectBooks books;
        books.Compute(Request(SectionType::Round, 1), kTime1);
        books.Compute(Request(SectionType::Round, 2), kTime2);
        ProjectDocument document = books.document;
        c.change(document);
        EXPECT_EQ(ProjectFault(document).toStdString(), c.message.toStdString());
        // ProjectToJson turns even a faulty document into JSON, which makes it possible to hand
        // the reader the same fault that the writer's check has just named and to compare both
        // with one text.
        EXPECT_EQ(ParseProjectFile(QJsonDocument(ProjectToJson(document)).toJson()).error.toStdString(),
                  c.message.toStdString());
    }
}

// The fields of the project information added later are written only when filled in, in the
// table's order among the others; the overview keeps its line breaks. A file without them
// (every older file) reads them as empty and is written back as it was.
TEST(ProjectFile, TheLaterInformationFieldsAreWrittenOnlyWhenFilled) {
    ProjectDocument document;
    document.info.projectName = u"滨江花园二期"_s;
    // Kept as the reference for the end of the test, where the same document with the later fields
    // emptied again must give these very bytes.
    const QByteArray before = ProjectFileBytes(document);
    for (const char* key :
         {"drawingNumber", "surveyReport", "surveyReportNumber", "approver", "disciplineLead", "overview"})
        EXPECT_FALSE(before.contains(key)) << key;

    document.info.drawingNumber = u"结施-03"_s;
    document.info.surveyReport = u"岩土工程详细勘察报告"_s;
    document.info.surveyReportNumber = u"KC-2026-088"_s;
    document.info.approver = u"赵工"_s;
    document.info.disciplineLead = u"钱工"_s;
    document.info.overview = u"拟建18层住宅，框架-剪力墙结构。\n基础采用嵌岩灌注桩。"_s;
    const QByteArray bytes = ProjectFileBytes(document);
    const QString text = QString::fromUtf8(bytes);
    const QStringList order = {u"\"projectName\""_s, u"\"subitemName\""_s,        u"\"drawingNumber\""_s,
                               u"\"designUnit\""_s,  u"\"surveyReportNumber\""_s, u"\"reviewer\""_s,
                               u"\"approver\""_s,    u"\"disciplineLead\""_s,     u"\"date\""_s,
                               u"\"overview\""_s};
    // Each key is compared with the one before it, which together fixes the order of the whole
    // list. The list mixes the later keys with those that are always written, so a later field
    // added at the end of the object would be noticed.
    for (qsizetype i = 1; i < order.size(); ++i)
        EXPECT_LT(text.indexOf(order[i - 1]), text.indexOf(order[i])) << qPrintable(order[i]);
    EXPECT_TRUE(
        text.contains(u"\"overview\": \"拟建18层住宅，框架-剪力墙结构。\\u000a基础采用嵌岩灌注桩。\""_s));
    const ProjectReading reading = ParseProjectFile(bytes);
    ASSERT_TRUE(reading.ok()) << reading.error.toStdString();
    EXPECT_TRUE(reading.document->info == document.info);
    // Had the reader not known one of the later fields, it would have been kept here among the
    // unknown ones, and the file would still have been written back in full.
    EXPECT_TRUE(reading.document->otherInfo.isEmpty());

    // Emptied again: the file is the one without them.
    document.info = ProjectInfo{};
    document.info.projectName = u"滨江花园二期"_s;
    EXPECT_EQ(ProjectFileBytes(document), before);
    const ProjectReading old = ParseProjectFile(before);
    ASSERT_TRUE(old.ok()) << old.error.toStdString();
    EXPECT_TRUE(old.document->info == document.info);
}

TEST(ProjectFile, UnknownFieldsOfEveryObjectAreWrittenBackUnchanged) {
    DirectBooks books;
    books.Compute(Request(SectionType::Round, 1), kTime1);
    books.Compute(Request(SectionType::Round, 2), kTime2);
    QJsonObject object = ProjectToJson(books.document);
    // A number, a text, an object and a fraction nested in one array, so that an unknown value is
    // kept whole and not only when it is a simple one.
    const QJsonValue stamps = QJsonArray{1, u"二"_s, QJsonObject{{u"k"_s, true}}, 0.5};
    // The path leads to the object that receives the key, not to the key itself. The top object
    // has no path, which is why "author" is inserted directly.
    const auto add = [&](const QString& path, const QString& key, const QJsonValue& value) {
        EditAt(object, path.split(u'/'), [&](QJsonValueRef ref) {
            QJsonObject o = ref.toObject();
            o.insert(key, value);
            ref = o;
        });
    };
    object.insert(u"author"_s, u"王工"_s);
    add(u"screen"_s, u"note"_s, u"复核\"中\""_s);
    add(u"books"_s, u"stamps"_s, stamps);
    add(u"books/piles/1"_s, u"checked"_s, true);
    add(u"optimization"_s, u"ra"_s, 12);
    add(u"projectInfo"_s, u"client"_s, u"甲方"_s);
    const ProjectReading reading = ParseProjectFile(QJsonDocument(object).toJson());
    ASSERT_TRUE(reading.ok()) << reading.error.toStdString();
    // Qt compares objects by their keys and values, not by the order of writing, so this covers
    // the known and the unknown fields at every level at once. The two checks below make sure that
    // the unknown field stayed with its own pile.
    EXPECT_EQ(ProjectToJson(*reading.document), object);
    EXPECT_EQ(reading.document->piles[1].otherFields, (QJsonObject{{u"checked"_s, true}}));
    EXPECT_TRUE(reading.document->piles[0].otherFields.isEmpty());
    // Written after the known fields of their object, each on its line.
    EXPECT_TRUE(
        ProjectFileBytes(*reading.document).contains(u"        \"note\": \"复核\\\"中\\\"\"\n"_s.toUtf8()));
}

TEST(ProjectFile, TextsAreWrittenAsThemselvesAndEscapedFilesStillRead) {
    ProjectDocument document;
    document.info.projectName = u"滨江花园二期 😀 ~\"\\"_s;
    document.info.designer = u"é\u00A0\u2028"_s;
    const QByteArray bytes = ProjectFileBytes(document);
    EXPECT_TRUE(bytes.contains(u"\"projectName\": \"滨江花园二期 😀 ~\\\"\\\\\""_s.toUtf8()));
    EXPECT_FALSE(bytes.contains("\\u"));
    // A byte-order mark at a text's start would be lost on reading as itself: escaped.
    ProjectDocument marked = document;
    marked.info.checker = QChar(0xFEFF) + u"李工"_s;
    const QByteArray markedBytes = ProjectFileBytes(marked);
    EXPECT_TRUE(markedBytes.contains(u"\"checker\": \"\\ufeff李工\""_s.toUtf8()));
    const ProjectReading markedReading = ParseProjectFile(markedBytes);
    ASSERT_TRUE(markedReading.ok()) << markedReading.error.toStdString();
    EXPECT_EQ(markedReading.document->info.checker, marked.info.checker);
    // The same document from a file whose every character beyond ASCII is escaped.
    QByteArray escaped;
    for (const QString cList = QString::fromUtf8(bytes); QChar c : cList)
        escaped += c.unicode() < 0x80 ? QByteArray(1, char(c.unicode()))
                                      : "\\u" + QByteArray::number(c.unicode(), 16).rightJustified(4, '0');
    const ProjectReading reading = ParseProjectFile(escaped);
    ASSERT_TRUE(reading.ok()) << reading.error.toStdString();
    EXPECT_TRUE(*reading.document == document);
    // The escapes are a matter of the file read and not of the document, so saving it again gives
    // the plain text form.
    EXPECT_EQ(ProjectFileBytes(*reading.document), bytes);
}

TEST(ProjectFile, TheBasisUnlockIsKeptAndOnlyWrittenWhenOn) {
    ProjectDocument document;
    EXPECT_FALSE(ProjectFileBytes(document).contains("basisUnlocked"));
    document.screen.basisUnlocked = true;
    const QByteArray bytes = ProjectFileBytes(document);
    // The flag has its fixed place directly after `expanded`. A document with the flag off is
    // written without the key, as checked above.
    EXPECT_TRUE(bytes.contains("        \"expanded\": false,\n        \"basisUnlocked\": true,\n"));
    const ProjectReading reading = ParseProjectFile(bytes);
    ASSERT_TRUE(reading.ok()) << reading.error.toStdString();
    EXPECT_TRUE(reading.document->screen.basisUnlocked);
    QByteArray wrong = bytes;
    // A number isn't taken as a switch, even though 1 would often pass for true.
    wrong.replace("\"basisUnlocked\": true", "\"basisUnlocked\": 1");
    EXPECT_EQ(ParseProjectFile(wrong).error, u"主界面的字段 basisUnlocked 应为是或否（true 或 false）"_s);
}

// A saved project opens again whatever its size: 100,000 two-layer piles are about 57 MB in
// the file, past the 50 MB that once refused such a save on opening.
TEST(ProjectFile, AProjectAboveFiftyMegabytesIsSavedAndOpensAgain) {
    DirectBooks books;
    books.Compute(Request(SectionType::Round, 2), kTime1);
    ProjectDocument document = books.document;
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
    // Under a sanitizer the books of 100,000 piles take minutes and gigabytes: fewer piles, and
    // a field this program does not know makes up the size.
    constexpr std::size_t kPiles = 2000;
    // 52 × 1024 × 1024 ASCII characters take as many bytes in the file, which alone is above the
    // 50 MB this test has to pass.
    document.otherFields.insert(u"notes"_s, QString(52 * 1024 * 1024, u'x'));
#else
    constexpr std::size_t kPiles = 100000;
#endif
    // The computed pile is copied and not computed again each time, so `books` still hold the
    // lines of a single pile. The last check of the test counts on that.
    document.piles.resize(kPiles, document.piles.front());
    // Only the last pile and the footer get the second time, so finding it at the end of the
    // rebuilt text book shows that the list was read to its end.
    document.piles.back().timeText = kTime2;
    document.footerTime = kTime2;
    QTemporaryDir dir;
    const QString path = dir.filePath(u"大项目.ormolan"_s);
    ASSERT_TRUE(WriteProjectFile(path, document).ok());
    // The size is held between both bounds: above 50 MB, or the test would prove nothing, and
    // below the limit over which ReadProjectFile refuses a file.
    EXPECT_GT(QFileInfo(path).size(), 50LL * 1024 * 1024);
    EXPECT_LT(QFileInfo(path).size(), kMaxProjectFileBytes);
    const ProjectReading reading = ReadProjectFile(path);
    ASSERT_TRUE(reading.ok()) << reading.error.toStdString();
    EXPECT_EQ(reading.document->piles.size(), kPiles);
    EXPECT_EQ(reading.books.pileCount, int(kPiles));
    EXPECT_EQ(reading.books.text.last(), kTime2);
    // Each further pile adds one line to the table and the rest of the book stays the same, so the
    // size is that of the one-pile table plus the number of piles less one, 99,999 for 100,000
    // piles.
    EXPECT_EQ(reading.books.table.size(), books.table.size() + qsizetype(kPiles) - 1);
}
