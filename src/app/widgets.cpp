#include "widgets.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyleOptionButton>
#include <QStylePainter>

#include "calc/numbertext.h"

namespace ormolan {

void SetPixelSize(QWidget* widget, int pixels) {
    QFont font = widget->font();
    font.setPixelSize(pixels);
    widget->setFont(font);
}

void SetTextColour(QWidget* widget, Argb colour) {
    QPalette palette = widget->palette();
    const QColor c = ToColor(colour);
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::WindowText, c);
        palette.setColor(group, QPalette::Text, c);
        palette.setColor(group, QPalette::ButtonText, c);
    }
    widget->setPalette(palette);
}

Argb TextColour(const QWidget* widget) {
    if (qobject_cast<const QLineEdit*>(widget)) return ToArgb(widget->palette().color(QPalette::Text));
    if (qobject_cast<const QAbstractButton*>(widget))
        return ToArgb(widget->palette().color(QPalette::ButtonText));
    return ToArgb(widget->palette().color(QPalette::WindowText));
}

void ClickLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
}

void ClickLabel::mouseDoubleClickEvent(QMouseEvent* event) {
    QLabel::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton) emit doubleClicked();
}

void ClickLabel::mouseMoveEvent(QMouseEvent* event) {
    QLabel::mouseMoveEvent(event);
    emit mouseMoved();
}

void ClickLabel::leaveEvent(QEvent* event) {
    QLabel::leaveEvent(event);
    emit mouseLeft();
}

ComboEdit::ComboEdit(QWidget* parent) : QComboBox(parent) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);  // inline completion would change what the user typed
    connect(this, &QComboBox::activated, this, [this] { commit(); });
    connect(lineEdit(), &QLineEdit::editingFinished, this, [this] { commit(); });
    // Leaving the field commits even when the line edit itself would not report it again
    // (it reports an edit once, and opening the list has already used that report).
    lineEdit()->installEventFilter(this);
}

void ComboEdit::showPopup() {
    openingList_ = true;
    QComboBox::showPopup();
    openingList_ = false;
}

bool ComboEdit::eventFilter(QObject* watched, QEvent* event) {
    // A pop-up taking the focus (the list, the field's context menu) is no leaving.
    if (watched == lineEdit() && event->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
        commit();
    return QComboBox::eventFilter(watched, event);
}

QString ComboEdit::text() const {
    return lineEdit()->text();
}

void ComboEdit::setText(const QString& text) {
    if (lineEdit()->text() != text) lineEdit()->setText(text);
    commit();
}

void ComboEdit::selectItem(int index) {
    setCurrentIndex(index);
    lineEdit()->setText(index >= 0 && index < count() ? itemText(index) : QString());
    committed_ = lineEdit()->text();
}

void ComboEdit::setTextQuietly(const QString& text) {
    lineEdit()->setText(text);
    committed_ = text;
}

void ComboEdit::replaceItems(const QStringList& items) {
    const QString keep = lineEdit()->text();
    const QSignalBlocker block(this);
    clear();
    addItems(items);
    setCurrentIndex(-1);
    lineEdit()->setText(keep);
}

void ComboEdit::setFontColour(Argb colour) {
    SetTextColour(lineEdit(), colour);
}

Argb ComboEdit::fontColour() const {
    return TextColour(lineEdit());
}

void ComboEdit::commit() {
    if (openingList_) return;
    // A committed number is shown in ASCII (full-width digits from an input method).
    const QString now = NormalizeNumberText(lineEdit()->text());
    if (now != lineEdit()->text()) lineEdit()->setText(now);
    if (now == committed_) return;
    committed_ = now;
    emit changed();
}

void WrapCheckBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString label = option.text;
    option.text.clear();
    const QRect indicator = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
    QStyleOptionButton box = option;
    box.rect =
        QRect(indicator.left(), (height() - indicator.height()) / 2, indicator.width(), indicator.height());
    painter.drawPrimitive(QStyle::PE_IndicatorCheckBox, box);
    const QRect textRect = rect().adjusted(indicator.right() + 6, 0, 0, 0);
    painter.drawItemText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap, palette(),
                         isEnabled(), label, QPalette::WindowText);
}

bool WrapCheckBox::hitButton(const QPoint& pos) const {
    return rect().contains(pos);
}

}  // namespace ormolan
