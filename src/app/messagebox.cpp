/*
 * Opens a message box that blocks its parent's window but not the calling code, and runs the
 * callback from the box's finished signal, turning its exceptions into another box.
 */
#include "messagebox.h"

#include <QMessageBox>
#include <exception>

namespace ormolan {

QMessageBox* ShowMessage(QWidget* parent, const QString& text, std::function<void()> onClosed) {
    // A null parent gives an empty title and a box with no owner; the box itself is then the
    // context of the callback.
    auto* box = new QMessageBox(QMessageBox::NoIcon, parent ? parent->window()->windowTitle() : QString(),
                                text, QMessageBox::Ok, parent);
    box->setObjectName(QStringLiteral("MessageBox"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    if (onClosed) {
        // Bound to the parent as well: a window that goes away takes its pending callbacks along.
        QObject* context = parent ? static_cast<QObject*>(parent) : box;
        QObject::connect(box, &QDialog::finished, context, [parent, onClosed = std::move(onClosed)](int) {
            try {
                onClosed();
            } catch (const std::exception& error) {
                ShowMessage(parent, QString::fromLocal8Bit(error.what()));
            } catch (...) {
                ShowMessage(parent, QStringLiteral("未知错误"));
            }
        });
    }
    box->open();
    return box;
}

}  // namespace ormolan
