// The options dialog's tests run in one application with one settings object, whose store
// is a folder of their own, and with the editor settings defined as at start-up.

#include "core/EnvironmentSettings.h"
#include "ide/editors/ide/VindleCodeEdit.h"
#include "ide/settings/options/EnvironmentOptionsDialog.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Every test starts as a fresh run does: the options dialog's remembered page is the one
// the program starts with.
class FreshLastPage : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override
    {
        EnvironmentOptionsDialog::lastPage = initial;
    }

private:
    const QString initial = EnvironmentOptionsDialog::lastPage;
};

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir settingsHome;
    qputenv("XDG_CONFIG_HOME", settingsHome.path().toLocal8Bit());
    qunsetenv("LC_ALL");
    qunsetenv("LC_COLLATE");
    qputenv("LANG", "C.UTF-8");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    EnvironmentSettings settings;
    settings.defineProperties(QStringLiteral("/opt/orvane"));
    VindleCodeEdit::defineEditorSettings();
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshLastPage);
    return RUN_ALL_TESTS();
}
