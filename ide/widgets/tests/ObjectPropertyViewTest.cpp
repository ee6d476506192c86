/*
 * Checks how the property view of an object tree feeds the Properties window and listens to it.
 * Selecting a row makes a list of property values, which the view hands to the window under its
 * set name; leaving the row replaces or removes that set. TestPropertiesWindow records sets,
 * redraws and listeners, and its edit() reports a value to the listeners as a user's change would.
 * Ownership runs three ways: the window deletes transient lists, a value with autoDelete off stays
 * with its object, and the objects belong to the tree.
 */
#include "core/ObjectTreeObject.h"
#include "core/PropertyValue.h"
#include "core/VindleObjectPropertyValue.h"
#include "ide/widgets/PropertiesWindowInterface.h"
#include "ide/widgets/VindleObjectPropertyView.h"
#include "ide/widgets/VindlePopupMenu.h"
#include "ide/widgets/tests/WidgetTestSupport.h"

#include <QSignalSpy>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

namespace {

// A plain QObject with a property of its own called "name".
class Labelled : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(int width MEMBER width)

public:
    QString name;
    int width = 4;
};

// A target that describes its properties: one hidden by an empty display name, one it
// does not show, one whose value it supplies itself.
class DescribedTarget : public ObjectTreeObject {
    Q_OBJECT
    Q_PROPERTY(QString port MEMBER port)
    Q_PROPERTY(QString secret MEMBER secret)
    Q_PROPERTY(QString internal MEMBER internal)
    Q_PROPERTY(QString supplied MEMBER supplied)

public:
    explicit DescribedTarget(QObject* parent = nullptr)
        : ObjectTreeObject(parent, "Described Target")
        , suppliedDefinition(QStringLiteral("supplied"), PropertyClass::String,
              QStringLiteral("Own"), QStringLiteral("supplied"), QString())
        , suppliedValue(&suppliedDefinition, QStringLiteral("own"))
    {
        // The first two fields come back as group() and shortName() of the listed value, here
        // "Connection" and "Port".
        setPropertyInfo(QStringLiteral("port"),
            { QStringLiteral("Connection"), QStringLiteral("Port"), QStringLiteral("The port"), {},
                0 });
        setPropertyInfo(QStringLiteral("secret"), { {}, QString(), {}, {}, 0 });
        // The value is a member of this object, so a list that holds it must not delete it.
        suppliedValue.setAutoDelete(false);
    }

    bool showsProperty(const QMetaProperty& property) const override
    {
        return qstrcmp(property.name(), "internal") != 0;
    }
    // Null leaves it to the view to make a value for the property, as it does for port.
    PropertyValue* propertyValue(const QMetaProperty& property) override
    {
        return qstrcmp(property.name(), "supplied") == 0 ? &suppliedValue : nullptr;
    }

    QString port = QStringLiteral("USB");
    QString secret;
    QString internal;
    QString supplied;
    // Must stay declared above suppliedValue, which is built with its address.
    PropertyClass suppliedDefinition;
    SimplePropertyValue suppliedValue;
};

// A Properties window that keeps what it is handed and deletes transient lists as the real
// one does.
class TestPropertiesWindow : public PropertiesWindowInterface {
public:
    // Registers itself as the current window, so a view made afterwards finds it.
    TestPropertiesWindow() { setPropertiesWindow(this); }
    ~TestPropertiesWindow() override
    {
        for (auto& [name, set] : sets)
            drop(set.values);
        setPropertiesWindow(nullptr);
    }

    QWidget* widget() override { return &window; }
    void addPropertySet(const QString& name, QObject* owner, const QString& title,
        PropertyValueList* values, bool makeCurrent) override
    {
        Set& set = sets[name];
        // The same list may be handed over again under its name; dropping it then would leave the
        // set with a deleted list. A new name starts with a null list, which drop() ignores.
        if (set.values != values)
            drop(set.values);
        set = { owner, title, values };
        if (makeCurrent)
            current = name;
    }
    // An unknown name is not counted, so removals tells how many sets really went.
    void removePropertySet(const QString& name) override
    {
        const auto found = sets.find(name);
        if (found == sets.end())
            return;
        drop(found->second.values);
        sets.erase(found);
        ++removals;
    }
    void showPropertySet(const QString& name) override { current = name; }
    void redrawProperties() override { ++redraws; }
    void redrawPropertyListProperties(PropertyValueList* values) override
    {
        redrawnLists.append(values);
    }
    // The returned connection is empty, so a caller cannot disconnect through it. A listener falls
    // silent when its receiver is destroyed.
    QMetaObject::Connection connectValueChanged(
        QObject* receiver, std::function<void(PropertyValue*)> slot) override
    {
        listeners.push_back({ receiver, std::move(slot) });
        return {};
    }

    // What the user's edit of a row reports.
    void edit(PropertyValue* value)
    {
        // A slot must not register a further listener during this loop, because a growing vector
        // would invalidate the iteration.
        for (auto& [receiver, slot] : listeners)
            if (receiver)
                slot(value);
    }

    // An unknown set and an empty set both give an empty list, so tests that care look into sets
    // directly.
    QStringList shortNames(const QString& name) const
    {
        QStringList names;
        const auto found = sets.find(name);
        if (found != sets.end())
            for (PropertyValue* value : *found->second.values)
                names << value->propertyClass()->shortName();
        return names;
    }

    struct Set {
        QObject* owner = nullptr;
        QString title;
        PropertyValueList* values = nullptr;
    };
    std::map<QString, Set> sets;
    QString current;
    int removals = 0;
    int redraws = 0;
    QList<PropertyValueList*> redrawnLists;
    // QPointer turns null when the receiver dies, which is what edit() tests before calling.
    std::vector<std::pair<QPointer<QObject>, std::function<void(PropertyValue*)>>> listeners;
    QWidget window;

private:
    static void drop(PropertyValueList* values)
    {
        if (values && values->isTransient())
            delete values;
    }
};

// Factory that makes nothing; the objects here come in through insertObject.
QObject* noObjects(const char*, QObject*)
{
    return nullptr;
}

class ObjectPropertyViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        view = std::make_unique<VindleObjectPropertyView>(
            QStringLiteral("target-window-properties"), noObjects, nullptr);
        described = new DescribedTarget;
        described->setObjectName(QStringLiteral("Board"));
        labelled = new Labelled;
        labelled->setObjectName(QStringLiteral("Plain"));
        labelled->name = QStringLiteral("label");
        view->insertObject(described, nullptr);
        view->insertObject(labelled, nullptr);
        // Clears the flag after the setup, so a later isModified() speaks of what the test itself
        // did.
        view->setModified(false);
    }

    void TearDown() override
    {
        // One test destroys the view itself, so it may be gone already.
        if (view)
            view->clear();
        view.reset();
    }

    void select(QObject* object) { view->setCurrentItem(view->findItem(object)); }

    QStringList listed() const { return window.shortNames(view->propertySetName()); }

    TestHost host;
    // Declared before the view, so it is built earlier and destroyed later than the view that
    // reports to it.
    TestPropertiesWindow window;
    std::unique_ptr<VindleObjectPropertyView> view;
    DescribedTarget* described = nullptr;
    Labelled* labelled = nullptr;
};

TEST_F(ObjectPropertyViewTest, SelectingAnObjectHandsItsPropertiesOverWithoutItsName)
{
    select(labelled);
    ASSERT_NE(view->currentList(), nullptr);
    EXPECT_EQ(view->propertyObject(), labelled);
    const TestPropertiesWindow::Set& set = window.sets.at("target-window-properties");
    EXPECT_EQ(set.title, "Plain Properties");
    EXPECT_EQ(set.owner, view.get());
    EXPECT_EQ(window.current, "target-window-properties");
    // Labelled has objectName, name and width, and both names are left out.
    EXPECT_EQ(listed(), QStringList { "width" });

    // Hiding more never brings the name back.
    view->filterProperty(QStringLiteral("width"));
    // Leaves the row and comes back, so that the list is made again with the added filter.
    select(described);
    select(labelled);
    EXPECT_EQ(listed(), QStringList {});
}

// Of the four declared properties, showsProperty() turns down internal and the empty display name
// hides secret, which leaves port and supplied. The latter shows the name from the definition the
// object brings along.
TEST_F(ObjectPropertyViewTest, ObjectTreeObjectsDescribeWhichPropertiesShowAndHow)
{
    select(described);
    EXPECT_EQ(listed(), (QStringList { "Port", "supplied" }));
    PropertyValueList* values = window.sets.at("target-window-properties").values;
    ASSERT_EQ(values->size(), 2);
    EXPECT_EQ(values->at(0)->propertyClass()->group(), "Connection");
    EXPECT_EQ(values->at(0)->value(), "USB");
    EXPECT_TRUE(values->at(0)->autoDelete());
    // The object's own value stays the object's.
    EXPECT_EQ(values->at(1), &described->suppliedValue);
    EXPECT_FALSE(values->at(1)->autoDelete());

    // A refresh lists what the object describes now.
    described->setPropertyInfo(
        QStringLiteral("secret"), { {}, QStringLiteral("Secret"), {}, {}, 0 });
    view->refresh();
    // Rows follow the order of the Q_PROPERTY lines, so Secret appears between the other two.
    EXPECT_EQ(listed(), (QStringList { "Port", "Secret", "supplied" }));
}

// Clearing the selection takes away the window's set as well as the view's own list and object, so
// nothing keeps pointing to an object no longer shown.
TEST_F(ObjectPropertyViewTest, SelectingNothingRemovesTheSet)
{
    select(described);
    view->clearSelection();
    EXPECT_EQ(window.sets.count("target-window-properties"), 0u);
    EXPECT_EQ(view->currentList(), nullptr);
    EXPECT_EQ(view->propertyObject(), nullptr);
}

TEST_F(ObjectPropertyViewTest, AnEditInThePropertiesWindowMarksTheTreeModified)
{
    select(described);
    QSignalSpy changed(view.get(), &ObjectTree::propertyValueChanged);
    PropertyValue* port = window.sets.at("target-window-properties").values->at(0);
    // Setting the value writes through to the object's property. The view learns of it from the
    // report that edit() sends next.
    port->setValue(QStringLiteral("COM3"));
    window.edit(port);
    EXPECT_EQ(described->port, "COM3");
    EXPECT_TRUE(view->isModified());
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<QObject*>(), described);
    EXPECT_STREQ(changed.at(0).at(1).value<QMetaProperty>().name(), "port");

    // A value the object supplies reports the property it stands for.
    window.edit(&described->suppliedValue);
    ASSERT_EQ(changed.count(), 2);
    EXPECT_STREQ(changed.at(1).at(1).value<QMetaProperty>().name(), "supplied");

    // A value of somebody else's set is not the view's business.
    view->setModified(false);
    // Shares its definition with the object's supplied value but is another instance, so the view
    // has to go by the value itself and not by its definition.
    SimplePropertyValue foreign(&described->suppliedDefinition, QString());
    window.edit(&foreign);
    EXPECT_FALSE(view->isModified());
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(ObjectPropertyViewTest, AViewMadeBeforeThePropertiesWindowHearsItsEditsOnce)
{
    // Start-up makes the target window, and with it the view, before the Properties window.
    setPropertiesWindow(nullptr);
    VindleObjectPropertyView early(QStringLiteral("early-properties"), noObjects, nullptr);
    auto* board = new DescribedTarget;
    board->setObjectName(QStringLiteral("Early"));
    early.insertObject(board, nullptr);
    early.setModified(false);
    // The view exists already and has to find this window later, when a row is selected.
    setPropertiesWindow(&window);
    QSignalSpy changed(&early, &ObjectTree::propertyValueChanged);
    // Two rounds show that selecting again adds no second listener. If it did, round 2 would
    // report twice and the count would be 3 instead of 2.
    for (int round = 1; round <= 2; ++round) {
        // Passing through no selection makes the next line a real change of the current row.
        early.setCurrentItem(nullptr);
        early.setCurrentItem(early.findItem(board));
        ASSERT_NE(early.currentList(), nullptr);
        // Fetched again in each round, since a list from an earlier selection may have been
        // deleted.
        PropertyValue* port = window.sets.at("early-properties").values->at(0);
        port->setValue(QStringLiteral("COM%1").arg(round));
        window.edit(port);
        EXPECT_TRUE(early.isModified());
        EXPECT_EQ(changed.count(), round);
        early.setModified(false);
    }
    early.clear();
}

TEST_F(ObjectPropertyViewTest, ChangedDescriptionsRedrawTheWindow)
{
    select(described);
    emit described->propertiesChanged();
    EXPECT_EQ(window.redraws, 1);
    view->redrawProperties(described);
    // The view does not show this object, so of the two requests just the one for described
    // reaches the window.
    view->redrawProperties(labelled);
    EXPECT_EQ(window.redrawnLists, QList<PropertyValueList*> { view->currentList() });

    // The connection ends when the object is no longer shown.
    select(labelled);
    emit described->propertiesChanged();
    EXPECT_EQ(window.redraws, 1);
}

TEST_F(ObjectPropertyViewTest, DeletingTheShownObjectRemovesItsSetFirst)
{
    select(described);
    view->deleteObject(described);
    // The set goes exactly once, although another row becomes current during the deletion.
    EXPECT_EQ(window.removals, 1);
    // The row that becomes current then shows its own object.
    EXPECT_NE(view->propertyObject(), described);
    EXPECT_EQ(view->topLevelItemCount(), 1);
}

// Clearing first destroys the objects while the view still exists; after the reset the window must
// not keep a set whose owner is gone.
TEST_F(ObjectPropertyViewTest, ADestroyedViewTakesItsSetAlong)
{
    select(described);
    view->clear();
    view.reset();
    EXPECT_EQ(window.sets.count("target-window-properties"), 0u);
}

TEST_F(ObjectPropertyViewTest, ContextMenuOffersTheEditCommandsAndProperties)
{
    select(described);
    struct Case {
        const char* name;
        bool withEntry;
    };
    for (const Case c : { Case { "empty menu", false }, Case { "menu with an entry", true } }) {
        SCOPED_TRACE(c.name);
        VindlePopupMenu menu;
        if (c.withEntry)
            menu.addAction(QStringLiteral("Connect"));
        view->addContextMenuItems(&menu, described);
        QStringList texts;
        for (QAction* action : menu.actions())
            texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
        // The sixth entry is an action with empty text, not a separator, which the loop above
        // would have written as "-". A separator is expected just where the menu already had an
        // entry.
        QStringList expected { "Cu&t", "&Copy", "&Paste", "De&lete", "Rena&me", "", "Pr&operties" };
        if (c.withEntry)
            expected = QStringList { "Connect", "-" } + expected;
        EXPECT_EQ(texts, expected);
        // "Connect" and its separator take positions 0 and 1, which moves Cut to 2 and Paste to 4.
        // In the empty menu they are at 0 and 2.
        const int first = c.withEntry ? 2 : 0;
        EXPECT_TRUE(menu.actions().at(first)->isEnabled());
        EXPECT_EQ(menu.actions().at(first + 2)->isEnabled(), view->canPaste());
        for (QAction* action : menu.actions())
            EXPECT_TRUE(action->shortcut().isEmpty());
    }

    VindlePopupMenu menu;
    view->addContextMenuItems(&menu, described);
    // Emptied so that the check below sees the name set by the Properties command and not by the
    // earlier selection.
    window.current.clear();
    QWidget* raised = nullptr;
    host.raised = [&](QWidget* w) { raised = w; };
    menu.actions().last()->trigger();
    EXPECT_EQ(window.current, "target-window-properties");
    EXPECT_EQ(raised, &window.window);
}

} // namespace

#include "ObjectPropertyViewTest.moc"
