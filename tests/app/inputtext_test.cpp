// Input texts as "计算" reads them through the real window: a number followed by other
// characters is refused by name, and full-width digits from an input method become ASCII.

#include <QClipboard>
#include <QInputMethodEvent>

#include "app_fixture.h"
#include "optimize/enumeration.h"
#include "optimizescreen.h"
#include "workspace/optimizestate.h"

namespace ormolan {
namespace {
using namespace Qt::Literals::StringLiterals;

class InputText : public MainWindowTest {
  protected:
    // Text committed by an input method (as a Chinese input method types full-width digits).
    static void InputMethodCommit(QWidget* target, const QString& text) {
        QInputMethodEvent event;
        event.setCommitString(text);
        QCoreApplication::sendEvent(target, &event);
    }
    QStringList Results() { return {Text("edt_Quk"), Text("edt_ra"), Text("edt_percent")}; }
};

TEST_F(InputText, NumberFollowedByOtherCharactersStopsInRed) {
    Type("cbe_dd", "1,000");
    EXPECT_EQ(Status(), "桩身直径数据有错");  // the input rule, as before
    Click("cbt_compute");
    EXPECT_EQ(Status(), "桩身直径“1,000”不是有效的数值");
    EXPECT_EQ(Colour("lb_shuoming"), kRed);
    EXPECT_EQ(Colour("cbe_dd"), kRed);
    EXPECT_EQ(Results(), QStringList({"", "", ""}));
    EXPECT_FALSE(Shown("cbt_View"));  // nothing entered the books
    EXPECT_EQ(window().optimizeScreen()->statusLine->text(), kStopNotice);

    Type("cbe_dd", "1000");
    Choose("cbb_yanchengshu", 1);
    SetRow(1, {"1,5", "", "", "", "30"});
    Click("cbt_compute");
    EXPECT_EQ(Status(), "第2层嵌岩长度lr“1,5”不是有效的数值");
    EXPECT_EQ(Colour("cbe_dd"), kBlack);
    EXPECT_EQ(Results(), QStringList({"", "", ""}));
}

TEST_F(InputText, FullWidthDigitsAreCommittedInAsciiAndComputed) {
    Type("cbe_dd", "abc");
    ASSERT_EQ(Status(), "桩身直径数据有错");
    QLineEdit* line = Edit("cbe_dd")->lineEdit();
    line->setFocus();
    line->selectAll();
    InputMethodCommit(line, QStringLiteral("１２００"));
    ASSERT_EQ(line->text(), QStringLiteral("１２００"));
    QTest::keyClick(line, Qt::Key_Return);
    EXPECT_EQ(Text("cbe_dd"), "1200");
    EXPECT_EQ(Status(), "");  // the input rule reads it as 1200 and empties the message
    EXPECT_EQ(Colour("cbe_dd"), kBlack);

    // A socket length typed full-width into the grid's editor.
    LayerGrid* grid = Grid();
    const QModelIndex index = grid->model()->index(0, 1);
    grid->setCurrentIndex(QModelIndex());
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
    grid->edit(index);
    QWidget* editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    auto* cellEdit = qobject_cast<QLineEdit*>(editor);
    ASSERT_NE(cellEdit, nullptr);
    cellEdit->selectAll();
    InputMethodCommit(cellEdit, QStringLiteral("２．５"));
    EXPECT_EQ(cellEdit->text(), QStringLiteral("２．５"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(Cell(0, 1), "2.5");

    Click("cbt_compute");
    const QStringList fullWidth = Results();
    EXPECT_FALSE(fullWidth[0].isEmpty()) << Status().toStdString();
    Type("cbe_dd", "1200");
    EditCell(0, 1, "2.5");
    Click("cbt_compute");
    EXPECT_EQ(Results(), fullWidth);
}

// The grid's number editor keeps every character typed (one key event a character, as a
// keyboard or an input method sends them) or pasted; "计算" then refuses the text by layer,
// column and text, as it refuses a field. Full-width forms are committed in ASCII.
TEST_F(InputText, GridCellKeepsWhatWasTypedAndComputeNamesIt) {
    struct Case {
        int column;
        QString typed, cell, status;
    };
    const Case cases[] = {
        {1, u"1,5"_s, u"1,5"_s, u"第1层嵌岩长度lr“1,5”不是有效的数值"_s},
        {1, u"1，5"_s, u"1,5"_s, u"第1层嵌岩长度lr“1,5”不是有效的数值"_s},
        {1, u"1 5"_s, u"1 5"_s, u"第1层嵌岩长度lr“1 5”不是有效的数值"_s},
        {1, u"2m"_s, u"2m"_s, u"第1层嵌岩长度lr“2m”不是有效的数值"_s},
        {5, u"2 5"_s, u"2 5"_s, u"第1层岩石强度frk“2 5”不是有效的数值"_s},
        {5, u"３０ＭＰａ"_s, u"30MPa"_s, u"第1层岩石强度frk“30MPa”不是有效的数值"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        TypeCell(0, c.column, c.typed);
        EXPECT_EQ(Cell(0, c.column), c.cell);
        Click("cbt_compute");
        EXPECT_EQ(Status(), c.status);
        EXPECT_EQ(Colour("lb_shuoming"), kRed);
        EXPECT_EQ(Results(), QStringList({"", "", ""}));
        TypeCell(0, c.column, c.column == 1 ? u"1.00"_s : u"25.00"_s);
    }
    // Typed full-width, a number alone: computed as its ASCII form.
    TypeCell(0, 1, u"１．５"_s);
    EXPECT_EQ(Cell(0, 1), "1.5");
    Click("cbt_compute");
    EXPECT_EQ(Status(), "");
    EXPECT_FALSE(Text("edt_ra").isEmpty());
}

// A refusal too long for the status line: elided in the middle, the whole message as its hint.
TEST_F(InputText, ALongMessageIsElidedInTheMiddleWithTheWholeOfItAsHint) {
    Choose("cbb_yanchengshu", 8);
    Choose("cbb_chezhuduanzhuquzhi", 0);
    TypeCell(8, 7, u"800(取勘察报告建议值，见表5.3.2第4行)"_s);
    Click("cbt_compute");
    auto* status = Find<ElideLabel>("lb_shuoming");
    ASSERT_NE(status, nullptr);
    // The full-width comma is committed in ASCII, as every full-width form of a number cell.
    const QString message = u"第9层指定侧阻qsir“800(取勘察报告建议值,见表5.3.2第4行)”不是有效的数值"_s;
    EXPECT_EQ(status->text(), message);
    const QString shown = status->shownText();
    EXPECT_TRUE(shown.startsWith(u"第9层指定侧阻qsir"_s) && shown.endsWith(u"不是有效的数值"_s) &&
                shown.contains(u'…'))
        << shown.toStdString();
    EXPECT_LE(status->fontMetrics().horizontalAdvance(shown), status->contentsRect().width());
    EXPECT_EQ(HintOver(status), message);
    EXPECT_EQ(status->geometry(), QRect(10, 768, 360, 33));
    // A message that fits is drawn whole, with no hint.
    Choose("cbb_chezhuduanzhuquzhi", 2);
    EXPECT_EQ(status->shownText(), "提示：指定的值需自行确定其合理性");
    EXPECT_EQ(HintOver(status), "");
}

TEST_F(InputText, PastedCellTextIsKeptAndRefused) {
    QGuiApplication::clipboard()->setText(u"1,5"_s);
    LayerGrid* grid = Grid();
    const QModelIndex index = grid->model()->index(0, 1);
    grid->setCurrentIndex(QModelIndex());
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
    grid->edit(index);
    QWidget* editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(Cell(0, 1), "1,5");
    Click("cbt_compute");
    EXPECT_EQ(Status(), "第1层嵌岩长度lr“1,5”不是有效的数值");
    EXPECT_EQ(Text("edt_ra"), "");
}

}  // namespace
}  // namespace ormolan
