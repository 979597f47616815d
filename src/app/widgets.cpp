/*
 * Gives screens their keyboard, accessibility and colour behaviour, and implements the small
 * controls they use. The free functions mostly work on widgets that already exist: they read
 * geometry, focus policy and parentage from Qt and write back names, tab order, shortcuts or
 * palettes, so the controls must be placed first. The editable list sends user actions and text
 * set by code through one commit step, which signals only when the text differs from the one last
 * committed. The label and check box classes override painting or events and leave the rest to Qt.
 */
#include "widgets.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFileDialog>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTableView>
#include <QToolTip>
#include <algorithm>

#include "calc/numbertext.h"

namespace ormolan {

void SetPixelSize(QWidget* widget, int pixels) {
    QFont font = widget->font();
    font.setPixelSize(pixels);
    widget->setFont(font);
}

void NameControlsByLabels(QWidget* screen) {
    // The names given here are marked, so that a label's new text replaces them, and a name
    // given in the code is kept.
    static constexpr char kFromLabel[] = "ormolanNameFromLabel";
    const QList<QWidget*> children = screen->findChildren<QWidget*>();
    const auto takesTab = [](const QWidget* widget) { return (widget->focusPolicy() & Qt::TabFocus) != 0; };
    std::vector<QLabel*> labels;
    for (QWidget* widget : children)
        if (auto* label = qobject_cast<QLabel*>(widget); label && label->pixmap().isNull())
            labels.push_back(label);
    for (QWidget* widget : children) {
        if (!takesTab(widget) || widget->isWindow() || qobject_cast<QAbstractButton*>(widget)) continue;
        if (!widget->accessibleName().isEmpty() && !widget->property(kFromLabel).toBool()) continue;
        bool part = false;  // of a compound control, named as a whole
        // The walk stops below the screen, so a screen that takes the Tab itself does not turn all
        // its controls into parts. The proxy test catches a child to which its container hands the
        // focus.
        for (QWidget* up = widget->parentWidget(); up && up != screen && !part; up = up->parentWidget())
            part = takesTab(up) || up->focusProxy() == widget;
        if (part) continue;
        const bool area = qobject_cast<QAbstractScrollArea*>(widget) != nullptr;  // a table, memo, chart
        const QRect place = widget->geometry();
        QLabel* before = nullptr;
        QLabel* above = nullptr;
        for (QLabel* label : labels) {
            // geometry() is relative to the parent, so only siblings of the control can be
            // compared with it.
            if (label->parentWidget() != widget->parentWidget() || label->text().trimmed().isEmpty())
                continue;
            const QRect at = label->geometry();
            // Negative when the two do not meet vertically. A label at y 10, 20 high (bottom 29),
            // beside a control at y 12, 24 high (bottom 35), overlaps by 29 - 12 = 17; twice that
            // exceeds the smaller height, 20, so they share a row.
            const int overlap = std::min(at.bottom(), place.bottom()) - std::max(at.top(), place.top());
            // Before it on its row (a label may run under the control it names), else above it.
            if (overlap * 2 >= std::min(at.height(), place.height()) && at.center().x() < place.left()) {
                // Of several labels on the row, the one reaching furthest right is nearest to the
                // control.
                if (!before || at.right() > before->geometry().right()) before = label;
            } else if (at.bottom() <= place.top() + 2 && at.left() < place.right() &&
                       at.right() > place.left()) {
                if (!above || at.bottom() > above->geometry().bottom()) above = label;
            }
        }
        // A heading right above it, as wide as half of it at least.
        const bool heading =
            above && place.top() - above->geometry().bottom() <= 10 && 2 * above->width() >= place.width();
        QString name;
        // A scroll area passes over the label on its row here, and gets it only as the last resort
        // below, when group title, heading and hint have given nothing.
        if (before && !area) {
            name = before->text();
            // A list box's name on Linux is its value; the label names it as its buddy.
            if (qobject_cast<QComboBox*>(widget) && !before->buddy()) before->setBuddy(widget);
        } else if (auto* group = qobject_cast<QGroupBox*>(widget->parentWidget()); group && area) {
            name = group->title();
        } else if (heading || (above && widget->toolTip().isEmpty())) {
            name = above->text();  // its heading, else the screen's title above it
        }
        // Collapses line breaks and runs of spaces, so a label of blanks counts as empty and the
        // fallbacks get their turn.
        name = name.simplified();
        if (name.isEmpty()) name = widget->toolTip().simplified();
        if (name.isEmpty() && before) name = before->text().simplified();
        if (name.isEmpty()) continue;
        widget->setAccessibleName(name);
        // The mark lets a later call pass the test for an existing name above and derive the name
        // afresh.
        widget->setProperty(kFromLabel, true);
    }
}

// Collects the controls that take the Tab, sorts them by top edge, cuts that list into rows, sorts
// each row by left edge, then chains neighbours. Naming runs first but has no influence on the
// order.
QWidget* SetReadingTabOrder(QWidget* screen) {
    NameControlsByLabels(screen);
    struct Stop {
        QWidget* widget;
        QRect place;  // in the screen
    };
    std::vector<Stop> stops;
    const QList<QWidget*> children = screen->findChildren<QWidget*>();
    auto takesTab = [](const QWidget* widget) { return (widget->focusPolicy() & Qt::TabFocus) != 0; };
    for (QWidget* widget : children) {
        if (!takesTab(widget) || widget->isWindow()) continue;
        bool part = false;  // of a compound control that takes the Tab itself
        for (QWidget* up = widget->parentWidget(); up && up != screen && !part; up = up->parentWidget())
            part = takesTab(up) || up->focusProxy() == widget;
        if (part) continue;
        // Mapped to the screen, because controls inside different group boxes have positions
        // relative to different parents.
        stops.push_back({widget, QRect(widget->mapTo(screen, QPoint()), widget->size())});
    }
    std::stable_sort(stops.begin(), stops.end(),
                     [](const Stop& a, const Stop& b) { return a.place.top() < b.place.top(); });
    // Rows, then left to right within each.
    for (std::size_t first = 0; first < stops.size();) {
        // The row is measured by its topmost control alone. With that one at top 100 and bottom
        // 123, a control at top 110 joins the row and one at top 123 starts the next. Since the
        // list is sorted by top, each row is one unbroken run.
        std::size_t end = first + 1;
        while (end < stops.size() && stops[end].place.top() < stops[first].place.bottom()) ++end;
        std::stable_sort(stops.begin() + std::ptrdiff_t(first), stops.begin() + std::ptrdiff_t(end),
                         [](const Stop& a, const Stop& b) { return a.place.left() < b.place.left(); });
        first = end;
    }
    // Each call places one widget right after another, so the pairs must be linked from front to
    // back to form a single chain.
    for (std::size_t i = 1; i < stops.size(); ++i) QWidget::setTabOrder(stops[i - 1].widget, stops[i].widget);
    return stops.empty() ? nullptr : stops.front().widget;
}

void AddButtonKeys(QWidget* screen, QAbstractButton* button, const QList<QKeySequence>& keys) {
    for (const QKeySequence& key : keys) {
        auto* shortcut = new QShortcut(key, screen);
        shortcut->setContext(Qt::WindowShortcut);  // only while the screen is shown
        // The button is the connection's context object, so the connection ends with it and the
        // captured pointer is not used after its deletion. The shortcut itself belongs to the
        // screen.
        QObject::connect(shortcut, &QShortcut::activated, button, [button] {
            if (!button->isVisible() || !button->isEnabled()) return;
            button->setFocus(Qt::ShortcutFocusReason);
            button->click();
        });
    }
    if (keys.isEmpty()) return;
    // The hint is extended, not rebuilt: a second call for the same button would append another
    // key in brackets.
    const QString name = button->toolTip().isEmpty() ? button->text() : button->toolTip();
    button->setToolTip(name + QStringLiteral(" (") + keys.front().toString(QKeySequence::PortableText) +
                       QStringLiteral(")"));
}

QModelIndex TabCell(const QTableView* view, const QModelIndex& from, bool next,
                    const std::function<bool(int row, int column)>& stops) {
    const QAbstractItemModel* model = view->model();
    if (!model) return {};
    const int rows = model->rowCount(view->rootIndex());
    const int columns = model->columnCount(view->rootIndex());
    const int cells = rows * columns;
    // Cells are numbered row by row. With 4 columns, row 1, column 3 is 7; Tab goes on to 8, which
    // is row 2, column 0, and Shift+Tab to 6. An invalid start lies one step outside the table: -1
    // or the cell count.
    int at = from.isValid() ? from.row() * columns + from.column() : (next ? -1 : cells);
    // An empty table has no cells, so the body never runs and the division by the column count is
    // never reached with zero.
    for (at += next ? 1 : -1; at >= 0 && at < cells; at += next ? 1 : -1) {
        const int row = at / columns;
        const int column = at % columns;
        if (!view->isRowHidden(row) && !view->isColumnHidden(column) && stops(row, column))
            return model->index(row, column, view->rootIndex());
    }
    return {};
}

void SetTextColour(QWidget* widget, Argb colour) {
    QPalette palette = widget->palette();
    const QColor c = ToColor(colour);
    // The disabled group gets the colour too, so a disabled widget does not fall back to the
    // palette's own grey.
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::WindowText, c);
        palette.setColor(group, QPalette::Text, c);
        palette.setColor(group, QPalette::ButtonText, c);
    }
    widget->setPalette(palette);
}

Argb TextColour(const QWidget* widget) {
    // SetTextColour writes three roles; this reads back the one that suits the kind of widget.
    if (qobject_cast<const QLineEdit*>(widget)) return ToArgb(widget->palette().color(QPalette::Text));
    if (qobject_cast<const QAbstractButton*>(widget))
        return ToArgb(widget->palette().color(QPalette::ButtonText));
    return ToArgb(widget->palette().color(QPalette::WindowText));
}

void ClickLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    // A release outside the label is no click, so the user can cancel by dragging away. A double
    // click ends with a release of its own, so clicked is emitted for that one as well.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
}

void ClickLabel::mouseDoubleClickEvent(QMouseEvent* event) {
    QLabel::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton) emit doubleClicked();
}

void ClickLabel::mouseMoveEvent(QMouseEvent* event) {
    QLabel::mouseMoveEvent(event);
    // Qt reports moves without a pressed button only while mouse tracking is on, and the label
    // does not switch it on itself.
    emit mouseMoved();
}

void ClickLabel::leaveEvent(QEvent* event) {
    QLabel::leaveEvent(event);
    emit mouseLeft();
}

ComboEdit::ComboEdit(QWidget* parent) : QComboBox(parent) {
    setEditable(true);
    // Otherwise Enter would add the typed text to the list.
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);  // inline completion would change what the user typed
    // One action may raise both signals; commit() compares with the held text, so the second finds
    // nothing new.
    connect(this, &QComboBox::activated, this, [this] { commit(); });
    connect(lineEdit(), &QLineEdit::editingFinished, this, [this] { commit(); });
    // Leaving the field commits even when the line edit itself would not report it again
    // (it reports an edit once, and opening the list has already used that report).
    lineEdit()->installEventFilter(this);
}

void ComboEdit::showPopup() {
    // While this is set commit() returns at once, which drops the commits set off by the field
    // losing its focus to the list.
    openingList_ = true;
    QComboBox::showPopup();
    openingList_ = false;
}

bool ComboEdit::eventFilter(QObject* watched, QEvent* event) {
    // A pop-up taking the focus (the list, the field's context menu) is no leaving.
    if (watched == lineEdit() && event->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
        commit();
    // The event is passed on after the commit, so the line edit still handles its loss of focus.
    return QComboBox::eventFilter(watched, event);
}

QString ComboEdit::text() const {
    return lineEdit()->text();
}

void ComboEdit::setText(const QString& text) {
    // Equal text is not set again, which would move the cursor.
    if (lineEdit()->text() != text) lineEdit()->setText(text);
    commit();
}

void ComboEdit::selectItem(int index) {
    setCurrentIndex(index);
    // An index outside the list, such as -1, empties the field.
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
    // Filling an empty list may select its first item and overwrite the field, so the selection is
    // cleared and the saved text restored. The held text is not touched.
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
    // Stored before the signal, so a handler that causes another commit of the same text does not
    // start the change again.
    committed_ = now;
    emit changed(now);
}

QString ElideLabel::shownText() const {
    return fontMetrics().elidedText(text(), Qt::ElideMiddle, contentsRect().width());
}

void ElideLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Swaps left and right alignment in a right-to-left layout.
    const auto flags = static_cast<int>(QStyle::visualAlignment(layoutDirection(), alignment()).toInt());
    style()->drawItemText(&painter, contentsRect(), flags, palette(), isEnabled(), shownText(),
                          foregroundRole());
}

bool ElideLabel::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        // Compares the drawn text with the whole one, so a text that fits gets no hint. A hint set
        // in code skips this branch and is shown by QLabel.
        const QString shown = shownText();
        if (shown != text())
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text(), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QLabel::event(event);
}

void WrapCheckBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString label = option.text;
    // The text is taken out of the option and drawn separately below, since it has to wrap.
    option.text.clear();
    const QRect indicator = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
    QStyleOptionButton box = option;
    // Centres the indicator vertically: 16 high in a widget of 40, it starts at (40 - 16) / 2 =
    // 12.
    box.rect =
        QRect(indicator.left(), (height() - indicator.height()) / 2, indicator.width(), indicator.height());
    painter.drawPrimitive(QStyle::PE_IndicatorCheckBox, box);
    const QRect textRect = rect().adjusted(indicator.right() + 6, 0, 0, 0);
    painter.drawItemText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap, palette(),
                         isEnabled(), label, QPalette::WindowText);
}

bool WrapCheckBox::hitButton(const QPoint& pos) const {
    // Widens the clickable area to the whole widget, matching the text drawn across it.
    return rect().contains(pos);
}

QString ChosenFile(QFileDialog& dialog) {
    if (dialog.exec() != QDialog::Accepted) return {};
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? QString() : files.constFirst();
}

}  // namespace ormolan
