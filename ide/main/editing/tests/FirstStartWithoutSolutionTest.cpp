// The first start without a solution named, as a new user meets it: the Properties window
// and the project the New Project wizard makes.

#include "EditingSupport.h"

#include "ide/project/NewProjectDialog.h"
#include "ide/settings/PropertyListView.h"
#include "ide/widgets/VindleDockSite.h"
#include "ide/widgets/VindleTabGroup.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidgetItemIterator>
#include <QWizard>

namespace {

// Checks a first start in two ways: the headings in the Properties window must fit its width, and
// a project made through the wizard must appear in front in its dock site. The first check runs
// twice, with and without the example solution, and measures the live grid only after the event
// loop has settled. The second installs a dialog handler before firing the menu command, because
// the dialogs are answered while that command runs.
class FirstStartWithoutSolution : public EditingJourney,
                                  public ::testing::WithParamInterface<bool> { };

// The headings of the Properties window that its width cuts, with the room each needs.
QStringList cutHeadings(PropertyListView* grid, int& headings)
{
    // The widths are measured in bold, which usually runs wider than the grid's plain font.
    QFont bold = grid->font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    QStringList cut;
    headings = 0;
    // The iterator also visits hidden rows, so they are skipped by hand. A heading is a row whose
    // first column spans the others.
    for (QTreeWidgetItemIterator it(grid); *it; ++it) {
        if (!(*it)->isFirstColumnSpanned() || (*it)->isHidden())
            continue;
        ++headings;
        // A heading spans the grid's width, its text after the expander's 20 pixels.
        const int needed = 20 + metrics.horizontalAdvance((*it)->text(0));
        // With a text of 150 pixels the need is 170, so a viewport of 160 adds "Name: 160 of 170"
        // to the list.
        if (needed > grid->viewport()->width())
            cut.append(QStringLiteral("%1: %2 of %3")
                           .arg((*it)->text(0))
                           .arg(grid->viewport()->width())
                           .arg(needed));
    }
    return cut;
}

TEST_P(FirstStartWithoutSolution, ThePropertiesHeadingsShowWhole)
{
    const bool withSolution = GetParam();
    ASSERT_NE(withSolution ? startOnExample() : start(), nullptr);
    // Layout work queued during the first pass gets a second one before any width is read.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    auto* properties = qobject_cast<QWidget*>(findGuiObject(QStringLiteral("PropertiesWindow")));
    ASSERT_NE(properties, nullptr);
    auto* grid = properties->findChild<PropertyListView*>();
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(grid->isVisible());
    int headings = 0;
    const QStringList cut = cutHeadings(grid, headings);
    // Without this an empty grid would pass, since no headings also means no cut ones.
    EXPECT_GT(headings, 0);
    EXPECT_TRUE(cut.isEmpty()) << window->width() << "\n" << cut.join(u'\n').toStdString();
    // The documents keep at least a third of the window.
    int sides = 0;
    // A hidden column can still report a width, so only visible ones count. Columns of 280 and 300
    // in a window of 1200 leave 620, above the required 400.
    for (QSplitter* column : { window->leftColumn(), window->rightColumn() })
        if (column->isVisible())
            sides += column->width();
    EXPECT_GE(window->width() - sides, window->width() / 3);
}

INSTANTIATE_TEST_SUITE_P(NamedOrNot, FirstStartWithoutSolution, ::testing::Bool(),
    [](const ::testing::TestParamInfo<bool>& info) {
        return info.param ? std::string("WithTheExample") : std::string("WithoutArguments");
    });

using FirstStartWizard = EditingJourney;

TEST_F(FirstStartWizard, TheWizardsNewProjectIsShownInTheProjectExplorer)
{
    ASSERT_NE(start(), nullptr);
    ASSERT_FALSE(theProjectSystem->hasSolution());
    const QString folder = work.filePath(QStringLiteral("Blink"));
    dialogs = [&](QDialog* dialog) -> int {
        if (auto* wizard = qobject_cast<QWizard*>(dialog)) {
            wizard->show();
            wizard->button(QWizard::FinishButton)->click();
            return wizard->result();
        }
        auto* projects = qobject_cast<NewProjectDialog*>(dialog);
        if (!projects)
            return QDialog::Rejected;
        projects->setCurrentPage(
            QStringLiteral("Texas Instruments MSP430x4xx/Generic MSP430F449 Board"),
            QStringLiteral("Executable"));
        // Inserting over the selection replaces the proposed text. The location is filled after
        // the name, so whatever the name edit did to it is overwritten.
        projects->nameLineEdit()->selectAll();
        projects->nameLineEdit()->insert(QStringLiteral("Blink"));
        projects->locationLineEdit()->selectAll();
        projects->locationLineEdit()->insert(folder);
        projects->okPushButton()->click();
        return projects->result();
    };
    // File > New > New Project.
    ASSERT_TRUE(fire("FileNewProject"));
    ASSERT_TRUE(theProjectSystem->hasSolution()) << questions.join(u'\n').toStdString();
    QCoreApplication::processEvents();
    auto* explorer = qobject_cast<QWidget*>(findGuiObject(QStringLiteral("ProjectWindow")));
    ASSERT_NE(explorer, nullptr);
    EXPECT_TRUE(explorer->isVisible());
    VindleDockSite* site = nullptr;
    // Climbs to the nearest enclosing dock site, or leaves null if there is none.
    for (QWidget* up = explorer->parentWidget(); up && !site; up = up->parentWidget())
        site = qobject_cast<VindleDockSite*>(up);
    ASSERT_NE(site, nullptr);
    EXPECT_EQ(site->tabGroup()->currentPage(), explorer);
}

} // namespace
