// The command line's pile lists against the real window: the same piles typed into the main
// screen and read from a CSV file give the same result texts, status line and books.

#include <QCheckBox>

#include "app_fixture.h"
#include "book/csv.h"
#include "book/pilebatch.h"
#include "screen/inputrules.h"

namespace ormolan {
namespace {

class CommandLineAndWindow : public MainWindowTest {
  protected:
    void Mode(int mode, int basis = 0) {
        Choose("cbb_chezhuduanzhuquzhi", 1);
        if (!Enabled("cbb_chazhiyiju")) QTest::mouseDClick(Find("lb_chazhiyiju"), Qt::LeftButton);
        Choose("cbb_chazhiyiju", basis);
        Choose("cbb_chezhuduanzhuquzhi", mode);
    }
    // "计算" on what the screen holds now: the pile's rows of the CSV file (written from the
    // texts the screen holds) and what the screen shows afterwards.
    // With `precision` the compute is the rerun of a pick in the precision chooser.
    void ComputeAndKeep(const QString& name, int precision = -1) {
        CapacityRequest r = RequestOf(window().mainScreen()->state());
        if (precision >= 0) r.precision = ResultPrecision(precision);
        for (size_t i = 0; i < r.layers.size(); ++i) {
            const LayerTexts& l = r.layers[i];
            QStringList cells;
            if (i == 0)
                cells << name << SectionItems()[int(r.section)] << r.sizeText1 << r.sizeText2
                      << ModeItems()[int(r.mode)] << BasisItems()[int(r.basis)]
                      << (r.coefficientOn ? r.coefficientText : QString())
                      << PrecisionItems()[int(r.precision)];
            else
                cells = QStringList(8, QString());
            for (const QString& cell : l) cells << cell;
            csv_ << CsvLine(cells);
        }
        if (precision >= 0) {
            Click("cbt_JingDu");
            Pick("popbox_jingdu", precision);
        } else {
            Click("cbt_compute");
        }
        shown_.push_back({name, Text("edt_Quk"), Text("edt_ra"), Text("edt_percent"), Status()});
    }

    QStringList csv_{PileColumns().join(u',')};
    std::vector<QStringList> shown_;
};

TEST_F(CommandLineAndWindow, SamePilesSameTextsAndBooks) {
    // Specified resistances on the default layer.
    Mode(0);
    ComputeAndKeep(u"A"_qs);
    // A rectangle typed short side first, three layers by strength, the coefficient at 1.3.
    Click("cbt_View");
    Click("cbt_Exit");
    Pick("cbb_jmlx", 2);
    Type("cbe_dd", "800");
    Type("cbe_tyzd", "1200");
    Mode(1, 0);
    Pick("cbb_yanchengshu", 2);
    EditCell(1, 1, "1.5");
    EditCell(1, 5, "30");
    EditCell(2, 1, "2");
    EditCell(2, 5, "45");
    QTest::mouseClick(Find<QCheckBox>("ckb_duanzhuxishu"), Qt::LeftButton);
    Type("cbe_duanzhuxishu", "1.3");
    ComputeAndKeep(u"B"_qs);
    EXPECT_EQ(Text("cbe_dd"), u"1200"_qs);  // the sides exchanged
    // An ellipse by weathering and integrity, two decimals.
    Click("cbt_View");
    Click("cbt_Exit");
    Pick("cbb_jmlx", 1);
    Type("cbe_dd", "1000");
    Pick("cbb_yanchengshu", 0);
    Mode(1, 1);
    ComputeAndKeep(u"C"_qs, 0);

    const CsvReading csv = ParseCsv(csv_.join(u"\r\n").toUtf8());
    ASSERT_TRUE(csv.ok());
    const PileListReading list = ReadPileList(csv.records);
    ASSERT_TRUE(list.ok()) << list.error.toStdString();
    ASSERT_EQ(list.piles.size(), 3u);
    PileBatchOptions options;
    options.keepPiles = true;
    const std::vector<PileResult> results = ComputePileBatch(list.piles, options);
    for (size_t i = 0; i < results.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(list.piles[i].error.isEmpty()) << list.piles[i].error.toStdString();
        const QStringList row = PileResultRow(list.piles[i], results[i]);
        EXPECT_EQ(row[0], shown_[i][0]);
        EXPECT_EQ(row.mid(1, 3), shown_[i].mid(1, 3));
        EXPECT_EQ(row[5], shown_[i][4]);  // the status line
    }
    for (const QStringList& shown : shown_) EXPECT_FALSE(shown[1].isEmpty()) << shown[0].toStdString();
    EXPECT_EQ(shown_[1][4], u"提示：极限端阻力调整系数规范建议1.1~1.2"_qs);

    // The books, the time lines aside, with the window's piles named as the pile column names
    // them.
    for (int i = 0; i < 3; ++i) ASSERT_EQ(window().workspace().renamePile(i, shown_[size_t(i)][0]), u""_qs);
    const auto withoutTimes = [](QStringList lines) {
        lines.removeIf([](const QString& l) { return l.startsWith(u"计算时间："_qs); });
        return lines;
    };
    const CalculationBookLines books = BooksOfPiles(results, u"计算时间：2026/12/22 09:05:07"_qs);
    EXPECT_EQ(books.pileCount, window().workspace().pileCount());
    EXPECT_EQ(withoutTimes(books.table), withoutTimes(window().books().table));
    EXPECT_EQ(withoutTimes(books.text), withoutTimes(window().books().text));
}

}  // namespace
}  // namespace ormolan
