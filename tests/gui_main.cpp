// GUI tests of the chart and report widgets: one QApplication for every test, on the
// offscreen platform unless told otherwise.

#include <gtest/gtest.h>

#include <QApplication>

#include "gui_environment.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ormolan::UseTestRuntimeFolder();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
