// The keyboard map over a window's commands, and its HTML report checked by xmllint.

#include "ide/settings/KeyboardMapDialog.h"
#include "ide/widgets/VindleAction.h"

#include <QAction>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// A window with a command of two keys, one without keys, one with markup in its
// description, an action without a name or status tip, and one without a name but with a
// status tip.
struct CommandWindow {
    // Parent of all the actions below, which are therefore destroyed together with it.
    QWidget window;
    CommandWindow()
    {
        auto* cut = new VindleAction(QStringLiteral("Cut"), QStringLiteral("Cu&t"),
            QKeySequence(Qt::CTRL | Qt::Key_X), QKeySequence(Qt::SHIFT | Qt::Key_Delete), &window,
            "EditCut");
        cut->setStatusTip(QStringLiteral("Cuts the selection"));
        auto* about = new VindleAction(QStringLiteral("About"), QStringLiteral("&About"),
            QKeySequence(), &window, "HelpAbout");
        about->setStatusTip(QStringLiteral("Shows <release> & build"));
        new QAction(&window);
        auto* tipOnly = new QAction(&window);
        tipOnly->setStatusTip(QStringLiteral("Has a tip"));
        // A child that is no action at all; the listing has to pass over it.
        new QObject(&window);
    }
};

// Joins the three columns of each row with bars, in the order shown. A command without keys shows
// as two bars side by side.
QStringList rows(const QTreeWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list->topLevelItem(i);
        texts << item->text(0) + "|" + item->text(1) + "|" + item->text(2);
    }
    return texts;
}

} // namespace

TEST(KeyboardMapDialog, ListsOneRowPerKeySorted)
{
    CommandWindow commands;
    KeyboardMapDialog dialog(&commands.window);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Keyboard Map"));
    EXPECT_EQ(dialog.minimumSize(), QSize(700, 450));
    // Cut gives two rows, one for each of its keys, and About gives one although it has none. Both
    // nameless actions are left out, even the one with a status tip. The order follows the names;
    // the two keys of Cut are not in alphabetical order.
    EXPECT_EQ(rows(dialog.commandList),
        // A row without a command name would tell the user nothing of what the keys do.
        (QStringList { "  EditCut|Shift+Del|Cuts the selection",
            "  EditCut|Ctrl+X|Cuts the selection", "  HelpAbout||Shows <release> & build" }));
}

TEST(KeyboardMapDialog, ReportAlternatesRowsEscapesAndIsValidHtml)
{
    CommandWindow commands;
    KeyboardMapDialog dialog(&commands.window);
    QString opened;
    int openings = 0;
    // The opener receives the finished report as text, so the test can read it without any browser
    // being started.
    dialog.setReportOpener([&](const QString& report) {
        opened = report;
        ++openings;
    });
    dialog.show();
    // One click has two effects: the report is handed to the opener and the dialog closes as
    // accepted.
    dialog.findChild<QPushButton*>(QStringLiteral("keyboard-map-report"))->click();
    EXPECT_EQ(openings, 1);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());

    const QStringList lines = opened.split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 12);
    EXPECT_EQ(lines.mid(0, 7),
        (QStringList { "<body>", "  <table>", "    <tr bgcolor=\"#cccccc\">", "      <th>Name</th>",
            "      <th>Keys</th>", "      <th>Description</th>", "    </tr>" }));
    EXPECT_EQ(lines[7], QStringLiteral("    <tr>"));
    EXPECT_EQ(lines[12], QStringLiteral("    <tr bgcolor=\"#e8e8e8\">"));
    EXPECT_EQ(lines[13], QStringLiteral("      <td>EditCut</td>"));
    EXPECT_EQ(lines[16], QStringLiteral("    </tr>"));
    EXPECT_EQ(lines[17], QStringLiteral("    <tr>"));
    // The status tip holds markup characters, which must arrive escaped or they would be read as a
    // tag.
    EXPECT_TRUE(opened.contains(QStringLiteral("<td>Shows &lt;release&gt; &amp; build</td>")));
    EXPECT_TRUE(opened.endsWith(QStringLiteral("  </table>\n</body>\n")));

    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("File1.htm")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(opened.toUtf8());
    // The file has to be complete on disk before another process reads it.
    file.close();
    QProcess lint;
    lint.start(QStringLiteral("xmllint"), { "--html", "--noout", file.fileName() });
    // This also fails when xmllint cannot be started, so the tool must be installed where the
    // tests run.
    ASSERT_TRUE(lint.waitForFinished(30000));
    // The error text is read here only if the check fails. When it passes, the output is still
    // unread for the next check, which also rejects mere warnings.
    EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();
    EXPECT_TRUE(lint.readAllStandardError().isEmpty());
}
