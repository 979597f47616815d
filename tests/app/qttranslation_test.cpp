// Qt's own buttons and dialogs speak Chinese: the test program loads Qt's translation the way
// the program does (LoadQtTranslation).

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include "messagebox.h"

using namespace Qt::Literals::StringLiterals;

namespace {

TEST(QtTranslation, MessageBoxButtonIsChinese) {
    QMessageBox* box = ormolan::ShowMessage(nullptr, u"提示"_s);
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->button(QMessageBox::Ok), nullptr);
    EXPECT_EQ(box->button(QMessageBox::Ok)->text(), u"确定"_s);
    box->close();
}

TEST(QtTranslation, FileDialogIsChinese) {
    QFileDialog dialog(nullptr, u"选择"_s);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    QStringList texts;
    for (QAbstractButton* button : buttons->buttons()) texts << button->text();
    texts.sort();
    EXPECT_EQ(texts, (QStringList{u"保存(&S)"_s, u"取消"_s}));
}

}  // namespace
