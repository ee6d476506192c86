// Saves that are cut short: a kill part of the way through and a full disk must leave the
// document's file whole, old or new, and a failure must say what happened.
#include "ide/editors/code/CodeEdit.h"
#include "ide/editors/code/CodeEditPrompts.h"
#include "ide/editors/code/DocumentFile.h"

#include "testsupport/SmallDisk.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(bytes) == bytes.size();
}

// Starts the probe on the file and waits until its save is about to begin; false when it
// never got there.
bool startSave(QProcess& probe, const QString& path)
{
    probe.start(QStringLiteral(ORV_SAVE_PROBE), { path });
    if (!probe.waitForStarted(5000))
        return false;
    while (!probe.canReadLine()) {
        if (!probe.waitForReadyRead(10000))
            return false;
    }
    return probe.readLine().trimmed() == "loaded";
}

TEST(CodeEditSaveFaults, AKilledSaveLeavesTheOldOrTheNewWholeFileUnderItsName)
{
    QTemporaryDir dir(QDir::currentPath() + QStringLiteral("/kill-XXXXXX"));
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("big.s"));
    QByteArray old;
    for (int n = 0; old.size() < 12 * 1024 * 1024; ++n)
        old += "        mov.w   #0x" + QByteArray::number(n, 16)
            + ", r15 ; a line of the old text\n";
    const QByteArray fresh = "new " + old;

    // How long a whole save takes here, so that the kills fall inside one.
    ASSERT_TRUE(writeAll(path, old));
    QProcess whole;
    ASSERT_TRUE(startSave(whole, path));
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(whole.waitForFinished(30000));
    const qint64 saveTime = qMax<qint64>(clock.elapsed(), 8);
    ASSERT_EQ(readAll(path), fresh);

    int killed = 0;
    for (int step = 0; step < 10; ++step) {
        ASSERT_TRUE(writeAll(path, old));
        QFile::remove(backupName(1, path));
        QProcess probe;
        ASSERT_TRUE(startSave(probe, path));
        const qint64 delay = saveTime * step / 10;
        QElapsedTimer wait;
        wait.start();
        while (wait.elapsed() < delay && probe.state() == QProcess::Running)
            probe.waitForFinished(1);
        if (probe.state() == QProcess::Running) {
            probe.kill();
            ++killed;
        }
        probe.waitForFinished(5000);
        const QByteArray now = readAll(path);
        EXPECT_TRUE(now == old || now == fresh)
            << "after " << delay << " ms the file holds " << now.size() << " bytes";
    }
    EXPECT_GT(killed, 0);
}

// The save warning as the user sees it.
struct Warnings {
    Warnings()
    {
        CodeEditPromptHandlers handlers;
        handlers.message = [this](const CodeEditMessage& message) {
            shown << message.caption + QLatin1Char('|') + message.text;
            return message.defaultButton;
        };
        setCodeEditPromptHandlers(handlers);
    }
    ~Warnings() { setCodeEditPromptHandlers({}); }
    QStringList shown;
};

TEST(CodeEditSaveFaults, ASaveOnAFullDiskNamesTheCauseAndKeepsFileAndBackup)
{
    testsupport::SmallDisk disk(256 * 1024);
    ORV_REQUIRE_SMALL_DISK(disk);
    const QString path = QString::fromStdString(disk.path()) + QStringLiteral("/main.s");
    const QByteArray old(40 * 1024, 'o');
    ASSERT_TRUE(writeAll(path, old));
    ASSERT_TRUE(writeAll(backupName(1, path), "previous"));

    Warnings warnings;
    CodeEdit editor;
    ASSERT_TRUE(editor.load(Path(path)));
    editor.insertAtCaret(QString(300 * 1024, u'n'));
    EXPECT_FALSE(editor.save());
    ASSERT_EQ(warnings.shown.size(), 1);
    EXPECT_EQ(warnings.shown[0],
        QStringLiteral("Warning|Can't save %1: No space left on device").arg(path));
    EXPECT_TRUE(editor.isModified());
    EXPECT_EQ(readAll(path), old);
    EXPECT_EQ(readAll(backupName(1, path)), "previous");
    EXPECT_EQ(QDir(QString::fromStdString(disk.path())).entryList(QDir::Files | QDir::Hidden),
        (QStringList { "main.s", "main.s.bak" }));
}

} // namespace
