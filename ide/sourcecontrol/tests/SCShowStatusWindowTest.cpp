// The status window over real explorer rows, with a recording provider whose answers the
// explorer reads back after every operation.

#include "ide/sourcecontrol/SCShowStatusWindow.h"

#include "RecordingProvider.h"
#include "core/EnvironmentSettings.h"
#include "core/ProjectElement.h"
#include "ide/project/ProjectItem.h"
#include "ide/widgets/DialogHooks.h"
#include "ide/widgets/VindleHost.h"
#include "ide/widgets/VindleListView.h"
#include "ide/widgets/VindleMessageBox.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QInputDialog>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <deque>
#include <memory>

// GoogleTest finds this by argument-dependent lookup, so it has to stand in the global namespace,
// where QString lives, and not in the unnamed one below. With it a failed comparison prints
// readable text.
static void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// The explorer as the status window sees it: real rows, the states it last read.
class ExplorerDouble : public SourceControlExplorer {
public:
    QTreeWidgetItem* currentSourceControlItem() const override { return current; }
    bool isFileOrSolution(QTreeWidgetItem* item) const override
    {
        // The cast holds because the fixture makes each row of the tree as a ProjectItem.
        auto* row = static_cast<ProjectItem*>(item);
        return row->isFile() || row->isSolution();
    }
    ProjectElement* element(QTreeWidgetItem* item) const override
    {
        return static_cast<ProjectItem*>(item)->element;
    }
    SourceControlItemState sourceControlState(QTreeWidgetItem* item) const override
    {
        // A row that was never read gives a default state.
        return states.value(item);
    }
    // Builds a fresh state and replaces the stored one, so nothing of an earlier reading survives.
    // The && chain asks the provider only while it is logged in, and so a "status" entry in the
    // journal stands for a real question. When status() returns false the file is stored as not
    // controlled with the other fields at their defaults.
    void updateSourceControlStatus(QTreeWidgetItem* item) override
    {
        SourceControlItemState state;
        SourceCodeControlSystemInterface* provider = sourceControlProvider();
        state.controlled = provider && provider->isLoggedIn()
            && provider->status(
                element(item), state.userText, state.checkedOut, state.different, state.oldVersion);
        states.insert(item, state);
    }
    // Keeps the names, so that a test can tell which elements were handed over for saving before
    // an add.
    void saveBeforeAdd(ProjectElement* e) override { saved.append(e->name()); }

    QTreeWidgetItem* current = nullptr;
    QMap<QTreeWidgetItem*, SourceControlItemState> states;
    QStringList saved;
};

// Builds a solution with a project, a folder and three files, once as elements and once as tree
// rows, and puts doubles behind the global hooks: session registry, provider maker, explorer and
// dialog runner. Tests set file states through setState(), queue answers in replies, drive the
// window and then compare journal, asked and the listed rows.
class StatusWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        settings = std::make_unique<EnvironmentSettings>();
        settings->defineProperties(QStringLiteral("/opt/orvane"));
        // The value has to be in place before createSourceControlProvider(), which chooses the
        // maker by it.
        settings->sourceControlProvider->setValue("VSS");
        setSessionRegistry(&registry);
        // The maker also leaves the pointer in the fixture, so that tests can steer the provider.
        // The fixture does not own it: the pointer is stale once destroySourceControlProvider()
        // has run.
        registerSourceControlProvider(QStringLiteral("VSS"), [this] {
            provider = new RecordingProvider(QStringLiteral("VSS"), journal);
            return provider;
        });
        createSourceControlProvider();
        ASSERT_NE(provider, nullptr);
        // Set directly, since login() would add to the journal. Without it ExplorerDouble would
        // never ask for a state and each file would read as not controlled.
        provider->loggedIn = true;
        // Drops the entries from making and registering the provider.
        journal.clear();

        solution = element("solution", "app", "/app.hzp");
        auto* project = element("project", "fw", QString());
        auto* folder = element("folder", "Sources", QString());
        solution->appendChild(project);
        project->appendChild(folder);
        solutionRow = new ProjectItem(&tree, nullptr, solution);
        auto* projectRow = new ProjectItem(solutionRow, nullptr, project);
        auto* folderRow = new ProjectItem(projectRow, nullptr, folder);
        QTreeWidgetItem* after = nullptr;
        // Each row is given the one before it as its predecessor, which keeps the tree in the
        // order a.c, b.c, c.c. files and rows grow together, so one index means the same file in
        // both.
        for (const char* name : { "a.c", "b.c", "c.c" }) {
            ProjectElement* file = element("file", name, QLatin1Char('/') + QLatin1String(name));
            folder->appendChild(file);
            files.append(file);
            after = new ProjectItem(folderRow, after, file);
            rows.append(after);
        }
        explorer.current = solutionRow;
        setSourceControlExplorer(&explorer);
        // Dialogs are answered in code by answer(); a real modal dialog would wait for a user and
        // hold up the test.
        setModalDialogRunner([this](QDialog* dialog) { return answer(dialog); });
        window = std::make_unique<SCShowStatusWindow>();
    }
    void TearDown() override
    {
        // The window goes first, while the explorer and provider it works with are still
        // installed.
        window.reset();
        setModalDialogRunner({});
        setSourceControlExplorer(nullptr);
        destroySourceControlProvider();
        // An empty maker replaces the lambda from SetUp, which holds a pointer to this fixture and
        // must not be called after it is gone.
        registerSourceControlProvider(QStringLiteral("VSS"), {});
        setSessionRegistry(nullptr);
        settings->sourceControlProvider->remove();
        settings->sourceControlCommentOnCheckout->remove();
    }
    // Makes an element and, when a path is given, an empty file for it in the temporary directory.
    // The file really exists and can be written to, which is what leads to the "is writeable"
    // question on check out. The project and folder pass a null path and get no file.
    ProjectElement* element(const char* tag, const char* name, const QString& file)
    {
        auto* node = new ProjectElement(QString::fromLatin1(tag));
        node->setName(QString::fromLatin1(name));
        if (!file.isEmpty()) {
            QFile f(tmp.path() + file);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            node->setAbsoluteFilePath(tmp.path() + file);
        }
        // Only the solution goes into owned; the caller appends the other nodes to its tree.
        if (QLatin1String(tag) == QLatin1String("solution"))
            owned.reset(node);
        return node;
    }
    // Stands in for the user. Each message box or input dialog is logged in asked as "title|text".
    // A message box takes the next entry of replies, or No when the queue is empty, so a test that
    // queues nothing declines every question. An input dialog is accepted with the text "note",
    // and it uses up no reply. Other dialogs are rejected without being logged.
    int answer(QDialog* dialog)
    {
        if (auto* box = qobject_cast<VindleMessageBox*>(dialog)) {
            asked.append(box->windowTitle() + QLatin1Char('|') + box->text());
            if (replies.empty())
                return VindleMessageBox::No;
            const int reply = replies.front();
            replies.pop_front();
            return reply;
        }
        if (auto* input = qobject_cast<QInputDialog*>(dialog)) {
            asked.append(input->windowTitle() + QLatin1Char('|') + input->labelText());
            input->setTextValue(QStringLiteral("note"));
            return QDialog::Accepted;
        }
        return QDialog::Rejected;
    }
    // Sets what the provider answers and lets the explorer read it.
    void setState(int index, bool controlled, bool checkedOut = false, bool different = false,
        bool old = false)
    {
        // An index below zero means the solution; 0 to 2 mean a.c, b.c and c.c.
        QTreeWidgetItem* row = index < 0 ? solutionRow : rows[index];
        ProjectElement* node = index < 0 ? solution : files[index];
        if (controlled)
            provider->states.insert(
                node, { QStringLiteral("$/app/x"), checkedOut, different, old });
        else
            provider->states.remove(node);
        // The window looks at the explorer's stored state and not at the provider's, so a change
        // has to be read in before it can show.
        explorer.updateSourceControlStatus(row);
    }
    void showRows()
    {
        // Showing alone does not fill the list; invalidate() does. The journal is emptied last, so
        // tests count only what their own actions cause.
        window->show();
        window->invalidate();
        journal.clear();
    }
    // Gives one "file name|state text" per row in list order. The first column holds a full path
    // in a temporary directory that differs from run to run, so only the file name is kept.
    QStringList listed() const
    {
        QStringList texts;
        VindleListView* list = window->listView();
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            texts.append(QFileInfo(list->topLevelItem(i)->text(0)).fileName() + QLatin1Char('|')
                + list->topLevelItem(i)->text(1));
        return texts;
    }
    // Ticks exactly the rows of the named files.
    void tick(const QStringList& names)
    {
        VindleListView* list = window->listView();
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QTreeWidgetItem* row = list->topLevelItem(i);
            row->setCheckState(0,
                names.contains(QFileInfo(row->text(0)).fileName()) ? Qt::Checked : Qt::Unchecked);
        }
    }
    // Names the enabled buttons in the order of their indexes. The names array has to match the
    // numbering of window->button(): index 2 is "CheckOut", for example. The expected strings in
    // the tests follow the same order.
    QString enabled() const
    {
        static const char* const names[]
            = { "Add", "Remove", "CheckOut", "Undo", "GetLatest", "CheckIn" };
        QStringList on;
        for (int i = 0; i < 6; ++i) {
            if (window->button(i)->isEnabled())
                on.append(QLatin1String(names[i]));
        }
        return on.join(QLatin1Char(' '));
    }

    QTemporaryDir tmp;
    QStringList journal;
    // Keeps a reference to journal and is therefore declared after it.
    RecordingSessionRegistry registry { journal };
    std::unique_ptr<EnvironmentSettings> settings;
    RecordingProvider* provider = nullptr;
    std::unique_ptr<ProjectElement> owned;
    ProjectElement* solution = nullptr;
    QList<ProjectElement*> files;
    // Declared after owned, so that the rows are destroyed before the elements they point to.
    ProjectListView tree;
    ProjectItem* solutionRow = nullptr;
    QList<QTreeWidgetItem*> rows;
    ExplorerDouble explorer;
    std::unique_ptr<SCShowStatusWindow> window;
    QStringList asked;
    // Used up from the front, one for each message box.
    std::deque<int> replies;
};

// The solution is up to date, a.c is different, b.c is checked out and old, c.c is not controlled.
// Filter 0 lists all four, 1 the checked out, 2 the different and 3 the uncontrolled. The state
// text of a.c stays empty although it differs, because a difference is shown by colour.
TEST_F(StatusWindowTest, FiltersListTheSolutionAndFilesWithTheirStates)
{
    setState(-1, true);
    setState(0, true, false, true);
    setState(1, true, true, false, true);
    setState(2, false);
    window->show();
    EXPECT_TRUE(listed().isEmpty()) << "up to date until invalidated";
    window->invalidate();
    const struct {
        int filter;
        QStringList rows;
    } cases[] = {
        { 0, { "app.hzp|", "a.c|", "b.c|checked out (old)", "c.c|not controlled" } },
        { 1, { "b.c|checked out (old)" } },
        { 2, { "a.c|" } },
        { 3, { "c.c|not controlled" } },
    };
    EXPECT_EQ(listed().size(), 4);
    // Hidden, the window waits; shown again by its dock, it catches up.
    window->hide();
    // Changed while the window is hidden: the list must go on saying "not controlled" until the
    // window is visible again.
    setState(2, true);
    window->invalidate();
    EXPECT_EQ(listed().size(), 4);
    EXPECT_EQ(listed().last(), QLatin1String("c.c|not controlled"));
    // This calls the base class by name and goes around any show() of the window's own, so the
    // catching up has to hang on the window becoming visible.
    window->QWidget::show();
    EXPECT_EQ(listed().last(), QLatin1String("c.c|"));
    // Puts c.c back to not controlled, as the table of cases expects.
    setState(2, false);
    window->invalidate();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        // QComboBox emits activated only for a choice by the user, not for setCurrentIndex(), so
        // the next line makes that call itself.
        window->filterBox()->setCurrentIndex(c.filter);
        window->activated(c.filter);
        EXPECT_EQ(listed(), c.rows);
    }
    window->activated(2);
    // Filter 2 leaves a.c as the only row, so index 0 is the different file. Under filter 1 the
    // same index is b.c, which is checked out but not different and must not be red.
    QTreeWidgetItem* different = window->listView()->topLevelItem(0);
    EXPECT_EQ(different->foreground(0).color(), QColor(255, 0, 0));
    window->activated(1);
    EXPECT_NE(window->listView()->topLevelItem(0)->foreground(0).color(), QColor(255, 0, 0));
    // Rows are ticked from the start, without any action of the user.
    EXPECT_EQ(window->listView()->topLevelItem(0)->checkState(0), Qt::Checked);
}

TEST_F(StatusWindowTest, TheTickedRowsChooseTheButtons)
{
    setState(-1, false);
    setState(0, true);
    setState(1, true, true);
    setState(2, false);
    showRows();
    // Add is offered only while no ticked row is controlled: c.c alone gives "Add", but together
    // with the controlled a.c it gives the commands for controlled files. One checked out file
    // among the ticked, here b.c, is enough to replace CheckOut by Undo and CheckIn. Without check
    // out support CheckIn takes the place of CheckOut, and with nothing ticked every button is
    // off.
    const struct {
        bool checkOutSupported;
        QStringList ticked;
        const char* enabled;
    } cases[] = {
        { true, { "c.c" }, "Add" },
        { true, { "c.c", "app.hzp" }, "Add" },
        { true, { "a.c", "c.c" }, "Remove CheckOut GetLatest" },
        { true, { "a.c", "b.c" }, "Remove Undo GetLatest CheckIn" },
        { false, { "a.c" }, "Remove GetLatest CheckIn" },
        { true, {}, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ticked.join(' ').toStdString());
        provider->checkOutSupported = c.checkOutSupported;
        tick(c.ticked);
        EXPECT_EQ(enabled(), QLatin1String(c.enabled));
    }
}

// a.c is checked out and b.c is different, so both call for a question; c.c needs none. No to the
// first question ends the whole run, so not even c.c is fetched. Yes to all answers for the
// remaining files too, which gives one question and three fetches.
TEST_F(StatusWindowTest, GetLatestStopsOnNoAndAsksNoMoreAfterYesToAll)
{
    setState(-1, false);
    setState(0, true, true);
    setState(1, true, false, true);
    setState(2, true);
    showRows();
    tick({ "a.c", "b.c", "c.c" });
    window->getLatestPressed();
    EXPECT_EQ(asked,
        QStringList { "Get Latest Version|" + files[0]->filePath().toString()
            + " is checked out.\nAre you sure you want to get latest version?\n" });
    EXPECT_EQ(journal.filter(QStringLiteral("getLatest")).size(), 0);

    asked.clear();
    replies.push_back(VindleMessageBox::YesAll);
    // Ticked again so that the second run starts from the same three rows, whatever the first one
    // left.
    tick({ "a.c", "b.c", "c.c" });
    window->getLatestPressed();
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(journal.filter(QStringLiteral("getLatest")).size(), 3);
    // Each file's state was read again.
    EXPECT_EQ(journal.filter(QStringLiteral("status")).size(), 3);
}

// Both files are checked out, but only b.c has changed. The comment is asked once for both, before
// any question about a single file. The queue is empty, so the question about a.c gets No; unlike
// in Get Latest this passes over that file alone, and b.c is still checked in.
TEST_F(StatusWindowTest, CheckInSkipsOnlyTheUnchangedFileTheUserDeclines)
{
    setState(-1, false);
    setState(0, true, true, false);
    setState(1, true, true, true);
    setState(2, false);
    showRows();
    tick({ "a.c", "b.c" });
    window->checkInPressed();
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0], QLatin1String("Check In|Comment:"));
    EXPECT_EQ(asked[1],
        "Check In|" + files[0]->filePath().toString()
            + " has not changed.\nAre you sure you want to check it in?\n");
    EXPECT_EQ(journal.filter(QStringLiteral("checkIn")), QStringList { "VSS checkIn note" });
}

TEST_F(StatusWindowTest, DecliningToOverwriteAWriteableFileStillChecksItOut)
{
    setState(0, true);
    replies.push_back(VindleMessageBox::No);
    // Called directly on a row, with no list shown. With false as the second argument, No means
    // keeping the local file: the check out goes ahead as "keep" and the call returns true.
    EXPECT_TRUE(window->checkOut(rows[0], false, QStringLiteral("c")));
    EXPECT_EQ(asked,
        QStringList { "Check Out|" + files[0]->filePath().toString()
            + " is writeable.\nDo you want to overwrite it?\n" });
    EXPECT_TRUE(journal.contains(QStringLiteral("VSS checkOut c keep")));
    asked.clear();
    // With true as the second argument the same No, now from the empty queue, makes the call
    // return false. The double space in the entry below comes from the empty comment.
    EXPECT_FALSE(window->checkOut(rows[0], true, QString()));
    EXPECT_FALSE(journal.contains(QStringLiteral("VSS checkOut  copy")));
}

TEST_F(StatusWindowTest, AddAndCheckInAlwaysAskForACommentCheckOutOnlyWhenSet)
{
    setState(-1, false);
    setState(0, true);
    setState(1, false);
    setState(2, false);
    showRows();
    // Each case lists its questions in the order they appear, with the comment before the question
    // about a file. No reply is queued, so every message box gets No; the check in of a.c is
    // declined and its check outs keep the local file.
    const struct {
        const char* setting;
        void (SCShowStatusWindow::*press)();
        QStringList ticked;
        QStringList questions;
    } cases[] = {
        { "No", &SCShowStatusWindow::addPressed, { "b.c" }, { "Add To Source Control|Comment:" } },
        { "No", &SCShowStatusWindow::checkInPressed, { "a.c" },
            { "Check In|Comment:",
                "Check In|" + files[0]->filePath().toString()
                    + " has not changed.\nAre you sure you want to check it in?\n" } },
        { "No", &SCShowStatusWindow::checkOutPressed, { "a.c" },
            { "Check Out|" + files[0]->filePath().toString()
                + " is writeable.\nDo you want to overwrite it?\n" } },
        { "Yes", &SCShowStatusWindow::checkOutPressed, { "a.c" },
            { "Check Out|Comment:",
                "Check Out|" + files[0]->filePath().toString()
                    + " is writeable.\nDo you want to overwrite it?\n" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.questions.first().toStdString());
        settings->sourceControlCommentOnCheckout->setValue(c.setting);
        // asked collects over the whole test, so it is emptied for each case.
        asked.clear();
        tick(c.ticked);
        (window.get()->*c.press)();
        EXPECT_EQ(asked, c.questions);
    }
    EXPECT_TRUE(journal.contains(QStringLiteral("VSS add note")));
    // Only the add hands a file over for saving, and only the ticked one; the three other cases
    // leave this list alone.
    EXPECT_EQ(explorer.saved, QStringList { "b.c" });
}

// List rows 0 to 3 are the solution, a.c, b.c and c.c. The checked out a.c offers Check In and
// Undo Check Out but no removal. b.c is controlled and not checked out, so it offers Check Out, or
// Check In in its place when the provider has no check out support.
TEST_F(StatusWindowTest, TheRowMenuOffersWhatTheStateAllows)
{
    setState(-1, false);
    setState(0, true, true, true);
    setState(1, true, false, false, true);
    setState(2, false);
    showRows();
    const struct {
        bool checkOutSupported;
        int row;
        QStringList entries;
    } cases[] = {
        { true, 0, { "Add To Source Control" } },
        { true, 1, { "Check In", "Undo Check Out", "Show Differences...", "Get Latest Version" } },
        { true, 2,
            { "Check Out", "Remove From Source Control", "Show Differences...",
                "Get Latest Version" } },
        { false, 2,
            { "Check In", "Remove From Source Control", "Show Differences...",
                "Get Latest Version" } },
        { true, 3, { "Add To Source Control" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        provider->checkOutSupported = c.checkOutSupported;
        QStringList entries;
        // contextMenuRequested() does not return while the menu is open, so the timer is set
        // beforehand and fires from the menu's own event loop. It reads the entries and closes the
        // menu, which lets the call below return; entries can be captured by reference because it
        // outlives that call.
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            for (QAction* action : menu->actions())
                entries.append(action->text());
            menu->close();
        });
        window->contextMenuRequested(window->listView()->topLevelItem(c.row), QPoint(5, 5), 0);
        EXPECT_EQ(entries, c.entries);
    }
    // Choosing Undo Check Out asks first for a different file and acts on that file only.
    journal.clear();
    // a.c is different, so the undo asks first; this answer lets it go through.
    replies.push_back(VindleMessageBox::Yes);
    provider->checkOutSupported = true;
    QTimer::singleShot(0, [] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        // The first Down reaches "Check In", the second "Undo Check Out", and Return chooses it.
        // Entries added above that one would change the number of key presses needed.
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    window->contextMenuRequested(window->listView()->topLevelItem(1), QPoint(5, 5), 0);
    EXPECT_EQ(asked.last(),
        "Undo Check Out|" + files[0]->filePath().toString()
            + " is different.\nAre you sure you want to undo?\n");
    EXPECT_EQ(
        journal.filter(QStringLiteral("undoCheckOut")), QStringList { "VSS undoCheckOut replace" });
}

TEST_F(StatusWindowTest, TheCommandsFollowTheCurrentRowAndClosingLogsOut)
{
    const char* const names[] = { "SourceControlAddToSourceControl",
        "SourceControlRemoveFromSourceControl", "SourceControlGetLatest", "SourceControlCheckOut",
        "SourceControlCheckIn", "SourceControlUndoCheckOut", "SourceControlShowDiffs" };
    std::vector<std::unique_ptr<QAction>> actions;
    for (const char* name : names) {
        // A new QAction is enabled, so a name that is absent from the result below was really
        // switched off.
        actions.emplace_back(std::make_unique<QAction>());
        actions.back()->setObjectName(QLatin1String(name));
        registerGuiObject(actions.back().get());
    }
    auto on = [&] {
        QStringList names;
        for (const auto& action : actions) {
            // Cuts off the 13 letters of "SourceControl", so "SourceControlGetLatest" is listed as
            // "GetLatest". The order is that of the names array.
            if (action->isEnabled())
                names.append(action->objectName().mid(13));
        }
        return names.join(QLatin1Char(' '));
    };
    setState(0, true, false, true);
    setState(1, true, true, false, true);
    setState(2, false);
    // The current row alone decides here; ticks in the window play no part. b.c is checked out and
    // trades CheckOut for CheckIn and UndoCheckOut, while a.c without check out support gets
    // CheckIn but nothing to undo.
    const struct {
        int row;
        bool checkOutSupported;
        const char* enabled;
    } cases[] = {
        { 0, true, "RemoveFromSourceControl GetLatest CheckOut ShowDiffs" },
        { 1, true, "RemoveFromSourceControl GetLatest CheckIn UndoCheckOut ShowDiffs" },
        { 0, false, "RemoveFromSourceControl GetLatest CheckIn ShowDiffs" },
        { 2, true, "AddToSourceControl" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        explorer.current = rows[c.row];
        provider->checkOutSupported = c.checkOutSupported;
        updateSourceControlActions();
        EXPECT_EQ(on(), QLatin1String(c.enabled));
    }
    // A folder-like row and a missing provider offer nothing.
    explorer.current = rows[0]->parent();
    // The parent of a.c is the row of the Sources folder; all seven commands go off for it.
    updateSourceControlActions();
    EXPECT_EQ(on(), QString());

    explorer.current = solutionRow;
    showRows();
    EXPECT_GT(window->listView()->topLevelItemCount(), 0);
    // Closing the solution logs the provider out but does not destroy it, so the pointer can still
    // be asked afterwards.
    sourceControlSolutionClosed();
    EXPECT_FALSE(provider->isLoggedIn());
    EXPECT_TRUE(journal.contains(QStringLiteral("VSS logout")));
}

} // namespace
