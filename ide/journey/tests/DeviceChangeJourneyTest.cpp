// A project debugged on the simulator as an MSP430FG4618 and then, in the same run, as an
// MSP430F449: chosen from the project's Target Processor menu, built with F7, the simulator
// disconnected and connected again by its keys, started with F5. The second session is the
// F449's alone: its registers, its RAM in the Memory window, a watch of a word there.

#include "JourneySupport.h"
#include "TargetProcessorMenu.h"

#include "ide/debugwindows/VariableView.h"
#include "ide/debugwindows/WatchWindow.h"

#include "core/Path.h"

#include <QHeaderView>
#include <QRegularExpression>

namespace {

// A word in RAM and the reset vector, the last of the FG4618's 32 interrupt vectors.
const char program[] = R"(; Stores a word in RAM, then waits.
        .code
start::
main::
        mov.w #0x1234, &total
done:   jmp done

        .bss
total:: .ds 2

        .rseg INTVEC:CONST
        .keep
        .org 0x3E
        .dw start
)";

class DeviceChange : public Journey {
protected:
    // One debugging session of the example on the device: chosen, built, the simulator
    // connected by its keys, stopped at main.
    void debugAs(const QString& device)
    {
        QStringList offered;
        ASSERT_NO_FATAL_FAILURE(chooseTargetProcessor(main, device, offered));
        ASSERT_NO_FATAL_FAILURE(buildWithF7());
        ASSERT_NO_FATAL_FAILURE(connectSimulator());
        pressEnabled("DebugStartActive", QKeySequence(Qt::Key_F5));
        ASSERT_TRUE(waitState(VindleWindow::Stopped, 30000))
            << otherQuestions.join('\n').toStdString();
        ASSERT_EQ(main->targetInterface()->connectedName(), device);
    }

    // Shift+F5, then Ctrl+T, D: the session ends and the simulator is let go.
    void stopAndDisconnect()
    {
        pressEnabled("DebugStop", QKeySequence(Qt::SHIFT | Qt::Key_F5));
        ASSERT_TRUE(waitState(VindleWindow::Idle));
        press(QKeySequence(QKeyCombination(Qt::CTRL | Qt::Key_T), QKeyCombination(Qt::Key_D)));
        ASSERT_FALSE(main->isTargetConnected());
    }

    // The text the Registers window shows for a register.
    static QString registerText(RegisterWindow* window, const QString& name)
    {
        RegisterVariableView* view = window->registerView();
        for (int g = 0; g < view->topLevelItemCount(); ++g) {
            QTreeWidgetItem* group = view->topLevelItem(g);
            for (int i = 0; i < group->childCount(); ++i)
                if (group->child(i)->text(0) == name)
                    return group->child(i)->text(1);
        }
        return QString();
    }
};

TEST_F(DeviceChange, TheNextDevicesSessionHasItsOwnRegistersMemoryAndWatches)
{
    QFile source(work.filePath(QStringLiteral("sum.s")));
    ASSERT_TRUE(source.open(QIODevice::WriteOnly | QIODevice::Truncate));
    source.write(program);
    source.close();
    ASSERT_NE(start(), nullptr);
    auto* registers
        = qobject_cast<RegisterWindow*>(findGuiObject(QStringLiteral("Register1Window")));
    ASSERT_NE(registers, nullptr);
    const QKeySequence showRegisters(QKeyCombination(Qt::CTRL | Qt::Key_T),
        QKeyCombination(Qt::Key_R), QKeyCombination(Qt::Key_1));

    // The FG4618's session: its registers are 20 bits wide, five hexadecimal digits.
    ASSERT_NO_FATAL_FAILURE(debugAs(QStringLiteral("MSP430FG4618")));
    pressEnabled("ShowRegister1Window", showRegisters);
    ASSERT_TRUE(QTest::qWaitFor([&] { return registers->isVisible(); }));
    const QString wide = registerText(registers, QStringLiteral("PC"));
    ASSERT_NO_FATAL_FAILURE(stopAndDisconnect());

    // The F449 has 16 interrupt vectors: the user moves the reset vector in the editor.
    auto* editor = qobject_cast<VindleCodeEdit*>(
        main->findEditor(Path(work.filePath(QStringLiteral("sum.s")))));
    ASSERT_NE(editor, nullptr);
    editor->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
    for (int up = 0;
         up < 5 && !editor->buffer().lineText(editor->caret().line).contains(QLatin1String(".org"));
         ++up)
        QTest::keyClick(editor, Qt::Key_Up);
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClicks(editor, QStringLiteral("1E"));
    ASSERT_TRUE(editor->text().contains(QLatin1String(".org 0x1E")));

    // The F449's: 16-bit registers, and the RAM from 0x0200 to 0x09FF, where the word is.
    ASSERT_NO_FATAL_FAILURE(debugAs(QStringLiteral("MSP430F449")));
    const uint32_t total = symbol(QStringLiteral("total"));
    ASSERT_GE(total, 0x200u);
    ASSERT_LE(total, 0x9FEu);
    pressEnabled("ShowRegister1Window", showRegisters);
    ASSERT_TRUE(QTest::qWaitFor([&] { return registers->isVisible(); }));
    const QString narrow = registerText(registers, QStringLiteral("PC"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^0x[0-9a-f]{4}$")).match(narrow).hasMatch())
        << narrow.toStdString() << " after " << wide.toStdString();
    EXPECT_GT(wide.size(), narrow.size()) << wide.toStdString();
    EXPECT_EQ(shownRegister(registers, QStringLiteral("PC")), symbol(QStringLiteral("start")));

    // Memory 1 at the word of RAM: rows of four-digit addresses, no refusal.
    auto* memory = qobject_cast<MemoryWindow*>(findGuiObject(QStringLiteral("Memory1Window")));
    ASSERT_NE(memory, nullptr);
    pressEnabled("ShowMemory1Window",
        QKeySequence(QKeyCombination(Qt::CTRL | Qt::Key_T), QKeyCombination(Qt::Key_M),
            QKeyCombination(Qt::Key_1)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return memory->isVisible(); }));
    auto* address = memory->findChild<QLineEdit*>(QStringLiteral("address"));
    ASSERT_NE(address, nullptr);
    QTest::mouseClick(address, Qt::LeftButton);
    QTest::keyClicks(address, QStringLiteral("0x%1").arg(total, 0, 16));
    QTest::keyClick(address, Qt::Key_Return);
    EXPECT_FALSE(otherQuestions.join('\n').contains(QStringLiteral("not in a valid memory range")))
        << otherQuestions.join('\n').toStdString();
    ASSERT_NE(memory->cellOf(total).first, nullptr);
    EXPECT_EQ(memory->cellOf(total).first->text(0),
        QStringLiteral("0x%1").arg(total, 4, 16, QLatin1Char('0')));

    // F10 stores the word; Watch 1, the word typed into its empty row, shows it.
    pressEnabled("DebugStepOver", QKeySequence(Qt::Key_F10));
    ASSERT_TRUE(waitState(VindleWindow::Stopped, 10000));
    auto* watch = qobject_cast<WatchWindow*>(findGuiObject(QStringLiteral("Watch1Window")));
    ASSERT_NE(watch, nullptr);
    pressEnabled("ShowWatch1Window",
        QKeySequence(QKeyCombination(Qt::CTRL | Qt::Key_T), QKeyCombination(Qt::Key_W),
            QKeyCombination(Qt::Key_1)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return watch->isVisible(); }));
    VariableView* view = watch->variableView();
    ASSERT_EQ(view->topLevelItemCount(), 1);
    QTreeWidgetItem* empty = view->topLevelItem(0);
    const QRect cell = view->visualItemRect(empty);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
        QPoint(view->header()->sectionViewportPosition(0) + 10, cell.center().y()));
    auto* typed = view->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(typed, nullptr);
    const QString word = QStringLiteral("*(int*)0x%1").arg(total, 0, 16);
    QTest::keyClicks(typed, word);
    QTest::keyClick(typed, Qt::Key_Return);
    QApplication::processEvents();
    VariableViewItem* row = view->findRow(word);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->value().toUnsigned(), 0x1234u) << row->text(1).toStdString();

    pressEnabled("DebugStop", QKeySequence(Qt::SHIFT | Qt::Key_F5));
    ASSERT_TRUE(waitState(VindleWindow::Idle));
    EXPECT_TRUE(otherQuestions.isEmpty()) << otherQuestions.join('\n').toStdString();
}

} // namespace
