#pragma once
// What the main screen, the books and the optimization ranges show, as lines of text: the
// project a window holds, compared between windows and processes.

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>

#include "layergrid.h"
#include "mainwindow.h"
#include "optimizescreen.h"
#include "viewerscreen.h"
#include "widgets.h"

namespace ormolan::testing {
using namespace Qt::Literals::StringLiterals;

// Every named control of the main screen: shown, enabled, text and colour (a list's item as
// well), and the input columns 0..7 of every grid row with the shown columns. The status
// line is a message, and the results (the edits and the grid's columns 8..19) are worked
// out by "计算": neither is part of a project.
inline QStringList MainScreenSnapshot(MainWindow& window) {
    QStringList lines;
    const QWidget* screen = window.mainScreen();
    for (const QWidget* w : screen->findChildren<QWidget*>()) {
        const QString name = w->objectName();
        if (name.isEmpty() || name.startsWith(u"qt_"_s) || name == u"lb_shuoming"_s || name == u"img_logo"_s)
            continue;
        QString line = name + u" shown="_s + QString::number(w->isVisibleTo(screen)) + u" enabled="_s +
                       QString::number(w->isEnabled());
        if (const auto* edit = qobject_cast<const ComboEdit*>(w)) {
            line += u" text=["_s + edit->text() + u"] colour="_s + QString::number(edit->fontColour(), 16);
        } else if (const auto* box = qobject_cast<const QComboBox*>(w)) {
            line +=
                u" item="_s + QString::number(box->currentIndex()) + u" ["_s + box->currentText() + u"]"_s;
        } else if (const auto* label = qobject_cast<const QLabel*>(w)) {
            line += u" text=["_s + label->text() + u"] colour="_s + QString::number(TextColour(w), 16);
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
            line += u" text=["_s + button->text() + u"] checked="_s + QString::number(button->isChecked());
        } else if (const auto* line_edit = qobject_cast<const QLineEdit*>(w)) {
            if (!name.startsWith(u"edt_"_s)) line += u" text=["_s + line_edit->text() + u"]"_s;
        }
        lines << line;
    }
    const LayerGrid* grid = window.controls().layerGrid;
    QString shown = u"columns"_s;
    for (int c = 0; c < kGridColumns; ++c)
        if (!grid->isColumnHidden(c)) shown += u' ' + QString::number(c);
    lines << shown;
    for (int row = 0; row < grid->rowCount(); ++row) {
        QStringList cells;
        for (int c = 0; c < kInputColumns; ++c) cells << grid->cellText(row, c);
        lines << u"row "_s + QString::number(row) + u": ["_s + cells.join(u"] ["_s) + u"]"_s;
    }
    return lines;
}

// A snapshot of the main screen as a project opened with piles in its books shows it: "结果"
// in place of "计算", the rest as it was.
inline QStringList AsOpenedWithPiles(QStringList lines) {
    for (QString& line : lines) {
        if (line.startsWith(u"cbt_compute "_s)) line.replace(u"shown=1 enabled=1"_s, u"shown=0 enabled=0"_s);
        if (line.startsWith(u"cbt_View "_s)) line.replace(u"shown=0"_s, u"shown=1"_s);
    }
    return lines;
}

// Both books as the viewer's memos show them, and its buttons.
inline QStringList BooksSnapshot(MainWindow& window) {
    ViewerScreen* viewer = window.viewerScreen();
    return {u"text book:"_s,
            viewer->meo_jisuanjieguo_Doc->toPlainText(),
            u"table book:"_s,
            viewer->meo_jisuanjieguo_Xls->toPlainText(),
            u"保存 enabled="_s + QString::number(viewer->cbt_Save->isEnabled()),
            u"x enabled="_s + QString::number(viewer->cbt_sanchu->isEnabled())};
}

// The ranges grid's texts and the Ra window.
inline QStringList OptimizationSnapshot(MainWindow& window) {
    OptimizeScreen* optimize = window.optimizeScreen();
    QStringList lines;
    for (const RangeRowTexts& row : optimize->rangeTexts())
        lines << QStringList(row.begin(), row.end()).join(u'|');
    lines << optimize->raMinText() + u'|' + optimize->raMaxText();
    return lines;
}

}  // namespace ormolan::testing
