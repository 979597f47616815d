#pragma once
// What every GUI test program sets up before its QApplication.

#include <QDir>
#include <QFile>

namespace ormolan {

// A private runtime folder where the environment names none (Qt warns without one).
inline void UseTestRuntimeFolder() {
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) return;
    const QString runtime = QDir::tempPath() + "/ormolan-test-runtime";
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
}

}  // namespace ormolan
