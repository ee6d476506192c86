// The journey runs in the IDE's own application object, with settings and a runtime folder
// of its own, so that it meets neither the user's settings nor a running IDE.

#include "ide/main/VindleApplication.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

int main(int argc, char** argv)
{
    QTemporaryDir settingsHome;
    QTemporaryDir runtime;
    ::chmod(runtime.path().toLocal8Bit().constData(), 0700);
    qputenv("XDG_CONFIG_HOME", settingsHome.path().toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    VindleApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
