// Saves that are cut short: a kill part of the way through and a full disk must leave the
// document's file whole, old or new, and a failure must say what happened.
#include "ide/editors/code/CodeEdit.h"
#include "ide/editors/code/CodeEditPrompts.h"
#include "ide/editors/code/DocumentFile.h"

#include "testsupport/SmallDisk.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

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

// The plain user the probe runs as in the tests of folders the user cannot write.
constexpr uid_t plainUser = 65534;
constexpr gid_t plainGroup = 65534;

bool giveTo(const QString& path, uid_t user, gid_t group, mode_t mode)
{
    const QByteArray name = QFile::encodeName(path);
    return ::chown(name.constData(), user, group) == 0 && ::chmod(name.constData(), mode) == 0;
}

// The probe as the plain user, with its data folder (where a document rewritten in place
// keeps its old content) at dataHome.
void asPlainUser(QProcess& probe, const QString& dataHome)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    environment.insert(QStringLiteral("HOME"), dataHome);
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    probe.setProcessEnvironment(environment);
    probe.setChildProcessModifier([] {
        if (::setgroups(0, nullptr) != 0 || ::setgid(plainGroup) != 0 || ::setuid(plainUser) != 0)
            ::_exit(3);
    });
}

// Where the probe keeps the old content of path, by the probe's own data folder.
QString keptCopyFor(const QString& path, const QString& dataHome)
{
    const QByteArray before = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome));
    const QString copy = inPlaceCopyName(path);
    qputenv("XDG_DATA_HOME", before);
    return copy;
}

QByteArray bigText(const QByteArray& line, qsizetype size)
{
    QByteArray text;
    for (int n = 0; text.size() < size; ++n)
        text += "        mov.w   #0x" + QByteArray::number(n, 16) + ", r15 ; " + line + "\n";
    return text;
}

#define ORV_REQUIRE_SUPERUSER()                                                                    \
    do {                                                                                           \
        if (::geteuid() != 0)                                                                      \
            GTEST_SKIP() << "the plain user's case needs the superuser to start it";               \
    } while (false)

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

// In a folder the user cannot write, the file itself writable: the old content is kept
// whole in the user's own data folder before the file is rewritten, so a kill at any
// point leaves the old or the new content under the name, or the old one in the copy.
TEST(CodeEditSaveFaults, AKilledSaveInAReadOnlyFolderKeepsTheOldContentWholeSomewhere)
{
    ORV_REQUIRE_SUPERUSER();
    QTemporaryDir dir;
    QTemporaryDir data;
    ASSERT_TRUE(dir.isValid() && data.isValid());
    ASSERT_TRUE(giveTo(dir.path(), 0, 0, 0755));
    ASSERT_TRUE(giveTo(data.path(), plainUser, plainGroup, 0700));
    const QString path = dir.filePath(QStringLiteral("big.s"));
    const QByteArray old = bigText("a line of the old text", 12 * 1024 * 1024);
    const QByteArray fresh = "new " + old;
    const QString copy = keptCopyFor(path, data.path());

    ASSERT_TRUE(writeAll(path, old));
    ASSERT_TRUE(giveTo(path, plainUser, plainGroup, 0644));
    QProcess whole;
    asPlainUser(whole, data.path());
    ASSERT_TRUE(startSave(whole, path));
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(whole.waitForFinished(60000));
    const qint64 saveTime = qMax<qint64>(clock.elapsed(), 8);
    EXPECT_EQ(whole.exitCode(), 0);
    EXPECT_EQ(QString::fromLocal8Bit(whole.readAllStandardOutput()),
        QStringLiteral("message: %1 was saved in place; its previous content is kept in %2\n")
            .arg(path, copy));
    ASSERT_EQ(readAll(path), fresh);
    EXPECT_EQ(readAll(copy), old);
    EXPECT_EQ(QFileInfo(path).ownerId(), plainUser);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList { "big.s" });

    int killed = 0;
    for (int step = 0; step < 10; ++step) {
        ASSERT_TRUE(writeAll(path, old));
        QFile::remove(copy);
        QProcess probe;
        asPlainUser(probe, data.path());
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
        EXPECT_TRUE(now == old || now == fresh || readAll(copy) == old)
            << "after " << delay << " ms the file holds " << now.size() << " bytes and the copy "
            << readAll(copy).size();
    }
    EXPECT_GT(killed, 0);
}

// The same folder on a full disk: the longer text finds no room, and the file keeps its
// old content, as does the copy the message names.
TEST(CodeEditSaveFaults, AFullDiskInAReadOnlyFolderKeepsTheFileWholeAndSaysWhere)
{
    ORV_REQUIRE_SUPERUSER();
    testsupport::SmallDisk disk(256 * 1024);
    ORV_REQUIRE_SMALL_DISK(disk);
    QTemporaryDir data;
    ASSERT_TRUE(giveTo(data.path(), plainUser, plainGroup, 0700));
    const QString folder = QString::fromStdString(disk.path()) + QStringLiteral("/sources");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(giveTo(QString::fromStdString(disk.path()), 0, 0, 0755));
    ASSERT_TRUE(giveTo(folder, 0, 0, 0755));
    const QString path = folder + QStringLiteral("/main.s");
    // Whole pages of the disk, so that the four bytes more need a page of their own.
    const QByteArray old(40 * 1024, 'o');
    ASSERT_TRUE(writeAll(path, old));
    ASSERT_TRUE(giveTo(path, plainUser, plainGroup, 0644));
    // The rest of the disk is taken.
    QFile filler(QString::fromStdString(disk.path()) + QStringLiteral("/filler"));
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
    while (filler.write(QByteArray(4096, 'f')) == 4096 && filler.flush()) { }
    filler.close();
    const QString copy = keptCopyFor(path, data.path());
    QProcess probe;
    asPlainUser(probe, data.path());
    ASSERT_TRUE(startSave(probe, path));
    ASSERT_TRUE(probe.waitForFinished(30000));
    EXPECT_EQ(probe.exitCode(), 1);
    EXPECT_EQ(QString::fromLocal8Bit(probe.readAllStandardOutput()),
        QStringLiteral("message: Can't save %1: No space left on device  Its previous "
                       "content is kept in %2\n")
            .arg(path, copy));
    EXPECT_EQ(readAll(path), old);
    EXPECT_EQ(readAll(copy), old);
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList { "main.s" });
}

// Where no copy can be kept either, nothing is written: the user is told the folder
// cannot be written and offered Save As.
TEST(CodeEditSaveFaults, WithoutRoomForACopyTheUserIsOfferedSaveAsAndNothingIsWritten)
{
    ORV_REQUIRE_SUPERUSER();
    QTemporaryDir dir;
    QTemporaryDir data;
    ASSERT_TRUE(giveTo(dir.path(), 0, 0, 0755));
    ASSERT_TRUE(giveTo(data.path(), 0, 0, 0755));
    const QString path = dir.filePath(QStringLiteral("main.s"));
    ASSERT_TRUE(writeAll(path, "old"));
    ASSERT_TRUE(giveTo(path, plainUser, plainGroup, 0644));
    QProcess probe;
    asPlainUser(probe, data.path());
    ASSERT_TRUE(startSave(probe, path));
    ASSERT_TRUE(probe.waitForFinished(30000));
    EXPECT_EQ(probe.exitCode(), 1);
    const QString said = QString::fromLocal8Bit(probe.readAllStandardOutput());
    EXPECT_TRUE(said.startsWith(
        QStringLiteral("message: The file %1 cannot be saved: its folder cannot be written, and "
                       "no copy of its content could be kept to rewrite it in place (")
            .arg(path)))
        << said.toStdString();
    EXPECT_TRUE(said.endsWith(QStringLiteral("save as asked\n"))) << said.toStdString();
    EXPECT_EQ(readAll(path), "old");
}

// Another user's file that the user may write keeps its owner: it is rewritten in place
// rather than replaced by a file of the saver's.
TEST(CodeEditSaveFaults, AnotherUsersFileKeepsItsOwner)
{
    ORV_REQUIRE_SUPERUSER();
    QTemporaryDir dir;
    QTemporaryDir data;
    ASSERT_TRUE(giveTo(dir.path(), plainUser, plainGroup, 0755));
    ASSERT_TRUE(giveTo(data.path(), plainUser, plainGroup, 0700));
    const QString path = dir.filePath(QStringLiteral("shared.s"));
    ASSERT_TRUE(writeAll(path, "old"));
    ASSERT_TRUE(giveTo(path, 0, plainGroup, 0664));
    QProcess probe;
    asPlainUser(probe, data.path());
    ASSERT_TRUE(startSave(probe, path));
    ASSERT_TRUE(probe.waitForFinished(30000));
    EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardOutput().toStdString();
    EXPECT_EQ(readAll(path), "new old");
    EXPECT_EQ(QFileInfo(path).ownerId(), 0u);
    EXPECT_EQ(QFileInfo(path).groupId(), plainGroup);
    struct stat status { };
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0664u);
}

// A read-only document asks the read-only question by its permissions, also when the
// superuser saves it; Cancel leaves it as it was.
TEST(CodeEditSaveFaults, AReadOnlyDocumentAsksTheQuestionForEveryUser)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fixed.s"));
    ASSERT_TRUE(writeAll(path, "old"));
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    QStringList asked;
    CodeEditPromptHandlers handlers;
    handlers.message = [&asked](const CodeEditMessage& message) {
        asked << message.caption;
        return message.escapeButton;
    };
    setCodeEditPromptHandlers(handlers);
    CodeEdit editor;
    ASSERT_TRUE(editor.load(Path(path)));
    EXPECT_TRUE(editor.isReadOnly());
    editor.setModState(CodeEdit::Modifiable, true);
    editor.insertAtCaret(QStringLiteral("new "));
    EXPECT_FALSE(editor.save());
    setCodeEditPromptHandlers({});
    EXPECT_EQ(asked, QStringList { "Save of Read-Only File" });
    EXPECT_EQ(readAll(path), "old");
}

// A name at the file system's limit saves, and so does its backup, under a shorter name
// of its own in the same folder.
TEST(CodeEditSaveFaults, ANameAtTheLimitSavesWithItsBackup)
{
    QTemporaryDir dir;
    for (const int length : { 248, 255 }) {
        const QString path = dir.filePath(QString(length - 2, u'n') + QStringLiteral(".s"));
        ASSERT_TRUE(writeAll(path, "old"));
        QString error;
        EXPECT_TRUE(writeDocumentFile(path, "new", &error)) << length << error.toStdString();
        EXPECT_EQ(readAll(path), "new");
        EXPECT_EQ(readAll(backupName(1, path)), "old");
        EXPECT_EQ(QFileInfo(backupName(1, path)).path(), dir.path());
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
        QFile::remove(path);
        QFile::remove(backupName(1, path));
    }
}

// A document the user saves may be a link to a regular file: that file gets the text; a
// device under the document's name is refused with a line naming it.
TEST(CodeEditSaveFaults, ADocumentLinkSavesItsTargetAndADeviceIsRefused)
{
    QTemporaryDir dir;
    const QString real = dir.filePath(QStringLiteral("real.s"));
    const QString link = dir.filePath(QStringLiteral("link.s"));
    ASSERT_TRUE(writeAll(real, "old"));
    ASSERT_TRUE(QFile::link(real, link));
    EXPECT_TRUE(writeDocumentFile(link, "new"));
    EXPECT_EQ(readAll(real), "new");
    EXPECT_TRUE(QFileInfo(link).isSymLink());

    // A FIFO stands for every node: a private one, so that no fault can touch the system's.
    const QString fifo = dir.filePath(QStringLiteral("fifo.s"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QString error;
    AtomicFile::Failure failure = AtomicFile::Failure::None;
    EXPECT_FALSE(writeDocumentFile(fifo, "text", &error, &failure));
    EXPECT_EQ(documentWriteWarning(fifo, error, failure),
        QStringLiteral("Can't save %1: it is a device, FIFO or socket, not a regular file")
            .arg(fifo));
    struct stat status { };
    ASSERT_EQ(::lstat(QFile::encodeName(fifo).constData(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
}

} // namespace
