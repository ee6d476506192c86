// The dialogs that the main window's commands open, on the real main window: each opens
// modally with the main window as its parent, and the options dialog at the right page.

#include "ShellTestSupport.h"

#include "core/EnvironmentSettings.h"
#include "ide/settings/AboutDialog.h"
#include "ide/settings/KeyboardMapDialog.h"
#include "ide/settings/ToolConfigureDialog.h"
#include "ide/settings/WorkspaceDialog.h"
#include "ide/settings/options/EnvironmentOptionsDialog.h"
#include "ide/shell/VindleWindow.h"
#include "ide/widgets/DialogHooks.h"
#include "ide/widgets/PropertyAcceptors.h"
#include "ide/widgets/TreeDialogListView.h"
#include "ide/widgets/VindleAction.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// The dialogs run through the modal runner, as "class: caption", answered with Cancel.
struct DialogRecorder {
    QStringList opened;
    QStringList pages;
    std::function<void(QDialog*)> act;

    DialogRecorder()
    {
        // The page a fresh run of the program opens at.
        EnvironmentOptionsDialog::lastPage = QStringLiteral("Environment/Appearance");
        setModalDialogRunner([this](QDialog* dialog) {
            opened << QString::fromLatin1(dialog->metaObject()->className()) + QStringLiteral(": ")
                    + dialog->windowTitle();
            EXPECT_EQ(dialog->parentWidget(), VindleWindow::instance());
            if (auto* options = qobject_cast<EnvironmentOptionsDialog*>(dialog)) {
                pages << options->tree->currentPath();
                EXPECT_TRUE(options->windowIcon().isNull());
            }
            if (act)
                act(dialog);
            else
                dialog->reject();
            return dialog->result();
        });
    }
    ~DialogRecorder() { setModalDialogRunner({}); }
};

void fire(VindleWindow& window, const char* name)
{
    auto* command = window.findChild<VindleAction*>(QString::fromLatin1(name));
    ASSERT_NE(command, nullptr) << name;
    command->setEnabled(true);
    command->activate();
}

} // namespace

TEST(WindowDialogs, EachCommandOpensItsDialogOnTheMainWindow)
{
    ShellFixture fixture;
    auto window = fixture.makeWindow();
    DialogRecorder recorder;
    for (const char* command : { "HelpAbout", "ToolConfigure", "HelpKeyboardMap",
             "CustomiseWorkspaceLayout", "ToolOptions", "EditProperties" })
        fire(*window, command);
    ASSERT_EQ(recorder.opened.size(), 6);
    EXPECT_TRUE(recorder.opened.at(0).startsWith(QStringLiteral("AboutDialog: About ")));
    EXPECT_TRUE(recorder.opened.at(1).startsWith(QStringLiteral("ToolConfigureDialog")));
    EXPECT_TRUE(recorder.opened.at(2).startsWith(QStringLiteral("KeyboardMapDialog")));
    EXPECT_TRUE(recorder.opened.at(3).startsWith(QStringLiteral("WorkspaceDialog")));
    EXPECT_EQ(
        recorder.opened.at(4), QStringLiteral("EnvironmentOptionsDialog: Environment Options"));
    EXPECT_EQ(recorder.pages, (QStringList { "Environment/Appearance", "Text Editor/General" }));
}

TEST(WindowDialogs, OptionsReopenAtTheLastPageAndOkCommits)
{
    ShellFixture fixture;
    auto window = fixture.makeWindow();
    EnvironmentSettings& settings = fixture.settings();
    const bool echo = settings.showCommandLines->toBool();
    DialogRecorder recorder;
    recorder.act = [](QDialog* dialog) {
        auto* options = static_cast<EnvironmentOptionsDialog*>(dialog);
        options->setCurrentPath(QStringLiteral("Environment/Projects"));
        for (auto* box : options->findChildren<BooleanCheckBoxPropertyAcceptor*>())
            if (box->propertyValue()->propertyClass()->name()
                == QStringLiteral("Environment/Build/Show Command Lines"))
                box->click();
        options->okButton->click();
    };
    fire(*window, "ToolOptions");
    EXPECT_EQ(settings.showCommandLines->toBool(), !echo);
    recorder.act = nullptr;
    fire(*window, "ToolOptions");
    EXPECT_EQ(recorder.pages, (QStringList { "Environment/Appearance", "Environment/Projects" }));
    window->viewEnvironmentOptionsDialog(QStringLiteral("Source Control/CVS"));
    EXPECT_EQ(recorder.pages.last(), QStringLiteral("Source Control/CVS"));
}
