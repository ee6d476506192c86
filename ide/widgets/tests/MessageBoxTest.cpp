/*
 * Checks which buttons a message box ends up with, which number it answers for each way of leaving
 * it, and when the don't-ask call skips the box. No user is needed: ModalAnswer installs a modal
 * dialog runner that shows the dialog, plays one step on it and returns its result to the code
 * that asked. WarningCapture swaps the Qt message handler in the same manner. Both work through
 * process-wide hooks, set in the constructor and undone in the destructor, so the scope of the
 * object bounds its effect.
 */
#include "ide/widgets/VindleMessageBox.h"

#include "ide/widgets/DialogHooks.h"
#include "ide/widgets/tests/WidgetTestSupport.h"
#include "testsupport/DeadWire.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QStyle>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Collects the warnings that the box writes to the debug output.
QStringList* capturedWarnings = nullptr;

// Qt takes a plain function as handler, so the list is reached through the global pointer. The
// guard gets the message before the filter, whatever its type, so a capture does not hide messages
// from it.
void captureWarning(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    testsupport::reportToDeadWireGuard(type, context, message);
    if (capturedWarnings && type == QtWarningMsg)
        capturedWarnings->append(message);
}

// One capture may live at a time: the destructor sets the global pointer to null, not back to an
// earlier list.
class WarningCapture {
public:
    WarningCapture()
    {
        capturedWarnings = &warnings;
        previous = qInstallMessageHandler(captureWarning);
    }
    ~WarningCapture()
    {
        // Undoes the constructor in reverse, so the handler is gone before the list it appends to.
        qInstallMessageHandler(previous);
        capturedWarnings = nullptr;
    }
    QStringList warnings;

private:
    QtMessageHandler previous;
};

// Answers every modal box with what the step does to the shown box; counts the boxes.
class ModalAnswer {
public:
    explicit ModalAnswer(std::function<void(VindleMessageBox*)> step)
    {
        // The runner keeps a pointer to this object, so the destructor has to take it out again
        // before the object's memory goes.
        setModalDialogRunner([this, step](QDialog* dialog) -> int {
            ++shown;
            auto* box = qobject_cast<VindleMessageBox*>(dialog);
            EXPECT_NE(box, nullptr);
            // Copied here because the caller reads it after the asking call has returned.
            lastText = box ? box->text() : QString();
            dialog->show();
            (void)QTest::qWaitForWindowExposed(dialog);
            // Accelerators and other window shortcuts work in the active window, so the box must
            // be active before the step sends keys.
            QApplication::setActiveWindow(dialog);
            step(box);
            // Animated clicks land after a short delay.
            EXPECT_TRUE(QTest::qWaitFor([dialog] { return !dialog->isVisible(); }, 2000));
            // A box still open after 2000 ms fails the expectation, but the runner goes on to
            // return a result, so the run does not hang.
            return dialog->result();
        });
    }
    ~ModalAnswer() { setModalDialogRunner({}); }

    int shown = 0;
    QString lastText;
};

// Empty positions are skipped, so a box repaired down to one button gives a list of one text.
QStringList buttonTexts(const VindleMessageBox& box)
{
    QStringList texts;
    for (int i = 0; i < 3; ++i) {
        if (QPushButton* button = box.button(i))
            texts << button->text();
    }
    return texts;
}

} // namespace

TEST(VindleMessageBox, RepairsInconsistentButtonSpecifiers)
{
    const int Default = VindleMessageBox::Default;
    const int Escape = VindleMessageBox::Escape;
    struct Case {
        int b0, b1, b2;
        QStringList texts;
        QString warning;
    };
    // A zero adds no button, except that three zeros give a lone OK. A gap, as in 0, 4, 0 or 1, 0,
    // 2, and the invalid 12 also fall back to that single OK, with a warning. A doubled default or
    // escape flag warns too but keeps the buttons.
    const Case cases[] = {
        { 0, 0, 0, { "OK" }, {} },
        { 0, 4, 0, { "OK" }, "VindleMessageBox: Inconsistent button parameters" },
        { 1, 0, 2, { "OK" }, "VindleMessageBox: Inconsistent button parameters" },
        { 3 | Default, 4 | Escape, 2, { "&Yes", "&No", "Cancel" }, {} },
        { 12, 0, 0, { "OK" }, "VindleMessageBox: Invalid button specifier" },
        { 3 | Default, 4 | Default, 0, { "&Yes", "&No" },
            "VindleMessageBox: There can be at most one default button" },
        { 5, 6 | Escape, 7 | Escape, { "&Abort", "&Retry", "&Ignore" },
            "VindleMessageBox: There can be at most one escape button" },
        { 8, 9, 0, { "Yes to &All", "N&o to All" }, {} },
    };
    for (const Case& c : cases) {
        // Made before the box to catch what its construction reports, and anew for each case so
        // that warnings do not carry over.
        WarningCapture capture;
        VindleMessageBox box("Caption", "Text", VindleMessageBox::Warning, c.b0, c.b1, c.b2);
        EXPECT_EQ(buttonTexts(box), c.texts) << c.b0 << " " << c.b1 << " " << c.b2;
        if (c.warning.isEmpty())
            EXPECT_TRUE(capture.warnings.isEmpty()) << capture.warnings.join('\n').toStdString();
        else
            EXPECT_TRUE(capture.warnings.contains(c.warning)) << c.b0 << " " << c.b1;
        EXPECT_EQ(box.windowTitle(), "Caption");
        // Object names count from one while button() counts from zero.
        EXPECT_EQ(box.findChild<QPushButton*>("button1"), box.button(0));
    }
}

TEST(VindleMessageBox, ReturnAnswersTheDefaultAndEscapeOrClosingTheEscapeButton)
{
    // The flags are or-ed into the button number. The answers below come back without them, as 3
    // and 4.
    const int yesNo[] = { VindleMessageBox::Yes | VindleMessageBox::Default,
        VindleMessageBox::No | VindleMessageBox::Escape };
    struct Case {
        const char* name;
        std::function<void(VindleMessageBox*)> step;
        int answer;
    };
    const Case cases[] = {
        { "Return", [](VindleMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); }, 3 },
        { "Escape", [](VindleMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); }, 4 },
        { "close", [](VindleMessageBox* box) { box->close(); }, 4 },
        { "accelerator", [](VindleMessageBox* box) { QTest::keyClick(box, Qt::Key_N); }, 4 },
        { "click", [](VindleMessageBox* box) { QTest::mouseClick(box->button(0), Qt::LeftButton); },
            3 },
    };
    for (const Case& c : cases) {
        ModalAnswer answer(c.step);
        VindleMessageBox box(
            "Stop Debugging?", "Stop?", VindleMessageBox::Question, yesNo[0], yesNo[1], 0);
        EXPECT_EQ(runModalDialog(&box), c.answer) << c.name;
        EXPECT_EQ(answer.shown, 1);
    }
}

// Neither 3 nor 4 carries the escape flag, so closing has no button to answer with and gives 0.
TEST(VindleMessageBox, ClosingABoxWithoutEscapeButtonAnswersNothing)
{
    ModalAnswer answer([](VindleMessageBox* box) { box->close(); });
    VindleMessageBox box("Caption", "Text", VindleMessageBox::Information, 3, 4, 0);
    EXPECT_EQ(runModalDialog(&box), 0);
}

TEST(VindleMessageBox, QuestionsShowTheInformationPicture)
{
    VindleMessageBox question("", "", VindleMessageBox::Question, 1, 0, 0);
    VindleMessageBox information("", "", VindleMessageBox::Information, 1, 0, 0);
    VindleMessageBox warning("", "", VindleMessageBox::Warning, 1, 0, 0);
    VindleMessageBox none("", "", VindleMessageBox::NoIcon, 1, 0, 0);
    // Two null pixmaps would compare equal as images, so the comparison below means something only
    // if this holds.
    ASSERT_FALSE(question.iconPixmap().isNull());
    EXPECT_EQ(question.iconPixmap().toImage(), information.iconPixmap().toImage());
    EXPECT_NE(warning.iconPixmap().toImage(), information.iconPixmap().toImage());
    EXPECT_TRUE(none.iconPixmap().isNull());
    EXPECT_EQ(question.icon(), VindleMessageBox::Question);
    // A picture set by hand replaces the icon kind as well, which then reads NoIcon.
    question.setIconPixmap(warning.iconPixmap());
    EXPECT_EQ(question.icon(), VindleMessageBox::NoIcon);
}

TEST(VindleMessageBox, LaysTheButtonsOutInACentredRowUnderTheText)
{
    VindleMessageBox box("Caption", "A longer text that sets the width of the box",
        VindleMessageBox::Warning, 3, 4, 2);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    const QRect first = box.button(0)->geometry();
    // QRect::right() is the last column inside the rectangle, hence the width minus one below. In
    // a box 200 wide with buttons from 20 to 179, the slack is 20 on the left and 200 - 1 - 179 =
    // 20 on the right.
    const QRect last = box.button(2)->geometry();
    EXPECT_EQ(first.size(), last.size());
    EXPECT_EQ(first.y(), last.y());
    EXPECT_LT(box.findChild<QLabel*>("messageBoxText")->geometry().bottom(), first.top());
    // Centred: the slack on both sides differs by rounding at most.
    EXPECT_LE(std::abs(first.left() - (box.width() - 1 - last.right())), 1);
    box.close();
}

class WarningWithDontAsk : public ::testing::Test {
protected:
    // Removed before and after each test, so a remembered answer can neither skip a box here nor
    // leak into the next test.
    void SetUp() override { setting()->remove(); }
    void TearDown() override { setting()->remove(); }
    EnvironmentPropertyValue* setting() { return settings->inhibitDebuggerStopDialog; }

    // Yes carries DontAskAnswer, which makes 3 the answer given without a box once the setting is
    // on.
    int ask()
    {
        return VindleMessageBox::warningWithDontAsk(nullptr, "Stop Debugging?",
            "This operation will stop the debugger.",
            VindleMessageBox::Yes | VindleMessageBox::Default | VindleMessageBox::DontAskAnswer,
            VindleMessageBox::No | VindleMessageBox::Escape, 0, setting());
    }

    std::unique_ptr<EnvironmentSettings> settings = makeSettings();
};

TEST_F(WarningWithDontAsk, WithTheSettingOnAnswersTheFlaggedButtonWithoutABox)
{
    setting()->setValue(true);
    ModalAnswer answer([](VindleMessageBox*) { ADD_FAILURE() << "a box was shown"; });
    EXPECT_EQ(ask(), 3);
    // No button is flagged with DontAskAnswer here, so the call still shows no box but answers 0.
    EXPECT_EQ(VindleMessageBox::warningWithDontAsk(nullptr, "c", "t", 3, 4, 0, setting()), 0);
    EXPECT_EQ(answer.shown, 0);
}

TEST_F(WarningWithDontAsk, TickAndYesRemembersTickAndNoDoesNot)
{
    {
        ModalAnswer answer([](VindleMessageBox* box) {
            ASSERT_NE(box->dontAskCheckBox(), nullptr);
            EXPECT_EQ(box->dontAskCheckBox()->text(), "&Don't show this dialog again");
            box->dontAskCheckBox()->setChecked(true);
            // Position 1 is No. The box is ticked, yet the setting stays off, because the tick
            // counts only together with the flagged answer.
            QTest::mouseClick(box->button(1), Qt::LeftButton);
        });
        EXPECT_EQ(ask(), 4);
        EXPECT_EQ(answer.shown, 1);
        EXPECT_EQ(answer.lastText, "This operation will stop the debugger.");
    }
    EXPECT_FALSE(setting()->toBool());
    {
        ModalAnswer answer([](VindleMessageBox* box) {
            // A partly checked box counts as ticked: with Return answering Yes, the setting is
            // turned on.
            box->dontAskCheckBox()->setCheckState(Qt::PartiallyChecked);
            QTest::keyClick(box, Qt::Key_Return);
        });
        EXPECT_EQ(ask(), 3);
        EXPECT_EQ(answer.shown, 1);
    }
    EXPECT_TRUE(setting()->toBool());
    // Has to come after the blocks above, since the end of each earlier ModalAnswer clears the
    // runner.
    ModalAnswer none([](VindleMessageBox*) { ADD_FAILURE() << "asked again"; });
    EXPECT_EQ(ask(), 3);
    EXPECT_EQ(none.shown, 0);
}

TEST_F(WarningWithDontAsk, ClosingTheFrameWritesNothing)
{
    ModalAnswer answer([](VindleMessageBox* box) {
        box->dontAskCheckBox()->setChecked(true);
        box->close();
    });
    EXPECT_EQ(ask(), 4);
    EXPECT_FALSE(setting()->toBool());
    // Compares with the class default as well, so a changed value would show even if it read as
    // false.
    EXPECT_TRUE(setting()->value() == setting()->propertyClass()->defaultValue());
}
