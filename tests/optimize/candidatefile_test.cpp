/*
 * Pins down the text of a saved candidate list character for character. Rows made by
 * DefaultCandidate go into a CandidateTableModel with a list format, CandidateFileLines turns the
 * model into lines, and WriteLinesFile puts such lines on disk in GBK. The expectations cover
 * heading, rows and closing lines, the width of 140 columns on screen and in bytes, and the choice
 * of list and file name.
 */
#include "optimize/candidatefile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include "book/bookfile.h"
#include "book/textcolumns.h"
#include "candidate_fixture.h"
#include "qstringprint.h"

namespace ormolan {
namespace {

using namespace Qt::Literals::StringLiterals;

// Handed in as finished text and expected back unchanged as the last line, so no result depends on
// the clock.
const QString kFooter = u"计算时间：2026年12月22日 01:02:03"_s;

TEST(CandidateFileTest, FullListLayout) {
    CandidateTableModel list;
    std::vector<CandidateRow> rows;
    for (quint32 i = 1; i <= 144; ++i) rows.push_back(DefaultCandidate(CandidateSection::Round, 1000, 0, i));
    list.setRows(rows, {ResultPrecision::Units, 3});
    const QStringList lines = CandidateFileLines(list, CandidateFileKind::AllCandidates, kFooter);
    // Five heading lines (title, rule, two lines of column heads, rule), one line per row, then
    // four closing lines (rule, note, double rule, footer).
    ASSERT_EQ(lines.size(), 5 + 144 + 4);
    EXPECT_EQ(lines[0], QString(58, u'=') + u" 嵌岩桩优化计算原始结果 "_s + QString(58, u'='));
    EXPECT_EQ(lines[1], QString(140, u'-'));
    EXPECT_EQ(lines[2],
              u" 基    桩  桩身截面  桩身直径  椭圆直段  矩形长边  矩形短边  嵌岩深度  岩石强度  "
              u"极限侧阻  极限侧阻  极限端阻  极限端阻  嵌岩阻力  桩承载力 "_s);
    EXPECT_EQ(lines[3],
              u" 编    号  类    型    d(mm)     c(mm)     a(mm)     b(mm)     hr(m)   frk(MPa)   "
              u"Qsr(kN)  占百分比   Qpr(kN)  占百分比   Qrk(kN)   Ra(kN)  "_s);
    EXPECT_EQ(lines[4], QString(140, u'-'));
    EXPECT_EQ(lines[5],
              u"  ZH-001    圆  桩     1000        -         -         -       1.00     35.00       "
              u"4189      22%      14661      78%      18850      9425  "_s);
    EXPECT_TRUE(lines[148].startsWith(u"  ZH-144  "_s));
    EXPECT_EQ(lines[149], QString(140, u'-'));
    EXPECT_EQ(lines[150], u" 注: 采用《高层建筑岩土工程勘察标准》(JGJ/T 72-2017)公式计算"_s);
    EXPECT_EQ(lines[151], QString(140, u'='));
    EXPECT_EQ(lines[152], kFooter);
    // Width counts a Chinese character as two columns. The title has 58 + 58 signs, 11 characters
    // of 2 columns and 2 blanks, which makes 140.
    for (int i = 0; i < 149; ++i) EXPECT_EQ(DisplayWidth(lines[i]), 140) << i;
}

TEST(CandidateFileTest, NumbersFollowTheLinePosition) {
    // A filtered list of one row that was ZH-002 on screen.
    CandidateTableModel list;
    // The row carries number 2 and the format three digits, yet the file shows ZH-1: it numbers by
    // position and takes the digits from the row total.
    list.setRows({DefaultCandidate(CandidateSection::Round, 1000, 0, 2)}, {ResultPrecision::Units, 3});
    const QStringList lines = CandidateFileLines(list, CandidateFileKind::FilteredCandidates, kFooter);
    ASSERT_EQ(lines.size(), 10);
    EXPECT_EQ(lines[0], QString(58, u'=') + u" 嵌岩桩优化计算筛选结果 "_s + QString(58, u'='));
    EXPECT_TRUE(lines[5].startsWith(u"   ZH-1     圆  桩 "_s)) << lines[5].toStdString();
    EXPECT_EQ(CandidateFileLine(list.rows()[0], list.format(), 9, 10).left(11), u"   ZH-10   "_s);
}

TEST(CandidateFileTest, SizeFieldsBySection) {
    struct Case {
        CandidateSection section;
        QString sizes;  // the d, c, a and b fields
    };
    const Case cases[] = {
        {CandidateSection::Elliptical, u"  1000      1500        -         -     "_s},
        {CandidateSection::Rectangular, u"    -         -       1000      1500    "_s},
        {CandidateSection::Square, u"    -         -       1000      1500    "_s},
    };
    for (const Case& c : cases) {
        const QString line = CandidateFileLine(DefaultCandidate(c.section, 1000, 1500, 1), {}, 0, 1);
        const QString label = CandidateSectionLabel(c.section);
        // Skips the label and the three blanks after it, then takes four fields of ten characters.
        // Counting from the label avoids the difference between characters and columns, as the
        // size fields hold only ASCII.
        EXPECT_EQ(line.mid(line.indexOf(label) + label.size() + 3, 40), c.sizes);
        EXPECT_EQ(DisplayWidth(line), 140);
    }
}

TEST(CandidateFileTest, WrittenInGbkEveryFullLineIs140Bytes) {
    CandidateTableModel list;
    list.setRows({DefaultCandidate(CandidateSection::Elliptical, 1000, 1500, 1),
                  DefaultCandidate(CandidateSection::Square, 2000, 2000, 2)},
                 {ResultPrecision::Units, 1});
    const QStringList lines = CandidateFileLines(list, CandidateFileKind::AllCandidates, kFooter);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = FilePathIn(dir.path(), CandidateFileName(CandidateFileKind::AllCandidates));
    ASSERT_TRUE(WriteLinesFile(path, lines).ok());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Splitting at LF leaves the CR on each piece and an empty piece after the final line end.
    const QList<QByteArray> written = file.readAll().split('\n');
    ASSERT_EQ(written.size(), lines.size() + 1);  // the last line ends with CR LF too
    // The bound leaves out the footer, whose width is free. Counted from the end, the note is the
    // third line.
    for (int i = 0; i < lines.size() - 1; ++i) {
        if (i == lines.size() - 3) continue;     // the note line is shorter
        EXPECT_EQ(written[i].size(), 141) << i;  // 140 + CR
    }
    EXPECT_EQ(written[lines.size() - 3], QStringEncoder("GBK").encode(lines[lines.size() - 3]) + "\r");
}

// Each flag goes with the count after it. A chosen list without rows gives nullopt, and rows in
// the other list do not stand in for it: (true, 0, false, 5) saves nothing.
TEST(CandidateFileTest, WhichListIsSaved) {
    EXPECT_EQ(CandidateListToSave(true, 3, false, 0), CandidateFileKind::AllCandidates);
    EXPECT_EQ(CandidateListToSave(false, 3, true, 1), CandidateFileKind::FilteredCandidates);
    EXPECT_EQ(CandidateListToSave(true, 0, false, 5), std::nullopt);
    EXPECT_EQ(CandidateListToSave(false, 3, true, 0), std::nullopt);
    EXPECT_EQ(CandidateFileName(CandidateFileKind::AllCandidates),
              u"嵌岩桩优化计算原始结果(依据JGJT72-2017)_表格.txt"_s);
    EXPECT_EQ(CandidateFileName(CandidateFileKind::FilteredCandidates),
              u"嵌岩桩优化计算筛选结果(依据JGJT72-2017)_表格.txt"_s);
}

}  // namespace
}  // namespace ormolan
