/*
 * Checks the name-to-object registry that session participants join: its sort order, replacement
 * under a repeated name, and removal by object rather than by name.
 */
#include "ide/services/SessionManager.h"
#include "ide/services/SessionObject.h"

#include <QDomDocument>

#include <gtest/gtest.h>

namespace {

struct Participant : SessionObject {
    void saveSession(QDomDocument&, QDomElement& element) override
    {
        element.setAttribute(QStringLiteral("saved"), QStringLiteral("1"));
    }
    void loadSession(const QDomDocument&, const QDomElement&) override { ++loads; }
    int loads = 0;
};

} // namespace

TEST(SessionManager, KeepsOneObjectPerNameInCharacterCodeOrder)
{
    // The manager hands back the registered pointers; declared first, the participants outlive it.
    Participant a, b, c;
    SessionManager manager;
    manager.registerObject(QStringLiteral("watch"), &a);
    manager.registerObject(QStringLiteral("Watch1"), &a);
    manager.registerObject(QStringLiteral("Bookmarks"), &b);
    manager.registerObject(QStringLiteral("Bookmarks"), &c);
    // Upper case sorts before lower case: B is 66, W is 87 and w is 119.
    EXPECT_EQ(manager.objects().keys(), QStringList({ "Bookmarks", "Watch1", "watch" }));
    EXPECT_EQ(manager.objects().value(QStringLiteral("Bookmarks")), &c);

    // Only the first name in that order goes; an unknown object changes nothing.
    manager.unregisterObject(&a);
    EXPECT_EQ(manager.objects().keys(), QStringList({ "Bookmarks", "watch" }));
    // Registering c under the same name displaced b, so b is no longer known here.
    manager.unregisterObject(&b);
    EXPECT_EQ(manager.objects().size(), 2);
}
