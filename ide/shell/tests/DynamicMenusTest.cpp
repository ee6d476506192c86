#include "ShellTestSupport.h"

#include "core/EnvironmentSettings.h"
#include "ide/shell/VindleWindow.h"
#include "ide/widgets/VindleHost.h"
#include "ide/widgets/VindlePopupMenu.h"

#include <QMenu>
#include <QToolBar>

#include <gtest/gtest.h>

// A main window that records the recent file chosen, as opening files will handle it.
class RecordingRecentWindow : public VindleWindow {
    Q_OBJECT

public:
    QList<int> chosen;

public slots:
    void recentFileSelected(int id) { chosen.append(id); }
};

namespace {

QMenu* menuNamed(const char* name)
{
    return qobject_cast<QMenu*>(findGuiObject(QString::fromLatin1(name)));
}

QStringList texts(QMenu* menu)
{
    QStringList out;
    for (QAction* a : menu->actions())
        out.append(a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

TEST(DynamicMenus, TwelveRecentFilesGetNineAcceleratorsAndReachTheirSelection)
{
    ShellFixture fixture;
    QStringList files;
    for (int i = 1; i <= 12; ++i)
        files.append(QStringLiteral("/p/f%1.c").arg(i));
    fixture.settings().recentFiles->setValue(files);
    RecordingRecentWindow window;
    window.makeConnections();
    QMenu* menu = menuNamed("RecentFilesMenu");
    ASSERT_NE(menu, nullptr);
    emit menu->aboutToShow();
    const QStringList shown = texts(menu);
    ASSERT_EQ(shown.size(), 14);
    EXPECT_EQ(shown.at(0), QStringLiteral("&1 /p/f1.c"));
    EXPECT_EQ(shown.at(8), QStringLiteral("&9 /p/f9.c"));
    EXPECT_EQ(shown.at(9), QStringLiteral("/p/f10.c"));
    EXPECT_EQ(shown.at(11), QStringLiteral("/p/f12.c"));
    EXPECT_EQ(shown.at(12), QStringLiteral("-"));
    EXPECT_EQ(menu->actions().at(13)->objectName(), QStringLiteral("ClearRecentFilesList"));
    menu->actions().at(10)->trigger();
    EXPECT_EQ(window.chosen, QList<int>({ 10 }));
    // Shown again, the menu is rebuilt, not added to.
    emit menu->aboutToShow();
    EXPECT_EQ(menu->actions().size(), 14);
}

TEST(DynamicMenus, AnEmptyListGivesOneDisabledPlaceholderAndNoClearCommand)
{
    for (const char* name : { "RecentFilesMenu", "RecentProjectsMenu" }) {
        SCOPED_TRACE(name);
        ShellFixture fixture;
        auto window = fixture.makeWindow();
        QMenu* menu = menuNamed(name);
        ASSERT_NE(menu, nullptr);
        emit menu->aboutToShow();
        ASSERT_EQ(menu->actions().size(), 1);
        EXPECT_EQ(menu->actions().at(0)->text(), QStringLiteral("(No Files)"));
        EXPECT_FALSE(menu->actions().at(0)->isEnabled());
    }
}

TEST(DynamicMenus, ClearingTheRecentListsAsksAndNoKeepsThem)
{
    struct Case {
        const char* command;
        EnvironmentPropertyValue* EnvironmentSettings::*list;
        const char* question;
    };
    const Case cases[] = {
        { "ClearRecentFilesList", &EnvironmentSettings::recentFiles,
            "Confirm clear recent files: Are you sure you want to clear the recent files list?" },
        { "ClearRecentProjectsList", &EnvironmentSettings::recentProjects,
            "Confirm clear recent projects: Are you sure you want to clear the recent projects "
            "list?" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        ShellFixture fixture;
        EnvironmentPropertyValue* list = fixture.settings().*c.list;
        list->setValue(QStringList({ QStringLiteral("/a.c"), QStringLiteral("/b.c") }));
        auto window = fixture.makeWindow();
        auto* command = window->findChild<QAction*>(QString::fromLatin1(c.command));
        ASSERT_NE(command, nullptr);
        fixture.answers = { QMessageBox::No, QMessageBox::Yes };
        command->trigger();
        EXPECT_EQ(list->toStringList().size(), 2);
        command->trigger();
        EXPECT_TRUE(list->toStringList().isEmpty());
        EXPECT_EQ(fixture.questions, QStringList({ c.question, c.question }));
    }
}

TEST(DynamicMenus, AHiddenToolBarIsListedUncheckedAndChoosingItShowsIt)
{
    ShellFixture fixture;
    auto window = fixture.makeWindow();
    auto* bar = new QToolBar(QStringLiteral("Debug"), window.get());
    window->addToolBar(bar);
    window->show();
    bar->hide();
    QMenu* menu = menuNamed("ToolbarMenu");
    ASSERT_NE(menu, nullptr);
    emit menu->aboutToShow();
    const QStringList shown = texts(menu);
    const int at = shown.indexOf(QStringLiteral("Debug"));
    ASSERT_GE(at, 0);
    EXPECT_EQ(shown.mid(shown.size() - 2), QStringList({ "-", "Customi&ze..." }));
    QAction* item = menu->actions().at(at);
    EXPECT_FALSE(item->isChecked());
    item->trigger();
    EXPECT_TRUE(bar->isVisible());
}

} // namespace

#include "DynamicMenusTest.moc"
