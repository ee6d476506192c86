// The first start with no settings, as a new user meets it.

#include "EditingSupport.h"

#include "core/EnvironmentSettings.h"
#include "ide/widgets/VindleDockSite.h"
#include "ide/widgets/VindleTabGroup.h"

#include <QAbstractItemView>
#include <QSignalSpy>

namespace {

using FirstStart = EditingJourney;

// Describes the dock sites for failure messages, one line each, such as "0 shown [A+,B-] front A":
// plus marks a page shown in its tab group, minus one that is not. Positions without a site are
// left out, and a group without a current page ends in an empty name.
QString describeSites(VindleWindow* window)
{
    QStringList lines;
    for (int position = 0; position < 7; ++position) {
        VindleDockSite* site = window->dockSiteAt(position);
        if (!site)
            continue;
        QStringList pages;
        VindleTabGroup* group = site->tabGroup();
        for (int i = 0; i < group->count(); ++i)
            if (QWidget* page = group->page(i))
                pages.append(page->windowTitle()
                    + (group->isPageShown(page) ? QStringLiteral("+") : QStringLiteral("-")));
        lines.append(
            QStringLiteral("%1 %2 [%3] front %4")
                .arg(position)
                .arg(site->isVisible() ? QStringLiteral("shown") : QStringLiteral("hidden"))
                .arg(pages.join(u','))
                .arg(group->currentPage() ? group->currentPage()->windowTitle() : QString()));
    }
    return lines.join(u'\n');
}

TEST_F(FirstStart, EveryShownDockSiteHoldsAWindowAndTheExplorerIsInFront)
{
    ASSERT_NE(startOnExample(), nullptr);
    QCoreApplication::processEvents();
    // Taken once before the checks, so each failure prints the same picture of the layout.
    const std::string sites = describeSites(window).toStdString();
    for (int position = 0; position < 7; ++position) {
        SCOPED_TRACE(position);
        VindleDockSite* site = window->dockSiteAt(position);
        ASSERT_NE(site, nullptr);
        // A hidden site may be empty; only a visible one must have a current page.
        if (site->isVisible()) {
            EXPECT_NE(site->tabGroup()->currentPage(), nullptr) << sites;
        }
    }
    // No column stands empty beside the documents.
    for (int first : { VindleWindow::TopLeft, VindleWindow::TopRight }) {
        // Three consecutive positions share one parent, the column, starting at TopLeft or
        // TopRight. The column must be visible exactly when at least one of its three sites is, so
        // an empty column showing and a filled one hidden both fail.
        QWidget* column = window->dockSiteAt(first)->parentWidget();
        bool any = false;
        for (int position = first; position < first + 3; ++position)
            any = any || window->dockSiteAt(position)->isVisible();
        EXPECT_EQ(column->isVisible(), any) << first << "\n" << sites;
    }
    auto* explorer = qobject_cast<QWidget*>(findGuiObject(QStringLiteral("ProjectWindow")));
    ASSERT_NE(explorer, nullptr);
    EXPECT_TRUE(explorer->isVisible()) << sites;
    EXPECT_EQ(window->dockSiteAt(VindleWindow::TopRight)->tabGroup()->currentPage(), explorer)
        << sites;
    // The focus is on the main window or an editor, never in a property editor.
    QWidget* focus = QApplication::focusWidget();
    auto* properties = qobject_cast<QWidget*>(findGuiObject(QStringLiteral("PropertiesWindow")));
    ASSERT_NE(properties, nullptr);
    // No focus at all is accepted too. The message reads the focus widget only when the check
    // fails, and then it is not null.
    EXPECT_FALSE(focus && properties->isAncestorOf(focus))
        << focus->metaObject()->className() << " " << sites;
}

TEST_F(FirstStart, KeysTypedRightAfterStartChangeNoSetting)
{
    ASSERT_NE(startOnExample(), nullptr);
    EnvironmentSettings* settings = EnvironmentSettings::current();
    const QString before = settings->buildBeforeDebug->stringValue();
    // Starts listening after the window is up, so settings changed during the start itself are not
    // counted.
    QSignalSpy changes(settings, &EnvironmentSettings::settingChanged);
    // Moving, typing a letter, Space and Return are keys that could change or confirm a value if a
    // property editor had the focus.
    for (int key : { Qt::Key_Down, Qt::Key_Y, Qt::Key_Space, Qt::Key_Return, Qt::Key_Down })
        press(key);
    EXPECT_EQ(settings->buildBeforeDebug->stringValue(), before);
    QStringList changed;
    // One setting is compared by value above; the recorded signals cover the others, and their
    // first arguments are listed if the test fails.
    for (const QList<QVariant>& change : changes)
        changed.append(change.value(0).toString());
    EXPECT_TRUE(changed.isEmpty()) << changed.join(u' ').toStdString();
}

} // namespace
