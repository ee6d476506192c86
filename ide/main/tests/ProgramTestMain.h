#pragma once

// The main of the test programs that run the IDE's own application object: settings and a
// runtime folder of their own, the settings emptied before each test, so that no test meets
// the user's settings, a running IDE or what an earlier test stored.

#include "ide/main/VindleApplication.h"
#include "testsupport/FreshSettings.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

inline int runProgramTests(int argc, char** argv)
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
    testsupport::emptyFolderBeforeEachTest(settingsHome.path().toStdString());
    return RUN_ALL_TESTS();
}
