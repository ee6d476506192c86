// A Section Placement File chosen in the Properties window is what the next F7 links with and
// what F5 downloads, also when the file chosen is older than the executable.

#include "JourneySupport.h"

#include "ide/settings/PropertiesWindow.h"
#include "ide/settings/PropertyListView.h"

namespace {

// The installed placement with the code fixed at 0x8000.
const char movedPlacement[] = R"(<!DOCTYPE Linker_Placement_File>
<Root name="Code At 0x8000">
  <MemorySegment name="INTVEC">
    <ProgramSection name="INTVEC" load="Yes"/>
  </MemorySegment>
  <MemorySegment name="FLASH">
    <ProgramSection name="CODE" start="0x8000" load="Yes"/>
    <ProgramSection name="CONST" load="Yes"/>
  </MemorySegment>
  <MemorySegment name="RAM">
    <ProgramSection name="UDATA0" load="No"/>
  </MemorySegment>
</Root>
)";

TEST_F(Journey, ASectionPlacementFileChosenInThePropertiesIsLinkedAndDownloaded)
{
    // Written long before the build, as a file taken from another project is.
    const QString placement = work.filePath(QStringLiteral("moved.xml"));
    {
        QFile file(placement);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(movedPlacement);
        ASSERT_TRUE(file.setFileTime(
            QDateTime::currentDateTime().addDays(-30), QFileDevice::FileModificationTime));
    }
    ASSERT_NE(start(), nullptr);
    ASSERT_NO_FATAL_FAILURE(buildWithF7());
    const uint32_t placed = symbol(QStringLiteral("start"));
    ASSERT_NE(placed, 0x8000u);

    // The project's row clicked in the explorer; its Section Placement File in the
    // Properties window, the file's name typed over the installed one.
    ASSERT_NO_FATAL_FAILURE(clickProjectRow());
    pressEnabled("ShowPropertiesWindow", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_W));
    auto* window
        = qobject_cast<PropertiesWindow*>(findGuiObject(QStringLiteral("PropertiesWindow")));
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->isVisible(); }));
    PropertyListView* grid = window->propertyListView();
    PropertyListViewItem* row = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (QTreeWidgetItemIterator it(grid); *it && !row; ++it)
            if ((*it)->text(0).trimmed() == QLatin1String("Section Placement File"))
                row = dynamic_cast<PropertyListViewItem*>(*it);
        return row != nullptr;
    }));
    // Under its group, opened as the user opens it, and reached with the Down key.
    for (QTreeWidgetItem* group = row->QTreeWidgetItem::parent(); group; group = group->parent())
        group->setExpanded(true);
    QTreeWidgetItem* first = grid->topLevelItem(0);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(first).center());
    for (int i = 0; i < 200 && grid->currentItem() != row; ++i)
        QTest::keyClick(grid, Qt::Key_Down);
    ASSERT_EQ(grid->currentItem(), row);
    QLineEdit* edit = row->lineEdit();
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, QStringLiteral("moved.xml"));
    QTest::keyClick(edit, Qt::Key_Return);
    ASSERT_EQ(row->text(1), QStringLiteral("moved.xml"));

    // F7 links again, with the code where the file puts it.
    main->setFocus();
    pressEnabled("BuildBuildProject", QKeySequence(Qt::Key_F7));
    ASSERT_TRUE(QTest::qWaitFor([&] { return main->ideState() == VindleWindow::Idle; }, 30000));
    const QStringList lines = buildLogLines();
    EXPECT_TRUE(lines.contains(QStringLiteral("Linking Sum.hzx")))
        << lines.join('\n').toStdString();
    EXPECT_FALSE(lines.contains(QStringLiteral("Build up to date")))
        << lines.join('\n').toStdString();
    EXPECT_EQ(symbol(QStringLiteral("start")), 0x8000u);

    // F5 downloads that image: the program stops at its start, at 0x8000.
    ASSERT_NO_FATAL_FAILURE(connectSimulator());
    pressEnabled("DebugStartActive", QKeySequence(Qt::Key_F5));
    ASSERT_TRUE(waitState(VindleWindow::Stopped, 30000)) << otherQuestions.join('\n').toStdString();
    auto* registers
        = qobject_cast<RegisterWindow*>(findGuiObject(QStringLiteral("Register1Window")));
    ASSERT_NE(registers, nullptr);
    pressEnabled("ShowRegister1Window",
        QKeySequence(QKeyCombination(Qt::CTRL | Qt::Key_T), QKeyCombination(Qt::Key_R),
            QKeyCombination(Qt::Key_1)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return registers->isVisible(); }));
    EXPECT_EQ(shownRegister(registers, QStringLiteral("PC")), 0x8000);
    pressEnabled("DebugStop", QKeySequence(Qt::SHIFT | Qt::Key_F5));
    ASSERT_TRUE(waitState(VindleWindow::Idle));
    EXPECT_TRUE(otherQuestions.isEmpty()) << otherQuestions.join('\n').toStdString();
}

} // namespace
