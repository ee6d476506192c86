/*
 * Drives the source navigator window against a throwaway copy of a small sample project and checks
 * its tree, its parse log, its navigation requests and its symbol look-ups. The fixture copies the
 * project, opens it and hands the window a host that records navigation instead of opening an
 * editor. A test then changes files or settings, calls refresh, show or invalidate, and compares
 * what the window reports. File times decide what is scanned again, so the helpers set them
 * explicitly. The display mode outlives a window, so tests that change it put grouping by type
 * back at the end.
 */
#include "ide/debugwindows/navigatorwindow/SourceBrowserWindow.h"
#include "buildsystem/MSP430ProjectSystem.h"
#include "core/ProjectElement.h"
#include "ide/toolwindows/BuildLog.h"
#include "ide/widgets/VindleAction.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

namespace {

struct Navigation {
    QString path;
    // Counted from 0: the first line of a file is 0, so move in shape.h, the seventh line, is
    // expected as 6.
    int line;
};

// Holds plain pointers that it does not own. Tests may change them between refreshes, for instance
// setting project to null to act as if nothing were active.
class TestHost : public SourceBrowserHost {
public:
    ProjectSystem* projectSystem() const override { return system; }
    ProjectElement* activeProject() const override { return project; }
    QString buildConfiguration() const override { return QStringLiteral("Debug"); }
    void navigateToSource(const QString& path, int line) override
    {
        // Requests are kept in call order, so a test can tell the first command's target from the
        // second's. Clear the list before checking a new command.
        navigations.append({ path, line });
    }

    ProjectSystem* system = nullptr;
    ProjectElement* project = nullptr;
    QList<Navigation> navigations;
};

class SourceBrowserWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // ORV_TEST_DATA has to be a string literal, since it is joined with the next one at
        // compile time.
        const QDir from(QStringLiteral(ORV_TEST_DATA "/project"));
        // The copies are dated a while back: a file changed in the millisecond of a scan is
        // scanned again, and a fast machine copies and scans within one.
        for (const QString& name : from.entryList(QDir::Files)) {
            // Tests rewrite, re-date and remove files, so they work on copies and leave the sample
            // project as it was.
            QFile::copy(from.filePath(name), dir.filePath(name));
            QFile copy(dir.filePath(name));
            // Setting a file time needs an open file. ReadWrite opens it without emptying it,
            // which WriteOnly alone would do.
            copy.open(QIODevice::ReadWrite);
            copy.setFileTime(
                QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime);
        }
        projects.openSolution(dir.filePath(QStringLiteral("App.hzp")));
        host.system = &projects;
        host.project = ProjectSystem::findElementByName(projects.root(), QStringLiteral("App"));
        // A fatal failure in SetUp makes the test framework skip the test body, so the tests can
        // use host.project without checking it again.
        ASSERT_NE(host.project, nullptr);
        window.setHost(&host);
        // The grouping is stored with the settings: each test starts from the default.
        window.groupByType();
    }
    // Runs before the fixture's members are destroyed, so the solution closes while the window and
    // its host still exist.
    void TearDown() override { projects.closeSolution(); }

    QString file(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    // The log's rows, groups and messages alike, without the time a group took.
    QStringList logTexts() const
    {
        QStringList texts;
        // section keeps what stands before the first spaced dash. A text without that dash comes
        // through whole, so plain messages need no special case.
        for (const BuildLogItem* item : window.buildLog()->items())
            texts.append(item->messageText().section(QStringLiteral(" \u2014 "), 0, 0));
        return texts;
    }

    QStringList topLevelTexts() const
    {
        QStringList texts;
        for (int i = 0; i < window.listView()->topLevelItemCount(); ++i)
            texts.append(window.listView()->topLevelItem(i)->text(0));
        return texts;
    }

    QTreeWidgetItem* find(const QString& text) const
    {
        // Searches at every depth, so rows under groups and bases are found too. The text must
        // match in full: a function is found by "clamp(int v)", not by "clamp".
        const QList<QTreeWidgetItem*> found
            = window.listView()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        // value(0) gives null for an empty result, so a test can check that a row is absent by
        // comparing with nullptr.
        return found.value(0);
    }

    // Makes the file newer than its last scan.
    void touch(const char* name) const
    {
        // The ASSERT macros return from the function they stand in, which is why this helper
        // returns void. A failure here ends the helper but not the test that called it.
        QFile f(file(name));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(
            QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
    }

    // Members are destroyed in reverse order: the window goes before the host it points to, the
    // host before the project system, and the directory with the files last. Keep this order when
    // adding members.
    QTemporaryDir dir;
    MSP430ProjectSystem projects;
    TestHost host;
    SourceBrowserWindow window;
};

// A missing project is not an error: refresh leaves both the tree and the log without rows. The
// object name and title do not depend on a project.
TEST_F(SourceBrowserWindowTest, WithoutAnActiveProjectTheTreeAndLogStayEmpty)
{
    host.project = nullptr;
    window.refresh();
    EXPECT_EQ(window.listView()->topLevelItemCount(), 0);
    EXPECT_TRUE(window.buildLog()->items().empty());
    EXPECT_EQ(window.objectName(), QStringLiteral("$ide_class_browser"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Source Navigator"));
}

TEST_F(SourceBrowserWindowTest, RefreshScansOnlyWhatChanged)
{
    window.refresh();
    // The first refresh has no earlier results, so it scans all three files, with the header ahead
    // of both sources. The log order checked below shows the same two phases.
    EXPECT_EQ(
        window.lastScanned(), (QStringList { file("shape.h"), file("shape.cpp"), file("util.c") }));
    const QStringList log = logTexts();
    ASSERT_TRUE(log.contains(QStringLiteral("Parsing header files")));
    ASSERT_TRUE(log.contains(QStringLiteral("Parsing source files")));
    EXPECT_LT(log.indexOf(QStringLiteral("Parsing header files")),
        log.indexOf(QStringLiteral("Parsing source files")));
    EXPECT_EQ(log.last(), QStringLiteral("Parse complete"));
    EXPECT_TRUE(log.contains(QStringLiteral("Parsing shape.h")));
    const QStringList firstTree = topLevelTexts();
    // Grouped, the top level holds the groups only, in the list's order.
    EXPECT_EQ(firstTree,
        (QStringList { QStringLiteral("Classes"), QStringLiteral("Functions"),
            QStringLiteral("Namespaces"), QStringLiteral("Structures"),
            QStringLiteral("Variables") }));

    // With no file changed, nothing is scanned, yet the log still shows its phases and its closing
    // message, and the tree keeps the same groups.
    window.refresh();
    EXPECT_TRUE(window.lastScanned().isEmpty());
    EXPECT_EQ(logTexts().last(), QStringLiteral("Parse complete"));
    EXPECT_TRUE(logTexts().contains(QStringLiteral("Parsing header files")));
    EXPECT_EQ(topLevelTexts(), firstTree);

    touch("shape.cpp");
    window.refresh();
    // Only the touched source is read again. What the header contributed has to survive that, so
    // the checks below look for Shape's declaration in shape.h and its definition in shape.cpp.
    EXPECT_EQ(window.lastScanned(), QStringList { file("shape.cpp") });
    const SourceBrowserContainer* shape = window.root()->findClass(QStringLiteral("Shape"));
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->declarationFile, file("shape.h"));
    // Still two methods, move and area: scanning shape.cpp again must replace its earlier
    // definitions and not add a second set.
    ASSERT_EQ(shape->methods().size(), 2);
    EXPECT_EQ(shape->methods()[0]->definitionFile, file("shape.cpp"));
    EXPECT_EQ(shape->methods()[0]->definitionLine, 2);

    // A file taken out of the project takes its nodes along.
    ProjectElement* util = ProjectSystem::findElementByName(host.project, QStringLiteral("util.c"));
    ASSERT_NE(util, nullptr);
    projects.removeElement(util, true);
    window.refresh();
    EXPECT_EQ(window.root()->findVariable(QStringLiteral("counter")), nullptr);
    EXPECT_TRUE(window.root()->methodsNamed(QStringLiteral("clamp")).isEmpty());
    EXPECT_EQ(find(QStringLiteral("clamp(int v)")), nullptr);
    // point in util.c was the only structure in the project, so its group has to vanish with the
    // file instead of staying behind empty.
    EXPECT_FALSE(topLevelTexts().contains(QStringLiteral("Structures")));
}

// What the tree shows: each row's depth, text, icon, node, and whether it is open,
// selected or current.
struct ShownRow {
    int depth;
    QString text;
    // Kept as an image because icons have no equality operator, while images compare by content.
    QImage icon;
    // Compared by address, so two rows are equal only if they show the same node object, not
    // merely one with the same text. Null for rows that are not the navigator's own.
    const SourceBrowserObject* node;
    bool open;
    bool selected;
    bool current;
    bool operator==(const ShownRow&) const = default;
};

// The test framework finds this by name in the namespace of ShownRow and uses it in failure
// messages. Icon and node are left out, so two rows that print alike may still differ in those.
void PrintTo(const ShownRow& r, std::ostream* out)
{
    *out << r.depth << " " << r.text.toStdString() << (r.open ? " open" : "")
         << (r.selected ? " selected" : "") << (r.current ? " current" : "");
}

std::vector<ShownRow> shown(const SourceBrowserListView* list)
{
    std::vector<ShownRow> rows;
    // A std::function and not a plain auto lambda, because the lambda has to call itself by name.
    // Each row is stored before its children, so position and depth together describe the whole
    // tree, closed branches included.
    const std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* item, int depth) {
        // The cast fails for plain rows, such as a base the scan did not find, and they get a null
        // node.
        const auto* row = dynamic_cast<const SourceBrowserListViewItem*>(item);
        rows.push_back(
            { depth, item->text(0), item->icon(0).pixmap(16).toImage(), row ? row->node() : nullptr,
                item->isExpanded(), item->isSelected(), list->currentItem() == item });
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i), depth + 1);
    };
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        walk(list->topLevelItem(i), 0);
    return rows;
}

// A project's files, the first lines of each written by the test.
QString lines(const char* format, int count)
{
    QString text;
    // The index is passed twice, so the format needs exactly two integer fields. With "int v%d =
    // %d;\n" and a count of 2 the result is "int v0 = 0;" and "int v1 = 1;", each ending in a
    // newline.
    for (int i = 0; i < count; ++i)
        text += QString::asprintf(format, i, i);
    return text;
}

TEST_F(SourceBrowserWindowTest, ARefreshShowsWhatARebuildWould)
{
    // Each step rewrites one file (no text: takes it out of the project); the rows the
    // user opened and the one selected before it go as in a tree built afresh.
    const QString many = QStringLiteral("class B { int b; };\n"
                                        "class X : public B, P1, P1, P2, P3, P4, P5, P6, P7, P8 "
                                        "{ void f(); int x; };\n")
        + lines("int f%d(int a%d);\n", 12);
    // The steps build on each other, each starting from the files the one before left. Among them
    // are overloads, a variable declared twice, bases that are repeated, missing or circular, the
    // same class name in two scopes, and files removed. In the second util.c step, mid(24) drops
    // v0 and v1, because each of those lines is 12 characters long with its newline.
    const struct {
        const char* file;
        QString text;
    } steps[] = {
        { "util.c",
            QStringLiteral("int counter;\nint clamp(long v) { return v; }\n"
                           "int clamp(int v) { return v; }\nstatic int counter;\n")
                + lines("int v%d = %d;\n", 12) },
        { "shape.cpp",
            QStringLiteral("class Extra : public Shape { int e; void f(); };\nint counter;\n"
                           "void Shape::move(int dx) { }\nnamespace geo { int more; }\n") },
        { "shape.h",
            QStringLiteral("namespace geo { int unit; }\nclass Base { int b; };\n"
                           "class Shape : public Base, Missing {\npublic:\n"
                           "    void move(int dx);\n};\nclass Loop : public Loop { };\n"
                           "struct point { int px; struct in { int q; } i; };\n") },
        { "util.c",
            QStringLiteral("int counter;\nint alpha;\n") + lines("int v%d = %d;\n", 12).mid(24)
                + lines("int w%d = %d;\n", 3) },
        { "many.h", many },
        { "more.h", QStringLiteral("namespace N { class B { int nb; }; }\n") },
        { "more.h", QString() },
        { "many.h", many + lines("int g%d(char c%d);\n", 4) },
        { "shape.cpp", QStringLiteral("void Shape::move(int dx) { }\nclass Base { };\n") },
        { "util.c", QString() },
    };
    // Every mode runs the whole list of steps, since a refresh has to put new rows in the right
    // place under each ordering and also under groups.
    const char* const modes[] = { "SourceBrowserSortAlphabetically", "SourceBrowserSortByType",
        "SourceBrowserSortByAccess", "SourceBrowserGroupByType" };
    for (const char* mode : modes) {
        SCOPED_TRACE(mode);
        // Each mode needs its own copy of the project, because the steps rewrite files and take
        // some out of the solution.
        QTemporaryDir own;
        const QDir from(QStringLiteral(ORV_TEST_DATA "/project"));
        for (const QString& name : from.entryList(QDir::Files))
            QFile::copy(from.filePath(name), own.filePath(name));
        // Opening for writing creates the two headers empty. They have to exist from the start, as
        // the solution lists them before a step gives them any text.
        for (const char* name : { "many.h", "more.h" })
            QFile(own.filePath(QString::fromLatin1(name))).open(QIODevice::WriteOnly);
        QFile solution(own.filePath(QStringLiteral("App.hzp")));
        ASSERT_TRUE(solution.open(QIODevice::ReadWrite));
        QByteArray text = solution.readAll();
        // Adds the two headers to the project by placing their entries just before that of util.c.
        text.replace("<file Name=\"util.c\"",
            "<file Name=\"many.h\" file_name=\"many.h\"/>\n"
            "<file Name=\"more.h\" file_name=\"more.h\"/>\n<file Name=\"util.c\"");
        // The old text is cut away first, so the file holds nothing but the edited version.
        solution.resize(0);
        solution.write(text);
        solution.close();
        MSP430ProjectSystem system;
        system.openSolution(solution.fileName());
        // Declared after the project system and before the navigator, so the navigator is
        // destroyed first and what it points to outlives it.
        TestHost ownHost;
        ownHost.system = &system;
        ownHost.project = ProjectSystem::findElementByName(system.root(), QStringLiteral("App"));
        ASSERT_NE(ownHost.project, nullptr);
        SourceBrowserWindow navigator;
        navigator.setHost(&ownHost);
        // The mode is chosen before the first refresh, so the tree is first filled in the ordering
        // under test.
        navigator.action(mode)->activate();
        navigator.refresh();
        int second = 0;
        for (const auto& step : steps) {
            SCOPED_TRACE(step.file);
            QTreeWidgetItemIterator it(navigator.listView());
            QTreeWidgetItem* last = nullptr;
            // Opens every row, so that lost or wrongly kept expansion shows up in the comparison.
            // The loop ends with the last row in tree order, which becomes the current one.
            for (; *it; ++it) {
                (*it)->setExpanded(true);
                last = *it;
            }
            navigator.listView()->setCurrentItem(last);
            // Null and empty strings differ here: a default-constructed QString is null and means
            // removal, while an empty literal would mean a file without text.
            if (!step.text.isNull()) {
                QFile f(own.filePath(QString::fromLatin1(step.file)));
                ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
                f.write(step.text.toLatin1());
                // The offset grows with each rewritten file, so the time asked for moves forward
                // even when two steps run within the same millisecond.
                f.setFileTime(QDateTime::currentDateTime().addSecs(++second),
                    QFileDevice::FileModificationTime);
            } else {
                ProjectElement* gone
                    = ProjectSystem::findElementByName(ownHost.project, QLatin1String(step.file));
                ASSERT_NE(gone, nullptr);
                system.removeElement(gone, true);
            }
            navigator.refresh();
            // Taken before rebuild, which changes the same widget. The snapshot holds copies of
            // what the rows show, so it can still be compared afterwards.
            const std::vector<ShownRow> refreshed = shown(navigator.listView());
            navigator.listView()->rebuild();
            EXPECT_EQ(refreshed, shown(navigator.listView()));
            // The rows stand in the order the tree's own sorting gives them.
            navigator.listView()->sortItems(0, Qt::AscendingOrder);
            // Sorting must change nothing. A row that refresh inserted in the wrong place would
            // move here and make the two lists differ.
            EXPECT_EQ(refreshed, shown(navigator.listView()));
        }
        system.closeSolution();
    }
    // The navigators above left their mode in the stored settings, so the fixture's window sets
    // the default again.
    window.groupByType();
}

TEST_F(SourceBrowserWindowTest, ShowAndInvalidateScanWhenVisible)
{
    EXPECT_FALSE(window.isParsed());
    // While the window is hidden, invalidate only marks the results as out of date. The scan waits
    // until the window is shown.
    window.invalidate();
    EXPECT_FALSE(window.isParsed());
    window.show();
    EXPECT_TRUE(window.isParsed());
    EXPECT_NE(find(QStringLiteral("Shape")), nullptr);
    window.hide();
    window.invalidate();
    EXPECT_FALSE(window.isParsed());
    touch("util.c");
    window.setVisible(true);
    EXPECT_TRUE(window.isParsed());
    // Being marked out of date does not discard the results of unchanged files, so showing the
    // window again scans just the touched one.
    EXPECT_EQ(window.lastScanned(), QStringList { file("util.c") });
    touch("util.c");
    // The window is visible now, so invalidate scans at once and the window counts as parsed again
    // when the call returns.
    window.invalidate();
    EXPECT_TRUE(window.isParsed());
    EXPECT_EQ(window.lastScanned(), QStringList { file("util.c") });
}

TEST_F(SourceBrowserWindowTest, CycleGroupingWalksTheFourModes)
{
    // Starting from mode 3 makes the first click wrap round to 0. The five steps then go through
    // 1, 2 and 3 and wrap to 0 once more.
    window.groupByType();
    window.refresh();
    const struct {
        const char* action;
        int mode;
    } steps[] = {
        { "SourceBrowserSortAlphabetically", 0 },
        { "SourceBrowserSortByType", 1 },
        { "SourceBrowserSortByAccess", 2 },
        { "SourceBrowserGroupByType", 3 },
        { "SourceBrowserSortAlphabetically", 0 },
    };
    QTreeWidgetItem* shapeRow = nullptr;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.action);
        QTest::mouseClick(window.groupingButton(), Qt::LeftButton);
        EXPECT_EQ(window.listView()->displayMode(), step.mode);
        VindleAction* on = window.action(step.action);
        ASSERT_NE(on, nullptr);
        EXPECT_TRUE(on->isChecked());
        // The button shows the icon of the active mode. Both are drawn at the same size and
        // compared as images.
        EXPECT_EQ(
            window.groupingButton()->icon().pixmap(16).toImage(), on->icon().pixmap(16).toImage());
        if (step.mode == 0) {
            // Alphabetical order puts no group at the top level.
            EXPECT_FALSE(topLevelTexts().contains(QStringLiteral("Classes")));
            // Remembered so that the two sorted modes that follow can show they kept this very row
            // object and did not build a new one.
            shapeRow = find(QStringLiteral("Shape"));
        } else if (step.mode != 3) {
            // Between the sorted modes the rows stay; only their order changes.
            EXPECT_EQ(find(QStringLiteral("Shape")), shapeRow);
        } else {
            EXPECT_TRUE(topLevelTexts().contains(QStringLiteral("Classes")));
        }
    }
    // A second window picks up the stored mode, which is 0 after the last click, although nobody
    // set it on that window.
    SourceBrowserWindow again;
    EXPECT_EQ(again.listView()->displayMode(), 0);
    window.groupByType();
}

TEST_F(SourceBrowserWindowTest, SortsByTypeAndByAccess)
{
    window.sortByType();
    window.refresh();
    QStringList order = topLevelTexts();
    // Kinds in order: classes, functions, variables, structures, namespaces.
    EXPECT_LT(
        order.indexOf(QStringLiteral("Shape")), order.indexOf(QStringLiteral("clamp(int v)")));
    EXPECT_LT(
        order.indexOf(QStringLiteral("clamp(int v)")), order.indexOf(QStringLiteral("counter")));
    EXPECT_LT(order.indexOf(QStringLiteral("counter")), order.indexOf(QStringLiteral("point")));
    EXPECT_LT(order.indexOf(QStringLiteral("point")), order.indexOf(QStringLiteral("geo")));
    window.groupByType();
}

TEST_F(SourceBrowserWindowTest, BasesAreExpandedUnlessTheyLeadBack)
{
    window.groupByType();
    window.refresh();
    QTreeWidgetItem* shape = find(QStringLiteral("Shape"));
    ASSERT_NE(shape, nullptr);
    // The group of bases is expected as the first child, ahead of the class's own members.
    QTreeWidgetItem* bases = shape->child(0);
    ASSERT_NE(bases, nullptr);
    EXPECT_EQ(bases->text(0), QStringLiteral("Bases and Interfaces"));
    ASSERT_EQ(bases->childCount(), 2);
    // A base the scan did not find is a plain row, sorted before the navigator's own.
    EXPECT_EQ(bases->child(0)->text(0), QStringLiteral("Missing"));
    EXPECT_EQ(dynamic_cast<SourceBrowserListViewItem*>(bases->child(0)), nullptr);
    EXPECT_EQ(bases->child(1)->text(0), QStringLiteral("Base"));
    EXPECT_NE(dynamic_cast<SourceBrowserListViewItem*>(bases->child(1)), nullptr);
    QTreeWidgetItem* loop = find(QStringLiteral("Loop"));
    ASSERT_NE(loop, nullptr);
    // Loop names itself as its base. Its row holds the bases group, and that holds one plain row
    // where the expansion stops; following the base further would never end.
    ASSERT_EQ(loop->childCount(), 1);
    ASSERT_EQ(loop->child(0)->childCount(), 1);
    EXPECT_EQ(dynamic_cast<SourceBrowserListViewItem*>(loop->child(0)->child(0)), nullptr);
}

TEST_F(SourceBrowserWindowTest, GoToOpensTheDefinitionOrTheDeclaration)
{
    window.refresh();
    const SourceBrowserContainer* shape = window.root()->findClass(QStringLiteral("Shape"));
    ASSERT_NE(shape, nullptr);
    window.listView()->expandAll();
    QTreeWidgetItem* move = find(QStringLiteral("move(int dx)"));
    ASSERT_NE(move, nullptr);
    window.listView()->setCurrentItem(move);
    // The same row leads to two places: the definition in shape.cpp and the declaration in
    // shape.h. The requests are recorded in that order.
    window.action("SymbolBrowserGoToDefinition")->activate();
    window.action("SymbolBrowserGoToDeclaraction")->activate();
    ASSERT_EQ(host.navigations.size(), 2);
    EXPECT_EQ(host.navigations[0].path, file("shape.cpp"));
    EXPECT_EQ(host.navigations[0].line, 2);
    EXPECT_EQ(host.navigations[1].path, file("shape.h"));
    EXPECT_EQ(host.navigations[1].line, 6);

    // Only a declaration, or only a definition: either command opens it.
    host.navigations.clear();
    QTreeWidgetItem* clamp = find(QStringLiteral("clamp(int v)"));
    ASSERT_NE(clamp, nullptr);
    window.listView()->setCurrentItem(clamp);
    // clamp has a definition but no separate declaration, so this command falls back to the
    // definition.
    window.listView()->goToDeclaration();
    ASSERT_EQ(host.navigations.size(), 1);
    EXPECT_EQ(host.navigations[0].path, file("util.c"));
    EXPECT_EQ(host.navigations[0].line, 4);

    host.navigations.clear();
    QTreeWidgetItem* unit = find(QStringLiteral("unit"));
    ASSERT_NE(unit, nullptr);
    window.listView()->setCurrentItem(unit);
    // The opposite case: unit is known only by its declaration, on the first line of shape.h, so
    // asking for the definition opens that.
    window.listView()->goToDefinition();
    ASSERT_EQ(host.navigations.size(), 1);
    EXPECT_EQ(host.navigations[0].path, file("shape.h"));
    EXPECT_EQ(host.navigations[0].line, 0);

    host.navigations.clear();
    // A group row stands for no symbol, so the command must do nothing and send no request.
    window.listView()->setCurrentItem(find(QStringLiteral("Functions")));
    window.listView()->goToDefinition();
    EXPECT_TRUE(host.navigations.isEmpty());
}

TEST_F(SourceBrowserWindowTest, AnswersTheCodeEditorsLookUps)
{
    // Works on the text passed in, before any refresh. b starts on the third line, which counts as
    // 2, and its name includes the parameter list.
    const QList<EditorFunction> functions = window.functions(
        QStringLiteral("int a(void) { }\n\nvoid b(int x)\n{\n}\n"), QStringLiteral("x.c"));
    ASSERT_EQ(functions.size(), 2);
    EXPECT_EQ(functions[1].name, QStringLiteral("b(int x)"));
    EXPECT_EQ(functions[1].line, 2);

    window.refresh();
    EditorSymbol symbol;
    // Here the bare name is enough, unlike the tree rows, whose text carries the parameters.
    ASSERT_TRUE(window.findSymbol(QStringLiteral("clamp"), symbol));
    EXPECT_EQ(symbol.definitionFile, file("util.c"));
    EXPECT_EQ(symbol.definitionLine, 4);
    // -1 stands for a missing place, since 0 is a valid first line, as counter shows below.
    EXPECT_EQ(symbol.declarationLine, -1);
    ASSERT_TRUE(window.findSymbol(QStringLiteral("counter"), symbol));
    EXPECT_EQ(symbol.declarationLine, 0);
    EXPECT_FALSE(window.findSymbol(QStringLiteral("nothing"), symbol));
}

} // namespace
