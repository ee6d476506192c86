// The copies that keep a document's old content while it is rewritten in place: a save
// that is killed part of the way must not cost the last whole text at the next save, and
// the copies do not pile up.
#include "ide/editors/code/DocumentFile.h"

#include <QDir>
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

constexpr uid_t plainUser = 65534;
constexpr gid_t plainGroup = 65534;

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray readStart(const QString& path, qint64 size)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(size) : QByteArray();
}

bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(bytes) == bytes.size();
}

bool giveTo(const QString& path, uid_t user, gid_t group, mode_t mode)
{
    const QByteArray name = QFile::encodeName(path);
    return ::chown(name.constData(), user, group) == 0 && ::chmod(name.constData(), mode) == 0;
}

mode_t modeOf(const QString& path)
{
    struct stat status { };
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// The save probe (a code editor that loads the file, puts "new " before it and saves) as
// the plain user, whose data folder is dataHome.
void startAsPlainUser(QProcess& probe, const QString& path, const QString& dataHome)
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
    probe.start(QStringLiteral(ORV_SAVE_PROBE), { path });
}

bool waitForLine(QProcess& probe, const QByteArray& line)
{
    for (;;) {
        while (!probe.canReadLine()) {
            if (!probe.waitForReadyRead(20000))
                return false;
        }
        if (probe.readLine().trimmed() == line)
            return true;
    }
}

// What a whole run of the probe said.
QString saveAsPlainUser(const QString& path, const QString& dataHome)
{
    QProcess probe;
    startAsPlainUser(probe, path, dataHome);
    probe.waitForFinished(60000);
    QString said = QString::fromLocal8Bit(probe.readAllStandardOutput());
    said.remove(QStringLiteral("loaded\n"));
    return said;
}

// The copy a save message names.
QString namedCopy(const QString& said)
{
    const QString marker = QStringLiteral(" is kept in ");
    const qsizetype at = said.indexOf(marker);
    if (at < 0)
        return QString();
    return said.mid(at + marker.size()).section(QLatin1Char('\n'), 0, 0).trimmed();
}

QByteArray bigText(qsizetype size)
{
    QByteArray text;
    for (int n = 0; text.size() < size; ++n)
        text += "        mov.w   #0x" + QByteArray::number(n, 16) + ", r15 ; the old text\n";
    return text;
}

class KeptCopies : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "the plain user's case needs the superuser to start it";
        ASSERT_TRUE(dir.isValid() && data.isValid());
        // A folder the plain user cannot write, holding a file the plain user may write: the
        // file is rewritten in place.
        ASSERT_TRUE(giveTo(dir.path(), 0, 0, 0555));
        ASSERT_TRUE(giveTo(data.path(), plainUser, plainGroup, 0700));
        path = dir.filePath(QStringLiteral("big.s"));
        kept = data.path() + QStringLiteral("/orvane/kept");
    }

    QStringList keptNames() const
    {
        return QDir(kept).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QTemporaryDir dir;
    QTemporaryDir data;
    QString path;
    QString kept;
};

TEST_F(KeptCopies, AKilledSaveThenASaveOfTheMixedFileKeepsTheWholeOldTextInTheCopyNamed)
{
    const QByteArray old = bigText(48 * 1024 * 1024);
    const QByteArray fresh = "new " + old;
    QByteArray mixed;
    for (int attempt = 0; attempt < 40 && mixed.isEmpty(); ++attempt) {
        ASSERT_TRUE(writeAll(path, old));
        ASSERT_TRUE(giveTo(path, plainUser, plainGroup, 0644));
        for (const QString& name : keptNames())
            QFile::remove(kept + QLatin1Char('/') + name);
        QProcess probe;
        startAsPlainUser(probe, path, data.path());
        ASSERT_TRUE(waitForLine(probe, "loaded"));
        // Killed as soon as the new text reaches the file itself.
        while (probe.state() == QProcess::Running && readStart(path, 4) != "new ")
            ;
        probe.kill();
        probe.waitForFinished(5000);
        const QByteArray now = readAll(path);
        if (now != old && now != fresh)
            mixed = now;
    }
    if (mixed.isEmpty())
        GTEST_SKIP() << "no kill fell inside the rewrite";

    // The user opens the mixed file and saves it again.
    const QString said = saveAsPlainUser(path, data.path());
    EXPECT_TRUE(said.startsWith(QStringLiteral("message: %1 was saved in place; an earlier "
                                               "save of it was cut short")
                                    .arg(path)))
        << said.toStdString();
    const QString copy = namedCopy(said);
    ASSERT_FALSE(copy.isEmpty()) << said.toStdString();
    EXPECT_TRUE(readAll(copy) == old)
        << "the copy named holds " << readAll(copy).size() << " bytes";
    EXPECT_EQ(readAll(path), "new " + mixed);
    // Only the copy with the whole text stays.
    EXPECT_EQ(keptNames(), QStringList { QFileInfo(copy).fileName() });

    // A save from a whole file keeps that file's content, and the copy before it goes.
    const QString next = saveAsPlainUser(path, data.path());
    const QString nextCopy = namedCopy(next);
    EXPECT_TRUE(next.startsWith(
        QStringLiteral("message: %1 was saved in place; its previous content is kept in ")
            .arg(path)))
        << next.toStdString();
    EXPECT_TRUE(readAll(nextCopy) == "new " + mixed);
    EXPECT_EQ(keptNames(), QStringList { QFileInfo(nextCopy).fileName() });
}

// The folder of the kept copies is the program's own: a link planted there is refused and
// named, and the folder it names is left as it was.
TEST_F(KeptCopies, AKeptFolderThatIsALinkIsRefusedAndNamed)
{
    const QString elsewhere = data.filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(data.path() + QStringLiteral("/orvane")));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    ASSERT_TRUE(giveTo(data.path() + QStringLiteral("/orvane"), plainUser, plainGroup, 0700));
    ASSERT_TRUE(giveTo(elsewhere, plainUser, plainGroup, 0755));
    ASSERT_TRUE(QFile::link(elsewhere, kept));
    ASSERT_TRUE(writeAll(path, "old"));
    ASSERT_TRUE(giveTo(path, plainUser, plainGroup, 0644));

    const QString said = saveAsPlainUser(path, data.path());
    EXPECT_TRUE(
        said.contains(QStringLiteral("(%1 is a symbolic link, which is left alone)").arg(kept)))
        << said.toStdString();
    EXPECT_EQ(readAll(path), "old");
    EXPECT_EQ(modeOf(elsewhere), 0755u);
    EXPECT_TRUE(QDir(elsewhere).isEmpty());
}

} // namespace
