// The soil layers, load and pile body of a pile in the project file: written only when set,
// read back as written, and a pile's counted soil rebuilt into its book lines.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "project/projectfile.h"
#include "screen/screentranscript.h"

using namespace ormolan;
using namespace Qt::Literals::StringLiterals;

namespace {

// A round pile d = 1000 in mode 人工指定: lr 1, qpr 9000, qsir 800.
CapacityRequest SpecifiedPile() {
    CapacityRequest r;
    r.sizeText1 = u"1000"_s;
    r.sizeText2 = u"0"_s;
    r.mode = ResistanceMode::Specified;
    r.layers.push_back({u"1"_s, u"1.00"_s, {}, {}, {}, {}, u"9000"_s, u"800"_s});
    return r;
}

ChecksTexts SoilAndLoads() {
    ChecksTexts c;
    c.soilOn = true;
    c.soil = {{u"粉质黏土"_s, u"10"_s, u"40"_s}, {u"中砂"_s, u"5"_s, u"60"_s}};
    c.nk = u"5000"_s;
    c.n = u"7800"_s;
    c.concrete = ConcreteGrade::C35;
    c.spiral = true;
    c.as = u"6434"_s;
    c.steel = SteelGrade::HRB500;
    c.buckling = true;
    c.inclinedRock = true;
    return c;
}

ProjectDocument WithPile(const ChecksTexts& checks) {
    ProjectDocument d;
    d.screen.request = SpecifiedPile();
    d.screen.request.checks = checks;
    BookPileEntry pile;
    pile.request = SpecifiedPile();
    pile.request.checks = checks;
    pile.timeText = u"计算时间：2026/12/22 9:15:02"_s;
    d.piles.push_back(pile);
    d.footerTime = pile.timeText;
    d.unsavedBooks = 3;
    return d;
}

}  // namespace

TEST(ChecksFile, WrittenOnlyWhenSetAndReadBackAsWritten) {
    const QByteArray unset = ProjectFileBytes(WithPile(ChecksTexts{}));
    EXPECT_FALSE(unset.contains("checks"));
    // Choices alone are set too: a steel grade other than the start one is kept.
    ChecksTexts steel;
    steel.steel = SteelGrade::HPB300;
    EXPECT_TRUE(ProjectFileBytes(WithPile(steel)).contains("\"steel\": 0"));

    const ProjectDocument document = WithPile(SoilAndLoads());
    const QByteArray bytes = ProjectFileBytes(document);
    EXPECT_TRUE(bytes.contains("\"name\": \"粉质黏土\"")) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains("\"buckling\": true")) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains("\"inclinedRock\": true")) << bytes.toStdString();
    EXPECT_FALSE(ProjectFileBytes(WithPile(steel)).contains("buckling"));  // written only when ticked
    EXPECT_FALSE(ProjectFileBytes(WithPile(steel)).contains("inclinedRock"));
    const ProjectReading reading = ParseProjectFile(bytes);
    ASSERT_TRUE(reading.ok()) << reading.error.toStdString();
    EXPECT_TRUE(*reading.document == document);
    EXPECT_EQ(reading.document->piles[0].request.checks, SoilAndLoads());
    EXPECT_EQ(ProjectFileBytes(*reading.document), bytes);
    // The recovery journal's records go through the same fields.
    EXPECT_TRUE(ScreenText(document.screen).contains("\"checks\""));
    EXPECT_TRUE(PileText(document.piles[0]).contains("\"checks\""));

    // The pile's counted soil is in its rebuilt report.
    EXPECT_TRUE(reading.books.text.contains(u"  4.5 土的总极限侧阻力Qss:            2199.11 kN"_s));
    EXPECT_TRUE(reading.books.text.contains(u"  4.6 桩竖向极限承载力Qu:            11780.97 kN"_s));
    // Without the checks the same pile's report is today's.
    const ProjectReading plain = ParseProjectFile(unset);
    ASSERT_TRUE(plain.ok()) << plain.error.toStdString();
    EXPECT_TRUE(plain.books.text.contains(u"  4.5 土的总极限侧阻力Qss(不考虑):       0.00 kN"_s));
}

TEST(ChecksFile, BadFieldsAreNamedAndUnknownOnesKept) {
    const QByteArray bytes = ProjectFileBytes(WithPile(SoilAndLoads()));
    struct Case {
        QByteArray from, to;
        QString error;
    };
    const Case cases[] = {
        {"\"concrete\": 4", "\"concrete\": 14",
         u"主界面的土层与验算的字段 concrete 的值 14 超出范围 0～13"_s},
        {"\"soilOn\": true", "\"soilOn\": 1",
         u"主界面的土层与验算的字段 soilOn 应为是或否（true 或 false）"_s},
    };
    for (const Case& c : cases) {
        QByteArray wrong = bytes;
        ASSERT_TRUE(wrong.contains(c.from)) << c.from.toStdString();
        wrong.replace(wrong.indexOf(c.from), c.from.size(), c.to);
        EXPECT_EQ(ParseProjectFile(wrong).error, c.error) << c.to.toStdString();
    }
    // The soil grid holds 20 rows: a file with more is refused, not shown as a longer grid.
    {
        QJsonObject object = QJsonDocument::fromJson(bytes).object();
        QJsonObject screen = object.value(u"screen"_s).toObject();
        QJsonObject checks = screen.value(u"checks"_s).toObject();
        QJsonArray soil;
        for (int i = 0; i < 21; ++i)
            soil.append(QJsonObject{{u"name"_s, u""_s}, {u"li"_s, u""_s}, {u"qsis"_s, u""_s}});
        checks.insert(u"soil"_s, soil);
        screen.insert(u"checks"_s, checks);
        object.insert(u"screen"_s, screen);
        EXPECT_EQ(ParseProjectFile(QJsonDocument(object).toJson()).error,
                  u"主界面的土层与验算的字段 soil 最多 20 项，现有 21 项"_s);
        ProjectDocument document = WithPile(SoilAndLoads());
        document.piles[0].request.checks.soil.resize(25);
        EXPECT_EQ(ProjectFault(document), u"第 1 根桩的土层与验算的字段 soil 最多 20 项，现有 25 项"_s);
    }
    // A pile whose soil the compute now refuses is named.
    QByteArray negative = bytes;
    const qsizetype pile = negative.indexOf("\"piles\"");
    negative.replace(negative.indexOf(R"("li": "5")", pile), 9, R"("li": "-5")");
    EXPECT_EQ(ParseProjectFile(negative).error, u"第 1 根桩无法重新计算：土层与验算 第2层土：厚度li<0"_s);

    QByteArray extra = bytes;
    extra.replace("\"soilOn\": true", R"("soilOn": true, "future": "x")");
    const ProjectReading reading = ParseProjectFile(extra);
    ASSERT_TRUE(reading.ok()) << reading.error.toStdString();
    EXPECT_EQ(reading.document->screen.request.checks.otherFields.value(u"future"_s).toString(), u"x"_s);
    EXPECT_TRUE(ProjectFileBytes(*reading.document).contains("\"future\": \"x\""));
}

// 采用 and 成桩工艺 of a pile: in its checks, each written only when not the start item, read
// back as written (a file without them reads the start items), a value out of range named.
TEST(ChecksFile, TheMethodAndTheBoringAreWrittenOnlyWhenNotDefault) {
    const QByteArray plain = ProjectFileBytes(WithPile(ChecksTexts{}));
    EXPECT_FALSE(plain.contains("\"method\""));
    EXPECT_FALSE(plain.contains("\"process\""));

    ChecksTexts adopted;
    adopted.method.adopted = CapacityMethod::Smaller;
    const QByteArray smaller = ProjectFileBytes(WithPile(adopted));
    EXPECT_TRUE(smaller.contains("\"method\": 2"));
    EXPECT_FALSE(smaller.contains("\"process\""));
    // The loads and the rest are as at start: the rest of the pile computes as without them.
    adopted.method.process = PileProcess::MudGrouted;
    const ProjectDocument document = WithPile(adopted);
    const QByteArray bytes = ProjectFileBytes(document);
    EXPECT_TRUE(bytes.contains("\"method\": 2"));
    EXPECT_TRUE(bytes.contains("\"process\": 2"));
    const ProjectReading reading = ParseProjectFile(bytes);
    ASSERT_TRUE(reading.ok()) << reading.error.toStdString();
    EXPECT_TRUE(*reading.document == document);
    EXPECT_EQ(reading.document->piles[0].request.checks.method, adopted.method);
    EXPECT_EQ(ProjectFileBytes(*reading.document), bytes);
    // The journal's records carry them too.
    EXPECT_TRUE(PileText(document.piles[0]).contains("\"process\":2"));
    // The books are JGJ/T 72-2017's, whatever the pile adopts.
    EXPECT_EQ(reading.books.text, ParseProjectFile(plain).books.text);

    QByteArray wrong = bytes;
    wrong.replace("\"process\": 2", "\"process\": 3");
    EXPECT_EQ(ParseProjectFile(wrong).error, u"主界面的土层与验算的字段 process 的值 3 超出范围 0～2"_s);
}

// A project saved with a pile whose body concrete is now refused (C20, JGJ 94-2008 4.1.2), or
// with Nk,max without Nk, still opens: the pile's capacity stands and its conclusion carries
// the message.
TEST(ChecksFile, APileWithARefusedCheckStillOpens) {
    ChecksTexts c20;
    c20.concrete = ConcreteGrade::C20;
    c20.nkMax = u"3000"_s;
    const ProjectReading reading = ParseProjectFile(ProjectFileBytes(WithPile(c20)));
    ASSERT_TRUE(reading.ok()) << reading.error.toStdString();
    const CapacityOutcome outcome = ComputeCapacity(reading.document->piles[0].request);
    ASSERT_TRUE(outcome.ok());
    const PileRecord record = BookPileRecord(reading.document->piles[0].request, outcome);
    EXPECT_EQ(ConclusionText(record.conclusion).toStdString(),
              "不满足（给出Nk,max时须给出Nk、桩身混凝土强度等级不得小于C25）；超规");
    EXPECT_EQ(record.notes.join(u'|').toStdString(),
              "给出Nk,max时须给出Nk|桩身混凝土强度等级不得小于C25（JGJ 94-2008 第4.1.2条）");
}
