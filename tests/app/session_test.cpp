// Long sessions across the screens, as an engineer uses the program: computes on the main
// screen, the viewer and its saves, the optimization screen and candidates sent back.

#include <QHeaderView>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTableView>

#include "aboutbox.h"
#include "app_fixture.h"
#include "book/bookfile.h"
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
    ClickOn(Opt().computeButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Opt().busy(); }));
    DoubleClickRow(Opt().fullTable, 0);
    Click("cbt_compute");
    EXPECT_EQ(Text("edt_ra"), "9425");
    ASSERT_TRUE(Shown("cbt_View"));

    Click("cbt_YouHua");
    DoubleClickRow(Opt().fullTable, 1);
    EXPECT_EQ(Cell(0, 5), "40.00");
    EXPECT_EQ(Text("edt_Quk"), "");
    EXPECT_EQ(Text("edt_ra"), "");
    EXPECT_EQ(Text("edt_percent"), "");
    EXPECT_FALSE(Shown("cbt_View"));
    Click("cbt_compute");
    EXPECT_EQ(Text("edt_ra"), "10681");
    EXPECT_EQ(window().workspace().pileCount(), 2);
    const QStringList& table = window().books().table;
    ASSERT_EQ(table.size(), 11);
    EXPECT_TRUE(table[table.size() - 5].startsWith(u"   ZH2      圆  桩     1000 "_s))
        << qPrintable(table[table.size() - 5]);
}

QStringList MemoLines(const QPlainTextEdit* memo) {
    const QString text = memo->toPlainText();
    return text.isEmpty() ? QStringList() : text.split(u'\n');
}

// A day's work with the books: a rectangle typed short side first, a precision change
// through the chooser, both pages saved, the last pile removed, one more pile saved again.
// The memos show the books line for line and every file holds the whole book of its save.
TEST_F(Session, BooksFollowComputesRemovalsAndSaves) {
    ViewerScreen& viewer = Viewer();
    auto expectMemosShowTheBooks = [&] {
        EXPECT_EQ(MemoLines(viewer.tableBookMemo), window().books().table);
        EXPECT_EQ(MemoLines(viewer.textBookMemo), window().books().text);
    };
    const QString textFile = PathOf(QString::fromUtf16(kTextBookFileName));
    const QString tableFile = PathOf(QString::fromUtf16(kTableBookFileName));

    Pick("cbb_jmlx", 2);
    Type("cbe_dd", "800");
    Type("cbe_tyzd", "1200");
    Click("cbt_compute");
    EXPECT_EQ(Text("cbe_dd"), "1200");
    EXPECT_EQ(Text("cbe_tyzd"), "800");
    EXPECT_EQ(Text("edt_ra"), "8693");

    Click("cbt_JingDu");
    Pick("popbox_jingdu", 0);
    EXPECT_EQ(Text("edt_Quk"), "17386.67");
    EXPECT_EQ(Text("edt_ra"), "8693.33");
    EXPECT_EQ(Text("edt_percent"), "75.46%");
    EXPECT_FALSE(Shown("popbox_jingdu"));
    EXPECT_EQ(window().workspace().pileCount(), 2);

    Pick("cbb_jmlx", 0);  // d keeps the long side, 1200
    Pick("cbb_yanchengshu", 1);
    EditCell(1, 1, "2");
    EditCell(1, 5, "45");
    Click("cbt_compute");
    EXPECT_EQ(Text("edt_ra"), "21614.16");
    // The table book as the window holds it at each step.
    const auto table = [&] { return window().books().table; };
    ASSERT_EQ(table().size(), 12);
    EXPECT_TRUE(table().at(5).startsWith(u"   ZH1      矩形桩       -         -       1200       800 "_s))
        << qPrintable(table().at(5));
    EXPECT_TRUE(table().at(6).startsWith(u"   ZH2      矩形桩"_s)) << qPrintable(table().at(6));
    EXPECT_TRUE(table().at(7).startsWith(u"   ZH3      圆  桩     1200 "_s)) << qPrintable(table().at(7));

    Click("cbt_View");
    expectMemosShowTheBooks();
    Click("cbt_Save");
    EXPECT_EQ(FileBytes(textFile), GbkFileBytes(window().books().text));
    Click("cbt_PageBook");
    Click("cbt_Save");
    EXPECT_EQ(FileBytes(tableFile), GbkFileBytes(table()));
    EXPECT_EQ(window().workspace().unsavedBooks(), BookSet());

    Click("cbt_sanchu");
    EXPECT_EQ(window().workspace().pileCount(), 2);
    EXPECT_EQ(table().size(), 11);
    expectMemosShowTheBooks();
    EXPECT_FALSE(Enabled("cbt_Save"));

    Click("cbt_Exit");
    Type("cbe_dd", "1500");
    Click("cbt_compute");
    Click("cbt_View");
    expectMemosShowTheBooks();
    EXPECT_EQ(Text("cbt_PageBook"), "2");
    EXPECT_TRUE(table().at(7).startsWith(u"   ZH3      圆  桩     1500 "_s)) << qPrintable(table().at(7));
    Click("cbt_Save");
    EXPECT_EQ(FileBytes(tableFile), GbkFileBytes(table()));
    Click("cbt_PageBook");
    Click("cbt_Save");
    EXPECT_EQ(FileBytes(textFile), GbkFileBytes(window().books().text));
    EXPECT_EQ(window().workspace().unsavedBooks(), BookSet());
}

// One candidate of each section, picked from the list sorted by d and sent to the main
// screen, where each is computed and enters the books as the next pile.
TEST_F(Session, CandidatesOfEverySectionEnterTheBooksInTurn) {
    Click("cbt_CopyRight");  // the About box stays out of the way
    Click("cbt_YouHua");
    ClickOn(Opt().computeButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Opt().busy(); }));
    QTableView* list = Opt().fullTable;
    list->horizontalHeader()->moveSection(2, 0);  // the d column first: its meaning stays
    ClickHeader(list, 2);
    EXPECT_EQ(Opt().statusLine->text(), u"d升序排列完成"_s);
    struct Case {
        QString label;
        int section;
        QString d, c, listC, ra, tableRow;
    };
    const Case cases[] = {
        {u"方  桩"_s, 2, "1000", "1000", "1000", "12000",
         u"   ZH1      方  桩       -         -       1000      1000      1.00      4.00      1.00       5333      22%      18667      78%      24000     12000     合规   "_s},
        {u"椭圆桩"_s, 1, "1000", "1000", "1000", "20091",
         u"   ZH2      椭圆桩     1000      1000        -         -       1.79      5.14      1.00       6855      17%      33327      83%      40183     20091     合规   "_s},
        {u"矩形桩"_s, 2, "2000", "1000", "1000", "22667",
         u"   ZH3      矩形桩       -         -       2000      1000      2.00      6.00      1.00       8000      18%      37333      82%      45333     22667     合规   "_s},
        {u"圆  桩"_s, 0, "1000", "0", "-", "9425",
         u"   ZH4      圆  桩     1000        -         -         -       0.79      3.14      1.00       4189      22%      14661      78%      18850      9425     合规   "_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label.toStdString());
        int row = 0;
        while (row < list->model()->rowCount() && Row(list, row).at(1) != c.label) ++row;
        ASSERT_LT(row, list->model()->rowCount());
        EXPECT_EQ(Row(list, row).mid(2, 5), QStringList({c.d, c.listC, c.ra, "1.00", "35.00"}));
        DoubleClickRow(list, row);
        EXPECT_EQ(window().currentScreen(), MainWindow::Screen::Main);
        EXPECT_EQ(Find<QComboBox>("cbb_jmlx")->currentIndex(), c.section);
        EXPECT_EQ(Text("cbe_dd"), c.d);
        EXPECT_EQ(Text("cbe_tyzd"), c.c);
        EXPECT_EQ(Text("edt_ra"), "");
        Click("cbt_compute");
        EXPECT_EQ(Text("edt_ra"), c.ra);
        const QStringList& table = window().books().table;
        EXPECT_EQ(table[table.size() - 5], c.tableRow);
        Click("cbt_YouHua");
    }
    EXPECT_EQ(window().books().text.count(u"  4.1 桩身截面类型:                      方桩"_s), 1);
    EXPECT_EQ(window().workspace().pileCount(), 4);
    EXPECT_FALSE(window().aboutBox()->isVisible());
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
