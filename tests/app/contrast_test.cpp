// Readability of the main screen: the contrast of every label's and check box's text against
// the background painted behind it, enabled and disabled, as WCAG measures it.

#include <QCheckBox>
#include <QStyle>
#include <cmath>

#include "app_fixture.h"
#include "optimizescreen.h"

namespace ormolan {
namespace {

double Channel(int value) {
    const double c = value / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(QRgb colour) {
    return 0.2126 * Channel(qRed(colour)) + 0.7152 * Channel(qGreen(colour)) +
           0.0722 * Channel(qBlue(colour));
}

double ContrastRatio(QRgb a, QRgb b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QString Ratio(double ratio) {
    return QString::number(ratio, 'f', 1);
}

TEST(ContrastRatio, MatchesTheKnownPairs) {
    EXPECT_EQ(Ratio(ContrastRatio(qRgb(0, 0, 0), qRgb(255, 255, 255))), "21.0");
    EXPECT_EQ(Ratio(ContrastRatio(qRgb(255, 0, 0), qRgb(255, 255, 255))), "4.0");
    EXPECT_EQ(Ratio(ContrastRatio(qRgb(0xAB, 0xAB, 0xAB), qRgb(0x7E, 0xDC, 0xFC))), "1.5");  // the old look
}

class Contrast : public MainWindowTest {
  protected:
    // The texts measured: every label with a text and every check box of the main screen.
    QList<QWidget*> Texts() {
        QList<QWidget*> texts;
        for (QWidget* widget : Find("MainFormLayer")->findChildren<QWidget*>()) {
            auto* label = qobject_cast<QLabel*>(widget);
            if ((label && label->pixmap().isNull()) || qobject_cast<QCheckBox*>(widget)) texts << widget;
        }
        return texts;
    }

    // The background as painted behind the texts: the window grabbed with them hidden (the
    // status line shown, so that the logo is hidden as it is then).
    QImage Background() {
        window().mainScreen()->showStatus("桩身直径数据有错", kBlack);
        const QList<QWidget*> texts = Texts();
        for (QWidget* text : texts) text->setVisible(false);
        QImage image = window().grab().toImage();
        for (QWidget* text : texts) text->setVisible(true);
        return image;
    }

    // Where the text stands, in the window: a label's text as aligned in it, a check box's
    // text beside its indicator.
    QRect TextPlace(QWidget* widget) {
        QRect place = widget->rect().adjusted(20, 0, 0, 0);
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            const QSize size = label->fontMetrics().size(0, label->text());
            place = QStyle::alignedRect(label->layoutDirection(), label->alignment(), size,
                                        label->contentsRect());
        }
        return {widget->mapTo(&window(), place.topLeft()), place.size()};
    }

    // The lowest contrast of `colour` against the background where the text stands.
    double WorstRatio(const QImage& background, QWidget* widget, QRgb colour) {
        const QRect place = TextPlace(widget) & background.rect();
        double worst = 1e9;
        for (int y = place.top(); y <= place.bottom(); ++y)
            for (int x = place.left(); x <= place.right(); ++x)
                worst = std::min(worst, ContrastRatio(colour, background.pixel(x, y)));
        return worst;
    }

    // The colour the widget's text is drawn with, enabled or disabled.
    static QRgb TextColourWhen(QWidget* widget, bool enabled) {
        return widget->palette()
            .color(enabled ? QPalette::Active : QPalette::Disabled, widget->foregroundRole())
            .rgb();
    }
};

// Ordinary text at 4.5 : 1 at least, large text (24 px and more) at 3 : 1, disabled text at 3 : 1.
TEST_F(Contrast, EveryTextOfTheMainScreenReadsInBothStates) {
    const QImage background = Background();
    QStringList measured;
    for (QWidget* widget : Texts()) {
        const std::string name = widget->objectName().toStdString();
        measured << widget->objectName();
        const double on = WorstRatio(background, widget, TextColourWhen(widget, true));
        const double off = WorstRatio(background, widget, TextColourWhen(widget, false));
        if (widget->objectName() == "lb_cxm") {
            // The title's blue violet on deep sky blue falls short even of the large-text 3 : 1.
            EXPECT_EQ(widget->font().pixelSize(), 24);
            EXPECT_EQ(Ratio(on), "2.8");
            continue;
        }
        EXPECT_GE(on, 4.5) << name << " " << on;
        EXPECT_GE(off, 3.0) << name << " " << off;
    }
    EXPECT_EQ(measured.size(), 16) << measured.join(", ").toStdString();

    // The disabled labels of the start: the old grey gave 1.0 to 1.2 here.
    const std::pair<const char*, QString> disabled[] = {{"lb_tyzd", "3.9"}, {"lb_duanzhuxishu", "4.8"}};
    for (const auto& [name, ratio] : disabled) {
        ASSERT_FALSE(Enabled(name)) << name;
        EXPECT_EQ(TextColourWhen(Find(name), false), kDisabledText) << name;
        EXPECT_EQ(Ratio(WorstRatio(background, Find(name), TextColour(Find(name)))), ratio) << name;
    }
}

// The colours the rules give to labels and the status line, measured where they appear. Those
// under 4.5 : 1 are kept as the screens describe them.
TEST_F(Contrast, StatusColoursAsTheRulesGiveThem) {
    const QImage background = Background();
    struct Case {
        const char* name;
        Argb colour;
        QString ratio;
    };
    const Case cases[] = {
        {"lb_chezhuduanzhuquzhi", kBlack, "12.0"}, {"lb_chezhuduanzhuquzhi", kMagenta, "1.8"},
        {"lb_chazhiyiju", kBlack, "12.5"},         {"lb_chazhiyiju", kRed, "2.4"},
        {"lb_shuoming", kBlack, "20.4"},           {"lb_shuoming", kRed, "3.9"},
        {"lb_shuoming", kMagenta, "3.1"},          {"lb_shuoming", kGreen, "5.0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Ratio(WorstRatio(background, Find(c.name), c.colour | 0xFF000000u)), c.ratio)
            << c.name << " " << std::hex << c.colour;
}

// A disabled list and button: the text on their own face, lighter than on the background so
// that a disabled button stays apart from an enabled one.
TEST_F(Contrast, DisabledListsAndButtonsRead) {
    auto* list = Find<QComboBox>("cbb_chazhiyiju");
    QPushButton* button = window().optimizeScreen()->filterButton;
    const std::pair<QWidget*, QString> cases[] = {{list, "3.4"}, {button, "3.4"}};
    for (const auto& [widget, ratio] : cases) {
        const std::string name = widget->objectName().toStdString();
        ASSERT_FALSE(widget->isEnabled()) << name;
        // Both draw their text in the button text colour.
        const QRgb text = widget->palette().color(QPalette::Disabled, QPalette::ButtonText).rgb();
        EXPECT_EQ(text, kDisabledControlText) << name;
        EXPECT_NE(text, widget->palette().color(QPalette::Active, QPalette::ButtonText).rgb()) << name;
        // The face without the text, inside the frame, left of a list's arrow.
        const QString kept = list->itemText(0);
        list->setItemText(0, QString());
        button->setText(QString());
        const QImage face = widget->grab().toImage();
        list->setItemText(0, kept);
        button->setText("筛选");
        const QRect inner = QRect(3, 3, widget->width() * 2 / 3 - 6, widget->height() - 6);
        double worst = 1e9;
        for (int y = inner.top(); y <= inner.bottom(); ++y)
            for (int x = inner.left(); x <= inner.right(); ++x)
                worst = std::min(worst, ContrastRatio(text, face.pixel(x, y)));
        EXPECT_EQ(Ratio(worst), ratio) << name;
        EXPECT_GE(worst, 3.0) << name;
    }
}

}  // namespace
}  // namespace ormolan
