// Two everyday moves of a user on the example: a failed build that leads to its error,
// with the line shown from its start, and double clicks in the explorer, which open and
// close a folder and never start renaming it.

#include "JourneySupport.h"

#include "ide/widgets/DialogHooks.h"

#include <QLineEdit>

namespace {

class ErrorsAndExplorer : public Journey {
protected:
    void TearDown() override
    {
        setModalDialogRunner({});
        Journey::TearDown();
    }

    QTreeWidget* explorerRows() const
    {
        auto* explorer = qobject_cast<QWidget*>(findGuiObject(QStringLiteral("ProjectWindow")));
        return explorer ? explorer->findChild<QTreeWidget*>() : nullptr;
    }

    QTreeWidgetItem* explorerRow(const QString& text) const
    {
        QTreeWidget* rows = explorerRows();
        const QList<QTreeWidgetItem*> found = rows
            ? rows->findItems(text, Qt::MatchExactly | Qt::MatchRecursive)
            : QList<QTreeWidgetItem*>();
        return found.isEmpty() ? nullptr : found.first();
    }

    QPoint rowCentre(QTreeWidgetItem* row) const
    {
        QTreeWidget* rows = explorerRows();
        rows->scrollToItem(row);
        return rows->visualItemRect(row).center();
    }

    VindleCodeEdit* sourceEditor() const
    {
        return qobject_cast<VindleCodeEdit*>(
            main->findEditor(Path(work.filePath(QStringLiteral("sum.s")))));
    }

    // The in-place editor of a row, while one is open in the explorer.
    QLineEdit* renameField() const
    {
        QTreeWidget* rows = explorerRows();
        if (rows)
            for (QLineEdit* field : rows->viewport()->findChildren<QLineEdit*>())
                if (field->isVisible())
                    return field;
        return nullptr;
    }
    bool renaming() const { return renameField() != nullptr; }
};

// ---- Find Error After Build

class FindError : public ErrorsAndExplorer, public ::testing::WithParamInterface<bool> { };

TEST_P(FindError, AFailedBuildShowsTheErrorsLineFromItsStart)
{
    const bool opened = GetParam();
    // One instruction of the example that the assembler does not know.
    QFile source(work.filePath(QStringLiteral("sum.s")));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    QList<QByteArray> lines = source.readAll().split('\n');
    source.close();
    const int bad = int(lines.indexOf("        dec.w r5"));
    ASSERT_GT(bad, 0);
    lines[bad] = "        dcx.w r5";
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    source.write(lines.join('\n'));
    source.close();

    ASSERT_NE(start(), nullptr);
    // A blank document is open already, as the help's start page is in an installed
    // program: the source comes in as one more page.
    pressEnabled("FileNewBlankFile",
        QKeySequence(QKeyCombination(Qt::CTRL | Qt::Key_K), QKeyCombination(Qt::CTRL | Qt::Key_N)));
    ASSERT_EQ(main->collectCodeEditors().size(), 1);
    if (opened) {
        QTreeWidgetItem* row = explorerRow(QStringLiteral("sum.s"));
        ASSERT_NE(row, nullptr);
        const QPoint at = rowCentre(row);
        QTest::mouseClick(explorerRows()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(explorerRows()->viewport(), Qt::LeftButton, {}, at);
        ASSERT_TRUE(QTest::qWaitFor([&] { return sourceEditor() && sourceEditor()->isVisible(); }));
    } else {
        ASSERT_EQ(sourceEditor(), nullptr);
    }
    pressEnabled("BuildBuildProject", QKeySequence(Qt::Key_F7));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return main->ideState() == VindleWindow::Idle && sourceEditor(); }, 30000));
    VindleCodeEdit* editor = sourceEditor();
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->isVisible(); }));
    // Laid out as the user sees it.
    QCoreApplication::processEvents();
    EXPECT_EQ(main->activeCodeEdit(false), editor);
    EXPECT_EQ(editor->caret().line, bad);
    // The whole example fits: nothing is scrolled away, the labels at the start of the
    // lines show.
    ASSERT_GT(editor->visibleLines(), int(lines.size()));
    EXPECT_EQ(editor->leftColumn(), 0);
    EXPECT_EQ(editor->topLine(), 0);
    EXPECT_TRUE(otherQuestions.isEmpty()) << otherQuestions.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Editor, FindError, ::testing::Values(false, true),
    [](const ::testing::TestParamInfo<bool>& info) {
        return std::string(info.param ? "AlreadyOpen" : "NotOpen");
    });

// ---- Double clicks in the explorer

TEST_F(ErrorsAndExplorer, ADoubleClickOnAFolderOpensOrClosesItAndNeverStartsRenaming)
{
    // The example with its source in a folder.
    QFile solution(work.filePath(QStringLiteral("Sum.hzp")));
    ASSERT_TRUE(solution.open(QIODevice::WriteOnly));
    solution.write("<!DOCTYPE Orvane_Project_File>\n"
                   "<solution Name=\"Sum\" version=\"1\">\n"
                   "  <configuration Name=\"Debug\"/>\n"
                   "  <project Name=\"Sum\">\n"
                   "    <configuration Name=\"Common\" project_directory=\"\" "
                   "project_type=\"Executable\"/>\n"
                   "    <folder Name=\"Source Files\">\n"
                   "      <file Name=\"sum.s\" file_name=\"sum.s\"/>\n"
                   "    </folder>\n"
                   "  </project>\n"
                   "</solution>\n");
    solution.close();
    int dialogs = 0;
    setModalDialogRunner([&dialogs](QDialog*) {
        ++dialogs;
        return int(QDialog::Rejected);
    });
    ASSERT_NE(start(), nullptr);
    QTreeWidget* rows = explorerRows();
    ASSERT_NE(rows, nullptr);
    QTreeWidgetItem* folder = explorerRow(QStringLiteral("Source Files"));
    ASSERT_NE(folder, nullptr);
    folder->setExpanded(true);
    const QPoint at = rowCentre(folder);

    // Selected by a click, then double-clicked in a hurry, twice: it closes and opens.
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, at);
    ASSERT_EQ(rows->currentItem(), folder);
    QTest::mouseDClick(rows->viewport(), Qt::LeftButton, {}, at);
    EXPECT_FALSE(renaming());
    EXPECT_FALSE(folder->isExpanded());
    QTest::mouseDClick(rows->viewport(), Qt::LeftButton, {}, rowCentre(folder));
    EXPECT_FALSE(renaming());
    EXPECT_TRUE(folder->isExpanded());
    // Return on the row and F2 start nothing either; no box has asked anything.
    QTest::keyClick(rows, Qt::Key_Return);
    EXPECT_FALSE(renaming());
    QTest::keyClick(rows, Qt::Key_F2);
    EXPECT_FALSE(renaming());
    EXPECT_EQ(folder->text(0), QStringLiteral("Source Files"));
    EXPECT_EQ(dialogs, 0);
    EXPECT_TRUE(otherQuestions.isEmpty()) << otherQuestions.join('\n').toStdString();

    // Rename, from the Project menu, starts it.
    QAction* rename = menuBarEntry(QStringLiteral("&Project"), QStringLiteral("Rena&me"));
    ASSERT_NE(rename, nullptr);
    rows->setFocus();
    main->refreshIdeState();
    ASSERT_TRUE(rename->isEnabled());
    rename->trigger();
    EXPECT_TRUE(renaming());
    QLineEdit* field = renameField();
    ASSERT_NE(field, nullptr);
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_FALSE(renaming());
    EXPECT_EQ(folder->text(0), QStringLiteral("Source Files"));
}

} // namespace
