/*
 * Checks the project explorer window on a copied demo solution: source-control marks, the property
 * pane, operations on file values, drags and session restore. The fixture registers a fake
 * provider under the name CVS and selects it, but does not create it. A test calls
 * createSourceControlProvider() when it wants one, and the factory then publishes the instance
 * through the file-wide pointer made, where the calls it received can be read.
 */
#include "buildsystem/MSP430BuildSystem.h"
#include "buildsystem/MSP430ProjectSystem.h"
#include "core/EnvironmentSettings.h"
#include "core/ProjectElement.h"
#include "core/ProjectPropertyValue.h"
#include "ide/images/EmbeddedImages.h"
#include "ide/project/ProjectItem.h"
#include "ide/project/ProjectItemDrag.h"
#include "ide/project/ProjectPropertyOperations.h"
#include "ide/project/ProjectWindow.h"
#include "ide/services/ExplorerServices.h"
#include "ide/settings/PropertiesWindow.h"
#include "ide/sourcecontrol/SourceControlProvider.h"

#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct ServicesDouble : ExplorerServices {
    void openTextEditorAt(const QString&, int, int) override { }
    QString buildConfiguration() const override { return QStringLiteral("Debug"); }
    void addFavorite(const QString&, const QString&) override { }
    void openFile(const QString& path) override { opened.append(path); }
    QStringList opened;
};

// A provider that answers per file name: main.c is controlled and checked out, the solution
// is controlled, everything else is not.
struct FakeProvider : SourceCodeControlSystemInterface {
    void saveSession(QDomDocument&, QDomElement&) override { }
    void loadSession(const QDomDocument&, const QDomElement&) override { }
    void login() override { }
    void logout() override { }
    bool isLoggedIn() const override { return true; }
    bool isCheckOutSupported() const override { return checkOutSupported; }
    void beginStatusUpdate() override { calls.append(QStringLiteral("begin")); }
    void endStatusUpdate() override { calls.append(QStringLiteral("end")); }
    // The text is filled in for any file, also where the result is false. util.c therefore gets
    // "$/Demo/util.c" and false, and only the return value can keep its status rows out of the
    // property list. The solution returns true through its kind, with checkedOut left false.
    bool status(ProjectElement* file, QString& text, bool& checkedOut, bool& different,
        bool& oldVersion) override
    {
        queried.append(file->name());
        text = QStringLiteral("$/Demo/") + file->name();
        checkedOut = file->name() == QStringLiteral("main.c");
        different = checkedOut;
        oldVersion = false;
        return checkedOut || file->kind() == ProjectElement::Solution;
    }
    void add(ProjectElement*, const QString&) override { }
    void remove(ProjectElement*) override { }
    void getLatest(ProjectElement*) override { }
    QString getTemporary(ProjectElement*) override { return {}; }
    void checkOut(ProjectElement*, const QString&, bool) override { }
    void undoCheckOut(ProjectElement*, bool) override { }
    void checkIn(ProjectElement*, const QString&) override { }

    bool checkOutSupported = true;
    QStringList calls;
    QStringList queried;
};

// Null until the registered factory first runs. Registering the provider does not set it, so a
// test has to call createSourceControlProvider() before it reads calls or queried.
FakeProvider* made = nullptr;

class ExplorerStatusTest : public ::testing::Test {
protected:
    ExplorerStatusTest()
    {
        settings.defineProperties(QStringLiteral(ORV_BUILD_DIR));
        QFile::copy(QStringLiteral(ORV_TEST_DATA "/Demo.hzp"), dir.filePath("Demo.hzp"));
        EXPECT_TRUE(window.loadSolution(dir.filePath("Demo.hzp")));
        registerSourceControlProvider(
            QStringLiteral("CVS"), [] { return made = new FakeProvider; });
        settings.sourceControlProvider->setValue(QStringLiteral("CVS"));
    }
    ~ExplorerStatusTest() override
    {
        destroySourceControlProvider();
        registerSourceControlProvider(QStringLiteral("CVS"), {});
        window.closeSolution();
    }
    ProjectItem* row(const QString& path)
    {
        // The path is given relative to the solution: "App;main.c" becomes the parts Demo, App and
        // main.c, matched from index 0 at the top item.
        return window.findItemByPath(
            window.getTopProjectItem(), (QStringLiteral("Demo;") + path).split(u';'), 0);
    }
    // The source-control rows at the end of the row's values, as "key=value".
    QStringList sourceControlRows(ProjectItem* item)
    {
        std::unique_ptr<PropertyValueList> list(window.propertyValues(item, "Common"));
        QStringList rows;
        for (PropertyValue* value : *list) {
            if (value->propertyClass()->name().startsWith(QStringLiteral("sccs_")))
                rows.append(value->propertyClass()->name() + u'=' + value->value());
        }
        return rows;
    }

    EnvironmentSettings settings;
    QTemporaryDir dir;
    MSP430ProjectSystem projects;
    MSP430BuildSystem system { QStringList() };
    ServicesDouble services;
    // Declared after projects and services because it is built from them, and so it is destroyed
    // before them.
    ProjectWindow window { projects, &services };
};

TEST_F(ExplorerStatusTest, ACheckedOutFileShowsTheMarkAndItsStatus)
{
    ProjectItem* main = row("App;main.c");
    // Taken before any status is known, as the reference image for both the marked and the
    // unmarked row.
    const QImage plain = main->icon().toImage();
    window.refreshSourceControlStatus();
    EXPECT_TRUE(sourceControlRows(main).isEmpty()) << "no provider yet";

    createSourceControlProvider();
    ASSERT_TRUE(made);
    window.refreshSourceControlStatus();
    EXPECT_EQ(made->calls, QStringList({ "begin", "end" }));
    // App, Src and Lib are missing here: project and folder rows are not asked about, just the
    // solution and the files.
    EXPECT_EQ(made->queried, QStringList({ "Demo", "main.c", "util.c" }));
    EXPECT_TRUE(main->controlled);
    EXPECT_NE(main->icon().toImage(), plain);
    EXPECT_EQ(row("App;Src;util.c")->icon().toImage(), plain);
    EXPECT_EQ(sourceControlRows(main),
        QStringList({ "sccs_checked_out=Yes", "sccs_different=Yes", "sccs_old_version=No",
            "sccs_status=Controlled", "sccs_file_path=$/Demo/main.c" }));
    EXPECT_TRUE(sourceControlRows(row("App;Src;util.c")).isEmpty());

    // The first of the five rows depends on check-out support, which is asked for again when the
    // values are built. Without it four rows stay and sccs_different leads.
    made->checkOutSupported = false;
    EXPECT_EQ(sourceControlRows(main).value(0), QStringLiteral("sccs_different=Yes"));
    EXPECT_EQ(sourceControlRows(main).size(), 4);
}

TEST_F(ExplorerStatusTest, AfterASolutionSaveOnlySolutionRowsAreQueried)
{
    createSourceControlProvider();
    // With both flags true only the solution is queried, so main.c keeps controlled false although
    // the fake would report it as controlled.
    window.updateSourceControlStatus(window.getTopProjectItem(), true, true);
    EXPECT_EQ(made->queried, QStringList { "Demo" });
    EXPECT_FALSE(row("App;main.c")->controlled);

    destroySourceControlProvider();
    // Set by hand so that a change can be seen: with no provider left, an update has to clear a
    // mark that an earlier provider gave.
    window.getTopProjectItem()->controlled = true;
    window.updateSourceControlStatus(window.getTopProjectItem(), false, false);
    EXPECT_FALSE(window.getTopProjectItem()->controlled);
}

TEST_F(ExplorerStatusTest, PropertiesFollowTheCurrentRowAndItsConfiguration)
{
    PropertiesWindow properties;
    window.setPropertiesWindow(&properties);
    window.listView()->setCurrentItem(row("App"));
    window.refresh();
    EXPECT_EQ(ProjectWindow::configurationPropertyClass()->enumerates(),
        QStringList({ "Common", "Debug", "Release" }));
    const PropertySet* set = properties.propertySet(QStringLiteral("project-settings"));
    ASSERT_TRUE(set);
    PropertyValue* configuration = set->list->find(ProjectWindow::configurationPropertyClass());
    ASSERT_TRUE(configuration);
    EXPECT_EQ(configuration->value(), QStringLiteral("Common"));

    // Choosing Debug in the Configuration row shows the next row's Debug values.
    configuration->setValue(QStringLiteral("Debug"));
    // valueChanged() takes a list row, so the value is wrapped in one that belongs to no tree. The
    // cast picks the constructor overload.
    PropertyListViewItem changed(static_cast<QTreeWidget*>(nullptr), nullptr, configuration);
    window.valueChanged(&changed);
    EXPECT_EQ(window.propertyConfiguration, QStringLiteral("Debug"));
    window.listView()->setCurrentItem(row("Lib"));
    window.refresh();
    // Looked up again because refresh() has run for another row since the first lookup.
    set = properties.propertySet(QStringLiteral("project-settings"));
    ASSERT_TRUE(set);
    bool debugValues = false;
    // One value that belongs to Debug is enough. The cast skips rows that are not project values
    // and so have no configuration name.
    for (PropertyValue* value : *set->list) {
        if (auto* own = dynamic_cast<ProjectPropertyValue*>(value))
            debugValues = debugValues || own->configurationName() == QStringLiteral("Debug");
    }
    EXPECT_TRUE(debugValues);
    EXPECT_EQ(set->list->find(ProjectWindow::configurationPropertyClass())->value(),
        QStringLiteral("Debug"));

    window.listView()->setCurrentItem(nullptr);
    window.refresh();
    EXPECT_FALSE(properties.propertySet(QStringLiteral("project-settings")));
}

TEST_F(ExplorerStatusTest, FileValuesOpenTheirExpandedPathAndOwnValuesGoBackToInherited)
{
    ProjectElement* app = row("App")->element;
    PropertyClass* map = system.propertyClass(QStringLiteral("linker_memory_map_file"));
    ASSERT_TRUE(map);
    ProjectPropertyOperations* operations = window.operations();
    // A path with a macro and a bare relative one must both end at map.xml in the solution's
    // folder.
    const char* values[] = { "$(ProjectDir)/map.xml", "map.xml" };
    for (const char* text : values) {
        // Without this the second round would find two paths in the list.
        services.opened.clear();
        ProjectSystem::setProjectProperty(app, map, "Common", QString::fromLatin1(text));
        ProjectPropertyValue own(map, "Common", app);
        EXPECT_EQ(operations->operations(&own), QStringList({ "Use &Inherited Value", "&Open" }));
        operations->perform(&own, QStringLiteral("&Open"));
        EXPECT_EQ(services.opened, QStringList { dir.filePath("map.xml") }) << text;
    }
    // Nothing is stored for Debug, so there is no own value to give up and only &Open is offered.
    // The operation texts carry their & and perform() takes them in the same form.
    ProjectPropertyValue inherited(map, "Debug", app);
    EXPECT_EQ(operations->operations(&inherited), QStringList { "&Open" });
    ProjectPropertyValue own(map, "Common", app);
    operations->perform(&own, QStringLiteral("Use &Inherited Value"));
    EXPECT_TRUE(ProjectSystem::elementPropertyValue(app, map, "Common").isEmpty());
    EXPECT_TRUE(operations->operations(nullptr).isEmpty());
}

TEST_F(ExplorerStatusTest, ADraggedRowCarriesOnlyTheExplorersFormat)
{
    window.listView()->clearSelection();
    EXPECT_FALSE(window.listView()->dragObject());
    row("App;main.c")->setSelected(true);
    std::unique_ptr<QMimeData> drag(window.listView()->dragObject());
    ASSERT_TRUE(drag);
    EXPECT_EQ(drag->formats(), QStringList { "x-tavolen/tavolen-project-item" });
    // The format's presence is the whole message: its data is empty, so a receiver has to test
    // hasFormat() and cannot read the row from the drag.
    EXPECT_TRUE(drag->data(QStringLiteral("x-tavolen/tavolen-project-item")).isEmpty());
    EXPECT_TRUE(drag->hasFormat(QStringLiteral("x-tavolen/tavolen-project-item")));
    EXPECT_FALSE(drag->hasFormat(QStringLiteral("text/plain")));
}

TEST_F(ExplorerStatusTest, SessionPathsExpandTheRowTheyName)
{
    const struct {
        const char* path;
        bool srcExpanded;
    } cases[] = { { "Demo;App;Src", true }, { "Nope;App;Src", false } };
    for (const auto& c : cases) {
        // The first case leaves Src expanded, so both rows are collapsed again before each round;
        // otherwise the unknown path would seem to expand it.
        row("App")->setExpanded(false);
        row("App;Src")->setExpanded(false);
        QDomDocument document;
        QDomElement element = document.createElement(QStringLiteral("Project"));
        QDomElement item = document.createElement(QStringLiteral("ProjectSessionItem"));
        item.setAttribute(QStringLiteral("path"), QString::fromLatin1(c.path));
        element.appendChild(item);
        window.loadSession(document, element);
        EXPECT_EQ(row("App;Src")->isExpanded(), c.srcExpanded) << c.path;
        // Only the named row changes: Src is expanded inside an App that stays collapsed.
        EXPECT_FALSE(row("App")->isExpanded()) << c.path;
    }
}

} // namespace
