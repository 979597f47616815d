#include "optimizescreen.h"

#include <QLabel>
#include <QPushButton>

#include "widgets.h"

namespace ormolan {
namespace {

template <typename T>
T* Place(QWidget* parent, const char* name, const QString& text, int x, int y, int w, int h) {
    auto* widget = new T(parent);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(x, y, w, h);
    widget->setText(text);
    return widget;
}

}  // namespace

OptimizeScreen::OptimizeScreen(QWidget* parent) : QWidget(parent) {
    setObjectName("YouHuaFormLayer");
    lb_youhuabiaoti = Place<QLabel>(this, "lb_youhuabiaoti", "嵌岩桩优化设计", 48, 12, 280, 33);
    QFont title = lb_youhuabiaoti->font();
    title.setPixelSize(24);
    lb_youhuabiaoti->setFont(title);
    SetTextColour(lb_youhuabiaoti, 0xFF8A2BE2u);
    lb_youhuabiaoti->setAlignment(Qt::AlignCenter);
    lb_huzhu = Place<QLabel>(this, "lb_huzhu", "1、点击表头排序   2、双击获取数据", 18, 696, 260, 25);
    cbt_zhangkai = Place<QPushButton>(this, "cbt_zhangkai", "展开", 318, 696, 40, 25);
    cbt_YHcompute = Place<QPushButton>(this, "cbt_YHcompute", "计算", 32, 732, 70, 33);
    cbt_YHsaixuan = Place<QPushButton>(this, "cbt_YHsaixuan", "筛选", 112, 732, 70, 33);
    cbt_YHsaixuan->setEnabled(false);
    cbt_YHsave = Place<QPushButton>(this, "cbt_YHsave", "存盘", 192, 732, 70, 33);
    cbt_YHsave->setEnabled(false);
    cbt_YHfanhui = Place<QPushButton>(this, "cbt_YHfanhui", "返回", 272, 732, 70, 33);
    lb_YHxingxi = Place<QLabel>(this, "lb_YHxingxi", QString(), 10, 770, 360, 25);
    SetTextColour(lb_YHxingxi, kBlack);

    connect(cbt_YHfanhui, &QPushButton::clicked, this, &OptimizeScreen::returnRequested);
}

void OptimizeScreen::ShowStatus(const QString& text, Argb colour) {
    SetTextColour(lb_YHxingxi, colour);
    lb_YHxingxi->setText(text);
}

}  // namespace ormolan
