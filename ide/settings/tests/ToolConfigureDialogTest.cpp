// The External Tools form: its initial state and how the apply choice and the two radio
// buttons drive one another and the command-line fields.

#include "PropertyTestSupport.h"

#include "ide/settings/ToolConfigureDialog.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Enabled state of the six command-line widgets; all equal when consistent.
std::vector<bool> commandFieldsEnabled(const ToolConfigureDialog& d)
{
    // The labels are included because they have to turn grey together with their edits. Comparing
    // the whole vector with six equal values fails if even one widget is out of step.
    return { d.m_commandLabel->isEnabled(), d.m_commandEdit->isEnabled(),
        d.m_argumentsLabel->isEnabled(), d.m_argumentsEdit->isEnabled(),
        d.m_directoryLabel->isEnabled(), d.m_directoryEdit_2->isEnabled() };
}

QStringList items(const QComboBox* combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

// Imitates a user's pick. Setting the text from code does not emit textActivated, which QComboBox
// keeps for user interaction, so the signal is emitted by hand.
void choose(ToolConfigureDialog& dialog, const QString& text)
{
    // The text is set before the signal goes out, so a slot that reads the combo instead of its
    // argument sees the same choice.
    dialog.m_applyCombo->setCurrentText(text);
    emit dialog.m_applyCombo->textActivated(text);
}

} // namespace

TEST(ToolConfigureDialog, StartsOnFileWithTheCommandFieldsEnabled)
{
    ToolConfigureDialog dialog;
    // Needed before the checks below: isVisible() is false for a child of a hidden window, and
    // QApplication::focusWidget() is null while no window of the program is active.
    showActive(dialog);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("External Tools"));
    // The extra parentheses keep the commas of the braced list from splitting the macro's
    // arguments.
    EXPECT_EQ(items(dialog.m_applyCombo), (QStringList { "File", "Project", "Solution" }));
    EXPECT_EQ(items(dialog.comboBox1),
        (QStringList { "Error", "Fatal Error", "Warning", "Information or Notification" }));
    EXPECT_EQ(dialog.m_applyCombo->currentText(), QStringLiteral("File"));
    EXPECT_EQ(dialog.comboBox1->currentText(), QStringLiteral("Error"));
    EXPECT_TRUE(dialog.m_fileFrame->isVisible());
    EXPECT_FALSE(dialog.m_projectFrame->isVisible());
    EXPECT_TRUE(dialog.m_commandRadioButton->isChecked());
    EXPECT_FALSE(dialog.m_recursiveRadioButton->isChecked());
    EXPECT_EQ(commandFieldsEnabled(dialog), std::vector<bool>(6, true));
    // The command edit takes the focus as the dialog opens, without any click.
    EXPECT_EQ(QApplication::focusWidget(), dialog.m_commandEdit);
    EXPECT_EQ(dialog.spinBox1->value(), 1);
    EXPECT_EQ(dialog.spinBox1_2->minimum(), 1);
    // Tab indexes start at 0, so this is the second tab.
    EXPECT_EQ(dialog.tabWidget2->tabText(1), QStringLiteral("Options"));
    EXPECT_EQ(dialog.m_menuListView->headerItem()->text(0), QStringLiteral("Column 1"));

    // The list buttons have no entry to act on.
    for (QToolButton* button :
        { dialog.m_deleteButton, dialog.m_moveUpButton, dialog.m_moveDownButton })
        button->click();
    // The clicks above must do nothing harmful on an empty list and must not create an entry.
    EXPECT_EQ(dialog.m_menuListView->topLevelItemCount(), 0);
}

TEST(ToolConfigureDialog, ApplyChoiceDrivesTheRadioButtonsAndFields)
{
    ToolConfigureDialog dialog;
    showActive(dialog);
    // Leaving "File" swaps the two frames, renames the recursive button, checks it and disables
    // the command-line fields, all from this single choice.
    choose(dialog, QStringLiteral("Project"));
    EXPECT_FALSE(dialog.m_fileFrame->isVisible());
    EXPECT_TRUE(dialog.m_projectFrame->isVisible());
    EXPECT_EQ(dialog.m_recursiveRadioButton->text(),
        QStringLiteral("&Recursively on all matching files in the project"));
    EXPECT_TRUE(dialog.m_recursiveRadioButton->isChecked());
    EXPECT_FALSE(dialog.m_commandRadioButton->isChecked());
    EXPECT_EQ(commandFieldsEnabled(dialog), std::vector<bool>(6, false));

    // "Solution" changes only the recursive button's text.
    choose(dialog, QStringLiteral("Solution"));
    // The dialog is still in the state "Project" left behind, so the checks after this one show
    // that the radio buttons and fields were not reset on the way.
    EXPECT_EQ(
        dialog.m_recursiveRadioButton->text(), QStringLiteral("&Recursively on all projects"));
    EXPECT_TRUE(dialog.m_recursiveRadioButton->isChecked());
    EXPECT_FALSE(dialog.m_commandRadioButton->isChecked());
    EXPECT_EQ(commandFieldsEnabled(dialog), std::vector<bool>(6, false));

    // The radio buttons stay exclusive both ways.
    dialog.m_commandRadioButton->click();
    EXPECT_FALSE(dialog.m_recursiveRadioButton->isChecked());
    EXPECT_EQ(commandFieldsEnabled(dialog), std::vector<bool>(6, true));
    // Picking the command button by hand also moves the focus into the command edit, just as
    // opening the dialog does.
    EXPECT_EQ(QApplication::focusWidget(), dialog.m_commandEdit);
    dialog.m_recursiveRadioButton->click();
    EXPECT_TRUE(dialog.m_recursiveRadioButton->isChecked());
    EXPECT_FALSE(dialog.m_commandRadioButton->isChecked());
    EXPECT_EQ(commandFieldsEnabled(dialog), std::vector<bool>(6, false));

    // "File" again re-enables the fields and focuses the command edit.
    dialog.m_titleEdit->setFocus();
    // The focus was moved to the title edit first, so finding it in the command edit afterwards
    // can only be the work of this choice.
    choose(dialog, QStringLiteral("File"));
    EXPECT_TRUE(dialog.m_fileFrame->isVisible());
    EXPECT_FALSE(dialog.m_projectFrame->isVisible());
    EXPECT_TRUE(dialog.m_commandRadioButton->isChecked());
    EXPECT_EQ(commandFieldsEnabled(dialog), std::vector<bool>(6, true));
    EXPECT_EQ(QApplication::focusWidget(), dialog.m_commandEdit);
}
