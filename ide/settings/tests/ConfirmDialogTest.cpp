// The confirmation question: asked through the kit's modal runner, answered by clicks and
// keys, and bound to a setting that can switch it off.

#include "PropertyTestSupport.h"

#include "ide/settings/ConfirmDialog.h"
#include "ide/widgets/DialogHooks.h"

#include <QCheckBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Installs a runner that shows the dialog, lets the test act on it and returns its result.
struct ConfirmRunner {
    // Counts every dialog handed to the runner, even one that is not a ConfirmDialog, so 0 proves
    // that nothing was asked.
    int shown = 0;
    explicit ConfirmRunner(std::function<void(ConfirmDialog*)> act)
    {
        // The lambda holds a pointer to this object, so the object must stay in place while the
        // runner is installed.
        setModalDialogRunner([this, act](QDialog* dialog) {
            ++shown;
            auto* confirm = qobject_cast<ConfirmDialog*>(dialog);
            // The dialog is shown without an event loop of its own, so act has to answer it before
            // it returns. A dialog left unanswered would give the result 0, which is Rejected.
            dialog->show();
            if (confirm)
                act(confirm);
            return dialog->result();
        });
    }
    // An empty function replaces the lambda, which would otherwise point to a destroyed counter
    // when the next dialog opens.
    ~ConfirmRunner() { setModalDialogRunner({}); }
};

// Gives null when no button has that name; the callers click the result directly, so a renamed
// button stops the test there.
QPushButton* button(QDialog* dialog, const char* name)
{
    return dialog->findChild<QPushButton*>(QString::fromUtf8(name));
}

TestValue* confirmSetting(PropertyFixture& fixture, const QString& text)
{
    return fixture.add(new PropertyClass(QStringLiteral("Test/Confirm"), PropertyClass::Boolean,
                           QString(), QStringLiteral("Confirm"), QString(), QStringLiteral("Yes")),
        text);
}

} // namespace

TEST(ConfirmDialog, SettingOffAnswersYesWithoutAsking)
{
    PropertyFixture fixture;
    TestValue* setting = confirmSetting(fixture, QStringLiteral("No"));
    // The runner would answer no, so the true result below can only come from skipping the dialog.
    ConfirmRunner runner([](ConfirmDialog* dialog) { dialog->noClicked(); });
    EXPECT_TRUE(ConfirmDialog::confirm(QStringLiteral("Caption"), QStringLiteral("Go?"), setting));
    EXPECT_EQ(runner.shown, 0);
}

TEST(ConfirmDialog, AnswersByButtonsAndEscape)
{
    struct Case {
        const char* what;
        std::function<void(ConfirmDialog*)> act;
        bool answer;
    };
    // Escape has to count as no and Return as yes, the same answers as the two buttons give.
    const Case cases[] = {
        { "yes", [](ConfirmDialog* d) { button(d, "confirm-dialog-yes")->click(); }, true },
        { "no", [](ConfirmDialog* d) { button(d, "confirm-dialog-no")->click(); }, false },
        { "escape", [](ConfirmDialog* d) { QTest::keyClick(d, Qt::Key_Escape); }, false },
        { "return", [](ConfirmDialog* d) { QTest::keyClick(d, Qt::Key_Return); }, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ConfirmRunner runner(c.act);
        // With no setting there is nothing to switch the question off, so each case must show the
        // dialog exactly once.
        EXPECT_EQ(ConfirmDialog::confirm(QStringLiteral("Caption"), QStringLiteral("Go?"), nullptr),
            c.answer);
        EXPECT_EQ(runner.shown, 1);
    }
}

TEST(ConfirmDialog, UncheckingThenNoStillSwitchesTheQuestionOff)
{
    PropertyFixture fixture;
    TestValue* setting = confirmSetting(fixture, QStringLiteral("Yes"));
    QString checkText;
    ConfirmRunner runner([&](ConfirmDialog* dialog) {
        ASSERT_NE(dialog->checkBox(), nullptr);
        checkText = dialog->checkBox()->text();
        EXPECT_TRUE(dialog->checkBox()->isChecked());
        // The box is cleared before the answer is given, and the answer is no: the choice must be
        // stored whichever button closes the dialog.
        dialog->checkBox()->click();
        button(dialog, "confirm-dialog-no")->click();
    });
    EXPECT_FALSE(ConfirmDialog::confirm(
        QStringLiteral("File Modified Externally"), QStringLiteral("Reload?"), setting));
    EXPECT_EQ(checkText, QStringLiteral("Display this warning next time"));
    // The call has returned false for this one question, while the setting now holds off for the
    // later ones.
    EXPECT_FALSE(setting->toBool());
    // The next question of that kind is answered without asking.
    EXPECT_TRUE(ConfirmDialog::confirm(
        QStringLiteral("File Modified Externally"), QStringLiteral("Reload?"), setting));
    // The count is still 1 after two calls. Had the second one opened a dialog, the runner would
    // have answered no and the check box would have been found unchecked.
    EXPECT_EQ(runner.shown, 1);
}

TEST(ConfirmDialog, WithoutSettingHasNoCheckBoxAndIsFixedWidth)
{
    ConfirmDialog dialog(
        QStringLiteral("Caption"), QStringLiteral("<p>Go?</p>"), QString(), nullptr);
    EXPECT_EQ(dialog.checkBox(), nullptr);
    EXPECT_EQ(dialog.findChildren<QCheckBox*>().size(), 0);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Caption"));
    // Equal minimum and maximum widths are what makes the width fixed.
    EXPECT_EQ(dialog.minimumWidth(), 300);
    EXPECT_EQ(dialog.maximumWidth(), 300);
}
