#pragma once
// What the window benchmarks share.

#include <QHeaderView>
#include <QTableView>

namespace ormolan::bench {

// The offscreen platform unless a platform or a display is there.
inline void OffscreenWithoutDisplay() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// A click on a list's column header, as the user sorts.
inline void ClickHeader(QTableView* view, int column) {
    emit view->horizontalHeader()->sectionClicked(column);
}

}  // namespace ormolan::bench
