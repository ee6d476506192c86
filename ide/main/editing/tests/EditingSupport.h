#pragma once

#include "core/ProjectSystem.h"
#include "ide/debugwindows/MSP430OrvaneWindow.h"
#include "ide/editors/ide/VindleCodeEdit.h"
#include "ide/main/StartUp.h"
#include "ide/main/VindleApplication.h"
#include "ide/main/tests/ProgramInstallation.h"
#include "ide/shell/ShellQuestions.h"
#include "ide/shell/VindleWindow.h"
#include "ide/widgets/DialogHooks.h"
#include "ide/widgets/VindleAction.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// The program as a user starts it: the MSP430 main window, the installed UI definition,
// the tools and device files of this build tree, the example solution in a folder of its
// own, settings in an emptied home. Questions and modal dialogs are answered by the test.
class EditingJourney : public ::testing::Test {
protected:
    void SetUp() override
    {
        using namespace programinstallation;
        emptySettingsHome();
        for (const char* name : { "bin/vindle.xml", "bin/templates.xml" })
            copyInto(install.path(), QStringLiteral(ORV_BUILD_DIR "/") + QLatin1String(name),
                QLatin1String(name));
        linkBuildTree(install.path(), { "bin/has", "bin/ostrel", "bin/hex", "lib", "include" });
        // The device files are the installation's own, as a user's installation has them.
        copyDeviceFiles(install.path());
        copyExample(work.path());
        setShellAnswer([this](const ShellQuestion& question) {
            questions.append(question.caption + QStringLiteral(": ") + question.text);
            return question.buttons.first();
        });
        setModalDialogRunner([this](QDialog* dialog) -> int {
            if (dialogs)
                return dialogs(dialog);
            questions.append(QStringLiteral("dialog: ") + dialog->windowTitle());
            return QDialog::Rejected;
        });
        VindleCodeEdit::defineEditorSettings();
        registerMSP430MainWindow();
        registerProgramToolWindows();
    }
    void TearDown() override
    {
        // A double click that opened a document leaves the toolkit counting its button as
        // held, and the next test's first click would be taken for a drag.
        if (window && window->windowHandle())
            for (Qt::MouseButton button : { Qt::LeftButton, Qt::RightButton, Qt::MiddleButton })
                if (QGuiApplication::mouseButtons() & button)
                    QTest::mouseRelease(window->windowHandle(), button);
        if (window)
            window->hide();
        setModalDialogRunner({});
        setShellAnswer({});
        static_cast<VindleApplication*>(qApp)->setMessageReceiver({});
    }

    VindleWindow* start(const QStringList& arguments = { QStringLiteral("orvane") })
    {
        startUp.reset();
        startUp = std::make_unique<StartUp>(arguments, install.path());
        window = startUp->run(static_cast<VindleApplication*>(qApp));
        if (window) {
            window->show();
            window->activateWindow();
            (void)QTest::qWaitForWindowActive(window);
        }
        return window;
    }
    VindleWindow* startOnExample() { return start({ QStringLiteral("orvane"), solution() }); }
    QString solution() const { return work.filePath(QStringLiteral("Sum.hzp")); }

    // As a user would: a command acts only while the refreshed state enables it.
    bool fire(const char* command)
    {
        window->updateGUI(window);
        auto* action = window->findChild<QAction*>(QString::fromLatin1(command));
        if (!action || !action->isEnabled())
            return false;
        action->trigger();
        return true;
    }
    bool enabled(const char* command)
    {
        window->updateGUI(window);
        auto* action = window->findChild<QAction*>(QString::fromLatin1(command));
        return action && action->isEnabled();
    }
    // A key chord to the widget with the keyboard focus, as the keyboard sends it.
    static void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, Qt::Key(key), modifiers);
        QCoreApplication::processEvents();
    }
    static void typeText(const QString& text)
    {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClicks(focus, text);
        QCoreApplication::processEvents();
    }
    static QByteArray readFile(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir install;
    QTemporaryDir work;
    QStringList questions;
    std::function<int(QDialog*)> dialogs;
    std::unique_ptr<StartUp> startUp;
    VindleWindow* window = nullptr;
};
