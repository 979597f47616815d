// GUI tests: one QApplication for every test, on the offscreen platform unless told otherwise.
// The offscreen platform's own screen (800 × 800) is shorter than the window with its frame;
// the tests get a desktop-sized one unless a platform or its screens are chosen.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include "gui_environment.h"
#include "qttranslation.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || qgetenv("QT_QPA_PLATFORM") == "offscreen")
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" ORMOLAN_TEST_SCREENS "/desktop-1280x1024.json");
    ormolan::UseTestRuntimeFolder();
    // The program's settings (recent files, project information) and its data folder (recovery
    // files) in a folder of this run only.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toLocal8Bit());
    QApplication app(argc, argv);
    // As the program does: Qt's own buttons and dialogs in Chinese.
    if (!ormolan::LoadQtTranslation(app)) qWarning("Qt's Chinese translation is not installed");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
