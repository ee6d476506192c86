#include "ide/debugwindows/navigatorwindow/SourceBrowserWindow.h"

#include "buildsystem/DiagnosticParser.h"
#include "core/EnvironmentSettings.h"
#include "core/ProjectElement.h"
#include "core/ProjectSystem.h"
#include "core/PropertyClass.h"
#include "ide/commands/Actions.h"
#include "ide/images/EmbeddedImages.h"
#include "ide/toolwindows/BuildLog.h"
#include "ide/widgets/VindleAction.h"
#include "ide/widgets/VindlePopupMenu.h"

#include <QActionGroup>
#include <QFileInfo>
#include <QHash>
#include <QHeaderView>
#include <QPainter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Protected and private members wear a small mark over the icon of their kind.
QPixmap accessIcon(const QPixmap* base, int access)
{
    static QHash<QPair<const QPixmap*, int>, QPixmap> cache;
    if (!base)
        return QPixmap();
    if (access != SourceBrowserObject::Protected && access != SourceBrowserObject::Private)
        return *base;
    const auto key = qMakePair(base, access);
    auto it = cache.find(key);
    if (it != cache.end())
        return *it;
    QPixmap marked = *base;
    QPainter painter(&marked);
    painter.setPen(Qt::black);
    painter.setBrush(
        access == SourceBrowserObject::Protected ? QColor(Qt::yellow) : QColor(Qt::darkRed));
    painter.drawRect(marked.width() - 7, marked.height() - 7, 6, 6);
    painter.end();
    return *cache.insert(key, marked);
}

QPixmap nodeIcon(const SourceBrowserObject* node)
{
    switch (node->kind) {
    case SourceBrowserObject::Class:
        return *sourceNavigatorIcon1();
    case SourceBrowserObject::Method:
        return accessIcon(sourceNavigatorIcon2(), node->access);
    case SourceBrowserObject::Variable:
        return accessIcon(sourceNavigatorIcon3(), node->access);
    case SourceBrowserObject::Structure:
        return *sourceNavigatorIcon7();
    case SourceBrowserObject::Namespace:
        return *sourceNavigatorIcon9();
    default:
        return *helpAboutIcon();
    }
}

// Group rows sort before the navigator's own rows.
class GroupItem : public FolderListViewItem {
public:
    using FolderListViewItem::FolderListViewItem;
    bool operator<(const QTreeWidgetItem& other) const override
    {
        if (dynamic_cast<const SourceBrowserListViewItem*>(&other))
            return true;
        return FolderListViewItem::operator<(other);
    }
};

class PlainItem : public VindleListViewItem {
public:
    using VindleListViewItem::VindleListViewItem;
    bool operator<(const QTreeWidgetItem& other) const override
    {
        if (dynamic_cast<const SourceBrowserListViewItem*>(&other))
            return true;
        return VindleListViewItem::operator<(other);
    }
};

} // namespace

// ---- rows

SourceBrowserListViewItem::SourceBrowserListViewItem(QTreeWidget* parent, SourceBrowserObject* node)
    : VindleListViewItem(parent)
    , node_(node)
{
    setUp();
}

SourceBrowserListViewItem::SourceBrowserListViewItem(
    QTreeWidgetItem* parent, SourceBrowserObject* node)
    : VindleListViewItem(parent)
    , node_(node)
{
    setUp();
}

void SourceBrowserListViewItem::setUp()
{
    label = node_->displayName();
    setText(0, label);
    setPixmap(0, nodeIcon(node_));
}

bool SourceBrowserListViewItem::operator<(const QTreeWidgetItem& other) const
{
    const auto* o = dynamic_cast<const SourceBrowserListViewItem*>(&other);
    if (!o)
        return false;
    const auto* view = dynamic_cast<const SourceBrowserListView*>(treeWidget());
    const int mode = view ? view->displayMode() : SourceBrowserListView::Grouped;
    if (mode == SourceBrowserListView::ByType && node_->kind != o->node_->kind)
        return node_->kind < o->node_->kind;
    if (mode == SourceBrowserListView::ByAccess && node_->access != o->node_->access)
        return node_->access < o->node_->access;
    return QString::localeAwareCompare(label, o->label) < 0;
}

// ---- tree

SourceBrowserListView::SourceBrowserListView(QWidget* parent)
    : VindleListView(parent, "class-view")
{
    setHeaderLabels({ QStringLiteral("Data") });
    header()->hide();
    header()->setStretchLastSection(true);
    setRootIsDecorated(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSorting(0, true);
}

void SourceBrowserListView::setDisplayMode(int newMode)
{
    if (newMode == mode)
        return;
    const bool regroup = newMode == Grouped || mode == Grouped;
    mode = newMode;
    if (regroup)
        rebuild();
    else
        sortItems(0, Qt::AscendingOrder);
}

QTreeWidgetItem* SourceBrowserListView::group(QTreeWidgetItem* parent, const QString& title, bool)
{
    return new GroupItem(parent, title);
}

void SourceBrowserListView::dropIfEmpty(QTreeWidgetItem* g)
{
    if (g && g->childCount() == 0)
        delete g;
}

void SourceBrowserListView::rebuild()
{
    suspendSorting();
    clear();
    if (root_) {
        root_->name = QStringLiteral("Globals");
        expanding.clear();
        // The rows are made away from the view and handed to it at once: tens of thousands
        // of rows, each announced to the view as it came, would take most of a refresh.
        QTreeWidgetItem holder;
        addContainer(root_, &holder, true);
        addTopLevelItems(holder.takeChildren());
        for (int i = 0; i < topLevelItemCount(); ++i) {
            if (auto* g = dynamic_cast<GroupItem*>(topLevelItem(i)))
                g->setOpen(true);
        }
    }
    resumeSorting();
}

void SourceBrowserListView::addContainer(
    SourceBrowserContainer* c, QTreeWidgetItem* parent, bool topLevel)
{
    QTreeWidgetItem* e = parent;
    if (c != root_) {
        e = new SourceBrowserListViewItem(parent, c);
        topLevel = false;
    }
    expanding.insert(c);

    if (!c->baseClasses().empty()) {
        QTreeWidgetItem* bases = group(e, QStringLiteral("Bases and Interfaces"), topLevel);
        for (const auto& base : c->baseClasses()) {
            SourceBrowserContainer* known = root_->findClass(base->name);
            if (known && !expanding.contains(known)) {
                addContainer(known, bases, false);
                continue;
            }
            auto* plain = new PlainItem(bases, { base->name });
            plain->setPixmap(0,
                accessIcon(sourceNavigatorIcon1(),
                    base->isProtected()     ? SourceBrowserObject::Protected
                        : base->isPrivate() ? SourceBrowserObject::Private
                                            : SourceBrowserObject::Public));
        }
        dropIfEmpty(bases);
    }

    const bool grouped = mode == Grouped;
    const auto section = [&](const char* title) {
        return grouped ? group(e, QString::fromLatin1(title), topLevel) : e;
    };
    const auto close = [&](QTreeWidgetItem* g) {
        if (grouped)
            dropIfEmpty(g);
    };

    QTreeWidgetItem* g = section("Namespaces");
    for (SourceBrowserContainer* n : c->namespaces())
        addContainer(n, g, false);
    close(g);
    g = section("Classes");
    for (SourceBrowserContainer* k : c->classes()) {
        if (!expanding.contains(k))
            addContainer(k, g, false);
    }
    close(g);
    g = section("Structures");
    for (SourceBrowserContainer* s : c->structures())
        addStructure(s, g);
    close(g);
    g = section("Functions");
    for (SourceBrowserMethod* m : c->methods())
        new SourceBrowserListViewItem(g, m);
    close(g);
    g = section("Variables");
    for (SourceBrowserVariable* v : c->variables())
        new SourceBrowserListViewItem(g, v);
    close(g);
    expanding.remove(c);
}

void SourceBrowserListView::addStructure(SourceBrowserContainer* s, QTreeWidgetItem* parent)
{
    if (expanding.contains(s))
        return;
    expanding.insert(s);
    auto* item = new SourceBrowserListViewItem(parent, s);
    for (SourceBrowserContainer* nested : s->structures())
        addStructure(nested, item);
    for (SourceBrowserVariable* v : s->variables())
        new SourceBrowserListViewItem(item, v);
    expanding.remove(s);
}

void SourceBrowserListView::goToDefinition()
{
    go(true);
}

void SourceBrowserListView::goToDeclaration()
{
    go(false);
}

void SourceBrowserListView::go(bool definitionFirst)
{
    auto* item = dynamic_cast<SourceBrowserListViewItem*>(currentItem());
    if (!item || !host_)
        return;
    const SourceBrowserObject* n = item->node();
    const bool definition = !n->definitionFile.isEmpty() && n->definitionLine >= 0;
    const bool declaration = !n->declarationFile.isEmpty() && n->declarationLine >= 0;
    if (definition && (definitionFirst || !declaration))
        host_->navigateToSource(n->definitionFile, n->definitionLine);
    else if (declaration)
        host_->navigateToSource(n->declarationFile, n->declarationLine);
}

// ---- window

class SourceBrowserWindow::LogAdapter : public SourceBrowserLog {
public:
    explicit LogAdapter(BuildLog* log)
        : log(log)
    {
    }
    void beginGroup(const QString& text, int flags) override { log->beginGroup(text, flags); }
    void endGroup(const QString& text) override
    {
        if (text.isNull())
            log->endGroup();
        else
            log->endGroup(text);
    }
    void addResult(const DiagnosticData& d, int flags) override { log->addResult(d, flags); }

private:
    BuildLog* log;
};

SourceBrowserWindow::SourceBrowserWindow(QWidget* parent)
    : QWidget(parent)
    , list(new SourceBrowserListView(this))
    , log(new BuildLog(this, "SourceBrowserBuildLog"))
    , logAdapter(std::make_unique<LogAdapter>(log))
    , root_(std::make_unique<SourceBrowserContainer>())
    , scanner(std::make_unique<SourceBrowserParser>(root_.get(), logAdapter.get()))
{
    setObjectName(QStringLiteral("$ide_class_browser"));
    // The main window shows the pane as a page of its output window.
    log->hide();
    list->setRoot(root_.get());
    setWindowTitle(QStringLiteral("Source Navigator"));
    Actions* commands = Actions::instance();
    setWindowIcon(commands && commands->showSourceNavigator ? commands->showSourceNavigator->icon()
                                                            : QIcon(*showSourceNavigatorIcon()));

    groupingDefinition = std::make_unique<PropertyClass>(
        QStringLiteral("Environment/Source Browser/Group By"), PropertyClass::Enumeration,
        QStringList { QStringLiteral("SortAlphabetically"), QStringLiteral("SortType"),
            QStringLiteral("SortAccess"), QStringLiteral("GroupType") },
        QStringLiteral("(Internal Settings)"), QStringLiteral("(Internal Source Browser State)"),
        QStringLiteral("(Internal State)"), QStringLiteral("GroupType"));
    grouping = std::make_unique<EnvironmentPropertyValue>(groupingDefinition.get());

    const auto make = [this](const char* menuText, const char* text, const char* name, bool toggle,
                          const QPixmap* icon, const char* tip, const char* whatsThis) {
        auto* a = new VindleAction(QString::fromUtf8(text), icon ? QIcon(*icon) : QIcon(),
            QString::fromUtf8(menuText), QKeySequence(), this, name, toggle);
        a->setStatusTip(QString::fromUtf8(tip));
        a->setWhatsThis(QString::fromUtf8(whatsThis));
        return a;
    };
    goToDefinitionAction
        = make("Go To &Definition", "Go To Definition", "SymbolBrowserGoToDefinition", false,
            editGoToDefinitionIcon(), "Displays a symbol definition.",
            "<b>Go To Definition</b><p>Opens the source file and positions the cursor where the "
            "symbol is defined.");
    goToDeclarationAction
        = make("Go To De&claration", "Go To Declaraction", "SymbolBrowserGoToDeclaraction", false,
            editGoToDeclarationIcon(), "Displays a symbol declaration.",
            "<b>Go To Declaration</b><p>Opens the source file and positions the cursor where the "
            "symbol is declared.");
    refreshAction = make("&Refresh", "Refresh", "SourceBrowserRefresh", false, viewRefreshIcon(),
        "Re-parses the project and synchronizes the symbol navigator display.",
        "<b>Refresh Symbol Browser</b><p>Re-parses the project and synchronizes the symbol "
        "navigator display.");
    sortByTypeAction = make("Sort By &Type", "Sort By Type", "SourceBrowserSortByType", true,
        sourceBrowserSortByTypeIcon(), "Displays symbols sorted by their type.",
        "<b>Sort By Type</b><p>Displays symbols sorted by their type.");
    sortByAccessAction = make("Sort By Acc&ess", "Sort By Access", "SourceBrowserSortByAccess",
        true, sourceBrowserSortByAccessIcon(), "Displays symbols sorted by their accessibility.",
        "<b>Sort By Access</b><p>Displays symbols sorted by their accessibility.");
    sortAlphabeticallyAction
        = make("Sort &Alphabetically", "Sort Alphabetically", "SourceBrowserSortAlphabetically",
            true, sourceBrowserSortAlphabeticallyIcon(), "Displays symbols sorted on their name.",
            "<b>Sort Alphabetically</b><p>Displays symbols sorted on their name.");
    groupByTypeAction = make("&Group By Type", "Group By Type", "SourceBrowserGroupByType", true,
        sourceBrowserGroupByTypeIcon(), "Displays symbols grouped by their type.",
        "<b>Group By Type</b><p>Displays symbols grouped by their type.");
    sortGroup = new QActionGroup(this);
    sortGroup->setExclusive(true);
    for (QAction* a :
        { sortByTypeAction, sortByAccessAction, sortAlphabeticallyAction, groupByTypeAction })
        sortGroup->addAction(a);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QToolBar(QStringLiteral("Source Navigator Toolbar"), this);
    bar->setObjectName(QStringLiteral("source-navigator-tool-bar"));
    cycleButton = new QToolButton(bar);
    cycleButton->setAutoRaise(true);
    cycleButton->setToolTip(QStringLiteral("Cycle Grouping"));
    cycleButton->setStatusTip(QStringLiteral("Cycle through the ways the symbols can be grouped."));
    auto* menu = new VindlePopupMenu(cycleButton);
    menu->addAction(sortAlphabeticallyAction);
    menu->addAction(sortByTypeAction);
    menu->addAction(sortByAccessAction);
    menu->insertSeparator();
    menu->addAction(groupByTypeAction);
    cycleButton->setMenu(menu);
    cycleButton->setPopupMode(QToolButton::MenuButtonPopup);
    bar->addWidget(cycleButton);
    bar->addSeparator();
    bar->addAction(goToDefinitionAction);
    bar->addAction(goToDeclarationAction);
    bar->addSeparator();
    if (commands && commands->sourceBrowserBack && commands->sourceBrowserForward) {
        bar->addAction(commands->sourceBrowserBack);
        bar->addAction(commands->sourceBrowserForward);
        bar->addSeparator();
    }
    bar->addAction(refreshAction);
    auto* stretch = new QWidget(bar);
    stretch->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addWidget(stretch);
    layout->addWidget(bar);
    layout->addWidget(list, 100);

    connect(goToDefinitionAction, &VindleAction::activated, list,
        &SourceBrowserListView::goToDefinition);
    connect(list, &QTreeWidget::itemDoubleClicked, list, &SourceBrowserListView::goToDefinition);
    connect(list, &QTreeWidget::itemActivated, list, &SourceBrowserListView::goToDefinition);
    connect(goToDeclarationAction, &VindleAction::activated, list,
        &SourceBrowserListView::goToDeclaration);
    connect(refreshAction, &VindleAction::activated, this, &SourceBrowserWindow::refresh);
    connect(sortAlphabeticallyAction, &VindleAction::activated, this,
        &SourceBrowserWindow::sortAlphabetically);
    connect(sortByTypeAction, &VindleAction::activated, this, &SourceBrowserWindow::sortByType);
    connect(sortByAccessAction, &VindleAction::activated, this, &SourceBrowserWindow::sortByAccess);
    connect(groupByTypeAction, &VindleAction::activated, this, &SourceBrowserWindow::groupByType);
    connect(cycleButton, &QToolButton::clicked, this, &SourceBrowserWindow::cycleGrouping);
    if (EnvironmentSettings* settings = EnvironmentSettings::current())
        connect(settings, &EnvironmentSettings::settingChanged, this,
            &SourceBrowserWindow::settingChanged);

    setUpGrouping();
    setFocusProxy(list);
}

SourceBrowserWindow::~SourceBrowserWindow()
{
    // The rows point into the model: they go first.
    list->clear();
}

void SourceBrowserWindow::setHost(SourceBrowserHost* newHost)
{
    host = newHost;
    list->setHost(newHost);
}

VindleAction* SourceBrowserWindow::action(const char* name) const
{
    return findChild<VindleAction*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
}

void SourceBrowserWindow::show()
{
    QWidget::show();
    if (!parsed) {
        refresh();
        parsed = true;
    }
}

void SourceBrowserWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!parsed) {
        refresh();
        parsed = true;
    }
}

void SourceBrowserWindow::invalidate()
{
    parsed = false;
    if (isVisible()) {
        refresh();
        parsed = true;
    }
}

void SourceBrowserWindow::settingChanged(const QString&)
{
    // The list's font follows the IDE's; the navigator has no font setting of its own.
}

void SourceBrowserWindow::setUpGrouping()
{
    const int mode
        = std::clamp(int(groupingDefinition->enumerates().indexOf(grouping->stringValue())), 0, 3);
    VindleAction* const actions[]
        = { sortAlphabeticallyAction, sortByTypeAction, sortByAccessAction, groupByTypeAction };
    cycleButton->setIcon(actions[mode]->icon());
    actions[mode]->setChecked(true);
    list->setDisplayMode(mode);
}

void SourceBrowserWindow::setGrouping(int mode)
{
    grouping->setStringValue(groupingDefinition->enumerates().value(mode));
    setUpGrouping();
}

void SourceBrowserWindow::sortAlphabetically()
{
    setGrouping(0);
}

void SourceBrowserWindow::sortByType()
{
    setGrouping(1);
}

void SourceBrowserWindow::sortByAccess()
{
    setGrouping(2);
}

void SourceBrowserWindow::groupByType()
{
    setGrouping(3);
}

void SourceBrowserWindow::cycleGrouping()
{
    int mode = 0;
    if (sortAlphabeticallyAction->isChecked())
        mode = 1;
    else if (sortByTypeAction->isChecked())
        mode = 2;
    else if (sortByAccessAction->isChecked())
        mode = 3;
    setGrouping(mode);
}

void SourceBrowserWindow::refresh()
{
    log->clear();
    list->clear();
    scanned.clear();
    ProjectSystem* system = host ? host->projectSystem() : nullptr;
    ProjectElement* project = host ? host->activeProject() : nullptr;
    if (!system || !project)
        return;

    QStringList headers;
    QStringList sources;
    QSet<QString> present;
    for (ProjectElement* p : system->dependencyList(project, host->buildConfiguration())) {
        for (ProjectElement* file : ProjectSystem::files(p)) {
            const QString path = file->filePath().toString();
            if (path.isEmpty())
                continue;
            present.insert(path);
            const QString lower = path.toLower();
            const bool header = lower.endsWith(QLatin1String(".h"));
            const bool source = lower.endsWith(QLatin1String(".cpp"))
                || lower.endsWith(QLatin1String(".cxx")) || lower.endsWith(QLatin1String(".cc"))
                || lower.endsWith(QLatin1String(".c"));
            if (!header && !source)
                continue;
            const auto known = scanTimes.constFind(path);
            if (known != scanTimes.constEnd() && QFileInfo(path).lastModified() < *known)
                continue;
            (header ? headers : sources).append(path);
            root_->removeFile(path);
        }
    }
    for (QStringList* files : { &headers, &sources }) {
        files->sort();
        files->removeDuplicates();
    }
    for (auto it = scanTimes.begin(); it != scanTimes.end();) {
        if (present.contains(it.key())) {
            ++it;
            continue;
        }
        root_->removeFile(it.key());
        it = scanTimes.erase(it);
    }

    const auto scanAll = [&](const QStringList& files, const QString& title) {
        log->beginGroup(title, 0x5100);
        for (const QString& path : files) {
            scanner->parseFile(path);
            scanTimes.insert(path, QDateTime::currentDateTime());
            scanned.append(path);
        }
        log->endGroup();
    };
    scanAll(headers, QStringLiteral("Parsing header files"));
    scanAll(sources, QStringLiteral("Parsing source files"));
    log->addMessage(QStringLiteral("Parse complete"), 0x100);
    list->rebuild();
}

QList<EditorFunction> SourceBrowserWindow::functions(const QString& text, const QString& fileName)
{
    SourceBrowserContainer own;
    SourceBrowserParser parser(&own, nullptr);
    parser.beginFile(text, fileName);
    QList<EditorFunction> found;
    for (const SourceBrowserMethod* m : own.methods())
        found.append({ m->displayName(), m->definitionLine });
    return found;
}

bool SourceBrowserWindow::findSymbol(const QString& word, EditorSymbol& symbol)
{
    const SourceBrowserObject* node = root_->methodsNamed(word).value(0);
    if (!node)
        node = root_->findVariable(word);
    if (!node)
        return false;
    symbol.definitionFile = node->definitionFile;
    symbol.definitionLine = node->definitionLine;
    symbol.declarationFile = node->declarationFile;
    symbol.declarationLine = node->declarationLine;
    return true;
}
