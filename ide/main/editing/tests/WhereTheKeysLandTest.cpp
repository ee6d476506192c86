// Where the keys and the eye land as a user works: after a rename in the explorer and the box
// it may bring, after an Open Solution that fails on a file's error, while the binary
// editor's find is up; and what the status bar's caret pane and a disassembly's margin show
// of a long position and a 20-bit address.

#include "EditingSupport.h"

#include "ide/debugwindows/LoadFileDisassembly.h"
#include "ide/editors/binary/BinaryEdit.h"
#include "ide/project/ProjectItem.h"
#include "ide/project/ProjectWindow.h"
#include "ide/settings/PropertiesWindow.h"
#include "ide/settings/PropertyListView.h"
#include "ide/widgets/VindleHost.h"
#include "ide/widgets/VindleMessageBox.h"
#include "ide/widgets/VindleToolBar.h"

#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidgetItemIterator>

#include <optional>

namespace {

// Qt's warnings while it lives, passed on to the handler before it.
class Warnings {
public:
    Warnings()
    {
        current = this;
        previous = qInstallMessageHandler(&Warnings::handle);
    }
    ~Warnings()
    {
        qInstallMessageHandler(previous);
        current = nullptr;
    }
    Warnings(const Warnings&) = delete;
    Warnings& operator=(const Warnings&) = delete;

    QStringList texts;

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (current && type == QtWarningMsg)
            current->texts.append(text);
        if (previous)
            previous(type, context, text);
    }
    static inline Warnings* current = nullptr;
    static inline QtMessageHandler previous = nullptr;
};

ProjectWindow* explorer()
{
    return qobject_cast<ProjectWindow*>(findGuiObject(QStringLiteral("ProjectWindow")));
}

QString describe(QWidget* widget)
{
    if (!widget)
        return QStringLiteral("nothing");
    QString text = QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char(' ')
        + widget->objectName();
    for (QWidget* w = widget->parentWidget(); w; w = w->parentWidget())
        if (!w->objectName().isEmpty()) {
            text += QStringLiteral(" in ") + w->objectName();
            break;
        }
    return text;
}

bool inside(QWidget* widget, QWidget* area)
{
    return widget && area && (widget == area || area->isAncestorOf(widget));
}

class WhereTheKeysLand : public EditingJourney {
protected:
    QTreeWidget* shownExplorerList()
    {
        ProjectWindow* projects = explorer();
        if (!projects)
            return nullptr;
        QTreeWidget* list = projects->listView();
        if (!list->isVisible())
            fire("ShowProjectExplorer");
        if (!QTest::qWaitFor([list] { return list->isVisible(); }, 10000))
            return nullptr;
        list->expandAll();
        return list;
    }
    static QTreeWidgetItem* rowStartingWith(QTreeWidget* list, const QString& text)
    {
        for (QTreeWidgetItemIterator it(list); *it; ++it)
            if ((*it)->text(0).startsWith(text))
                return *it;
        return nullptr;
    }
    static void click(QTreeWidget* list, QTreeWidgetItem* row)
    {
        list->scrollToItem(row);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(row).center());
        QCoreApplication::processEvents();
    }

    // The window manager makes the main window active again once a box or dialog has gone.
    void reactivate()
    {
        window->activateWindow();
        (void)QTest::qWaitForWindowActive(window);
        QCoreApplication::processEvents();
    }

    // File > Open Solution..., the file chosen in its dialog as the user chooses it.
    bool openSolutionByMenu(const QString& path) { return chooseAfter("FileOpenSolution", path); }

    // The command, and the file chosen in the file dialog it opens.
    bool chooseAfter(const char* command, const QString& path)
    {
        bool chosen = false;
        QTimer::singleShot(0, window, [&] {
            if (!QTest::qWaitFor(
                    [] { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()); }))
                return;
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            dialog->selectFile(path);
            static_cast<QDialog*>(dialog)->accept();
            chosen = true;
        });
        if (!fire(command))
            return false;
        QCoreApplication::processEvents();
        return chosen;
    }
};

// Rename on an explorer row, the new name typed and Return: the keys stay in the explorer,
// where the next Down moves to the row below, also after the box that refuses a name in use;
// the Properties grid that shows the renamed row changes nothing.
TEST_F(WhereTheKeysLand, AfterARenameAndReturnTheNextKeyGoesToTheExplorer)
{
    struct Case {
        const char* row;
        const char* typed;
        const char* renamedRow;
        const char* box;
    };
    for (const Case& c : {
             Case { "Solution 'Sum'", "Total", "Solution 'Total' (1 project)", "" },
             Case { "Sum", "Total", "Total", "" },
             // A configuration of the solution bears the name already.
             Case { "Sum", "Debug", "Sum", "Rename error" },
         }) {
        SCOPED_TRACE(std::string(c.row) + " -> " + c.typed);
        // Each case on the example as it was: closing saved the renamed one.
        for (const char* name : { "Sum.hzp", "sum.s" })
            QFile::remove(work.filePath(QLatin1String(name)));
        programinstallation::copyExample(work.path());
        ASSERT_NE(startOnExample(), nullptr);
        QStringList boxes;
        dialogs = [&boxes](QDialog* dialog) {
            boxes.append(dialog->windowTitle());
            // Up and answered, as the user answers it.
            dialog->show();
            QCoreApplication::processEvents();
            dialog->done(VindleMessageBox::Ok);
            return int(VindleMessageBox::Ok);
        };
        QTreeWidget* list = shownExplorerList();
        ASSERT_NE(list, nullptr);
        QTreeWidgetItem* row = rowStartingWith(list, QLatin1String(c.row));
        ASSERT_NE(row, nullptr);
        click(list, row);
        ASSERT_EQ(list->currentItem(), row);
        ASSERT_TRUE(inside(QApplication::focusWidget(), list));
        PropertyListView* grid = nullptr;
        if (auto* properties
            = qobject_cast<PropertiesWindow*>(findGuiObject(QStringLiteral("PropertiesWindow"))))
            grid = properties->propertyListView();

        Warnings warnings;
        ASSERT_TRUE(fire("EditRename"));
        auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(field, nullptr) << "Rename opens the row's field";
        press(Qt::Key_A, Qt::ControlModifier);
        typeText(QLatin1String(c.typed));
        press(Qt::Key_Return);
        QCoreApplication::processEvents();
        if (c.box[0])
            reactivate();
        EXPECT_EQ(boxes, c.box[0] ? QStringList { QLatin1String(c.box) } : QStringList());
        QTreeWidgetItem* renamed = rowStartingWith(list, QLatin1String(c.renamedRow));
        ASSERT_NE(renamed, nullptr);
        EXPECT_EQ(renamed->text(0), QLatin1String(c.renamedRow));
        EXPECT_TRUE(inside(QApplication::focusWidget(), list))
            << "the keys are with " << describe(QApplication::focusWidget()).toStdString();

        QStringList shown;
        for (QTreeWidgetItemIterator it(grid); grid && *it; ++it)
            shown.append((*it)->text(0) + QLatin1Char('=') + (*it)->text(1));
        QTreeWidgetItem* below = list->itemBelow(renamed);
        ASSERT_NE(below, nullptr);
        press(Qt::Key_Down);
        EXPECT_EQ(list->currentItem(), below) << "Down moves to the row below";
        if (below != list->currentItem()) {
            QStringList now;
            for (QTreeWidgetItemIterator it(grid); grid && *it; ++it)
                now.append((*it)->text(0) + QLatin1Char('=') + (*it)->text(1));
            EXPECT_EQ(now.join(u'\n').toStdString(), shown.join(u'\n').toStdString())
                << "the key changed nothing in the Properties grid";
        }
        EXPECT_TRUE(warnings.texts.filter(QStringLiteral("closeEditor")).isEmpty())
            << warnings.texts.join(u'\n').toStdString();
        dialogs = {};
        window->close();
        QCoreApplication::processEvents();
    }
}

// Open Solution on a solution file with an XML error says so and opens the file at the
// error: the error's line is shown from its start, and the keys go to that editor, where
// Home goes to the line's start and moves nothing in the explorer. So whether a solution
// was open or not.
TEST_F(WhereTheKeysLand, AFailedOpenShowsTheErrorFromItsLinesStartWithTheKeysThere)
{
    // The error lies on line 4, at the end of a long line, far beyond every other line.
    const QString bad = work.filePath(QStringLiteral("Broken.hzp"));
    {
        QFile file(bad);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<!DOCTYPE Orvane_Project_File>\n"
                   "<solution Name=\"Broken\" version=\"1\">\n"
                   "  <project Name=\"Broken\">\n"
                   "    <configuration Name=\"Common\" description=\"a long description of the "
                   "configuration, longer than the others\" >< />\n"
                   "  </project>\n"
                   "</solution>\n");
    }
    const QString notes = work.filePath(QStringLiteral("notes.txt"));
    {
        QFile file(notes);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("A document already open, as the start page is.\n");
    }
    for (const bool solutionOpen : { true, false }) {
        SCOPED_TRACE(solutionOpen ? "with the example open" : "with no solution open");
        ASSERT_NE(startOnExample(), nullptr);
        window->resize(1280, 900);
        if (!solutionOpen) {
            ASSERT_TRUE(fire("FileCloseSolution"));
        }
        ASSERT_EQ(theProjectSystem->hasSolution(), solutionOpen);
        // The documents are on screen already: a new one gets its size only once the
        // window lays it out.
        window->editFile(Path(notes));
        QCoreApplication::processEvents();
        QStringList boxes;
        dialogs = [&boxes](QDialog* dialog) {
            boxes.append(dialog->windowTitle());
            return int(VindleMessageBox::Ok);
        };
        QTreeWidget* list = solutionOpen ? shownExplorerList() : nullptr;
        QTreeWidgetItem* row = list ? rowStartingWith(list, QStringLiteral("sum.s")) : nullptr;
        if (solutionOpen) {
            ASSERT_NE(row, nullptr);
            click(list, row);
        }

        ASSERT_TRUE(openSolutionByMenu(bad));
        reactivate();
        EXPECT_EQ(theProjectSystem->hasSolution(), solutionOpen);
        EXPECT_EQ(boxes, QStringList { QStringLiteral("Project load failed") });
        auto* code = qobject_cast<CodeEdit*>(window->findEditor(Path(bad)));
        ASSERT_NE(code, nullptr) << "the file opens at its error";
        ASSERT_TRUE(QTest::qWaitFor([code] { return code->isVisible(); }, 10000));
        QCoreApplication::processEvents();
        ASSERT_EQ(code->caret().line, 3);
        ASSERT_GT(code->caret().column, 60);
        ASSERT_GT(code->visibleColumns(), code->caret().column)
            << "the window has room for the line up to the error";
        EXPECT_EQ(code->leftColumn(), 0) << "the line is shown from its start";
        EXPECT_TRUE(inside(QApplication::focusWidget(), code))
            << "the keys are with " << describe(QApplication::focusWidget()).toStdString();
        if (list) {
            ASSERT_EQ(list->currentItem(), row);
        }

        press(Qt::Key_Home);
        EXPECT_EQ(code->caret().line, 3);
        EXPECT_EQ(code->caret().column, 4) << "Home goes to the line's first word";
        if (list) {
            EXPECT_EQ(list->currentItem(), row) << "the explorer's row stays";
        }
        dialogs = {};
        window->close();
        QCoreApplication::processEvents();
    }
}

// The pixels of the grab in the colour, inside the rectangle.
int pixelsOf(const QImage& image, const QRect& area, const QColor& colour)
{
    int count = 0;
    const QRect inImage = area & image.rect();
    for (int y = inImage.top(); y <= inImage.bottom(); ++y)
        for (int x = inImage.left(); x <= inImage.right(); ++x)
            if (image.pixelColor(x, y).rgb() == colour.rgb())
                ++count;
    return count;
}

// Edit > Find in the binary editor: Find next moves the caret to what it found and selects
// it at once, while the box is still up, and the status bar says where.
TEST_F(WhereTheKeysLand, TheBinaryFindShowsAndSelectsWhatItFoundAtOnce)
{
    ASSERT_NE(startOnExample(), nullptr);
    const QByteArray bytes = QByteArray::fromHex("00114142439941424300410000000000"
                                                 "0000000000000000000000000000004142");
    const QString path = work.filePath(QStringLiteral("data.bin"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    window->editFile(Path(path));
    auto* binary = qobject_cast<BinaryEdit*>(window->findEditor(Path(path)));
    ASSERT_NE(binary, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([binary] { return binary->isVisible(); }, 10000));
    QTest::mouseClick(binary, Qt::LeftButton, {}, QPoint(binary->hexColumnX() + 2, 8));
    ASSERT_TRUE(inside(QApplication::focusWidget(), binary));
    ASSERT_EQ(binary->caretAddress(), 0u);

    struct Seen {
        std::uint32_t from = 0;
        std::uint32_t to = 0;
        QString pane;
        int selected = 0;
    };
    struct Case {
        const char* typed;
        std::uint32_t from;
        std::uint32_t to;
    };
    const QColor selection = binary->palette().color(QPalette::Midlight);
    for (const Case& c : { Case { "414243", 2, 5 }, Case { "99", 5, 6 }, Case { "4142", 6, 8 } }) {
        SCOPED_TRACE(c.typed);
        std::optional<Seen> seen;
        dialogs = [&](QDialog* dialog) {
            auto* value = dialog->findChild<QLineEdit*>(QStringLiteral("text1"));
            auto* next = dialog->findChild<QPushButton*>(QStringLiteral("findNext"));
            if (!value || !next)
                return int(QDialog::Rejected);
            dialog->show();
            QTest::keyClicks(value, QLatin1String(c.typed));
            QTest::mouseClick(next, Qt::LeftButton);
            QCoreApplication::processEvents();
            Seen now;
            now.from = std::min(binary->caretAddress(), binary->anchorAddress());
            now.to = std::max(binary->caretAddress(), binary->anchorAddress());
            now.pane = window->caretPositionLabel()->text(0).trimmed();
            // The hex cells of the found bytes, on the first line, as the screen shows them.
            const QImage image = binary->grab().toImage();
            const int w = binary->fontMetrics().horizontalAdvance(QLatin1Char('0'));
            const int top = binary->contentsRect().top();
            const int x = binary->contentsRect().left() + binary->hexColumnX();
            now.selected = pixelsOf(image,
                QRect(x + 3 * w * int(c.from), top, 3 * w * int(c.to - c.from) - w,
                    binary->fontMetrics().height()),
                selection);
            seen = now;
            return int(QDialog::Rejected);
        };
        ASSERT_TRUE(fire("EditFind"));
        ASSERT_TRUE(seen.has_value()) << "Find opened its box";
        reactivate();
        EXPECT_TRUE(inside(QApplication::focusWidget(), binary))
            << "the keys are back with " << describe(QApplication::focusWidget()).toStdString();
        EXPECT_EQ(seen->from, c.from) << "the found bytes are selected";
        EXPECT_EQ(seen->to, c.to);
        EXPECT_EQ(binary->caretAddress(), c.from) << "the caret is on the first found byte";
        EXPECT_EQ(seen->pane, QStringLiteral("At %1").arg(c.from, 4, 16, QLatin1Char('0')))
            << "the status bar says where, while the box is up";
        EXPECT_GT(seen->selected, 0) << "the found bytes are drawn selected";
    }
    dialogs = {};
    EXPECT_FALSE(binary->isModified());
}

// The caret pane shows the whole position of a caret far down a long file, and keeps its
// least width for a short one.
TEST_F(WhereTheKeysLand, TheCaretPaneShowsTheWholePosition)
{
    ASSERT_NE(startOnExample(), nullptr);
    const QString path = work.filePath(QStringLiteral("long.s"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const QByteArray line = QByteArray(60, 'x') + '\n';
        for (int i = 0; i < 49992; ++i)
            file.write(line);
    }
    window->editFile(Path(path));
    auto* code = qobject_cast<CodeEdit*>(window->findEditor(Path(path)));
    ASSERT_NE(code, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([code] { return code->isVisible(); }, 10000));
    code->setFocus();
    TextIconLabel* pane = window->caretPositionLabel();
    ASSERT_NE(pane, nullptr);

    // The text's room: where painting puts it, and what it takes.
    auto fits = [pane] {
        const QString text = pane->text(0);
        return pane->width() >= 2 + pane->fontMetrics().horizontalAdvance(text);
    };
    press(Qt::Key_Home, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(pane->text(0).trimmed(), QStringLiteral("Ln 1 Col 1"));
    EXPECT_EQ(pane->width(), 100) << "a short position keeps the pane's least width";

    press(Qt::Key_End, Qt::ControlModifier);
    press(Qt::Key_Up);
    press(Qt::Key_Home);
    for (int i = 0; i < 42; ++i)
        press(Qt::Key_Right);
    QCoreApplication::processEvents();
    EXPECT_EQ(pane->text(0).trimmed(), QStringLiteral("Ln 49992 Col 43"));
    EXPECT_TRUE(QTest::qWaitFor(fits, 2000))
        << pane->width() << " px for " << pane->text(0).toStdString();
}

} // namespace
