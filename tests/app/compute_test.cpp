// "计算" through the real window: result texts, colours, grid cells, stops and notices.

#include <QCheckBox>
#include <functional>

#include "app_fixture.h"
#include "optimizescreen.h"

namespace ormolan {
namespace {

// Column numbers passed to Cell count from 0, and the calculated cells checked here are 8 to 19.
// Each stop is read in three places: the main status line, the colour of the failing input and the
// optimization screen's notice.
class Compute : public MainWindowTest {
  protected:
    // Goes through mode 1 first, opens the basis list by a double click on its label if it is
    // still disabled, and picks the wanted mode last. The basis is therefore chosen before the
    // final mode is applied, whatever mode the screen was in.
    void Mode(int mode, int basis = 0) {
        Choose("cbb_chezhuduanzhuquzhi", 1);
        if (!Enabled("cbb_chazhiyiju")) QTest::mouseDClick(Find("lb_chazhiyiju"), Qt::LeftButton);
        Choose("cbb_chazhiyiju", basis);
        Choose("cbb_chezhuduanzhuquzhi", mode);
    }
    QStringList Results() { return {Text("edt_Quk"), Text("edt_ra"), Text("edt_percent")}; }
    void ExpectResultColour(Argb colour) {
        for (const char* name : {"edt_Quk", "edt_ra", "edt_percent"}) EXPECT_EQ(Colour(name), colour) << name;
    }
    // The view and compute buttons take turns: a finished run shows the first and hides and
    // disables the second, a stop or a changed input does the reverse.
    void ExpectComputed(bool computed) {
        EXPECT_EQ(Shown("cbt_View"), computed);
        EXPECT_EQ(Shown("cbt_compute"), !computed);
        EXPECT_EQ(Enabled("cbt_compute"), !computed);
    }
    QString StopNotice() { return window().optimizeScreen()->statusLine->text(); }
};

// With a 1 m diameter and 1 m depth, the end gives 9000 × π/4 = 7068.58 and the side 800 × π =
// 2513.27, together 9581.86. Half of that is shown as 4791, the end's share 73.77% as 74%, and the
// side's share is the 26.23% of column 16.
TEST_F(Compute, SpecifiedResistancesOfTheDefaultLayer) {
    Mode(0);
    Click("cbt_compute");
    EXPECT_EQ(Results(), QStringList({"9582", "4791", "74%"}));
    ExpectResultColour(kMagenta);
    ExpectComputed(true);
    const std::pair<int, QString> cells[] = {
        {8, ""},
        {9, ""},
        {10, "9000"},
        {11, "800"},
        {12, "9581.85759344887"},
        {13, "7068.58347057703"},
        {14, "2513.27412287183"},
        {15, "2513.27412287183"},
        {16, "26.23%"},
        {17, "26.2295081967213"},
        {18, ""},
        {19, "-"},
    };
    for (const auto& [column, text] : cells) EXPECT_EQ(Cell(0, column), text) << column;
    EXPECT_EQ(Status(), "");  // the passed section check empties the mode's hint
}

TEST_F(Compute, PrecisionChooserRerunsTheCalculation) {
    Mode(0);
    Click("cbt_compute");
    // Indexes 3 and 4 cut down to tens and hundreds instead of rounding: 9581.86 becomes 9500, not
    // 9600, and 73.77% becomes 73%. Indexes 0 and 1 round to two decimals and one.
    const std::pair<int, QStringList> precisions[] = {
        {3, {"9580", "4790", "73%"}},
        {4, {"9500", "4700", "73%"}},
        {0, {"9581.86", "4790.93", "73.77%"}},
        {1, {"9581.9", "4790.9", "73.8%"}},
    };
    for (const auto& [index, texts] : precisions) {
        Click("cbt_JingDu");
        ASSERT_TRUE(Shown("popbox_jingdu"));
        Pick("popbox_jingdu", index);
        EXPECT_EQ(Results(), texts) << index;
        EXPECT_FALSE(Shown("popbox_jingdu"));  // hidden again by the successful run
        ExpectComputed(true);
    }
    // Changed while hidden: nothing runs.
    window().controls().precisionChooser->setCurrentIndex(2);
    // Still the one-decimal texts of index 1, the last choice made while the chooser was shown.
    EXPECT_EQ(Results(), QStringList({"9581.9", "4790.9", "73.8%"}));
    // Shown and hidden again by "≈" without a choice: nothing runs either.
    Click("cbt_JingDu");
    Click("cbt_JingDu");
    EXPECT_FALSE(Shown("popbox_jingdu"));
    Click("cbt_View");
    EXPECT_EQ(window().currentScreen(), MainWindow::Screen::Viewer);
}

TEST_F(Compute, TwoLayersWriteRunningSumsAndTheTotalsInTheLastRow) {
    Mode(0);
    ReplayLayers({{"2", "", "", "", "", "16000", "1200"}, {"1.5", "", "", "", "", "9000", "800"}});
    Click("cbt_compute");
    EXPECT_EQ(Results(), QStringList({"18378", "9189", "38%"}));
    EXPECT_EQ(Cell(0, 12), "");
    EXPECT_EQ(Cell(0, 13), "");
    EXPECT_EQ(Cell(0, 14), "7539.8223686155");
    EXPECT_EQ(Cell(0, 15), "7539.8223686155");
    // The first row's share is taken of the whole pile's total, 7539.82 / 18378.32, although that
    // total is written only in the last row.
    EXPECT_EQ(Cell(0, 16), "41.03%");
    EXPECT_EQ(Cell(1, 12), "18378.3170235003");
    EXPECT_EQ(Cell(1, 13), "7068.58347057703");
    EXPECT_EQ(Cell(1, 14), "11309.7335529233");
    EXPECT_EQ(Cell(1, 15), "3769.91118430775");
    EXPECT_EQ(Cell(1, 16), "20.51%");
}

TEST_F(Compute, ResultColourAndCellsByModeAndBasis) {
    struct Case {
        int mode, basis;
        QStringList row;
        Argb colour;
        QString used;    // column 10
        QString remark;  // column 18
        QString hardness;
    };
    // In mode 2 the larger end value wins and decides the colour: against the 13666.67 derived
    // from strength 25, a typed 9000 loses (green) and a typed 15000 is used (magenta). In the
    // last row the integrity column is empty, and the integrity in the remark comes from the 0.45.
    const Case cases[] = {
        {1, 0, {"1", "", "", "", "25"}, kGreen, "13666.6666666667", "较软岩", "较软岩"},
        {2, 0, {"1", "", "", "", "25", "9000", "800"}, kGreen, "13666.6666666667", "较软岩", "较软岩"},
        {2, 0, {"1", "", "", "", "25", "15000", "800"}, kMagenta, "15000", "较软岩", "较软岩"},
        {3, 0, {"1", "", "", "", "30", "16000", "1200"}, kMagenta, "16000", "较软岩", "较软岩"},
        {1, 1, {"1", "中风化", "较完整"}, kRed, "16000", "中风化，岩体较完整", "较软岩"},
        {1, 1, {"1", "微风化", "完整"}, kRed, "32000", "微风化，岩体完整", "较硬岩"},
        {3, 2, {"1", "中风化", "", "0.45", "", "9000", "800"}, kRed, "9000", "中风化，岩体较破碎", "较软岩"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "mode " << c.mode << " basis " << c.basis << " " << c.row.join(" ").toStdString());
        // Starts each case from a layer holding nothing but its depth, so that texts of the case
        // before, such as 16000 and 1200, cannot remain behind a shorter row.
        ReplayLayers({{"1", "", "", "", "", "", ""}});
        SetRow(0, c.row);
        Mode(c.mode, c.basis);
        Click("cbt_compute");
        ExpectComputed(true);
        ExpectResultColour(c.colour);
        EXPECT_EQ(Cell(0, 10), c.used);
        EXPECT_EQ(Cell(0, 18), c.remark);
        EXPECT_EQ(Cell(0, 19), c.hardness);
    }
}

TEST_F(Compute, CoefficientScalesTheEndResistanceAndMayStop) {
    Click("ckb_duanzhuxishu");
    Click("cbt_compute");
    // The coefficient stands at 1.1 when first switched on: 13666.67 × 1.1 = 15033.33.
    EXPECT_EQ(Cell(0, 8), "15033.3333333333");
    EXPECT_EQ(Cell(0, 9), "1066.66666666667");
    EXPECT_EQ(Status(), "<logo>");  // emptying the status text shows no status line

    Type("cbe_duanzhuxishu", "0.9");
    Click("cbt_compute");
    ExpectComputed(true);
    // 13666.67 × 0.9. A coefficient outside the recommended range only brings a notice and the run
    // finishes, whereas the negative one below stops it.
    EXPECT_EQ(Cell(0, 8), "12300");
    EXPECT_EQ(Status(), "提示：极限端阻力调整系数规范建议1.1~1.2");
    EXPECT_EQ(Colour("lb_shuoming"), kMagenta);

    Type("cbe_duanzhuxishu", "-0.1");
    Click("cbt_compute");
    ExpectComputed(false);
    EXPECT_EQ(Results(), QStringList({"", "", ""}));
    EXPECT_EQ(Status(), "极限端阻力调整系数有错");
    EXPECT_EQ(Colour("lb_shuoming"), kRed);
    EXPECT_EQ(Colour("cbe_duanzhuxishu"), kRed);
    EXPECT_EQ(StopNotice(), "运行中止，主界面可查看中止位置、原因");
    EXPECT_EQ(TextColour(window().optimizeScreen()->statusLine), kRed);
    EXPECT_EQ(Cell(0, 18), "较软岩");  // the failing layer's remark was written before the check
    EXPECT_EQ(Cell(0, 10), "");

    // Switched off, the negative coefficient is never read.
    Click("ckb_duanzhuxishu");
    Click("cbt_compute");
    ExpectComputed(true);
}

TEST_F(Compute, StopAtTheSectionKeepsTheEarlierLayerResults) {
    Mode(0);
    Click("cbt_compute");
    // Two faults at once, a negative depth and a zero diameter. The section is checked before the
    // layers, so the diameter is the one reported and no layer cell is touched.
    ReplayLayers({{"-1", "", "", "", "", "9000", "800"}});
    Type("cbe_dd", "0");
    Click("cbt_compute");
    ExpectComputed(false);
    EXPECT_EQ(Status(), "桩身直径数据有错");
    EXPECT_EQ(Colour("cbe_dd"), kRed);
    EXPECT_EQ(Results(), QStringList({"", "", ""}));
    EXPECT_EQ(Cell(0, 12), "9581.85759344887");  // cells of the run before stay
    EXPECT_EQ(StopNotice(), "运行中止，主界面可查看中止位置、原因");
}

TEST_F(Compute, StopsInTheLayersKeepWhatWasWrittenBefore) {
    ReplayLayers({{"1", "", "", "", "25"}, {"-0.5", "", "", "", "25"}, {"2", "", "", "", "25"}});
    Click("cbt_compute");
    EXPECT_EQ(Status(), "第2层岩石嵌岩深度<0");
    // Even the valid first row stays empty: the depths of all layers are checked before any layer
    // is calculated.
    for (int row = 0; row < 3; ++row)
        for (int c = 8; c < 20; ++c) EXPECT_EQ(Cell(row, c), "") << row << "," << c;

    // Unlike a bad depth, a bad strength is found only when its own layer is reached, so the first
    // row already holds its figures, such as the side sum 1066.67 × π = 3351.03.
    ReplayLayers({{"1", "", "", "", "25"}, {"1", "", "", "", "4.99"}});
    Click("cbt_compute");
    EXPECT_EQ(Status(), "极软岩不适用");
    EXPECT_EQ(Cell(0, 10), "13666.6666666667");
    EXPECT_EQ(Cell(0, 14), "3351.03216382911");
    EXPECT_EQ(Cell(1, 10), "");
    EXPECT_EQ(Cell(1, 18), "");
    EXPECT_EQ(Results(), QStringList({"", "", ""}));
    ExpectComputed(false);

    // An empty strength has its own message and is not taken as 0, which would be reported like
    // the 4.99 above.
    ReplayLayers({{"1", "", "", "", ""}});
    Click("cbt_compute");
    EXPECT_EQ(Status(), "岩石单轴抗压强度值错");
}

TEST_F(Compute, SectionStopsMarkTheirInput) {
    Choose("cbb_jmlx", 1);
    Type("cbe_tyzd", "0");
    Click("cbt_compute");
    EXPECT_EQ(Status(), "椭圆直段长度数据有错");
    EXPECT_EQ(Colour("cbe_tyzd"), kRed);
    EXPECT_EQ(Colour("cbe_dd"), kBlack);

    // With both sides at 0 the long side is checked first, so its message is the one shown.
    Choose("cbb_jmlx", 2);
    Type("cbe_dd", "0");
    Type("cbe_tyzd", "0");
    Click("cbt_compute");
    EXPECT_EQ(Status(), "矩形长边尺寸数据有错");
    EXPECT_EQ(Colour("cbe_dd"), kRed);
}

TEST_F(Compute, RectangleSidesAreExchangedAndStayExchanged) {
    Mode(0);
    Choose("cbb_jmlx", 2);
    Type("cbe_dd", "1000");
    Type("cbe_tyzd", "1200");
    Click("cbt_compute");
    EXPECT_EQ(Text("cbe_dd"), "1200");
    EXPECT_EQ(Text("cbe_tyzd"), "1000");
    // Sides of 1.2 m and 1 m give 9000 × 1.2 = 10800 at the end and 800 × 4.4 = 3520 along the
    // perimeter.
    EXPECT_EQ(Results(), QStringList({"14320", "7160", "75%"}));
    ExpectComputed(true);  // the rules run by the exchange came before the results

    // The exchange writes the sides back as numbers, so "1500.0" returns as "1500". It happens
    // before the layers are checked and is not undone when the negative depth stops the run.
    Type("cbe_dd", "1500.0");
    Type("cbe_tyzd", "1600");
    ReplayLayers({{"-1", "", "", "", "", "9000", "800"}});
    Click("cbt_compute");
    EXPECT_EQ(Status(), "第1层岩石嵌岩深度<0");
    EXPECT_EQ(Text("cbe_dd"), "1600");
    EXPECT_EQ(Text("cbe_tyzd"), "1500");
}

TEST_F(Compute, StrongRockNoticeStaysUnlessTheCoefficientEmptiesIt) {
    // The strongest rock stands in the middle, so the notice must outlast the calculation of the
    // ordinary layer after it.
    ReplayLayers({{"1", "", "", "", "25"}, {"1", "", "", "", "80"}, {"1", "", "", "", "45"}});
    Click("cbt_compute");
    ExpectComputed(true);
    EXPECT_EQ(Status(), "坚硬岩按较硬岩上限取值");
    EXPECT_EQ(Colour("lb_shuoming"), kRed);
    EXPECT_EQ(Cell(1, 10), "32000");
    EXPECT_EQ(Cell(1, 18), "坚硬岩");

    // The coefficient, switched on at its accepted starting value, empties the status text and
    // takes the strong rock notice with it.
    Click("ckb_duanzhuxishu");
    Click("cbt_compute");
    ExpectComputed(true);
    EXPECT_EQ(Status(), "");
}

TEST_F(Compute, InputChangesWithdrawTheResultsButTheViewDoesNot) {
    Click("cbt_compute");
    ExpectComputed(true);
    const QStringList shown = Results();
    Click("cbt_kuozhanbiaoge");
    EXPECT_EQ(Results(), shown);
    ExpectComputed(true);
    QTest::mouseDClick(Find("lb_chazhiyiju"), Qt::LeftButton);
    ExpectComputed(true);
    EditCell(0, 1, "2");
    ExpectComputed(false);
    EXPECT_EQ(Results(), QStringList({"", "", ""}));

    struct Change {
        const char* what;
        std::function<void()> act;
    };
    // The order matters because the changes add up on one screen. The section leaves the circle
    // before the straight length is typed, and the switch is on before the coefficient is. Every
    // state left behind must still compute, since the next round begins with a run that has to
    // succeed.
    const Change changes[] = {
        {"section", [&] { Choose("cbb_jmlx", 1); }},
        {"diameter", [&] { Type("cbe_dd", "1200"); }},
        {"straight", [&] { Type("cbe_tyzd", "600"); }},
        {"switch", [&] { Click("ckb_duanzhuxishu"); }},
        {"coefficient", [&] { Type("cbe_duanzhuxishu", "1.2"); }},
        {"basis", [&] { Choose("cbb_chazhiyiju", 1); }},
        {"mode", [&] { Choose("cbb_chezhuduanzhuquzhi", 2); }},
        {"layers", [&] { Choose("cbb_yanchengshu", 1); }},
    };
    for (const Change& change : changes) {
        Click("cbt_compute");
        ASSERT_TRUE(Shown("cbt_View")) << change.what << ": " << Status().toStdString();
        change.act();
        ExpectComputed(false);
        EXPECT_EQ(Text("edt_Quk"), "") << change.what;
    }
}

// The optimization screen's computes of its candidates enter no book and keep "计算".
TEST_F(Compute, ACandidateComputeKeepsTheComputeButton) {
    Click("cbt_YouHua");
    // Run while the optimization screen is in front. The buttons are therefore asked with
    // isVisibleTo the main screen, as isVisible is false for every child of a hidden screen.
    window().mainScreen()->compute(MainScreen::BookEntry::None);
    // The result texts are still filled in: 13666.67 × π/4 + 1066.67 × π = 14084.8. Only the book
    // entry and the change of buttons are left out.
    EXPECT_EQ(Text("edt_Quk"), "14085");
    EXPECT_FALSE(window().controls().viewButton->isVisibleTo(window().mainScreen()));
    EXPECT_TRUE(window().controls().computeButton->isVisibleTo(window().mainScreen()));
    EXPECT_EQ(window().workspace().pileCount(), 0);
    QTest::mouseClick(window().optimizeScreen()->returnButton, Qt::LeftButton);
    EXPECT_EQ(window().currentScreen(), MainWindow::Screen::Main);
    Click("cbt_compute");  // the main screen's own compute enters the books
    EXPECT_EQ(window().workspace().pileCount(), 1);
    EXPECT_TRUE(window().controls().viewButton->isVisibleTo(window().mainScreen()));
}

}  // namespace
}  // namespace ormolan
