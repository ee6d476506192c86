#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class ExplorerServices;
class ProjectSystem;
class ProjectWindow;
class QDialog;
class EnvironmentSettings;
class QPixmap;
class QWidget;
class VindleWindow;

// What the main window asks of windows that other libraries make. Each library
// implements its interface and installs it (or registers its factory) before start-up;
// an interface nobody installed is absent, and the main window then does without it.

// Every document window carries this, so the main window recognises documents by what
// they are, not by their class names. The kind orders the documents when they move
// between the document area's styles.
class VindleDocument {
public:
    enum Kind {
        CodeEdit,
        BinaryEdit,
        MemoryMapEdit,
        HTMLEdit,
        DiffDocument,
        PDFViewer,
        WebBrowser
    };
    virtual ~VindleDocument() = default;
    virtual Kind documentKind() const = 0;
    // A code editor's view of its file: 0 source, 1 interleaved with the instructions,
    // 2 disassembly. The last two are the debugger's and close when a debug session ends.
    virtual int debugMode() const { return 0; }
    // Forgets the breakpoint marks of a debug session that ended.
    virtual void clearBreakpointMarks() { }
};

// A quick link of the help contents: a menu text (it may hold "&" marks) and an address.
struct QuickLink {
    QString title;
    QString url;
};

// The help system: its contents and quick links.
class HelpService {
public:
    virtual ~HelpService() = default;
    // The address of the first contents entry that has one; empty without contents.
    virtual QString firstTopicUrl() const = 0;
    virtual QList<QuickLink> quickLinks() const = 0;
    // Selects the contents entry of the address without loading the page.
    virtual void syncToURL(const QString& url) = 0;
    // Reads the contents again.
    virtual void reload() = 0;
    // The contents entry of a page: the title and address of the entry whose address is
    // the page, or of its nearest ancestor whose address has no anchor. False for none.
    virtual bool findPage(const QString& page, QString& title, QString& url) const
    {
        (void)page;
        (void)title;
        (void)url;
        return false;
    }
    virtual bool hasNextTopic() const { return false; }
    virtual bool hasPreviousTopic() const { return false; }
};

// A browser that takes the place of the main window's own internal one: installed, it
// gets the addresses, help pages and previews the main window would show.
class BrowserService {
public:
    virtual ~BrowserService() = default;
    // Shows a help page (an address with an optional "#" anchor) and marks the words.
    virtual void showHelpURL(const QString& url, const QStringList& words) = 0;
    // Shows any address the IDE handles.
    virtual void showURL(const QString& url) = 0;
    // The address shown; empty when nothing is.
    virtual QString currentURL() const = 0;
    // Shows an HTML text under the caption "Preview", with no address, and brings the
    // browser forward.
    virtual void showPreview(const QString& text) { (void)text; }
};

// The splash screen of start-up.
class SplashScreen {
public:
    virtual ~SplashScreen() = default;
    virtual void message(const QString& text) = 0;
    virtual void addIcon(const QPixmap& icon) = 0;
};

// The script system, as far as the exit check needs it.
class ScriptService {
public:
    virtual ~ScriptService() = default;
    virtual bool isRunning() const = 0;
};

namespace ShellServices {

HelpService* help();
void setHelp(HelpService* service);
BrowserService* browser();
void setBrowser(BrowserService* service);
ScriptService* scripts();
void setScripts(ScriptService* service);

// Makes a window with the main window as its parent.
using WindowFactory = std::function<QWidget*(QWidget* mainWindow)>;

// Tool windows by their GUI name ("ProjectWindow", "PropertiesWindow", ...): start-up
// makes those that are registered, in its fixed order. An empty factory unregisters.
void registerToolWindowFactory(const QString& guiName, WindowFactory factory);
// Forgets every tool window factory: a program registers its windows once, at start-up.
void clearToolWindowFactories();
WindowFactory toolWindowFactory(const QString& guiName);

// Document windows the main window makes on a command, by kind.
void registerDocumentFactory(VindleDocument::Kind kind, WindowFactory factory);
WindowFactory documentFactory(VindleDocument::Kind kind);

// The splash screen start-up shows; none without a factory.
using SplashFactory = std::function<SplashScreen*()>;
void setSplashFactory(SplashFactory factory);
SplashFactory splashFactory();
// The splash screen while start-up shows it, for the windows made meanwhile; null before
// and after.
void setCurrentSplash(SplashScreen* splash);
SplashScreen* currentSplash();

// The environment options dialog, made with the main window as parent and opened at a
// page ("/"-separated page names); a null page opens it where it was last closed.
using OptionsDialogFactory = std::function<QDialog*(QWidget* mainWindow, const QString& page)>;
void setEnvironmentOptionsFactory(OptionsDialogFactory factory);
OptionsDialogFactory environmentOptionsFactory();
// The tool configuration dialog, made with the main window as parent.
void setToolConfigureFactory(WindowFactory factory);
WindowFactory toolConfigureFactory();
// The keyboard map dialog, made with the main window as parent.
void setKeyboardMapFactory(WindowFactory factory);
WindowFactory keyboardMapFactory();
// Runs once the solution is closed (also on the way to exiting): source control logs out
// there. None by default.
void setSolutionClosedHandler(std::function<void()> handler);
void solutionClosed();

// The main window start-up makes; the plain VindleWindow without a factory.
using MainWindowFactory = std::function<VindleWindow*()>;
void setMainWindowFactory(MainWindowFactory factory);
MainWindowFactory mainWindowFactory();

// The project explorer start-up docks, made by the main window's layer; without a maker
// (or when it makes none) the plain explorer.
using ProjectWindowMaker = std::function<ProjectWindow*(
    ProjectSystem& projects, ExplorerServices* services, QWidget* parent)>;
void setProjectWindowMaker(ProjectWindowMaker maker);
ProjectWindowMaker projectWindowMaker();

// The environment settings object start-up makes; the plain one without a factory.
using SettingsFactory = std::function<std::unique_ptr<EnvironmentSettings>()>;
void setSettingsFactory(SettingsFactory factory);
SettingsFactory settingsFactory();

} // namespace ShellServices
