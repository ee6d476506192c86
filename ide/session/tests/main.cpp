// The session tests run in one application with the editor settings defined as at start-up,
// kept in a settings folder of their own.

#include "core/EnvironmentSettings.h"
#include "ide/editors/ide/VindleCodeEdit.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QTemporaryDir settingsHome;
    qputenv("XDG_CONFIG_HOME", settingsHome.path().toLocal8Bit());
    qunsetenv("LC_ALL");
    qputenv("LANG", "C.UTF-8");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    EnvironmentSettings settings;
    settings.defineProperties(QStringLiteral("/opt/orvane"));
    VindleCodeEdit::defineEditorSettings();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
