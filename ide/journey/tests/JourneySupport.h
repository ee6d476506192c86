#pragma once

// The program as a new user starts it for a debugging session: the real start-up with the
// MSP430 main window, an installation laid out as the installer lays it (read-only, with
// the toolchain of this tree), the example solution in a folder of its own, and the
// simulator one click and one key away.

#include "core/BuildSystem.h"
#include "core/ProjectSystem.h"
#include "debugger/SymbolicDebuggerInterface.h"
#include "ide/debugwindows/MSP430OrvaneWindow.h"
#include "ide/debugwindows/MemoryWindow.h"
#include "ide/debugwindows/RegisterWindow.h"
#include "ide/debugwindows/TargetWindow.h"
#include "ide/debugwindows/VariableViewItem.h"
#include "ide/debugwindows/targetview/TargetPropertyView.h"
#include "ide/editors/ide/VindleCodeEdit.h"
#include "ide/main/StartUp.h"
#include "ide/main/VindleApplication.h"
#include "ide/main/tests/ProgramInstallation.h"
#include "ide/shell/ShellQuestions.h"
#include "ide/toolwindows/BuildLog.h"
#include "ide/widgets/VindleAction.h"
#include "ide/widgets/VindleHost.h"
#include "target/interfaces/TargetInterface.h"
#include "target/interfaces/TargetRegisterInterface.h"
#include "target/simulator/tests/MspdebugSim.h"
#include "testsupport/Oracles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <map>

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

// The files of a folder, followed links left alone, with their sizes and times.
inline std::map<QString, QString> snapshot(const QString& folder)
{
    std::map<QString, QString> files;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        if (info.isSymLink()) {
            files[info.filePath()] = QStringLiteral("link");
            continue;
        }
        files[info.filePath()] = QString::number(info.size()) + QLatin1Char(' ')
            + info.lastModified().toString(Qt::ISODateWithMs);
    }
    return files;
}

class Journey : public ::testing::Test {
protected:
    void SetUp() override
    {
        using namespace programinstallation;
        emptySettingsHome();
        // An installation laid out as the installer lays it: the installed UI definition and
        // target files, the toolchain of this tree.
        copyInto(install.path(), QStringLiteral(ORV_BIN_DIR "/vindle.xml"),
            QStringLiteral("bin/vindle.xml"));
        linkBuildTree(install.path(),
            { "bin/has", "bin/ostrel", "bin/libpartlyn.so", "bin/templates.xml", "lib",
                "include" });
        copyDeviceFiles(install.path());
        // Users do not own a system installation.
        for (const char* folder : { "targets", "bin", "." })
            QFile::setPermissions(install.filePath(QLatin1String(folder)),
                QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup);
        installed = snapshot(install.path());

        copyExample(work.path());
        // The processor check's question is the one a connected simulator asks; any other
        // box is a fault of the journey.
        setShellAnswer([this](const ShellQuestion& question) {
            const QString text = question.caption + QStringLiteral(": ") + question.text;
            if (question.text.contains(QStringLiteral("attached to the target interface"))) {
                processorQuestions.append(text);
                return QMessageBox::Yes;
            }
            otherQuestions.append(text);
            return question.buttons.isEmpty() ? QMessageBox::Ok : question.buttons.first();
        });
        VindleCodeEdit::defineEditorSettings();
        registerProgramToolWindows();
        registerMSP430MainWindow();
    }

    void TearDown() override
    {
        setShellAnswer({});
        static_cast<VindleApplication*>(qApp)->setMessageReceiver({});
        for (const char* folder : { ".", "bin", "targets" })
            QFile::setPermissions(install.filePath(QLatin1String(folder)),
                QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    MSP430OrvaneWindow* start()
    {
        startUp = std::make_unique<StartUp>(
            QStringList { QStringLiteral("orvane"), work.filePath(QStringLiteral("Sum.hzp")) },
            install.path());
        main = dynamic_cast<MSP430OrvaneWindow*>(
            startUp->run(static_cast<VindleApplication*>(qApp)));
        if (main) {
            main->show();
            main->activateWindow();
            if (!QTest::qWaitForWindowActive(main))
                ADD_FAILURE() << "the main window did not become active";
        }
        return main;
    }

    VindleAction* command(const char* name) const
    {
        return main->findChild<VindleAction*>(QString::fromLatin1(name));
    }

    // Keys go where a user's go: to the widget with the focus, else the window.
    void press(const QKeySequence& keys)
    {
        QWidget* target = QApplication::focusWidget();
        QTest::keySequence(target ? target : main, keys);
        QCoreApplication::processEvents();
    }

    // The command's key, once it is checked to be enabled.
    void pressEnabled(const char* name, const QKeySequence& keys)
    {
        VindleAction* action = command(name);
        ASSERT_NE(action, nullptr) << name;
        ASSERT_TRUE(action->isEnabled()) << name;
        press(keys);
    }

    // The entry of the menu bar's menu with that caption, searched through its submenus.
    static QAction* menuEntry(QMenu* menu, const QString& text)
    {
        emit menu->aboutToShow();
        for (QAction* action : menu->actions()) {
            if (action->text() == text)
                return action;
            if (action->menu())
                if (QAction* found = menuEntry(action->menu(), text))
                    return found;
        }
        return nullptr;
    }
    QAction* menuBarEntry(const QString& menu, const QString& text) const
    {
        for (QAction* top : main->menuBar()->actions())
            if (top->text().trimmed() == menu && top->menu())
                return menuEntry(top->menu(), text);
        return nullptr;
    }

    bool waitState(int state, int milliseconds = 5000)
    {
        return QTest::qWaitFor([&] { return main->ideState() == state; }, milliseconds);
    }

    // The address of a symbol in the example's map file.
    uint32_t symbol(const QString& name) const
    {
        QFile map(work.filePath(QStringLiteral("Debug/Sum.map")));
        if (!map.open(QIODevice::ReadOnly))
            return 0;
        for (const QByteArray& line : map.readAll().split('\n')) {
            const QStringList fields
                = QString::fromLatin1(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (fields.size() >= 3 && fields.at(2) == name)
                return fields.at(0).toUInt(nullptr, 16);
        }
        return 0;
    }

    // A register's value as the Registers window shows it.
    static int64_t shownRegister(RegisterWindow* window, const QString& name)
    {
        RegisterVariableView* view = window->registerView();
        for (int g = 0; g < view->topLevelItemCount(); ++g) {
            QTreeWidgetItem* group = view->topLevelItem(g);
            for (int i = 0; i < group->childCount(); ++i)
                if (group->child(i)->text(0) == name)
                    if (auto* row = dynamic_cast<VariableViewItem*>(group->child(i)))
                        return int64_t(row->value().toUnsigned());
        }
        return -1;
    }

    // PC, R4 and R5 after each number of single steps from reset, as mspdebug's simulator
    // runs the example.
    std::vector<std::vector<uint32_t>> mspdebugSteps(int steps, std::string& error)
    {
        QProcess hex;
        hex.setWorkingDirectory(work.path());
        hex.start(QStringLiteral(ORV_BIN_DIR "/hex"),
            { "-Fhex", "-o", "sum", work.filePath(QStringLiteral("Debug/Sum.hzx")) });
        if (!hex.waitForFinished(30000) || hex.exitCode() != 0) {
            error = "hex failed";
            return {};
        }
        QStringList arguments = { QStringLiteral("-n"), QStringLiteral("sim"),
            QStringLiteral("prog ") + work.filePath(QStringLiteral("sum.hex")),
            QStringLiteral("regs") };
        for (int i = 0; i < steps; ++i)
            arguments << QStringLiteral("step 1") << QStringLiteral("regs");
        QProcess mspdebug;
        mspdebug.start(QStringLiteral("mspdebug"), arguments);
        if (!mspdebug.waitForFinished(20000)) {
            error = "mspdebug did not finish";
            return {};
        }
        const QString output = QString::fromLatin1(mspdebug.readAllStandardOutput());
        std::vector<std::vector<uint32_t>> blocks;
        for (const std::vector<uint32_t>& all : mspdebugRegisterBlocks(output))
            blocks.push_back({ all[0], all[4], all[5] });
        // "step" lists the registers too: the last listing of each step counts.
        std::vector<std::vector<uint32_t>> result;
        for (const std::vector<uint32_t>& b : blocks)
            if (result.empty() || result.back() != b)
                result.push_back(b);
        if (int(result.size()) < steps + 1)
            error = "mspdebug's output:\n" + output.toStdString();
        return result;
    }

    // Selects the simulator in the Targets window with a click and connects it by its key.
    void connectSimulator()
    {
        auto* targets = qobject_cast<TargetWindow*>(findGuiObject(QStringLiteral("TargetsWindow")));
        ASSERT_NE(targets, nullptr);
        pressEnabled("ShowTargetsWindow", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_T));
        ASSERT_TRUE(QTest::qWaitFor([&] { return targets->isVisible(); }));
        TargetPropertyView* tree = targets->propertyView();
        QTreeWidgetItem* simulator = nullptr;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            if (tree->topLevelItem(i)->text(0) == QLatin1String("MSP430 Core Simulator"))
                simulator = tree->topLevelItem(i);
        ASSERT_NE(simulator, nullptr);
        QTest::mouseClick(
            tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(simulator).center());
        ASSERT_EQ(tree->currentItem(), simulator);
        // The key works from wherever the focus is: the editor area here.
        main->setFocus();
        press(QKeySequence(QKeyCombination(Qt::CTRL | Qt::Key_T), QKeyCombination(Qt::Key_C)));
        ASSERT_TRUE(main->isTargetConnected());
    }

    // The project's row clicked in the explorer, as a user selects the project.
    void clickProjectRow()
    {
        auto* explorer = qobject_cast<QWidget*>(findGuiObject(QStringLiteral("ProjectWindow")));
        ASSERT_NE(explorer, nullptr);
        auto* rows = explorer->findChild<QTreeWidget*>();
        ASSERT_NE(rows, nullptr);
        const QList<QTreeWidgetItem*> found
            = rows->findItems(QStringLiteral("Sum"), Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_FALSE(found.isEmpty());
        rows->scrollToItem(found.first());
        QTest::mouseClick(
            rows->viewport(), Qt::LeftButton, {}, rows->visualItemRect(found.first()).center());
    }

    // The lines of the Build Log, as the Output window lists them.
    static QStringList buildLogLines()
    {
        QStringList lines;
        if (auto* log = qobject_cast<BuildLog*>(findGuiObject(QStringLiteral("BuildLog"))))
            for (BuildLogItem* item : log->items())
                lines.append(item->messageText());
        return lines;
    }

    void buildWithF7()
    {
        const QString executable = work.filePath(QStringLiteral("Debug/Sum.hzx"));
        pressEnabled("BuildBuildProject", QKeySequence(Qt::Key_F7));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return main->ideState() == VindleWindow::Idle && QFileInfo::exists(executable); },
            30000));
    }

    QTemporaryDir install;
    QTemporaryDir work;
    std::map<QString, QString> installed;
    QStringList processorQuestions;
    QStringList otherQuestions;
    std::unique_ptr<StartUp> startUp;
    MSP430OrvaneWindow* main = nullptr;
};
