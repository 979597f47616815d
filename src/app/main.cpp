// Ormolan: bearing capacity of a rock-socketed bored pile.

#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "mainscreen.h"
#include "mainwindow.h"
#include "projectcontroller.h"
#include "qttranslation.h"
#include "work/workers.h"

namespace {

// On Linux the toolkit needs a display server; without one it would abort with a long
// message, so say it in one line.
bool DisplayAvailable() {
#if defined(Q_OS_LINUX) || defined(Q_OS_FREEBSD)
    auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("QT_QPA_PLATFORM");
#else
    return true;
#endif
}

}  // namespace

int main(int argc, char* argv[]) {
    if (!DisplayAvailable()) {
        std::fprintf(stderr,
                     "ormolan: no display found; run it on a desktop, or headless with: "
                     "QT_QPA_PLATFORM=offscreen %s\n",
                     argc > 0 ? argv[0] : "ormolan");
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName("Ormolan");
    ormolan::LoadQtTranslation(app);  // without it Qt's own buttons and dialogs stay English
    ormolan::MainWindow window;
    window.show();
    // A wrong ORMOLAN_THREADS is said once in the status line (every core is used); a notice
    // of the project's start-up (a recovery left) comes after it.
    if (const QString warning = ormolan::WorkerSettingWarning(); !warning.isEmpty())
        window.mainScreen()->showStatus(warning, ormolan::kRed);
    ormolan::StartProject(window, QApplication::arguments());  // `ormolan FILE.ormolan`
    return QApplication::exec();
}
