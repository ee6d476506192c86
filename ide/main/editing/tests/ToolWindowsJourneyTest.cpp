// The tool windows and editors of the main window as a user reaches them by keys and menus:
// the Find And Replace window's folder search.

#include "EditingSupport.h"

#include "ide/toolwindows/BuildLog.h"
#include "ide/toolwindows/FindWindow.h"
#include "ide/widgets/FindComboBoxes.h"
#include "ide/widgets/PropertyControls.h"
#include "ide/widgets/VindleHost.h"

#include <QComboBox>
#include <QPushButton>
#include <QToolButton>

namespace {

using ToolWindowsJourney = EditingJourney;

void writeText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

TEST_F(ToolWindowsJourney, AllFilesInTheFindWindowSearchesNamesWithoutADot)
{
    ASSERT_NE(startOnExample(), nullptr);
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
    for (int step = 0; step < 8 && find->lookInBox()->currentIndex() != FindWindow::SingleFolder;
         ++step)
        QTest::keyClick(find->lookInBox(),
            find->lookInBox()->currentIndex() < FindWindow::SingleFolder ? Qt::Key_Down
                                                                         : Qt::Key_Up);
    ASSERT_TRUE(find->folderGroup()->isVisible());
    find->folderBox()->setEditText(work.filePath(QStringLiteral("tree")));
    ASSERT_EQ(find->fileTypesBox()->currentText(), QStringLiteral("All Files (*.*)"));
    QTest::mouseClick(find->commandButton(FindWindow::FindAll), Qt::LeftButton);

    ASSERT_TRUE(QTest::qWaitFor([&] { return find->resultLog() && !find->isBusy(); }, 10000));
    QStringList lines;
    for (BuildLogItem* item : find->resultLog()->items())
        lines.append(item->messageText());
    const QString all = lines.join(QLatin1Char('\n'));
    for (const char* name : { "Makefile", "README", "notes.txt" })
        EXPECT_TRUE(all.contains(QLatin1String(name))) << name << "\n" << all.toStdString();
}

} // namespace
