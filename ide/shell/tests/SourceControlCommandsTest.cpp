// The main window's source-control commands on the explorer's current item, through the
// real Source Control Status window to a provider that records what reaches it.

#include "ShellTestSupport.h"

#include "core/EnvironmentSettings.h"
#include "core/ProjectElement.h"
#include "core/ProjectSystem.h"
#include "ide/editors/ide/VindleCodeEdit.h"
#include "ide/shell/VindleWindow.h"
#include "ide/sourcecontrol/SCShowStatusWindow.h"
#include "ide/sourcecontrol/SourceControlProvider.h"
#include "ide/widgets/DialogHooks.h"

#include <QFile>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

class FakeProvider : public SourceCodeControlSystemInterface {
public:
    explicit FakeProvider(QStringList& calls)
        : calls(calls)
    {
    }
    void saveSession(QDomDocument&, QDomElement&) override { }
    void loadSession(const QDomDocument&, const QDomElement&) override { }
    void login() override
    {
        calls.append(QStringLiteral("login"));
        loggedIn = true;
    }
    void logout() override { loggedIn = false; }
    bool isLoggedIn() const override { return loggedIn; }
    bool isCheckOutSupported() const override { return true; }
    void beginStatusUpdate() override { }
    void endStatusUpdate() override { }
    bool status(ProjectElement*, QString&, bool&, bool&, bool&) override { return true; }
    void add(ProjectElement* file, const QString& comment) override
    {
        record("add", file, comment);
    }
    void remove(ProjectElement* file) override { record("remove", file, QString()); }
    void getLatest(ProjectElement* file) override { record("getLatest", file, QString()); }
    QString getTemporary(ProjectElement*) override { return {}; }
    void checkOut(ProjectElement* file, const QString& comment, bool) override
    {
        record("checkOut", file, comment);
    }
    void undoCheckOut(ProjectElement* file, bool) override
    {
        record("undoCheckOut", file, QString());
    }
    void checkIn(ProjectElement* file, const QString& comment) override
    {
        record("checkIn", file, comment);
    }

    bool loggedIn = true;

private:
    void record(const char* call, ProjectElement* file, const QString& comment)
    {
        calls.append(QLatin1String(call) + QLatin1Char(' ') + file->name() + QLatin1Char(' ')
            + (comment.isNull() ? QStringLiteral("(null)") : comment));
    }
    QStringList& calls;
};

// The explorer's rows as the commands read them: one row per element, with the state the
// test gives it.
class ExplorerDouble : public SourceControlExplorer {
public:
    QTreeWidgetItem* currentSourceControlItem() const override { return current; }
    bool isFileOrSolution(QTreeWidgetItem*) const override { return true; }
    ProjectElement* element(QTreeWidgetItem* item) const override { return elements.value(item); }
    SourceControlItemState sourceControlState(QTreeWidgetItem* item) const override
    {
        return states.value(item);
    }
    void updateSourceControlStatus(QTreeWidgetItem*) override { }
    void saveBeforeAdd(ProjectElement*) override { }
    void refreshSourceControlStatus() override { ++statusRefreshes; }
    void refreshExplorer() override { ++redraws; }

    QTreeWidgetItem* row(ProjectElement* element, SourceControlItemState state = {})
    {
        auto* item = new QTreeWidgetItem(&tree);
        elements.insert(item, element);
        states.insert(item, state);
        return item;
    }

    QTreeWidget tree;
    QTreeWidgetItem* current = nullptr;
    QMap<QTreeWidgetItem*, ProjectElement*> elements;
    QMap<QTreeWidgetItem*, SourceControlItemState> states;
    int statusRefreshes = 0;
    int redraws = 0;
};

class SourceControlCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        solutionPath = fixture.exampleCopy(QStringLiteral("Sum.hzp"));
        window = fixture.makeWindow();
        window->openSolution(solutionPath);
        ASSERT_TRUE(theProjectSystem->hasSolution());
        fixture.settings().sourceControlProvider->setValue(QStringLiteral("VSS"));
        registerSourceControlProvider(QStringLiteral("VSS"), [this] {
            provider = new FakeProvider(calls);
            return provider;
        });
        createSourceControlProvider();
        ASSERT_NE(provider, nullptr);
        setSourceControlExplorer(&explorer);
        status = std::make_unique<SCShowStatusWindow>();
        // The status window's own questions are answered No.
        setModalDialogRunner([](QDialog*) { return 0; });
        setTextAsker([this](QWidget*, const QString& caption, const QString& label, const QString&,
                         bool* ok) {
            asked.append(caption + QLatin1Char('|') + label);
            *ok = !cancelComment;
            return QStringLiteral("my comment");
        });
    }
    void TearDown() override
    {
        setTextAsker({});
        setModalDialogRunner({});
        status.reset();
        setSourceControlExplorer(nullptr);
        destroySourceControlProvider();
        registerSourceControlProvider(QStringLiteral("VSS"), {});
        window->closeSolution();
        window.reset();
    }

    ProjectElement* sourceFile() const
    {
        return ProjectSystem::findFileElement(theProjectSystem->root(),
            Path(QFileInfo(solutionPath).absolutePath() + QStringLiteral("/sum.s")));
    }

    ShellFixture fixture;
    QString solutionPath;
    std::unique_ptr<VindleWindow> window;
    QStringList calls;
    FakeProvider* provider = nullptr;
    ExplorerDouble explorer;
    std::unique_ptr<SCShowStatusWindow> status;
    QStringList asked;
    bool cancelComment = false;
};

struct CommentCase {
    const char* name;
    void (VindleWindow::*command)();
    EnvironmentPropertyValue* EnvironmentPropertyMembers::*setting;
    const char* caption;
    const char* call;
};

const CommentCase commentCases[] = {
    { "check out", &VindleWindow::checkOut,
        &EnvironmentPropertyMembers::sourceControlCommentOnCheckout, "Check Out", "checkOut" },
    { "add", &VindleWindow::addToSourceControl,
        &EnvironmentPropertyMembers::sourceControlCommentOnAdd, "Add To Source Code Control",
        "add" },
    { "check in", &VindleWindow::checkInTo,
        &EnvironmentPropertyMembers::sourceControlCommentOnCheckin, "Check In", "checkIn" },
};

} // namespace

TEST_F(SourceControlCommands, CommentsAreAskedOnlyWhereTheSettingsSay)
{
    ProjectElement* file = sourceFile();
    ASSERT_NE(file, nullptr);
    SourceControlItemState state;
    state.controlled = true;
    state.different = true;
    explorer.current = explorer.row(file, state);
    for (const CommentCase& c : commentCases) {
        EnvironmentPropertyValue* setting = fixture.settings().*c.setting;
        const QString call = QLatin1String(c.call) + QStringLiteral(" sum.s ");

        setting->setValue(false);
        calls.clear();
        asked.clear();
        (window.get()->*c.command)();
        EXPECT_EQ(calls, QStringList { call + QStringLiteral("(null)") }) << c.name;
        EXPECT_TRUE(asked.isEmpty()) << c.name;

        setting->setValue(true);
        calls.clear();
        cancelComment = true;
        const int redraws = explorer.redraws;
        (window.get()->*c.command)();
        EXPECT_TRUE(calls.isEmpty()) << c.name;
        EXPECT_EQ(explorer.redraws, redraws) << c.name;
        EXPECT_EQ(asked, QStringList { QLatin1String(c.caption) + QStringLiteral("|Comment:") })
            << c.name;

        cancelComment = false;
        (window.get()->*c.command)();
        EXPECT_EQ(calls, QStringList { call + QStringLiteral("my comment") }) << c.name;
        EXPECT_EQ(explorer.redraws, redraws + 1) << c.name;
        setting->setValue(false);
    }
}

TEST_F(SourceControlCommands, CheckInSavesTheFilesEditorOrElseTheSolution)
{
    ProjectElement* file = sourceFile();
    ASSERT_NE(file, nullptr);
    auto* editor
        = dynamic_cast<VindleCodeEdit*>(window->openFile(file->filePath(), true, Edit::Modifiable));
    ASSERT_NE(editor, nullptr);
    fixture.settings().sourceControlCommentOnCheckin->setValue(false);
    QTest::keyClicks(editor, QStringLiteral("xyz"));
    ASSERT_TRUE(editor->isModified());
    SourceControlItemState state;
    state.different = true;
    explorer.current = explorer.row(file, state);
    window->checkInTo();
    EXPECT_FALSE(editor->isModified());
    QFile saved(file->filePath().toString());
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().startsWith("xyz"));

    // A project row saves the whole solution first.
    ProjectElement* project = file->parent();
    ASSERT_NE(project, nullptr);
    theProjectSystem->root()->setModified(true);
    ASSERT_TRUE(theProjectSystem->isSolutionModified());
    explorer.current = explorer.row(project, state);
    window->checkInTo();
    EXPECT_FALSE(theProjectSystem->isSolutionModified());
    EXPECT_EQ(
        calls.last(), QStringLiteral("checkIn ") + project->name() + QStringLiteral(" (null)"));
}

TEST_F(SourceControlCommands, GetLatestOnTheSolutionReopensItWhenTheExitCheckAllows)
{
    ProjectElement* solution = theProjectSystem->root();
    explorer.current = explorer.row(solution);
    window->showIdeState(VindleWindow::Building);
    window->getLatest();
    EXPECT_EQ(calls,
        QStringList {
            QStringLiteral("getLatest ") + solution->name() + QStringLiteral(" (null)") });
    EXPECT_EQ(theProjectSystem->root(), solution);
    EXPECT_EQ(fixture.questions,
        QStringList {
            QStringLiteral("Reload: You cannot exit/close while build is still in progress") });

    window->showIdeState(VindleWindow::Idle);
    explorer.current = explorer.row(solution);
    window->getLatest();
    ASSERT_TRUE(theProjectSystem->hasSolution());
    EXPECT_NE(theProjectSystem->root(), solution);
    EXPECT_EQ(QFileInfo(theProjectSystem->solutionFilePath()).canonicalFilePath(),
        QFileInfo(solutionPath).canonicalFilePath());
}

TEST_F(SourceControlCommands, ConnectingLogsInAndRefreshesWithoutACurrentItem)
{
    provider->loggedIn = false;
    window->openSourceCodeControlSystem();
    EXPECT_EQ(calls, QStringList { QStringLiteral("login") });
    EXPECT_EQ(explorer.statusRefreshes, 1);
    EXPECT_EQ(explorer.redraws, 1);
    window->refreshSourceControlStatus();
    EXPECT_EQ(explorer.statusRefreshes, 2);

    // The item commands do nothing without a current item.
    window->checkOut();
    window->getLatest();
    window->removeFromSourceControl();
    EXPECT_EQ(calls.size(), 1);
}

TEST_F(SourceControlCommands, UndoCheckOutReloadsTheFilesEditorUnlessTheUserDeclines)
{
    ProjectElement* file = sourceFile();
    ASSERT_NE(file, nullptr);
    auto* editor
        = dynamic_cast<VindleCodeEdit*>(window->openFile(file->filePath(), true, Edit::Modifiable));
    ASSERT_NE(editor, nullptr);
    QFile disk(file->filePath().toString());
    ASSERT_TRUE(disk.open(QIODevice::WriteOnly));
    disk.write("; the provider's copy\n");
    disk.close();

    // The status window asks about a file that differs; the answer here is No.
    SourceControlItemState state;
    state.different = true;
    explorer.current = explorer.row(file, state);
    window->undoCheckOut();
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_FALSE(editor->text().contains(QStringLiteral("provider's copy")));

    explorer.current = explorer.row(file);
    window->undoCheckOut();
    EXPECT_EQ(calls, QStringList { QStringLiteral("undoCheckOut sum.s (null)") });
    EXPECT_TRUE(editor->text().startsWith(QStringLiteral("; the provider's copy")));
    EXPECT_EQ(explorer.redraws, 1);
}
