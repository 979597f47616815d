// The window on a screen that holds it: at its design size, fixed, centred, nothing scrolls.

#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include "app_fixture.h"

namespace ormolan {
namespace {

using DesktopScreen = MainWindowTest;

TEST_F(DesktopScreen, WindowIsAtItsDesignSizeAndNothingScrolls) {
    const QRect available = window().screen()->availableGeometry();
    ASSERT_EQ(available.size(), QSize(1280, 1024));
    EXPECT_EQ(window().size(), QSize(380, 800));
    EXPECT_EQ(window().minimumSize(), window().maximumSize());
    EXPECT_TRUE(available.contains(window().frameGeometry()));
    EXPECT_LE((window().frameGeometry().center() - available.center()).manhattanLength(), 2);
    QScrollArea* area = window().scrollArea();
    EXPECT_EQ(area->viewport()->size(), QSize(380, 800));
    EXPECT_FALSE(area->verticalScrollBar()->isVisible());
    EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
    EXPECT_EQ(Find("MainFormLayer")->mapTo(&window(), QPoint()), QPoint(0, 0));
}

}  // namespace
}  // namespace ormolan
