#pragma once

// A test of the program as a user starts it: an installation laid out from this build tree
// for debugging, the example solution in a folder of its own, every box answered with its
// first button and every dialog rejected, each recorded; start() runs start-up as the
// program does and shows its main window.

#include "core/GlobalMacros.h"
#include "ide/main/StartUp.h"
#include "ide/main/VindleApplication.h"
#include "ide/main/tests/ProgramInstallation.h"
#include "ide/main/tests/ProgramWindows.h"
#include "ide/shell/ShellQuestions.h"
#include "ide/shell/VindleWindow.h"
#include "ide/widgets/DialogHooks.h"

#include <QApplication>
#include <QDialog>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace programinstallation {

class ProgramStartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        emptySettingsHome();
        installForDebugging(install.path());
        copyExample(work.path());
        setShellAnswer([this](const ShellQuestion& question) {
            questions.append(question.caption + QStringLiteral(": ") + question.text);
            return question.buttons.first();
        });
        setModalDialogRunner([this](QDialog* dialog) {
            dialogs.append(QString::fromLatin1(dialog->metaObject()->className()));
            return int(QDialog::Rejected);
        });
        windows.emplace();
    }
    void TearDown() override
    {
        startUp.reset();
        windows.reset();
        setShellAnswer({});
        setModalDialogRunner({});
        static_cast<VindleApplication*>(qApp)->setMessageReceiver({});
    }

    // The main window start-up shows for the command line, or null when start-up ended.
    VindleWindow* start(const QStringList& arguments = { QStringLiteral("orvane") })
    {
        startUp = std::make_unique<StartUp>(arguments, install.path());
        main = startUp->run(static_cast<VindleApplication*>(qApp));
        if (main) {
            globalMacroTable.setMacro(QStringLiteral("VindleDir"), install.path());
            main->resize(1600, 1000);
            main->show();
            QApplication::setActiveWindow(main);
            EXPECT_TRUE(QTest::qWaitForWindowExposed(main));
        }
        return main;
    }

    QTemporaryDir install;
    QTemporaryDir work;
    // "caption: text" of every box, and the class of every dialog, in their order.
    QStringList questions;
    QStringList dialogs;
    std::optional<ProgramWindows> windows;
    std::unique_ptr<StartUp> startUp;
    VindleWindow* main = nullptr;
};

} // namespace programinstallation
