/*
 * Checks where the favorites window puts its links, how it stores them, and what its menus offer.
 * Links go in through addFavorite; the effects are read from the panes and labels, from the stored
 * setting, and from a double that records opened files and status texts. The setting is one
 * escaped list of titles and targets in turn, web links ahead of other files. The fixture removes
 * it after each test, so links do not carry over.
 */
#include "ide/toolwindows/FavoritesWindow.h"
#include "core/EnvironmentSettings.h"
#include "core/EscapedList.h"
#include "ide/services/FileOpenServices.h"
#include "ide/widgets/ProgressLabel.h"
#include "ide/widgets/QTqShortcutBar.h"
#include "ide/widgets/VindlePopupMenu.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct OpenDouble : FileOpenServices {
    // Opened paths are collected in order, while a status text replaces the one before.
    void openFile(const QString& path) override { opened.append(path); }
    void showStatusMessage(const QString& text) override { status = text; }
    QStringList opened;
    QString status;
};

QStringList texts(const QList<PixmapLabel*>& labels)
{
    QStringList t;
    for (PixmapLabel* l : labels)
        t.append(l->text());
    return t;
}

// Puts a whole menu into strings, so that one comparison covers order, separators and state: a
// separator reads "-", and a disabled entry gets " (disabled)" after its text.
QStringList entries(QMenu* menu)
{
    QStringList t;
    for (QAction* a : menu->actions())
        t.append(a->isSeparator() ? QStringLiteral("-")
                                  : a->text() + (a->isEnabled() ? "" : " (disabled)"));
    return t;
}

class FavoritesWindowTest : public ::testing::Test {
protected:
    FavoritesWindowTest() { settings.defineProperties(QStringLiteral("/opt/orvane")); }
    ~FavoritesWindowTest() override { settings.favorites->remove(); }
    // Read from the setting and not from a window. Each link takes two entries.
    QStringList stored() const { return splitEscapedList(settings.favorites->stringValue()); }

    EnvironmentSettings settings;
    // The windows get a pointer to this and are locals of the tests, so it outlives them.
    OpenDouble services;
};

} // namespace

TEST_F(FavoritesWindowTest, LinksGoToTheirPanesAndSurviveARestart)
{
    {
        FavoritesWindow window(&services);
        window.addFavorite(QStringLiteral("tB"), QStringLiteral("/p/b.c"));
        window.addFavorite(QStringLiteral("tA"), QStringLiteral("/h/a.html"));
        window.addFavorite(QStringLiteral("tC"), QStringLiteral("/h/c.htm"));
        // The ending is compared with its case: .html and .htm go to the web links, .HTML to the
        // other files.
        window.addFavorite(QStringLiteral("tX"), QStringLiteral("/h/X.HTML"));
        EXPECT_EQ(window.webLinksPane()->column()->widgets().size(), 2);
        EXPECT_EQ(window.otherFilesPane()->column()->widgets().size(), 2);
        // tB was added first but is stored after both web links.
        EXPECT_EQ(stored(),
            QStringList(
                { "tA", "/h/a.html", "tC", "/h/c.htm", "tB", "/p/b.c", "tX", "/h/X.HTML" }));
    }
    FavoritesWindow again(&services);
    EXPECT_EQ(texts(again.links()), QStringList({ "tA", "tC", "tB", "tX" }));
    // Restoring must not store the links a second time: four links of two entries are still eight.
    EXPECT_EQ(stored().size(), 8);
}

TEST_F(FavoritesWindowTest, ContextMenuOpensAndRemoves)
{
    FavoritesWindow window(&services);
    window.addFavorite(QStringLiteral("tA"), QStringLiteral("/h/a.html"));
    window.addFavorite(QStringLiteral("tB"), QStringLiteral("/p/b.c"));
    PixmapLabel* b = window.links().at(1);
    // The caller owns the menu, which is made for this one link.
    std::unique_ptr<QMenu> menu(window.createLinkMenu(b));
    EXPECT_EQ(entries(menu.get()), QStringList({ "&Open", "-", "&Remove" }));
    menu->actions().at(0)->trigger();
    EXPECT_EQ(services.opened, QStringList { "/p/b.c" });
    // Index 2, since the separator takes index 1. Both stored entries of the link go with its
    // label.
    menu->actions().at(2)->trigger();
    EXPECT_EQ(texts(window.links()), QStringList { "tA" });
    EXPECT_EQ(stored(), QStringList({ "tA", "/h/a.html" }));

    window.linkClicked(QStringLiteral("/h/a.html"));
    EXPECT_EQ(services.opened.last(), QStringLiteral("/h/a.html"));
    window.linkHighlighted(QStringLiteral("/h/a.html"));
    EXPECT_EQ(services.status, QStringLiteral("/h/a.html"));
}

TEST_F(FavoritesWindowTest, MenuListsWebLinksThenFiles)
{
    FavoritesWindow window(&services);
    // The menu is never really shown here, so the slot that fills it is called by hand before each
    // look.
    window.favoritesMenuAboutToShow();
    EXPECT_EQ(entries(window.favoritesMenu()), QStringList { "(No Links) (disabled)" });
    window.addFavorite(QStringLiteral("tB"), QStringLiteral("/p/b.c"));
    window.favoritesMenuAboutToShow();
    // The placeholder belongs to the web links' part: it stays while there are only files, and the
    // first web link takes its place.
    EXPECT_EQ(entries(window.favoritesMenu()), QStringList({ "(No Links) (disabled)", "-", "tB" }));
    window.addFavorite(QStringLiteral("tA"), QStringLiteral("/h/a.html"));
    window.favoritesMenuAboutToShow();
    EXPECT_EQ(entries(window.favoritesMenu()), QStringList({ "tA", "-", "tB" }));
    EXPECT_EQ(window.favoritesMenu()->objectName(), QStringLiteral("FavoritesMenu"));
}
