// The explorer's Code and Data columns after a build show every file's output as it is,
// also for a file the build did not compile again: here one moved by Cut and Paste, which
// only relinks the project with the objects in their new order.

#include "JourneySupport.h"

#include "ide/project/ProjectItem.h"
#include "ide/project/ProjectWindow.h"

namespace {

TEST_F(Journey, AFileMovedInTheExplorerShowsItsSizesAfterTheRelink)
{
    {
        QFile extra(work.filePath(QStringLiteral("extra.s")));
        ASSERT_TRUE(extra.open(QIODevice::WriteOnly));
        extra.write("        .code\n        .keep\n        .dw 0x1234\n");
        QFile solution(work.filePath(QStringLiteral("Sum.hzp")));
        ASSERT_TRUE(solution.open(QIODevice::ReadOnly));
        QByteArray text = solution.readAll();
        solution.close();
        const QByteArray file = "<file Name=\"sum.s\" file_name=\"sum.s\"/>";
        ASSERT_TRUE(text.contains(file));
        text.replace(file, file + "\n    <file Name=\"extra.s\" file_name=\"extra.s\"/>");
        ASSERT_TRUE(solution.open(QIODevice::WriteOnly | QIODevice::Truncate));
        solution.write(text);
    }
    ASSERT_NE(start(), nullptr);
    auto* explorer = qobject_cast<ProjectWindow*>(findGuiObject(QStringLiteral("ProjectWindow")));
    ASSERT_NE(explorer, nullptr);
    QTreeWidget* rows = explorer->listView();
    const auto row = [&](const char* name) -> QTreeWidgetItem* {
        const QList<QTreeWidgetItem*> found
            = rows->findItems(QString::fromLatin1(name), Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    };
    const auto click = [&](const char* name) {
        QTreeWidgetItem* item = row(name);
        ASSERT_NE(item, nullptr) << name;
        rows->scrollToItem(item);
        QTest::mouseClick(
            rows->viewport(), Qt::LeftButton, {}, rows->visualItemRect(item).center());
        ASSERT_EQ(rows->currentItem(), item);
    };
    ASSERT_NO_FATAL_FAILURE(buildWithF7());
    ASSERT_NE(row("sum.s"), nullptr);
    const QString code = row("sum.s")->text(1);
    ASSERT_FALSE(code.trimmed().isEmpty());

    // sum.s cut and pasted back onto the project: it now comes after extra.s.
    ASSERT_NO_FATAL_FAILURE(click("sum.s"));
    press(QKeySequence(Qt::CTRL | Qt::Key_X));
    ASSERT_EQ(row("sum.s"), nullptr);
    ASSERT_NO_FATAL_FAILURE(click("Sum"));
    press(QKeySequence(Qt::CTRL | Qt::Key_V));
    ASSERT_NE(row("sum.s"), nullptr);

    pressEnabled("BuildBuildProject", QKeySequence(Qt::Key_F7));
    ASSERT_TRUE(QTest::qWaitFor([&] { return main->ideState() == VindleWindow::Idle; }, 30000));
    const QStringList lines = buildLogLines();
    ASSERT_TRUE(lines.contains(QStringLiteral("Linking Sum.hzx")))
        << lines.join('\n').toStdString();
    ASSERT_FALSE(lines.join('\n').contains(QStringLiteral("Assembling")))
        << lines.join('\n').toStdString();
    EXPECT_EQ(row("sum.s")->text(1), code);
    EXPECT_FALSE(row("extra.s")->text(1).trimmed().isEmpty());
    EXPECT_TRUE(otherQuestions.isEmpty()) << otherQuestions.join('\n').toStdString();
}

} // namespace
