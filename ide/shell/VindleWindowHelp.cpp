// The quick links, the tool bars' menu and the help commands.

#include "ide/shell/VindleWindow.h"

#include "ide/commands/Actions.h"
#include "ide/images/EmbeddedImages.h"
#include "ide/services/BrowserView.h"
#include "ide/services/ShellServices.h"
#include "ide/widgets/VindlePopupMenu.h"
#include "ide/widgets/VindleStatusBar.h"
#include "ide/widgets/VindleToolBar.h"
#include <QMenuBar>

#include <QApplication>
#include <QFileInfo>
#include <QWhatsThis>

void VindleWindow::buildQuickLinksAndToolbars()
{
    quickLinksMenu = new VindlePopupMenu(this, "QuickLinksMenu");
    registerGuiObject(quickLinksMenu);
    if (HelpService* help = ShellServices::help()) {
        for (const QuickLink& link : help->quickLinks()) {
            QString plain = link.title;
            plain.remove(QLatin1Char('&'));
            auto* action = new QuickLinkAction(
                link.url, link.title, QIcon(), link.title, QKeySequence(), this, nullptr);
            action->setStatusTip(
                QStringLiteral("Display the ") + plain + QStringLiteral(" in the browser."));
            action->setWhatsThis(QStringLiteral("<b>") + plain
                + QStringLiteral("</b><p>Display the ") + plain
                + QStringLiteral(" in the browser."));
            connect(action, &QuickLinkAction::urlSelected, this,
                qOverload<const QString&>(&VindleWindow::showURL));
            quickLinksMenu->addAction(action);
        }
    }
    GUIBuilder* builder = GUIBuilder::instance();
    if (!builder)
        return;
    builder->setDockHost(this);
    // A tool window may name a command of its own like one of the table (the symbol
    // browser's Locate Disassembly); the menus and tool bars place the table's.
    for (QAction* command : findChildren<QAction*>(Qt::FindDirectChildrenOnly))
        if (!command->objectName().isEmpty())
            registerGuiObject(command);
    builder->populate(menuBar(), QStringLiteral("MainMenuBar"));
    // The first two bars (the standard and the build commands, with their boxes) get a row
    // of their own, so that their boxes are not pushed out of sight by the rest.
    int placed = 0;
    for (const QString& name : builder->toolbarNames()) {
        auto* bar = new VindleToolBar(this, name.toUtf8().constData());
        builder->populate(bar, name);
        if (placed++ == 2)
            addToolBarBreak(Qt::TopToolBarArea);
        addToolBar(Qt::TopToolBarArea, bar);
    }
}

namespace {

// The help of a dialog is its own: the walk up from the focus ends with the dialog, not
// in the window that opened it (the code editor's find dialog is no part of the editor).
QObject* nextForHelp(QObject* object)
{
    if (object->isWidgetType() && static_cast<QWidget*>(object)->isWindow()
        && object->inherits("QDialog"))
        return nullptr;
    return object->parent();
}

} // namespace

void VindleWindow::helpHelpClicked()
{
    QWidget* focus = QApplication::focusWidget();
    for (QObject* o = focus; o; o = nextForHelp(o)) {
        if (o->metaObject()->indexOfSlot("help()") >= 0) {
            QMetaObject::invokeMethod(o, "help");
            return;
        }
    }
    HelpService* help = ShellServices::help();
    const QString start = help ? help->firstTopicUrl() : QString();
    const QString folder
        = QFileInfo(QUrl(start).isLocalFile() ? QUrl(start).toLocalFile() : start).absolutePath();
    QString anchor;
    QString page;
    for (QObject* o = focus; o; o = nextForHelp(o)) {
        const QString name = o->objectName();
        if (anchor.isEmpty() && name.startsWith(QLatin1Char('#')))
            anchor = name;
        if (name.startsWith(QLatin1Char('$'))) {
            page = folder + QLatin1Char('/') + name.mid(1) + QStringLiteral(".htm") + anchor;
            break;
        }
    }
    // The help index and search panes carry only the anchors of their sections, which are
    // on the page of the help windows that the contents window names.
    if (page.isEmpty() && anchor.startsWith(QLatin1String("#help-"))) {
        const QObject* contents = findGuiObject(QStringLiteral("HelpContentsWindow"));
        if (contents && contents->objectName().startsWith(QLatin1Char('$')))
            page = folder + QLatin1Char('/') + contents->objectName().mid(1)
                + QStringLiteral(".htm") + anchor;
    }
    // Without a page of its own, the manual's start page rather than its folder, which the
    // browser would try to open as a file.
    if (page.isEmpty())
        page = start;
    if (page.isEmpty()) {
        if (windowStatusBar)
            windowStatusBar->warning(QStringLiteral("The help has no pages to show."));
        return;
    }
    showHelpURL(page, QStringList());
}

void VindleWindow::helpSyncContents()
{
    HelpService* help = ShellServices::help();
    BrowserService* browser = ShellServices::browser();
    if (!help)
        return;
    const QString url = browser ? browser->currentURL() : currentURL;
    help->syncToURL(url);
    // The topic commands step from the entry the contents now mark, which the page shown
    // before the sync (the start page, say) could not know of.
    QString title;
    QString entry;
    if (help->findPage(url.section(QLatin1Char('#'), 0, 0), title, entry) && !title.isEmpty())
        enableTopicCommands(true);
}

void VindleWindow::helpReload()
{
    if (HelpService* help = ShellServices::help())
        help->reload();
    helpSyncContents();
}

void VindleWindow::whatsThis()
{
    QWhatsThis::enterWhatsThisMode();
}

void VindleWindow::showURL(const QString& url)
{
    if (BrowserService* browser = ShellServices::browser())
        browser->showURL(url);
    else
        showURL(url, true, true);
}

void VindleWindow::showHelpURL(const QString& url, const QStringList& words)
{
    if (BrowserService* browser = ShellServices::browser()) {
        browser->showHelpURL(url, words);
        return;
    }
    showWindow(webBrowserWindow(), true);
    showURL(url, true, false);
    if (!words.isEmpty() && webBrowser)
        webBrowserView->findWords(words);
}

void VindleWindow::toolDiffClicked()
{
    const ShellServices::WindowFactory factory
        = ShellServices::documentFactory(VindleDocument::DiffDocument);
    if (!factory)
        return;
    QWidget* window = factory(this);
    if (!window)
        return;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowIcon(QIcon(*fileComparisonIcon()));
    window->setWindowTitle(QStringLiteral("File Comparison"));
    addWindow(window);
    if (window->metaObject()->indexOfSignal("message(QString)") >= 0)
        connect(window, SIGNAL(message(QString)), windowStatusBar, SLOT(showMessage(QString)));
    if (window->metaObject()->indexOfSignal("note(QString)") >= 0)
        connect(window, SIGNAL(note(QString)), windowStatusBar, SLOT(note(QString)));
}
