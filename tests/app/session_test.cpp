// Long sessions across the screens, as an engineer uses the program: computes on the main
// screen, the viewer and its saves, the optimization screen and candidates sent back.

#include <QHeaderView>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTableView>

#include "aboutbox.h"
#include "app_fixture.h"
#include "optimize/candidates.h"
#include "optimizescreen.h"
#include "viewerscreen.h"

namespace ormolan {
namespace {
using namespace Qt::Literals::StringLiterals;

class Session : public MainWindowTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(documents_.valid());
        MainWindowTest::SetUp();
    }
    OptimizeScreen& Opt() { return *window().optimizeScreen(); }
    ViewerScreen& Viewer() { return *window().viewerScreen(); }
    void ClickOn(QAbstractButton* button) {
        ASSERT_TRUE(button->isVisible() && button->isEnabled()) << qPrintable(button->text());
        QTest::mouseClick(button, Qt::LeftButton);
    }
    static QStringList Row(QTableView* view, int row) {
        QStringList texts;
        for (int c = 0; c < kCandidateColumns; ++c) texts << view->model()->index(row, c).data().toString();
        return texts;
    }
    static void DoubleClickRow(QTableView* view, int row) {
        const QModelIndex index = view->model()->index(row, 0);
        view->scrollTo(index);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    }
    static void ClickHeader(QTableView* view, int logical) {
        QHeaderView* header = view->horizontalHeader();
        const int x = header->sectionViewportPosition(logical) + header->sectionSize(logical) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    }
    QString PathOf(const QString& name) {
        return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + '/' + name;
    }
    void Grab(QWidget* widget, const QString& name) {
        widget->window()->grab().save("/tmp/qa/" + name + ".png");
    }

    TemporaryDocuments documents_;
};

// The second candidate differs from the first only in its rock strength: sent to the main
// screen after the first was computed there, it withdraws the first's results so that "计算"
// can compute it.
TEST_F(Session, CandidateSentAfterAComputeWithdrawsTheShownResults) {
    Click("cbt_YouHua");
    ClickOn(Opt().cbt_YHcompute);
    DoubleClickRow(Opt().Grid2_Youhuajieguo, 0);
    Click("cbt_compute");
    EXPECT_EQ(Text("edt_ra"), "9425");
    ASSERT_TRUE(Shown("cbt_View"));

    Click("cbt_YouHua");
    DoubleClickRow(Opt().Grid2_Youhuajieguo, 1);
    EXPECT_EQ(Cell(0, 5), "40.00");
    EXPECT_EQ(Text("edt_Quk"), "");
    EXPECT_EQ(Text("edt_ra"), "");
    EXPECT_EQ(Text("edt_percent"), "");
    EXPECT_FALSE(Shown("cbt_View"));
    Click("cbt_compute");
    EXPECT_EQ(Text("edt_ra"), "10681");
    EXPECT_EQ(window().appState().PileCount, 2);
    const QStringList& table = window().books().table;
    ASSERT_EQ(table.size(), 11);
    EXPECT_TRUE(table[table.size() - 5].startsWith(u"   ZH2      圆  桩     1000 "_s))
        << qPrintable(table[table.size() - 5]);
}

// The window has no close button, but the desktop can still close it (a key of the window
// manager): the About box, a window of its own, must not keep the program alive.
TEST_F(Session, ClosingTheWindowFromTheDesktopAlsoHidesTheAboutBox) {
    Click("cbt_CopyRight");
    ASSERT_TRUE(window().aboutBox()->isVisible());
    EXPECT_TRUE(window().close());
    EXPECT_FALSE(window().isVisible());
    EXPECT_FALSE(window().aboutBox()->isVisible());
}

}  // namespace
}  // namespace ormolan
