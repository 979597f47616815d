// The ground in the project file: the strata, the boreholes and the piles' placements survive
// the file and the recovery journal, a placed pile is derived anew from the file's ground, and
// a file without a ground keeps its bytes.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "project/projectfile.h"
#include "project/recovery.h"
#include "project_fixture.h"
#include "workspace/ground_fixture.h"

using namespace ormolan;
using namespace ormolan::testing;
using namespace Qt::Literals::StringLiterals;

namespace {

const QString kTime = u"计算时间：2026/12/22 9:15:02"_s;

// ZH1 placed on ZK1 and ZK2 by the socket rule, ZH2 typed by hand, as the window keeps them.
struct PlacedBooks : DirectBooks {
    PlacedBooks() {
        document.ground = WorkedGround();
        const Ground ground = ReadOrDie(document.ground);
        auto placed =
            ComputePlacedPile(ground, SocketPlacement({u"ZK1"_s, u"ZK2"_s}), OwnRequest(), u"ZH1"_s);
        EXPECT_TRUE(std::holds_alternative<PlacedPile>(placed));
        Compute(std::get<PlacedPile>(placed).request, kTime);
        document.piles.back().placement = SocketPlacement({u"ZK1"_s, u"ZK2"_s});
        Compute(Request(SectionType::Round, 2), kTime);
    }
};

}  // namespace

TEST(GroundFile, RoundTripKeepsTheGroundAndThePlacementsAndRebuildsTheBooks) {
    PlacedBooks books;
    const QByteArray bytes = ProjectFileBytes(books.document);
    // The ground after the books, one borehole stratum a line; the placement before the time.
    EXPECT_TRUE(
        bytes.contains("                \"placement\": {\n"
                       "                    \"boreholes\": [\"ZK1\", \"ZK2\"],\n"
                       "                    \"top\": \"10.50\",\n"
                       "                    \"bearing\": \"⑥\",\n"
                       "                    \"socket\": \"2.0\"\n"
                       "                },\n"
                       "                \"time\""))
        << bytes.toStdString();
    EXPECT_TRUE(
        bytes.contains("    \"ground\": {\n        \"strata\": [\n            {\n"
                       "                \"id\": \"①\",\n                \"name\": \"杂填土\",\n"
                       "                \"kind\": 0\n            },"));
    EXPECT_TRUE(
        bytes.contains("                \"groundLevel\": \"12.50\",\n                \"strata\": [\n"
                       "                    [\"①\", \"2.0\"],\n                    [\"②\", \"8.5\"],"));
    EXPECT_TRUE(bytes.contains("\"kv\": \"0.60\",\n                \"frk\": \"20\"\n"));
    EXPECT_LT(bytes.indexOf("\"ground\""), bytes.indexOf("\"optimization\""));
    EXPECT_GT(bytes.indexOf("\"ground\""), bytes.indexOf("\"books\""));

    const ProjectReading reading = ParseProjectFile(bytes);
    ASSERT_TRUE(reading.ok()) << reading.error.toStdString();
    EXPECT_TRUE(*reading.document == books.document);
    EXPECT_EQ(ProjectFileBytes(*reading.document), bytes);
    EXPECT_EQ(reading.books.table, books.table);
    EXPECT_EQ(reading.books.text, books.text);
}

TEST(GroundFile, AFileWithoutAGroundKeepsItsBytes) {
    DirectBooks books;
    books.Compute(Request(SectionType::Round, 2), kTime);
    const QByteArray bytes = ProjectFileBytes(books.document);
    EXPECT_FALSE(bytes.contains("ground"));
    EXPECT_FALSE(bytes.contains("placement"));
    const ProjectReading reading = ParseProjectFile(bytes);
    ASSERT_TRUE(reading.ok()) << reading.error.toStdString();
    EXPECT_TRUE(reading.document->ground.empty());
    EXPECT_FALSE(reading.document->piles[0].placement);
    EXPECT_EQ(ProjectFileBytes(*reading.document), bytes);
}

TEST(GroundFile, APlacedPileIsDerivedFromTheFilesGround) {
    PlacedBooks books;
    // A level edited in the file: the pile's rows follow the ground, not the rows written.
    ProjectDocument edited = books.document;
    edited.ground.boreholes[0].layers[3].bottom = u"15.5"_s;
    ProjectReading reading = ParseProjectFile(ProjectFileBytes(edited));
    ASSERT_TRUE(reading.ok()) << reading.error.toStdString();
    EXPECT_NE(reading.books.text, books.text);
    PlacedBooks moved;
    moved.document = {};
    moved.lines = {};
    auto placed = ComputePlacedPile(ReadOrDie(edited.ground), SocketPlacement({u"ZK1"_s, u"ZK2"_s}),
                                    OwnRequest(), u"ZH1"_s);
    ASSERT_TRUE(std::holds_alternative<PlacedPile>(placed));
    moved.Compute(std::get<PlacedPile>(placed).request, kTime);
    moved.Compute(Request(SectionType::Round, 2), kTime);
    EXPECT_EQ(reading.books.text, moved.text);

    // A ground the pile cannot stand on refuses the file, naming the pile; so does a ground
    // that does not read, or a placement without a ground.
    const std::vector<std::pair<std::function<void(ProjectDocument&)>, QString>> cases{
        {[](ProjectDocument& d) { d.ground.boreholes[0].layers.back().bottom = u"19"_s; },
         u"第 1 根桩无法重新计算：桩ZH1的桩端标高−7.50低于钻孔ZK1孔底−6.50"_s},
        {[](ProjectDocument& d) { d.ground.boreholes[1].layers[2].stratum = u"⑦"_s; },
         u"地层与钻孔：钻孔ZK2中的地层⑦不在地层表中"_s},
        {[](ProjectDocument& d) { d.ground = {}; }, u"第 1 根桩无法重新计算：桩ZH1的钻孔ZK1不存在"_s},
    };
    for (const auto& [change, message] : cases) {
        ProjectDocument bad = books.document;
        change(bad);
        reading = ParseProjectFile(ProjectFileBytes(bad));
        EXPECT_FALSE(reading.ok());
        EXPECT_EQ(reading.error, message);
    }
    // The writer refuses a ground the reader would refuse, in the same words.
    ProjectDocument bad = books.document;
    bad.ground.boreholes[1].layers[2].stratum = u"⑦"_s;
    EXPECT_EQ(ProjectFault(bad), u"地层与钻孔：钻孔ZK2中的地层⑦不在地层表中"_s);
}

TEST(GroundFile, BadGroundFieldsAreRefusedByPlace) {
    PlacedBooks books;
    const QByteArray good = ProjectFileBytes(books.document);
    struct Case {
        QByteArray from, to;
        QString message;
    };
    const std::vector<Case> cases{
        {R"("groundLevel": "12.50")", R"("level": "12.50")",
         u"地层与钻孔的第 1 个钻孔缺少字段 groundLevel"_s},
        {"\"kind\": 0", "\"kind\": 2", u"地层与钻孔的第 1 个地层的字段 kind 的值 2 超出范围 0～1"_s},
        {"[\"②\", \"8.5\"]", "[\"②\"]", u"地层与钻孔的第 1 个钻孔第 2 层应为 2 个文字的数组"_s},
        {R"("boreholes": ["ZK1", "ZK2"])", R"("boreholes": ["ZK1", 2])",
         u"第 1 根桩的布置的字段 boreholes 的第 2 项应为文字"_s},
        {R"("top": "10.50")", "\"top\": 10.5", u"第 1 根桩的布置的字段 top 应为文字"_s},
        {"\"ground\": {", R"("ground": [], "x": {)", u"文件的字段 ground 应为对象"_s},
    };
    for (const Case& c : cases) {
        QByteArray bytes = good;
        const qsizetype at = bytes.indexOf(c.from);
        ASSERT_GE(at, 0) << c.from.toStdString();
        bytes.replace(at, c.from.size(), c.to);
        const ProjectReading reading = ParseProjectFile(bytes);
        EXPECT_EQ(reading.error, c.message) << c.from.toStdString();
    }
}

TEST(GroundFile, TheJournalKeepsTheGroundAndThePlacements) {
    QTemporaryDir dir;
    RecoveryJournal journal(dir.path());
    DirectBooks books;
    ASSERT_TRUE(journal.record(books.document, {}).ok());
    PlacedBooks placed;
    ASSERT_TRUE(journal.record(placed.document, {}).ok());
    RecoveryReading reading = ReadRecoveryFile(journal.path());
    ASSERT_TRUE(reading.project.ok()) << reading.project.error.toStdString();
    EXPECT_TRUE(*reading.project.document == placed.document);
    EXPECT_EQ(reading.project.books.text, placed.text);
    // The ground changed alone is one record; the ground taken away, another.
    ProjectDocument next = placed.document;
    next.ground.strata[0].name = u"素填土"_s;
    ASSERT_TRUE(journal.record(next, {}).ok());
    next.piles.clear();
    next.footerTime.clear();
    next.unsavedBooks = 0;
    next.ground = {};
    ASSERT_TRUE(journal.record(next, {}).ok());
    reading = ReadRecoveryFile(journal.path());
    ASSERT_TRUE(reading.project.ok()) << reading.project.error.toStdString();
    EXPECT_TRUE(*reading.project.document == next);
    EXPECT_TRUE(reading.project.document->ground.empty());
}
