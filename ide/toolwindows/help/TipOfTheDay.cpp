/*
 * Shows one hint at a time from a fixed list, as rich text with a link to the next. The menu
 * actions, the link and showStartupTip() all end in showTip(), which corrects the index, stores it
 * in the settings and sets the text. The stored index and date let the next start-up decide
 * whether to move on. Index 0 is the greeting, which stepping forwards or backwards skips. Code
 * that uses the settings first checks for null, so the window also works without them.
 */
#include "ide/toolwindows/help/TipOfTheDay.h"

#include "core/EnvironmentSettings.h"
#include "core/ProductIdentity.h"
#include "ide/images/EmbeddedImages.h"
#include "ide/settings/PropertyAction.h"
#include "ide/widgets/VindleAction.h"
#include "ide/widgets/VindleHost.h"
#include "ide/widgets/VindlePopupMenu.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>

namespace {

// The order matters: the greeting must stay first, because showTip() and prevTip() treat index 1
// as the start of the ordinary tips. There are 15 texts, so the valid indexes run from 0 to 14.
QStringList builtInTips()
{
    return {
        QStringLiteral("This is your first day using <b>%1</b>.  We hope you enjoy it, and "
                       "thanks for choosing us!")
            .arg(QString::fromLatin1(productName())),
        QStringLiteral("You can turn off Tip of the Day hints by right clicking on this pane "
                       "and selecting <b>Permanently Disable Tips</b>."),
        QStringLiteral("Right clicking on the status bar allows you to configure the items "
                       "that appear on it."),
        QStringLiteral("Pressing Ctrl+F2 will set a bookmark in the source code editor and "
                       "binary editor."),
        QStringLiteral("You can press <b>F2</b> and <b>Shift+F2</b> to move to the next and "
                       "previous source file bookmark."),
        QStringLiteral("You can have multiple projects in a solution."),
        QStringLiteral("<b>Ctrl+Tab</b> cycles through the open editors.  "
                       "<b>Ctrl+Shift+Tab</b> cycles through them backwards."),
        QStringLiteral("You can press <b>F3</b> to repeat the last find in the source code "
                       "and binary editors."),
        QStringLiteral("You can move to the start of a line by pressing <b>Home</b>.  You can "
                       "move to the end of a line by pressing <b>End</b>."),
        QStringLiteral("You can stop debugging by pressing <b>Shift+F5</b>."),
        QStringLiteral("Right clicking on the <b>Target Status</b> pane in the status bar "
                       "allows you to manage your target connection."),
        QStringLiteral("You can hide a docked window by right clicking on its tab and "
                       "selecting <b>Hide</b> or by pressing <b>Shift+Esc</b>."),
        QStringLiteral("You can press <b>F4</b> and <b>Shift+F4</b> to move to the next and "
                       "previous build error or find-in-files location."),
        QStringLiteral("You can turn on automatic template expansion in the text editor.<p>To "
                       "do this, select <b>Options</b> from the <b>Tools</b> menu, select the "
                       "<b>Text Editor</b> page, and check <b>Automatically expand templates "
                       "when space pressed</b>.<p>You can force template expansion by typing "
                       "<b>Ctrl+J</b>."),
        QStringLiteral("This IDE is built with the GNU C++ tool chain.<p>Its user interface "
                       "is made with <b>Qt</b>."),
    };
}

EnvironmentSettings* settings()
{
    return EnvironmentSettings::current();
}

} // namespace

PrivateTextBrowser::PrivateTextBrowser(TipOfTheDay* parent)
    : QTextBrowser(parent)
    , tipWindow(parent)
{
}

void PrivateTextBrowser::contextMenuEvent(QContextMenuEvent* event)
{
    // Left to the window, whose menu shows over the text too.
    event->ignore();
}

// A clicked link arrives here through setSource(). "nextTip" is a command and not a document, so
// it is caught before the base class tries to load it; other links go the usual way.
void PrivateTextBrowser::doSetSource(const QUrl& name, QTextDocument::ResourceType type)
{
    if (name.toString() == QLatin1String("nextTip"))
        tipWindow->nextTip();
    else
        QTextBrowser::doSetSource(name, type);
}

TipOfTheDay::TipOfTheDay(QWidget* parent)
    : VindleLabel(parent)
    , browser(new PrivateTextBrowser(this))
{
    QFont font(QStringLiteral("Verdana"), 8);
    font.setStyleHint(QFont::SansSerif);
    setFont(font);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    // The margins are left to the layout below, which keeps 2 pixels free on each side for the
    // frame.
    setMargin(0);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(0);
    auto* icon = new QLabel(this);
    icon->setMargin(4);
    // Without a picture the label stays empty but still takes its place in the layout.
    if (const QPixmap* picture = tipOfTheDayImage())
        icon->setPixmap(*picture);
    icon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    icon->setBackgroundRole(QPalette::Base);
    icon->setAutoFillBackground(true);
    layout->addWidget(icon);
    browser->setFrameStyle(QFrame::NoFrame);
    browser->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    browser->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    browser->setContentsMargins(0, 0, 0, 0);
    // With this on, a click on a link leads to setSource() and so to doSetSource(), on which the
    // "Next tip" link depends.
    browser->setOpenLinks(true);
    layout->addWidget(browser);
    // Focus given to the window goes to the text, so that keys reach the browser.
    setFocusProxy(browser);

    // A missing image becomes an empty icon instead of a null pointer being read.
    auto iconOf = [](const QPixmap* pixmap) { return pixmap ? QIcon(*pixmap) : QIcon(); };
    nextTipAction = new VindleAction(QStringLiteral("Next Tip"), iconOf(tipOfTheDayNextTipIcon()),
        QStringLiteral("Ne&xt Tip"), QKeySequence(), this, "TipOfTheDayNextTip");
    nextTipAction->setStatusTip(QStringLiteral("Displays the next tip."));
    nextTipAction->setWhatsThis(QStringLiteral("<b>Next&nbsp;Tip</b><p>Displays the next tip."));
    connect(nextTipAction, &VindleAction::activated, this, &TipOfTheDay::nextTip);

    previousTipAction
        = new VindleAction(QStringLiteral("Previous Tip"), iconOf(tipOfTheDayPrevTipIcon()),
            QStringLiteral("Pre&vious Tip"), QKeySequence(), this, "TipOfTheDayPrevTip");
    previousTipAction->setStatusTip(QStringLiteral("Displays the previous tip."));
    previousTipAction->setWhatsThis(
        QStringLiteral("<b>Previous&nbsp;Tip</b><p>Displays the previous tip."));
    connect(previousTipAction, &VindleAction::activated, this, &TipOfTheDay::prevTip);

    // This action is bound to a settings value, so without settings it is not made; the pointer
    // stays null and createContextMenu() leaves the item out.
    if (EnvironmentSettings* environment = settings()) {
        EnvironmentPropertyValue* show = environment->tipOfTheDayShowAtStartup;
        showAtStartupAction = new PropertyAction(show, QStringLiteral("Show Tips at Startup"),
            QIcon(), QStringLiteral("Show &Tips at Startup"), QKeySequence(), this,
            "TipOfTheDayShowAtStartup");
        showAtStartupAction->setToolTip(QStringLiteral("Show Tips at Startip"));
        showAtStartupAction->setWhatsThis(
            QStringLiteral("<b>Show&nbsp;Tips&nbsp;at&nbsp;Startup</b><p>")
            + show->propertyClass()->description());
    }

    disableTipsAction = new VindleAction(QStringLiteral("Permanently Disable Tips"),
        QStringLiteral("&Permanently Disable Tips"), QKeySequence(), this,
        "TipOfTheDayPermanentDisable");
    disableTipsAction->setStatusTip(
        QStringLiteral("Hides the Tip of the Day window and disables tips on startup."));
    disableTipsAction->setWhatsThis(QStringLiteral("<b>Permanently&nbsp;Disable&nbsp;Tips</b><p>"
                                                   "Hides the Tip of the Day window and "
                                                   "disables tips on startup."));
    connect(
        disableTipsAction, &VindleAction::activated, this, &TipOfTheDay::permanentlyDisableTips);

    // The list must be filled before showTip() runs, which reads from it without a further check
    // on its size.
    tips = builtInTips();
}

QTextBrowser* TipOfTheDay::textBrowser() const
{
    return browser;
}

void TipOfTheDay::showTip(int index)
{
    // An index past either end becomes 1, not 0, so the greeting does not return: after tip 14,
    // index 15 shows tip 1. Index 0 itself is valid and shows the greeting.
    currentTip = index;
    if (index >= tips.size() || index < 0)
        currentTip = 1;
    // The corrected index is stored, not the requested one, so the next start-up continues from
    // the tip that was really shown.
    if (EnvironmentSettings* environment = settings())
        environment->tipOfTheDayIndex->setStringValue(QString::number(currentTip));
    // The tip goes into the page as HTML, so its tags take effect and a literal < or & in a tip
    // would have to be escaped. The link's target must match the name tested in doSetSource().
    browser->setText(QStringLiteral("<table border=\"0\" cellspacing=\"0\"><tr><td "
                                    "width=\"80%\"><B>Did you know...</B>&nbsp;&nbsp;&nbsp;")
        + tips[currentTip]
        + QStringLiteral("</td><td width=\"20%\"><p align=\"right\"><a href=\"nextTip\">Next "
                         "tip</a></td></tr></table>"));
}

void TipOfTheDay::nextTip()
{
    // Running past the last tip is left to showTip(), which turns the index into 1.
    showTip(currentTip + 1);
}

void TipOfTheDay::prevTip()
{
    // Wraps here, since showTip() would turn a negative index into 1 instead of the last tip. From
    // 1, and from the greeting at 0, it goes to 14.
    showTip(currentTip <= 1 ? int(tips.size()) - 1 : currentTip - 1);
}

void TipOfTheDay::permanentlyDisableTips()
{
    EnvironmentSettings* environment = settings();
    if (!environment)
        return;
    // Both changes are made through settings values: this one turns off the tips at start-up, and
    // the loop below sets the window's visibility to "Hide" in the listed workspaces.
    environment->tipOfTheDayShowAtStartup->setStringValue(QStringLiteral("No"));
    for (int workspace : { 1, 2, 4 }) {
        // value() gives null where a workspace has no entry for this window; such a workspace is
        // passed over.
        if (PropertyValue* visibility = environment->dockVisibilities(workspace).value(this))
            visibility->setStringValue(QStringLiteral("Hide"));
    }
}

void TipOfTheDay::showStartupTip(const QDate& today)
{
    EnvironmentSettings* environment = settings();
    if (!environment) {
        // With nothing stored, the greeting is set as the text, but the window is not brought up.
        showTip(0);
        return;
    }
    const QString stored = environment->tipOfTheDayDate->stringValue();
    int index = 0;
    // An empty date means no earlier start-up was recorded, so index 0, the greeting, is used and
    // a stored index is ignored.
    if (!stored.isEmpty()) {
        index = environment->tipOfTheDayIndex->stringValue().toInt();
        // With index 4 stored, a start on the same day shows 4 again and one on another day shows
        // 5. A stored date that cannot be read is not equal to today and so counts as another day.
        if (QDate::fromString(stored, Qt::ISODate) != today)
            ++index;
    }
    // Runs even if the window is not to be shown, so the index moves on with the days all the
    // same. It also overwrites the stored index, which is why that was read above.
    showTip(index);
    if (environment->tipOfTheDayShowAtStartup->toBool()) {
        if (VindleHost* host = vindleHost())
            host->showWindow(this, true);
    }
    // Written after the comparison above has used the old value; a second start on this day then
    // finds its own date and keeps the tip.
    environment->tipOfTheDayDate->setStringValue(today.toString(Qt::ISODate));
}

VindlePopupMenu* TipOfTheDay::createContextMenu()
{
    auto* menu = new VindlePopupMenu(this);
    // The actions are children of the window and are merely listed in the menu, so they outlive it
    // and serve the next one.
    menu->addAction(nextTipAction);
    menu->addAction(previousTipAction);
    menu->insertSeparator();
    if (showAtStartupAction)
        menu->addAction(showAtStartupAction);
    menu->addAction(disableTipsAction);
    menu->clearAccels();
    return menu;
}

void TipOfTheDay::contextMenuEvent(QContextMenuEvent* event)
{
    // Accepting the event keeps it from going on to the parent widget. Right clicks on the text
    // arrive here as well, because the browser ignores them.
    event->accept();
    VindlePopupMenu* menu = createContextMenu();
    // exec() returns once the menu is closed, so it can be deleted right after. Left alone, each
    // menu would stay as a child of the window until that is destroyed.
    menu->exec(event->globalPos());
    delete menu;
}
