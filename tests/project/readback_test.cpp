// What the reader accepts is saved as itself: open → save → reopen gives the same project for
// every file the reader opens (the fuzz corpus) and every document made here, and the writer
// never replaces a file with bytes its reader would refuse or read as another project.

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <random>

#include "project/projectfile.h"
#include "project/recovery.h"
#include "project_fixture.h"

using namespace ormolan;
using namespace ormolan::testing;
using namespace Qt::Literals::StringLiterals;

namespace {

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Saves `document` at `path` through the window's save and opens it again: the same project,
// written again byte for byte. `what` names the document in a failure.
void ExpectSavedAsItself(const ProjectDocument& document, const QString& path, const std::string& what) {
    const WriteResult written = WriteProjectFile(path, document);
    ASSERT_TRUE(written.ok()) << what << ": " << written.error.toStdString();
    const ProjectReading again = ReadProjectFile(path);
    ASSERT_TRUE(again.ok()) << what << ": " << again.error.toStdString();
    EXPECT_TRUE(*again.document == document) << what;
    EXPECT_EQ(ProjectFileBytes(*again.document), ReadAll(path)) << what;
}

ProjectDocument TwoPiles() {
    DirectBooks books;
    books.Compute(Request(SectionType::Round, 1), u"计算时间：2026/12/22 9:15:02"_s);
    books.Compute(Request(SectionType::Elliptical, 2), u"计算时间：2026/12/22 9:16:40"_s);
    return books.document;
}

}  // namespace

// A key whose first character is a raw byte-order mark: Qt reads it as the key without the mark
// (here one of the program's own), so it was written back as a second "projectInfo" and the
// saved project no longer opened ("项目信息缺少字段 projectNumber").
TEST(ProjectReadBack, AKeyStartingWithAByteOrderMarkIsKeptAsTheFileHoldsIt) {
    QByteArray bytes = ProjectFileBytes(TwoPiles());
    bytes.insert(bytes.indexOf("\"projectInfo\""),
                 "\"\xEF\xBB\xBFprojectInfo\": {\"x\": \"\xEF\xBB\xBF\"},\n    ");
    const ProjectReading reading = ParseProjectFile(bytes);
    ASSERT_TRUE(reading.ok()) << reading.error.toStdString();
    EXPECT_EQ(reading.document->otherFields.keys(), QStringList{QChar(0xFEFF) + u"projectInfo"_s});
    QTemporaryDir dir;
    ExpectSavedAsItself(*reading.document, dir.filePath(u"p.ormolan"_s), "a marked key");
    EXPECT_TRUE(ReadAll(dir.filePath(u"p.ormolan"_s)).contains("\"\\ufeffprojectInfo\": {"));
}

// A document whose bytes would open as another project (an unknown field that names a field of
// the program's own) is refused before anything is written, and the old file stays.
TEST(ProjectReadBack, BytesThatWouldNotOpenAsTheSameProjectAreNeverWritten) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"p.ormolan"_s);
    ASSERT_TRUE(WriteProjectFile(path, TwoPiles()).ok());
    const QByteArray before = ReadAll(path);
    const struct {
        const char* what;
        void (*change)(ProjectDocument&);
        QString message;
    } cases[] = {
        {"a second projectInfo",
         [](ProjectDocument& d) {
             d.otherFields.insert(u"projectInfo"_s, QJsonObject{{u"x"_s, 1}});
         },
         u"写出的文件无法再打开：项目信息缺少字段 projectName"_s},
        {"a second size1 in a pile",
         [](ProjectDocument& d) { d.piles[1].otherFields.insert(u"size1"_s, u"1200"_s); },
         u"写出的文件打开后与项目不同"_s},
        {"a second format", [](ProjectDocument& d) { d.otherFields.insert(u"format"_s, 7); },
         u"写出的文件无法再打开：这不是 Ormolan 项目文件"_s},
    };
    for (const auto& c : cases) {
        ProjectDocument document = TwoPiles();
        c.change(document);
        EXPECT_EQ(WriteProjectFile(path, document).error,
                  u"无法保存文件 "_s + QDir::toNativeSeparators(path) + u"："_s + c.message)
            << c.what;
        EXPECT_EQ(ReadAll(path), before) << c.what;
    }
}

// Every input of the fuzz corpus that opens (as a project file or as a recovery journal) is
// saved and opens again as the same project.
TEST(ProjectReadBack, EveryFileOfTheCorpusThatOpensIsSavedAsItself) {
    QTemporaryDir dir;
    int opened = 0;
    QDirIterator files(QStringLiteral(ORMOLAN_SOURCE_DIR "/fuzz/corpus/fuzz_project"), QDir::Files);
    while (files.hasNext()) {
        const QString input = files.next();
        const QByteArray bytes = ReadAll(input);
        const ProjectReading reading = bytes.startsWith(R"({"format":"ormolan-recovery")")
                                           ? ParseRecovery(bytes).project
                                           : ParseProjectFile(bytes);
        if (!reading.ok()) continue;
        ++opened;
        ExpectSavedAsItself(*reading.document, dir.filePath(u"p.ormolan"_s), input.toStdString());
    }
    EXPECT_GT(opened, 20);
}

// Documents made of the texts and keys most likely to trip the writer: marks, escapes, line
// separators, surrogate pairs, keys that are the program's own. The writer either refuses one
// (a text the reader would refuse, a key that would shadow a field) or saves it as itself.
TEST(ProjectReadBack, GeneratedDocumentsAreRefusedOrSavedAsThemselves) {
    const QString pieces[] = {u""_s,     u"1000"_s,    QString(QChar(0xFEFF)),
                              u"\""_s,   u"\\"_s,      u"\u2028\u2029"_s,
                              u"😀"_s,    u"\uFFFE"_s,  u"\u00A0 "_s,
                              u"ZH1"_s,  u"/"_s,       u"\t"_s,
                              u"滨江"_s, u"\\u0041"_s, QString(QChar(0xFEFF)) + u"projectInfo"_s};
    const QString keys[] = {
        u"note"_s, QChar(0xFEFF) + u"note"_s, u""_s, u"\\"_s, u"projectInfo"_s, u"size1"_s, u"books"_s,
        u"😀"_s};
    std::mt19937 random(20261222);
    const auto pick = [&](const auto& items) {
        return items[std::uniform_int_distribution<std::size_t>(0, std::size(items) - 1)(random)];
    };
    const auto text = [&] {
        QString t;
        for (int n = std::uniform_int_distribution<int>(0, 3)(random); n > 0; --n) t += pick(pieces);
        return t;
    };
    const auto others = [&] {
        QJsonObject o;
        if (random() % 3 == 0) o.insert(pick(keys), text());
        if (random() % 5 == 0) o.insert(pick(keys), QJsonObject{{pick(keys), QJsonArray{text(), 1.5, true}}});
        return o;
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(u"p.ormolan"_s);
    int saved = 0, refused = 0;
    for (int n = 0; n < 400; ++n) {
        ProjectDocument document = TwoPiles();
        document.piles[std::size_t(random() % 2)].name = text();
        document.piles[1].timeText = text();
        document.piles[0].otherFields = others();
        document.screen.request.sizeText1 = text();
        document.screen.request.layers[0][1] = text();
        document.screen.otherFields = others();
        document.optimization.ranges[3][1] = text();
        document.optimization.otherFields = others();
        document.info.projectName = text();
        document.info.date = text();
        document.otherInfo = others();
        document.otherBooks = others();
        document.otherFields = others();
        document.editingPile = int(random() % 3);
        const std::string what = ProjectFileBytes(document).toStdString();
        const QByteArray before = ReadAll(path);
        const WriteResult written = WriteProjectFile(path, document);
        if (!written.ok()) {
            ++refused;
            EXPECT_EQ(ReadAll(path), before) << what;
            continue;
        }
        ++saved;
        ExpectSavedAsItself(document, path, what);
    }
    // Both ways were taken often enough to mean something.
    EXPECT_GT(saved, 50);
    EXPECT_GT(refused, 50);
}
