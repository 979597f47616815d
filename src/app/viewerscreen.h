#pragma once
// The calculation-book viewer JieGuo_DocLayer: the two book memos, page switch, save,
// delete-last and font size.

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSlider;

namespace ormolan {

class ViewerScreen : public QWidget {
    Q_OBJECT
  public:
    explicit ViewerScreen(QWidget* parent = nullptr);

    QLabel* lb_jisuanjieguo = nullptr;
    QPushButton* cbt_PageBook = nullptr;
    QPlainTextEdit* meo_jisuanjieguo_Doc = nullptr;  // the text book
    QPlainTextEdit* meo_jisuanjieguo_Xls = nullptr;  // the table book
    QPushButton* cbt_Exit = nullptr;
    QPushButton* cbt_Save = nullptr;
    QPushButton* cbt_sanchu = nullptr;
    QSlider* tcb_meoFontSize = nullptr;

  signals:
    // "返回": back to the main screen.
    void exitRequested();
};

}  // namespace ormolan
