#pragma once
// The optimization screen YouHuaFormLayer: ranges, candidate lists and its status line.

#include <QWidget>

#include "calc/capacity.h"

class QLabel;
class QPushButton;

namespace ormolan {

class OptimizeScreen : public QWidget {
    Q_OBJECT
  public:
    explicit OptimizeScreen(QWidget* parent = nullptr);

    // The status line lb_YHxingxi.
    void ShowStatus(const QString& text, Argb colour);

    QLabel* lb_youhuabiaoti = nullptr;
    QLabel* lb_huzhu = nullptr;
    QPushButton* cbt_zhangkai = nullptr;
    QPushButton* cbt_YHcompute = nullptr;
    QPushButton* cbt_YHsaixuan = nullptr;
    QPushButton* cbt_YHsave = nullptr;
    QPushButton* cbt_YHfanhui = nullptr;
    QLabel* lb_YHxingxi = nullptr;

  signals:
    // "返回": back to the main screen.
    void returnRequested();
};

}  // namespace ormolan
