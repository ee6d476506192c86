/*
 * Checks how readOwnRecord and readOwnFile treat the kinds of entry a path can name. A table
 * crosses four kinds with both readers: make() builds the entry in a fresh temporary folder, and
 * one loop compares the result, the bytes and the refusal text. A second test covers a missing
 * file and the size limit.
 */
#include "core/OwnFolder.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

struct ReadCase {
    const char* what;
    bool record; // readOwnRecord rather than readOwnFile
    bool read; // the bytes come back
    const char* why; // the refusal, when not read
};

// Each name is made in a folder of its own: a regular file, a link to it, a FIFO with no
// writer and a link to a device that reads zeros without end.
QString make(const QString& folder, const QString& what)
{
    const QString regular = folder + QStringLiteral("/regular");
    QFile file(regular);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("text");
    file.close();
    const QString name = folder + QStringLiteral("/name");
    if (what == QLatin1String("regular"))
        return regular;
    int made = 0;
    // The target is relative, so the link leads to the regular file beside it, wherever the
    // temporary folder lies.
    if (what == QLatin1String("link"))
        made = ::symlink("regular", QFile::encodeName(name).constData());
    else if (what == QLatin1String("fifo"))
        made = ::mkfifo(QFile::encodeName(name).constData(), 0600);
    else if (what == QLatin1String("device"))
        made = ::symlink("/dev/zero", QFile::encodeName(name).constData());
    EXPECT_EQ(made, 0);
    return name;
}

TEST(OwnFileRead, OnlyARegularFileIsReadAndARecordNeverThroughALink)
{
    // A plain blocking open of a FIFO waits until a writer appears, so the fifo rows finish only
    // if the readers avoid that wait.
    const ReadCase cases[] = {
        { "regular", false, true, "" },
        { "regular", true, true, "" },
        { "link", false, true, "" },
        { "link", true, false, "it is not a regular file" },
        { "fifo", false, false, "it is not a regular file" },
        { "fifo", true, false, "it is not a regular file" },
        { "device", false, false, "it is not a regular file" },
        { "device", true, false, "it is not a regular file" },
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(std::string(c.what) + (c.record ? " record" : " file"));
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString name = make(folder.path(), QString::fromLatin1(c.what));
        // Both outputs start with stale text, so the comparisons below show that a refusal empties
        // the bytes and a success empties the reason.
        QByteArray bytes("old");
        QString why = QStringLiteral("old");
        const bool read
            = c.record ? readOwnRecord(name, &bytes, &why) : readOwnFile(name, &bytes, &why);
        EXPECT_EQ(read, c.read);
        EXPECT_EQ(bytes, c.read ? QByteArray("text") : QByteArray());
        EXPECT_EQ(why.toStdString(), c.why);
    }
}

TEST(OwnFileRead, AMissingFileIsNoErrorAndALargerOneIsRefused)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QByteArray bytes;
    QString why = QStringLiteral("old");
    EXPECT_FALSE(readOwnRecord(folder.path() + QStringLiteral("/none"), &bytes, &why));
    // A missing file and a refusal both return false; the empty reason is what tells them apart.
    EXPECT_TRUE(why.isEmpty());
    const QString regular = make(folder.path(), QStringLiteral("regular"));
    // The file holds the four bytes of "text", one more than this limit.
    EXPECT_FALSE(readOwnFile(regular, &bytes, &why, 3));
    EXPECT_EQ(why.toStdString(), "it is larger than 3 bytes");
}

} // namespace
