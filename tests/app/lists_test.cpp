// Long texts of the optimization screen shown whole: the pile numbers of a long list and the
// status line's messages.

#include <QHelpEvent>
#include <QStyle>
#include <QTableView>
#include <QToolTip>

#include "app_fixture.h"
#include "optimize/candidates.h"
#include "optimizescreen.h"

namespace ormolan {
namespace {

class LongTexts : public MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        Click("cbt_YouHua");
    }
    OptimizeScreen& Screen() { return *window().optimizeScreen(); }
    // A run goes on in the background; the screen says when its outcome is shown.
    void Enumerate() {
        QTest::mouseClick(Screen().computeButton, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !Screen().busy(); }, 60000)) << "the run never ended";
    }
    // The hint shown over `widget`.
    static QString HintOver(QWidget* widget) {
        QToolTip::hideText();
        EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
        QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), widget->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(widget, &help);
        QString hint = QToolTip::isVisible() ? QToolTip::text() : QString();
        QToolTip::hideText();
        return hint;
    }
};

TEST_F(LongTexts, PileNumbersOfALongListAreShownWhole) {
    QTableView* view = Screen().fullTable;
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    // What the cell draws of its text in the column's width.
    auto drawn = [&](const QModelIndex& index) {
        return view->fontMetrics().elidedText(index.data().toString(), Qt::ElideMiddle,
                                              view->columnWidth(0) - 2 * margin);
    };
    std::vector<CandidateRow> rows(2);
    rows[0].number = 1;
    rows[1].number = 5000000;
    Screen().fullList()->setRows(rows, {ResultPrecision::Units, 7});  // a list of 5,000,000 rows
    const QString numbers[] = {"ZH-0000001", "ZH-5000000"};
    for (int row = 0; row < 2; ++row) {
        const QModelIndex index = Screen().fullList()->index(row, 0);
        EXPECT_EQ(index.data().toString(), numbers[row]);
        EXPECT_EQ(drawn(index), numbers[row]);
        EXPECT_EQ(index.data(Qt::ToolTipRole).toString(), numbers[row]);
    }
    EXPECT_GT(view->columnWidth(0), 70);
    // A column narrowed by hand keeps both ends of the number.
    view->setColumnWidth(0, 50);
    const QString narrow = drawn(Screen().fullList()->index(0, 0));
    EXPECT_TRUE(narrow.startsWith("ZH") && narrow.endsWith("1") && narrow.contains(u'…'))
        << narrow.toStdString();
    EXPECT_EQ(view->textElideMode(), Qt::ElideMiddle);

    // The default list numbers with three digits in the column's own width.
    Enumerate();
    EXPECT_EQ(view->columnWidth(0), 70);
    EXPECT_EQ(drawn(Screen().fullList()->index(143, 0)), "ZH-144");
}

TEST_F(LongTexts, TheStatusLineShowsALongMessageWithItsHint) {
    RangeGrid* ranges = Screen().rangeGrid;
    const QStringList texts[] = {{"1", "1", "1"}, {"1000", "2000", "0.0001"}};
    for (int row = 0; row < 2; ++row)
        for (int column = 1; column <= 3; ++column) ranges->setCellText(row, column, texts[row][column - 1]);
    Enumerate();
    auto* status = qobject_cast<ElideLabel*>(Screen().statusLine);
    ASSERT_NE(status, nullptr);
    const QString message = "候选桩数量过多（60000006 根，上限 5000000 根），请缩小优化范围";
    EXPECT_EQ(status->text(), message);
    const QString shown = status->shownText();
    EXPECT_TRUE(shown.startsWith("候选桩数量过多") && shown.endsWith("请缩小优化范围") &&
                shown.contains(u'…'))
        << shown.toStdString();
    EXPECT_LE(status->fontMetrics().horizontalAdvance(shown), status->width());
    EXPECT_EQ(HintOver(status), message);
    EXPECT_EQ(status->geometry(), QRect(10, 770, 360, 25));  // nothing else moves

    Screen().showStatus("运行中止，主界面可查看中止位置、原因", kRed);
    EXPECT_EQ(status->shownText(), "运行中止，主界面可查看中止位置、原因");
    EXPECT_EQ(HintOver(status), "");
}

}  // namespace
}  // namespace ormolan
