// The screen "土层与验算" in the window: "验算" on the main screen opens it for the main screen's
// pile; the soil layers, the load and the pile body are typed as a user types them and the
// results follow.

#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QTableView>

#include "app_fixture.h"
#include "checksscreen.h"
#include "projectcontroller.h"
#include "workspace/pilelistmodel.h"

namespace ormolan {
namespace {
using namespace Qt::Literals::StringLiterals;

class ChecksWindow : public MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        CheckModels();
    }
    ChecksScreen& C() { return *window().checksScreen(); }
    // The main screen's pile in mode 人工指定 (the default qpr 9000, qsir 800, lr 1: Qu = 3050π),
    // then "验算".
    void OpenForSpecifiedPile() {
        Choose("cbb_chezhuduanzhuquzhi", 0);
        Click("cbt_Checks");
        ASSERT_TRUE(C().isVisible());
    }
    // A field typed and committed with Enter.
    void TypeField(QLineEdit* field, const QString& text) {
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }
    // A soil cell edited through its editor as a double click opens it; Enter ends the edit.
    // Chinese text is put into the editor (QTest cannot type it), numbers are typed.
    void EditSoil(int row, SoilColumn column, const QString& text) {
        QTableView* grid = C().soilGrid;
        const QModelIndex index = grid->model()->index(row, int(column));
        grid->scrollTo(index);
        const QPoint at = grid->visualRect(index).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
        QLineEdit* editor = nullptr;
        for (QLineEdit* line : grid->viewport()->findChildren<QLineEdit*>())
            if (line->isVisible()) editor = line;
        ASSERT_NE(editor, nullptr) << "no editor at " << row << ", " << int(column);
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Delete);
        if (text.toLatin1() == text.toUtf8())
            QTest::keyClicks(editor, text);
        else
            editor->insert(text);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    QString Value(QLineEdit* field) { return field->text(); }
    // A click on a check box's indicator.
    void Tick(QAbstractButton* box) {
        const bool was = box->isChecked();
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        ASSERT_NE(box->isChecked(), was) << box->objectName().toStdString();
    }
};

// Names of the visible controls of `screen` that `control` overlaps, "outside" when it leaves it.
QStringList Covered(QWidget* screen, QWidget* control) {
    const QRect place(control->mapTo(screen, QPoint(0, 0)), control->size());
    QStringList covered;
    if (!screen->rect().contains(place)) covered << "outside";
    for (QWidget* other : screen->findChildren<QWidget*>()) {
        if (other == control || other->isWindow() || !other->isVisible() || control->isAncestorOf(other) ||
            other->isAncestorOf(control))
            continue;
        const QRect rect(other->mapTo(screen, QPoint(0, 0)), other->size());
        if (rect.intersects(place))
            covered << (other->objectName().isEmpty() ? other->metaObject()->className()
                                                      : other->objectName());
    }
    return covered;
}

TEST_F(ChecksWindow, TheButtonOverlapsNothingAndOpensTheScreenAndBack) {
    QWidget* main = Find("MainFormLayer");
    EXPECT_EQ(Text("cbt_Checks"), "验算");
    EXPECT_EQ(Covered(main, Find("cbt_Checks")), QStringList());
    Click("cbt_JingDu");  // the precision chooser shown beside it
    EXPECT_EQ(Covered(main, Find("cbt_Checks")), QStringList());
    Click("cbt_JingDu");

    Click("cbt_Checks");
    EXPECT_TRUE(C().isVisible());
    EXPECT_FALSE(main->isVisible());
    EXPECT_EQ(window().currentScreen(), MainWindow::Screen::Checks);
    EXPECT_EQ(C().size(), QSize(380, 800));
    EXPECT_EQ(C().title->text(), "土层与验算");
    EXPECT_EQ(C().soilSwitch->text(), "计入土层侧阻力");
    EXPECT_FALSE(C().soilSwitch->isChecked());
    EXPECT_EQ(C().spiralSwitch->text(),
              "当桩顶以下5d范围的桩身螺旋式箍筋间距不大于100mm，且符合本规范第4.1.1条规定时");
    EXPECT_EQ(C().bucklingSwitch->text(), "高承台桩或穿越液化土、软弱土层的桩");
    EXPECT_FALSE(C().bucklingSwitch->isChecked());
    EXPECT_EQ(C().inclinedRockSwitch->text(), "岩面倾斜");
    EXPECT_FALSE(C().inclinedRockSwitch->isChecked());
    EXPECT_EQ(C().soilGrid->model()->headerData(3, Qt::Horizontal).toString(), "qsik(kPa)");
    EXPECT_EQ(C().exitButton->text(), "返回");
    EXPECT_EQ(C().soilGrid->model()->rowCount(), 20);
    EXPECT_EQ(C().concreteList->count(), 14);
    EXPECT_EQ(C().concreteList->currentText(), "C30");
    EXPECT_EQ(C().psiCList->currentText(),
              "0.7～0.8 泥浆护壁和套管护壁非挤土灌注桩、部分挤土灌注桩、挤土灌注桩");
    EXPECT_EQ(C().psiCEdit->text(), "0.75");
    EXPECT_EQ(C().steelList->currentText(), "HRB400");
    EXPECT_FALSE(C().asEdit->isEnabled());
    for (QLineEdit* result : {C().qssField, C().raField, C().nkRatioField, C().bodyCapacityField})
        EXPECT_TRUE(result->isReadOnly()) << result->objectName().toStdString();
    // Every visible control inside the screen, none over another (a group's own children apart).
    for (QWidget* child : C().findChildren<QWidget*>()) {
        const bool placed = child->parentWidget() == &C() || qobject_cast<QGroupBox*>(child->parentWidget());
        if (!child->isVisible() || !placed) continue;
        EXPECT_EQ(Covered(&C(), child), QStringList()) << child->objectName().toStdString();
    }

    Click("cbt_ChecksExit");
    EXPECT_TRUE(main->isVisible());
    EXPECT_FALSE(C().isVisible());
    // Esc is "返回", as on the other screens.
    Click("cbt_Checks");
    QTest::keyClick(C().nkEdit, Qt::Key_Escape);
    EXPECT_TRUE(main->isVisible());
}

TEST_F(ChecksWindow, SoilLoadAndBodyOfTheMainScreensPile) {
    OpenForSpecifiedPile();
    // Without soil: Ra = 1525π = 4790.93, at the pile's precision (units) 4791: the loads are
    // compared with Ra as printed.
    EXPECT_EQ(Value(C().qssField), "不考虑");
    EXPECT_EQ(Value(C().raField), "4791");
    // Body of d = 1000 in C30, ψc 0.75: 0.75 · 14.3 · 250000π / 1000 = 8423.3953, at units 8423.
    EXPECT_EQ(Value(C().bodyCapacityField), "8423");
    EXPECT_EQ(C().fcLabel->text(), "fc = 14.3 N/mm²（GB 50010-2010 表4.1.4-1）");
    EXPECT_EQ(C().bodyFormulaLabel->text(), "ψc·fc·Aps，式5.8.2-2，ψc = 0.75");

    EditSoil(0, SoilColumn::Name, u"粉质黏土"_s);
    EditSoil(0, SoilColumn::Thickness, u"10"_s);
    EditSoil(0, SoilColumn::Qsis, u"40"_s);
    EditSoil(1, SoilColumn::Name, u"中砂"_s);
    EditSoil(1, SoilColumn::Thickness, u"5"_s);
    EditSoil(1, SoilColumn::Qsis, u"60"_s);
    EXPECT_EQ(Value(C().qssField), "不考虑");  // typed, not yet counted
    Tick(C().soilSwitch);
    EXPECT_EQ(Value(C().qssField), "2199.11");
    EXPECT_EQ(Value(C().quField), "11781");
    EXPECT_EQ(Value(C().raField), "5890");
    EXPECT_EQ(C().state().texts.soil[0].name, "粉质黏土");

    TypeField(C().nkEdit, u"5890"_s);
    EXPECT_EQ(Value(C().nkRatioField), "1.00  满足");
    EXPECT_EQ(TextColour(C().nkRatioField), kGreen);
    TypeField(C().nkEdit, u"5891"_s);
    EXPECT_EQ(Value(C().nkRatioField), "1.00  不满足");
    EXPECT_EQ(TextColour(C().nkRatioField), kRed);
    // 1.2·Ra of the Ra adopted: 1.2 × 5890 = 7068 (7068.58 of the unrounded Ra is above it).
    TypeField(C().nkMaxEdit, u"7068.58"_s);
    EXPECT_EQ(Value(C().nkMaxRatioField), "1.00  不满足");
    TypeField(C().nkMaxEdit, u"7068"_s);
    EXPECT_EQ(Value(C().nkMaxRatioField), "1.00  满足");

    // The spiral: As' and the steel open; 8423.3953 + 0.9 · 360 · 10000 / 1000 = 11663.3953.
    EXPECT_FALSE(C().asEdit->isEnabled());
    Tick(C().spiralSwitch);
    EXPECT_TRUE(C().asEdit->isEnabled());
    EXPECT_TRUE(C().steelList->isEnabled());
    EXPECT_EQ(C().statusLine->text(), "计入纵向主筋时须给出As'");  // ticked without As'
    EXPECT_EQ(Value(C().bodyCapacityField), "");
    TypeField(C().asEdit, u"10000"_s);
    EXPECT_EQ(C().statusLine->text(), "");
    EXPECT_EQ(Value(C().bodyCapacityField), "11663");
    EXPECT_EQ(C().fyLabel->text(), "fy' = 360 N/mm²（GB 50010-2010（2015年版）表4.2.3-1）");
    EXPECT_EQ(C().bodyFormulaLabel->text(), "ψc·fc·Aps + 0.9·fy'·As'，式5.8.2-1，ψc = 0.75");
    // HRB500 in axial compression: fy' = 400 N/mm², not the table's 435; 8423.3953 + 3600.
    Choose("cbb_Steel", int(SteelGrade::HRB500));
    EXPECT_EQ(C().fyLabel->text(), "fy' = 400 N/mm²（GB 50010-2010 第4.2.3条，轴心受压）");
    EXPECT_EQ(Value(C().bodyCapacityField), "12023");
    Choose("cbb_Steel", int(SteelGrade::HRB400));

    // ψc fixed by the kind of pile: the entered value closes.
    Choose("cbb_PsiC", 1);
    EXPECT_FALSE(C().psiCEdit->isEnabled());
    // 0.9 · 14.3 · 250000π / 1000 + 3240 = 13348.07, at units 13348
    EXPECT_EQ(Value(C().bodyCapacityField), "13348");
    TypeField(C().nEdit, u"6674"_s);
    EXPECT_EQ(Value(C().nRatioField), "0.50  满足");
    // Nk,max / 1.2Ra = 1.00 > N's 0.50.
    EXPECT_EQ(C().governingLabel->text(), "岩土支承力Ra控制");
    EXPECT_EQ(C().statusLine->text(), "");
}

TEST_F(ChecksWindow, BadInputIsNamedAndAHintNeverChangesAResult) {
    OpenForSpecifiedPile();
    Tick(C().soilSwitch);
    EditSoil(0, SoilColumn::Thickness, u"2"_s);
    EditSoil(0, SoilColumn::Qsis, u"30"_s);
    EditSoil(2, SoilColumn::Thickness, u"1"_s);
    EditSoil(2, SoilColumn::Qsis, u"30"_s);
    EXPECT_EQ(C().statusLine->text(), "第2层土层厚度li未填写");
    EXPECT_EQ(Value(C().raField), "");
    EditSoil(1, SoilColumn::Thickness, u"-1"_s);
    EXPECT_EQ(C().statusLine->text(), "第2层土层厚度li<0");
    EditSoil(1, SoilColumn::Thickness, u"1"_s);
    EditSoil(1, SoilColumn::Qsis, u"30"_s);
    EXPECT_EQ(C().statusLine->text(), "");
    // Qss = 30 · 4 · π = 376.99
    EXPECT_EQ(Value(C().qssField), "376.99");
    TypeField(C().psiCEdit, u"0.85"_s);
    EXPECT_EQ(C().statusLine->text(), "成桩工艺系数ψc应为0.7～0.8（JGJ 94-2008 第5.8.3条）");

    // A socket of 0.19 m: the hint, the same results as without it.
    Click("cbt_ChecksExit");
    EditCell(0, 1, "0.19");
    Click("cbt_Checks");
    TypeField(C().psiCEdit, u"0.8"_s);
    EXPECT_EQ(C().hintLine->text(), "嵌岩深度hr = 0.19 m 小于0.2 m（JGJ 94-2008 第3.3.3条）");
    // Qu = 800 · 0.19 · π + 2250π + 120π = 2522π = 7923.10
    EXPECT_EQ(Value(C().quField), "7923");
    Click("cbt_ChecksExit");
    EditCell(0, 1, "0.2");
    Click("cbt_Checks");
    EXPECT_EQ(C().hintLine->text(), "");
    Click("cbt_ChecksExit");
    EditCell(0, 1, "0");
    Click("cbt_Checks");
    EXPECT_EQ(C().hintLine->text(), "嵌岩深度为0：桩端未嵌入基岩，按端阻计算");
    // A pile the main screen refuses: nothing is evaluated, the reason is said.
    Click("cbt_ChecksExit");
    Type("cbe_dd", "0");
    Click("cbt_Checks");
    EXPECT_EQ(C().statusLine->text(), "嵌岩段计算未通过：桩身直径数据有错");
    EXPECT_EQ(Value(C().raField), "");
}

// Inputs of a check the standards do not allow are refused for that check, with the standard's
// words; the pile's capacity stands, and 计算 enters it with the message on the status line and
// its conclusion 不满足 in the pile list. A body that needs the buckling factor is not checked.
TEST_F(ChecksWindow, RefusedChecksAreNamedOnThePileAndEveryScreen) {
    OpenForSpecifiedPile();
    TypeField(C().nkMaxEdit, u"5000"_s);
    EXPECT_EQ(C().statusLine->text(), "给出Nk,max时须给出Nk");
    EXPECT_EQ(Value(C().nkMaxRatioField), "");
    EXPECT_EQ(Value(C().raField), "4791");  // the capacity stands
    TypeField(C().nkEdit, u"5001"_s);
    EXPECT_EQ(C().statusLine->text(), "Nk,max不应小于Nk");
    TypeField(C().nkEdit, u"4000"_s);
    EXPECT_EQ(C().statusLine->text(), "");
    EXPECT_EQ(Value(C().nkMaxRatioField), "0.87  满足");  // 5000 / (1.2 × 4791)

    Choose("cbb_Concrete", int(ConcreteGrade::C20));
    EXPECT_EQ(C().statusLine->text(), "桩身混凝土强度等级不得小于C25（JGJ 94-2008 第4.1.2条）");
    EXPECT_EQ(Value(C().bodyCapacityField), "");
    Click("cbt_ChecksExit");
    Click("cbt_compute");
    EXPECT_EQ(Text("edt_ra"), "4791");
    EXPECT_EQ(Status(), "桩身混凝土强度等级不得小于C25（JGJ 94-2008 第4.1.2条）");
    EXPECT_EQ(Colour("lb_shuoming"), kRed);
    Click("cbt_Piles");
    QAbstractItemModel* list = Find<QTableView>("lst_Piles")->model();
    EXPECT_EQ(list->headerData(PileListModel::Verdict, Qt::Horizontal).toString(), "结论");
    EXPECT_EQ(list->index(0, PileListModel::Verdict).data().toString(),
              "不满足（桩身混凝土强度等级不得小于C25）；超规");
    EXPECT_EQ(list->index(0, PileListModel::Verdict).data(Qt::ToolTipRole).toString(),
              "桩身混凝土强度等级不得小于C25（JGJ 94-2008 第4.1.2条）");
    Click("cbt_PilesExit");

    Click("cbt_Checks");
    Choose("cbb_Concrete", int(ConcreteGrade::C30));
    TypeField(C().nEdit, u"5000"_s);
    EXPECT_EQ(Value(C().nRatioField), "0.59  满足");  // 5000 / 8423
    Tick(C().bucklingSwitch);
    EXPECT_EQ(Value(C().nRatioField), "不适用");
    EXPECT_EQ(Value(C().bodyCapacityField), "");
    EXPECT_EQ(C().bodyFormulaLabel->text(), "须考虑压屈影响（第5.8.4条），本程序不计算φ：不适用");
    EXPECT_EQ(C().governingLabel->text(), "");
    EXPECT_EQ(C().statusLine->text(), "");
    Click("cbt_ChecksExit");
    Click("cbt_compute");
    EXPECT_EQ(Status(), "桩身承载力不适用：须考虑压屈影响（JGJ 94-2008 第5.8.4条），本程序不计算稳定系数φ");
    Click("cbt_Piles");
    EXPECT_EQ(list->index(1, PileListModel::Verdict).data().toString(), "满足（桩身承载力不适用）；超规");
}

// The socket-depth guard on the main screen's status line after 计算, as a hint: d = 1500 on
// hr = 0.15 m (0.2d = 0.30 m governs), d = 1000 on 0.19 m (0.2 m governs).
TEST_F(ChecksWindow, TheSocketDepthHintIsOnTheMainScreen) {
    Choose("cbb_chezhuduanzhuquzhi", 0);
    Type("cbe_dd", "1500");
    EditCell(0, 1, "0.15");
    Click("cbt_compute");
    EXPECT_EQ(Status(), "嵌岩深度hr = 0.15 m 小于0.2d = 0.30 m（JGJ 94-2008 第3.3.3条）");
    EXPECT_EQ(Colour("lb_shuoming"), kMagenta);
    EXPECT_FALSE(Text("edt_ra").isEmpty());  // a hint, not a refusal
    Type("cbe_dd", "1000");
    EditCell(0, 1, "0.19");
    Click("cbt_compute");
    EXPECT_EQ(Status(), "嵌岩深度hr = 0.19 m 小于0.2 m（JGJ 94-2008 第3.3.3条）");
    EditCell(0, 1, "0");
    Click("cbt_compute");
    EXPECT_EQ(Status(), "嵌岩深度为0：桩端未嵌入基岩，按端阻计算");
    EditCell(0, 1, "0.3");
    Click("cbt_compute");
    EXPECT_EQ(Status(), "");
}

// The lines of the text book that start with `prefix`.
QStringList BookLines(const QStringList& book, const QString& prefix) {
    QStringList lines;
    for (const QString& line : book)
        if (line.startsWith(prefix)) lines << line;
    return lines;
}

TEST_F(ChecksWindow, CountedSoilEntersTheMainResultsTheStatusAndTheBooks) {
    OpenForSpecifiedPile();
    EditSoil(0, SoilColumn::Thickness, u"10"_s);
    EditSoil(0, SoilColumn::Qsis, u"40"_s);
    EditSoil(1, SoilColumn::Thickness, u"5"_s);
    EditSoil(1, SoilColumn::Qsis, u"60"_s);
    Click("cbt_ChecksExit");
    // Typed but not counted: the compute of today, its book lines included.
    Click("cbt_compute");
    EXPECT_EQ(Text("edt_Quk"), "9582");
    EXPECT_EQ(Status(), "");
    const QStringList before = window().books().text;
    EXPECT_EQ(BookLines(before, u"  4.5"_s),
              QStringList{u"  4.5 土的总极限侧阻力Qss(不考虑):       0.00 kN"_s});

    Click("cbt_View");
    Click("cbt_Exit");
    Click("cbt_Checks");
    Tick(C().soilSwitch);
    Click("cbt_ChecksExit");
    // The change of the pile withdrew the results.
    EXPECT_EQ(Text("edt_Quk"), "");
    EXPECT_TRUE(Shown("cbt_compute"));
    Click("cbt_compute");
    // Qu = 3750π, Ra = 1875π, end share 2250 / 3750.
    EXPECT_EQ(Text("edt_Quk"), "11781");
    EXPECT_EQ(Text("edt_ra"), "5890");
    EXPECT_EQ(Text("edt_percent"), "60%");
    EXPECT_EQ(Status(), "已计入土层侧阻力Qss = 2199.11 kN");
    EXPECT_EQ(Colour("lb_shuoming"), kBlack);
    const QStringList& book = window().books().text;
    const QStringList pile2 = book.mid(book.lastIndexOf(u"1.基桩编号: ZH2"_s) - 1);
    EXPECT_EQ(BookLines(pile2, u"  4."_s).mid(2),
              (QStringList{u"  4.3 嵌岩段总极限侧阻力Qsr:          2513.27 kN"_s,
                           u"  4.4 嵌岩段总极限阻力Qrk:            9581.86 kN"_s,
                           u"  4.5 土的总极限侧阻力Qss:            2199.11 kN"_s,
                           u"  4.6 桩竖向极限承载力Qu:            11780.97 kN"_s}));
    // The socket's shares stay those of Qrk; Ra counts the soil.
    EXPECT_TRUE(pile2.contains(u"      嵌岩段总极限端阻力占百分比:      73.77%"_s))
        << pile2.join(u'\n').toStdString();
    EXPECT_TRUE(pile2.contains(u"      单桩竖向承载力特征值Ra:         5890.49 kN"_s));
    // The table book: the same columns, the values of the pile with its soil (side share
    // (Qss + Qsr) / Qu = 40%).
    EXPECT_TRUE(window().books().table.filter(u"ZH2"_s).constFirst().contains(
        u"2513      40%       7069      60%      11781      5890"_s))
        << window().books().table.filter(u"ZH2"_s).constFirst().toStdString();

    // Refused soil stops the compute as a failed check does.
    Click("cbt_View");
    Click("cbt_Exit");
    Click("cbt_Checks");
    EditSoil(1, SoilColumn::Qsis, u"-60"_s);
    Click("cbt_ChecksExit");
    Click("cbt_compute");
    EXPECT_EQ(Status(), "土层与验算 第2层土：侧阻qsik<0");  // named by the screen it is typed on
    EXPECT_EQ(Colour("lb_shuoming"), kRed);
    EXPECT_EQ(Text("edt_Quk"), "");
    EXPECT_EQ(window().books().text.size(), book.size());
}

TEST_F(ChecksWindow, TheChecksGoWithThePileIntoTheProjectFile) {
    QTemporaryDir folder;
    QString path = folder.filePath(u"工程一.ormolan"_s);
    window().project().chooseSaveFile = [&](const QString&) { return path; };
    window().project().chooseOpenFile = [&](const QString&) { return path; };
    // Nothing set: no word of the checks in the file.
    ASSERT_TRUE(Finished(window().project().saveAs()));
    EXPECT_FALSE(FileBytes(path).contains("checks"));

    OpenForSpecifiedPile();
    EditSoil(0, SoilColumn::Name, u"粉质黏土"_s);
    EditSoil(0, SoilColumn::Thickness, u"10"_s);
    EditSoil(0, SoilColumn::Qsis, u"40"_s);
    Tick(C().soilSwitch);
    TypeField(C().nkEdit, u"4500"_s);
    Click("cbt_ChecksExit");
    Click("cbt_compute");
    ASSERT_EQ(Status(), "已计入土层侧阻力Qss = 1256.64 kN");
    const QStringList book = window().books().text;
    ASSERT_TRUE(Finished(window().project().save()));
    EXPECT_TRUE(FileBytes(path).contains("\"name\": \"粉质黏土\""));

    // 新建 forgets them; opening the file brings them back, the books rebuilt line for line.
    ASSERT_TRUE(window().project().newProject());
    Click("cbt_Checks");
    EXPECT_FALSE(C().soilSwitch->isChecked());
    EXPECT_EQ(SoilCellText(C().state(), 0, SoilColumn::Name), "");
    Click("cbt_ChecksExit");
    ASSERT_TRUE(Finished(window().project().open()));
    EXPECT_EQ(window().books().text, book);
    Click("cbt_Checks");
    EXPECT_TRUE(C().soilSwitch->isChecked());
    EXPECT_EQ(C().nkEdit->text(), "4500");
    EXPECT_EQ(C().soilGrid->model()->index(0, 1).data().toString(), "粉质黏土");
    EXPECT_EQ(C().soilGrid->model()->rowCount(), 20);
    Click("cbt_ChecksExit");
    EXPECT_TRUE(Shown("cbt_View"));  // an opened project's books can be seen at once
    EditCell(0, 1, Cell(0, 1));      // the end of an edit withdraws the results
    Click("cbt_compute");
    EXPECT_EQ(Status(), "已计入土层侧阻力Qss = 1256.64 kN");
}

// Pictures of the screen; into ORMOLAN_SCREENSHOT_DIR when it is set (make screenshots).
TEST_F(ChecksWindow, PictureOfTheScreen) {
    QTemporaryDir temp;
    const QString folder = qEnvironmentVariableIsSet("ORMOLAN_SCREENSHOT_DIR")
                               ? qEnvironmentVariable("ORMOLAN_SCREENSHOT_DIR")
                               : temp.path();
    QDir().mkpath(folder);
    OpenForSpecifiedPile();
    EditSoil(0, SoilColumn::Name, u"粉质黏土"_s);
    EditSoil(0, SoilColumn::Thickness, u"10"_s);
    EditSoil(0, SoilColumn::Qsis, u"40"_s);
    EditSoil(1, SoilColumn::Name, u"中砂"_s);
    EditSoil(1, SoilColumn::Thickness, u"5"_s);
    EditSoil(1, SoilColumn::Qsis, u"60"_s);
    Tick(C().soilSwitch);
    TypeField(C().nkEdit, u"4500"_s);
    TypeField(C().nkMaxEdit, u"5600"_s);
    TypeField(C().nEdit, u"7800"_s);
    Tick(C().spiralSwitch);
    TypeField(C().asEdit, u"6434"_s);
    const QImage image = window().grab().toImage();
    EXPECT_EQ(image.size() / image.devicePixelRatio(), QSize(380, 800));
    EXPECT_TRUE(image.save(folder + "/checks-screen.png"));
}

}  // namespace
}  // namespace ormolan
