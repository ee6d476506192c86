// The target window: its list file, the target menu and the commands' states.

#include "TargetTestSupport.h"

#include "core/EnvironmentSettings.h"
#include "core/ObjectTreeObject.h"
#include "ide/debugwindows/TargetWindow.h"
#include "ide/debugwindows/targetview/TargetPropertyView.h"
#include "ide/editors/code/CodeEdit.h"
#include "ide/widgets/ObjectTree.h"
#include "ide/widgets/VindleAction.h"
#include "testsupport/Oracles.h"

#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

using TargetList = TargetWindowFixture;

// A file that cannot be opened reads as an empty array, just as an empty file does, so a
// comparison with expected text fails instead of ending the test.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces what the file held. The ASSERT needs a function returning void and leaves this helper
// alone, so the calling test runs on after a failed open.
void write(const QString& path, const QByteArray& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// Leaves no row selected or current before the insertion, so an earlier row cannot influence where
// the new one goes; the tests count on top-level rows in the order of the calls. EXPECT is used
// because an ASSERT cannot stand in a function that returns a value.
MSP430Monitor* addSimulator(TargetWindow& targets, const QString& name)
{
    auto* sim = new MSP430Monitor;
    sim->setObjectName(name);
    targets.propertyView()->clearSelection();
    targets.propertyView()->setCurrentItem(nullptr);
    EXPECT_TRUE(targets.propertyView()->insertObject(sim, nullptr));
    return sim;
}

TEST_F(TargetList, ASavedListIsAnObjectsDocumentOfItsType)
{
    TargetWindow& targets = *window().targetWindow();
    addSimulator(targets, "Sim");
    const QString file = scratchPath("targets.xml");
    targets.save(Path(file), false);
    // A successful save clears the modified mark that the insertion set.
    EXPECT_FALSE(targets.propertyView()->isModified());

    ORV_REQUIRE_PROGRAM("xmllint");
    QProcess root;
    // The XPath prints the root element's name followed by a line break, hence the trimming below.
    root.start("xmllint", { "--xpath", "name(/*)", file });
    ASSERT_TRUE(root.waitForFinished(10000));
    EXPECT_EQ(root.exitCode(), 0);
    EXPECT_EQ(root.readAllStandardOutput().trimmed(), "objects");
    QProcess doctype;
    // Prints the parsed document again with its DOCTYPE, so the type is checked as an independent
    // parser sees it.
    doctype.start("xmllint", { "--format", file });
    ASSERT_TRUE(doctype.waitForFinished(10000));
    EXPECT_TRUE(
        doctype.readAllStandardOutput().contains("<!DOCTYPE Orvane_Target_Definition_File>"));

    // Read back: the same target under its name.
    targets.load(Path(file));
    // The tree still held "Sim" before the load, so one object rather than two shows that loading
    // replaces the list instead of adding to it.
    ASSERT_EQ(targets.propertyView()->topLevelObjects().size(), 1);
    EXPECT_EQ(targets.propertyView()->topLevelObjects().first()->objectName(), "Sim");
}

TEST_F(TargetList, AnElementOfAnUnknownClassYieldsNoObject)
{
    TargetWindow& targets = *window().targetWindow();
    const QString file = scratchPath("list.xml");
    // The unknown element comes first, so the test also shows that reading goes on with the
    // siblings after it. The folder shows that top-level objects need not be targets.
    write(file,
        "<!DOCTYPE Orvane_Target_Definition_File>\n<objects>\n  <Foo name=\"x\"/>\n"
        "  <MSP430Monitor name=\"Sim\"/>\n  <ObjectTreeFolder name=\"Boards\"/>\n</objects>\n");
    targets.load(Path(file));
    const QObjectList objects = targets.propertyView()->topLevelObjects();
    // Three elements give two objects; "Foo" leaves no empty slot, so the simulator has index 0.
    ASSERT_EQ(objects.size(), 2);
    EXPECT_NE(qobject_cast<MSP430Monitor*>(objects.at(0)), nullptr);
    EXPECT_NE(qobject_cast<ObjectTreeFolder*>(objects.at(1)), nullptr);
}

TEST_F(TargetList, SavingOverAnotherDocumentTypeAsksFirst)
{
    TargetWindow& targets = *window().targetWindow();
    addSimulator(targets, "Sim");
    const QString file = scratchPath("other.xml");
    const QByteArray other = "<!DOCTYPE Board_Memory_Definition_File>\n<Root name=\"x\"/>\n";
    write(file, other);

    // One answer is supplied for the one question expected. An empty list would give the box's
    // default button instead.
    answers = { QMessageBox::No };
    targets.save(Path(file), false);
    // Must stop the test on failure, since first() needs a non-empty list.
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(questions.first(),
        "Orvane: This operation will overwrite an .xml file of type Board_Memory_Definition_File "
        "with a target definition file.<p>Are you sure you want to continue?");
    // A refused save leaves the file byte for byte as it was, and the list stays modified because
    // nothing was stored.
    EXPECT_EQ(contents(file), other);
    EXPECT_TRUE(targets.propertyView()->isModified());

    answers = { QMessageBox::Yes };
    targets.save(Path(file), false);
    EXPECT_TRUE(contents(file).contains("Orvane_Target_Definition_File"));
}

TEST_F(TargetList, TheMenuNumbersTheFirstNineTopLevelTargets)
{
    TargetWindow& targets = *window().targetWindow();
    const QString names = "ABCDEFGHIJ";
    for (QChar name : names)
        addSimulator(targets, QString(name));
    QMenu* menu = targets.targetMenu();
    // Stands in for the user opening the menu, which is the moment its items are brought up to
    // date with the tree.
    emit menu->aboutToShow();
    const QList<QAction*> items = menu->actions();
    // At least ten rather than exactly ten, because other commands may follow the targets.
    ASSERT_GE(items.size(), 10);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(items.at(i)->text(), QStringLiteral("&%1 Connect %2").arg(i + 1).arg(names[i]));
        // The shortcut is two chords in a row, Ctrl+T and then the digit. Qt's digit keys have
        // consecutive codes, so i = 0 gives Key_1 for "&1 Connect A" and i = 8 gives Key_9 for "&9
        // Connect I".
        EXPECT_EQ(items.at(i)->shortcut(),
            QKeySequence(
                QKeyCombination(Qt::CTRL | Qt::Key_T), QKeyCombination(Qt::Key(Qt::Key_1 + i))));
    }
    // The tenth target can still be chosen, but has neither a mnemonic digit nor a shortcut.
    EXPECT_EQ(items.at(9)->text(), "Connect J");
    EXPECT_TRUE(items.at(9)->shortcut().isEmpty());
}

TEST_F(TargetList, AnItemChosenAfterTheTreeChangedUsesItsOwnBuild)
{
    OrvaneWindow& w = window();
    TargetWindow& targets = *w.targetWindow();
    MSP430Monitor* a = addSimulator(targets, "A");
    MSP430Monitor* b = addSimulator(targets, "B");
    QMenu* menu = targets.targetMenu();
    emit menu->aboutToShow();
    // Taken while the rows are A, B. The menu is not announced again afterwards, so its items keep
    // describing the tree as it was at this point.
    QAction* second = menu->actions().at(1);

    // The tree changes: A goes, so B is now the first row.
    targets.propertyView()->deleteObject(a);
    second->trigger();
    // An item that looked its target up by row number would search for row 1, which no longer
    // exists; it has to remember the object itself.
    EXPECT_EQ(w.targetInterface(), b);

    // The first item named A, which is gone: choosing it connects nothing.
    QAction* first = menu->actions().at(0);
    // B is still connected from the step before. Without this the last check could not tell an
    // item that does nothing from one that has yet to act.
    w.connectTargetInterface(nullptr, true);
    first->trigger();
    EXPECT_EQ(w.targetInterface(), nullptr);
}

TEST_F(TargetList, TheCommandsFollowTheSelectionAndTheConnection)
{
    OrvaneWindow& w = window();
    TargetWindow& targets = *w.targetWindow();
    MSP430Monitor* sim = addSimulator(targets, "Sim");
    // Brings the commands up to date while no row is current, which gives the disabled starting
    // state.
    targets.targetSelectionChanged();
    EXPECT_FALSE(targets.action("TargetConnectSelected")->isEnabled());
    EXPECT_FALSE(targets.action("TargetDisconnectConnected")->isEnabled());

    // From here the commands must follow on their own: the test makes no further call to update
    // them.
    targets.propertyView()->setCurrentItem(targets.propertyView()->findItem(sim));
    EXPECT_TRUE(targets.action("TargetConnectSelected")->isEnabled());
    targets.action("TargetConnectSelected")->activate();
    EXPECT_EQ(w.targetInterface(), sim);
    // The selected target is now the connected one, so there is nothing left to connect.
    EXPECT_FALSE(targets.action("TargetConnectSelected")->isEnabled());
    EXPECT_TRUE(targets.action("TargetDisconnectConnected")->isEnabled());
    EXPECT_EQ(targets.action("TargetDisconnectConnected")->text(), "&Disconnect Sim");
    // The simulator has no non-volatile memory to erase.
    EXPECT_FALSE(targets.action("EraseAllConnected")->isEnabled());
    EXPECT_FALSE(targets.action("EraseMemoryRangeConnected")->isEnabled());
    EXPECT_TRUE(targets.action("TargetResetConnected")->isEnabled());

    targets.action("TargetDisconnectConnected")->activate();
    EXPECT_EQ(w.targetInterface(), nullptr);
    // The row is still current after the disconnection, so it can be connected again at once.
    EXPECT_TRUE(targets.action("TargetConnectSelected")->isEnabled());
}

TEST_F(TargetList, ErasingAllAlwaysAsks)
{
    OrvaneWindow& w = window();
    TargetWindow& targets = *w.targetWindow();
    MSP430Monitor* sim = addSimulator(targets, "Sim");
    w.connectTargetInterface(sim, true);
    // Refusing is enough here, as the question itself is what is tested. The simulator's erase
    // command is disabled, so the method is called directly.
    answers = { QMessageBox::No };
    targets.eraseAllConnectedTargetInterface();
    // Comparing the whole list also proves that connecting the simulator beforehand asked nothing.
    EXPECT_EQ(questions,
        QStringList { "Orvane: Are you sure you want to erase all non-volatile memory?" });
    w.connectTargetInterface(nullptr, true);
}

} // namespace

namespace {

TEST_F(TargetList, TheFactorySetListsTheSimulatorAndTheHardwareTargets)
{
    TargetWindow& targets = *window().targetWindow();
    // The build directory is a string literal joined to the rest at compile time, so the targets
    // file must already exist in that build tree.
    targets.load(Path(QStringLiteral(ORV_BUILD_DIR "/targets/defaultTargets.xml")));
    const QObjectList top = targets.propertyView()->topLevelObjects();
    ASSERT_EQ(top.size(), 2);
    EXPECT_NE(qobject_cast<MSP430Monitor*>(top.at(0)), nullptr);
    EXPECT_EQ(top.at(0)->objectName(), "MSP430 Core Simulator");
    EXPECT_EQ(top.at(1)->objectName(), "Hardware");
    // A folder's targets are its QObject children, while the top-level list holds just the folder.
    EXPECT_EQ(top.at(1)->children().size(), 3);
    for (QObject* child : top.at(1)->children())
        EXPECT_NE(qobject_cast<TargetInterface*>(child), nullptr)
            << child->objectName().toStdString();
    // The file is there, so restoring it is offered.
    QMenu menu;
    targets.addContextMenuItems(&menu, nullptr);
    QStringList texts;
    for (QAction* action : menu.actions())
        texts.append(action->text());
    EXPECT_TRUE(texts.contains("Re&store Default Targets")) << texts.join('|').toStdString();
}

} // namespace

namespace {

TEST_F(TargetList, ANewDefinitionFileSettingReloadsTheList)
{
    OrvaneWindow& w = window();
    TargetWindow& targets = *w.targetWindow();
    MSP430Monitor* sim = addSimulator(targets, "Sim");
    // Connected so that the release of the target during the reload can be observed.
    w.connectTargetInterface(sim, true);
    // Loading lets go of the connected target first, then reads the list file afresh.
    emit EnvironmentSettings::current()->settingChanged("Target/Definition File Path");
    EXPECT_EQ(w.targetInterface(), nullptr);
    // The simulator was never saved, so reading the list file again cannot bring it back.
    EXPECT_TRUE(targets.propertyView()->topLevelObjects().isEmpty());
    emit EnvironmentSettings::current()->settingChanged("Environment/Other");
}

} // namespace

TEST_F(TargetWindowFixture, SavingTheDefinitionFileInAnEditorReloadsTheList)
{
    OrvaneWindow& w = window();
    TargetWindow& targets = *w.targetWindow();
    // The tree holds a target the definition file does not have.
    auto* sim = new MSP430Monitor;
    sim->setObjectName(QStringLiteral("Unsaved"));
    ASSERT_TRUE(targets.propertyView()->insertObject(sim, nullptr));
    CodeEdit other;
    other.setPath(Path(scratchPath("notes.txt")), true);
    // Calls the handler directly; nothing is written to disk. The path of the editor is what
    // decides, and "notes.txt" is not the definition file, so the unsaved target must survive.
    w.editorSaved(&other);
    EXPECT_EQ(targets.propertyView()->topLevelObjects().size(), 1);
    // Saving the definition file reads the list from it again.
    CodeEdit definitions;
    // Asks the window for its own path, so the editor names exactly the file the list is read
    // from.
    definitions.setPath(targets.targetsFile(), true);
    w.editorSaved(&definitions);
    // The unsaved target is lost because the reload replaces the tree with what the file holds.
    EXPECT_TRUE(targets.propertyView()->topLevelObjects().isEmpty());
}
