#pragma once

// The main of the test programs that run the IDE's own application object: settings, data (the
// kept copies of saved documents) and a runtime folder of their own, the settings and data
// emptied before each test, so that no test meets the user's settings, a running IDE or what an
// earlier test stored, and none leaves anything in the user's folders. The desktop's opener is a
// stand-in that opens nothing and ends well, so that a command that hands an address to the
// desktop neither starts the machine's browser nor, where none is installed, puts up a box at
// some later step; a test that needs another opener puts its own before it on the path.
// What's This mode belongs to the application, not to a window: a test that ends in it
// would hand the next test a first click or key that the mode takes.

#include "ide/main/VindleApplication.h"
#include "testsupport/FreshSettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QWhatsThis>

#include <gtest/gtest.h>

#include <sys/stat.h>

// Each test starts out of What's This mode, as a start of the program does.
class WhatsThisLeaver : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override
    {
        if (QWhatsThis::inWhatsThisMode())
            QWhatsThis::leaveWhatsThisMode();
    }
};

inline int runProgramTests(int argc, char** argv)
{
    QTemporaryDir settingsHome;
    QTemporaryDir dataHome;
    QTemporaryDir runtime;
    ::chmod(runtime.path().toLocal8Bit().constData(), 0700);
    QTemporaryDir desktop;
    {
        QFile opener(desktop.filePath(QStringLiteral("xdg-open")));
        if (opener.open(QIODevice::WriteOnly)) {
            opener.write("#!/bin/sh\nexit 0\n");
            opener.setPermissions(
                QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
    }
    qputenv("PATH", QFile::encodeName(desktop.path()) + ':' + qgetenv("PATH"));
    qputenv("XDG_CONFIG_HOME", settingsHome.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", dataHome.path().toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    VindleApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    testsupport::emptyFolderBeforeEachTest(settingsHome.path().toStdString());
    testsupport::emptyFolderBeforeEachTest(dataHome.path().toStdString());
    ::testing::UnitTest::GetInstance()->listeners().Append(new WhatsThisLeaver);
    return RUN_ALL_TESTS();
}
