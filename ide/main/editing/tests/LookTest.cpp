// What a user sees of the editor and the windows at the first start and the next one.

#include "EditingSupport.h"

#include "core/EnvironmentSettings.h"

#include "ide/editors/code/CodeEditFindDialog.h"

#include <QFontInfo>
#include <QImage>
#include <QPushButton>
#include <QTimer>

namespace {

using Look = EditingJourney;

QString resolvedFont(QWidget* editor)
{
    const QFontInfo info(editor->font());
    return QStringLiteral("%1 %2pt fixed %3 bold %4 italic %5")
        .arg(info.family())
        .arg(info.pointSizeF())
        .arg(info.fixedPitch())
        .arg(info.bold())
        .arg(info.italic());
}

TEST_F(Look, TheCodeEditorHasTheSameFontOnEveryStart)
{
    const QString source = work.filePath(QStringLiteral("sum.s"));
    QStringList fonts;
    for (int run = 0; run < 4; ++run) {
        ASSERT_NE(startOnExample(), nullptr);
        window->editFile(Path(source));
        QWidget* code = window->findEditor(Path(source));
        ASSERT_NE(code, nullptr);
        code->setFocus();
        fonts.append(resolvedFont(code));
        // The user makes the text larger once; the starts after it keep that font.
        if (run == 1) {
            ASSERT_TRUE(fire("EditIncreaseTextSize"));
            fonts.append(resolvedFont(code));
        }
        // Exit as the user does, which writes the settings the next start reads.
        window->close();
        QCoreApplication::processEvents();
    }
    const std::string all = fonts.join(u'\n').toStdString();
    EXPECT_EQ(fonts.at(1), fonts.at(0)) << all;
    EXPECT_NE(fonts.at(2), fonts.at(1)) << all;
    EXPECT_EQ(fonts.at(3), fonts.at(2)) << all;
    EXPECT_EQ(fonts.at(4), fonts.at(2)) << all;
    EXPECT_TRUE(fonts.at(0).contains(QLatin1String("fixed 1"))) << all;
}

// Runs the action once the editor's find dialog is up in its modal run.
void whenDialogRuns(CodeEdit* editor, std::function<void(CodeEditFindDialog*)> action)
{
    auto* timer = new QTimer(editor);
    QObject::connect(timer, &QTimer::timeout, [timer, editor, action] {
        CodeEditFindDialog* dialog = editor->findDialog();
        // On a busy machine the dialog shows a while before it takes the focus, and keys
        // typed then would go to the editor behind it.
        if (!dialog || !dialog->isVisible() || !dialog->isAncestorOf(QApplication::focusWidget()))
            return;
        timer->stop();
        timer->deleteLater();
        action(dialog);
    });
    timer->start(5);
}

// The pixels of the editor drawn in the selection's colour, as the screen shows them.
int selectedPixels(CodeEdit* editor)
{
    QCoreApplication::processEvents();
    const QImage image = editor->grab().toImage();
    const QRgb selection = CodeEdit::currentColorScheme.selectionColor.rgb();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += (image.pixel(x, y) & 0xFFFFFF) == (selection & 0xFFFFFF);
    return count;
}

QString selected(CodeEdit* editor)
{
    return editor->hasSelection()
        ? editor->buffer().text(editor->selectionAnchor(), editor->caret())
        : QString();
}

class FindLook : public EditingJourney {
protected:
    VindleCodeEdit* openSource()
    {
        if (!startOnExample())
            return nullptr;
        window->editFile(Path(source()));
        auto* code = qobject_cast<VindleCodeEdit*>(window->findEditor(Path(source())));
        if (code) {
            code->setFocus();
            code->goToPosition(0, 0);
            QCoreApplication::processEvents();
        }
        return code;
    }
    QString source() const { return work.filePath(QStringLiteral("sum.s")); }
};

TEST_F(FindLook, FindNextAndF3DrawTheMatchSelectedAndChangeNothing)
{
    VindleCodeEdit* code = openSource();
    ASSERT_NE(code, nullptr);
    ASSERT_TRUE(CodeEdit::currentColorScheme.selectionColor.isValid());
    const QByteArray before = readFile(source());
    const QString text = code->buffer().text({ 0, 0 }, { code->buffer().lineCount(), 0 });
    // A few pixels may share the colour; a drawn match of four characters adds many.
    const int unselected = selectedPixels(code);
    whenDialogRuns(code, [](CodeEditFindDialog*) {
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("next"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    press(Qt::Key_F, Qt::ControlModifier);
    ASSERT_EQ(code->findDialog(), nullptr);
    // The window manager gives the main window back its focus when the dialog goes.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    ASSERT_EQ(QApplication::focusWidget(), code);
    EXPECT_EQ(selected(code), QStringLiteral("next"));
    const int line = code->caret().line;
    EXPECT_GT(selectedPixels(code), unselected + 20);
    press(Qt::Key_F3);
    EXPECT_EQ(selected(code), QStringLiteral("next"));
    EXPECT_GT(code->caret().line, line);
    EXPECT_GT(selectedPixels(code), unselected + 20);
    EXPECT_EQ(code->buffer().text({ 0, 0 }, { code->buffer().lineCount(), 0 }), text);
    EXPECT_EQ(readFile(source()), before);
}

TEST_F(FindLook, ReplaceActsOnTheMatchTheOpenDialogShowsSelected)
{
    VindleCodeEdit* code = openSource();
    ASSERT_NE(code, nullptr);
    const QByteArray before = readFile(source());
    const int unselected = selectedPixels(code);
    int drawnAfterFind = -1;
    QString matchAfterFind;
    int lineAfterFind = -1;
    int drawnAfterReplace = -1;
    QString lineTextAfterReplace;
    whenDialogRuns(code, [&](CodeEditFindDialog* dialog) {
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("next"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("XX"));
        // Return is Find Next; the dialog stays open in replace mode.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        drawnAfterFind = selectedPixels(code);
        matchAfterFind = selected(code);
        lineAfterFind = code->caret().line;
        auto* replace = dialog->findChild<QPushButton*>(QStringLiteral("find-dialog-replace"));
        ASSERT_NE(replace, nullptr);
        QTest::mouseClick(replace, Qt::LeftButton);
        lineTextAfterReplace = code->buffer().lineText(lineAfterFind);
        drawnAfterReplace = selectedPixels(code);
        dialog->close();
    });
    press(Qt::Key_H, Qt::ControlModifier);
    EXPECT_EQ(matchAfterFind, QStringLiteral("next"));
    EXPECT_GT(drawnAfterFind, unselected + 20);
    EXPECT_TRUE(lineTextAfterReplace.startsWith(QLatin1String("XX")))
        << lineTextAfterReplace.toStdString();
    EXPECT_EQ(selected(code), QStringLiteral("next"));
    EXPECT_GT(drawnAfterReplace, unselected + 20);
    EXPECT_EQ(readFile(source()), before);
}

} // namespace

#include "ide/settings/PropertyListView.h"
#include "ide/widgets/VindleDockSite.h"

#include <QHeaderView>
#include <QLabel>
#include <QTreeWidgetItemIterator>

namespace {

using PropertiesLook = EditingJourney;

TEST_F(PropertiesLook, TheNameColumnShowsTheNamesWholeWhereTheWindowHasRoom)
{
    ASSERT_NE(startOnExample(), nullptr);
    auto* properties = qobject_cast<QWidget*>(findGuiObject(QStringLiteral("PropertiesWindow")));
    ASSERT_NE(properties, nullptr);
    auto* grid = properties->findChild<PropertyListView*>();
    ASSERT_NE(grid, nullptr);
    QCoreApplication::processEvents();
    ASSERT_TRUE(grid->isVisible());
    const QString name = QStringLiteral("Always Build Before Debug");
    QTreeWidgetItem* row = nullptr;
    for (QTreeWidgetItemIterator it(grid); *it; ++it)
        if ((*it)->text(0) == name)
            row = *it;
    ASSERT_NE(row, nullptr);
    // However narrow the window, the row's tip has the whole name.
    EXPECT_EQ(row->data(0, Qt::ToolTipRole).toString(), name);
    // The right column a first start gives on a screen 1400 pixels wide (a fifth of it).
    EnvironmentSettings* settings = EnvironmentSettings::current();
    settings->mainWindowLeftSplitter->setValue(QStringLiteral("330,330,330"));
    settings->mainWindowRightSplitter->setValue(QStringLiteral("330,330,330"));
    settings->mainWindowCentralSplitter->setValue(QStringLiteral("800,200"));
    settings->mainWindowMainSplitter->setValue(
        QStringLiteral("0,%1,280").arg(window->width() - 280));
    window->restoreSplitterSizes();
    QCoreApplication::processEvents();
    ASSERT_GE(properties->width(), 270);
    const QFontMetrics metrics(grid->font());
    EXPECT_GE(grid->header()->sectionSize(0), 20 + metrics.horizontalAdvance(name))
        << grid->viewport()->width();
    // The current row's description wraps inside its pane, never running past the edge.
    QLabel* pane = nullptr;
    for (QLabel* label : properties->findChildren<QLabel*>())
        if (label->text().contains(name + QStringLiteral("</b>")))
            pane = label;
    ASSERT_NE(pane, nullptr);
    EXPECT_GT(pane->heightForWidth(pane->width()), 0);
    EXPECT_LE(pane->minimumSizeHint().width(), pane->width());
    // The values keep room for their text.
    EXPECT_GE(grid->header()->sectionSize(1), grid->viewport()->width() / 4);
}

} // namespace

#include "ide/widgets/VindleTabGroup.h"

#include <QMenuBar>

namespace {

using LayoutLook = EditingJourney;

QAction* menuEntry(QMenuBar* bar, const QStringList& path)
{
    QList<QAction*> actions = bar->actions();
    QAction* found = nullptr;
    for (const QString& text : path) {
        found = nullptr;
        for (QAction* action : actions)
            if (action->text().remove(u'&').trimmed() == text)
                found = action;
        if (!found)
            return nullptr;
        if (found->menu())
            actions = found->menu()->actions();
    }
    return found;
}

// Every dock site on screen shows a window in front: none stands empty.
QStringList emptySites(VindleWindow* window)
{
    QStringList empty;
    for (int position = 0; position < 7; ++position) {
        VindleDockSite* site = window->dockSiteAt(position);
        if (!site || !site->isVisible())
            continue;
        QWidget* page = site->tabGroup()->currentPage();
        if (!page || !site->tabGroup()->isPageShown(page) || !page->isVisible())
            empty.append(QString::number(position));
    }
    return empty;
}

TEST_F(LayoutLook, NoShownDockSiteIsEmptyInAnyLayoutOrWorkspace)
{
    ASSERT_NE(startOnExample(), nullptr);
    QMenuBar* bar = window->menuBar();
    QAction* layouts = menuEntry(bar, { QStringLiteral("Window"), QStringLiteral("Layouts") });
    ASSERT_NE(layouts, nullptr);
    ASSERT_NE(layouts->menu(), nullptr);
    const QList<QAction*> entries = layouts->menu()->actions();
    ASSERT_FALSE(entries.isEmpty());
    for (int workspace : { 1, 2, 4, 1 }) {
        window->setWorkspace(workspace);
        QCoreApplication::processEvents();
        EXPECT_EQ(emptySites(window), QStringList()) << "workspace " << workspace;
        for (QAction* entry : entries) {
            if (entry->isSeparator() || !entry->isEnabled())
                continue;
            SCOPED_TRACE(entry->text().toStdString());
            entry->trigger();
            QCoreApplication::processEvents();
            EXPECT_EQ(emptySites(window), QStringList()) << "workspace " << workspace;
        }
    }
}

} // namespace

#include "ide/project/ProjectItem.h"

#include <QSplitter>

namespace {

using ColumnLook = EditingJourney;

TEST_F(ColumnLook, AFirstStartGivesTheExplorersColumnRoomForItsNames)
{
    ASSERT_NE(startOnExample(), nullptr);
    // The column is fitted once the windows have filled themselves.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    auto* explorer = qobject_cast<QWidget*>(findGuiObject(QStringLiteral("ProjectWindow")));
    ASSERT_NE(explorer, nullptr);
    auto* list = explorer->findChild<ProjectListView*>();
    ASSERT_NE(list, nullptr);
    ASSERT_GT(list->topLevelItemCount(), 0);
    QTreeWidgetItem* top = list->topLevelItem(0);
    ASSERT_EQ(top->text(0), QStringLiteral("Solution 'Sum' (1 project)"));
    const QRect row = list->visualItemRect(top);
    const int textEnd = row.left() + list->iconSize().width() + 4
        + QFontMetrics(list->font()).horizontalAdvance(top->text(0));
    QSplitter* column = window->rightColumn();
    const int documents = window->width() - column->width();
    // The name shows whole beside the size columns, or the documents would lose more
    // than two thirds of the window's width.
    if (documents > window->width() * 2 / 3 + 4) {
        EXPECT_GE(list->header()->sectionSize(0), textEnd)
            << column->width() << " of " << window->width();
    } else {
        EXPECT_GE(column->width(), window->width() / 3 - 20) << column->width();
    }
    // Code and Data keep the width of their headings.
    for (int section : { 1, 2 })
        EXPECT_GE(list->header()->sectionSize(section), list->header()->sectionSizeHint(section));
}

TEST_F(ColumnLook, AFirstStartShowsThePropertiesHeadingsWhole)
{
    ASSERT_NE(startOnExample(), nullptr);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    auto* properties = qobject_cast<QWidget*>(findGuiObject(QStringLiteral("PropertiesWindow")));
    ASSERT_NE(properties, nullptr);
    auto* grid = properties->findChild<PropertyListView*>();
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(grid->isVisible());
    QFont bold = grid->font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    // A heading spans the grid's width, its text after the expander's 20 pixels.
    QStringList cut;
    int headings = 0;
    for (QTreeWidgetItemIterator it(grid); *it; ++it) {
        if (!(*it)->isFirstColumnSpanned())
            continue;
        ++headings;
        const int needed = 20 + metrics.horizontalAdvance((*it)->text(0));
        if (needed > grid->viewport()->width())
            cut.append(QStringLiteral("%1: %2 of %3")
                           .arg((*it)->text(0))
                           .arg(grid->viewport()->width())
                           .arg(needed));
    }
    EXPECT_GT(headings, 0);
    EXPECT_TRUE(cut.isEmpty()) << window->width() << "\n" << cut.join(u'\n').toStdString();
    // The documents keep at least a third of the window.
    int sides = 0;
    for (QSplitter* column : { window->leftColumn(), window->rightColumn() })
        if (column->isVisible())
            sides += column->width();
    EXPECT_GE(window->width() - sides, window->width() / 3);
}

} // namespace
