/*
 * Checks that a project's design settings survive both the project file and the recovery journal.
 * Each test starts from the same two-pile document, changes its settings, and compares what the
 * reader returns, or its error text, with what was put in. Settings equal to a default-constructed
 * DesignInputs leave no trace in the file, so the reader has to supply them. The journal tests
 * make several calls on one journal object, because what a later call must write depends on the
 * state recorded or adopted before it.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "project/projectfile.h"
#include "project/recovery.h"
#include "project_fixture.h"

using namespace ormolan;
using namespace ormolan::testing;
using namespace Qt::Literals::StringLiterals;

namespace {

ProjectDocument TwoPiles() {
    ProjectDocument d;
    for (int i = 0; i < 2; ++i) {
        BookPileEntry pile;
        pile.request = Request(SectionType::Round, 1);
        pile.timeText = u"计算时间：2026/12/22 9:15:02"_s;
        d.piles.push_back(pile);
    }
    d.footerTime = d.piles.back().timeText;
    // Three unsaved books beside two piles: the count is not tied to the length of the list.
    d.unsavedBooks = 3;
    return d;
}

}  // namespace

// The settings are written only when one differs from the defaults, and then all of them.
TEST(DesignFile, SettingsWrittenOnlyWhenNotDefault) {
    const ProjectDocument plain = TwoPiles();
    const QByteArray plainBytes = ProjectFileBytes(plain);
    // The closing quote keeps this from matching "designed", which the next line looks for by
    // itself.
    EXPECT_FALSE(plainBytes.contains("\"design\""));
    EXPECT_FALSE(plainBytes.contains("designed"));

    ProjectDocument designed = plain;
    designed.design.texts.step = u"0.05"_s;
    designed.design.texts.keepSize = true;
    designed.piles[1].designed = true;
    const QByteArray bytes = ProjectFileBytes(designed);
    // Only keepSize and step were changed, yet all six fields are expected. Matching the end of
    // the bytes also pins the block as the last member of the file.
    EXPECT_TRUE(
        bytes.endsWith("    \"design\": {\n"
                       "        \"keepSize\": true,\n"
                       "        \"diameters\": \"600, 700, 800, 900, 1000, 1100, 1200, 1300, 1400, 1500, "
                       "1600, 1800, 2000, 2200, 2500\",\n"
                       "        \"step\": \"0.05\",\n"
                       "        \"maximum\": \"5d\",\n"
                       "        \"costConcrete\": \"1\",\n"
                       "        \"costRock\": \"3\"\n"
                       "    }\n"
                       "}\n"))
        << bytes.toStdString();
    // Only the second pile carries the flag; the first leaves the key out instead of writing
    // false.
    EXPECT_EQ(bytes.count("\"designed\": true"), 1);
    const ProjectReading reading = ParseProjectFile(bytes);
    ASSERT_TRUE(reading.ok()) << reading.error.toStdString();
    EXPECT_TRUE(*reading.document == designed);
    EXPECT_EQ(reading.document->design.texts.step, u"0.05"_s);
    EXPECT_TRUE(reading.document->piles[1].designed);
    EXPECT_FALSE(reading.document->piles[0].designed);
    EXPECT_EQ(ProjectFileBytes(*reading.document), bytes);

    // An older file without them opens with the defaults and is written back byte for byte.
    const ProjectReading old = ParseProjectFile(plainBytes);
    ASSERT_TRUE(old.ok());
    EXPECT_EQ(old.document->design, DesignInputs{});
    EXPECT_EQ(ProjectFileBytes(*old.document), plainBytes);
}

TEST(DesignFile, BadSettingsFieldIsNamed) {
    ProjectDocument d = TwoPiles();
    // A value other than the default "3" is needed here: with defaults alone the block would not
    // be written and the replacement below would find nothing.
    d.design.texts.costRock = u"5"_s;
    QByteArray bytes = ProjectFileBytes(d);
    bytes.replace(R"("costRock": "5")", "\"costRock\": 5");
    EXPECT_EQ(ParseProjectFile(bytes).error.toStdString(), "文件的按荷载设计的字段 costRock 应为文字");
}

// The journal records a change of the settings, and their return to the defaults.
TEST(DesignFile, TheJournalKeepsTheSettings) {
    QTemporaryDir dir;
    RecoveryJournal journal(dir.path());
    ProjectDocument document = TwoPiles();
    ASSERT_TRUE(journal.record(document, {}).ok());
    document.design.texts.diameters = u"800, 1000"_s;
    ASSERT_TRUE(journal.record(document, {}).ok());
    RecoveryReading reading = ReadRecoveryFile(journal.path());
    ASSERT_TRUE(reading.project.ok()) << reading.project.error.toStdString();
    EXPECT_EQ(reading.project.document->design.texts.diameters, u"800, 1000"_s);
    // Going back to the defaults must reach the journal as a change of its own. If it were skipped
    // as nothing to write, the reader would still return "800, 1000".
    document.design = {};
    ASSERT_TRUE(journal.record(document, {}).ok());
    reading = ReadRecoveryFile(journal.path());
    ASSERT_TRUE(reading.project.ok()) << reading.project.error.toStdString();
    EXPECT_EQ(reading.project.document->design, DesignInputs{});
}

// A snapshot prepared for another project (a project opened) holds its own settings: a change
// back to the settings the journal recorded before is a change of it, and recorded.
TEST(DesignFile, APreparedSnapshotHoldsItsSettings) {
    QTemporaryDir dir;
    RecoveryJournal journal(dir.path());
    ProjectDocument document = TwoPiles();
    document.design.texts.diameters = u"800, 1000"_s;
    ASSERT_TRUE(journal.record(document, {}).ok());
    ProjectDocument opened = TwoPiles();
    const RecoveryJournal::PreparedSnapshot prepared =
        RecoveryJournal::prepare(journal.preparedPath(), opened, {});
    ASSERT_TRUE(journal.adopt(prepared));
    // The same text as in the first record, but the adopted snapshot holds the defaults. Compared
    // with the first record this would look unchanged and be lost; compared with the snapshot it
    // is a change.
    opened.design.texts.diameters = u"800, 1000"_s;
    ASSERT_TRUE(journal.recordChange({}, opened, [&] { return opened.piles; }, {}).ok());
    const RecoveryReading reading = ReadRecoveryFile(journal.path());
    ASSERT_TRUE(reading.project.ok()) << reading.project.error.toStdString();
    EXPECT_EQ(reading.project.document->design.texts.diameters, u"800, 1000"_s);
}
