// The texts of the windows and dialogs a user opens, whole at their default size: Help >
// Keyboard Map's rows, the solution's row in the trees of Project Dependencies and Project
// Options and in the explorer after a rename, and the captions of the prompts. With
// ORV_SCREENSHOTS set to a folder, each dialog is saved there as it was looked at.

#include "EditingSupport.h"

#include "ide/project/ProjectDependenciesDialog.h"
#include "ide/project/ProjectItem.h"
#include "ide/project/ProjectOptionsDialog.h"
#include "ide/settings/KeyboardMapDialog.h"
#include "ide/widgets/VindleHost.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QTreeWidget>

#include <cstring>
#include <limits>

namespace {

void save(QWidget* widget, const QString& name)
{
    const QString folder = QString::fromLocal8Bit(qgetenv("ORV_SCREENSHOTS"));
    if (!folder.isEmpty())
        widget->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// The cells of the tree's shown rows whose text the view cannot show whole: narrower than
// the cell needs, or reaching past the visible part of the view; in a view that wraps its
// texts, lower than the lines the text takes at the cell's width.
QStringList cutCells(QTreeView* tree)
{
    const int margin = tree->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tree) + 1;
    QStringList cut;
    const QAbstractItemModel* model = tree->model();
    const int visible = tree->viewport()->width();
    std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
        for (int row = 0; row < model->rowCount(parent); ++row) {
            for (int column = 0; column < model->columnCount(parent); ++column) {
                const QModelIndex index = model->index(row, column, parent);
                const QString text = index.data().toString();
                if (text.trimmed().isEmpty() || tree->isColumnHidden(column))
                    continue;
                const QRect cell = tree->visualRect(index);
                int needed = tree->sizeHintForIndex(index).width();
                if (tree->wordWrap()) {
                    const QRect lines = tree->fontMetrics().boundingRect(
                        QRect(0, 0, cell.width() - 2 * margin, 1 << 16), Qt::TextWordWrap, text);
                    needed = lines.width() + 2 * margin;
                    if (lines.height() > cell.height())
                        needed = std::numeric_limits<int>::max() / 2;
                }
                if (cell.width() < needed || cell.left() + needed > visible)
                    cut.append(QStringLiteral("%1: %2 of %3 px, %4 left of %5")
                                   .arg(text.trimmed())
                                   .arg(cell.width())
                                   .arg(needed)
                                   .arg(cell.left())
                                   .arg(visible));
            }
            const QModelIndex first = model->index(row, 0, parent);
            if (tree->isExpanded(first))
                walk(first);
        }
    };
    walk(QModelIndex());
    return cut;
}

class TextsWhole : public EditingJourney {
protected:
    // The dialog the command opens, shown at its own size and looked at by the test.
    template <typename Dialog> bool lookAt(const char* command, std::function<void(Dialog*)> look)
    {
        bool seen = false;
        dialogs = [&](QDialog* dialog) {
            if (auto* wanted = qobject_cast<Dialog*>(dialog)) {
                dialog->show();
                (void)QTest::qWaitForWindowExposed(dialog);
                QCoreApplication::processEvents();
                save(dialog, QString::fromLatin1(dialog->metaObject()->className()));
                look(wanted);
                seen = true;
            }
            dialog->reject();
            return int(QDialog::Rejected);
        };
        const bool fired = fire(command);
        dialogs = {};
        return fired && seen;
    }
};

// Help > Keyboard Map: every command, key and description whole, without scrolling.
TEST_F(TextsWhole, TheKeyboardMapShowsEveryRowWhole)
{
    ASSERT_NE(startOnExample(), nullptr);
    QStringList cut;
    int rows = 0;
    ASSERT_TRUE(lookAt<KeyboardMapDialog>("HelpKeyboardMap", [&](KeyboardMapDialog* map) {
        rows = map->commandList->topLevelItemCount();
        // Every row in turn, as the user scrolls down the list.
        for (int row = 0; row < rows; row += 10) {
            map->commandList->scrollToItem(map->commandList->topLevelItem(row));
            QCoreApplication::processEvents();
        }
        cut = cutCells(map->commandList);
        cut.append(QStringLiteral("the list scrolls sideways"));
        if (!map->commandList->horizontalScrollBar()->isVisible())
            cut.removeLast();
    }));
    EXPECT_GT(rows, 100);
    EXPECT_TRUE(cut.isEmpty()) << cut.size() << " cut:\n" << cut.join(u'\n').toStdString();
}

// Project > Dependencies and Alt+Return's Project Options: the tree of the solution shows the
// solution's row whole, its name and its number of projects.
TEST_F(TextsWhole, TheProjectDialogsShowTheSolutionsRowWhole)
{
    ASSERT_NE(startOnExample(), nullptr);
    QStringList cut;
    QString solutionRow;
    ASSERT_TRUE(lookAt<ProjectDependenciesDialog>(
        "ProjectDependencies", [&](ProjectDependenciesDialog* dependencies) {
            solutionRow = dependencies->projectTree->topLevelItem(0)->text(0);
            for (const QString& cell : cutCells(dependencies->projectTree))
                cut.append(QStringLiteral("Dependencies: ") + cell);
        }));
    EXPECT_EQ(solutionRow, QStringLiteral("Solution 'Sum' (1 project)"));
    ASSERT_TRUE(lookAt<ProjectOptionsDialog>("ViewProperties", [&](ProjectOptionsDialog* options) {
        // Every row opened, as the user opens the project and its folders.
        options->elementTree->expandAll();
        QCoreApplication::processEvents();
        for (const QString& cell : cutCells(options->elementTree))
            cut.append(QStringLiteral("Options: ") + cell);
    }));
    EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
}

// The explorer's solution row after the solution is renamed to a longer name, and again
// after Undo and Redo: whole, as long as the documents keep a third of the window.
TEST_F(TextsWhole, TheExplorersSolutionRowStaysWholeAfterARename)
{
    ASSERT_NE(startOnExample(), nullptr);
    auto* explorer = qobject_cast<QWidget*>(findGuiObject(QStringLiteral("ProjectWindow")));
    ASSERT_NE(explorer, nullptr);
    auto* list = explorer->findChild<ProjectListView*>();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([list] { return list->isVisible(); }, 10000));
    QCoreApplication::processEvents();
    QTreeWidgetItem* solution = list->topLevelItem(0);
    ASSERT_NE(solution, nullptr);
    list->scrollToItem(solution);
    QTest::mouseClick(
        list->viewport(), Qt::LeftButton, {}, list->visualItemRect(solution).center());
    ASSERT_TRUE(fire("EditRename"));
    auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(field, nullptr);
    press(Qt::Key_A, Qt::ControlModifier);
    typeText(QStringLiteral("Sums of the First Ten Numbers"));
    press(Qt::Key_Return);
    const QString renamed = QStringLiteral("Solution 'Sums of the First Ten Numbers' (1 project)");
    ASSERT_EQ(solution->text(0), renamed);
    for (const char* step : { "renamed", "EditUndo", "EditRedo" }) {
        SCOPED_TRACE(step);
        if (std::strcmp(step, "renamed") != 0) {
            list->setFocus();
            ASSERT_TRUE(fire(step));
        }
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        save(window, QStringLiteral("explorer-") + QLatin1String(step));
        const int documents = window->width() - window->rightColumn()->width();
        if (documents <= window->width() / 3 + 8)
            continue;
        const QStringList cut = cutCells(list);
        EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
    }
    EXPECT_EQ(solution->text(0), renamed);
}

} // namespace
