// The pile list as the command line and 导入 read it: one name rule for every surface, the
// names of the soil and rock layers, and each refusal on the row it names.

#include <gtest/gtest.h>

#include "book/csv.h"
#include "book/pilebatch.h"
#include "project/projectfile.h"
#include "report/calcreport.h"

using namespace ormolan;
using namespace Qt::Literals::StringLiterals;

namespace {

PileListReading Read(const QString& csv) {
    const CsvReading records = ParseCsv(csv.toUtf8());
    EXPECT_TRUE(records.ok()) << records.error.toStdString();
    return ReadPileList(records.records);
}

const QString kHeader = u"pile,section,d,lr,frk,qsir,kind,name\n"_s;

}  // namespace

// The names the books and the project file hold, and nothing else: a list that `report`
// printed from once took names `compute --project` then refused.
TEST(PileListNames, OneRuleForEveryName) {
    const QString row = u",圆桩,1000,1,30,,,\n"_s;
    const struct {
        QString name;
        QString error;
    } cases[] = {
        {u"P1"_s, {}},
        {u"\"A,B\""_s, {}},  // a comma is a character like any other
        {u"\"P\u00011\""_s, u"桩名不能含控制字符"_s},
        {u"\"P\u000b1\""_s, u"桩名不能含控制字符"_s},
        {u"P 1"_s, u"桩名不能含空格"_s},
        {u"P\uFFFE"_s, u"桩名中的“\uFFFE”无法写入计算书（GBK 编码）"_s},
        {QString(5000, u'桩'), u"桩名最多 12 个字符"_s},
    };
    for (const auto& c : cases) {
        const PileListReading reading = Read(kHeader + c.name + row);
        ASSERT_TRUE(reading.ok());
        ASSERT_EQ(reading.piles.size(), 1u);
        EXPECT_EQ(reading.piles[0].error, c.error) << c.name.toStdString();
    }
    // A name is one pile's only: the pile that takes it again is refused on its row.
    const PileListReading twice = Read(kHeader + u"P1"_s + row + u"P2"_s + row + u"P1"_s + row);
    ASSERT_EQ(twice.piles.size(), 3u);
    EXPECT_EQ(twice.piles[0].error, QString());
    EXPECT_EQ(twice.piles[2].error, u"桩名“P1”与第 2 行的桩相同"_s);
    EXPECT_EQ(twice.piles[2].errorLine, 4);
}

// The name column names a soil row's layer and a rock row's layer; the report prints both.
TEST(PileListNames, SoilAndRockLayersTakeTheirNames) {
    const PileListReading reading = Read(kHeader +
                                         u"P1,圆桩,1000,2.5,,50,土,粉质黏土\n"
                                         u"P1,,,1.0,,60,土,\n"
                                         u"P1,,,1.5,30,,,强风化砂岩\n"
                                         u"P1,,,1.0,45,,,\n"
                                         u"P1,,,0.5,60,,岩,微风化砂岩\n"_s);
    ASSERT_TRUE(reading.ok());
    ASSERT_EQ(reading.piles.size(), 1u);
    const PileInput& pile = reading.piles[0];
    ASSERT_EQ(pile.error, QString());
    EXPECT_EQ(pile.request.checks.soil[0].name, u"粉质黏土"_s);
    EXPECT_EQ(pile.request.checks.soil[1].name, QString());
    EXPECT_EQ(pile.request.layerNames, (std::vector<QString>{u"强风化砂岩"_s, {}, u"微风化砂岩"_s}));
    EXPECT_EQ(pile.layerLines, (std::vector<int>{4, 5, 6}));
    EXPECT_EQ(pile.soilLines, (std::vector<int>{2, 3}));

    // The project file keeps the rock names (and writes nothing for a pile without them).
    ProjectDocument document;
    document.screen.request = pile.request;
    const QByteArray bytes = ProjectFileBytes(document);
    EXPECT_TRUE(bytes.contains("\"layerNames\": [\"强风化砂岩\", \"\", \"微风化砂岩\"]"))
        << bytes.toStdString();
    const ProjectReading again = ParseProjectFile(bytes);
    ASSERT_TRUE(again.ok()) << again.error.toStdString();
    EXPECT_EQ(again.document->screen.request.layerNames, pile.request.layerNames);
    EXPECT_FALSE(ProjectFileBytes(ProjectDocument{}).contains("layerNames"));

    // The report: the rock table gains the names' column, the soil table prints the soil's.
    const PileResult computed = ComputePile(pile, false);
    ASSERT_TRUE(computed.computed) << computed.message.toStdString();
    const DesignReading design = ReadPileDesign(pile.request);
    const Evaluation evaluation = Evaluate(design.design, design.refusal);
    const report::Document doc =
        report::BuildCalculationReport({}, {{pile.name, design.design, evaluation.result}}, u"Ormolan"_s);
    QStringList rockNames, soilNames;
    const auto read = [&](const report::Table& table) {
        if (table.rows.empty() || table.rows[0].size() < 2) return;
        const QString first = report::PlainText(table.rows[0][0].runs);
        const QString second = report::PlainText(table.rows[0][1].runs);
        if (first == u"岩层"_s && second == u"岩层名称"_s)
            for (const report::TableRow& r : table.rows) rockNames << report::PlainText(r[1].runs);
        if (first == u"土层"_s && second == u"土层名称"_s)
            for (const report::TableRow& r : table.rows) soilNames << report::PlainText(r[1].runs);
    };
    for (const report::Section& section : doc.sections)
        for (const report::Block& block : section.blocks) {
            if (const auto* table = std::get_if<report::Table>(&block)) read(*table);
            if (const auto* beside = std::get_if<report::Beside>(&block)) read(beside->table);
        }
    EXPECT_EQ(rockNames, QStringList({u"岩层名称"_s, u"强风化砂岩"_s, u"-"_s, u"微风化砂岩"_s}));
    EXPECT_EQ(soilNames, QStringList({u"土层名称"_s, u"粉质黏土"_s, u"-"_s}));
}

// A refusal of a layer names the row it was typed on, a soil layer's the soil row.
TEST(PileListNames, ARefusalOfALayerNamesItsRow) {
    const PileListReading reading = Read(kHeader +
                                         u"P1,圆桩,1000,1,30,,,\n"
                                         u"P1,,,-1,30,,,\n"
                                         u"P2,圆桩,1000,2,,50,土,\n"
                                         u"P2,,,abc,,50,土,\n"
                                         u"P2,,,1,30,,,\n"
                                         u"P3,圆桩,1000,1,30,,,\u0001\n"_s);
    ASSERT_EQ(reading.piles.size(), 3u);
    const PileResult first = ComputePile(reading.piles[0], false);
    EXPECT_EQ(first.message, u"第2层岩石嵌岩深度<0"_s);
    EXPECT_EQ(first.line, 3);
    const PileResult second = ComputePile(reading.piles[1], false);
    EXPECT_EQ(second.message, u"土层与验算 第2层土：厚度li“abc”不是有效的数值"_s);
    EXPECT_EQ(second.line, 5);
    EXPECT_EQ(reading.piles[2].error, u"name 列的“\u0001”含有无法保存的字符U+0001"_s);
}
