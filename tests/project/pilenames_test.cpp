// Version 2 of the project file: the piles' names and the pile the main screen is changing.
// A file with neither stays version 1 as before; one with them round-trips byte for byte.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "project/projectfile.h"
#include "project/recovery.h"
#include "project_fixture.h"

using namespace ormolan;
using namespace ormolan::testing;
using namespace Qt::Literals::StringLiterals;

namespace {

// Three piles timed 9:10, 9:11 and 9:12, with no names and no pile being changed, so nothing in
// the document calls for version 2. Tests add just the part they are about.
ProjectDocument ThreePiles() {
    ProjectDocument document;
    for (int i = 0; i < 3; ++i)
        document.piles.push_back(
            {Request(SectionType::Round, i + 1), u"计算时间：2026/12/22 9:1"_s + QString::number(i)});
    document.footerTime = document.piles.back().timeText;
    document.unsavedBooks = 3;
    return document;
}

// Bytes that are not valid JSON give an empty object, so a lookup in it yields 0 or an empty
// string and the caller's expectation fails instead of crashing.
QJsonObject Json(const QByteArray& bytes) {
    return QJsonDocument::fromJson(bytes).object();
}

}  // namespace

TEST(PileNames, AFileWithoutNamesStaysVersionOne) {
    const QByteArray bytes = ProjectFileBytes(ThreePiles());
    EXPECT_EQ(Json(bytes).value(u"version"_s).toInt(), 1);
    EXPECT_FALSE(bytes.contains("\"name\""));
    EXPECT_FALSE(bytes.contains("\"editing\""));
    const ProjectReading reading = ParseProjectFile(bytes);
    ASSERT_TRUE(reading.ok()) << reading.error.toStdString();
    // The name stays empty in the document although the table prints ZH2: the numbered name is
    // derived from the pile's position and is not stored.
    EXPECT_TRUE(reading.document->piles[1].name.isEmpty());
    EXPECT_EQ(reading.document->editingPile, 0);
    // The piles' rows begin at index 5 of the table, so index 6 is the second pile.
    EXPECT_TRUE(reading.books.table[6].startsWith(u"   ZH2 "_s));
}

TEST(PileNames, NamesAndThePileBeingChangedRoundTripByteForByte) {
    ProjectDocument document = ThreePiles();
    document.piles[0].name = u"北区P1"_s;
    // Looks like a numbered name, but the third pile's own would be ZH3, so it has to be stored to
    // survive.
    document.piles[2].name = u"ZH7"_s;
    // Counted from 1: 3 is the last pile, and 0 means that none is being changed.
    document.editingPile = 3;
    const QByteArray bytes = ProjectFileBytes(document);
    EXPECT_EQ(Json(bytes).value(u"version"_s).toInt(), 2);
    const QJsonArray piles = Json(bytes).value(u"books"_s).toObject().value(u"piles"_s).toArray();
    EXPECT_EQ(piles[0].toObject().value(u"name"_s).toString(), u"北区P1"_s);
    EXPECT_FALSE(piles[1].toObject().contains(u"name"_s));  // ZH2 by its number
    EXPECT_EQ(Json(bytes).value(u"books"_s).toObject().value(u"editing"_s).toInt(), 3);

    const ProjectReading reading = ParseProjectFile(bytes);
    ASSERT_TRUE(reading.ok()) << reading.error.toStdString();
    EXPECT_TRUE(*reading.document == document);
    EXPECT_EQ(ProjectFileBytes(*reading.document), bytes);
    // The books print the names.
    EXPECT_TRUE(reading.books.table[5].startsWith(u"   北区P1  "_s));
    EXPECT_TRUE(reading.books.table[6].startsWith(u"   ZH2 "_s));
    EXPECT_TRUE(reading.books.table[7].startsWith(u"   ZH7 "_s));
    EXPECT_TRUE(reading.books.text.contains(u"1.基桩编号: 北区P1"_s));
}

// Each case breaks one rule in an otherwise good document. Names are compared as printed, so "ZH2"
// on the first pile clashes with the unnamed second pile, and the later pile of the two is the one
// reported. The long name has 13 characters, one over the limit, and editing pile 4 is one past
// the list of three.
TEST(PileNames, BadNamesAndAPileBeyondTheListAreRefused) {
    const struct {
        const char* what;
        void (*change)(ProjectDocument&);
        QString message;
    } cases[] = {
        {"a name twice", [](ProjectDocument& d) { d.piles[0].name = d.piles[2].name = u"P1"_s; },
         u"第 3 根桩的名称“P1”与第 1 根桩相同"_s},
        {"a number's name taken", [](ProjectDocument& d) { d.piles[0].name = u"ZH2"_s; },
         u"第 2 根桩的名称“ZH2”与第 1 根桩相同"_s},
        {"a blank", [](ProjectDocument& d) { d.piles[1].name = u"P 2"_s; },
         u"第 2 根桩的字段 name 桩名不能含空格"_s},
        {"too long", [](ProjectDocument& d) { d.piles[1].name = u"P234567890123"_s; },
         u"第 2 根桩的字段 name 桩名最多 12 个字符"_s},
        {"beyond the piles", [](ProjectDocument& d) { d.editingPile = 4; },
         u"计算书的字段 editing 的值 4 超出范围 0～3"_s},
    };
    for (const auto& c : cases) {
        ProjectDocument document = ThreePiles();
        c.change(document);
        // The writer refuses to save it, and a file that holds it anyway is refused on opening.
        EXPECT_EQ(ProjectFault(document), c.message) << c.what;
        // The bad values are put into the JSON of a good document, so the reader is tested on its
        // own, without asking the writer for a document it refuses.
        QJsonObject object = Json(ProjectFileBytes(ThreePiles()));
        QJsonObject books = object.value(u"books"_s).toObject();
        QJsonArray piles = books.value(u"piles"_s).toArray();
        for (qsizetype i = 0; i < piles.size(); ++i) {
            // Qt's JSON values are copies: the changed pile has to be put back into the array, the
            // array into the books and the books into the file object, or the edit is lost.
            QJsonObject pile = piles[i].toObject();
            if (!document.piles[std::size_t(i)].name.isEmpty())
                pile.insert(u"name"_s, document.piles[std::size_t(i)].name);
            piles[i] = pile;
        }
        books.insert(u"piles"_s, piles);
        // Left out when 0, as the writer does, so the name cases differ from a good file by their
        // names alone.
        if (document.editingPile) books.insert(u"editing"_s, document.editingPile);
        object.insert(u"books"_s, books);
        // The good file was written as version 1, while names and the editing pile belong to
        // version 2.
        object.insert(u"version"_s, 2);
        EXPECT_EQ(ParseProjectFile(QJsonDocument(object).toJson()).error, c.message) << c.what;
    }
}

// The recovery journal keeps a rename and the pile being changed as appended records.
TEST(PileNames, TheJournalKeepsNamesAndThePileBeingChanged) {
    QTemporaryDir dir;
    RecoveryJournal journal(dir.path());
    ProjectDocument document = ThreePiles();
    ASSERT_TRUE(journal.record(document, {}).ok());
    // The rename and the editing pile are recorded one at a time, so each must be noticed as the
    // sole difference from the state before. The reading at the end has to combine both with the
    // first record.
    document.piles[1].name = u"P2"_s;
    ASSERT_TRUE(journal.record(document, {}).ok());
    document.editingPile = 2;
    ASSERT_TRUE(journal.record(document, {}).ok());
    const RecoveryReading reading = ReadRecoveryFile(journal.path());
    ASSERT_TRUE(reading.project.ok()) << reading.project.error.toStdString();
    EXPECT_TRUE(*reading.project.document == document);
    EXPECT_TRUE(reading.project.books.table[6].startsWith(u"   P2  "_s));
}
