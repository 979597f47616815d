// GUI tests: one QApplication for every test, on the offscreen platform unless told otherwise.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

#include "qttranslation.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString runtime = QDir::tempPath() + "/ormolan-test-runtime";
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    }
    QApplication app(argc, argv);
    // The program's settings (the remembered project information) in a folder of the run's
    // own: the tests neither read nor change the user's.
    QTemporaryDir settings;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    // As the program does: Qt's own buttons and dialogs in Chinese.
    if (!ormolan::LoadQtTranslation(app)) qWarning("Qt's Chinese translation is not installed");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
