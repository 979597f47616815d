#include "viewerscreen.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>

#include "widgets.h"

namespace ormolan {
namespace {

template <typename T>
T* Place(QWidget* parent, const char* name, int x, int y, int w, int h) {
    auto* widget = new T(parent);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(x, y, w, h);
    return widget;
}

QPlainTextEdit* Memo(QWidget* parent, const char* name) {
    auto* memo = Place<QPlainTextEdit>(parent, name, 0, 56, 369, 670);
    memo->setReadOnly(true);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont font(QStringLiteral("SimHei"));
    // SimHei where it exists; on Debian the monospaced face of the CJK font already in use.
    font.setFamilies({QStringLiteral("SimHei"), QStringLiteral("Noto Sans Mono CJK SC")});
    font.setPixelSize(14);
    memo->setFont(font);
    return memo;
}

}  // namespace

ViewerScreen::ViewerScreen(QWidget* parent) : QWidget(parent) {
    setObjectName("JieGuo_DocLayer");
    lb_jisuanjieguo = Place<QLabel>(this, "lb_jisuanjieguo", 80, 10, 210, 33);
    lb_jisuanjieguo->setText("计算结果");
    QFont title = lb_jisuanjieguo->font();
    title.setPixelSize(24);
    lb_jisuanjieguo->setFont(title);
    SetTextColour(lb_jisuanjieguo, 0xFF0000FFu);
    lb_jisuanjieguo->setAlignment(Qt::AlignCenter);
    cbt_PageBook = Place<QPushButton>(this, "cbt_PageBook", 336, 6, 21, 21);
    cbt_PageBook->setText("1");
    cbt_PageBook->setToolTip("切换计算书");
    meo_jisuanjieguo_Doc = Memo(this, "meo_jisuanjieguo_Doc");
    meo_jisuanjieguo_Xls = Memo(this, "meo_jisuanjieguo_Xls");
    meo_jisuanjieguo_Xls->hide();
    cbt_Exit = Place<QPushButton>(this, "cbt_Exit", 40, 732, 100, 33);
    cbt_Exit->setText("返回");
    cbt_Save = Place<QPushButton>(this, "cbt_Save", 224, 732, 100, 33);
    cbt_Save->setText("保存");
    cbt_sanchu = Place<QPushButton>(this, "cbt_sanchu", 350, 730, 16, 16);
    cbt_sanchu->setText("x");
    cbt_sanchu->setToolTip("删除最末数据");
    cbt_sanchu->setEnabled(false);
    tcb_meoFontSize = Place<QSlider>(this, "tcb_meoFontSize", 40, 768, 281, 32);
    tcb_meoFontSize->setOrientation(Qt::Horizontal);
    tcb_meoFontSize->setRange(4, 24);
    tcb_meoFontSize->setValue(14);
    tcb_meoFontSize->setToolTip("调整字体大小");

    connect(cbt_Exit, &QPushButton::clicked, this, &ViewerScreen::exitRequested);
}

}  // namespace ormolan
