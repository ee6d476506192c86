/*
 * Checks how named objects are registered and looked up. Several may share one name: the newest
 * still alive is found, and a destroyed one uncovers the one before it. The object's own
 * objectName plays no part.
 */
#include "ide/widgets/VindleAction.h"
#include "ide/widgets/VindleHost.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

TEST(GuiObjectRegistry, ToolWindowsGoUnderTheNameGivenAndTheNewestLivingEntryIsFound)
{
    auto project = std::make_unique<QWidget>();
    project->setObjectName(QStringLiteral("projectExplorer"));
    registerGuiObject(project.get(), QStringLiteral("ProjectWindow"));
    EXPECT_EQ(findGuiObject(QStringLiteral("ProjectWindow")), project.get());
    EXPECT_EQ(findGuiObject(QStringLiteral("projectExplorer")), nullptr);
    EXPECT_EQ(findGuiObject(QStringLiteral("projectwindow")), nullptr) << "names are exact";

    // A dialog's own command hides the window while the dialog lives, and only then.
    auto dialogCommand = std::make_unique<QObject>();
    registerGuiObject(dialogCommand.get(), QStringLiteral("ProjectWindow"));
    EXPECT_EQ(findGuiObject(QStringLiteral("ProjectWindow")), dialogCommand.get());
    dialogCommand.reset();
    EXPECT_EQ(findGuiObject(QStringLiteral("ProjectWindow")), project.get());

    // Registering an object again makes it the newest once more.
    auto other = std::make_unique<QWidget>();
    registerGuiObject(other.get(), QStringLiteral("ProjectWindow"));
    // The name now has two living entries, and registering project again moves it ahead of other.
    registerGuiObject(project.get(), QStringLiteral("ProjectWindow"));
    EXPECT_EQ(findGuiObject(QStringLiteral("ProjectWindow")), project.get());
    // With the newest gone, other is found again without a new registration.
    project.reset();
    EXPECT_EQ(findGuiObject(QStringLiteral("ProjectWindow")), other.get());
}

TEST(GuiObjectRegistry, ANamelessCommandIsNeverFound)
{
    QObject commands;
    // Both the action without a name and the object registered under an empty one must stay out of
    // reach of a lookup.
    VindleAction nameless(&commands, nullptr);
    registerGuiObject(&commands, QString());
    EXPECT_EQ(findGuiObject(QString()), nullptr);
}
