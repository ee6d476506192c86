// What the explorer, the Favorites and the Properties window show as a user works: the
// sizes and outputs of a build, the configuration of an opened solution, the icons of
// favorite files, the selected node of a memory map.

#include "EditingSupport.h"

#include "core/PropertyClass.h"
#include "core/PropertyValue.h"
#include "ide/editors/memorymap/MemoryMapEdit.h"
#include "ide/images/EmbeddedImages.h"
#include "ide/project/ProjectItem.h"
#include "ide/project/ProjectWindow.h"
#include "ide/settings/PropertiesWindow.h"
#include "ide/settings/PropertyListView.h"
#include "ide/toolwindows/FavoritesWindow.h"
#include "ide/widgets/ProgressLabel.h"
#include "ide/widgets/VindleHost.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidgetItemIterator>

namespace {

using ExplorerJourney = EditingJourney;

// Looks the window up by its object name on each call; null if there is none or it is of another
// type, so tests assert it before relying on the helpers that use it.
ProjectWindow* explorer()
{
    return qobject_cast<ProjectWindow*>(findGuiObject(QStringLiteral("ProjectWindow")));
}

PropertiesWindow* properties()
{
    return qobject_cast<PropertiesWindow*>(findGuiObject(QStringLiteral("PropertiesWindow")));
}

// Returns the first row in tree order whose kind and first column both match, or null. The kind
// keeps a project apart from a file with the same text. Rows are looked up again after a solution
// is reopened or the configuration changes, rather than kept across it.
ProjectItem* explorerRow(int kind, const QString& text)
{
    for (QTreeWidgetItemIterator it(explorer()->listView()); *it; ++it) {
        // The unchecked cast relies on the explorer's tree holding ProjectItem rows only.
        auto* row = static_cast<ProjectItem*>(*it);
        if (row->kind == kind && row->text(0) == text)
            return row;
    }
    return nullptr;
}

// The value the Properties window's grid shows for the property, or a null text.
QString shownProperty(const QString& name)
{
    for (QTreeWidgetItemIterator it(properties()->propertyListView()); *it; ++it) {
        // The grid may hold rows that are no property rows, or that have no value or class; those
        // are passed over. The first row with the name wins.
        auto* row = dynamic_cast<PropertyListViewItem*>(*it);
        PropertyValue* value = row ? row->propertyValue() : nullptr;
        if (value && value->propertyClass() && value->propertyClass()->name() == name)
            return value->stringValue();
    }
    return QString();
}

// Clicks the middle of a row as the mouse would. The row is scrolled into view first because
// visualItemRect gives viewport coordinates, and a point outside the viewport would hit nothing.
// Pending events are then handled, so that windows following the selection have a chance to catch
// up before the caller reads them.
void click(QTreeWidget* view, QTreeWidgetItem* row)
{
    view->scrollToItem(row);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualItemRect(row).center());
    QCoreApplication::processEvents();
}

// Adds a build started from the keyboard to the common journey, for the tests that need its sizes
// and outputs.
class ExplorerJourneyBuild : public EditingJourney {
protected:
    // F7 on the main window, as the user presses it; the status bar's result line.
    QString buildWithF7()
    {
        window->activateWindow();
        window->setFocus();
        EXPECT_TRUE(enabled("BuildBuildProject"));
        QString result;
        // Connected before the key is pressed so that the result line cannot be missed; other
        // messages are ignored, and a later "Build " line replaces an earlier one.
        QObject::connect(window, &VindleWindow::message, window, [&](const QString& text) {
            if (text.startsWith(QLatin1String("Build ")))
                result = text;
        });
        press(Qt::Key_F7);
        // Both conditions are needed: the window may still be idle just after the key, and the
        // result alone does not say that the build has wound up. After two minutes the wait is
        // recorded as a failure and whatever text has arrived is returned, possibly empty. EXPECT
        // is used because ASSERT cannot return from a function that gives a value.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return window->ideState() == VindleWindow::Idle && !result.isEmpty(); }, 120000));
        return result;
    }
};

TEST_F(ExplorerJourneyBuild, F7FillsTheCodeAndDataColumnsWithTheSizesTheBuildReports)
{
    ASSERT_NE(startOnExample(), nullptr);
    ASSERT_NE(explorer(), nullptr);
    const QString result = buildWithF7();
    // For a line containing ": 120 bytes code, 4 bytes data" the captures are "120" and "4",
    // compared below as text with the explorer's columns.
    const QRegularExpressionMatch sizes
        = QRegularExpression(QStringLiteral(": (\\d+) bytes code, (\\d+) bytes data"))
              .match(result);
    ASSERT_TRUE(sizes.hasMatch()) << result.toStdString();
    // A code size of zero would let the comparison pass without showing that anything was built.
    ASSERT_NE(sizes.captured(1), QLatin1String("0"));

    ProjectItem* project = explorerRow(ProjectItem::ProjectKind, QStringLiteral("Sum"));
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(project->text(1).trimmed(), sizes.captured(1));
    EXPECT_EQ(project->text(2).trimmed(), sizes.captured(2));
    EXPECT_EQ(explorer()->listView()->headerItem()->text(1), QStringLiteral("Code"));
    // "Show Sort Indicator" is off by default: the header keeps its width for the names.
    EXPECT_FALSE(explorer()->listView()->header()->isSortIndicatorShown());
    // The source's object file has its own code size.
    ProjectItem* source = explorerRow(ProjectItem::FileKind, QStringLiteral("sum.s"));
    ASSERT_NE(source, nullptr);
    // Only the presence of a size is checked, since the build's line gives totals and not the
    // share of one file.
    EXPECT_FALSE(source->text(1).trimmed().isEmpty());
    // The executable is listed under the project's outputs.
    ProjectItem* outputs = explorer()->findOutputFilesItem(project->element);
    ASSERT_NE(outputs, nullptr);
    // Checked before child(0) is used, which is null for a row without children.
    ASSERT_GE(outputs->childCount(), 1);
    EXPECT_TRUE(outputs->child(0)->text(0).endsWith(QLatin1String("Sum.hzx")))
        << outputs->child(0)->text(0).toStdString();
}

TEST_F(ExplorerJourneyBuild, ABuiltSolutionOpensWithItsOutputsAndItsConfigurationInProperties)
{
    ASSERT_NE(startOnExample(), nullptr);
    const QString result = buildWithF7();
    ASSERT_TRUE(result.startsWith(QLatin1String("Build complete"))) << result.toStdString();
    // Closing the solution first makes the explorer fill itself from the opened solution, not from
    // rows left by the build.
    ASSERT_TRUE(fire("FileCloseSolution"));
    ASSERT_FALSE(theProjectSystem->hasSolution());

    window->openSolution(solution());
    ASSERT_TRUE(theProjectSystem->hasSolution());
    const QString configuration = window->buildConfiguration();
    ASSERT_FALSE(configuration.isEmpty());
    ASSERT_NE(configuration, QStringLiteral("Common"));
    ProjectItem* project = explorerRow(ProjectItem::ProjectKind, QStringLiteral("Sum"));
    ASSERT_NE(project, nullptr);
    ProjectItem* outputs = explorer()->findOutputFilesItem(project->element);
    ASSERT_NE(outputs, nullptr);
    EXPECT_EQ(outputs->text(0), QStringLiteral("Output Files"));
    // No build has run since the solution was opened, so this size must come from the earlier
    // build's results.
    EXPECT_FALSE(project->text(1).trimmed().isEmpty());

    // The project's row clicked: Properties shows the build configuration's values.
    click(explorer()->listView(), project);
    ASSERT_NE(properties(), nullptr);
    EXPECT_EQ(shownProperty(QStringLiteral("configurations")), configuration);

    // The source's row clicked: Properties follows the row, in the same configuration.
    click(explorer()->listView(), explorerRow(ProjectItem::FileKind, QStringLiteral("sum.s")));
    ASSERT_NE(properties()->currentPropertySet(), nullptr);
    EXPECT_EQ(properties()->currentPropertySet()->name, QStringLiteral("sum.s Properties"));
    EXPECT_EQ(shownProperty(QStringLiteral("configurations")), configuration);

    // Another configuration chosen in the tool bar reaches the explorer and Properties.
    QComboBox* box = window->buildConfigurationComboBox();
    const int other = box->findText(QStringLiteral("Release"));
    ASSERT_GE(other, 0);
    box->setCurrentIndex(other);
    // Setting the index from code does not send textActivated, which Qt keeps for a choice made by
    // the user, so the test sends it itself.
    emit box->textActivated(box->currentText());
    EXPECT_EQ(window->buildConfiguration(), QStringLiteral("Release"));
    click(explorer()->listView(), explorerRow(ProjectItem::ProjectKind, QStringLiteral("Sum")));
    EXPECT_EQ(shownProperty(QStringLiteral("configurations")), QStringLiteral("Release"));
    // Release was never built: its rows show no outputs.
    project = explorerRow(ProjectItem::ProjectKind, QStringLiteral("Sum"));
    // For a project without outputs the lookup gives null instead of an empty row.
    EXPECT_EQ(explorer()->findOutputFilesItem(project->element), nullptr);
    EXPECT_TRUE(project->text(1).trimmed().isEmpty());
}

TEST_F(ExplorerJourney, AFileAddedToFavoritesFromTheExplorersMenuShowsItsTypesIcon)
{
    ASSERT_NE(startOnExample(), nullptr);
    auto* favorites
        = qobject_cast<FavoritesWindow*>(findGuiObject(QStringLiteral("favoritesWindow")));
    ASSERT_NE(favorites, nullptr);
    const QString source = work.filePath(QStringLiteral("sum.s"));
    const QImage typeIcon = window->fileTypeMap().icon(Path(source)).toImage();
    ASSERT_FALSE(typeIcon.isNull());
    // If the type had the default icon, the last comparison of this test would pass even when the
    // favorite ignored the file's type.
    ASSERT_NE(typeIcon, defaultFileIcon()->toImage()) << "the test needs a type of its own";

    ProjectItem* row = explorerRow(ProjectItem::FileKind, QStringLiteral("sum.s"));
    ASSERT_NE(row, nullptr);
    QTreeWidget* list = explorer()->listView();
    click(list, row);
    // The row's context menu, as the right mouse button opens it; its entry is chosen.
    bool chosen = false;
    // Set up before the menu is asked for: the event sent below returns only when the menu is
    // done, so the entry has to be chosen by a timer that fires while the menu is open.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction* action : menu->actions())
            if (action->objectName() == QLatin1String("AddToFavorites") && action->isEnabled()) {
                chosen = true;
                // The popup is closed before the action runs, as it is when a user picks an entry.
                menu->close();
                action->trigger();
                return;
            }
        // Without a usable entry the menu is still closed, so the test goes on to fail at the
        // check of chosen instead of waiting on an open popup.
        menu->close();
    });
    const QPoint at = list->visualItemRect(row).center();
    // The event carries the same point twice, in viewport coordinates to find the row and in
    // screen coordinates to place the menu.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &event);
    ASSERT_TRUE(chosen);

    ASSERT_EQ(favorites->links().size(), 1);
    PixmapLabel* link = favorites->links().first();
    EXPECT_EQ(link->text(), QStringLiteral("sum.s"));
    EXPECT_EQ(link->pixmap().toImage(), typeIcon);
}

TEST_F(ExplorerJourney, AMemoryMapShowsWholeNamesAndTheSelectedSegmentInProperties)
{
    const QString map = work.filePath(QStringLiteral("board.xml"));
    QFile::copy(QStringLiteral(ORV_BUILD_DIR "/targets/MSP430F449.xml"), map);
    // QFile::copy carries the permissions over, and the source may be read-only; the copy is made
    // readable and writable for its owner.
    QFile::setPermissions(map, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ASSERT_NE(startOnExample(), nullptr);
    window->editFile(Path(map));
    auto* memory = qobject_cast<MemoryMapEdit*>(window->findEditor(Path(map)));
    ASSERT_NE(memory, nullptr);
    memory->expandAll();
    // Item views put off their layout, so it is done at once here; widths and row positions are
    // read right after.
    memory->doItemsLayout();
    QCoreApplication::processEvents();

    // Every shown name fits its column: none is cut short.
    const int indentation = memory->indentation();
    int checked = 0;
    for (QTreeWidgetItemIterator it(memory); *it; ++it) {
        int depth = 0;
        for (QTreeWidgetItem* up = (*it)->parent(); up; up = up->parent())
            ++depth;
        // The name needs its text width, one indentation per ancestor and the icon. With a text of
        // 100, depth 2, an indentation of 20 and an icon of 16, the column must be at least 156
        // wide.
        const int needed = memory->fontMetrics().horizontalAdvance((*it)->text(0))
            + depth * indentation + memory->iconSize().width();
        EXPECT_GE(memory->columnWidth(0), needed) << (*it)->text(0).toStdString();
        ++checked;
    }
    // Keeps the loop from passing on an empty or nearly empty tree.
    ASSERT_GT(checked, 3);

    QTreeWidgetItem* info = nullptr;
    for (QTreeWidgetItemIterator it(memory); *it; ++it)
        if ((*it)->text(0) == QLatin1String("INFO"))
            info = *it;
    ASSERT_NE(info, nullptr);
    click(memory, info);
    ASSERT_EQ(memory->currentItem(), info);
    ASSERT_NE(properties(), nullptr);
    ASSERT_NE(properties()->currentPropertySet(), nullptr);
    EXPECT_EQ(properties()->currentPropertySet()->name, QStringLiteral("INFO Properties"));
    EXPECT_EQ(shownProperty(QStringLiteral("name")), QStringLiteral("INFO"));
    EXPECT_EQ(shownProperty(QStringLiteral("type")), QStringLiteral("MemorySegment"));
    // The address depends on the map's contents, so only its presence is checked.
    EXPECT_FALSE(shownProperty(QStringLiteral("address")).isEmpty());
}

} // namespace
