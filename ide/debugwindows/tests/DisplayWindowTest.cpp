// The display-window base: refreshing only what is shown, following the main window's
// debug signals, and its right-button menu with save and export.

#include "TargetTestSupport.h"

#include "ide/debugwindows/DisplayWindow.h"
#include "ide/editors/code/CodeEdit.h"
#include "ide/widgets/FileDialog.h"

#include <QFile>
#include <QMenu>
#include <QMessageBox>

#include <gtest/gtest.h>

namespace {

// Counts the calls the base class makes to its hooks, so the tests can tell when a refresh, a
// start or a reset reached a window. The text and whether it can be saved are set by each test.
class CountingDisplay : public DisplayWindow {
public:
    explicit CountingDisplay(QWidget* parent, bool saves = false)
        : DisplayWindow(parent, "counting")
        , saves(saves)
    {
    }
    void updateDisplay() override { ++updates; }
    void start() override { ++starts; }
    void reset() override { ++resets; }
    bool canSaveText() override { return saves; }
    QStringList textLines() override { return lines; }
    // Stands for a window's own entries, which the base places before its common ones.
    void addMenuItems(QMenu* menu) override { menu->addAction(QStringLiteral("Own")); }

    int updates = 0;
    int starts = 0;
    int resets = 0;
    bool saves;
    QStringList lines;
};

// Gives the labels in menu order, ampersands included, so a test checks order and wording at once.
QStringList entries(QMenu& menu)
{
    QStringList texts;
    for (QAction* action : menu.actions())
        texts.append(action->text());
    return texts;
}

class DisplayWindows : public TargetWindowFixture {
protected:
    // The chooser installed below holds a pointer to this fixture and must not outlive it.
    ~DisplayWindows() override { setFileDialogChooser({}); }

    // An empty name acts as a cancelled dialog: the answer then holds no file at all, not one with
    // an empty name.
    void answerSaveWith(const QString& name)
    {
        // The name is captured by copy, because the chooser is called after this function has
        // returned.
        setFileDialogChooser([this, name](const FileDialogRequest& request) {
            saveCaptions.append(request.caption);
            return FileDialogAnswer { name.isEmpty() ? QStringList() : QStringList { name }, {} };
        });
    }

    QStringList saveCaptions;
};

TEST_F(DisplayWindows, AHiddenWindowUpdatesOnceWhenShown)
{
    MSP430OrvaneWindow& w = window();
    CountingDisplay display(nullptr);
    // While hidden, the window only notes that it is out of date; the update waits for show().
    display.invalidate();
    EXPECT_EQ(display.updates, 0);
    EXPECT_FALSE(display.isUpToDate());
    display.show();
    EXPECT_EQ(display.updates, 1);
    // Already shown and up to date, so the second show() causes no further update.
    display.show();
    EXPECT_EQ(display.updates, 1);
    // Shown, an invalidation updates at once.
    emit w.invalidateDisplayWindows();
    EXPECT_EQ(display.updates, 2);
    display.hide();
    // An explicit refresh() does not wait for the window to be shown, unlike invalidate().
    display.refresh();
    EXPECT_EQ(display.updates, 3);
}

TEST_F(DisplayWindows, TheDebugSignalsReachStartAndReset)
{
    MSP430OrvaneWindow& w = window();
    CountingDisplay display(nullptr);
    // The display connected itself to the main window when it was built, so emitting the signals
    // is enough. Each stop counts, even a second one in a row.
    emit w.startingDebugger();
    emit w.stoppingDebugger();
    emit w.stoppingDebugger();
    EXPECT_EQ(display.starts, 1);
    EXPECT_EQ(display.resets, 2);
}

TEST_F(DisplayWindows, TheMenuOffersSavingOnlyForText)
{
    window();
    CountingDisplay plain(nullptr, false);
    QMenu menu;
    plain.buildContextMenu(&menu);
    EXPECT_EQ(entries(menu), (QStringList { "Own", "&Refresh" }));
    CountingDisplay text(nullptr, true);
    QMenu full;
    text.buildContextMenu(&full);
    EXPECT_EQ(
        entries(full), (QStringList { "Own", "&Refresh", "&Save To File", "&Export To Vindle" }));
}

TEST_F(DisplayWindows, SavingWritesTheLinesAndReportsAFileItCannotWrite)
{
    window();
    CountingDisplay display(nullptr, true);
    display.lines = { "first", "second" };

    // Cancelled: the caption shows that the dialog was asked, and nothing is written.
    answerSaveWith(QString());
    display.saveToFile();
    EXPECT_EQ(saveCaptions, QStringList { "Save Display As" });

    const QString name = scratchPath("display.txt");
    answerSaveWith(name);
    display.saveToFile();
    QFile written(name);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Each line is ended by a line break, the last one too.
    EXPECT_EQ(written.readAll(), "first\nsecond\n");
    written.close();

    // A declined overwrite stays silent and leaves the file.
    answers = { QMessageBox::No };
    // Other text than in the file, so an overwrite in spite of the No would be noticed.
    display.lines = { "other" };
    display.saveToFile();
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), "first\nsecond\n");
    written.close();

    // A folder cannot be opened as a file: that is reported.
    questions.clear();
    answers = { QMessageBox::Yes };
    answerSaveWith(scratch.path());
    display.saveToFile();
    ASSERT_FALSE(questions.isEmpty());
    // Only the last message is compared, since a question about the existing path may come before
    // the report.
    EXPECT_EQ(questions.last(), "Orvane: Can't open " + scratch.path() + " for writing");

    // A display without lines still creates its file, with a size of 0.
    CountingDisplay empty(nullptr, true);
    const QString nothing = scratchPath("empty.txt");
    answerSaveWith(nothing);
    empty.saveToFile();
    EXPECT_TRUE(QFile::exists(nothing));
    EXPECT_EQ(QFile(nothing).size(), 0);
}

TEST_F(DisplayWindows, ExportToVindleOpensAnUntitledEditorHoldingTheLines)
{
    MSP430OrvaneWindow& w = window();
    CountingDisplay display(nullptr, true);
    display.lines
        = { QStringLiteral("0x1100  mov.w #0x0A00, sp"), QStringLiteral("0x1104  clr.w r4") };
    QMenu menu;
    display.buildContextMenu(&menu);
    QAction* exportEntry = nullptr;
    for (QAction* action : menu.actions())
        if (action->text() == QLatin1String("&Export To Vindle"))
            exportEntry = action;
    ASSERT_NE(exportEntry, nullptr);
    // The main window may already have documents, so the test compares counts instead of expecting
    // exactly one.
    const int before = int(w.documents().size());
    exportEntry->trigger();
    ASSERT_EQ(int(w.documents().size()), before + 1);
    CodeEdit* editor = nullptr;
    // Finds the new editor by its type and by an icon text that starts with "File", as the export
    // does not hand it back.
    for (QWidget* document : w.documents())
        if (auto* code = qobject_cast<CodeEdit*>(document);
            code && code->windowIconText().startsWith(QLatin1String("File")))
            editor = code;
    ASSERT_NE(editor, nullptr);
    // Lines are joined, so unlike in a saved file there is no line break after the last one.
    EXPECT_EQ(editor->text(), display.lines.join(QLatin1Char('\n')));
}

TEST_F(DisplayWindows, ExportingNoLinesOpensNoEditor)
{
    MSP430OrvaneWindow& w = window();
    CountingDisplay display(nullptr, true);
    const int before = int(w.documents().size());
    // Called directly and not through the menu; with no lines the number of documents must stay
    // the same.
    display.exportToVindle();
    EXPECT_EQ(int(w.documents().size()), before);
}

} // namespace
