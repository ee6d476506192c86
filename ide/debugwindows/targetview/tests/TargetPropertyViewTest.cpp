/*
 * Runs the target tree inside a fake host window and checks which objects can be made, loaded and
 * deleted, and what a row's menu holds. One helper loads a target list from the test data and
 * finds its three objects; another takes over the modal dialogs, so that a refusal is recorded
 * instead of waiting for a user. A test connects a target by setting the window's pointer, which
 * the view reads anew at each deletion. The recorder has to exist before the deletion that it is
 * to watch.
 */
#include "ide/debugwindows/targetview/TargetPropertyView.h"
#include "core/HException.h"
#include "core/ObjectTreeObject.h"
#include "core/ProductIdentity.h"
#include "ide/debugwindows/targetview/TargetViewHost.h"
#include "ide/debugwindows/targetview/tests/QtPrinters.h"
#include "ide/widgets/DialogHooks.h"
#include "ide/widgets/VindleMessageBox.h"
#include "target/interfaces/TargetInterface.h"

#include <QMenu>
#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString docType = QStringLiteral("Orvane_Target_Definition_File");

// The window around the tree: it says which target is connected and puts an entry of
// its own in front of the tree's.
class FakeTargetWindow : public QWidget, public TargetViewHost {
public:
    TargetInterface* targetInterface() const override { return connected; }
    void addContextMenuItems(QMenu* menu, QObject*) override
    {
        menu->addAction(QStringLiteral("&Connect"));
    }

    // Set by a test to a target of the tree, which stays the tree's own; null means that nothing
    // is connected.
    TargetInterface* connected = nullptr;
};

// Answers every box the tree raises with its first button and remembers the warnings.
struct BoxRecorder {
    BoxRecorder()
    {
        setModalDialogRunner([this](QDialog* dialog) {
            auto* box = qobject_cast<VindleMessageBox*>(dialog);
            // A dialog that is not a message box is answered with 0.
            if (!box)
                return 0;
            // A code of 0 for the second button marks a box with a single button, such as the
            // refusal. A warning that offers a choice is answered too, but not recorded.
            if (box->icon() == VindleMessageBox::Warning && box->buttonCode(1) == 0) {
                warnings.append(box->text());
                captions.append(box->windowTitle());
            }
            return box->buttonCode(0);
        });
    }
    // The runner captures this object, so it must be taken out before the lists it writes to are
    // gone.
    ~BoxRecorder() { setModalDialogRunner({}); }

    QStringList warnings;
    QStringList captions;
};

// The pointers stay null when the loaded list does not have the expected shape, so a test asserts
// those it needs before using them.
struct LoadedTree {
    LoadedTree()
    {
        // The window is the parent and also a TargetViewHost, so the view finds its host without
        // setHost, and the window deletes the view.
        view = new TargetPropertyView(&window, "targets");
        view->load(QStringLiteral(ORV_TEST_DATA "/targets.xml"), docType);
        view->addPendingItems();
        const QObjectList top = view->topLevelObjects();
        if (top.size() == 2) {
            boards = top[0];
            spare = qobject_cast<TargetInterface*>(top[1]);
            const QObjectList inside = boards->children();
            if (inside.size() == 1)
                sim = qobject_cast<TargetInterface*>(inside[0]);
        }
    }

    FakeTargetWindow window;
    TargetPropertyView* view;
    // A QPointer turns null when its object is destroyed, which is how the tests see a deletion.
    QPointer<QObject> boards;
    QPointer<TargetInterface> sim;
    QPointer<TargetInterface> spare;
};

TEST(TargetObjectFactory, MakesFoldersAndTheFourTargetClassesOnly)
{
    struct Case {
        const char* className;
        const char* inherits;
    };
    // The last four names must give null: letter case counts, and a real Qt class such as QObject
    // is not made either.
    const Case cases[] = {
        { "ObjectTreeFolder", "ObjectTreeFolder" },
        { "MSP430Monitor", "TargetInterface" },
        { "MSP430ParallelPortFETTargetInterface", "TargetInterface" },
        { "MSP430USBJorvixTargetInterface", "TargetInterface" },
        { "MSP430TargetInterface", "TargetInterface" },
        { "Foo", nullptr },
        { "objecttreefolder", nullptr },
        { "QObject", nullptr },
        { "", nullptr },
    };
    QObject parent;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className);
        QObject* made = createTargetObject(c.className, &parent);
        if (!c.inherits) {
            EXPECT_EQ(made, nullptr);
            continue;
        }
        ASSERT_NE(made, nullptr);
        EXPECT_TRUE(made->inherits(c.inherits));
        // The parent owns what was made, so the objects go with it at the end of the test.
        EXPECT_EQ(made->parent(), &parent);
    }
    // Only the first case makes a folder, so this finds that one; "Folder" is the name it has
    // without being given any.
    EXPECT_EQ(parent.findChild<ObjectTreeFolder*>()->objectName(), QStringLiteral("Folder"));
}

TEST(TargetPropertyView, LoadsATargetListWithoutItsUnknownElements)
{
    LoadedTree tree;
    ASSERT_EQ(tree.view->topLevelObjects().size(), 2);
    ASSERT_TRUE(tree.boards && tree.sim && tree.spare);
    EXPECT_TRUE(tree.boards->inherits("ObjectTreeFolder"));
    EXPECT_EQ(tree.boards->objectName(), QStringLiteral("Boards"));
    EXPECT_EQ(tree.sim->objectName(), QStringLiteral("Sim"));
    EXPECT_EQ(tree.spare->objectName(), QStringLiteral("Spare"));
    // A path starts with a slash and names each folder down to the object.
    EXPECT_EQ(tree.view->findObjectByPath(QStringLiteral("/Boards/Sim")), tree.sim.data());
    EXPECT_EQ(tree.view->findObjectByPath(QStringLiteral("/Boards/Stray")), nullptr);
    EXPECT_EQ(tree.view->propertySetName(), QStringLiteral("target-window-properties"));
}

TEST(TargetPropertyView, RefusesToDeleteTheConnectedTargetOrAFolderHoldingIt)
{
    // The table names its victims by enum because the objects exist only once the loop has loaded
    // a tree for the case.
    enum Victim { Sim, Boards, Spare };
    struct Case {
        const char* name;
        bool connectSim;
        Victim victim;
        bool deleted;
    };
    // The first and last rows delete the same target, so only the connection can account for the
    // different results.
    const Case cases[] = {
        { "connected target", true, Sim, false },
        { "folder holding it", true, Boards, false },
        { "another target", true, Spare, true },
        { "nothing connected", false, Sim, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadedTree tree;
        ASSERT_TRUE(tree.sim && tree.spare && tree.boards);
        if (c.connectSim)
            tree.window.connected = tree.sim;
        // The guarded pointer can still be asked after the deletion. The casts give the branches
        // of the choice one common type.
        const QPointer<QObject> victim = c.victim == Boards ? tree.boards.data()
            : c.victim == Spare ? static_cast<QObject*>(tree.spare.data())
                                : static_cast<QObject*>(tree.sim.data());
        // Cleared after loading, so that the flag below tells of the deletion alone.
        tree.view->setModified(false);
        BoxRecorder boxes;
        const bool result = tree.view->deleteObject(victim);
        EXPECT_EQ(result, c.deleted);
        EXPECT_EQ(victim.isNull(), c.deleted);
        EXPECT_EQ(tree.view->isModified(), c.deleted);
        if (c.deleted) {
            EXPECT_TRUE(boxes.warnings.isEmpty());
            EXPECT_EQ(tree.view->findItem(victim), nullptr);
        } else {
            // Exactly one warning is expected, for the folder too: the walk up the parents ends at
            // its first match.
            EXPECT_EQ(boxes.warnings,
                QStringList { QStringLiteral("Cannot delete a target interface while connected") });
            EXPECT_EQ(boxes.captions, QStringList { QString::fromUtf8(productShortName()) });
            EXPECT_NE(tree.view->findItem(victim), nullptr);
            // Refusing the folder has to keep the target inside it alive as well.
            EXPECT_TRUE(tree.sim);
        }
    }
}

TEST(TargetPropertyView, CuttingOrDeletingTheConnectedTargetFromTheTreeLeavesItInPlace)
{
    for (bool cut : { true, false }) {
        SCOPED_TRACE(cut ? "cut" : "delete");
        LoadedTree tree;
        ASSERT_TRUE(tree.sim);
        tree.window.connected = tree.sim;
        // cut() and del() take no object and work on the current row, so it has to be set first.
        tree.view->setCurrentItem(tree.view->findItem(tree.sim));
        tree.view->setModified(false);
        BoxRecorder boxes;
        if (cut)
            tree.view->cut();
        else
            tree.view->del();
        EXPECT_TRUE(tree.sim);
        // A cut that was refused must not have taken the target out of its folder either.
        EXPECT_EQ(tree.sim->parent(), tree.boards.data());
        EXPECT_NE(tree.view->findItem(tree.sim), nullptr);
        // One refusal, one box: neither way of removing the row may ask again or fail silently.
        EXPECT_EQ(boxes.warnings.size(), 1);
        EXPECT_FALSE(tree.view->isModified());
    }
}

TEST(TargetPropertyView, MenuPutsTheWindowsEntriesBeforeTheTreesOwn)
{
    LoadedTree tree;
    QMenu menu;
    tree.view->addContextMenuItems(&menu, tree.sim);
    QStringList texts;
    for (QAction* action : menu.actions()) {
        // Separators and entries without text are skipped, so only the order of the named entries
        // is checked.
        if (!action->isSeparator() && !action->text().isEmpty())
            texts.append(action->text());
    }
    // "&Connect" comes from the fake window and the rest from the base view; the order shows that
    // the host is asked before the base.
    EXPECT_EQ(texts,
        (QStringList { QStringLiteral("&Connect"), QStringLiteral("Cu&t"), QStringLiteral("&Copy"),
            QStringLiteral("&Paste"), QStringLiteral("De&lete"), QStringLiteral("Rena&me"),
            QStringLiteral("Pr&operties") }));
}

} // namespace
