/*
 * Drives FindDialog from typed text to the search call, and checks what happens after a hit or a
 * miss. The view is either a recorder with a preset answer or a real TextLogWidget. Options and
 * history live in shared settings, which the fixture clears around each test. Modal boxes and
 * dialogs go through a replaceable runner, so nothing here waits for a user. Hooks that a test
 * installs are process-wide and have to be taken out again before it ends.
 */
#include "ide/widgets/FindDialog.h"

#include "core/EnvironmentSettings.h"
#include "ide/widgets/DialogHooks.h"
#include "ide/widgets/FindInterface.h"
#include "ide/widgets/TextLogWidget.h"
#include "ide/widgets/VindleMessageBox.h"
#include "ide/widgets/tests/WidgetTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

// A view that records what it is asked and answers as told.
class RecordingView : public FindInterface {
public:
    bool findText(const QRegularExpression& pattern, bool backwards, bool wholeWords) override
    {
        patterns.push_back(pattern);
        this->backwards = backwards;
        this->wholeWords = wholeWords;
        return answer;
    }
    std::vector<QRegularExpression> patterns;
    bool backwards = false;
    bool wholeWords = false;
    // False makes a search fail, which brings up the dialog's message box; tests that want no box
    // set it to true.
    bool answer = false;
};

// Records every modal box instead of running it.
class BoxRecorder {
public:
    // The runner captures this, so the destructor has to uninstall it before the recorder's lists
    // go away.
    BoxRecorder()
    {
        setModalDialogRunner([this](QDialog* dialog) {
            auto* box = qobject_cast<VindleMessageBox*>(dialog);
            captions << dialog->windowTitle();
            texts << (box ? box->text() : QString());
            // A button text is recorded only for a box with exactly one button. With none, with
            // two, or for another kind of dialog the entry is empty, so comparing with "OK" also
            // proves there was no second button.
            buttons << (box && box->button(0) && !box->button(1) ? box->button(0)->text() : "");
            return 1;
        });
    }
    ~BoxRecorder() { setModalDialogRunner({}); }
    QStringList captions, texts, buttons;
};

class FindDialogTest : public ::testing::Test {
protected:
    // Removes stored values instead of writing false, so the settings fall back to their defaults.
    // TearDown runs it again to keep one test's options and history out of the next.
    void SetUp() override
    {
        for (EnvironmentPropertyValue* value :
            { settings->findMatchCase, settings->findMatchWholeWord, settings->findUseRegExp,
                settings->findSearchUp, settings->findHistory })
            value->remove();
    }
    void TearDown() override { SetUp(); }

    void type(FindDialog& dialog, const QString& text)
    {
        // Goes through the line edit, as typing would, so the dialog hears the change and updates
        // its Find Next button.
        dialog.findStringField()->comboBox()->lineEdit()->setText(text);
    }

    std::unique_ptr<EnvironmentSettings> settings = makeSettings();
};

} // namespace

TEST_F(FindDialogTest, FindNextIsEnabledOnlyWithAText)
{
    RecordingView view;
    FindDialog dialog(&view);
    EXPECT_EQ(dialog.windowTitle(), "Find");
    EXPECT_TRUE(dialog.isModal());
    EXPECT_FALSE(dialog.findNextButton()->isEnabled());
    type(dialog, "abc");
    EXPECT_TRUE(dialog.findNextButton()->isEnabled());
    type(dialog, "");
    EXPECT_FALSE(dialog.findNextButton()->isEnabled());
    EXPECT_EQ(dialog.optionCheckBox(0)->text(), "Match &case");
    EXPECT_EQ(dialog.optionCheckBox(3)->text(), "Search &up");
}

TEST_F(FindDialogTest, AFailedSearchSaysSoAndStaysOpen)
{
    RecordingView view;
    FindDialog dialog(&view);
    dialog.show();
    BoxRecorder boxes;
    type(dialog, "abc");
    QTest::mouseClick(dialog.findNextButton(), Qt::LeftButton);
    // Comparing the whole list also checks that a single click raised a single box.
    EXPECT_EQ(boxes.texts, QStringList("Cannot find the string \"abc\""));
    EXPECT_EQ(boxes.captions, QStringList("Find"));
    EXPECT_EQ(boxes.buttons, QStringList("OK"));
    EXPECT_TRUE(dialog.isVisible());
    // Only a search that succeeds is remembered.
    EXPECT_TRUE(settings->findHistory->toStringList().isEmpty());
}

TEST_F(FindDialogTest, TheOptionsComeFromTheSharedFindSettings)
{
    struct Case {
        bool matchCase, wholeWord, regExp, up;
        QString typed;
        QString subject;
        bool matches;
    };
    // Without regular expressions the dot is literal: "a.c" matches inside "xA.Cx" when case is
    // ignored, but not "abc". With them the dot stands for any character, so "abc" matches, while
    // "ABC" still fails once case counts.
    const Case cases[] = {
        { false, false, false, false, "a.c", "xA.Cx", true },
        { false, false, false, false, "a.c", "abc", false },
        { true, false, false, false, "a.c", "xA.Cx", false },
        { false, true, true, true, "a.c", "abc", true },
        { true, false, true, false, "a.c", "ABC", false },
    };
    for (const Case& c : cases) {
        // The settings are written before the dialog is built, since its check boxes are expected
        // to show them from the start.
        settings->findMatchCase->setValue(c.matchCase);
        settings->findMatchWholeWord->setValue(c.wholeWord);
        settings->findUseRegExp->setValue(c.regExp);
        settings->findSearchUp->setValue(c.up);
        RecordingView view;
        // A hit keeps the message box away; no BoxRecorder is installed here to catch one.
        view.answer = true;
        FindDialog dialog(&view);
        EXPECT_EQ(dialog.optionCheckBox(0)->isChecked(), c.matchCase);
        EXPECT_EQ(dialog.optionCheckBox(3)->isChecked(), c.up);
        type(dialog, c.typed);
        dialog.findClicked();
        ASSERT_EQ(view.patterns.size(), 1u);
        EXPECT_EQ(view.patterns[0].match(c.subject).hasMatch(), c.matches)
            << c.typed.toStdString() << " in " << c.subject.toStdString();
        EXPECT_EQ(view.backwards, c.up);
        // Whole-word matching reaches the view as a flag of its own, next to the pattern.
        EXPECT_EQ(view.wholeWords, c.wholeWord);
    }
}

TEST_F(FindDialogTest, TickingSearchUpWritesTheSettingThatOtherDialogsShow)
{
    RecordingView view;
    FindDialog first(&view);
    first.show();
    QTest::mouseClick(first.optionCheckBox(3), Qt::LeftButton);
    EXPECT_TRUE(settings->findSearchUp->toBool());
    // Built after the click, so its tick can only have come from the setting, not from the first
    // dialog.
    FindDialog second(&view);
    EXPECT_TRUE(second.optionCheckBox(3)->isChecked());
    EXPECT_FALSE(second.optionCheckBox(0)->isChecked());
}

TEST_F(FindDialogTest, AFoundTextSelectsTheMatchAndEntersTheHistory)
{
    TextLogWidget log;
    log.appendText("alpha\nbeta\ngamma\n");
    BoxRecorder boxes;
    FindDialog dialog(&log);
    type(dialog, "beta");
    dialog.findClicked();
    EXPECT_EQ(log.selectedText(), "beta");
    EXPECT_TRUE(boxes.texts.isEmpty());
    EXPECT_EQ(settings->findHistory->toStringList(), QStringList("beta"));
    type(dialog, "gamma");
    dialog.findClicked();
    // The newest entry comes first.
    EXPECT_EQ(settings->findHistory->toStringList(), (QStringList { "gamma", "beta" }));
    EXPECT_EQ(dialog.findStringField()->comboBox()->currentText(), "gamma");
}

TEST_F(FindDialogTest, UsesTheInstalledFieldAndCheckBoxes)
{
    // Both the widget and the interface in one object, so comboBox() can return the field itself.
    // It must be editable, because type() uses lineEdit(), which is null for a combo box that is
    // not.
    struct Field : QComboBox, FindStringField {
        explicit Field(QWidget* parent)
            : QComboBox(parent)
        {
            setEditable(true);
        }
        QComboBox* comboBox() override { return this; }
        void addCurrentToHistory() override { added << currentText(); }
        QStringList added;
    };
    Field* made = nullptr;
    std::vector<PropertyValue*> bound;
    setFindStringFieldMaker([&](QWidget* parent) { return made = new Field(parent); });
    setPropertyCheckBoxMaker([&](PropertyValue* setting, const QString& text, QWidget* parent) {
        bound.push_back(setting);
        return new QCheckBox(text, parent);
    });
    RecordingView view;
    view.answer = true;
    {
        // The field is a child of the widget handed to its maker and goes with it, so made is read
        // inside this block.
        FindDialog dialog(&view);
        ASSERT_NE(made, nullptr);
        type(dialog, "x");
        dialog.findClicked();
        EXPECT_EQ(made->added, QStringList("x"));
    }
    // The order counts too: it is the order of the check box indexes, with match case at 0 and
    // search up at 3.
    EXPECT_EQ(bound,
        (std::vector<PropertyValue*> { settings->findMatchCase, settings->findMatchWholeWord,
            settings->findUseRegExp, settings->findSearchUp }));
    // Both makers capture locals by reference; left installed, they would be called with dangling
    // references by the next FindDialog.
    setFindStringFieldMaker({});
    setPropertyCheckBoxMaker({});
}

TEST_F(FindDialogTest, TextLogsOpenItOnceInstalled)
{
    installFindDialog();
    TextLogWidget log;
    log.appendText("one\ntwo\n");
    int opened = 0;
    setModalDialogRunner([&](QDialog* dialog) {
        auto* find = qobject_cast<FindDialog*>(dialog);
        EXPECT_NE(find, nullptr);
        // An ASSERT macro returns without a value and cannot be used in a lambda that returns int,
        // hence the check by hand.
        if (!find)
            return 0;
        ++opened;
        find->findStringField()->comboBox()->lineEdit()->setText("two");
        find->findClicked();
        return 0;
    });
    // The runner is called within find(), so opened and the selection are final when it returns.
    log.find();
    setModalDialogRunner({});
    setFindDialogFactory(nullptr);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(log.selectedText(), "two");
}
