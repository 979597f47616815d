#pragma once
// A message box that does not block: it opens over its parent's window, deletes itself when it
// is closed, and then runs `onClosed`.

#include <QString>
#include <functional>

class QMessageBox;
class QWidget;

namespace ormolan {

// Shows `text` with an OK button and returns at once. `onClosed` runs once, when the user
// closes the box; an exception from it is shown in another box, never passed on.
QMessageBox* ShowMessage(QWidget* parent, const QString& text, std::function<void()> onClosed = {});

}  // namespace ormolan
