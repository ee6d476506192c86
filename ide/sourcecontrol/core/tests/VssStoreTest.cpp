/*
 * Exercises the VssStore classes on a real store in a temporary folder, with two users who have it
 * open at the same time. Tests obtain a VssItem from a VssDatabase by a path starting with "$/",
 * act on it, and read errors back from the database it came from. What one user does must show
 * through the other's items, since both databases work on the same folder. The tests also look
 * directly at the files, their permissions and the data folder.
 */
#include "ide/sourcecontrol/core/VssStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

// Texts as text in the failure messages.
static void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    // The marker sets a file that cannot be opened apart from an empty one in a failed comparison.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void write(const QString& path, const QByteArray& text)
{
    // The store leaves working files read-only after adding, getting or checking in, so the
    // owner's write permission is put back before the file is opened.
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

bool writable(const QString& path)
{
    // Looks at the permission bit instead of trying to open the file, because a privileged user
    // can open read-only files too.
    return QFile::permissions(path) & QFileDevice::WriteOwner;
}

// A store with two users and a working folder for each.
class VssStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        store = tmp.path() + QStringLiteral("/db");
        // The order matters: the users can be added only once the store exists, and Open needs the
        // user's entry to check the password.
        ASSERT_TRUE(createVssStore(store));
        ASSERT_TRUE(addVssUser(store, QStringLiteral("ann"), QStringLiteral("s3cret")));
        ASSERT_TRUE(addVssUser(store, QStringLiteral("bob"), QStringLiteral("other")));
        QDir(tmp.path()).mkpath(QStringLiteral("ann"));
        QDir(tmp.path()).mkpath(QStringLiteral("bob"));
        ASSERT_TRUE(ann.Open(store + QStringLiteral("/srcsafe.ini"), "ann", "s3cret"));
        ASSERT_TRUE(bob.Open(store + QStringLiteral("/srcsafe.ini"), "bob", "other"));
    }
    QString local(const char* who, const char* name) const
    {
        return tmp.path() + QLatin1Char('/') + QLatin1String(who) + QLatin1Char('/')
            + QLatin1String(name);
    }
    VssItem item(VssDatabase& db, const QString& spec)
    {
        VssItem found;
        // A failed lookup does not stop the test here; the caller gets a default item, and its
        // next call is likely to fail as well.
        EXPECT_TRUE(db.VSSItem(spec, false, found)) << db.errorDescription().toStdString();
        return found;
    }

    // Declared first and so destroyed last: the databases are gone before the folder is removed.
    QTemporaryDir tmp;
    QString store;
    VssDatabase ann;
    VssDatabase bob;
};

TEST_F(VssStoreTest, OpeningChecksTheUsersDigestAndKeepsNoPassword)
{
    VssDatabase db;
    // The refusals cover a wrong password, an unknown user, a path outside the store and a file of
    // the store that is not its srcsafe.ini.
    EXPECT_FALSE(db.Open(store + QStringLiteral("/srcsafe.ini"), "ann", "wrong"));
    EXPECT_EQ(db.errorDescription(), QLatin1String("Invalid user name or password"));
    EXPECT_FALSE(db.Open(store + QStringLiteral("/srcsafe.ini"), "carl", "s3cret"));
    EXPECT_FALSE(db.Open(tmp.path() + QStringLiteral("/srcsafe.ini"), "ann", "s3cret"));
    EXPECT_FALSE(db.Open(store + QStringLiteral("/users"), "ann", "s3cret"));
    VssItem none;
    // After failed attempts the database is still not open, so even the root cannot be reached.
    EXPECT_FALSE(db.VSSItem(QStringLiteral("$/"), false, none));
    EXPECT_TRUE(db.Open(store + QStringLiteral("/srcsafe.ini"), "ann", "s3cret"));
    // A successful call clears the message left by the failures before it.
    EXPECT_TRUE(db.errorDescription().isEmpty());
    const QByteArray users = readAll(store + QStringLiteral("/users"));
    EXPECT_FALSE(users.contains("s3cret"));
    EXPECT_FALSE(users.contains("other"));
}

TEST_F(VssStoreTest, AFileGoesThroughAddCheckOutCheckInAndUndo)
{
    const QString mine = local("ann", "f.c");
    write(mine, "one\n");
    VssItem root = item(ann, QStringLiteral("$/"));
    VssItem proj;
    ASSERT_TRUE(root.NewSubproject(QStringLiteral("proj"), QStringLiteral("made"), &proj));
    EXPECT_EQ(proj.spec(), QLatin1String("$/proj"));
    VssItem added;
    ASSERT_TRUE(proj.Add(mine, QStringLiteral("first"), 0, &added));
    EXPECT_FALSE(writable(mine));
    EXPECT_EQ(added.spec(), QLatin1String("$/proj/f.c"));
    EXPECT_EQ(added.Type(), vss::VSSITEM_FILE);
    // The second Add of the same name has to fail without replacing the stored file.
    EXPECT_FALSE(proj.Add(mine, QString(), 0));
    EXPECT_EQ(ann.errorDescription(), QLatin1String("$/proj/f.c already exists"));

    // Ann checks it out; Bob sees it checked out and cannot take it too.
    VssItem f = item(ann, QStringLiteral("$/proj/f.c"));
    ASSERT_TRUE(f.CheckOut(QString(), mine, vss::VSSFLAG_GETYES));
    EXPECT_TRUE(writable(mine));
    // Starts at a value that is no expected state, so a call that leaves it unset is noticed.
    int state = -1;
    ASSERT_TRUE(f.IsCheckedOut(state));
    // The state depends on who asks: the same checkout is CHECKEDOUT_ME through Ann's database and
    // CHECKEDOUT through Bob's.
    EXPECT_EQ(state, vss::VSSFILE_CHECKEDOUT_ME);
    VssItem theirs = item(bob, QStringLiteral("$/proj/f.c"));
    ASSERT_TRUE(theirs.IsCheckedOut(state));
    EXPECT_EQ(state, vss::VSSFILE_CHECKEDOUT);
    EXPECT_FALSE(theirs.CheckOut(QString(), local("bob", "f.c"), vss::VSSFLAG_GETYES));
    VssCheckouts checkouts;
    ASSERT_TRUE(f.Checkouts(checkouts));
    ASSERT_EQ(checkouts.Count(), 1);
    VssCheckout checkout;
    // Positions count from 1, so with one checkout Item(2) is already past the end.
    ASSERT_TRUE(checkouts.Item(1, checkout));
    EXPECT_FALSE(checkouts.Item(2, checkout));
    // LocalSpec is the folder of the working file, without the file's name.
    EXPECT_EQ(checkout.LocalSpec(), tmp.path() + QStringLiteral("/ann"));
    EXPECT_EQ(checkout.VersionNumber(), 1);

    write(mine, "two\n");
    bool different = false;
    ASSERT_TRUE(f.IsDifferent(mine, different));
    EXPECT_TRUE(different);
    // A check-in naming another working file is refused but leaves the checkout in place, as the
    // next call shows by succeeding.
    EXPECT_FALSE(f.CheckIn(QString(), local("bob", "f.c"), 0));
    ASSERT_TRUE(f.CheckIn(QStringLiteral("second"), mine, 0));
    int version = 0;
    ASSERT_TRUE(f.VersionNumber(version));
    EXPECT_EQ(version, 2);
    EXPECT_FALSE(writable(mine));

    // Bob gets the latest, edits and undoes: the latest comes back.
    const QString his = local("bob", "f.c");
    ASSERT_TRUE(theirs.Get(his, 0));
    EXPECT_EQ(readAll(his), "two\n");
    EXPECT_FALSE(writable(his));
    // Bob's copy is already the latest, so this checkout need not fetch it again.
    ASSERT_TRUE(theirs.CheckOut(QString(), his, vss::VSSFLAG_GETNO));
    write(his, "scratch\n");
    ASSERT_TRUE(theirs.UndoCheckOut(his, 0));
    EXPECT_EQ(readAll(his), "two\n");
    ASSERT_TRUE(theirs.IsCheckedOut(state));
    EXPECT_EQ(state, vss::VSSFILE_NOTCHECKEDOUT);
    // With no checkout left there is nothing to undo, and that counts as a failure.
    EXPECT_FALSE(theirs.UndoCheckOut(his, 0));
}

TEST_F(VssStoreTest, PathsThatLeaveTheStoreAreRefused)
{
    VssItem root = item(ann, QStringLiteral("$/"));
    // A name has to be a single path component. A leading "#" is refused as well, since the store
    // keeps files of its own such as #history under names of that form.
    for (const char* name : { "..", ".", "#v1", "a/b", "a\\b", "" })
        EXPECT_FALSE(root.NewSubproject(QString::fromLatin1(name), QString())) << name;
    for (const char* spec :
        { "$/..", "$/../db", "$/a/../..", "x", "$x", "/data", "$/#checkouts" }) {
        VssItem found;
        EXPECT_FALSE(ann.VSSItem(QString::fromLatin1(spec), false, found)) << spec;
        EXPECT_FALSE(ann.errorDescription().isEmpty());
    }
    // An empty data folder shows that none of the refused calls left anything behind.
    EXPECT_EQ(
        QDir(store + QStringLiteral("/data")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
        QStringList());
}

TEST_F(VssStoreTest, DeletedItemsAreHiddenUnlessAskedFor)
{
    VssItem root = item(ann, QStringLiteral("$/"));
    // Created before "a" on purpose: the listing below has "a" first, so it does not follow the
    // order of creation.
    ASSERT_TRUE(root.NewSubproject(QStringLiteral("b"), QString()));
    ASSERT_TRUE(root.NewSubproject(QStringLiteral("a"), QString()));
    write(local("ann", "x.c"), "x\n");
    ASSERT_TRUE(root.Add(local("ann", "x.c"), QString(), 0));
    VssItem b = item(ann, QStringLiteral("$/b"));
    // Deleting only marks the item, which can still be found when deleted items are asked for.
    ASSERT_TRUE(b.setDeleted(true));
    VssItem found;
    EXPECT_FALSE(ann.VSSItem(QStringLiteral("$/b"), false, found));
    EXPECT_TRUE(ann.VSSItem(QStringLiteral("$/b"), true, found));

    VssItems items;
    ASSERT_TRUE(root.Items(false, items));
    ASSERT_EQ(items.Count(), 2);
    VssItem first, second;
    ASSERT_TRUE(items.Item(1, first));
    ASSERT_TRUE(items.Item(2, second));
    EXPECT_EQ(first.Name(), QLatin1String("a"));
    EXPECT_EQ(first.Type(), vss::VSSITEM_PROJECT);
    EXPECT_EQ(second.Name(), QLatin1String("x.c"));
    EXPECT_EQ(second.Type(), vss::VSSITEM_FILE);
    ASSERT_TRUE(root.Items(true, items));
    // The list is filled anew: a, b and x.c make 3, where adding to the earlier two would have
    // made 5.
    EXPECT_EQ(items.Count(), 3);
    EXPECT_EQ(root.Name(), QLatin1String("$"));
}

} // namespace

// A store shared between users: the history of an item is appended only to a file of the
// store's own, never through a link or a second hard link planted in its place, and a
// FIFO there keeps no step waiting. The step says what could not be recorded.
TEST_F(VssStoreTest, TheHistoryIsNeverAppendedThroughALinkNorWaitedOn)
{
    const QString mine = local("ann", "f.c");
    write(mine, "one\n");
    VssItem root = item(ann, QStringLiteral("$/"));
    VssItem added;
    ASSERT_TRUE(root.Add(mine, QStringLiteral("first"), 0, &added));
    const QString history = store + QStringLiteral("/data/f.c/#history");
    // Makes sure that the path is the one the store really uses; otherwise the cases below would
    // plant their entries where nothing looks.
    ASSERT_TRUE(QFile::exists(history));
    const QString victim = tmp.path() + QStringLiteral("/victim");
    struct Case {
        const char* what;
        std::function<bool()> plant;
    };
    // Each function puts something else at the history's path and returns whether that worked.
    // Opening a FIFO for writing normally waits for a reader, so a checkout that opened it that
    // way would hang here.
    const Case cases[] = {
        { "a link", [&] { return QFile::link(victim, history); } },
        { "a hard link",
            [&] {
                return ::link(QFile::encodeName(victim).constData(),
                           QFile::encodeName(history).constData())
                    == 0;
            } },
        { "a FIFO", [&] { return ::mkfifo(QFile::encodeName(history).constData(), 0600) == 0; } },
    };
    for (const Case& c : cases) {
        // The name has to be free before something can be planted there. Removing a link takes
        // away the link and not its target, and the target is then made afresh for each case.
        QFile::remove(history);
        QFile::remove(victim);
        write(victim, "victim's own text\n");
        ASSERT_TRUE(c.plant()) << c.what;
        VssItem f = item(ann, QStringLiteral("$/f.c"));
        // False does not mean here that nothing happened: the checkout has been made and only its
        // history entry is missing, as the message says.
        EXPECT_FALSE(f.CheckOut(QString(), mine, vss::VSSFLAG_GETNO)) << c.what;
        EXPECT_TRUE(ann.errorDescription().startsWith(
            QStringLiteral("Checked out, but the history %1 could not be written: ").arg(history)))
            << c.what << ": " << ann.errorDescription().toStdString();
        EXPECT_EQ(readAll(victim), "victim's own text\n") << c.what;
        // Undoing succeeds because the checkout did take effect, and it leaves the file free for
        // the next case.
        ASSERT_TRUE(f.UndoCheckOut(mine, 0)) << ann.errorDescription().toStdString();
    }
}
