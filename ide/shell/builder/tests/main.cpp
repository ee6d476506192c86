// The builder's tests run in one application and keep their settings in a folder of their
// own, which each test finds empty.

#include "testsupport/FreshSettings.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QTemporaryDir settingsHome;
    qputenv("XDG_CONFIG_HOME", settingsHome.path().toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    testsupport::emptyFolderBeforeEachTest(settingsHome.path().toStdString());
    return RUN_ALL_TESTS();
}
