/*
 * Exercises the helpers that decide on copying, make and remove folders, and locate missing
 * sources, all on real files below a test folder. Questions and DialogAnswers stand in for the
 * user, and Questions also records the headings and texts that were shown. Answers meant for all
 * files are remembered beyond a single call, so the fixture forgets them before and after each
 * test. Where times are compared, writeFile sets them explicitly, which keeps the clock out of the
 * results.
 */
#include "InstallerTestSupport.h"

#include "installer/InstallCheckMessageBox.h"
#include "installer/InstallExceptions.h"
#include "installer/InstallFileHelpers.h"
#include "installer/InstallFindFileDialog.h"
#include "installer/InstallMacros.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

class FileHelpers : public testing::Test {
protected:
    void SetUp() override
    {
        testApplication();
        forgetRememberedAnswers();
        folder = makeTestFolder(QStringLiteral("helpers"));
        target = folder + QStringLiteral("/a.txt");
    }
    void TearDown() override { forgetRememberedAnswers(); }
    QString folder;
    QString target;
};

TEST_F(FileHelpers, OverwriteQuestionsByTimeAndSize)
{
    const QString quotedTarget = QLatin1Char('"') + target + QLatin1Char('"');
    // The target is 3 bytes long with time 1000000000 in every row, and the heading describes that
    // existing file, not the source. A source time of 1000000500 is 500 later, so the target is
    // the older version and the default is yes. With 999999000 the target is the newer one and the
    // default is no. Equal times with sizes 5 and 3 also ask, with no as the default.
    const struct {
        qint64 sourceTime;
        qint64 sourceSize;
        const char* heading;
        const char* ending;
        bool byDefault;
    } cases[] = {
        // Same time and size: nothing to do, and nobody is asked.
        { 1000000000, 3, nullptr, nullptr, false },
        { 1000000000, 5, "a.txt already exists", "?", false },
        { 1000000500, 3, "Older version of a.txt already exists", " with newer file?", true },
        { 999999000, 3, "Newer version of a.txt already exists", " with older file?", false },
    };
    for (const auto& c : cases) {
        writeFile(target, "old", 1000000000);
        // No answers are scripted here, so each question ends with its default, and the return
        // value shows which default was offered.
        Questions questions;
        EXPECT_EQ(shouldCopyFile(c.sourceTime, c.sourceSize, target), c.byDefault) << c.sourceTime;
        if (!c.heading) {
            EXPECT_TRUE(questions.headings.empty());
            continue;
        }
        ASSERT_EQ(questions.headings.size(), 1u);
        EXPECT_EQ(questions.headings[0], QString::fromLatin1(c.heading));
        EXPECT_EQ(questions.texts[0],
            QStringLiteral("Do you want to overwrite ") + quotedTarget + QLatin1String(c.ending));
    }
    // A missing destination is always copied.
    EXPECT_TRUE(shouldCopyFile(0, 0, folder + QStringLiteral("/missing")));
}

TEST_F(FileHelpers, AnswersForAllLastAndCancelEndsTheOperation)
{
    writeFile(target, "old", 1000000000);
    {
        // Two calls but one recorded heading: the second is answered from memory. The block ends
        // this Questions object before the next one is made.
        Questions questions({ QStringLiteral("No to A&ll") });
        EXPECT_FALSE(confirmOverwrite(2000000000, 3, target));
        EXPECT_FALSE(confirmOverwrite(2000000000, 3, target));
        EXPECT_EQ(questions.headings.size(), 1u);
    }
    // Without this the remembered no would answer the calls below, and the next scripted button
    // would never be pressed.
    forgetRememberedAnswers();
    {
        Questions questions({ QStringLiteral("Yes to &All") });
        EXPECT_TRUE(confirmOverwrite(2000000000, 3, target));
        // A source time of 1 is older than the target, a case whose default is no. The remembered
        // yes covers it too, although it was given for a newer source.
        EXPECT_TRUE(confirmOverwrite(1, 3, target));
        // Identical files are skipped even then.
        EXPECT_FALSE(confirmOverwrite(1000000000, 3, target));
        EXPECT_EQ(questions.headings.size(), 1u);
    }
    forgetRememberedAnswers();
    Questions questions({ QStringLiteral("&Cancel") });
    // Cancel leaves by exception and not by a return value, so it cannot be mistaken for a no that
    // skips just one file.
    EXPECT_THROW(confirmOverwrite(2000000000, 3, target), InstallUserCancelException);
}

TEST_F(FileHelpers, AReadOnlyFileIsMadeWritableWhenTheUserAgrees)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write any file";
    writeFile(target, "old", 1000000000);
    QFile::setPermissions(target, QFile::ReadOwner);
    // One answer for each question, in the order asked: first the overwrite, then the read-only
    // file.
    Questions questions({ QStringLiteral("&Yes"), QStringLiteral("&Yes") });
    EXPECT_TRUE(shouldCopyFile(2000000000, 3, target));
    ASSERT_EQ(questions.headings.size(), 2u);
    EXPECT_EQ(questions.headings[1], QStringLiteral("a.txt is a read only file"));
    // The decision has a side effect: agreeing changes the permissions of the target before
    // anything is copied.
    EXPECT_TRUE(QFileInfo(target).isWritable());
}

TEST_F(FileHelpers, RemovalTakesTheEmptiedFoldersAndLeavesTheRest)
{
    const QString root = folder + QStringLiteral("/prefix");
    for (const char* name : { "bin/has", "bin/sub/x", "samples/Sum.hzp", "include/a.h" })
        writeFile(root + QLatin1Char('/') + QLatin1String(name), "x");
    // This file is not in the list passed below, so it keeps the samples folder, and with it the
    // prefix, from becoming empty.
    writeFile(root + QStringLiteral("/samples/mine.txt"), "the user's");
    const QString outside = folder + QStringLiteral("/outside.txt");
    writeFile(outside, "kept");
    QFile::link(outside, root + QStringLiteral("/include/link"));

    std::vector<int> counts;
    removeFileList(
        { root + QStringLiteral("/bin/has"), root + QStringLiteral("/bin/sub/x"),
            root + QStringLiteral("/samples/Sum.hzp"), root + QStringLiteral("/include/a.h"),
            root + QStringLiteral("/include/link"), root + QStringLiteral("/missing/file") },
        [&](int done) { counts.push_back(done); });
    // The callback gets the running number after each entry. The sixth names a file that does not
    // exist and is counted like the others, so progress reaches the full length of the list.
    EXPECT_EQ(counts, (std::vector<int> { 1, 2, 3, 4, 5, 6 }));
    // Folders go from the inside out: once has and sub/x are deleted, sub is empty and goes, which
    // leaves bin empty in turn.
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/bin")));
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/include")));
    EXPECT_TRUE(QFileInfo::exists(root + QStringLiteral("/samples/mine.txt")));
    // A link goes as a link; what it names stays.
    EXPECT_EQ(readFile(outside), "kept");
    EXPECT_TRUE(QFileInfo::exists(root));
}

// The macro and the user's data folder as a test sets them, restored afterwards.
struct Place {
    // The old values are saved in the initializers, before the body overwrites them. The object
    // needs a name in the test, because a temporary would restore everything at the end of its own
    // statement.
    Place(const QString& prefix, const QString& data)
        : savedPrefix(InstallMacroTable::instance().value(QStringLiteral("DestDir")))
        , savedData(qgetenv("XDG_DATA_HOME"))
    {
        InstallMacroTable::instance().value(QStringLiteral("DestDir")) = prefix;
        qputenv("XDG_DATA_HOME", QFile::encodeName(data));
    }
    ~Place()
    {
        InstallMacroTable::instance().value(QStringLiteral("DestDir")) = savedPrefix;
        // A null array means the variable was not set, which differs from set but empty; only the
        // first case may unset it again.
        if (savedData.isNull())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", savedData);
    }
    QString savedPrefix;
    QByteArray savedData;
};

TEST_F(FileHelpers, RemovalStopsAtThePrefixAndAtTheUsersSharedFolders)
{
    // Folders that were there, empty, before the installation put its files in them.
    const QString data = folder + QStringLiteral("/home/.local/share");
    const QString prefix = folder + QStringLiteral("/tools/orvane");
    const Place place(prefix, data);
    // Each file sits below a different boundary: the prefix, the user's bin folder, and the shared
    // applications, mime and icons folders.
    const QStringList files { prefix + QStringLiteral("/bin/orvane"),
        folder + QStringLiteral("/home/.local/bin/orvane"),
        data + QStringLiteral("/applications/orvane.desktop"),
        data + QStringLiteral("/mime/packages/orvane.xml"),
        data + QStringLiteral("/icons/hicolor/16x16/apps/orvane.png") };
    for (const QString& file : files)
        writeFile(file, "x");
    // The empty braces pass no progress function, which removeFileList has to accept.
    removeFileList(files, {});
    for (const QString& file : files)
        EXPECT_FALSE(QFileInfo::exists(file)) << file.toStdString();
    // The product's own folders go, up to and with the prefix; above it and the desktop's
    // shared folders stay.
    EXPECT_FALSE(QFileInfo::exists(prefix));
    EXPECT_FALSE(QFileInfo::exists(data + QStringLiteral("/icons/hicolor/16x16")));
    // These folders are empty by now and must stay all the same. The folder tools held nothing but
    // the prefix, so being empty is not enough for removal; the climb has to stop at the boundary.
    for (const char* kept : { "/tools", "/home/.local/bin", "/home/.local/share/applications",
             "/home/.local/share/mime/packages", "/home/.local/share/icons/hicolor" })
        EXPECT_TRUE(QFileInfo(folder + QLatin1String(kept)).isDir()) << kept;
}

TEST_F(FileHelpers, AFolderLinkOutOfThePrefixIsRefusedWithItsName)
{
    const QString prefix = folder + QStringLiteral("/prefix");
    const QString elsewhere = folder + QStringLiteral("/elsewhere");
    const Place place(prefix, folder + QStringLiteral("/data"));
    QDir().mkpath(prefix + QStringLiteral("/html"));
    QDir().mkpath(elsewhere);
    // samples leads out of the prefix, while doc in the next line leads to html inside it. The two
    // differ only in where they point.
    ASSERT_TRUE(QFile::link(elsewhere, prefix + QStringLiteral("/samples")));
    ASSERT_TRUE(QFile::link(prefix + QStringLiteral("/html"), prefix + QStringLiteral("/doc")));
    std::string message;
    try {
        makeInstallFolder(prefix + QStringLiteral("/samples/Sum"));
    } catch (const InstallException& e) {
        message = e.message().toStdString();
    }
    // The message has to name the link itself, prefix/samples, and not the requested samples/Sum.
    // The link's destination follows in the text but is not compared.
    EXPECT_NE(message.find((prefix + QStringLiteral("/samples is a link to ")).toStdString()),
        std::string::npos)
        << message;
    // The refusal has to come before any folder is made, or Sum would already exist behind the
    // link.
    EXPECT_FALSE(QFileInfo::exists(elsewhere + QStringLiteral("/Sum")));
    // A link that stays inside the prefix, and the prefix's own folders, are used.
    EXPECT_TRUE(makeInstallFolder(prefix + QStringLiteral("/doc/manual")));
    // Asking for doc/manual creates html/manual, because the link is followed.
    EXPECT_TRUE(QFileInfo(prefix + QStringLiteral("/html/manual")).isDir());
    EXPECT_TRUE(makeInstallFolder(prefix + QStringLiteral("/bin")));
    // The record of made folders is not part of the fixture, so it is emptied here, while Place
    // still keeps DestDir on this prefix.
    removeFoldersMadeByThisRun();
}

TEST_F(FileHelpers, AMissingSourceIsLocatedOrTheLookupFails)
{
    defineTestMacros();
    const QString elsewhere = folder + QStringLiteral("/elsewhere");
    writeFile(elsewhere + QStringLiteral("/bin/has"), "x");
    // This folder is never created, so the lookup has to open the locate dialog.
    InstallMacroTable::instance().value(QStringLiteral("SrcDir"))
        = folder + QStringLiteral("/gone");
    {
        // The user types the folder into the locate dialog and confirms.
        DialogAnswers answers([&](QDialog& dialog) {
            // The unchecked cast relies on the locate dialog being the one that opens here.
            auto* dialogBox = static_cast<InstallFindFileDialog*>(&dialog);
            dialogBox->lineEdit()->setText(elsewhere);
            dialogBox->onOk();
        });
        // Confirming moves SrcDir to elsewhere, and the /bin of the template is added again. The
        // result exists because bin/has was written there first.
        EXPECT_EQ(
            locateSourceFile(QStringLiteral("$(SrcDir)/bin")), elsewhere + QStringLiteral("/bin"));
        EXPECT_EQ(answers.count, 1);
    }
    // The confirmed dialog left SrcDir on a folder that has a bin. Without setting it back, the
    // lookup would succeed and there would be nothing to cancel.
    InstallMacroTable::instance().value(QStringLiteral("SrcDir"))
        = folder + QStringLiteral("/gone");
    DialogAnswers cancel(pressButton(QStringLiteral("&Cancel")));
    // After a cancel the error names just the last part of the template, bin, and not the folder
    // that was searched.
    EXPECT_EQ(thrownMessage([] { locateSourceFile(QStringLiteral("$(SrcDir)/bin")); }),
        "Cannot find file 'bin'");
}

} // namespace
