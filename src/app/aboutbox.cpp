/*
 * Builds a small fixed-size window from a MakerInfo and connects its link labels and button to two
 * helpers, one that opens an address and one that switches the hover look. The texts are laid out
 * once in the constructor, while the addresses are read from the stored copy each time a link is
 * used. While the box is shown it filters the events of the whole application, so that a press in
 * another window hides it. Showing installs that filter; hiding or destroying the box removes it.
 */
#include "aboutbox.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <utility>

#include "logo.h"
#include "objectnames.h"
#include "ormolan/version.h"
#include "widgets.h"

namespace ormolan {
namespace {

namespace names = objectnames::about;

constexpr Argb kLinkBlue = 0xFF0000FFu;

// A rounded button whose text stands in a column, one character a line.
class ColumnButton : public QPushButton {
    Q_OBJECT

  public:
    using QPushButton::QPushButton;

  protected:
    // Paints the whole button without the base class, so the platform style adds nothing. The
    // half-pixel inset keeps the outline inside the widget's edge. Joining the characters with
    // newlines turns "更新" into two centred lines.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QColor(0xa0, 0xa0, 0xa0));
        painter.setBrush(isDown() ? QColor(0xdd, 0xdd, 0xdd) : QColor(0xfa, 0xfa, 0xfa));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
        painter.setPen(palette().color(QPalette::ButtonText));
        QStringList column;
        const QString label = text();
        for (const QChar ch : label) column << QString(ch);
        painter.drawText(rect(), Qt::AlignCenter, column.join(u'\n'));
    }
};

}  // namespace

// The project has no web site, mail address or download page of its own yet; those stay
// empty until they exist.
const MakerInfo& OrmolanMaker() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. ORMOLAN_VERSION has to expand to a string literal.
    static const MakerInfo maker{
        .series = QStringLiteral("岩土工程计算工具"),
        .rights = QStringLiteral("© 2026 Ormolan 开发者"),
        .designer = QStringLiteral("Ormolan"),
        .qualification1 = QStringLiteral("嵌岩桩承载力计算"),
        .qualification2 = QStringLiteral("版本 ") + QStringLiteral(ORMOLAN_VERSION),
        .organisation = QStringLiteral("（Ormolan 开发者）"),
        .organisationUrl = {},
        .webUrl = {},
        .email = {},
        .downloadUrl = {},
    };
    return maker;
}

// The flags ask for a title bar without the default buttons; Escape or a press in another window
// hides the box.
AboutBox::AboutBox(MakerInfo maker, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint), maker_(std::move(maker)) {
    setObjectName(names::kWindow);
    setWindowTitle("关于");
    // The children below are placed at absolute pixel positions, so a new size means moving them
    // too.
    setFixedSize(260, 330);
    // An open box does not keep the program running once its other windows are closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(12);
    setFont(font);
    opener_ = [](const QUrl& url) { QDesktopServices::openUrl(url); };

    auto* title = Place<QLabel>(this, names::kTitle, "Ormolan", 0, 16, 265, 33);
    SetPixelSize(title, 18);
    SetTextColour(title, kLinkBlue);
    title->setAlignment(Qt::AlignCenter);
    auto* series = Place<QLabel>(this, names::kSeries, maker_.series, 0, 48, 265, 17);
    SetPixelSize(series, 14);
    series->setAlignment(Qt::AlignCenter);
    Place<QLabel>(this, names::kRights, maker_.rights, 32, 72, 217, 25);
    Place<QLabel>(this, names::kDesigner, maker_.designer, 32, 104, 100, 25);
    SetPixelSize(Place<QLabel>(this, names::kQualification1, maker_.qualification1, 122, 96, 128, 25), 10);
    SetPixelSize(Place<QLabel>(this, names::kQualification2, maker_.qualification2, 122, 112, 128, 25), 10);

    organisationLink =
        Place<ClickLabel>(this, names::kOrganisationLink, maker_.organisation, 32, 128, 218, 25);
    SetPixelSize(organisationLink, 10);
    SetTextColour(organisationLink, kBlack);
    organisationLink->setAlignment(Qt::AlignCenter);
    // Without tracking, Qt reports moves only while a mouse button is held, and the hover look
    // would not appear.
    organisationLink->setMouseTracking(true);
    Place<QLabel>(this, names::kWebLabel, "网址：", 32, 152, 50, 25);
    webLink = Place<ClickLabel>(this, names::kWebLink, maker_.webUrl, 70, 152, 146, 25);
    SetTextColour(webLink, kLinkBlue);
    webLink->setMouseTracking(true);
    updateButton = Place<ColumnButton>(this, names::kUpdateButton, "更新", 216, 156, 20, 40);
    SetPixelSize(updateButton, 10);
    Place<QLabel>(this, names::kMailLabel, "邮箱：", 32, 176, 50, 25);
    mailLink = Place<ClickLabel>(this, names::kMailLink, maker_.email, 70, 176, 146, 25);
    SetTextColour(mailLink, kLinkBlue);
    mailLink->setMouseTracking(true);
    auto* picture = Place<QLabel>(this, names::kPicture, QString(), 72, 212, 100, 100);
    picture->setPixmap(LogoPicture(100));

    connect(organisationLink, &ClickLabel::clicked, this, [this] { openAddress(maker_.organisationUrl); });
    connect(webLink, &ClickLabel::clicked, this, [this] { openAddress(maker_.webUrl); });
    connect(mailLink, &ClickLabel::clicked, this, [this] {
        // The empty case is tested before the prefix is added; a bare "mailto:" would pass
        // openAddress's own test for emptiness.
        openAddress(maker_.email.isEmpty() ? QString() : QStringLiteral("mailto:") + maker_.email);
    });
    connect(updateButton, &QPushButton::clicked, this, [this] { openAddress(maker_.downloadUrl); });

    connect(organisationLink, &ClickLabel::mouseMoved, this, [this] {
        // Pointing at the line swaps the name for its address; with no address the name stays.
        // Leaving puts the name back in either case.
        if (!maker_.organisationUrl.isEmpty()) organisationLink->setText(maker_.organisationUrl);
        hover(organisationLink, true, kBlack);
    });
    connect(organisationLink, &ClickLabel::mouseLeft, this, [this] {
        organisationLink->setText(maker_.organisation);
        hover(organisationLink, false, kBlack);
    });
    for (ClickLabel* link : {webLink, mailLink}) {
        // The label pointer is captured by value because the loop variable is gone when the signal
        // arrives.
        connect(link, &ClickLabel::mouseMoved, this, [this, link] { hover(link, true, kLinkBlue); });
        connect(link, &ClickLabel::mouseLeft, this, [this, link] { hover(link, false, kLinkBlue); });
    }

    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &QWidget::hide);
    // Centres the box in the area left free by panels. With a free area of 1920 by 1040 at the
    // origin, the centres are (959, 519) and (129, 164), so the box moves to (830, 355).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

AboutBox::~AboutBox() {
    // The base destructor can no longer reach this class's hideEvent, so a box destroyed while
    // shown drops its filter here.
    qApp->removeEventFilter(this);
}

void AboutBox::openAddress(const QString& address) {
    // Calling an empty std::function would throw, so a cleared opener makes links do nothing.
    if (address.isEmpty() || !opener_) return;
    opener_(QUrl(address));
}

void AboutBox::hover(ClickLabel* label, bool on, quint32 leaveColour) {
    // Starting from the label's current font keeps its own pixel size.
    QFont font = label->font();
    font.setBold(on);
    font.setUnderline(on);
    label->setFont(font);
    SetTextColour(label, on ? kRed : leaveColour);
}

void AboutBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, QColor::fromRgba(0xFFF48D72u));
    // The last two stops share a colour, so the blend ends at 0.52 × 330, about 172 pixels down,
    // and the rest is flat.
    gradient.setColorAt(0.52, QColor::fromRgba(0xFFFEE9E9u));
    gradient.setColorAt(1, QColor::fromRgba(0xFFFEE9E9u));
    painter.fillRect(rect(), gradient);
}

// Like a pop-up: a click into another window of the program hides the box.
void AboutBox::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Installing the same filter again only moves it to the front, so one removal is enough.
    qApp->installEventFilter(this);
}

void AboutBox::hideEvent(QHideEvent* event) {
    qApp->removeEventFilter(this);
    QWidget::hideEvent(event);
}

bool AboutBox::eventFilter(QObject* watched, QEvent* event) {
    // The filter sees events for objects that are not widgets too; the type test is what makes the
    // cast below valid.
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
        const QWidget* target = static_cast<QWidget*>(watched);
        // A label inside the box has the box as its window, so presses on the links do not hide
        // it.
        if (target->window() != this) hide();
    }
    // The press is passed on, so the click that hides the box also acts where it landed.
    return false;
}

}  // namespace ormolan

#include "aboutbox.moc"
