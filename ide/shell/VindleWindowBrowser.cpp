// The main window's internal web browser and the dispatch of every address the IDE shows:
// by its scheme and extension an address opens a file or a solution, starts the new-project
// wizard, fires a command, goes to the external browser or is shown in the internal one,
// with back and forward history and five text sizes.

#include "ide/shell/VindleWindow.h"

#include "core/EnvironmentSettings.h"
#include "core/ProcessUtils.h"
#include "core/ProjectSystem.h"
#include "core/TextUtils.h"
#include "ide/commands/Actions.h"
#include "ide/services/BrowserView.h"
#include "ide/services/ShellServices.h"
#include "ide/shell/DocumentKind.h"
#include "ide/shell/InstalledPackages.h"
#include "ide/shell/ShellQuestions.h"
#include "ide/shell/builder/GUIBuilder.h"
#include "ide/widgets/VindleAction.h"
#include "ide/widgets/VindleHost.h"
#include "ide/widgets/VindlePopupMenu.h"
#include "ide/widgets/VindleStatusBar.h"

#include <QComboBox>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QUrl>

namespace {

EnvironmentSettings* settings()
{
    return EnvironmentSettings::current();
}

// One step of the text size scale: the size in points and the name of the command that selects it,
// which carries the check mark while that size is in use.
struct TextSize {
    int points;
    const char* command;
};

// Must stay in ascending order, because the increase and decrease commands move by index. The
// medium entry must also stay at index 2, where mediumTextSize expects it.
const TextSize textSizes[] = {
    { 6, "WebBrowserSmallestTextSize" },
    { 7, "WebBrowserSmallerTextSize" },
    { 8, "WebBrowserMediumTextSize" },
    { 10, "WebBrowserLargerTextSize" },
    { 12, "WebBrowserLargestTextSize" },
};
constexpr int textSizeCount = int(std::size(textSizes));
// Any size not in the table steps as the medium one does.
constexpr int mediumTextSize = 2;

// Returns the index into textSizes, or -1 for a size that is not in the table; callers must handle
// -1 before using it as an index.
int textSizeIndex(int points)
{
    for (int i = 0; i < textSizeCount; ++i)
        if (textSizes[i].points == points)
            return i;
    return -1;
}

// The file name's part after its first dot; an anchor is no part of the file name.
QString extensionOf(const QString& url)
{
    // The anchor is cut before the last slash is looked for, since an anchor may itself hold
    // slashes or dots: "docs/guide.html#a/b.c" gives "guide.html" and then "html".
    const qsizetype hash = url.indexOf(QLatin1Char('#'));
    const QString page = hash < 0 ? url : url.left(hash);
    // Both kinds of slash count. With neither present both searches give -1, so slash + 1 is 0 and
    // the whole string is the name.
    const qsizetype slash
        = std::max(page.lastIndexOf(QLatin1Char('/')), page.lastIndexOf(QLatin1Char('\\')));
    const QString name = page.mid(slash + 1);
    // The first dot decides, so "notes.tar.gz" yields "tar.gz" and not "gz". A name without a dot
    // yields a null string.
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1);
}

// Unlike extensionOf this keeps an anchor, as the result is only used in status bar notes.
QString fileNameOf(const QString& url)
{
    const qsizetype slash
        = std::max(url.lastIndexOf(QLatin1Char('/')), url.lastIndexOf(QLatin1Char('\\')));
    return url.mid(slash + 1);
}

// Rich text that is appended to both warnings of externalBrowserShowURL.
const QString browserOptionHint = QStringLiteral(
    "<p>You can select the external web browser command line by setting the <b>Environment "
    "Properties | External Web Browser</b> environment option.</p>");

void warn(QWidget* parent, const QString& text)
{
    ShellQuestion question;
    question.parent = parent;
    question.caption = QStringLiteral("Warning");
    question.text = text;
    askUser(question);
}

} // namespace

// Wires the address combo box and the twenty history links to the browser. The bound of 20 and the
// "WebBrowserLink%1" names, counted from 1, must match refreshBrowserHistory, which fills the same
// commands.
void VindleWindow::connectWebBrowser()
{
    // textActivated is emitted only for a choice by the user, so the setCurrentIndex call in
    // refreshBrowserHistory does not lead back into showURL.
    connect(webBrowserHistoryCombo, &QComboBox::textActivated, this,
        qOverload<const QString&>(&VindleWindow::showURL));
    for (int i = 1; i <= 20; ++i)
        if (auto* link = qobject_cast<VindleAction*>(
                command(QStringLiteral("WebBrowserLink%1").arg(i).toLatin1().constData())))
            connect(link, &VindleAction::activated, this, &VindleWindow::webBrowserHistory);
}

// Returns the browser window, creating it on first use and again after it was closed. The result
// is null when no factory is registered or the factory yields no widget, so callers test it before
// they touch webBrowserView.
QWidget* VindleWindow::webBrowserWindow()
{
    if (webBrowser)
        return webBrowser;
    webBrowserView = nullptr;
    const ShellServices::BrowserViewFactory factory = ShellServices::browserViewFactory();
    BrowserView* view = factory ? factory(this) : nullptr;
    QWidget* window = view ? view->viewWidget() : nullptr;
    if (!window)
        return nullptr;
    // Closing the window deletes it; the destroyed connection below then resets the address state
    // through helpWindowDestroyed.
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (documentKindOf(window) < 0)
        markDocument(window, VindleDocument::WebBrowser);
    webBrowser = window;
    webBrowserView = view;
    if (QAction* show = command("ShowWebBrowser"))
        window->setWindowIcon(QIcon(show->icon().pixmap(16, 16)));
    window->setWindowTitle(QStringLiteral("Help"));
    window->setWindowIconText(QStringLiteral("Help"));
    focusWindow(window);
    addWindow(window);
    // The string form of connect is needed because these signals belong to the concrete view,
    // while the pointer here is a plain QWidget, which does not declare them. A wrong name
    // therefore shows up only at run time.
    connect(window, SIGNAL(highlighted(QString)), this, SLOT(linkHighlighted(QString)));
    connect(window, SIGNAL(linkClicked(QString)), this, SLOT(showURL(QString)));
    connect(window, SIGNAL(contextMenuRequested(QPoint)), this,
        SLOT(webBrowserContextMenuRequested(QPoint)));
    connect(window, SIGNAL(message(QString)), windowStatusBar, SLOT(showMessage(QString)));
    connect(window, &QObject::destroyed, this, &VindleWindow::helpWindowDestroyed);
    return window;
}

// The scheme is tested before the extension, so an "action" or "sw" address is never taken for a
// page because of how it ends. An empty address matches no branch and only refreshes the history
// widgets.
void VindleWindow::showURL(const QString& url, bool record, bool focus)
{
    const QUrl parsed(url);
    const QString scheme = parsed.scheme();
    const QString extension = extensionOf(url);
    // The package pages link their files as "file:" addresses.
    const QString localPath = parsed.isLocalFile() ? parsed.toLocalFile() : url;
    if (scheme == QLatin1String("sw")) {
        if (url == QLatin1String("sw://open-new"))
            newProject();
        else if (url == QLatin1String("sw://open-existing"))
            fileOpenSolutionClicked();
        else
            openFile(Path(url.mid(5)), true, Edit::Modifiable);
    } else if (scheme == QLatin1String("action")) {
        QString name = url.mid(9);
        name.remove(QLatin1Char('/')).remove(QLatin1Char('\\'));
        if (actions)
            actions->fireByName(name);
    } else if (scheme == QLatin1String("project")) {
        openSolutionAddress(url.mid(10));
        showWindow(qobject_cast<QWidget*>(findGuiObject(QStringLiteral("ProjectWindow"))), true);
        showWindow(qobject_cast<QWidget*>(findGuiObject(QStringLiteral("PropertiesWindow"))), true);
    } else if (scheme == QLatin1String("http")) {
        externalBrowserShowURL(url);
    } else if (scheme == QLatin1String("dynamic") || extension == QLatin1String("htm")
        || extension == QLatin1String("html")) {
        showInternally(url, record, focus);
    } else if (extension == QLatin1String("hzp")) {
        openSolutionAddress(localPath);
        if (theProjectSystem && theProjectSystem->hasSolution())
            windowStatusBar->note(
                QStringLiteral("Solution \"") + fileNameOf(url) + QStringLiteral("\" opened"));
    } else if (!url.isEmpty()) {
        if (openFile(Path(localPath), true, Edit::Modifiable))
            windowStatusBar->note(
                QStringLiteral("File \"") + fileNameOf(url) + QStringLiteral("\" opened"));
    }
    // Runs for every kind of address. Opening a file leaves currentURL as it was, so the history
    // then still shows the last browser page.
    refreshBrowserHistory(record);
}

// Relative paths are resolved against vindleDir() and not against the working directory of the
// process; absolute ones pass through unchanged.
void VindleWindow::openSolutionAddress(const QString& path)
{
    openSolution(QFileInfo(path).isRelative() ? vindleDir() + QLatin1Char('/') + path : path);
}

// With sync false all three commands are switched off. With sync true the next and previous
// commands also need a help service that reports a neighbouring topic.
void VindleWindow::enableTopicCommands(bool sync)
{
    HelpService* help = ShellServices::help();
    enableCommand("HelpSyncContents", sync);
    enableCommand("HelpNextTopic", sync && help && help->hasNextTopic());
    enableCommand("HelpPrevTopic", sync && help && help->hasPreviousTopic());
}

// Shows a "dynamic" address, a "file" address or a plain path in the internal view and keeps
// currentURL and the back and forward lists in step. Any other scheme, such as "https" with an
// ".html" ending, is handed to the external browser and leaves the history alone.
void VindleWindow::showInternally(const QString& url, bool record, bool focus)
{
    const QString scheme = QUrl(url).scheme();
    const bool dynamic = scheme == QLatin1String("dynamic");
    if (!dynamic && !scheme.isEmpty() && scheme != QLatin1String("file")) {
        externalBrowserShowURL(url);
    } else {
        const qsizetype hash = url.indexOf(QLatin1Char('#'));
        const QString page = hash < 0 ? url : url.left(hash);
        // The anchor keeps its "#", so it can be appended directly to the entry that the help
        // service returns.
        const QString anchor = hash < 0 ? QString() : url.mid(hash);
        // dynamicPage holds the address shown last, whatever its kind. Asking for the same address
        // again does not reload it, but an address with an anchor always goes through, so that the
        // view can jump to it.
        if (url != dynamicPage || !anchor.isEmpty()) {
            emit message(QStringLiteral("Opening document, please wait..."));
            QWidget* window = webBrowserWindow();
            if (window)
                window->setWindowTitle(QStringLiteral("Help"));
            if (dynamic) {
                QString title;
                const QString text = dynamicPageText(url, title);
                enableTopicCommands(true);
                if (window)
                    webBrowserView->setContents(text, title, url);
            } else {
                HelpService* help = ShellServices::help();
                QString title;
                QString entry;
                // The lookup uses the address without its anchor. A page the help service knows is
                // shown through its entry and title; any other page is shown from the address
                // itself, with the topic commands off.
                if (help && help->findPage(page, title, entry) && !title.isEmpty()) {
                    enableTopicCommands(true);
                    if (window)
                        webBrowserView->showFile(entry + anchor, title);
                } else {
                    enableTopicCommands(false);
                    if (window)
                        webBrowserView->showFile(url, QString());
                }
            }
            // Back and Forward pass record as false, since they have already moved the entries
            // themselves. Following a link to a new page drops the forward list, as its pages no
            // longer come after the current one.
            if (record && url != currentURL) {
                // currentURL is null before the first page and after the window was destroyed;
                // there is then no page to go back to.
                if (!currentURL.isNull())
                    browserBackHistory.prepend(currentURL);
                browserForwardHistory.clear();
                enableCommand("WebBrowserForward", !browserForwardHistory.isEmpty());
                enableCommand("WebBrowserBack", !browserBackHistory.isEmpty());
            }
            currentURL = url;
            dynamicPage = url;
        }
    }
    if (focus)
        focusWindow(webBrowser);
    // An empty message takes the "please wait" text away again.
    emit message(QString());
}

// Rebuilds the combo box entry, the link commands and the placeholder "WebBrowserNoLinks" from
// currentURL and browserBackHistory. It must run after both have been updated, as showURL does.
void VindleWindow::refreshBrowserHistory(bool record)
{
    auto entryOf = [this] {
        for (int i = 0; i < webBrowserHistoryCombo->count(); ++i)
            if (webBrowserHistoryCombo->itemText(i).startsWith(currentURL, Qt::CaseInsensitive))
                return i;
        return -1;
    };
    // Before the first page there is no address to put on top.
    if (record && !currentURL.isEmpty()) {
        // The old entry is removed before the new one is inserted, so a page visited again moves
        // to the top instead of being listed twice.
        if (const int found = entryOf(); found >= 0)
            webBrowserHistoryCombo->removeItem(found);
        webBrowserHistoryCombo->insertItem(0, currentURL);
    }
    // After the loop shown is the number of links in use, at most 20. With three pages in the back
    // list links 1 to 3 are visible, links 4 to 20 are hidden and the placeholder is hidden too.
    int shown = 0;
    for (; shown < 20 && shown < browserBackHistory.size(); ++shown)
        if (QAction* link
            = command(QStringLiteral("WebBrowserLink%1").arg(shown + 1).toLatin1().constData())) {
            // The text has to be the plain address, because webBrowserHistory reads it back to
            // know where to go.
            link->setText(browserBackHistory.at(shown));
            link->setVisible(true);
        }
    if (QAction* none = command("WebBrowserNoLinks"))
        none->setVisible(shown == 0);
    for (int i = shown; i < 20; ++i)
        if (QAction* link
            = command(QStringLiteral("WebBrowserLink%1").arg(i + 1).toLatin1().constData()))
            link->setVisible(false);
    webBrowserHistoryCombo->setCurrentIndex(currentURL.isEmpty() ? -1 : entryOf());
}

// The back list has its newest page first, the forward list has its newest page last. Having
// visited A, B and C, the back list is [B, A]; going back shows B and leaves [A] behind and [C]
// ahead.
void VindleWindow::webBrowserBack()
{
    if (!browserBackHistory.isEmpty()) {
        browserForwardHistory.append(currentURL);
        currentURL = browserBackHistory.takeFirst();
        showURL(currentURL, false, true);
    }
    enableCommand("WebBrowserForward", !browserForwardHistory.isEmpty());
    enableCommand("WebBrowserBack", !browserBackHistory.isEmpty());
}

// The mirror of webBrowserBack: from B with [A] behind and [C] ahead it shows C and leaves [B, A]
// behind and nothing ahead.
void VindleWindow::webBrowserForward()
{
    if (!browserForwardHistory.isEmpty()) {
        browserBackHistory.prepend(currentURL);
        currentURL = browserForwardHistory.takeLast();
        showURL(currentURL, false, true);
    }
    enableCommand("WebBrowserForward", !browserForwardHistory.isEmpty());
    enableCommand("WebBrowserBack", !browserBackHistory.isEmpty());
}

// Serves all the link commands with one slot, so it relies on sender() and does nothing when
// called directly.
void VindleWindow::webBrowserHistory()
{
    if (auto* link = qobject_cast<VindleAction*>(sender()))
        showURL(link->text());
}

// Without a help service the address is null and showURL opens nothing.
void VindleWindow::webBrowserHome()
{
    HelpService* help = ShellServices::help();
    showURL(help ? help->firstTopicUrl() : QString());
    focusWindow(webBrowser);
}

void VindleWindow::viewWebBrowser()
{
    if (webBrowser)
        focusWindow(webBrowser);
    else
        webBrowserHome();
}

// The size is remembered even when no browser window is open, and the check marks follow it. For a
// size outside the table no command is marked.
void VindleWindow::setWebBrowserTextSize(int points)
{
    webBrowserTextSize = points;
    if (webBrowser)
        webBrowserView->setHelpTextSize(points);
    for (const TextSize& size : textSizes)
        if (QAction* check = command(size.command))
            check->setChecked(size.points == points);
}

void VindleWindow::webBrowserIncreaseTextSize()
{
    int i = textSizeIndex(webBrowserTextSize);
    if (i < 0)
        i = mediumTextSize;
    // The modulo wraps around: from 12 points the next step is 6. A size of 9, which is not in the
    // table, counts as index 2 and steps to 10.
    setWebBrowserTextSize(textSizes[(i + 1) % textSizeCount].points);
}

void VindleWindow::webBrowserDecreaseTextSize()
{
    int i = textSizeIndex(webBrowserTextSize);
    if (i < 0)
        i = mediumTextSize;
    // Adding textSizeCount - 1 steps back by one without a negative operand: from index 0 it gives
    // (0 + 4) % 5 = 4, so 6 points wraps to 12.
    setWebBrowserTextSize(textSizes[(i + textSizeCount - 1) % textSizeCount].points);
}

void VindleWindow::linkHighlighted(const QString& link)
{
    windowStatusBar->showMessage(link);
    // Kept for webBrowserOpenExternal, which acts on the link highlighted last.
    highlightedLink = link;
}

// Both addresses must be cleared with the window. Otherwise showInternally would take the last
// page as still shown and would not create a new window for it.
void VindleWindow::helpWindowDestroyed()
{
    dynamicPage = QString();
    currentURL = QString();
}

void VindleWindow::webBrowserContextMenuRequested(const QPoint& position)
{
    auto* menu = new VindlePopupMenu(this);
    if (GUIBuilder* builder = GUIBuilder::instance())
        builder->populate(menu, QStringLiteral("WebBrowserContextMenu"));
    menu->clearAccels();
    // exec returns once the menu is closed, so the menu can be deleted right after it.
    menu->exec(position);
    delete menu;
}

void VindleWindow::webBrowserOpenExternal()
{
    if (highlightedLink.isEmpty()) {
        externalBrowserShowURL(currentURL);
        return;
    }
    QString link = highlightedLink;
    // Both tests are needed: "/docs/a.html" has no scheme and is relative as a URL, yet is
    // absolute as a path and must stay as it is. With "/docs/index.html" shown, the link
    // "setup.html" becomes "/docs/setup.html".
    if (QUrl(link).isRelative() && QFileInfo(link).isRelative())
        link = QFileInfo(currentURL).path() + QLatin1Char('/') + link;
    externalBrowserShowURL(link);
}

void VindleWindow::externalBrowserShowURL(const QString& url)
{
    const QString program = settings()->externalWebBrowser->value();
    if (program.isEmpty()) {
        warn(this,
            QStringLiteral("<p>No external web browser command line specified.</p>")
                + browserOptionHint);
        return;
    }
    // The address with its scheme: a plain path becomes a file address.
    const QString address = QUrl::fromUserInput(url, QString(), QUrl::AssumeLocalFile).toString();
    // The address is escaped because the warning is rich text, in which characters such as "&" and
    // "<" would be read as markup.
    const QString cannotStart = QStringLiteral("<p>Cannot start external web browser for ")
        + htmlEscape(address) + QStringLiteral(".</p>") + browserOptionHint;
    // "explorer" is the desktop's open, which hands the address to the browser the desktop
    // names. It is watched to its end: with no browser on the system it fails only then.
    if (program == QLatin1String("explorer")) {
        // Not the window's child: a browser that the opener runs in its stead outlives the
        // IDE rather than closing with it.
        auto* opener = new QProcess;
        // The opener may finish after the window is gone, so the window is held by a guarded
        // pointer and the warning is skipped when it is null.
        QPointer<VindleWindow> window(this);
        const auto failed = [window, opener, cannotStart] {
            opener->deleteLater();
            if (window)
                warn(window, cannotStart);
        };
        // A process that fails to start never emits finished, so this case needs its own handler.
        // Other errors are ignored here, as a crash is reported through finished as well and would
        // otherwise warn twice.
        connect(opener, &QProcess::errorOccurred, opener, [failed](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart)
                failed();
        });
        connect(opener, &QProcess::finished, opener,
            [failed, opener](int code, QProcess::ExitStatus status) {
                // Having no parent, the opener must delete itself on success as well as on
                // failure. deleteLater is used because its own signal is still being delivered.
                if (status != QProcess::NormalExit || code != 0)
                    failed();
                else
                    opener->deleteLater();
            });
        opener->setProcessChannelMode(QProcess::ForwardedChannels);
        opener->start(QStringLiteral("xdg-open"), { address });
        return;
    }
    if (runProcess({ program, address }, false, QString(), true) < 0)
        warn(this, cannotStart);
}

bool VindleWindow::sendMail(const QString& to, const QString& subject, const QString& body)
{
    // The leading "::" selects the global function; without it the member would call itself
    // without end.
    return ::sendMail(to, subject, body);
}
