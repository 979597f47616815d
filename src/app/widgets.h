#pragma once
// Small widgets of the main window: labels with mouse events, the combo edit, a check box
// whose text wraps, and the colour helpers used by every screen.

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QModelIndex>
#include <exception>
#include <functional>

#include "screen/capacityrequest.h"
#include "screen/colours.h"

class QAbstractButton;
class QFileDialog;
class QTableView;

namespace ormolan {

// Disabled texts, at least 3 : 1 against what they stand on and still plainly not black: on
// the window's background (the gradient from deep sky blue to white), and on the face of a
// field, a list or a button (white to light grey), where a lighter grey keeps a disabled
// button apart from an enabled one.
inline constexpr Argb kDisabledText = 0xFF555555u;
inline constexpr Argb kDisabledControlText = 0xFF808080u;

inline QColor ToColor(Argb argb) {
    return QColor::fromRgba(argb);
}
inline Argb ToArgb(const QColor& colour) {
    return colour.rgba();
}

// A control of `parent` with its objectName and its place (x, y, width, height).
template <typename T>
T* Place(QWidget* parent, const char* name, int x, int y, int w, int h) {
    auto* widget = new T(parent);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(x, y, w, h);
    return widget;
}

// The same for a control that shows a text.
template <typename T>
T* Place(QWidget* parent, const char* name, const QString& text, int x, int y, int w, int h) {
    auto* widget = Place<T>(parent, name, x, y, w, h);
    widget->setText(text);
    return widget;
}

// A group box with its title.
inline QGroupBox* PlaceGroup(QWidget* parent, const char* name, const QString& title, int x, int y, int w,
                             int h) {
    auto* group = Place<QGroupBox>(parent, name, x, y, w, h);
    group->setTitle(title);
    return group;
}

// Font size in pixels, the rest of the font kept.
void SetPixelSize(QWidget* widget, int pixels);

// Runs an event handler; an exception becomes a text for `report` (the screen's status line or
// a message box) instead of leaving the handler.
template <typename Handler, typename Report>
void RunGuarded(Handler&& handler, Report&& report) {
    try {
        handler();
    } catch (const std::exception& error) {
        report(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        report(QStringLiteral("未知错误"));
    }
}

// The keyboard.
// Tab and Shift+Tab go through the controls of `screen` in reading order: rows from the top,
// left to right within a row (controls whose tops lie above the bottom of a row's first
// control share its row). Hidden controls keep their place for when they are shown; the
// parts of a compound control (the field of an editable list, a table's editor) go with it.
// Returns the first of them (none when nothing takes the Tab). Each control is named by its
// label too (NameControlsByLabels).
QWidget* SetReadingTabOrder(QWidget* screen);
// The accessible name a screen reader says of each control of `screen` that takes the Tab:
// the text of the label before it on its row; for a table, a list, a memo or a chart, the
// title of its group, else of the label above it; a button or a check box says its own text.
// A name given in the code stays. A screen that changes a label's text calls this again.
void NameControlsByLabels(QWidget* screen);
// While `screen` is shown, each of `keys` clicks `button` as the mouse does: the focus moves
// to the button first (which commits a field being edited), and nothing happens while the
// button is hidden or disabled. The button's hint names the first key: "计算 (Ctrl+Return)".
void AddButtonKeys(QWidget* screen, QAbstractButton* button, const QList<QKeySequence>& keys);
// The cell that Tab (`next`) or Shift+Tab moves to from `from` in a table: the next or the
// previous cell, row by row, of those `stops` accepts in the shown rows and columns. Invalid
// past the last or before the first one: Tab then leaves the table. From an invalid `from`,
// the first (or the last) one.
QModelIndex TabCell(const QTableView* view, const QModelIndex& from, bool next,
                    const std::function<bool(int row, int column)>& stops);

// Runs a file dialog: the file it was accepted with, or an empty text (cancelled, none chosen).
QString ChosenFile(QFileDialog& dialog);

// Text colour of a label, button, check box or line edit, in every colour group.
void SetTextColour(QWidget* widget, Argb colour);
Argb TextColour(const QWidget* widget);

// A label that reports clicks, double clicks, mouse movement over it and the mouse leaving.
class ClickLabel : public QLabel {
    Q_OBJECT
  public:
    using QLabel::QLabel;

  signals:
    void clicked();
    void doubleClicked();
    void mouseMoved();
    void mouseLeft();

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
};

// Free text with a list of items. A change counts when it is committed: choosing an item
// (from the list or with the arrow keys), Enter, or leaving the field; typing alone does
// not. Code that sets the text runs the change as a user's commit does; selecting an item by
// its index changes the text without it. A commit of the text already held changes nothing.
class ComboEdit : public QComboBox {
    Q_OBJECT
  public:
    explicit ComboEdit(QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    void selectItem(int index);
    // Sets the text as the one already held: no change runs now, nor on its next commit.
    void setTextQuietly(const QString& text);
    // Replaces the items without committing anything; the text is left to the caller.
    void replaceItems(const QStringList& items);
    // Commits the typed text as leaving the field does (nothing when it is the one held).
    void commitTyped() { commit(); }

    void setFontColour(Argb colour);
    Argb fontColour() const;

    // Opening the list is no commit, although the field hands its focus to the list.
    void showPopup() override;

  signals:
    // A commit of a new text: the text committed.
    void changed(const QString& text);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void commit();
    QString committed_;
    bool openingList_ = false;
};

// A one-line label that shows a text too long for it elided in the middle, and the whole text
// as its hint. text() is the whole text.
class ElideLabel : public QLabel {
    Q_OBJECT
  public:
    using QLabel::QLabel;
    // The text as it is drawn.
    QString shownText() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
};

// A check box whose text wraps inside its width; a click anywhere on it toggles it.
class WrapCheckBox : public QCheckBox {
    Q_OBJECT
  public:
    using QCheckBox::QCheckBox;

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
};

}  // namespace ormolan
