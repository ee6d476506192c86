#include "ide/main/ToolWindowRegistration.h"

#include "core/HException.h"
#include "core/Path.h"
#include "core/ProjectElement.h"
#include "core/ProjectSystem.h"
#include "core/gui/FileType.h"
#include "debugger/SymbolInformation.h"
#include "ide/debugwindows/navigatorwindow/SourceBrowserWindow.h"
#include "ide/editors/code/CodeEdit.h"
#include "ide/editors/ide/EditorNeighbours.h"
#include "ide/project/ProjectItem.h"
#include "ide/project/ProjectWindow.h"
#include "ide/services/ActiveProjectServices.h"
#include "ide/services/BrowserView.h"
#include "ide/services/BuildServices.h"
#include "ide/services/ExplorerServices.h"
#include "ide/services/FileOpenServices.h"
#include "ide/services/MainWindowServices.h"
#include "ide/services/ShellServices.h"
#include "ide/settings/PropertiesWindow.h"
#include "ide/shell/VindleWindow.h"
#include "ide/sourcecontrol/SCShowStatusWindow.h"
#include "ide/toolwindows/BuildLog.h"
#include "ide/toolwindows/ClipboardRingWindow.h"
#include "ide/toolwindows/FavoritesWindow.h"
#include "ide/toolwindows/FindWindow.h"
#include "ide/toolwindows/OutputWindow.h"
#include "ide/toolwindows/TerminalEmulatorWindow.h"
#include "ide/toolwindows/WindowsWindow.h"
#include "ide/toolwindows/help/HelpLists.h"
#include "ide/toolwindows/help/HelpSystem.h"
#include "ide/toolwindows/help/HelpView.h"
#include "ide/toolwindows/help/HelpWindows.h"
#include "ide/toolwindows/help/TipOfTheDay.h"
#include "ide/toolwindows/help/viewer/PDFViewer.h"
#include "ide/widgets/VindleHost.h"
#include "ide/widgets/VindleStatusBar.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QPointer>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTreeWidgetItemIterator>
#include <QUrl>

namespace {

// What the explorer and the favorites ask of the main window, answered by whichever main
// window is alive.
class ProgramWindowServices : public ExplorerServices, public FileOpenServices {
public:
    void openTextEditorAt(const QString& path, int line, int column) override
    {
        if (MainWindowServices* services = mainWindowServices())
            services->goToLocation(Path(path), line + 1, column);
    }
    QString buildConfiguration() const override
    {
        VindleWindow* window = VindleWindow::instance();
        return window ? window->buildConfiguration() : QString();
    }
    void addFavorite(const QString& text, const QString& link) override
    {
        if (auto* favorites
            = qobject_cast<FavoritesWindow*>(findGuiObject(QStringLiteral("favoritesWindow"))))
            favorites->addFavorite(text, link);
    }
    bool objectFileSizes(const QString& path, std::uint32_t& code, std::uint32_t& data) override
    {
        VindleWindow* window = VindleWindow::instance();
        std::unique_ptr<ObjectFileInterface> file
            = window ? window->objectFileInterface(Path(path)) : nullptr;
        if (!file)
            return false;
        try {
            code = file->codeSize();
            data = file->dataSize();
        } catch (const HException&) {
            // A file the object format cannot read shows no sizes rather than stopping the
            // refresh of every other row.
            return false;
        }
        return true;
    }
    void openFile(const QString& path) override
    {
        if (MainWindowServices* services = mainWindowServices())
            services->openFile(Path(path));
    }
    void refreshIdeState() override
    {
        if (VindleWindow* window = VindleWindow::instance())
            window->updateGUI();
    }
    void showStatusMessage(const QString& text) override
    {
        if (MainWindowServices* services = mainWindowServices())
            services->showMessage(text);
    }
    void openFileAs(const QString& path, OpenKind kind) override
    {
        VindleWindow* window = VindleWindow::instance();
        if (!window)
            return;
        switch (kind) {
        case OpenAsText:
            window->openTextFile(Path(path), true, Edit::Modifiable);
            break;
        case OpenAsBinary:
            window->openBinaryFile(Path(path), true, Edit::Modifiable);
            break;
        case OpenAsHTML:
            window->openHTMLFile(Path(path), true, Edit::Modifiable);
            break;
        case OpenInWebBrowser:
            window->showURL(path);
            break;
        }
    }
    void editFile(const QString& path) override
    {
        if (VindleWindow* window = VindleWindow::instance())
            window->editFile(Path(path), true);
    }
    void runFile(const QString& path) override
    {
        if (VindleWindow* window = VindleWindow::instance())
            window->runFile(Path(path));
    }
    bool saveSolution() override
    {
        VindleWindow* window = VindleWindow::instance();
        return window && window->saveSolution();
    }
    bool busy() const override
    {
        VindleWindow* window = VindleWindow::instance();
        return window && window->ideState() == VindleWindow::Building;
    }
    bool fileTypeActions(const QString& path, quint32& capabilities, quint32& defaults) override
    {
        VindleWindow* window = VindleWindow::instance();
        FileType* type = window ? window->fileTypeMap().find(Path(path)) : nullptr;
        if (!type)
            return false;
        capabilities = type->capabilities();
        defaults = type->defaultActions();
        return true;
    }
    bool activateEditor(const QString& path) override
    {
        VindleWindow* window = VindleWindow::instance();
        QWidget* editor = window ? window->findEditor(Path(path)) : nullptr;
        if (editor)
            window->focusEdit(editor);
        return editor != nullptr;
    }
    void disassembleFile(const QString& path) override
    {
        VindleWindow* window = VindleWindow::instance();
        if (FileType* type = window ? window->fileTypeMap().find(Path(path)) : nullptr)
            type->open(Path(path), nullptr);
    }
    void giveRoom(QWidget* window, int width) override
    {
        if (VindleWindow* main = VindleWindow::instance())
            main->giveRoom(window, width);
    }
    void showFolder(const QString& directory) override
    {
        // The desktop's file manager shows the folder; nothing waits for it.
        QDesktopServices::openUrl(QUrl::fromLocalFile(QDir::fromNativeSeparators(directory)));
    }
};

// What the source navigator asks of the main window.
class ProgramNavigatorHost : public SourceBrowserHost {
public:
    ProjectSystem* projectSystem() const override { return theProjectSystem; }
    ProjectElement* activeProject() const override
    {
        auto* explorer
            = dynamic_cast<ActiveProjectServices*>(findGuiObject(QStringLiteral("ProjectWindow")));
        return explorer ? explorer->activeProject() : nullptr;
    }
    QString buildConfiguration() const override
    {
        VindleWindow* window = VindleWindow::instance();
        return window ? window->buildConfiguration() : QString();
    }
    void navigateToSource(const QString& path, int line) override
    {
        if (MainWindowServices* services = mainWindowServices())
            services->goToLocation(Path(path), line + 1, 0);
    }
};

ProgramWindowServices& windowServices()
{
    static ProgramWindowServices services;
    return services;
}

// The explorer's rows as the Source Control Status window and the source-control commands
// read them. It lives as long as the explorer and answers for it only while it does.
class ExplorerSourceControl : public QObject, public SourceControlExplorer {
public:
    explicit ExplorerSourceControl(ProjectWindow* explorer)
        : QObject(explorer)
        , explorer(explorer)
    {
        // The commands' states follow the explorer's current row.
        connect(explorer->listView(), &QTreeWidget::currentItemChanged, this,
            [] { updateSourceControlActions(); });
        // A saved file is asked for again, so its row shows it modified at once.
        if (VindleWindow* window = VindleWindow::instance())
            connect(window, &VindleWindow::fileSaved, this, &ExplorerSourceControl::fileSaved);
    }
    ~ExplorerSourceControl() override
    {
        if (sourceControlExplorer() == this)
            setSourceControlExplorer(nullptr);
    }

    QTreeWidgetItem* currentSourceControlItem() const override { return explorer->currentItem(); }
    bool isFileOrSolution(QTreeWidgetItem* item) const override
    {
        auto* row = static_cast<ProjectItem*>(item);
        return row->isFile() || row->isSolution();
    }
    ProjectElement* element(QTreeWidgetItem* item) const override
    {
        return static_cast<ProjectItem*>(item)->element;
    }
    QTreeWidgetItem* sourceControlItem(ProjectElement* element) const override
    {
        return explorer->findItem(element);
    }
    SourceControlItemState sourceControlState(QTreeWidgetItem* item) const override
    {
        auto* row = static_cast<ProjectItem*>(item);
        SourceControlItemState state;
        state.controlled = row->controlled;
        state.userText = row->sourceControlFilePath;
        state.checkedOut = row->checkedOut;
        state.different = row->different;
        state.oldVersion = row->oldVersion;
        return state;
    }
    void updateSourceControlStatus(QTreeWidgetItem* item) override
    {
        explorer->updateSourceControlStatus(static_cast<ProjectItem*>(item), false, false);
    }
    void saveBeforeAdd(ProjectElement* element) override
    {
        VindleWindow* window = VindleWindow::instance();
        if (!window || !element)
            return;
        if (element->kind() != ProjectElement::File) {
            window->saveSolution();
            return;
        }
        if (auto* edit = dynamic_cast<Edit*>(window->findEditor(element->filePath())))
            edit->save();
    }
    void refreshSourceControlStatus() override { explorer->refreshSourceControlStatus(); }
    void refreshExplorer() override { explorer->refresh(); }

private:
    void fileSaved(const Path& path)
    {
        bool found = false;
        for (QTreeWidgetItemIterator it(explorer->listView()); *it; ++it) {
            auto* row = static_cast<ProjectItem*>(*it);
            if (row->isFile() && row->element && row->element->filePath() == path) {
                explorer->updateSourceControlStatus(row, false, false);
                found = true;
            }
        }
        if (!found)
            return;
        explorer->refresh();
        updateSourceControlActions();
    }

    ProjectWindow* explorer;
};

// Every code editor, whoever makes it, hands what it cuts and copies to the clipboard
// ring; an editor is seen once, when it is first polished.
class ClipboardRingFeed : public QObject {
public:
    explicit ClipboardRingFeed(ClipboardRingWindow* ring)
        : QObject(ring)
        , ring(ring)
    {
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::Polish)
            if (auto* editor = qobject_cast<CodeEdit*>(object)) {
                connect(editor, &CodeEdit::textCut, ring, &ClipboardRingWindow::addClipboardItem,
                    Qt::UniqueConnection);
                connect(editor, &CodeEdit::textCopied, ring, &ClipboardRingWindow::addClipboardItem,
                    Qt::UniqueConnection);
            }
        return false;
    }

private:
    ClipboardRingWindow* ring;
};

// The help system as the main window asks for it.
class ProgramHelp : public QObject, public HelpService {
public:
    explicit ProgramHelp(HelpSystem* help)
        : QObject(help)
        , help(help)
    {
        ShellServices::setHelp(this);
    }
    ~ProgramHelp() override
    {
        if (ShellServices::help() == this)
            ShellServices::setHelp(nullptr);
    }

    QString firstTopicUrl() const override
    {
        if (HelpContentsList* list = contents())
            for (QTreeWidgetItemIterator it(list); *it; ++it)
                if (const QString url = static_cast<HelpContentsListItem*>(*it)->url(true);
                    !url.isEmpty())
                    return url;
        return {};
    }
    QList<QuickLink> quickLinks() const override
    {
        QList<QuickLink> links;
        for (const HelpSystem::QuickLink& link : help->quickLinks())
            links.append({ link.name, link.url });
        return links;
    }
    void syncToURL(const QString& url) override
    {
        HelpContentsList* list = contents();
        if (!list)
            return;
        for (QTreeWidgetItemIterator it(list); *it; ++it)
            if (static_cast<HelpContentsListItem*>(*it)->url(true) == url) {
                // Selecting the entry must not load its page again.
                const QSignalBlocker quiet(list);
                list->setCurrentItem(*it);
                list->scrollToItem(*it);
                return;
            }
    }
    void reload() override { help->initialize(); }
    bool findPage(const QString& page, QString& title, QString& url) const override
    {
        HelpContentsWidget* widget = help->contentsWindow();
        const QString local
            = page.startsWith(QLatin1String("file:")) ? QUrl(page).toLocalFile() : page;
        HelpContentsListItem* entry = widget ? widget->findItemByUrl(local) : nullptr;
        if (entry)
            entry = entry->pageItem();
        if (!entry)
            return false;
        title = entry->title();
        url = entry->url(true);
        return true;
    }
    bool hasNextTopic() const override
    {
        return help->contentsWindow() && help->contentsWindow()->hasNextTopic();
    }
    bool hasPreviousTopic() const override
    {
        return help->contentsWindow() && help->contentsWindow()->hasPreviousTopic();
    }

private:
    HelpContentsList* contents() const
    {
        return help->contentsWindow() ? help->contentsWindow()->contentsList() : nullptr;
    }

    HelpSystem* help;
};

// The build log's counts reach the main window's build pane.
struct BuildCountsToWindow : BuildStatusServices {
    void setBuildErrorCounts(int errors, int warnings, int notes) override
    {
        if (window)
            window->setBuildErrorCounts(errors, warnings, notes);
    }
    QPointer<VindleWindow> window;
};

// The code editors mark the lines that the IDE build log's diagnostics point at.
struct BuildLogForEditors : EditorBuildLog {
    QList<DiagnosticData> diagnostics() const override
    {
        QList<DiagnosticData> found;
        if (log)
            for (BuildLogItem* item : log->items())
                if (!item->diagnostic.path.isEmpty())
                    found.append(item->diagnostic);
        return found;
    }
    QPointer<BuildLog> log;
};

// The help view as the main window's internal browser.
class ProgramBrowserView : public HelpView, public BrowserView {
public:
    // Named as the help's contents window is, so that F1 in a page leads to the page on
    // the help windows rather than to no page at all.
    explicit ProgramBrowserView(QWidget* parent)
        : HelpView(parent, "$ide_help_window")
    {
    }
    QWidget* viewWidget() override { return this; }
    void setContents(const QString& html, const QString& title, const QString& context) override
    {
        HelpView::setContents(html, title, context);
    }
    void showFile(const QString& url, const QString& title) override { setSource(url, title); }
    void findWords(const QStringList& words) override { HelpView::findWords(words); }
    void setHelpTextSize(int points) override { HelpView::setHelpTextSize(points); }
};

// Set once the program's windows are registered: a start-up without them has no help.
bool programWindows = false;

} // namespace

void connectMessageSource(VindleWindow* window, QWidget* source, const QString& paneName)
{
    if (!window || !source)
        return;
    auto* output = qobject_cast<OutputWindow*>(findGuiObject(QStringLiteral("OutputWindow")));
    if (!output)
        return;
    output->addPane(paneName, source);
    if (auto* log = qobject_cast<BuildLog*>(source)) {
        QObject::connect(log, &BuildLog::locateResult, window,
            [window](const DiagnosticData& result) { window->locateOutputLogResult(result); });
        QObject::connect(log, &BuildLog::message, window, &VindleWindow::showMessage);
        // Edits move the lines the log's results point at.
        QObject::connect(window, &VindleWindow::fileLinesChanged, log, &BuildLog::fileLinesChanged);
        if (auto* bar = qobject_cast<VindleStatusBar*>(window->statusBar())) {
            QObject::connect(log, &BuildLog::error, bar, &VindleStatusBar::error);
            QObject::connect(log, &BuildLog::warning, bar, &VindleStatusBar::warning);
            QObject::connect(log, &BuildLog::note, bar, &VindleStatusBar::note);
        }
    }
}

void registerToolWindowFactories()
{
    programWindows = true;
    ShellServices::registerToolWindowFactory(QStringLiteral("TipOfTheDayWindow"),
        [](QWidget* parent) { return new TipOfTheDay(parent); });
    ShellServices::registerToolWindowFactory(
        QStringLiteral("ProjectWindow"), [](QWidget* parent) -> QWidget* {
            if (!theProjectSystem)
                return nullptr;
            // The main window's layer may make an explorer that carries its own commands.
            ProjectWindow* explorer = nullptr;
            if (const ShellServices::ProjectWindowMaker maker = ShellServices::projectWindowMaker())
                explorer = maker(*theProjectSystem, &windowServices(), parent);
            if (!explorer)
                explorer = new ProjectWindow(*theProjectSystem, &windowServices(), parent);
            setSourceControlExplorer(new ExplorerSourceControl(explorer));
            return explorer;
        });
    ShellServices::registerToolWindowFactory(QStringLiteral("TerminalEmulatorWindow"),
        [](QWidget* parent) { return new TerminalEmulatorWindow(parent); });
    ShellServices::registerToolWindowFactory(
        QStringLiteral("favoritesWindow"), [](QWidget* parent) {
            // The links show their file type's icon, as the main window's registry knows it.
            VindleWindow* window = VindleWindow::instance();
            return new FavoritesWindow(
                &windowServices(), window ? &window->fileTypeMap() : nullptr, parent);
        });
    ShellServices::registerToolWindowFactory(
        QStringLiteral("clipboardRingWindow"), [](QWidget* parent) {
            auto* ring = new ClipboardRingWindow(parent);
            new ClipboardRingFeed(ring);
            return ring;
        });
    ShellServices::registerToolWindowFactory(
        QStringLiteral("windowsWindow"), [](QWidget* parent) { return new WindowsWindow(parent); });
    ShellServices::registerToolWindowFactory(
        QStringLiteral("OutputWindow"), [](QWidget* parent) { return new OutputWindow(parent); });
    ShellServices::registerToolWindowFactory(
        QStringLiteral("FindWindow"), [](QWidget* parent) { return new FindWindow(parent); });
    ShellServices::registerToolWindowFactory(
        QStringLiteral("SourceNavigator"), [](QWidget* parent) {
            static ProgramNavigatorHost host;
            auto* navigator = new SourceBrowserWindow(parent);
            navigator->setHost(&host);
            // The code editors look their symbols and functions up here while it lives.
            EditorSourceNavigator* neighbour = navigator;
            EditorNeighbours::setSourceNavigator(neighbour);
            QObject::connect(navigator, &QObject::destroyed, [neighbour] {
                if (EditorNeighbours::sourceNavigator() == neighbour)
                    EditorNeighbours::setSourceNavigator(nullptr);
            });
            return navigator;
        });
    ShellServices::setBrowserViewFactory(
        [](QWidget* parent) -> BrowserView* { return new ProgramBrowserView(parent); });
    ShellServices::registerDocumentFactory(
        VindleDocument::PDFViewer, [](QWidget* parent) { return new PDFViewer(parent); });
}

void connectToolWindows(VindleWindow* window)
{
    if (!window)
        return;
    // The explorer's file rows show their type's icon and dim what the build leaves out.
    setProjectItemLook({ [](const QString& path) {
                            VindleWindow* main = VindleWindow::instance();
                            return main ? main->fileTypeMap().icon(Path(path)) : QPixmap();
                        },
        [] {
            VindleWindow* main = VindleWindow::instance();
            return main ? main->buildConfiguration() : QString();
        } });
    // The IDE's build log is the Output window's first pane, shown at once.
    if (findGuiObject(QStringLiteral("OutputWindow"))) {
        auto* log = new BuildLog(nullptr, "BuildLog");
        connectMessageSource(window, log, QStringLiteral("&Build Log"));
        // The main window builds into it and shows its counts in the build pane.
        registerGuiObject(log, QStringLiteral("BuildLog"));
        log->setDiagnosticParser(new ZelkDiagnosticParser);
        static BuildCountsToWindow counts;
        counts.window = window;
        log->setStatusServices(&counts);
        static BuildLogForEditors forEditors;
        forEditors.log = log;
        EditorNeighbours::setBuildLog(&forEditors);
        // What the windows made before it (the help cache, say) had to say.
        window->deliverEarlyNotes();
    }
    if (auto* navigator
        = qobject_cast<SourceBrowserWindow*>(findGuiObject(QStringLiteral("SourceNavigator"))))
        connectMessageSource(window, navigator->buildLog(), QStringLiteral("Source &Navigator"));
    auto* explorer = qobject_cast<ProjectWindow*>(findGuiObject(QStringLiteral("ProjectWindow")));
    if (auto* properties
        = qobject_cast<PropertiesWindow*>(findGuiObject(QStringLiteral("PropertiesWindow")));
        explorer && properties)
        explorer->setPropertiesWindow(properties);
}

void createHelpSystem(VindleWindow* window, const QString& installDirectory)
{
    if (!programWindows || !window)
        return;
    const QString contents = installDirectory + QStringLiteral("/html/contents.xml");
    auto* help = new HelpSystem(window, contents, HelpSystem::defaultCachePath(contents));
    registerGuiObject(help, QStringLiteral("HelpSystem"));
    new ProgramHelp(help);
    help->initialize();
}
