// A target's settings changed in the Properties window and kept over the next start, met
// as a user meets them.

#include "JourneySupport.h"

#include "ide/settings/PropertiesWindow.h"
#include "ide/settings/PropertyListView.h"

#include <QComboBox>
#include <QToolBar>
#include <QTreeWidgetItemIterator>

namespace {

// The simulator's row in the Targets window, clicked.
TargetInterface* clickSimulator(TargetWindow* targets)
{
    TargetPropertyView* tree = targets->propertyView();
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = tree->topLevelItem(i);
        if (row->text(0) != QLatin1String("MSP430 Core Simulator"))
            continue;
        tree->scrollToItem(row);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(row).center());
        return qobject_cast<TargetInterface*>(tree->currentObject());
    }
    return nullptr;
}

PropertyListViewItem* propertyRow(PropertyListView* grid, const QString& text)
{
    for (QTreeWidgetItemIterator it(grid); *it; ++it)
        if ((*it)->text(0).trimmed() == text)
            return dynamic_cast<PropertyListViewItem*>(*it);
    return nullptr;
}

TEST_F(Journey, ATargetPropertyChangedInThePropertiesWindowIsThereAgainAfterTheNextStart)
{
    ASSERT_NE(start(), nullptr);
    auto* targets = qobject_cast<TargetWindow*>(findGuiObject(QStringLiteral("TargetsWindow")));
    ASSERT_NE(targets, nullptr);
    pressEnabled("ShowTargetsWindow", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_T));
    ASSERT_TRUE(QTest::qWaitFor([&] { return targets->isVisible(); }));
    TargetInterface* simulator = clickSimulator(targets);
    ASSERT_NE(simulator, nullptr);
    const int before = simulator->property("traceBufferSize").toInt();

    // The Properties button of the Targets window's tool bar.
    VindleAction* properties = targets->action("TargetProperties");
    ASSERT_TRUE(properties->isEnabled());
    auto* bar = targets->findChild<QToolBar*>(QStringLiteral("target-toolbar"));
    ASSERT_NE(bar, nullptr);
    QWidget* button = bar->widgetForAction(properties);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    auto* window
        = qobject_cast<PropertiesWindow*>(findGuiObject(QStringLiteral("PropertiesWindow")));
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->isVisible(); }));
    EXPECT_EQ(window->chooser()->currentText(), QStringLiteral("MSP430 Core Simulator Properties"));
    PropertyListView* grid = window->propertyListView();
    PropertyListViewItem* row = propertyRow(grid, QStringLiteral("Trace Buffer Size"));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->text(1), QString::number(before));
    grid->scrollToItem(row);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(row).center());
    ASSERT_EQ(grid->currentItem(), row);
    QLineEdit* edit = row->lineEdit();
    ASSERT_NE(edit, nullptr);
    const int wanted = before * 2;
    QTest::keyClick(edit, Qt::Key_End);
    for (int i = edit->text().size(); i > 0; --i)
        QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, QString::number(wanted));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(simulator->property("traceBufferSize").toInt(), wanted);
    EXPECT_TRUE(targets->propertyView()->isModified());

    // File > Exit: the list goes to the user's folder, the installation cannot be written.
    QAction* exit = menuBarEntry(QStringLiteral("&File"), command("FileExit")->text());
    ASSERT_NE(exit, nullptr);
    ASSERT_TRUE(exit->isEnabled());
    exit->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !main->isVisible(); }));
    EXPECT_EQ(snapshot(install.path()), installed);
    EXPECT_TRUE(QFileInfo::exists(TargetWindow::userTargetsFile()));

    // The next start.
    startUp.reset();
    main = nullptr;
    ASSERT_NE(start(), nullptr);
    targets = qobject_cast<TargetWindow*>(findGuiObject(QStringLiteral("TargetsWindow")));
    ASSERT_NE(targets, nullptr);
    pressEnabled("ShowTargetsWindow", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_T));
    ASSERT_TRUE(QTest::qWaitFor([&] { return targets->isVisible(); }));
    simulator = clickSimulator(targets);
    ASSERT_NE(simulator, nullptr);
    EXPECT_EQ(simulator->property("traceBufferSize").toInt(), wanted);
    EXPECT_TRUE(otherQuestions.isEmpty()) << otherQuestions.join('\n').toStdString();
}

} // namespace
