// The window on a screen smaller than it: it opens fully on the available area, the screens
// keep their layout and scroll. The screen and the expected window size come from the run's
// environment (ORMOLAN_EXPECT_SCREEN, ORMOLAN_EXPECT_WINDOW as "WxH").

#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QWindow>

#include "app_fixture.h"

namespace ormolan {
namespace {

QSize SizeFromEnvironment(const char* name) {
    const QStringList parts = qEnvironmentVariable(name).split(u'x');
    if (parts.size() != 2) return {};
    return {parts[0].toInt(), parts[1].toInt()};
}

// Where a control of the content is, in the scroll area's viewport (the part inside the
// content: the status line reaches one pixel below it).
QRect SeenPart(QScrollArea* area, QWidget* widget) {
    QWidget* content = area->widget();
    const QRect inContent = QRect(widget->mapTo(content, QPoint()), widget->size()) & content->rect();
    return inContent.translated(content->pos());
}

using SmallScreen = MainWindowTest;

TEST_F(SmallScreen, WindowOpensFullyOnTheAvailableArea) {
    const QRect available = window().screen()->availableGeometry();
    ASSERT_EQ(available.size(), SizeFromEnvironment("ORMOLAN_EXPECT_SCREEN")) << "not the screen of this run";
    EXPECT_EQ(window().size(), SizeFromEnvironment("ORMOLAN_EXPECT_WINDOW"));
    EXPECT_TRUE(available.contains(window().frameGeometry()))
        << window().frameGeometry().y() << " " << window().frameGeometry().height();
    // It can be made smaller still, and no larger than the design with its scroll bars.
    EXPECT_LE(window().minimumHeight(), 160);
    EXPECT_LE(window().minimumWidth(), 160);
    EXPECT_GE(window().maximumWidth(), window().width());
}

TEST_F(SmallScreen, LayoutIsKeptAndScrolls) {
    QScrollArea* area = window().scrollArea();
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->frameShape(), QFrame::NoFrame);
    EXPECT_TRUE(area->verticalScrollBar()->isVisible());
    EXPECT_FALSE(area->horizontalScrollBar()->isVisible());  // the window is widened by the bar
    EXPECT_EQ(area->viewport()->width(), 380);
    EXPECT_EQ(area->verticalScrollBar()->maximum(), 800 - area->viewport()->height());
    EXPECT_EQ(Find("MainFormLayer")->geometry(), QRect(0, 0, 380, 800));
    EXPECT_EQ(Find("cbt_tuichu")->geometry(), QRect(224, 732, 100, 33));
    EXPECT_EQ(Find("lb_shuoming")->geometry(), QRect(10, 768, 360, 33));

    // The title and the status line, where every message appears, can be scrolled to.
    window().mainScreen()->showStatus("桩身直径数据有错", kRed);
    for (const char* name : {"lb_shuoming", "cbt_tuichu", "lb_cxm", "cbt_CopyRight"}) {
        QWidget* widget = Find(name);
        ASSERT_TRUE(widget->isVisible()) << name;
        area->ensureWidgetVisible(widget, 0, 0);
        EXPECT_TRUE(area->viewport()->rect().contains(SeenPart(area, widget))) << name;
    }
    // The content scrolls under a resize: the window shrunk to its least.
    window().resize(window().minimumSize());
    QCoreApplication::processEvents();
    EXPECT_EQ(area->verticalScrollBar()->maximum(), 800 - area->viewport()->height());
    EXPECT_TRUE(area->horizontalScrollBar()->isVisible());
}

TEST_F(SmallScreen, TabScrollsToTheFocusedControl) {
    QScrollArea* area = window().scrollArea();
    area->verticalScrollBar()->setValue(0);
    QWidget* exit = Find("cbt_tuichu");
    Find("cbt_YouHua")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), exit);
    EXPECT_GT(area->verticalScrollBar()->value(), 0);
    EXPECT_TRUE(area->viewport()->rect().contains(SeenPart(area, exit)));
}

// Taken from a screen that holds it to one that does not and back: the window is fitted to
// the screen it is on each time, and stays on it.
using ScreenChange = MainWindowTest;

TEST_F(ScreenChange, WindowFitsTheScreenItIsTakenTo) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    ASSERT_EQ(screens.size(), 2) << "not the screens of this run";
    ASSERT_EQ(window().size(), QSize(380, 800));
    QWindow* handle = window().windowHandle();
    ASSERT_NE(handle, nullptr);

    handle->setScreen(screens[1]);
    QCoreApplication::processEvents();
    const QRect laptop = screens[1]->availableGeometry();
    EXPECT_EQ(window().screen(), screens[1]);
    EXPECT_EQ(window().size(), QSize(394, 764));
    EXPECT_TRUE(laptop.contains(window().frameGeometry())) << window().frameGeometry().x();
    EXPECT_TRUE(window().scrollArea()->verticalScrollBar()->isVisible());

    handle->setScreen(screens[0]);
    QCoreApplication::processEvents();
    EXPECT_EQ(window().screen(), screens[0]);
    EXPECT_EQ(window().size(), QSize(380, 800));
    EXPECT_TRUE(screens[0]->availableGeometry().contains(window().frameGeometry()));
}

}  // namespace
}  // namespace ormolan
