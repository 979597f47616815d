// Screen changes, the About box, exit, and pictures of every screen.

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include "aboutbox.h"
#include "app_fixture.h"
#include "optimizescreen.h"
#include "viewerscreen.h"

namespace ormolan {
namespace {

using Screens = MainWindowTest;

// Names the screens visible now, in the order of the list below, so a result with one name proves
// that the other five are hidden. A screen missing from the window would be a null dereference
// here, so the names must match the object names.
std::vector<const char*> ShownScreens(MainWindow& window) {
    std::vector<const char*> shown;
    for (const char* name : {"MainFormLayer", "JieGuo_DocLayer", "YouHuaFormLayer", "ComFormLayer",
                             "ChartLayer", "YHchartLayer"})
        if (window.findChild<QWidget*>(name)->isVisible()) shown.push_back(name);
    return shown;
}

TEST_F(Screens, ButtonsSwitchBetweenScreensOneAtATime) {
    // Computing comes first because cbt_View takes the place of cbt_compute once there is a
    // result.
    Click("cbt_compute");
    Click("cbt_View");
    EXPECT_EQ(ShownScreens(window()), std::vector<const char*>{"JieGuo_DocLayer"});
    QTest::mouseClick(window().viewerScreen()->exitButton, Qt::LeftButton);
    EXPECT_EQ(ShownScreens(window()), std::vector<const char*>{"MainFormLayer"});

    Click("cbt_YouHua");
    EXPECT_EQ(ShownScreens(window()), std::vector<const char*>{"YouHuaFormLayer"});
    QTest::mouseClick(window().optimizeScreen()->returnButton, Qt::LeftButton);
    EXPECT_EQ(ShownScreens(window()), std::vector<const char*>{"MainFormLayer"});
    EXPECT_TRUE(Shown("cbt_View"));  // the visit changed nothing on the main screen
}

// The About box is open at exit on purpose: it has no parent, so Qt does not hide it along with
// the main window, and the test checks that exit does.
TEST_F(Screens, ExitClosesTheWindowWithoutAQuestion) {
    Click("cbt_compute");
    Click("cbt_CopyRight");
    ASSERT_NE(window().aboutBox(), nullptr);
    Click("cbt_tuichu");
    EXPECT_FALSE(window().isVisible());
    EXPECT_FALSE(window().aboutBox()->isVisible());
    EXPECT_TRUE(QApplication::topLevelWidgets().contains(&window()));  // closed, not destroyed by itself
    // A question to the user would show up here as an active modal dialog.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Adds to the window fixture the means to open the About box, count its instances and imitate the
// pointer entering and leaving a label.
class About : public MainWindowTest {
  protected:
    AboutBox* Open() {
        Click("cbt_CopyRight");
        return window().aboutBox();
    }
    // Hidden boxes count too, since topLevelWidgets() lists widgets whether shown or not; a second
    // instance therefore can't go unnoticed.
    static int Boxes() {
        int count = 0;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<AboutBox*>(widget)) ++count;
        return count;
    }
    // Sends the event straight to the label, so the real pointer plays no part. NoButton makes it
    // a hover and not a drag, and sendEvent() returns after the handler has run, so the caller can
    // check the style at once.
    static void MoveOver(QWidget* label) {
        QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), label->mapToGlobal(QPointF(5, 5)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(label, &move);
    }
    static void Leave(QWidget* label) {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(label, &leave);
    }
};

// Follows one box through opening, a second opening, hiding and showing again; the pointer from
// the first opening is compared and reused throughout to show that the instance stays the same.
TEST_F(About, OneInstanceNotModalHiddenByAClickElsewhere) {
    EXPECT_EQ(window().aboutBox(), nullptr);  // not created at start
    AboutBox* box = Open();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->windowTitle(), "关于");
    EXPECT_EQ(box->size(), QSize(260, 330));
    EXPECT_EQ(box->parent(), nullptr);
    EXPECT_FALSE(box->isModal());
    EXPECT_FALSE(box->windowFlags() & Qt::WindowCloseButtonHint);
    Open();
    EXPECT_EQ(window().aboutBox(), box);
    EXPECT_EQ(Boxes(), 1);

    QTest::mouseClick(Find("lb_jmlx"), Qt::LeftButton);  // a click into the main window
    EXPECT_FALSE(box->isVisible());
    EXPECT_TRUE(Open()->isVisible());
    QTest::mouseClick(box->organisationLink, Qt::LeftButton);  // a click inside keeps it
    EXPECT_TRUE(box->isVisible());
}

// Uses a box of its own, because the organisation label swaps its name for the address under the
// pointer only when there is an address to show.
TEST_F(About, HoverStylesOfTheLabels) {
    MakerInfo maker = OrmolanMaker();
    maker.organisationUrl = "https://example.org/organisation";
    AboutBox box(maker);
    box.show();
    // Italic is set beforehand as a marker: a handler that replaced the whole font, instead of
    // changing two attributes, would lose it.
    QFont italic = box.organisationLink->font();
    italic.setItalic(true);
    box.organisationLink->setFont(italic);

    for (int i = 0; i < 2; ++i) MoveOver(box.organisationLink);  // the same result each time
    EXPECT_EQ(box.organisationLink->text(), "https://example.org/organisation");
    EXPECT_TRUE(box.organisationLink->font().bold());
    EXPECT_TRUE(box.organisationLink->font().underline());
    EXPECT_TRUE(box.organisationLink->font().italic());  // only bold and underline are touched
    EXPECT_EQ(TextColour(box.organisationLink), kRed);
    Leave(box.organisationLink);
    EXPECT_EQ(box.organisationLink->text(), maker.organisation);
    EXPECT_FALSE(box.organisationLink->font().bold());
    EXPECT_FALSE(box.organisationLink->font().underline());
    EXPECT_TRUE(box.organisationLink->font().italic());
    EXPECT_EQ(TextColour(box.organisationLink), kBlack);

    // These two labels already show their address, so hovering changes the style but must leave
    // the text alone.
    for (ClickLabel* link : {box.webLink, box.mailLink}) {
        const QString text = link->text();
        EXPECT_EQ(TextColour(link), 0xFF0000FFu);
        MoveOver(link);
        EXPECT_TRUE(link->font().bold());
        EXPECT_TRUE(link->font().underline());
        EXPECT_EQ(TextColour(link), kRed);
        EXPECT_EQ(link->text(), text);
        Leave(link);
        EXPECT_FALSE(link->font().bold());
        EXPECT_EQ(TextColour(link), 0xFF0000FFu);
    }
}

// Gives the four targets different addresses and clicks them in a known order, so a mixed-up link
// shows as a wrong entry in the list.
TEST_F(About, EachLinkOpensItsOwnAddress) {
    MakerInfo maker = OrmolanMaker();
    maker.organisationUrl = "https://example.org/organisation";
    maker.webUrl = "https://example.org/";
    maker.email = "maker@example.org";
    maker.downloadUrl = "https://example.org/download";
    AboutBox box(maker);
    QStringList opened;
    // The opener records the address in place of opening it, which keeps the test from starting a
    // browser or mail program.
    box.setUrlOpener([&](const QUrl& url) { opened << url.toString(); });
    box.show();
    EXPECT_EQ(box.webLink->text(), "https://example.org/");
    EXPECT_EQ(box.mailLink->text(), "maker@example.org");
    QTest::mouseClick(box.organisationLink, Qt::LeftButton);
    QTest::mouseClick(box.webLink, Qt::LeftButton);
    QTest::mouseClick(box.mailLink, Qt::LeftButton);
    QTest::mouseClick(box.updateButton, Qt::LeftButton);
    // The mail label shows the bare address, while the opened one carries the mailto: scheme.
    EXPECT_EQ(opened, QStringList({"https://example.org/organisation", "https://example.org/",
                                   "mailto:maker@example.org", "https://example.org/download"}));
}

// Takes the box from the main window with its stock maker data, unlike the tests above that fill
// in addresses.
TEST_F(About, AnEmptyAddressShowsNothingAndOpensNothing) {
    AboutBox* box = Open();
    QStringList opened;
    box->setUrlOpener([&](const QUrl& url) { opened << url.toString(); });
    EXPECT_EQ(box->organisationLink->text(), OrmolanMaker().organisation);
    EXPECT_FALSE(box->organisationLink->text().isEmpty());
    MoveOver(box->organisationLink);
    EXPECT_EQ(box->organisationLink->text(), OrmolanMaker().organisation);  // no address to show
    // The casts give the labels and the button one common type, which the braced list needs to be
    // looped over.
    for (QWidget* link : {static_cast<QWidget*>(box->organisationLink), static_cast<QWidget*>(box->webLink),
                          static_cast<QWidget*>(box->mailLink), static_cast<QWidget*>(box->updateButton)})
        QTest::mouseClick(link, Qt::LeftButton);
    EXPECT_TRUE(opened.isEmpty()) << opened.join(' ').toStdString();
    EXPECT_EQ(box->updateButton->text(), "更新");
}

TEST_F(About, ShowsTheProgramVersion) {
    AboutBox* box = Open();
    ASSERT_NE(box, nullptr);
    auto* version = box->findChild<QLabel*>("lb_zizhi2");
    ASSERT_NE(version, nullptr);
    // The macro has to be a string literal: it is joined to the text before it at compile time.
    EXPECT_EQ(version->text(), QStringLiteral("版本 " ORMOLAN_EXPECTED_VERSION));
}

// Pictures of the screens; into ORMOLAN_SCREENSHOT_DIR when it is set (make screenshots).
TEST_F(Screens, PicturesOfEveryScreen) {
    // The folder is deleted when this object goes out of scope, so it must live until the last
    // picture is saved.
    QTemporaryDir temp;
    const QString folder = qEnvironmentVariableIsSet("ORMOLAN_SCREENSHOT_DIR")
                               ? qEnvironmentVariable("ORMOLAN_SCREENSHOT_DIR")
                               : temp.path();
    QDir().mkpath(folder);
    // Checks the size in logical pixels: at a device pixel ratio of 2 the grabbed image is 760 by
    // 1600, which divided by 2 gives the expected 380 by 800.
    auto save = [&](QWidget* widget, const QString& name, QSize size) {
        const QImage image = widget->grab().toImage();
        EXPECT_EQ(image.size() / image.devicePixelRatio(), size) << name.toStdString();
        EXPECT_TRUE(image.save(folder + "/" + name)) << name.toStdString();
    };
    // Index 1 makes two layers, so the second row exists before SetRow fills it.
    Choose("cbb_yanchengshu", 1);
    SetRow(1, {"1.50", "微风化", "较破碎", "0.45", "40.00", "16000.00", "1200.00"});
    Click("cbt_kuozhanbiaoge");
    Click("cbt_compute");
    save(&window(), "main-screen.png", QSize(380, 800));
    Click("cbt_View");
    save(&window(), "viewer-screen.png", QSize(380, 800));
    // Back to the main screen first, since the next button clicked belongs to it.
    QTest::mouseClick(window().viewerScreen()->exitButton, Qt::LeftButton);
    Click("cbt_YouHua");
    QTest::mouseClick(window().optimizeScreen()->computeButton, Qt::LeftButton);
    // The optimization goes on after the click returns; waiting here lets events run until it
    // ends, so the picture shows the finished state. A timeout stops the test.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window().optimizeScreen()->busy(); }));
    save(&window(), "optimization-screen.png", QSize(380, 800));
    QTest::mouseClick(window().optimizeScreen()->returnButton, Qt::LeftButton);
    Click("cbt_CopyRight");
    // The box is a window of its own and does not appear in a grab of the main window.
    save(window().aboutBox(), "about-box.png", QSize(260, 330));
}

}  // namespace
}  // namespace ormolan
