// The quick watch: one expression at a source position, on the stopped example and without
// a program to evaluate in.

#include "TargetTestSupport.h"

#include "debugger/SymbolicDebuggerInterface.h"
#include "ide/debugwindows/QuickWatchDialog.h"
#include "ide/debugwindows/VariableViewItem.h"
#include "target/interfaces/TargetMemoryInterface.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using QuickWatch = TargetWindowFixture;

// An empty tree gives null here, since topLevelItem(0) returns null and the cast passes it on, so
// a test checks the row count or the pointer before using the row.
VariableViewItem* firstRow(QuickWatchDialog& dialog)
{
    return dynamic_cast<VariableViewItem*>(dialog.variableView()->topLevelItem(0));
}

TEST_F(QuickWatch, WithoutAContextItShowsOneRowSayingSo)
{
    // Called only for its effect: the fixture's main window has to exist before the dialog is
    // made.
    window();
    QuickWatchDialog dialog(nullptr, "sum.s", 7);
    dialog.setExpression("total");
    ASSERT_EQ(dialog.variableView()->topLevelItemCount(), 1);
    VariableViewItem* row = firstRow(dialog);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->name(), "total");
    EXPECT_EQ(row->valueText(), "(no context to evaluate expression)");
    EXPECT_EQ(row->state(), VariableViewItem::edited);
    EXPECT_FALSE(row->valueEditable());
    // The row's state is edited, yet a message is not a changed value, so it must not be red.
    EXPECT_NE(row->textColor(), QColor(Qt::red));
    EXPECT_EQ(dialog.variableView()->findRow("total"), row);
    EXPECT_EQ(dialog.windowTitle(), "Quick Watch");
    EXPECT_EQ(dialog.size(), QSize(300, 300));
}

TEST_F(QuickWatch, EvaluatesTheEnteredExpressionOnTheStoppedExample)
{
    std::string failure;
    const QString executable = buildExample(failure);
    ASSERT_FALSE(executable.isEmpty()) << failure;
    MSP430OrvaneWindow& w = window();
    CountingSimulator sim;
    w.connectTargetInterface(&sim, true);
    startAndBreakSoon(w);
    waitStopped(w);
    ASSERT_EQ(w.ideState(), VindleWindow::Stopped) << questions.join('\n').toStdString();
    // The texts expected below are decimal; in hexadecimal the 55 would read 37.
    setSetting(QStringLiteral("Environment/Debugger/Default Variable Display Mode"), "Decimal");

    // No source position is given. The expression names an absolute address, so it needs no symbol
    // from a file.
    QuickWatchDialog dialog(nullptr, QString(), 0);
    dialog.show();
    QLineEdit* entry = dialog.expressionLine();
    // The blanks around the expression are typed on purpose: the entry must come back trimmed, and
    // wholly selected so that the next typing replaces it.
    QTest::keyClicks(entry, "  *(int*)0x200 ");
    QTest::keyClick(entry, Qt::Key_Return);
    // Return in a dialog can trigger a default button; here it must evaluate and leave the dialog
    // open.
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(entry->text(), "*(int*)0x200");
    EXPECT_EQ(entry->selectedText(), "*(int*)0x200");
    ASSERT_EQ(dialog.variableView()->topLevelItemCount(), 1);
    EXPECT_EQ(firstRow(dialog)->valueText(), "55");
    EXPECT_EQ(firstRow(dialog)->state(), VariableViewItem::unchanged);

    // An edit re-evaluates the expression and shows what the target now holds.
    dialog.variableView()->renamedItem(firstRow(dialog), VariableViewItem::valueColumn, "12");
    // Read from the simulator rather than from the row, which proves that the edit reached the
    // target's memory.
    EXPECT_EQ(sim.dataMemoryInterface()->readUint16(0x200), 12);
    EXPECT_EQ(firstRow(dialog)->valueText(), "12");

    // A blank entry keeps the last result; a bad one shows the debugger's message.
    entry->setText("   ");
    QTest::keyClick(entry, Qt::Key_Return);
    EXPECT_EQ(firstRow(dialog)->valueText(), "12");
    entry->setText("1 +");
    QTest::keyClick(entry, Qt::Key_Return);
    ASSERT_EQ(dialog.variableView()->topLevelItemCount(), 1);
    EXPECT_EQ(firstRow(dialog)->state(), VariableViewItem::edited);
    // The wording belongs to the debugger, so the test only asks that there is some.
    EXPECT_FALSE(firstRow(dialog)->valueText().isEmpty());
    // The window was given a pointer to the local simulator, so the session ends and the interface
    // is replaced by null before sim goes out of scope.
    w.stopDebugging();
    w.connectTargetInterface(nullptr, true);
}

} // namespace
