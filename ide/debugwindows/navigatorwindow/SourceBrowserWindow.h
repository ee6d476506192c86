#pragma once

#include "ide/debugwindows/navigator/SourceBrowserModel.h"
#include "ide/debugwindows/navigator/SourceBrowserParser.h"
#include "ide/editors/ide/EditorNeighbours.h"
#include "ide/services/SessionObject.h"
#include "ide/widgets/VindleListView.h"

#include <QDateTime>
#include <QMap>
#include <QSet>
#include <QWidget>

#include <memory>

class BuildLog;
class EnvironmentPropertyValue;
class ProjectElement;
class ProjectSystem;
class PropertyClass;
class QActionGroup;
class QToolButton;
class VindleAction;

// What the navigator needs of the main window.
class SourceBrowserHost {
public:
    virtual ~SourceBrowserHost() = default;
    virtual ProjectSystem* projectSystem() const = 0;
    // Null when no project is active.
    virtual ProjectElement* activeProject() const = 0;
    virtual QString buildConfiguration() const = 0;
    // Opens the file at the line (from 0), recording the place left for going back.
    virtual void navigateToSource(const QString& path, int line) = 0;
};

// The row of one model node; the node belongs to the navigator's root.
class SourceBrowserListViewItem : public VindleListViewItem {
public:
    SourceBrowserListViewItem(QTreeWidget* parent, SourceBrowserObject* node);
    SourceBrowserListViewItem(QTreeWidgetItem* parent, SourceBrowserObject* node);

    SourceBrowserObject* node() const { return node_; }

    bool operator<(const QTreeWidgetItem& other) const override;
    // The order of the list's display mode.
    bool lessThan(const SourceBrowserListViewItem& other, int mode) const;

private:
    friend class SourceBrowserListView;

    void setUp();

    SourceBrowserObject* node_;
    // The node's serial when the row was made: the row stands for that node only, even
    // after the node went and another took its address.
    quint64 serial;
    // The text shown, kept for sorting, which compares rows often.
    QString label;
    // Where the node came among its siblings in the model when the rows were last placed.
    int order = 0;
};

// The tree of the model: at the top what the root holds, below each container its bases,
// namespaces, classes, structures, functions and variables, in groups in mode 3.
class SourceBrowserListView : public VindleListView {
    Q_OBJECT

public:
    enum Mode { Alphabetical = 0, ByType = 1, ByAccess = 2, Grouped = 3 };

    explicit SourceBrowserListView(QWidget* parent = nullptr);
    ~SourceBrowserListView() override;

    void setRoot(SourceBrowserContainer* root) { root_ = root; }
    void setHost(SourceBrowserHost* host) { host_ = host; }
    int displayMode() const { return mode; }
    // Re-sorts between the sorted modes, rebuilds to or from the grouped one.
    void setDisplayMode(int mode);
    void rebuild();
    // Brings the tree to what rebuild() would show, keeping the rows of what is still
    // there: after a refresh that rescanned a few files, few rows change.
    void updateRows();

public slots:
    void goToDefinition();
    void goToDeclaration();

private:
    class Level;

    void go(bool definitionFirst);
    void addContainer(SourceBrowserContainer* c, Level& parent);
    void addStructure(SourceBrowserContainer* s, Level& parent);
    void addBase(const QString& name, int access, Level& parent);
    void addLeaf(SourceBrowserObject* node, Level& parent);
    // The group row is the parent's last row until closed; closing drops it when empty.
    Level openGroup(Level& parent, const QString& title);
    void closeGroup(Level& group, Level& parent);
    void finish(Level& level);

    SourceBrowserContainer* root_ = nullptr;
    SourceBrowserHost* host_ = nullptr;
    int mode = Grouped;
    // The classes being expanded: a base that leads back to one of them is a plain row.
    QSet<const SourceBrowserContainer*> expanding;
    // A row below the top-level groups was opened since the tree was built.
    bool openedBelowTop = false;
    // The newest serial of a node the list made a row for, and that when the pass began.
    quint64 newestSerial = 0;
    quint64 seenSerial = 0;
};

// The docked source navigator. It scans the active project's headers and sources (and
// those of the projects it depends on), again only those changed since, into its root,
// and reports into its own build-log pane.
class SourceBrowserWindow : public QWidget, public SessionObject, public EditorSourceNavigator {
    Q_OBJECT

public:
    explicit SourceBrowserWindow(QWidget* parent = nullptr);
    ~SourceBrowserWindow() override;

    void setHost(SourceBrowserHost* host);
    SourceBrowserListView* listView() const { return list; }
    BuildLog* buildLog() const { return log; }
    SourceBrowserContainer* root() const { return root_.get(); }
    bool isParsed() const { return parsed; }
    // The files scanned by the last refresh, headers first.
    const QStringList& lastScanned() const { return scanned; }
    VindleAction* action(const char* name) const;
    QToolButton* groupingButton() const { return cycleButton; }

    void saveSession(QDomDocument&, QDomElement&) override { }
    void loadSession(const QDomDocument&, const QDomElement&) override { }

    // A code editor's own scan of its text: its functions with their definition lines.
    QList<EditorFunction> functions(const QString& text, const QString& fileName) override;
    // The first function, else the variable, of that name in the navigator's root.
    bool findSymbol(const QString& word, EditorSymbol& symbol) override;

public slots:
    void show();
    void invalidate();
    void settingChanged(const QString& key);
    void setUpGrouping();
    void refresh();
    void sortAlphabetically();
    void sortByType();
    void sortByAccess();
    void groupByType();
    void cycleGrouping();

protected:
    // Shown by the dock site rather than through show(), the window scans all the same.
    void showEvent(QShowEvent* event) override;

private:
    void setGrouping(int mode);

    class LogAdapter;

    SourceBrowserListView* list;
    BuildLog* log;
    std::unique_ptr<LogAdapter> logAdapter;
    std::unique_ptr<SourceBrowserContainer> root_;
    std::unique_ptr<SourceBrowserParser> scanner;
    std::unique_ptr<PropertyClass> groupingDefinition;
    std::unique_ptr<EnvironmentPropertyValue> grouping;
    VindleAction* goToDefinitionAction;
    VindleAction* goToDeclarationAction;
    VindleAction* refreshAction;
    VindleAction* sortByTypeAction;
    VindleAction* sortByAccessAction;
    VindleAction* sortAlphabeticallyAction;
    VindleAction* groupByTypeAction;
    QActionGroup* sortGroup;
    QToolButton* cycleButton;
    SourceBrowserHost* host = nullptr;
    bool parsed = false;
    QMap<QString, QDateTime> scanTimes;
    QStringList scanned;
};
