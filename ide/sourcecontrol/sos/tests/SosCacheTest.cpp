#include "ide/sourcecontrol/sos/SosCache.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(SosCache, ProjectPaths)
{
    auto root = sosNewProject("$/");
    SOSProject* made = sosFindProject(root.get(), "$/a/new/");
    ASSERT_TRUE(made);
    EXPECT_EQ(made->name, "new");
    EXPECT_EQ(made->parent->name, "a");
    EXPECT_EQ(made->parent->parent, root.get());
    EXPECT_EQ(sosFindProject(root.get(), "$/a/new"), made);
    EXPECT_EQ(sosFindProject(root.get(), "$/"), root.get());
    EXPECT_EQ(sosFindProject(root.get(), "x/a"), nullptr);
    // Names compare exactly, and no project with an empty name is made.
    EXPECT_NE(sosFindProject(root.get(), "$/A"), sosFindProject(root.get(), "$/a"));
    sosFindProject(root.get(), "$//b//");
    for (const auto& sub : root->subprojects)
        EXPECT_FALSE(sub->name.isEmpty());
    EXPECT_EQ(sosLookupFile(root.get(), "$/a", "f.c"), nullptr);
    SOSFile* file = sosFileRecord(root.get(), "$/a", "f.c");
    EXPECT_EQ(sosLookupFile(root.get(), "$/a", "f.c"), file);
    EXPECT_EQ(file->localVersion, -1);
    EXPECT_EQ(file->localTime, 0);
}

TEST(SosCache, ListingsMerge)
{
    auto root = sosNewProject("$/");
    sosMergeProjectTree("a\r\nb\r\n\r\nc\r\n\r\n\r\nd\r\n", root.get());
    ASSERT_EQ(root->subprojects.size(), 2u);
    EXPECT_EQ(root->subprojects[0]->name, "a");
    ASSERT_EQ(root->subprojects[0]->subprojects.size(), 2u);
    EXPECT_EQ(root->subprojects[0]->subprojects[1]->name, "c");
    EXPECT_EQ(root->subprojects[1]->name, "d");

    SOSFile* locked = sosFileRecord(root.get(), "$/", "x.c");
    locked->lockedBy = "bob";
    locked->localVersion = 3;
    const QByteArray list = "x.c\r\n4\r\n1/1/2000\r\n\r\ny.c\r\n2\r\ndate\r\nann\r\nz.c\r\n9\r\n";
    sosMergeFileList(list.constData(), static_cast<int>(list.size()), root.get());
    ASSERT_EQ(root->files.size(), 2u); // the cut entry is dropped
    EXPECT_EQ(locked->serverVersion, 4);
    EXPECT_EQ(locked->localVersion, 3);
    EXPECT_EQ(locked->lockedBy, "");
    EXPECT_EQ(root->files[1]->lockedBy, "ann");
    EXPECT_EQ(root->files[1]->localVersion, -1);
}

TEST(SosCache, SavedCacheReadsBackTheSame)
{
    QTemporaryDir home;
    const QByteArray h = home.path().toUtf8();
    std::unique_ptr<QFile> file;
    bool isNew = false;
    EXPECT_FALSE(sosOpenCache(h, "10.1.2.3", "Main", &file, &isNew));
    EXPECT_TRUE(isNew);
    ASSERT_TRUE(file);
    auto root = sosNewProject("$/");
    SOSFile* known = sosFileRecord(root.get(), "$/a", "b.c");
    known->localVersion = 5;
    known->localTime = 1700000000;
    sosFileRecord(root.get(), "$/a", "new.c"); // -1 and 0
    sosFindProject(root.get(), "$/a")->flagA = true;
    sosSaveCache(*root, {}, &file);
    const QString path = home.path() + "/servers/010001002003/database1.sos";
    const QByteArray saved = readAll(path);
    EXPECT_EQ(saved,
        "$$$Version 3.0$$$\r\n$/\r\n$/\r\n\r\n$$$a\r\n\r\n\r\nb.c\r\n5\r\n1700000000\r\n0\r\n"
        "new.c\r\n\r\n\r\n0\r\n\r\n\r\n\r\n");

    auto back = sosOpenCache(h, "10.1.2.3", "MAIN", &file, &isNew);
    ASSERT_TRUE(back);
    EXPECT_FALSE(isNew);
    SOSFile* again = sosLookupFile(back.get(), "$/a", "b.c");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->localVersion, 5);
    EXPECT_EQ(again->localTime, 1700000000);
    SOSFile* unknown = sosLookupFile(back.get(), "$/a", "new.c");
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->localVersion, -1);
    EXPECT_EQ(unknown->localTime, 0);
    EXPECT_TRUE(sosFindProject(back.get(), "$/a")->flagA);
    sosSaveCache(*back, {}, &file);
    EXPECT_EQ(readAll(path), saved);
}

TEST(SosCache, IndexNumbersNewDatabasesAfterTheLast)
{
    QTemporaryDir home;
    const QByteArray h = home.path().toUtf8();
    EXPECT_TRUE(
        sosCacheFilePath(h, "host.example", "First").endsWith("/servers/host/database1.sos"));
    writeAll(home.path() + "/servers/host/index.sos",
        "First\r\ndatabase1.sos\r\nOther\r\ndatabase7.sos\r\n");
    EXPECT_TRUE(sosCacheFilePath(h, "host.example", "Third").endsWith("/database8.sos"));
    EXPECT_TRUE(sosCacheFilePath(h, "host.example", "other").endsWith("/database7.sos"));
    EXPECT_TRUE(sosCacheFilePath(h, "a/b", "x").isEmpty());
}

TEST(SosCache, BrokenFilesGiveNoTree)
{
    const QByteArray cases[] = {
        "$$$Version 3.0$$$\r\n\r\n",
        "$$$Version 3.0$$$\r\n$/\r\n$/\r\n\r\na\r\n",
        "$$$Version 3.0$$$\r\n$/\r\n$/\r\n\r\n\r\nf.c\r\n1\r\n",
    };
    for (const QByteArray& text : cases) {
        QTemporaryDir home;
        const QByteArray h = home.path().toUtf8();
        const QByteArray path = sosCacheFilePath(h, "srv", "db");
        writeAll(QString::fromUtf8(path), text);
        std::unique_ptr<QFile> file;
        bool isNew = true;
        EXPECT_FALSE(sosOpenCache(h, "srv", "db", &file, &isNew)) << text.constData();
        EXPECT_FALSE(isNew);
    }
}

TEST(SosCache, OlderFileMovesWithoutItsFirstLineAndItsTimesConverted)
{
    QTemporaryDir home;
    const QByteArray h = home.path().toUtf8();
    writeAll(home.path() + "/srv.sos",
        "old head\r\n$/\r\n$/\r\n\r\n\r\nf.c\r\n2\r\n1000000\r\n0\r\n\r\n");
    std::unique_ptr<QFile> file;
    bool isNew = true;
    auto root = sosOpenCache(h, "srv", "db", &file, &isNew);
    ASSERT_TRUE(root);
    EXPECT_FALSE(isNew);
    EXPECT_FALSE(QFile::exists(home.path() + "/srv.sos"));
    SOSFile* f = sosLookupFile(root.get(), "$/", "f.c");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->localVersion, 2);
    EXPECT_EQ(f->localTime, sosCacheTime(1000000));
    file.reset();
    EXPECT_TRUE(readAll(home.path() + "/servers/srv/database1.sos").startsWith("$/\r\n$/\r\n"));
}

} // namespace

// The cache is the program's own file: a link planted in its place, before the cache is
// opened or while it is, is left alone and nothing is written through it.
TEST(SosCache, ALinkInTheCacheFilesPlaceIsNeverWrittenThrough)
{
    QTemporaryDir home;
    const QByteArray h = home.path().toUtf8();
    const QString folder = home.path() + "/servers/010001002003";
    const QString path = folder + "/database1.sos";
    const QString victim = home.path() + "/victim";
    ASSERT_TRUE(QDir().mkpath(folder));
    auto plantLink = [&] {
        QFile::remove(path);
        QFile file(victim);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("victim's own text\n");
        file.close();
        ASSERT_TRUE(QFile::link(victim, path));
    };
    auto root = sosNewProject("$/");
    sosFileRecord(root.get(), "$/a", "b.c")->localVersion = 5;

    ASSERT_NO_FATAL_FAILURE(plantLink());
    std::unique_ptr<QFile> file;
    bool isNew = false;
    EXPECT_FALSE(sosOpenCache(h, "10.1.2.3", "Main", &file, &isNew));
    sosSaveCache(*root, {}, &file);
    EXPECT_EQ(readAll(victim), "victim's own text\n");
    EXPECT_TRUE(QFileInfo(path).isSymLink());

    // A dangling link is not followed to make a file where it points either.
    QFile::remove(path);
    QFile::remove(victim);
    ASSERT_TRUE(QFile::link(victim, path));
    EXPECT_FALSE(sosOpenCache(h, "10.1.2.3", "Main", &file, &isNew));
    sosSaveCache(*root, {}, &file);
    EXPECT_FALSE(QFileInfo::exists(victim));

    // A link put in the file's place after the cache was opened.
    QFile::remove(path);
    EXPECT_FALSE(sosOpenCache(h, "10.1.2.3", "Main", &file, &isNew));
    ASSERT_TRUE(file);
    ASSERT_NO_FATAL_FAILURE(plantLink());
    sosSaveCache(*root, {}, &file);
    EXPECT_EQ(readAll(victim), "victim's own text\n");
    EXPECT_TRUE(QFileInfo(path).isSymLink());
}

// The index of the caches and the folders it stands in are the program's own: a link, a
// second hard link or a FIFO planted there leaves the session without a cache, with
// nothing written through it and no wait for a writer.
TEST(SosCache, TheIndexAndItsFoldersAreNeverReachedThroughALinkNorWaitedOn)
{
    struct Case {
        const char* what;
        std::function<bool(const QString& home, const QString& victim)> plant;
    };
    const auto index = [](const QString& home) { return home + "/servers/host/index.sos"; };
    const Case cases[] = {
        { "the index a link",
            [&](const QString& home, const QString& victim) {
                return QDir().mkpath(home + "/servers/host") && QFile::link(victim, index(home));
            } },
        { "the index a second hard link",
            [&](const QString& home, const QString& victim) {
                return QDir().mkpath(home + "/servers/host")
                    && ::link(QFile::encodeName(victim).constData(),
                           QFile::encodeName(index(home)).constData())
                    == 0;
            } },
        { "the servers folder a link",
            [&](const QString& home, const QString& victim) {
                return QDir().mkpath(victim + ".d/host")
                    && QFile::link(victim + ".d", home + "/servers");
            } },
        { "the index a FIFO",
            [&](const QString& home, const QString&) {
                return QDir().mkpath(home + "/servers/host")
                    && ::mkfifo(QFile::encodeName(index(home)).constData(), 0600) == 0;
            } },
    };
    for (const Case& c : cases) {
        QTemporaryDir home;
        const QString victim = home.path() + "/victim";
        writeAll(victim, "victim's own text\n");
        ASSERT_TRUE(c.plant(home.path(), victim)) << c.what;
        EXPECT_TRUE(sosCacheFilePath(home.path().toUtf8(), "host.example", "Main").isEmpty())
            << c.what;
        EXPECT_EQ(readAll(victim), "victim's own text\n") << c.what;
        EXPECT_FALSE(QFileInfo::exists(victim + ".d/host/index.sos")) << c.what;
    }
}
