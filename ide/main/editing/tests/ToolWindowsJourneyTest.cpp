// The tool windows and editors of the main window as a user reaches them by keys and menus:
// the Find And Replace window's folder search, the memory-map editor's sizes and its file
// dialogs.

#include "EditingSupport.h"

#include "core/EnvironmentSettings.h"

#include "ide/main/tests/DockMenus.h"

#include "ide/editors/code/CodeEdit.h"
#include "ide/editors/code/CodeEditUndo.h"
#include "ide/editors/memorymap/MemoryMapEdit.h"
#include "ide/project/ProjectOptionsDialog.h"
#include "ide/settings/PropertiesWindow.h"
#include "ide/settings/PropertyListView.h"
#include "ide/settings/TerminalEmulatorSettings.h"
#include "ide/shell/UndoWidgets.h"
#include "ide/toolwindows/BuildLog.h"
#include "ide/toolwindows/FindWindow.h"
#include "ide/toolwindows/TerminalEmulatorWindow.h"
#include "ide/widgets/FileDialog.h"
#include "ide/widgets/FindComboBoxes.h"
#include "ide/widgets/PropertyControls.h"
#include "ide/widgets/VindleDockHeader.h"
#include "ide/widgets/VindleDockSite.h"
#include "ide/widgets/VindleHost.h"
#include "ide/widgets/VindleStatusBar.h"
#include "ide/widgets/VindleTabBar.h"
#include "ide/widgets/VindleTabGroup.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionToolButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidgetItemIterator>

namespace {

using namespace dockmenus;
using ToolWindowsJourney = EditingJourney;

// Opening with WriteOnly truncates an existing file, and the QFile's destructor flushes and closes
// it, so the text is on disk when the call returns. An ASSERT in a void helper leaves just the
// helper: the failure is recorded, but the calling test runs on.
void writeText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// Two of the three files have no dot in their names, so a search that took "*.*" literally would
// list notes.txt and miss Makefile and README. All three hold the word "marker", so a name absent
// from the log was left out by the name filter and not by the text.
TEST_F(ToolWindowsJourney, AllFilesInTheFindWindowSearchesNamesWithoutADot)
{
    ASSERT_NE(startOnExample(), nullptr);
    // QFile::open creates no folders, so the folder has to exist before the files are written.
    QDir(work.path()).mkpath(QStringLiteral("tree"));
    writeText(work.filePath(QStringLiteral("tree/Makefile")), "all: marker\n");
    writeText(work.filePath(QStringLiteral("tree/README")), "the marker\n");
    writeText(work.filePath(QStringLiteral("tree/notes.txt")), "marker here\n");

    // Ctrl+Alt+F shows the window with the keyboard in its find box.
    press(Qt::Key_F, Qt::ControlModifier | Qt::AltModifier);
    auto* find = qobject_cast<FindWindow*>(findGuiObject(QStringLiteral("FindWindow")));
    ASSERT_NE(find, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return find->isVisible(); }, 10000));
    QTest::mouseClick(find->modeButton(FindWindow::FindInFilesMode), Qt::LeftButton);
    find->findBox()->setFocus();
    find->findBox()->setText(QStringLiteral("marker"));
    // "Look in:" by its keys, as a user picks a single folder.
    find->lookInBox()->setFocus();
    // The key depends on which side of SingleFolder the current index lies, so the loop gets there
    // from either end of the list. The limit of eight keys ends the test with a failure, not a
    // hang, if the box does not react.
    for (int step = 0; step < 8 && find->lookInBox()->currentIndex() != FindWindow::SingleFolder;
         ++step)
        QTest::keyClick(find->lookInBox(),
            find->lookInBox()->currentIndex() < FindWindow::SingleFolder ? Qt::Key_Down
                                                                         : Qt::Key_Up);
    ASSERT_TRUE(find->folderGroup()->isVisible());
    find->folderBox()->setEditText(work.filePath(QStringLiteral("tree")));
    // Nothing in the test sets the file types, so this pins the starting value the search relies
    // on. With another filter the result would say nothing about "*.*".
    ASSERT_EQ(find->fileTypesBox()->currentText(), QStringLiteral("All Files (*.*)"));
    QTest::mouseClick(find->commandButton(FindWindow::FindAll), Qt::LeftButton);

    // The log pointer is tested first because it may still be null while the condition is polled;
    // the items are read once the window is no longer busy.
    ASSERT_TRUE(QTest::qWaitFor([&] { return find->resultLog() && !find->isBusy(); }, 10000));
    QStringList lines;
    for (BuildLogItem* item : find->resultLog()->items())
        lines.append(item->messageText());
    // Joined into one text, a file name counts wherever it stands in the messages, and a failure
    // prints the whole log.
    const QString all = lines.join(QLatin1Char('\n'));
    for (const char* name : { "Makefile", "README", "notes.txt" })
        EXPECT_TRUE(all.contains(QLatin1String(name))) << name << "\n" << all.toStdString();
}

// Walks the entire tree, nested items included, and returns the first item whose column 0 equals
// the name exactly. Null means no such row, which callers have to handle. It serves both the
// memory-map tree and the property grid, since both are QTreeWidgets.
QTreeWidgetItem* rowNamed(QTreeWidget* view, const QString& name)
{
    for (QTreeWidgetItemIterator it(view); *it; ++it)
        if ((*it)->text(0) == name)
            return *it;
    return nullptr;
}

// A memory definition file of the user's, open in its editor, with the row of the segment
// "INFO" current.
class MemoryMapJourney : public ToolWindowsJourney {
protected:
    // Needs startOnExample to have run, as it uses the main window and the work folder. It edits a
    // copy, so the definition in the build folder stays as it is for other tests. Null is returned
    // when the editor opened for the path is not a MemoryMapEdit, so callers assert on the result.
    MemoryMapEdit* openBoard()
    {
        QDir(work.path()).mkpath(QStringLiteral("boards"));
        map = work.filePath(QStringLiteral("boards/board.xml"));
        QFile::copy(QStringLiteral(ORV_BUILD_DIR "/targets/MSP430F449.xml"), map);
        // QFile::copy carries the source's permissions over to the copy. If the source were
        // read-only the copy would be too, so write permission is set explicitly.
        QFile::setPermissions(map, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        window->editFile(Path(map));
        auto* memory = qobject_cast<MemoryMapEdit*>(window->findEditor(Path(map)));
        if (!memory)
            return nullptr;
        memory->setFocus();
        memory->setCurrentItem(rowNamed(memory, QStringLiteral("INFO")));
        return memory;
    }
    // Path of the copied definition, filled in by openBoard and empty before that. The Save As
    // test takes the expected starting folder from it.
    QString map;
};

// The end address is inclusive: start + size - 1. INFO begins at 0x1000 and ends at 0x10ff, so its
// size at the start is 0x100. The test types into the property rows and reads the derived row back
// after each entry, then checks that the editor's tree holds the last size in hexadecimal.
TEST_F(MemoryMapJourney, ASizeTypedInPropertiesMovesTheEndAddress)
{
    ASSERT_NE(startOnExample(), nullptr);
    MemoryMapEdit* memory = openBoard();
    ASSERT_NE(memory, nullptr);
    auto* properties
        = qobject_cast<PropertiesWindow*>(findGuiObject(QStringLiteral("PropertiesWindow")));
    ASSERT_NE(properties, nullptr);
    PropertyListView* grid = properties->propertyListView();
    // The row is looked up afresh on every call, so no item pointer is kept across edits that may
    // change the grid. A missing row gives "(no row)", which shows up as a plain mismatch in the
    // failure text instead of a crash.
    auto value = [&](const char* name) {
        QTreeWidgetItem* row = rowNamed(grid, QString::fromLatin1(name));
        return (row ? row->text(1) : QStringLiteral("(no row)")).toStdString();
    };
    ASSERT_EQ(value("End Address"), "0x10ff");

    // The user types a new size and an address into their rows.
    const struct {
        const char* property;
        const char* typed;
        const char* endAddress;
    } cases[] = {
        { "Size", "0x80", "0x107f" },
        { "Start Address", "0x1100", "0x117f" },
        { "Size", "256", "0x11ff" },
    };
    // The cases build on one another, so their order matters. Size 0x80 from 0x1000 ends at
    // 0x107f; moving the start to 0x1100 keeps that size and ends at 0x117f; the decimal 256 is
    // 0x100 and ends at 0x11ff.
    for (const auto& c : cases) {
        // Tree items are not QObjects, so qobject_cast cannot be used here. dynamic_cast gives
        // null both for a missing row and for a row of another type, and the next check covers the
        // two together.
        auto* row
            = dynamic_cast<PropertyListViewItem*>(rowNamed(grid, QString::fromLatin1(c.property)));
        ASSERT_NE(row, nullptr) << c.property;
        grid->setCurrentItem(row);
        // With everything selected, the first typed character replaces the old value; otherwise
        // the new digits would be mixed into it.
        row->lineEdit()->selectAll();
        QTest::keyClicks(row->lineEdit(), QString::fromLatin1(c.typed));
        QTest::keyClick(row->lineEdit(), Qt::Key_Return);
        EXPECT_EQ(value("End Address"), c.endAddress) << c.property << " " << c.typed;
    }
    // The row of the tree shows the stored size.
    EXPECT_EQ(rowNamed(memory, QStringLiteral("INFO"))->text(2).toStdString(), "0x100");
}

TEST_F(MemoryMapJourney, SaveAsAsksForAnXmlFileInTheMapsFolder)
{
    ASSERT_NE(startOnExample(), nullptr);
    MemoryMapEdit* memory = openBoard();
    ASSERT_NE(memory, nullptr);
    // The dialog handler only stores what it sees in these variables. The comparisons come after
    // the command has returned, when the dialog is over.
    QString caption, name, folder;
    QStringList filters;
    // Deliberately without an extension: the checks at the end expect the editor to have added
    // ".xml" to this name.
    const QString copy = work.filePath(QStringLiteral("boards/copy"));
    // Stands in for the user whenever a dialog opens, and its return value is the dialog's result.
    // A dialog that is not a file chooser is rejected, which leaves the caption and the other
    // variables empty and so fails the checks below.
    dialogs = [&](QDialog* dialog) -> int {
        auto* chooser = qobject_cast<QFileDialog*>(dialog);
        if (!chooser)
            return QDialog::Rejected;
        caption = chooser->windowTitle();
        name = chooser->objectName();
        filters = chooser->nameFilters();
        folder = chooser->directory().absolutePath();
        chooser->selectFile(copy);
        return QDialog::Accepted;
    };
    ASSERT_TRUE(fire("FileSaveAs"));
    EXPECT_EQ(caption.toStdString(), "Save As");
    EXPECT_EQ(name.toStdString(), "saver");
    EXPECT_EQ(filters, QStringList { QStringLiteral("*.xml") });
    EXPECT_EQ(folder, QFileInfo(map).absolutePath());
    // A name without a dot is saved with ".xml".
    EXPECT_TRUE(readFile(copy + QStringLiteral(".xml")).contains("MSP430F449"));
    // The editor itself has moved to the new file, so a later save would go to the copy and no
    // longer to board.xml.
    EXPECT_EQ(memory->path(), Path(copy + QStringLiteral(".xml")));
}

// Three commands that ask for a file are fired with a chooser that records each request instead of
// showing a dialog. The test looks at what was asked, not at what follows from an answer, so each
// request gets a default-constructed one.
TEST_F(ToolWindowsJourney, AddExistingItemsAndOpenStartInTheProjectsFolder)
{
    ASSERT_NE(startOnExample(), nullptr);
    struct Asked {
        QString caption;
        QString directory;
        QString filter;
    };
    QList<Asked> asked;
    setFileDialogChooser([&](const FileDialogRequest& request) {
        // selectedFilter counts from 1 while the list counts from 0, so a value of 1 reads entry
        // 0. An index outside the list makes value() return an empty pair, which then fails the
        // comparison on the filter instead of reading out of bounds.
        asked.append({ request.caption, QDir(request.directory).absolutePath(),
            request.filters.value(request.selectedFilter - 1).first });
        return FileDialogAnswer {};
    });
    // The results are kept in variables and asserted after the chooser has been removed. An
    // assertion here would return from the test with the chooser still referring to the local
    // list.
    const bool added = fire("ProjectAddExistingItem");
    const bool opened = fire("FileOpenFile");
    const bool openedBinary = fire("FileOpenAsBinary");
    setFileDialogChooser({});
    ASSERT_TRUE(added && opened && openedBinary);
    // One request per command. Without this count, a command that asked nothing would go unnoticed
    // by the loop below.
    ASSERT_EQ(asked.size(), 3);
    const QString folder = QDir(work.path()).absolutePath();
    for (const Asked& a : asked) {
        EXPECT_EQ(a.directory, folder) << a.caption.toStdString();
        // The filter the file kinds select at start-up stays the one offered.
        EXPECT_EQ(a.filter.toStdString(), "*.c;*.h") << a.caption.toStdString();
    }
}

// Windows counts serial ports from COM1 and Linux from ttyS0, so COM99 stands for /dev/ttyS98. The
// warning keeps the name the user entered, and the status bar adds the device that was tried.
TEST_F(ToolWindowsJourney, TheTerminalSaysWhichDeviceAWindowsPortNameOpens)
{
    ASSERT_NE(startOnExample(), nullptr);
    ASSERT_TRUE(fire("ShowTerminalEmulatorWindow"));
    auto* terminal = qobject_cast<TerminalEmulatorWindow*>(
        findGuiObject(QStringLiteral("TerminalEmulatorWindow")));
    ASSERT_NE(terminal, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return terminal->isVisible(); }, 10000));
    QStringList warnings;
    // Warnings go into a list in place of a message box, which would wait for a user. Caption and
    // text are joined as "caption: text" so that one comparison covers both.
    TerminalEmulatorWindow::setWarningHandler(
        [&](QWidget*, const QString& caption, const QString& text) {
            warnings.append(caption + QStringLiteral(": ") + text);
        });
    // A port name of the defaults' kind, whose device this machine lacks.
    terminal->settings()->port->setValue(QStringLiteral("COM99"));
    QToolButton* connect = nullptr;
    // The connect action is found by its object name, and widgetForAction gives the button the
    // tool bar made for it. The click therefore takes the same way as a user's and does not
    // trigger the action directly.
    for (QToolBar* bar : terminal->findChildren<QToolBar*>())
        for (QAction* action : bar->actions())
            if (action->objectName() == QLatin1String("TerminalEmulatorConnect"))
                connect = qobject_cast<QToolButton*>(bar->widgetForAction(action));
    ASSERT_NE(connect, nullptr);
    QTest::mouseClick(connect, Qt::LeftButton);
    // The handler refers to the local list, so it is removed as soon as the click is over.
    TerminalEmulatorWindow::setWarningHandler({});
    // Comparing the whole list also checks that there was exactly one warning.
    EXPECT_EQ(warnings, QStringList { QStringLiteral("Connect Failed: Cannot connect to COM99.") });
    EXPECT_EQ(window->vindleStatusBar()->lastText().toStdString(),
        "Cannot connect to COM99 as /dev/ttyS98");
}

// A small script named xdg-open is put first on the PATH, and the download command is fired. The
// script writes its first argument to a file, which the test waits for and compares with the
// address in the settings.
TEST_F(ToolWindowsJourney, TheDefaultExternalBrowserIsTheDesktopsOpener)
{
    ASSERT_NE(startOnExample(), nullptr);
    ASSERT_EQ(
        EnvironmentSettings::current()->externalWebBrowser->value().toStdString(), "explorer");
    // Stands for the desktop's opener, first on the path: records the address handed to it.
    QTemporaryDir tools;
    const QString record = tools.filePath(QStringLiteral("opened"));
    {
        // The inner block closes the file before the command is fired. Until then the script might
        // not be fully written, and Linux refuses to execute a file that is open for writing.
        QFile opener(tools.filePath(QStringLiteral("xdg-open")));
        ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
        // The script writes to a temporary name and then renames it. The test waits for the record
        // merely to exist, so writing it in place could let a half-written address be read. printf
        // '%s' adds no newline, so the file holds exactly the argument.
        opener.write("#!/bin/sh\nprintf '%s' \"$1\" > \"$0.tmp\" && mv \"$0.tmp\" \""
            + QFile::encodeName(record) + "\"\n");
        opener.setPermissions(
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    const QByteArray path = qgetenv("PATH");
    // Put in front, the folder wins over an xdg-open installed on the machine, while the rest of
    // the path still serves the shell and mv.
    qputenv("PATH", QFile::encodeName(tools.path()) + ':' + path);
    const bool fired = fire("DownloadPackages");
    const bool opened = QTest::qWaitFor([&record] { return QFile::exists(record); }, 10000);
    // The opener has ended well: nothing is said.
    QTest::qWait(200);
    // The environment belongs to the whole process, so the old path is put back before the
    // assertions, which may leave the test early.
    qputenv("PATH", path);
    ASSERT_TRUE(fired);
    ASSERT_TRUE(opened);
    QFile file(record);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString address = QString::fromLocal8Bit(file.readAll());
    EXPECT_TRUE(address.startsWith(EnvironmentSettings::current()->packageDownloadAddress->value()))
        << address.toStdString();
    EXPECT_TRUE(questions.isEmpty()) << questions.join(u'\n').toStdString();
}

// How far apart two colours are to the eye, roughly: 0 to 255.
int contrast(const QColor& a, const QColor& b)
{
    // Compares brightness alone: qGray weighs red, green and blue into one value. Grey 0x20
    // against 0xe0 gives 224 - 32 = 192, while two different hues of equal brightness give 0, as
    // text in one on the other would be hard to read.
    return std::abs(qGray(a.rgb()) - qGray(b.rgb()));
}

TEST_F(ToolWindowsJourney, TheUndoButtonsArrowOpensTheHistoryWithALegibleCount)
{
    ASSERT_NE(startOnExample(), nullptr);
    const QString source = work.filePath(QStringLiteral("sum.s"));
    window->editFile(Path(source));
    QWidget* code = window->findEditor(Path(source));
    ASSERT_NE(code, nullptr);
    code->setFocus();
    // Three edits, each its own step of the history.
    for (const char* line : { "; one", "; two", "; three" }) {
        typeText(QString::fromLatin1(line));
        press(Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    auto* button = window->findChild<QToolButton*>(QStringLiteral("EditUndoMultiple"));
    ASSERT_NE(button, nullptr);
    // Brings the button's state up to date with the edits just typed; a disabled button would
    // ignore the clicks below.
    window->updateGUI(window);
    ASSERT_TRUE(QTest::qWaitFor([&] { return button->isVisible() && button->isEnabled(); }, 10000));

    for (const bool dark : { false, true }) {
        // The palette is shared by the whole application, so it is saved in each pass and restored
        // before that pass's first check.
        const QPalette saved = QApplication::palette();
        if (dark) {
            QPalette palette = saved;
            palette.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
            palette.setColor(QPalette::WindowText, QColor(0xe0, 0xe0, 0xe0));
            palette.setColor(QPalette::Base, QColor(0x10, 0x10, 0x10));
            palette.setColor(QPalette::Text, QColor(0xf0, 0xf0, 0xf0));
            QApplication::setPalette(palette);
        }
        // The arrow at the button's side opens the list.
        QStyleOptionToolButton option;
        // QToolButton's own initStyleOption is protected, so the option is filled by hand. Without
        // the popup feature and the menu sub-control, the style would not set aside a separate
        // area for the arrow.
        option.initFrom(button);
        option.features = QStyleOptionToolButton::MenuButtonPopup | QStyleOptionToolButton::HasMenu;
        option.subControls = QStyle::SC_ToolButton | QStyle::SC_ToolButtonMenu;
        const QRect arrow = button->style()->subControlRect(
            QStyle::CC_ToolButton, &option, QStyle::SC_ToolButtonMenu, button);
        QImage label;
        QString labelText;
        int rows = -1;
        // Queued before the click because the click does not return while the menu is open: the
        // menu runs its own event loop, and the timer fires inside it. Closing the menu at the end
        // is what lets the click return, so it happens even when no list was found.
        QTimer::singleShot(0, window, [&] {
            QMenu* menu = button->menu();
            if (QTest::qWaitFor([&] { return menu && menu->isVisible(); }, 5000)) {
                if (QUndoWidget* list = window->undoListWidget()) {
                    rows = list->list()->count();
                    labelText = list->countLabel()->text();
                    // The label as the open menu paints it.
                    const QImage shown = menu->grab().toImage();
                    // The label's position is translated into the menu's coordinates to cut its
                    // picture out of the grab. Taking it from the menu includes the background the
                    // menu paints behind the label.
                    label = shown.copy(QRect(
                        list->countLabel()->mapTo(menu, QPoint(0, 0)), list->countLabel()->size()));
                }
            }
            if (menu)
                menu->close();
        });
        // When the style reports no arrow rectangle, the click goes three pixels inside the right
        // edge at half height.
        QTest::mouseClick(button, Qt::LeftButton, {},
            arrow.isValid() ? arrow.center() : QPoint(button->width() - 3, button->height() / 2));
        QApplication::setPalette(saved);
        // rows is still -1 if the menu did not appear or had no list, so this also tells whether
        // the timer's code got that far.
        EXPECT_GE(rows, 3) << "dark " << dark;
        EXPECT_EQ(labelText.toStdString(), "Undo 1 Action");
        ASSERT_FALSE(label.isNull()) << "dark " << dark;
        // The text stands out from the label's ground: inside the frame the label has its
        // ground and, where the text runs, colours well apart from it.
        ASSERT_GT(label.width(), 20);
        ASSERT_GT(label.height(), 12);
        // The margins keep the frame out of the count. The size checks above leave at least 9 by 5
        // pixels inside, so the rectangle cannot be empty, and its top left corner is taken as the
        // ground colour.
        const QRect inside = label.rect().adjusted(6, 4, -6, -4);
        const QColor ground = label.pixelColor(inside.topLeft());
        int far = 0;
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x)
                if (contrast(label.pixelColor(x, y), ground) > 100)
                    ++far;
        EXPECT_GT(far, 0) << "dark " << dark << " ground " << ground.name().toStdString();
        // Text covers less than half of its ground. A larger share would mean that the corner
        // pixel was not the ground, and the count above would prove nothing.
        EXPECT_LT(far, inside.width() * inside.height() / 2) << "dark " << dark;
    }
    // The button's body undoes one step and opens nothing.
    auto* editor = qobject_cast<CodeEdit*>(code);
    ASSERT_NE(editor, nullptr);
    // Counted before the click, so the last check demands exactly one step less, however many
    // steps the typing made.
    const qsizetype steps = editor->undoList().size();
    // The open menus took the keyboard away. The window is activated again and the code editor
    // focused before the button's body is clicked, and the test waits until the focus has really
    // arrived.
    window->activateWindow();
    (void)QTest::qWaitForWindowActive(window);
    code->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == code; }, 5000))
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                        : "none");
    ASSERT_TRUE(button->isEnabled());
    // Four pixels from the left edge is well away from the arrow, so this click reaches the
    // button's body.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, button->height() / 2));
    EXPECT_FALSE(button->menu()->isVisible());
    EXPECT_EQ(editor->undoList().size(), steps - 1);
}

// The category headings of the grid that a width of its viewport cuts.
QStringList cutHeadings(PropertyListView* grid, int width)
{
    QStringList cut;
    // Headings are measured in bold, which runs wider than the grid's plain font; plain metrics
    // would let a cut heading pass.
    QFont bold = grid->font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    for (int row = 0; row < grid->topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = grid->topLevelItem(row);
        // Items of this type are property rows; what remains at the top level are the category
        // headings.
        if (item->type() == PropertyListViewItem::itemType)
            continue;
        // Twenty pixels are allowed beside the text. A heading 90 wide needs 110, so a viewport of
        // 100 is reported as "100 of 110".
        const int needed = 20 + metrics.horizontalAdvance(item->text(0));
        if (width < needed)
            cut.append(QStringLiteral("heading %1 on %2: %3 of %4")
                           .arg(item->text(0), grid->windowTitle())
                           .arg(width)
                           .arg(needed));
    }
    return cut;
}

// The tabs of the group whose captions the bar cuts, and the category headings of its
// grids that their grid cuts, each with the room it has and the room its text needs.
QStringList cutTexts(VindleTabGroup* tabs)
{
    QStringList cut;
    VindleTabBar* bar = tabs->tabBar();
    QFont boldFont = bar->font();
    boldFont.setBold(true);
    for (int i = 0; i < bar->count(); ++i) {
        VindleTab* tab = bar->tabAtIndex(i);
        if (!tab || !bar->isTabShown(tab->id()))
            continue;
        const bool current = tab->id() == bar->currentTab();
        // The current tab is measured in bold and the others in the bar's own font, so the room a
        // tab needs changes with the selection.
        const QFontMetrics metrics(current ? boldFont : bar->font());
        // The caption, its margins and the gap of a tab without an icon.
        const int needed = metrics.horizontalAdvance(tab->caption()) + 17;
        // A tab is cut if it is narrower than its text needs or if it runs past the end of the
        // bar. The second case can report a width that looks sufficient, such as "90 of 80".
        if (tab->rect().width() < needed || tab->rect().right() > bar->width())
            cut.append(QStringLiteral("tab %1: %2 of %3")
                           .arg(tab->caption())
                           .arg(tab->rect().width())
                           .arg(needed));
    }
    for (int i = 0; i < tabs->count(); ++i)
        if (auto* grid = qobject_cast<PropertyListView*>(tabs->page(i)))
            // A grid not yet shown has the size its tab group gives its current page.
            cut += cutHeadings(grid,
                grid->isVisible() ? grid->viewport()->width() : tabs->currentPage()->width() - 4);
    return cut;
}

// The texts are measured inside the dialog handler, while the dialog is open, and the findings are
// checked after the command has returned. Each tab is made current in turn because that changes
// which caption is bold and which grid is visible.
TEST_F(ToolWindowsJourney, ProjectOptionsShowsItsTabsAndHeadingsWhole)
{
    ASSERT_NE(startOnExample(), nullptr);
    QStringList cut;
    QSize size;
    int tabCount = 0;
    dialogs = [&](QDialog* dialog) -> int {
        auto* options = qobject_cast<ProjectOptionsDialog*>(dialog);
        if (!options)
            return QDialog::Rejected;
        // Layout and fonts are final only once the dialog is on the screen, so it is shown and its
        // pending events are handled before anything is measured.
        options->show();
        (void)QTest::qWaitForWindowExposed(options);
        QCoreApplication::processEvents();
        size = options->size();
        tabCount = options->tabGroup->count();
        cut = cutTexts(options->tabGroup);
        // Every tab chosen in turn, as the user looks at each.
        for (int i = 0; i < options->tabGroup->count(); ++i) {
            options->tabGroup->setCurrentPage(i);
            QCoreApplication::processEvents();
            cut += cutTexts(options->tabGroup);
        }
        options->reject();
        return QDialog::Rejected;
    };
    // Alt+Return on the explorer's project row.
    ASSERT_TRUE(fire("ViewProperties"));
    // If the handler had not met the options dialog, the list of cut texts would be empty and the
    // test would pass for nothing; the tab count rules that out.
    EXPECT_GE(tabCount, 3);
    // The same tab is measured in several passes, so one fault could otherwise be listed many
    // times.
    cut.removeDuplicates();
    EXPECT_TRUE(cut.isEmpty()) << size.width() << " x " << size.height() << "\n"
                               << cut.join(u'\n').toStdString();
}

TEST_F(ToolWindowsJourney, AWindowSentToAnySiteByItsTabMenuShowsAtAUsableSize)
{
    ASSERT_NE(startOnExample(), nullptr);
    leaveNothingAtTheLeft(window);
    ASSERT_TRUE(fire("ShowFavoritesWindow"));
    auto* favorites = qobject_cast<QWidget*>(findGuiObject(QStringLiteral("favoritesWindow")));
    ASSERT_NE(favorites, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return favorites->isVisible(); }, 10000));
    // Each sending starts from the site the previous one left the window in, so the entries form a
    // chain. If the window is hidden by then, it is shown again first.
    for (const auto& c : sendings) {
        if (!favorites->isVisible()) {
            ASSERT_TRUE(fire("ShowFavoritesWindow"));
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return favorites->isVisible(); }, 10000));
        ASSERT_TRUE(chooseFromTabMenu(favorites, c.command)) << c.command;
        QCoreApplication::processEvents();
        // indexOf gives a negative number for a page the group does not hold, so this shows that
        // the window has arrived in that site and is not merely visible somewhere.
        EXPECT_GE(window->dockSiteAt(c.site)->tabGroup()->indexOf(favorites), 0) << c.command;
        EXPECT_TRUE(favorites->isVisible()) << c.command;
        EXPECT_GE(favorites->width(), 100) << c.command;
        EXPECT_GE(favorites->height(), 60) << c.command;
    }
    // A window the View menu shows between two others gets at least the height it needs.
    ASSERT_TRUE(fire("ShowSourceNavigator"));
    auto* navigator = qobject_cast<QWidget*>(findGuiObject(QStringLiteral("SourceNavigator")));
    ASSERT_NE(navigator, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return navigator->isVisible(); }, 10000));
    QCoreApplication::processEvents();
    EXPECT_GE(navigator->height(), navigator->minimumSizeHint().height());
}

TEST_F(ToolWindowsJourney, AFloatingWindowDraggedToTheLeftEdgeDocksThereAtAUsableSize)
{
    ASSERT_NE(startOnExample(), nullptr);
    leaveNothingAtTheLeft(window);
    ASSERT_TRUE(fire("ShowFavoritesWindow"));
    auto* favorites = qobject_cast<QWidget*>(findGuiObject(QStringLiteral("favoritesWindow")));
    ASSERT_NE(favorites, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return favorites->isVisible(); }, 10000));
    // The drag begins at this site's header, so the window has to be docked here first; otherwise
    // another window would be dragged.
    VindleDockSite* site = window->dockSiteAt(VindleWindow::BottomRight);
    ASSERT_GE(site->tabGroup()->indexOf(favorites), 0);
    // Out of its site by its header, over the documents: it floats there.
    const QPoint documents = window->mapToGlobal(QPoint(500, 400));
    dragHeader(site->header(), { documents - QPoint(20, 0), documents });
    // window() returns the top-level widget around the favorites. The cast succeeds only if that
    // is now a floating window, and gives null if the favorites are still docked.
    auto* floating = qobject_cast<VindleFloatingWindow*>(favorites->window());
    ASSERT_NE(floating, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return floating->isVisible(); }, 10000));
    // By the floating window's header against the left edge of the main window.
    const QPoint edge = window->mapToGlobal(QPoint(10, 400));
    // The pointer approaches from 70 pixels inside the main window and ends at 10, close enough to
    // the left edge to dock there.
    dragHeader(floating->header(), { edge + QPoint(60, 0), edge });
    EXPECT_EQ(favorites->window(), window);
    EXPECT_GE(window->dockSiteAt(VindleWindow::TopLeft)->tabGroup()->indexOf(favorites), 0);
    EXPECT_TRUE(favorites->isVisible());
    EXPECT_GE(favorites->width(), 100);
    EXPECT_GE(favorites->height(), 60);
}

TEST_F(ToolWindowsJourney, InFullScreenAWindowSentToAnySiteByItsHeaderMenuShowsAtAUsableSize)
{
    ASSERT_NE(startOnExample(), nullptr);
    leaveNothingAtTheLeft(window);
    ASSERT_TRUE(fire("ViewFullScreen"));
    QCoreApplication::processEvents();
    ASSERT_TRUE(fire("ShowFavoritesWindow"));
    auto* favorites = qobject_cast<QWidget*>(findGuiObject(QStringLiteral("favoritesWindow")));
    ASSERT_NE(favorites, nullptr);
    int withoutTabs = 0;
    for (const auto& c : sendings) {
        if (!favorites->isVisible()) {
            ASSERT_TRUE(fire("ShowFavoritesWindow"));
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return favorites->isVisible(); }, 10000));
        QCoreApplication::processEvents();
        // Alone in its site the window shows no tab: only the header is there to right-click.
        auto* group = qobject_cast<VindleTabGroup*>(favorites->parentWidget());
        // The tab group need not be the direct parent, so the search climbs until it meets one. It
        // is repeated for each sending because the window changes its group.
        for (QWidget* up = favorites->parentWidget(); up && !group; up = up->parentWidget())
            group = qobject_cast<VindleTabGroup*>(up);
        ASSERT_NE(group, nullptr);
        if (!group->tabBar()->isVisible())
            ++withoutTabs;
        ASSERT_TRUE(chooseFromHeaderMenu(favorites, c.command)) << c.command;
        QCoreApplication::processEvents();
        EXPECT_GE(window->dockSiteAt(c.site)->tabGroup()->indexOf(favorites), 0) << c.command;
        EXPECT_TRUE(favorites->isVisible()) << c.command;
        EXPECT_GE(favorites->width(), 100) << c.command;
        EXPECT_GE(favorites->height(), 60) << c.command;
    }
    // Ensures that the case the header menu is there for, a window with no visible tab, really
    // occurred in at least four of the sendings.
    EXPECT_GE(withoutTabs, 4);
    ASSERT_TRUE(fire("ViewFullScreen"));
}

} // namespace
