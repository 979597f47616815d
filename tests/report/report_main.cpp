// The report's tests without the window: one QGuiApplication (fonts, pictures, printing), on
// the offscreen platform unless told otherwise. No widget is made here.

#include <gtest/gtest.h>

#include <QGuiApplication>

#include "gui_environment.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ormolan::UseTestRuntimeFolder();
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
