/*
 * Checks the rules by which a tree of components is chosen, checked, installed and removed. Items
 * write every step to a shared log, so a test compares the order of a whole walk with one list of
 * strings. Installation goes from parents to children, while checks and removals go the other way,
 * last child first. Failures are injected through flags, and the question that follows is answered
 * by a helper, which shows whether the walk goes on or ends. A mode comes from a TestApplication,
 * which each test makes after the root it works on.
 */
#include "InstallerTestSupport.h"

#include "installer/InstallExceptions.h"

#include <QLabel>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <optional>

namespace {

using Item = InstallConfigurationItem;
using Mode = InstallApplication::Mode;

// An item that records its steps in a shared log and fails a step when told to.
class RecordingItem : public InstallConfigurationItem {
public:
    // The log is kept by reference, so it has to be declared before the tree that uses it and so
    // outlive the items.
    RecordingItem(InstallConfigurationItem* parent, const char* name, std::vector<std::string>& log,
        int level = 0, quint32 platforms = allPlatforms)
        : InstallConfigurationItem(
            parent, QString::fromLatin1(name), QString(), level, true, platforms)
        , log(log)
    {
    }
    void installItem() override { step("install", failInstall); }
    void removeItem() override { step("remove", failRemove); }
    void checkItem() override
    {
        // A check that fails throws here, before the state is touched.
        step("check", failCheck);
        if (found)
            setInstalled(*found);
    }

    bool failInstall = false;
    bool failRemove = false;
    bool failCheck = false;
    // What the check is to find; left empty, the check leaves the item's state as it was.
    std::optional<InstalledState> found;

private:
    void step(const char* what, bool fail)
    {
        // Written before the failure, so a failed step appears in the log like any other.
        log.push_back(std::string(what) + ":" + displayName().toStdString());
        if (fail)
            throw InstallException(QStringLiteral("Disk full"));
    }
    std::vector<std::string>& log;
};

// root
//   A      (A1, A2)
//   B      (B1)
struct Tree {
    // Each item is handed to its parent, which deletes it; the pointers are for the tests'
    // convenience. The log is declared before root because the items refer to it.
    Tree()
    {
        a = new RecordingItem(&root, "A", log);
        a1 = new RecordingItem(a, "A1", log);
        a2 = new RecordingItem(a, "A2", log);
        b = new RecordingItem(&root, "B", log);
        b1 = new RecordingItem(b, "B1", log);
    }
    std::vector<std::string> log;
    InstallConfigurationList root;
    RecordingItem* a;
    RecordingItem* a1;
    RecordingItem* a2;
    RecordingItem* b;
    RecordingItem* b1;
};

TEST(InstallConfigurationItem, WillInstallByModeLevelPlatformAndParent)
{
    enum Parent { NoParent, ParentInstalls, ParentDoesNot };
    // Minimal takes level 0, typical levels 0 and 1, full levels 0 to 2, whatever the item's own
    // choice. Custom and modify go by the choice instead, and so does level 3, the optional one,
    // in the installation modes. A parent that does not install rules out its children in the rows
    // that have one.
    const struct {
        Mode mode;
        int level;
        bool chosen;
        quint32 platforms;
        Parent parent;
        bool installs;
    } cases[] = {
        { Mode::ModeMinimal, 0, true, Item::allPlatforms, NoParent, true },
        { Mode::ModeMinimal, 1, true, Item::allPlatforms, NoParent, false },
        { Mode::ModeTypical, 1, false, Item::allPlatforms, NoParent, true },
        { Mode::ModeTypical, 2, true, Item::allPlatforms, NoParent, false },
        { Mode::ModeFull, 2, false, Item::allPlatforms, NoParent, true },
        { Mode::ModeCustom, 0, false, Item::allPlatforms, NoParent, false },
        { Mode::ModeCustom, 2, true, Item::allPlatforms, ParentInstalls, true },
        { Mode::ModeModify, 1, false, Item::allPlatforms, NoParent, false },
        { Mode::ModeRepair, 0, true, Item::allPlatforms, NoParent, true },
        // Optional components install when chosen, in every installation mode.
        { Mode::ModeMinimal, 3, true, Item::allPlatforms, NoParent, true },
        { Mode::ModeFull, 3, false, Item::allPlatforms, NoParent, false },
        { Mode::ModeTypical, 3, true, Item::allPlatforms, ParentDoesNot, false },
        { Mode::ModeTypical, 0, true, Item::allPlatforms, ParentDoesNot, false },
        // The NT-only mask matches nothing here.
        { Mode::ModeTypical, 0, true, 0x78, NoParent, false },
        { Mode::ModeTypical, 3, true, 0x80000000u, NoParent, true },
        // A removal keeps nothing, a chosen optional component included.
        { Mode::ModeRemove, 0, true, Item::allPlatforms, NoParent, false },
        { Mode::ModeRemove, 3, true, Item::allPlatforms, NoParent, false },
    };
    for (const auto& c : cases) {
        InstallConfigurationList root;
        TestApplication test(&root, c.mode);
        InstallConfigurationItem* parent = &root;
        if (c.parent != NoParent) {
            // Level 3 makes the group follow its own choice in a typical installation as well as
            // in a custom one.
            parent
                = new Item(&root, QStringLiteral("Group"), QString(), 3, true, Item::allPlatforms);
            // Set before the child exists, because choosing a group also chooses children of level
            // 0 and 1 and could overwrite the case's value.
            parent->setInstall(c.parent == ParentInstalls);
        }
        auto* item
            = new Item(parent, QStringLiteral("Item"), QString(), c.level, true, c.platforms);
        item->setInstall(c.chosen);
        EXPECT_EQ(item->willInstall(), c.installs)
            << "mode " << c.mode << " level " << c.level << " chosen " << c.chosen << " platforms "
            << c.platforms << " parent " << c.parent;
    }
    // Without an application there is no mode and nothing installs.
    InstallConfigurationList root;
    // This item lives on the stack below a parent. It is declared after root, so it is destroyed
    // first and leaves root's children before root deletes them.
    Item optional(&root, QStringLiteral("Optional"), QString(), 3, true, Item::allPlatforms);
    optional.setInstall(true);
    // The same chosen optional item installs in minimal mode above; here the missing application
    // is what stops it.
    EXPECT_FALSE(optional.willInstall());
}

TEST(InstallConfigurationItem, InstallWalksParentsFirstAndSkipsWhatIsInstalled)
{
    Tree tree;
    TestApplication test(&tree.root, Mode::ModeTypical);
    QSignalSpy starting(&tree.root, &InstallConfigurationList::starting);
    // Without the second argument the state stays with A alone: A1 and A2 are still missing and
    // get installed, although A itself is skipped.
    tree.a->setInstalled(Item::fullyInstalled);
    // Partly installed is not enough to be skipped; B is installed again and ends as fully
    // installed.
    tree.b->setInstalled(Item::partiallyInstalled);
    EXPECT_TRUE(tree.root.install());
    EXPECT_EQ(tree.log,
        (std::vector<std::string> { "install:A1", "install:A2", "install:B", "install:B1" }));
    EXPECT_EQ(tree.b->installed(), Item::fullyInstalled);
    // The root itself is an item of the walk too.
    EXPECT_EQ(starting.count(), 5);
}

TEST(InstallConfigurationItem, RemovalRunsDeepestAndLastFirst)
{
    Tree tree;
    TestApplication test(&tree.root, Mode::ModeRemove);
    tree.root.setInstalled(Item::fullyInstalled, true);
    // Keeping A1 does not keep its parent: A is still removed after A2, while A1 is left in its
    // installed state.
    tree.a1->setUninstall(false);
    EXPECT_TRUE(tree.root.uninstall());
    EXPECT_EQ(
        tree.log, (std::vector<std::string> { "remove:B1", "remove:B", "remove:A2", "remove:A" }));
    EXPECT_EQ(tree.a1->installed(), Item::fullyInstalled);
    EXPECT_EQ(tree.b->installed(), Item::notInstalled);
}

TEST(InstallConfigurationItem, ModifyRemovesOnlyWhatIsNoLongerChosen)
{
    Tree tree;
    TestApplication test(&tree.root, Mode::ModeModify);
    tree.root.setInstalled(Item::fullyInstalled, true);
    // Every other item stays both installed and chosen, so uninstall, which in a removal would
    // take them all, takes just A2 in this mode.
    tree.a2->setInstall(false);
    // Not installed and not chosen: nothing to remove.
    tree.b1->setInstalled(Item::notInstalled);
    // Not being chosen is half of the condition; an item must be installed as well to be removed.
    tree.b1->setInstall(false);
    EXPECT_TRUE(tree.root.uninstall());
    EXPECT_EQ(tree.log, (std::vector<std::string> { "remove:A2" }));
}

TEST(InstallConfigurationItem, InstallFailureAsksAndYesCancels)
{
    const struct {
        const char* answer;
        bool cancels;
        // After No the walk goes on with A2, the failed item's sibling, and then B; after Yes it
        // stops right behind A1.
        std::vector<std::string> log;
    } cases[] = {
        { "&No", false, { "install:A", "install:A1", "install:A2", "install:B", "install:B1" } },
        { "&Yes", true, { "install:A", "install:A1" } },
    };
    for (const auto& c : cases) {
        Tree tree;
        TestApplication test(&tree.root, Mode::ModeTypical);
        tree.a1->failInstall = true;
        std::string heading;
        std::string text;
        // The texts are read before the button is pressed, since the press closes the dialog. They
        // are copied to locals to be compared once the walk is over.
        DialogAnswers answers([&](QDialog& dialog) {
            heading = dialog.findChild<QLabel*>(QStringLiteral("heading"))->text().toStdString();
            text = dialog.findChild<QLabel*>(QStringLiteral("message"))->text().toStdString();
            pressButton(QString::fromLatin1(c.answer))(dialog);
        });
        bool cancelled = false;
        // Yes reaches the caller as an exception; No lets install return true even though A1
        // failed.
        try {
            EXPECT_TRUE(tree.root.install());
        } catch (const InstallUserCancelException&) {
            cancelled = true;
        }
        EXPECT_EQ(cancelled, c.cancels) << c.answer;
        EXPECT_EQ(tree.log, c.log) << c.answer;
        // A failed item is never marked as installed, whichever answer is given.
        EXPECT_EQ(tree.a1->installed(), Item::notInstalled);
        EXPECT_EQ(heading, "A1 Installation Failed");
        // The item threw "Disk full" without a full stop; the question adds it.
        EXPECT_EQ(text,
            "<p>The installation of the A1 component has failed.</p><p>Disk full.</p><p>Do you "
            "want to terminate the installation? Click Yes to terminate installation or No to "
            "continue.</p>");
    }
}

TEST(InstallConfigurationItem, RemovalFailureAsksExceptInARepair)
{
    // Both modes must remove the same items in the same order; they differ only in whether the
    // user is asked about the failure.
    for (Mode mode : { Mode::ModeRemove, Mode::ModeRepair }) {
        Tree tree;
        TestApplication test(&tree.root, mode);
        tree.root.setInstalled(Item::fullyInstalled, true);
        tree.a2->failRemove = true;
        std::string heading;
        DialogAnswers answers([&](QDialog& dialog) {
            heading = dialog.findChild<QLabel*>(QStringLiteral("heading"))->text().toStdString();
            pressButton(QStringLiteral("&No"))(dialog);
        });
        EXPECT_TRUE(tree.root.uninstall());
        // A failure in A2 holds back neither its sibling A1 nor its parent A.
        EXPECT_EQ(tree.log,
            (std::vector<std::string> {
                "remove:B1", "remove:B", "remove:A2", "remove:A1", "remove:A" }));
        // A2 could not be removed, so its state must go on saying that it is there.
        EXPECT_EQ(tree.a2->installed(), Item::fullyInstalled);
        // A repair installs the items again anyway and goes on without asking.
        EXPECT_EQ(answers.count, mode == Mode::ModeRepair ? 0 : 1) << mode;
        if (mode == Mode::ModeRemove) {
            EXPECT_EQ(heading, "A2 Removal Failed");
        }
    }
}

TEST(InstallConfigurationItem, FailingCheckSkipsTheRestOfItsSubtree)
{
    Tree tree;
    TestApplication test(&tree.root, Mode::ModeRemove);
    // Added last, A3 is checked first among A's children, so the log shows one check that ran
    // before A2's failure and none after it.
    auto* a3 = new RecordingItem(tree.a, "A3", tree.log);
    tree.a2->failCheck = true;
    QSignalSpy skipped(&tree.root, &InstallConfigurationList::skipped);
    EXPECT_FALSE(tree.root.checkInstalled());
    // A1 and A are missing: once A2 fails, neither the rest of A's children nor A itself is
    // checked.
    EXPECT_EQ(
        tree.log, (std::vector<std::string> { "check:B1", "check:B", "check:A3", "check:A2" }));
    // A's subtree less A itself, then the root's.
    ASSERT_EQ(skipped.count(), 2);
    // countItems includes the item itself, so A with A1, A2 and A3 counts 4, less one is 3. For
    // the root the same sum is 7 less 1, that is 6.
    EXPECT_EQ(skipped[0][0].toInt(), tree.a->countItems() - 1);
    EXPECT_EQ(skipped[0][0].toInt(), 3);
    EXPECT_EQ(skipped[1][0].toInt(), tree.root.countItems() - 1);
    (void)a3;
}

TEST(InstallConfigurationItem, CheckChoosesWhatIsInstalled)
{
    std::vector<std::string> log;
    InstallConfigurationList root;
    TestApplication test(&root, Mode::ModeRemove);
    auto* full = new RecordingItem(&root, "Full", log, 2);
    auto* child = new RecordingItem(full, "Child", log, 1);
    auto* optional = new RecordingItem(full, "Optional", log, 3);
    // The choice is cleared first, so the test below can pass only if the check sets it again.
    child->setInstall(false);
    full->found = Item::partiallyInstalled;
    // Finding Full even partly installed chooses it, and that choice passes to the level 1 child
    // but not to the level 3 one, though neither was found itself.
    EXPECT_TRUE(root.checkInstalled());
    EXPECT_TRUE(full->installChosen());
    EXPECT_TRUE(child->installChosen());
    EXPECT_FALSE(optional->installChosen());
    // Only Full took on the state that was found; the choice passed to the child did not change
    // what is installed there.
    EXPECT_EQ(root.countMatching(Item::partiallyInstalled, false), 1);
}

TEST(InstallConfigurationItem, ChoosingAnItemChoosesItsMinimalAndTypicalChildren)
{
    std::vector<std::string> log;
    InstallConfigurationList root;
    TestApplication test(&root, Mode::ModeCustom);
    auto* group = new RecordingItem(&root, "Group", log, 3);
    RecordingItem* children[4];
    // The index is also the level, so children[3] is the optional one.
    for (int level = 0; level < 4; ++level)
        children[level] = new RecordingItem(group, "Child", log, level);
    // The second argument clears the choice through the whole subtree, which gives all four
    // children the same starting point.
    group->setInstall(false, true);
    for (RecordingItem* child : children)
        EXPECT_FALSE(child->installChosen());
    // Even without the second argument, choosing a group brings in levels 0 and 1, so that it does
    // not install empty.
    group->setInstall(true);
    const bool chosen[] = { true, true, false, false };
    for (int level = 0; level < 4; ++level)
        EXPECT_EQ(children[level]->installChosen(), chosen[level]) << level;
    // Clearing the choice leaves the children's own.
    group->setInstall(false);
    EXPECT_TRUE(children[0]->installChosen());
}

TEST(InstallConfigurationItem, ModeChangeReachesItemsBelowAnUnchangedParent)
{
    std::vector<std::string> log;
    InstallConfigurationList root;
    TestApplication test(&root, Mode::ModeMinimal);
    auto* group = new RecordingItem(&root, "Group", log, 0);
    auto* typical = new RecordingItem(group, "Typical", log, 1);
    // Settles each item's answer for the minimal mode before the spies start, so they see just the
    // changes made by setMode.
    root.checkWillInstall();
    QSignalSpy groupChanged(group, &Item::willInstallChanged);
    QSignalSpy typicalChanged(typical, &Item::willInstallChanged);
    test.application->setMode(Mode::ModeTypical);
    // The group installs in both modes and so reports nothing, yet the change must still reach the
    // level 1 item below it.
    EXPECT_EQ(groupChanged.count(), 0);
    ASSERT_EQ(typicalChanged.count(), 1);
    EXPECT_EQ(typicalChanged[0][0].toInt(), 1);
    test.application->setMode(Mode::ModeRemove);
    // In a removal nothing is to install, so now the group changes as well, from 1 to 0.
    ASSERT_EQ(groupChanged.count(), 1);
    EXPECT_EQ(groupChanged[0][0].toInt(), 0);
}

TEST(InstallConfigurationItem, StoredPropertiesAndTreeQueries)
{
    std::vector<std::string> log;
    InstallConfigurationList root;
    TestApplication test(&root, Mode::ModeCustom);
    auto* item = new RecordingItem(&root, "$(Product) Files", log, 2);
    // The false makes this item invisible, and level 0 makes it a minimal one; both are asked for
    // below.
    auto* hidden
        = new Item(item, QStringLiteral("Hidden"), QString(), 0, false, Item::allPlatforms);
    // Macros in a name are expanded when it is displayed.
    EXPECT_EQ(item->displayName(), QStringLiteral("Halvex for MSP430 Files"));

    EXPECT_FALSE(item->property("install").toBool());
    // The record and other generic code can reach the state by property name, so writing the
    // property has to have the same effect as the setter.
    EXPECT_TRUE(item->setProperty("install", true));
    EXPECT_TRUE(item->installChosen());
    EXPECT_TRUE(item->setProperty("installed", QVariant::fromValue(Item::partiallyInstalled)));
    EXPECT_EQ(item->installed(), Item::partiallyInstalled);
    EXPECT_EQ(item->property("installed").value<Item::InstalledState>(), Item::partiallyInstalled);

    EXPECT_EQ(root.countItems(), 3);
    // The level 2 item below the root is enough; the hidden one has level 0 and no children.
    EXPECT_TRUE(root.hasNonMinimalItem());
    EXPECT_FALSE(hidden->hasNonMinimalItem());
    EXPECT_FALSE(hidden->isVisible());
    QList<Item*> all;
    root.collectByClass("InstallConfigurationItem", all);
    // The root is a list, a class derived from the one asked for, and is found too. Parents come
    // before their children.
    EXPECT_EQ(all, (QList<Item*> { &root, item, hidden }));
    QList<Item*> lists;
    root.collectByClass("InstallConfigurationList", lists);
    // Asking for the derived class leaves the plain items out.
    EXPECT_EQ(lists, (QList<Item*> { &root }));
}

} // namespace
