// The room a dock site gets when it comes up beside others, and the least room a tool
// window keeps to work in.

#include "EditingSupport.h"

#include "ide/main/tests/DockMenus.h"

#include "ide/toolwindows/FindWindow.h"
#include "ide/widgets/FindComboBoxes.h"
#include "ide/widgets/PropertyControls.h"
#include "ide/widgets/VindleDockSite.h"
#include "ide/widgets/VindleHost.h"
#include "ide/widgets/VindleTabGroup.h"

#include <QComboBox>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolButton>

#include <map>

namespace {

using DockRoomJourney = EditingJourney;
using namespace dockmenus;

QWidget* toolWindow(const char* name)
{
    return qobject_cast<QWidget*>(findGuiObject(QString::fromLatin1(name)));
}

// The sites of a column that are on screen, by their place.
std::map<int, int> shownHeights(VindleWindow* window, int first)
{
    std::map<int, int> heights;
    for (int position = first; position < first + 3; ++position)
        if (VindleDockSite* site = window->dockSiteAt(position); site->isVisible())
            heights[position] = site->height();
    return heights;
}

TEST_F(DockRoomJourney, ASiteThatComesUpTakesItsRoomFromEveryNeighbour)
{
    ASSERT_NE(start(), nullptr);
    window->resize(1200, 900);
    QCoreApplication::processEvents();
    ASSERT_TRUE(fire("DefaultWorkspaceLayout"));
    QCoreApplication::processEvents();
    const std::map<int, int> before = shownHeights(window, VindleWindow::TopRight);
    ASSERT_TRUE(before.count(VindleWindow::TopRight) && before.count(VindleWindow::BottomRight)
        && !before.count(VindleWindow::MiddleRight))
        << before.size();
    // Ctrl+Alt+C: the Clipboard Ring comes up in the middle of the right column.
    ASSERT_TRUE(fire("ShowClipboardRingWindow"));
    QCoreApplication::processEvents();
    const std::map<int, int> after = shownHeights(window, VindleWindow::TopRight);
    ASSERT_EQ(after.size(), 3u);
    const int top = before.at(VindleWindow::TopRight);
    const int bottom = before.at(VindleWindow::BottomRight);
    const int given = after.at(VindleWindow::MiddleRight);
    EXPECT_GE(given, (top + bottom) / 4);
    // Each neighbour gives in its own measure: neither keeps all it had, nor loses most.
    for (const auto& [position, height] : before) {
        SCOPED_TRACE(position);
        EXPECT_LT(after.at(position), height);
        EXPECT_GE(after.at(position), height / 2);
    }
    // Windows shown in the top site afterwards have room to work in.
    ASSERT_TRUE(fire("ShowFindWindow"));
    QCoreApplication::processEvents();
    auto* find = qobject_cast<FindWindow*>(toolWindow("FindWindow"));
    ASSERT_NE(find, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return find->isVisible(); }, 10000));
    for (int position = VindleWindow::TopRight; position <= VindleWindow::BottomRight; ++position) {
        VindleDockSite* site = window->dockSiteAt(position);
        SCOPED_TRACE(position);
        EXPECT_GE(site->height(), site->minimumSizeHint().height());
        EXPECT_GE(site->tabGroup()->widgetStack()->height(), 60);
    }
}

// The labels and boxes of a form that is on screen lie one below the other, each at the
// height it needs.
QStringList overlaps(QWidget* form)
{
    QList<QWidget*> rows;
    for (QWidget* child : form->findChildren<QWidget*>())
        if ((qobject_cast<QLabel*>(child) || qobject_cast<QComboBox*>(child))
            && child->isVisibleTo(form))
            rows.append(child);
    QStringList found;
    for (QWidget* row : rows) {
        if (row->height() < row->minimumSizeHint().height())
            found.append(QStringLiteral("%1 is %2 high of %3")
                             .arg(row->objectName().isEmpty()
                                     ? QString::fromLatin1(row->metaObject()->className())
                                     : row->objectName())
                             .arg(row->height())
                             .arg(row->minimumSizeHint().height()));
        const QRect place(row->mapTo(form, QPoint()), row->size());
        for (QWidget* other : rows) {
            if (other == row || other->isAncestorOf(row) || row->isAncestorOf(other))
                continue;
            const QRect there(other->mapTo(form, QPoint()), other->size());
            if (place.intersects(there)
                && (qobject_cast<QLabel*>(row) || qobject_cast<QLabel*>(other)))
                found.append(QStringLiteral("%1 over %2")
                                 .arg(QString::fromLatin1(row->metaObject()->className()),
                                     QString::fromLatin1(other->metaObject()->className())));
        }
    }
    found.removeDuplicates();
    return found;
}

TEST_F(DockRoomJourney, FindAndReplaceInAShortSiteScrollsRatherThanDrawingOverItself)
{
    ASSERT_NE(start(), nullptr);
    window->resize(1200, 700);
    QCoreApplication::processEvents();
    // Ctrl+Alt+F, in its files mode with a folder to search: the tallest form it has.
    ASSERT_TRUE(fire("ShowFindWindow"));
    auto* find = qobject_cast<FindWindow*>(toolWindow("FindWindow"));
    ASSERT_NE(find, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return find->isVisible(); }, 10000));
    QTest::mouseClick(find->modeButton(FindWindow::ReplaceInFilesMode), Qt::LeftButton);
    find->lookInBox()->setFocus();
    for (int step = 0; step < 8 && find->lookInBox()->currentIndex() != FindWindow::SingleFolder;
         ++step)
        QTest::keyClick(find->lookInBox(),
            find->lookInBox()->currentIndex() < FindWindow::SingleFolder ? Qt::Key_Down
                                                                         : Qt::Key_Up);
    ASSERT_TRUE(find->folderGroup()->isVisible());
    // Two more windows come up in its column: it is left the least it may have.
    for (const char* command : { "ShowClipboardRingWindow", "ShowFavoritesWindow" })
        ASSERT_TRUE(fire(command)) << command;
    QCoreApplication::processEvents();
    auto* column
        = qobject_cast<QSplitter*>(window->dockSiteAt(VindleWindow::TopRight)->parentWidget());
    ASSERT_NE(column, nullptr);
    const int index = column->indexOf(window->dockSiteAt(VindleWindow::TopRight));
    QList<int> sizes = column->sizes();
    int total = 0;
    for (int size : sizes)
        total += size;
    for (int& size : sizes)
        size = 0;
    sizes[index] = 1;
    sizes[(index + 1) % sizes.size()] = total - 1;
    column->setSizes(sizes);
    QCoreApplication::processEvents();
    ASSERT_TRUE(find->isVisible());
    EXPECT_GE(find->height(), 60);
    EXPECT_TRUE(overlaps(find).isEmpty()) << overlaps(find).join(u'\n').toStdString();
    // What is out of sight comes into sight as the scroll bar's arrow is clicked.
    QWidget* folder = find->folderBox();
    auto inSight = [&] {
        const int top = folder->mapTo(find, QPoint()).y();
        return top >= 0 && top + folder->height() <= find->height();
    };
    QScrollBar* bar = nullptr;
    for (QScrollBar* candidate : find->findChildren<QScrollBar*>())
        if (candidate->orientation() == Qt::Vertical && candidate->isVisible())
            bar = candidate;
    ASSERT_NE(bar, nullptr);
    for (int click = 0; click < 40 && !inSight(); ++click) {
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() - 3));
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(inSight()) << folder->mapTo(find, QPoint()).y() << " in " << find->height();
}

// A site that comes up in the left column takes its width from the documents: the right
// column keeps the width it had, each time; and full screen, in and out, gives every column
// and site back the size it had.
TEST_F(DockRoomJourney, TheOtherColumnKeepsItsWidthWhenASiteComesUpOrFullScreenEnds)
{
    ASSERT_NE(startOnExample(), nullptr);
    ASSERT_TRUE(fire("DefaultWorkspaceLayout"));
    QCoreApplication::processEvents();
    leaveNothingAtTheLeft(window);
    // A window the screen holds whole, which leaving full screen gives back as it was.
    const QRect screen = window->screen()->availableGeometry();
    window->setGeometry(screen.adjusted(10, 30, -10, -10));
    QCoreApplication::processEvents();
    QSplitter* right = window->rightColumn();
    const int width = right->width();
    ASSERT_GT(width, 150);

    struct Case {
        const char* show;
        const char* name;
        const char* send;
    };
    for (const Case& c : { Case { "ShowFavoritesWindow", "favoritesWindow", "WindowDockTopLeft" },
             Case { "ShowClipboardRingWindow", "clipboardRingWindow", "WindowDockBottomLeft" } }) {
        SCOPED_TRACE(c.send);
        ASSERT_TRUE(fire(c.show));
        QWidget* tool = toolWindow(c.name);
        ASSERT_NE(tool, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return tool->isVisible(); }, 10000));
        QCoreApplication::processEvents();
        const int before = right->width();
        ASSERT_TRUE(chooseFromTabMenu(tool, c.send));
        QCoreApplication::processEvents();
        EXPECT_TRUE(tool->isVisible());
        EXPECT_NEAR(right->width(), before, 4);
        EXPECT_NEAR(right->width(), width, 4);
    }

    const std::map<int, int> heights = shownHeights(window, VindleWindow::TopRight);
    const int columnWidth = right->width();
    ASSERT_TRUE(fire("ViewFullScreen"));
    QCoreApplication::processEvents();
    ASSERT_TRUE(fire("ViewFullScreen"));
    QCoreApplication::processEvents();
    EXPECT_NEAR(right->width(), columnWidth, 4);
    const std::map<int, int> after = shownHeights(window, VindleWindow::TopRight);
    ASSERT_EQ(after.size(), heights.size());
    for (const auto& [position, height] : heights) {
        SCOPED_TRACE(position);
        ASSERT_TRUE(after.count(position));
        EXPECT_NEAR(after.at(position), height, 4);
    }
}

} // namespace
