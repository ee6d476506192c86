/*
 * Exercises the window that shows one of several registered property sets in a grid. Sets are
 * registered under a key with a name, a list of values and an optional receiver, and the chooser,
 * the grid, the description pane and the receiver's connection all have to follow the set that is
 * shown. The fixture owns the settings, the values and two lasting lists, while transient lists
 * are handed over to the window. Edits are typed into a row's line editor and followed to the
 * receivers, the window's signal and the installed service.
 */
#include "ide/settings/PropertiesWindow.h"
#include "ide/settings/PropertiesWindowService.h"
#include "ide/settings/PropertyListView.h"
#include "ide/settings/tests/PropertyTestSupport.h"

#include "core/EnvironmentSettings.h"
#include "ide/widgets/PropertiesWindowInterface.h"
#include "ide/widgets/VindleHost.h"
#include "ide/widgets/VindleLabel.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Hears the window's edits as the registering windows do.
class Receiver : public QObject {
    Q_OBJECT
public:
    // Each typed character is an edit of its own, so typing xy adds 2.
    int heard = 0;
public slots:
    void valueChanged(PropertyListViewItem*) { ++heard; }
};

// A list that tells when it is deleted.
class RecordedList : public PropertyValueList {
public:
    // The flag belongs to the test and must outlive the list, whose destructor writes to it.
    RecordedList(bool transient, bool* deleted)
        : PropertyValueList(transient)
        , deleted(deleted)
    {
    }
    // The outside flag lets a test learn of the deletion without touching the deleted list.
    ~RecordedList() override { *deleted = true; }

private:
    bool* deleted;
};

struct WindowFixture : public ::testing::Test {
    // Members are destroyed in reverse order: the lists go first, then the values they refer to,
    // and the settings last.
    EnvironmentSettings settings;
    PropertyFixture values;
    // Not transient: these lists are members of the fixture, so the window must never delete them.
    PropertyValueList breakpoints { false };
    PropertyValueList environment { false };

    WindowFixture()
    {
        settings.defineProperties(QStringLiteral("/opt/orvane"));
        // The order matters to a later test, which reads values[0] and expects Condition there.
        breakpoints.append(values.addString(QStringLiteral("Condition"), QStringLiteral("Break")));
        environment.append(values.addString(QStringLiteral("Font"), QStringLiteral("Editor")));
        environment.append(values.addString(QStringLiteral("Size"), QStringLiteral("Editor")));
    }
    // The tests change this setting through the window, so its value is taken back after each of
    // them.
    ~WindowFixture() override { settings.propertyViewDetails->remove(); }

    static QStringList chooserTexts(const PropertiesWindow& window)
    {
        QStringList texts;
        for (int i = 0; i < window.chooser()->count(); ++i)
            texts << window.chooser()->itemText(i);
        return texts;
    }
};

// Visits the rows of all levels from the top down, so properties below a category are found too.
// Gives the first row whose first column matches, or null.
QTreeWidgetItem* findRow(QTreeWidget* view, const QString& text)
{
    for (QTreeWidgetItemIterator it(view); *it; ++it)
        if ((*it)->text(0) == text)
            return *it;
    return nullptr;
}

} // namespace

TEST_F(WindowFixture, RegistersShowsAndRemovesSets)
{
    PropertiesWindow window;
    EXPECT_EQ(window.objectName(), "$ide_properties_window");
    // The test has registered nothing itself; building the window is enough for it to be found by
    // this name.
    EXPECT_EQ(findGuiObject(QStringLiteral("PropertiesWindow")), &window);
    EXPECT_EQ(window.descriptionPane()->text(), "<b>(No Property)</b>");

    // The last argument asks for the set to be shown at once. The second set passes false, so it
    // only gains an entry in the chooser and this one stays in the grid.
    window.addPropertySet(QStringLiteral("environment-properties"), nullptr,
        QStringLiteral("Environment Properties"), &environment, true);
    window.addPropertySet(QStringLiteral("breakpoint-properties"), nullptr,
        QStringLiteral("Breakpoint Properties"), &breakpoints, false);
    EXPECT_EQ(window.shownList(), &environment);
    EXPECT_EQ(window.propertyListView()->propertyList(), &environment);
    EXPECT_EQ(window.chooser()->currentText(), "Environment Properties");

    // The same key and list changes nothing, even under another name.
    window.addPropertySet(QStringLiteral("breakpoint-properties"), nullptr,
        QStringLiteral("Other Name"), &breakpoints, false);
    EXPECT_EQ(
        chooserTexts(window), QStringList({ "Environment Properties", "Breakpoint Properties" }));
    EXPECT_EQ(window.shownList(), &environment);

    // The key tells sets apart, not the list: the same list under a new key becomes a third entry,
    // at index 2.
    window.addPropertySet(QStringLiteral("variable-properties"), nullptr,
        QStringLiteral("Variable Properties"), &breakpoints, true);
    EXPECT_EQ(window.chooser()->currentIndex(), 2);
    // Removing any set shows the first remaining one in key order.
    window.removePropertySet(QStringLiteral("variable-properties"));
    // Of the remaining keys breakpoint-properties sorts before environment-properties, so it is
    // shown although it stands second in the chooser.
    EXPECT_EQ(window.chooser()->currentText(), "Breakpoint Properties");
    EXPECT_EQ(window.shownList(), &breakpoints);
    // An unknown key is ignored and leaves both the entries and the shown set alone.
    window.removePropertySet(QStringLiteral("no-such-set"));
    EXPECT_EQ(
        chooserTexts(window), QStringList({ "Environment Properties", "Breakpoint Properties" }));

    // A set behind a removed one keeps its own entry.
    window.addPropertySet(QStringLiteral("symbol-properties"), nullptr,
        QStringLiteral("Symbol Properties [main]"), &breakpoints, false);
    // The removed set stood at index 1 and the symbol set at 2, which now becomes 1. A position
    // remembered from before would miss it.
    window.removePropertySet(QStringLiteral("breakpoint-properties"));
    window.showPropertySet(QStringLiteral("symbol-properties"));
    EXPECT_EQ(window.chooser()->currentText(), "Symbol Properties [main]");

    // Switching views keeps the shown set; the chooser picks a set by its name.
    window.showPropertySet(QStringLiteral("environment-properties"));
    window.alphabeticButton()->click();
    EXPECT_FALSE(window.propertyListView()->isGrouped());
    EXPECT_TRUE(window.alphabeticButton()->isChecked());
    EXPECT_FALSE(window.categorizedButton()->isChecked());
    // Without grouping the properties themselves are the top rows, Font before Size; with grouping
    // the top row is their category, Editor.
    EXPECT_EQ(window.propertyListView()->topLevelItem(0)->text(0), "Font");
    window.categorizedButton()->click();
    EXPECT_TRUE(window.propertyListView()->isGrouped());
    EXPECT_EQ(window.propertyListView()->topLevelItem(0)->text(0), "Editor");
    window.selectPropertySet(QStringLiteral("Symbol Properties [main]"));
    EXPECT_EQ(window.shownList(), &breakpoints);
}

TEST_F(WindowFixture, TransientListsGoWhenReplacedOrRemovedAndNoRowOutlivesThem)
{
    PropertiesWindow window;
    bool firstDeleted = false;
    bool secondDeleted = false;
    bool thirdDeleted = false;
    // Made with new because a transient list passes to the window, which deletes it.
    auto* first = new RecordedList(true, &firstDeleted);
    first->append(values.addString(QStringLiteral("Address"), QStringLiteral("Symbol")));
    window.addPropertySet(QStringLiteral("symbol-properties"), nullptr,
        QStringLiteral("Symbol Properties [a]"), first, true);

    // Replaced without being shown again: the grid follows the new list at once.
    auto* second = new RecordedList(true, &secondDeleted);
    second->append(values.addString(QStringLiteral("Size"), QStringLiteral("Symbol")));
    window.addPropertySet(QStringLiteral("symbol-properties"), nullptr,
        QStringLiteral("Symbol Properties [b]"), second, false);
    EXPECT_TRUE(firstDeleted);
    EXPECT_EQ(window.chooser()->itemText(0), "Symbol Properties [b]");
    EXPECT_EQ(window.shownList(), second);
    // This pointer is kept across the replacement below to prove that the row object itself
    // survives it.
    auto* row = dynamic_cast<PropertyListViewItem*>(findRow(window.propertyListView(), "Size"));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->propertyValue(), second->at(0));
    EXPECT_EQ(findRow(window.propertyListView(), "Address"), nullptr);

    // Replaced in place: the rows are rebound to the new values.
    auto* third = new RecordedList(true, &thirdDeleted);
    // Other takes index 0 and Size moves to index 1, so the row for Size has to find its new value
    // by the property and not by its position.
    third->append(values.addString(QStringLiteral("Other"), QStringLiteral("Symbol")));
    // Shares the property class of the old Size value. It must be fetched now, since the
    // replacement below deletes the second list.
    third->append(new TestValue(second->at(0)->propertyClass(), QStringLiteral("4")));
    // The other values come from the fixture; this one was made here and is marked for automatic
    // deletion.
    third->at(1)->setAutoDelete(true);
    window.replacePropertySetValues(QStringLiteral("symbol-properties"), third);
    EXPECT_TRUE(secondDeleted);
    EXPECT_EQ(window.shownList(), third);
    EXPECT_EQ(row->propertyValue(), third->at(1)) << "the row is kept and rebound";
    EXPECT_NE(findRow(window.propertyListView(), "Other"), nullptr);
    window.redrawPropertyListProperties(third);

    window.removePropertySet(QStringLiteral("symbol-properties"));
    EXPECT_TRUE(thirdDeleted);
    EXPECT_EQ(window.propertyListView()->topLevelItemCount(), 0);
    // With the last set gone there is no other to fall back on, so the grid is empty and the shown
    // list is null.
    EXPECT_EQ(window.shownList(), nullptr);

    // A list that is not transient stays its owner's.
    bool ownedDeleted = false;
    {
        // A local list that destroys itself at the end of this block. The flag is declared outside
        // so that the destructor can still write to it, and is checked before that happens.
        RecordedList owned(false, &ownedDeleted);
        window.addPropertySet(QStringLiteral("a"), nullptr, QStringLiteral("A"), &owned, true);
        window.removePropertySet(QStringLiteral("a"));
        EXPECT_FALSE(ownedDeleted);
    }
}

TEST_F(WindowFixture, OnlyTheShownSetsReceiverHearsEdits)
{
    PropertiesWindow window;
    showActive(window);
    Receiver environmentReceiver;
    Receiver breakpointReceiver;
    window.addPropertySet(QStringLiteral("breakpoint-properties"), &breakpointReceiver,
        QStringLiteral("Breakpoint Properties"), &breakpoints, false);
    window.addPropertySet(QStringLiteral("environment-properties"), &environmentReceiver,
        QStringLiteral("Environment Properties"), &environment, true);
    QSignalSpy forwarded(&window, &PropertiesWindow::valueChanged);
    // No row has been chosen by the test: showing a set makes one of its rows current, and that
    // row's editor takes the keys.
    auto* row = dynamic_cast<PropertyListViewItem*>(window.propertyListView()->currentItem());
    ASSERT_NE(row, nullptr);
    QTest::keyClicks(row->lineEdit(), QStringLiteral("xy"));
    EXPECT_EQ(environmentReceiver.heard, 2);
    EXPECT_EQ(breakpointReceiver.heard, 0);
    // The window's own signal reports the same two edits, independently of the receiver.
    EXPECT_EQ(forwarded.count(), 2);

    // Breakpoints were added first and so have index 0. Setting the index from code does not emit
    // the combo box's activated signal as a user's choice does, so the name is passed on
    // explicitly.
    window.chooser()->setCurrentIndex(0);
    window.selectPropertySet(window.chooser()->currentText());
    row = dynamic_cast<PropertyListViewItem*>(window.propertyListView()->currentItem());
    ASSERT_NE(row, nullptr);
    QTest::keyClicks(row->lineEdit(), QStringLiteral("z"));
    // Still 2: the receiver of the set that is no longer shown must have been disconnected, or it
    // would count this edit too.
    EXPECT_EQ(environmentReceiver.heard, 2);
    EXPECT_EQ(breakpointReceiver.heard, 1);
    // The typed text has reached the Condition value itself, not just the line editor.
    EXPECT_EQ(values.values[0]->value(), "z");
}

TEST_F(WindowFixture, AReceiverWithoutTheSlotIsLeftUnwiredWithoutAWarning)
{
    PropertiesWindow window;
    showActive(window);
    // A plain QObject has no valueChanged slot, so connecting to it by name would make Qt print a
    // warning.
    QObject deaf;
    Receiver listening;
    // Static because the message handler is a plain function pointer: the lambda below cannot
    // capture a local list. It keeps its contents between runs of the test, hence the clearing.
    static QStringList warnings;
    warnings.clear();
    const auto previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& message) { warnings << message; });
    window.addPropertySet(QStringLiteral("breakpoint-properties"), &listening,
        QStringLiteral("Breakpoint Properties"), &breakpoints, false);
    window.addPropertySet(QStringLiteral("environment-properties"), &deaf,
        QStringLiteral("Environment Properties"), &environment, true);
    auto* row = dynamic_cast<PropertyListViewItem*>(window.propertyListView()->currentItem());
    ASSERT_NE(row, nullptr);
    QTest::keyClicks(row->lineEdit(), QStringLiteral("x"));
    // Leaving the set and then removing it covers the disconnecting side, which must stay as
    // silent as the connecting one.
    window.chooser()->setCurrentIndex(0);
    window.selectPropertySet(window.chooser()->currentText());
    window.removePropertySet(QStringLiteral("environment-properties"));
    // The earlier handler is put back before the check, so that later messages are no longer
    // collected here.
    qInstallMessageHandler(previous);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
    EXPECT_EQ(listening.heard, 0);
}

TEST_F(WindowFixture, DescriptionPaneFollowsTheCurrentRowAndTheDetailsSetting)
{
    // The first window starts with the details off and switches them on. The second one is built
    // after it is gone and can know of that only from the setting.
    settings.propertyViewDetails->setValue(false);
    {
        PropertiesWindow window;
        EXPECT_FALSE(window.detailsButton()->isChecked());
        EXPECT_TRUE(window.descriptionPane()->isHidden());
        window.detailsButton()->click();
        EXPECT_TRUE(settings.propertyViewDetails->toBool());
        EXPECT_FALSE(window.descriptionPane()->isHidden());
    }
    PropertiesWindow window;
    EXPECT_TRUE(window.detailsButton()->isChecked());
    window.addPropertySet(QStringLiteral("environment-properties"), nullptr,
        QStringLiteral("Environment Properties"), &environment, true);
    // The first row is current as soon as the set is shown, so the pane holds its name in bold and
    // its description.
    EXPECT_EQ(window.descriptionPane()->text(), "<b>Font</b><p>Font description");
    // Editor is a category row without a property, so the pane goes back to its placeholder text.
    window.propertyListView()->setCurrentItem(findRow(window.propertyListView(), "Editor"));
    EXPECT_EQ(window.descriptionPane()->text(), "<b>(No Property)</b>");
    // Hiding the details from code has to update the setting and the button just as a click does.
    window.showDetails(false);
    EXPECT_FALSE(settings.propertyViewDetails->toBool());
    EXPECT_FALSE(window.detailsButton()->isChecked());
}

TEST_F(WindowFixture, TheInstalledServiceReachesTheWindowUntilItGoes)
{
    // Held by pointer so that the window can be destroyed in the middle of the test.
    auto window = std::make_unique<PropertiesWindow>();
    showActive(*window);
    installPropertiesWindowService(window.get());
    PropertiesWindowInterface* service = propertiesWindow();
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(service->widget(), window.get());

    // A set handed over by an editor is shown, and the edits typed into it reach the
    // editor's callback with the value that changed.
    QStringList heard;
    QObject listener;
    // The callback gets the changed value, not the grid row that a receiver's slot is given.
    service->connectValueChanged(
        &listener, [&](PropertyValue* value) { heard.append(value->value()); });
    // No receiver is passed, so the edits can reach the editor only through the callback.
    service->addPropertySet(QStringLiteral("focused-editor-properties"), nullptr,
        QStringLiteral("INFO Properties"), &breakpoints, true);
    ASSERT_NE(window->currentPropertySet(), nullptr);
    EXPECT_EQ(window->currentPropertySet()->name, QStringLiteral("INFO Properties"));
    auto* row = dynamic_cast<PropertyListViewItem*>(window->propertyListView()->currentItem());
    ASSERT_NE(row, nullptr);
    QTest::keyClicks(row->lineEdit(), QStringLiteral("a"));
    // The callback reads the value when it is called and already finds the a there, so the value
    // is stored before the change is announced.
    EXPECT_EQ(heard, QStringList { QStringLiteral("a") });

    service->removePropertySet(QStringLiteral("focused-editor-properties"));
    EXPECT_EQ(window->propertySet(QStringLiteral("focused-editor-properties")), nullptr);

    // Nothing is handed to a window that is gone.
    window.reset();
    // The service is never uninstalled by hand: destroying the window is enough for the lookup to
    // give null.
    EXPECT_EQ(propertiesWindow(), nullptr);
}

#include "PropertiesWindowTest.moc"
