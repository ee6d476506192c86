// The help as a user meets it right after the start, in the program that start-up builds
// with the manual of this build tree: the start page's topic commands, and F1 on the words
// of an assembly source that the manual shows in code.

#include "core/GlobalMacros.h"
#include "core/Path.h"
#include "ide/editors/code/CodeEdit.h"
#include "ide/main/StartUp.h"
#include "ide/main/VindleApplication.h"
#include "ide/main/tests/MenuBarEntries.h"
#include "ide/main/tests/ProgramInstallation.h"
#include "ide/main/tests/ProgramStart.h"
#include "ide/shell/ShellQuestions.h"
#include "ide/shell/VindleWindow.h"
#include "ide/toolwindows/help/HelpLists.h"
#include "ide/toolwindows/help/HelpWindows.h"
#include "ide/widgets/DialogHooks.h"
#include "ide/widgets/VindleAction.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWindow>

#include <gtest/gtest.h>

#include <optional>

namespace {

class HelpTopics : public programinstallation::ProgramStartTest {
protected:
    void SetUp() override
    {
        ProgramStartTest::SetUp();
        programinstallation::copyManual(install.path());
    }

    static QString pageOf(const QString& url)
    {
        return (QUrl(url).isLocalFile() ? QUrl(url).toLocalFile() : url).section(u'#', 0, 0);
    }
    // The page the help browser shows, without its anchor.
    QString shownPage() const { return pageOf(main->currentWebBrowserURL()); }

    QAction* helpMenuEntry(const QString& text) const
    {
        QMenu* help = menubar::menuBarMenu(main, QStringLiteral("Help"));
        return help ? menubar::entryWithText(help, text) : nullptr;
    }
};

} // namespace

// The start page is the contents' first topic, which the contents mark: Next Topic leads
// from it to the next one, and Previous Topic back, by the Help menu and by the keys.
TEST_F(HelpTopics, TheStartPageStepsToTheNextTopicAndBack)
{
    ASSERT_NE(start(), nullptr);
    auto* pane = main->findChild<HelpContentsWidget*>();
    ASSERT_NE(pane, nullptr);
    HelpContentsList* contents = pane->contentsList();
    auto* marked = static_cast<HelpContentsListItem*>(contents->currentItem());
    ASSERT_NE(marked, nullptr);
    const QString startPage = shownPage();
    ASSERT_TRUE(QFileInfo(startPage).isFile()) << startPage.toStdString();
    EXPECT_EQ(pageOf(marked->url(true)), startPage);

    QAction* next = helpMenuEntry(QStringLiteral("Next Topic"));
    QAction* previous = helpMenuEntry(QStringLiteral("Previous Topic"));
    ASSERT_NE(next, nullptr);
    ASSERT_NE(previous, nullptr);
    HelpContentsListItem* following = pane->nextTopicItem();
    ASSERT_NE(following, nullptr);
    EXPECT_TRUE(next->isEnabled());
    // The start page is the first topic: there is none before it.
    EXPECT_EQ(previous->isEnabled(), pane->previousTopicItem() != nullptr);

    ASSERT_TRUE(next->isEnabled());
    next->trigger();
    QApplication::processEvents();
    EXPECT_EQ(contents->currentItem(), following);
    EXPECT_EQ(shownPage(), pageOf(following->url(true)));
    EXPECT_TRUE(previous->isEnabled());

    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : main, Qt::Key_Up,
        Qt::ControlModifier | Qt::AltModifier);
    QApplication::processEvents();
    EXPECT_EQ(contents->currentItem(), marked);
    EXPECT_EQ(shownPage(), startPage);
    EXPECT_TRUE(questions.isEmpty()) << questions.join(u'\n').toStdString();
}

// F1 on a directive of an assembly source opens the page that describes it, though the
// manual shows each directive in code only.
TEST_F(HelpTopics, F1OnEachDirectiveOpensThePageThatDescribesIt)
{
    ASSERT_NE(start(), nullptr);
    const QString source = work.filePath(QStringLiteral("directives.s"));
    const QByteArray lines[] = { "        .bss", "        .rseg CODE:CODE", "        .org 0x200",
        "        .dw 1", "limit   .equ 10", "        .OPT" };
    {
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        for (const QByteArray& line : lines)
            file.write(line + '\n');
    }
    const QPointer<QWidget> editor = main->openFile(Path(source));
    ASSERT_NE(editor, nullptr);
    QApplication::processEvents();
    auto* code
        = qobject_cast<CodeEdit*>(editor->focusProxy() ? editor->focusProxy() : editor.data());
    ASSERT_NE(code, nullptr);
    auto* index = main->findChild<HelpIndexWindow*>();
    ASSERT_NE(index, nullptr);
    const QString html = install.filePath(QStringLiteral("html"));
    struct Case {
        const char* directive;
        const char* page;
    } cases[] = { { ".bss", "has.htm" }, { ".rseg", "has.htm" }, { ".org", "has.htm" },
        { ".dw", "has.htm" }, { ".equ", "has.htm" }, { ".OPT", "ostrel.htm" } };
    for (int line = 0; line < int(std::size(cases)); ++line) {
        const Case& c = cases[line];
        SCOPED_TRACE(c.directive);
        const int column
            = int(QString::fromLatin1(lines[line]).indexOf(QLatin1String(c.directive)));
        ASSERT_GE(column, 0);
        main->focusWindow(editor);
        code->setFocus(Qt::MouseFocusReason);
        // The caret on the directive's first letter, past its dot.
        code->goToPosition(line, column + 1);
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), code);
        QTest::keyClick(code->window()->windowHandle(), Qt::Key_F1);
        QApplication::processEvents();
        EXPECT_GT(index->topicList()->topLevelItemCount(), 0) << index->resultText().toStdString();
        EXPECT_EQ(shownPage(), html + u'/' + QLatin1String(c.page));
    }
    EXPECT_TRUE(questions.isEmpty()) << questions.join(u'\n').toStdString();
}
