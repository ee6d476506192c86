/*
 * Runs the kinds of install item (archives, file lists, settings, shortcuts, device rules) against
 * real test folders and compares what they leave on disk, the state they report and the texts the
 * user sees. The fixture builds an application over a root list and points the SrcDir and DestDir
 * macros at two folders. Items are made with that root as parent, so root.install() and
 * root.uninstall() reach them; some tests call installItem(), checkItem() and removeItem() on the
 * item itself. The macro table and the remembered answers are shared by the whole process, so the
 * fixture resets them around its tests.
 */
#include "InstallerTestSupport.h"

#include "installer/InstallExceptions.h"
#include "installer/InstallFileHelpers.h"
#include "installer/InstallItemKinds.h"
#include "installer/InstallMacros.h"
#include "installer/InstallServices.h"
#include "installer/RegistryKey.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using Item = InstallConfigurationItem;
// With both flags, one archive item can be taken through an installation and then through its
// removal.
constexpr int bothFlags = InstallArchiveConfigurationItem::ExtractOnInstall
    | InstallArchiveConfigurationItem::DeleteOnRemove;

// An application in the mode over a tree whose items the test adds, with the source and
// destination folders of its own.
class Kinds : public testing::Test {
protected:
    // The folders are assigned after the application is built, so that they stand over whatever
    // values the macros had by then. The rules folder is defined as a path below the destination,
    // which keeps the driver tests out of the system's own rules folder and lets them run without
    // root's rights.
    void SetUp() override
    {
        forgetRememberedAnswers();
        test = std::make_unique<TestApplication>(&root, InstallApplication::ModeTypical);
        source = makeTestFolder(QStringLiteral("kinds-source"));
        destination = makeTestFolder(QStringLiteral("kinds-destination"));
        // value() hands out a reference into the table, so the assignments below change the
        // entries themselves, and an entry that was defined as a path stays one.
        InstallMacroTable& macros = InstallMacroTable::instance();
        macros.value(QStringLiteral("SrcDir")) = source;
        macros.value(QStringLiteral("DestDir")) = destination;
        macros.define(
            QStringLiteral("UdevRulesDir"), destination + QStringLiteral("/rules.d"), true);
    }
    // The macro table outlives the fixture. Without the default put back, later tests in the same
    // process would still look for device rules in this test's folder.
    void TearDown() override
    {
        InstallMacroTable::instance().define(
            QStringLiteral("UdevRulesDir"), defaultUdevRulesDirectory(), true);
        forgetRememberedAnswers();
    }
    // Source and destination get the same folder name: archive("bin") copies $(SrcDir)/bin to
    // $(DestDir)/bin. The macros stay unexpanded in the arguments, and the default pattern, an
    // empty one, lets the whole folder through.
    InstallArchiveConfigurationItem* archive(const QString& folder, const QString& pattern = {})
    {
        return new InstallArchiveConfigurationItem(QStringLiteral("$(SrcDir)/") + folder, pattern,
            QStringLiteral("$(DestDir)/") + folder, &root, folder, QString(), 0, true,
            Item::allPlatforms, bothFlags);
    }
    InstallApplication& application() { return *test->application; }

    // Declared before the application, which is given its address: members are destroyed in
    // reverse order, so the list is still there while the application goes.
    InstallConfigurationList root;
    std::unique_ptr<TestApplication> test;
    QString source;
    QString destination;
};

// Takes one archive through installation, check and removal. The recorded list is what links the
// three: it is filled by the installation, counted by the check and followed by the removal.
TEST_F(Kinds, AnArchiveRecordsWhatItExtractedAndRemovesOnlyThat)
{
    writeFile(source + QStringLiteral("/bin/has"), "has", 1100000000);
    writeFile(source + QStringLiteral("/bin/sub/map.xml"), "map");
    writeFile(source + QStringLiteral("/bin/notes.txt"), "notes");
    // The pattern keeps names whose last character is not a t: "has" and "sub/map.xml" match,
    // "notes.txt" does not and is neither copied nor recorded.
    auto* binaries = archive(QStringLiteral("bin"), QStringLiteral("[^t]$"));

    ASSERT_TRUE(root.install());
    // Recorded names are relative to the archive's destination folder and keep their subfolder, so
    // "sub/map.xml" stands for $(DestDir)/bin/sub/map.xml.
    EXPECT_EQ(
        binaries->files(), (QStringList { QStringLiteral("has"), QStringLiteral("sub/map.xml") }));
    EXPECT_EQ(readFile(destination + QStringLiteral("/bin/has")), "has");
    // The copy carries the modification time of its source, set above to a fixed second, and not
    // the time of the installation.
    EXPECT_EQ(QFileInfo(destination + QStringLiteral("/bin/has")).lastModified().toSecsSinceEpoch(),
        1100000000);
    EXPECT_FALSE(QFileInfo::exists(destination + QStringLiteral("/bin/notes.txt")));

    // The check counts what is there of the recorded list.
    QFile::remove(destination + QStringLiteral("/bin/has"));
    binaries->checkItem();
    // One of the two recorded files is left, which makes the item partially installed. That state
    // does not keep the removal below from deleting the rest.
    EXPECT_EQ(binaries->installed(), Item::partiallyInstalled);

    // This file comes into the folder after the installation, so no record names it. The removal
    // must take sub, which it has emptied, and leave bin with this file in it.
    writeFile(destination + QStringLiteral("/bin/mine.txt"), "the user's");
    application().setMode(InstallApplication::ModeRemove);
    ASSERT_TRUE(root.uninstall());
    EXPECT_FALSE(QFileInfo::exists(destination + QStringLiteral("/bin/sub")));
    EXPECT_TRUE(QFileInfo::exists(destination + QStringLiteral("/bin/mine.txt")));
}

// An item that has neither installed anything nor been given a list has to learn its files from
// the source folder. The check does so and keeps the list, which is why filesKnown() turns from
// false to true.
TEST_F(Kinds, AnArchiveWithoutARecordReadsItsSourceToCheck)
{
    writeFile(source + QStringLiteral("/include/a.h"), "a");
    writeFile(destination + QStringLiteral("/include/a.h"), "a");
    auto* headers = archive(QStringLiteral("include"));
    EXPECT_FALSE(headers->filesKnown());
    headers->checkItem();
    EXPECT_TRUE(headers->filesKnown());
    EXPECT_EQ(headers->installed(), Item::fullyInstalled);

    // Without its source the check cannot be made.
    auto* missing = archive(QStringLiteral("tutorial"));
    // The answer has to be in place before the check runs, because the question comes up inside
    // checkItem(). Cancel turns into an exception, whose message is compared here.
    DialogAnswers cancel(pressButton(QStringLiteral("&Cancel")));
    EXPECT_EQ(thrownMessage([&] { missing->checkItem(); }), "Cannot find file 'tutorial'");
}

// The record is treated as input that may name anything. Names that lead out of the destination
// folder are dropped from the check and the removal alike, and the user is told about them.
TEST_F(Kinds, RecordedNamesOutsideTheDestinationAreNeitherCheckedNorRemoved)
{
    const QString sentinel = source + QStringLiteral("/sentinel");
    writeFile(sentinel, "stays");
    writeFile(destination + QStringLiteral("/bin/has"), "has");
    // A folder of the destination that leads elsewhere.
    QFile::link(source, destination + QStringLiteral("/bin/away"));
    // Nothing is installed in this test: the file is written by hand and the record set through
    // setFiles(), so that it can hold names an installation would not produce.
    auto* binaries = archive(QStringLiteral("bin"));
    // From $(DestDir)/bin, "../../" climbs to the folder above the destination, and the source
    // folder's name leads down again to the sentinel.
    const QString climbing
        = QStringLiteral("../../") + QFileInfo(source).fileName() + QStringLiteral("/sentinel");
    // One honest name and three ways out: a relative climb, an absolute path, and a plain looking
    // name that passes through the linked folder "away". The last cannot be told from its text,
    // only by following the link on disk.
    binaries->setFiles(
        { QStringLiteral("has"), climbing, sentinel, QStringLiteral("away/sentinel") });
    EXPECT_EQ(binaries->filesInside(), QStringList { QStringLiteral("has") });

    binaries->checkItem();
    // Just the inside name counts, so one file present of one makes the item fully installed. Were
    // the outside names counted, their presence or absence would change the state.
    EXPECT_EQ(binaries->installed(), Item::fullyInstalled);
    application().setMode(InstallApplication::ModeRemove);
    ASSERT_TRUE(root.uninstall());
    EXPECT_EQ(readFile(sentinel), "stays");
    EXPECT_FALSE(QFileInfo::exists(destination + QStringLiteral("/bin/has")));
    // The three outside names share one notice; there is not one notice for each.
    ASSERT_EQ(application().notices().size(), 1);
    const QString notice = application().notices()[0];
    EXPECT_TRUE(notice.startsWith(QStringLiteral("The installation record names files outside ")
        + destination + QStringLiteral("/bin; they were left alone: ")))
        << notice.toStdString();
    EXPECT_TRUE(notice.contains(sentinel)) << notice.toStdString();
}

// Three entries, each with its own treatment: one is copied and kept on removal, one is copied and
// removed, and one is not copied at all. The source of the third does not exist, so the
// installation could not succeed if it tried to copy it.
TEST_F(Kinds, FilesKeptOnRemovalStayAndSkippedOnesAreNotCopied)
{
    writeFile(source + QStringLiteral("/bin/setup"), "setup");
    writeFile(source + QStringLiteral("/readme"), "readme");
    auto* files = new InstallFilesConfigurationItem(
        {
            { QStringLiteral("$(SrcDir)/bin/setup"), QStringLiteral("$(DestDir)/bin/Uninstall"),
                InstallFilesEntry::KeepOnRemove },
            { QStringLiteral("$(SrcDir)/readme"), QStringLiteral("$(DestDir)/readme"), 0 },
            { QStringLiteral("$(SrcDir)/none"), QStringLiteral("$(DestDir)/none"),
                InstallFilesEntry::SkipInstall },
        },
        &root, QStringLiteral("Installer"), QString(), 0, false, Item::allPlatforms);
    ASSERT_TRUE(root.install());
    EXPECT_EQ(readFile(destination + QStringLiteral("/bin/Uninstall")), "setup");
    files->checkItem();
    // The skipped entry still counts in the check: two of three destinations exist, so the state
    // is partial and not full.
    EXPECT_EQ(files->installed(), Item::partiallyInstalled);
    application().setMode(InstallApplication::ModeRemove);
    // The removal starts from a state set by hand, so that its result does not hang on the partial
    // state just checked.
    files->setInstalled(Item::fullyInstalled);
    ASSERT_TRUE(root.uninstall());
    EXPECT_TRUE(QFileInfo::exists(destination + QStringLiteral("/bin/Uninstall")));
    EXPECT_FALSE(QFileInfo::exists(destination + QStringLiteral("/readme")));
}

// Two items of the same class with different stores. Without the last constructor argument the
// values go to the user's settings; with it they go to the INI file it names, and that file is
// deleted with the item.
TEST_F(Kinds, SettingsGoToTheUsersBranchOrToARecordThatGoesWithThem)
{
    auto* installer = new InstallSettingKeyConfigurationItem(
        QStringLiteral("$(ProductRegKey)/Installer/$(Version)"), &root,
        QStringLiteral("Installer Settings"), QString(), 0, false);
    // Names have to be registered before they are used: setValue() throws for one that is not, as
    // "Other" shows below, and the check compares the registered names with the values present.
    installer->addValueName(QStringLiteral("DestDir"));
    installer->addValueName(QStringLiteral("SrcDir"));
    auto* record = new InstallSettingKeyConfigurationItem(
        QStringLiteral(
            "Microsoft/Windows/CurrentVersion/Uninstall/$(Company) $(Product) $(Version)"),
        &root, QStringLiteral("Uninstall Settings"), QString(), 0, false,
        QStringLiteral("$(DestDir)/Uninstall.ini"));
    record->addValueName(QStringLiteral("UninstallString"));

    EXPECT_EQ(installer->settingsKeyPath(QStringLiteral("DestDir")),
        QStringLiteral("/Tavolen Associates Limited/Halvex for MSP430/Installer/1.4/DestDir"));
    // Nothing is stored yet, so the fallback comes back, with its macros expanded: "$(Version)"
    // gives 1.4.
    EXPECT_EQ(installer->value(QStringLiteral("DestDir"), QStringLiteral("$(Version)")),
        QStringLiteral("1.4"));
    installer->setValue(QStringLiteral("DestDir"), QStringLiteral("$(DestDir)"));
    // Values are expanded when written. $(InstallerDir) stands for $(DestDir)/bin, so the INI file
    // holds the full path of the program, with the quotes around it kept.
    record->setValue(
        QStringLiteral("UninstallString"), QStringLiteral("\"$(InstallerDir)/Uninstall\" -remove"));
    EXPECT_EQ(thrownMessage([&] { installer->setValue(QStringLiteral("Other"), QString()); }),
        "Unregistered key: Other");
    // The empty fallback would show if the value were missing. What comes back is the expanded
    // folder and not the text "$(DestDir)".
    EXPECT_EQ(installer->value(QStringLiteral("DestDir"), QString()), destination);
    EXPECT_EQ(QSettings(destination + QStringLiteral("/Uninstall.ini"), QSettings::IniFormat)
                  .value(QStringLiteral("UninstallString"))
                  .toString(),
        QLatin1Char('"') + destination + QStringLiteral("/bin/Uninstall\" -remove"));

    installer->checkItem();
    // Two names are registered and one has a value, hence partial. The record has one name and one
    // value, hence full.
    EXPECT_EQ(installer->installed(), Item::partiallyInstalled);
    record->checkItem();
    EXPECT_EQ(record->installed(), Item::fullyInstalled);

    installer->removeItem();
    record->removeItem();
    EXPECT_EQ(installer->value(QStringLiteral("DestDir"), QStringLiteral("gone")),
        QStringLiteral("gone"));
    EXPECT_FALSE(QFileInfo::exists(destination + QStringLiteral("/Uninstall.ini")));
}

// A shortcut is a desktop entry file in the programs folder, which it shares with other programs.
// Removal may take its own entry and has to leave its neighbours.
TEST_F(Kinds, AShortcutIsAnApplicationEntryWhoseEmptiedFoldersGo)
{
    auto* shortcut
        = new InstallShortcutConfigurationItem(0, 2, QStringLiteral("$(ProgramFolderDir)/Orvane"),
            QStringLiteral("$(DestDir)/bin/orvane"), QStringLiteral("$(DestDir)/bin"), QString(),
            &root, QStringLiteral("Orvane Shortcut"), QString(), 0, false);
    const QString applications = programsFolder(false);
    // The whole menu path becomes one file name: separators and blanks turn into hyphens and
    // .desktop is added. A link "Company/Product 1.4/Orvane" gives
    // "Company-Product-1.4-Orvane.desktop", so equal last names in different menu folders do not
    // collide.
    EXPECT_EQ(shortcut->linkPath(),
        applications
            + QStringLiteral("/Tavolen-Associates-Limited-Halvex-for-MSP430-1.4-Orvane.desktop"));
    writeFile(applications + QStringLiteral("/other.desktop"), "[Desktop Entry]\n");
    shortcut->installItem();
    shortcut->checkItem();
    EXPECT_EQ(shortcut->installed(), Item::fullyInstalled);
    shortcut->removeItem();
    // The state is a result of the last check, so the item is checked again after the removal
    // before its state is read.
    shortcut->checkItem();
    EXPECT_EQ(shortcut->installed(), Item::notInstalled);
    EXPECT_FALSE(QFileInfo::exists(shortcut->linkPath()));
    EXPECT_TRUE(QFileInfo::exists(applications + QStringLiteral("/other.desktop")));
}

// Gives the text after "Exec=" of the first such line in a desktop entry, or a null string where
// there is none. The 5 is the length of that prefix.
QString execLine(const QString& entry)
{
    for (const QByteArray& line : readFile(entry).split('\n'))
        if (line.startsWith("Exec="))
            return QString::fromUtf8(line.mid(5));
    return QString();
}

// xdg-open takes an Exec line's first blank-separated word as the program: a program in a
// folder with blanks is named through a link without them, which goes with the last entry
// that names it, and a file of the user's in its place is left alone.
TEST_F(Kinds, AProgramBelowBlanksIsStartedThroughALinkThatGoesWithTheLastEntry)
{
    // The blanks come into the program's path through this macro, so it is set before the
    // shortcuts are made and installed.
    InstallMacroTable::instance().value(QStringLiteral("DestDir"))
        = destination + QStringLiteral("/Halvex for MSP430 1.4");
    const QString program = destination + QStringLiteral("/Halvex for MSP430 1.4/bin/orvane");
    // The shortcuts differ in the link name alone, so each has an entry of its own while they name
    // the same program. The launched flag is set before installItem() writes the entry.
    const auto launchedShortcut = [&](const char* link) {
        auto* shortcut = new InstallShortcutConfigurationItem(0, 2, QString::fromLatin1(link),
            QStringLiteral("$(DestDir)/bin/orvane"), QStringLiteral("$(DestDir)/bin"), QString(),
            &root, QStringLiteral("Orvane Shortcut"), QString(), 0, false);
        shortcut->setLaunched(true);
        return shortcut;
    };
    // The launcher's place is the bin folder beside the user's data folder: with
    // /home/u/.local/share as data folder, cleanPath() folds the ".." and gives
    // /home/u/.local/bin/orvane.
    const QString launcher
        = QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
            + QStringLiteral("/../bin/orvane"));
    // The folder must be absent at the start. Otherwise the check further down, that it stays
    // after removal, would say nothing about a folder made by the installation.
    ASSERT_FALSE(QFileInfo::exists(QFileInfo(launcher).path()));
    auto* first = launchedShortcut("First");
    auto* second = launchedShortcut("Second");
    first->installItem();
    second->installItem();
    // Both entries go through one link; the second installation finds the first one's link and
    // uses it again.
    EXPECT_EQ(QFileInfo(launcher).symLinkTarget(), program);
    for (auto* shortcut : { first, second })
        EXPECT_EQ(execLine(shortcut->linkPath()), launcher);

    first->removeItem();
    // isSymLink() is asked and not exists(): the program itself is not written in this test, so
    // the link points at nothing, and exists() follows links and would say false even while the
    // link is there.
    EXPECT_TRUE(QFileInfo(launcher).isSymLink()) << "the second entry still names it";
    second->removeItem();
    EXPECT_FALSE(QFileInfo(launcher).isSymLink());
    // The user's folder of programs is the desktop's, shared with other programs: it stays,
    // empty, even where this installation made it.
    EXPECT_TRUE(QFileInfo(QFileInfo(launcher).path()).isDir());
    EXPECT_TRUE(QDir(QFileInfo(launcher).path()).isEmpty());

    // The user's own program of that name stays; the entry names ours in quotes.
    writeFile(launcher, "#!/bin/sh\n");
    auto* third = launchedShortcut("Third");
    third->installItem();
    // With the launcher's name taken, the entry falls back to the program's own path, and the
    // quotes keep the blanks from splitting it.
    EXPECT_EQ(execLine(third->linkPath()), QLatin1Char('"') + program + QLatin1Char('"'));
    third->removeItem();
    EXPECT_EQ(readFile(launcher), "#!/bin/sh\n");

    // A path without blanks needs no link and no quotes.
    InstallMacroTable::instance().value(QStringLiteral("DestDir")) = destination;
    QFile::remove(launcher);
    auto* plain = launchedShortcut("Plain");
    plain->installItem();
    EXPECT_EQ(execLine(plain->linkPath()), destination + QStringLiteral("/bin/orvane"));
    EXPECT_FALSE(QFileInfo::exists(launcher));
    plain->removeItem();
}

// The rule exists twice: a copy in the product's bin folder and the installed one in the rules
// folder, which the base fixture has placed below the destination. The tests compare the two and
// follow them separately.
class DriverRule : public Kinds {
protected:
    InstallNTDriverConfigurationItem* driver()
    {
        return new InstallNTDriverConfigurationItem(
            QStringLiteral("$(DestDir)/bin/KV_MSPFETP430IF_1_1.rules"),
            QStringLiteral("KV MSP430 FET 1.1"), QStringLiteral("MSP430 FET Debug Interface 1.1"),
            true, &root, QStringLiteral("MS430 FET Device Driver"), QString(), 0, true,
            0x78 | 0x80000000u);
    }
    // Has to name the same file as the first argument in driver(), with the macro expanded.
    QString copy() const { return destination + QStringLiteral("/bin/KV_MSPFETP430IF_1_1.rules"); }
    // Worked out anew at every call, so a test that redefines the rules folder gets the path that
    // goes with the new definition.
    QString installed() const { return kernelServiceRuleFile(QStringLiteral("KV MSP430 FET 1.1")); }
};

TEST_F(DriverRule, TheRuleIsInstalledAndRemovedWithItsCopy)
{
    InstallNTDriverConfigurationItem* item = driver();
    EXPECT_TRUE(item->appliesToPlatform());
    item->installItem();
    // False because this item wrote the rule itself, which gives its removal the right to delete
    // it.
    EXPECT_FALSE(item->alreadyInstalled());
    EXPECT_EQ(readFile(installed()), readFile(copy()));
    // udev is told to read the rule; where it cannot be, the user learns how.
    const QStringList notices = application().notices();
    // Whether udev can be reached depends on the machine that runs the test. No notice and one
    // notice are both right, and the loop checks the wording only where there is one.
    EXPECT_LE(notices.size(), 1);
    for (const QString& notice : notices) {
        EXPECT_TRUE(notice.startsWith(
            QStringLiteral("The device rule is in place, but udev could not be told to read it (")))
            << notice.toStdString();
        EXPECT_TRUE(notice.endsWith(QStringLiteral(
            "run as root:<br>udevadm control --reload<br>udevadm trigger --action=change")))
            << notice.toStdString();
    }
    item->checkItem();
    EXPECT_EQ(item->installed(), Item::fullyInstalled);
    item->removeItem();
    EXPECT_FALSE(QFileInfo::exists(installed()));
    EXPECT_FALSE(QFileInfo::exists(copy()));
}

// Ownership of the rule follows from what was found at installation. An item that meets a rule
// already in place marks it as already installed and does not delete it later.
TEST_F(DriverRule, AnIdenticalRuleThatWasThereStaysAfterRemoval)
{
    InstallNTDriverConfigurationItem* first = driver();
    first->installItem();
    InstallNTDriverConfigurationItem* second = driver();
    // Created before the installation so that it records what is asked meanwhile. For identical
    // contents nothing should be asked.
    Questions questions;
    second->installItem();
    EXPECT_TRUE(questions.headings.empty());
    EXPECT_TRUE(second->alreadyInstalled());
    second->removeItem();
    EXPECT_TRUE(QFileInfo::exists(installed()));

    // A different rule under the same name is replaced only when the user says so.
    writeFile(installed(), "# someone else's\n");
    InstallNTDriverConfigurationItem* third = driver();
    Questions no({ QStringLiteral("&No") });
    third->installItem();
    ASSERT_EQ(no.headings.size(), 1u);
    EXPECT_EQ(no.headings[0], QStringLiteral("Driver already installed"));
    // After No, the other rule counts as already installed just like an identical one.
    EXPECT_TRUE(third->alreadyInstalled());
    EXPECT_EQ(readFile(installed()), "# someone else's\n");
}

TEST_F(DriverRule, WithoutRightsTheCompletionSaysHowToInstallTheRule)
{
    // An ordinary file where the folder should be makes the installation of the rule fail even for
    // root, whom missing permissions would not stop.
    const QString blocked = destination + QStringLiteral("/rules-blocked");
    writeFile(blocked, "a file in the folder's place");
    InstallMacroTable::instance().define(QStringLiteral("UdevRulesDir"), blocked, true);
    InstallNTDriverConfigurationItem* item = driver();
    item->installItem();
    // The copy is written even though the rule is not, because the command offered to the user
    // copies from it.
    EXPECT_TRUE(QFileInfo::exists(copy()));
    ASSERT_EQ(application().notices().size(), 1);
    const QString notice = application().notices()[0];
    EXPECT_TRUE(notice.startsWith(
        QStringLiteral(
            "The device rule for the MSP430 FET Debug Interface 1.1 was not installed in ")
        + blocked))
        << notice.toStdString();
    // Both paths stand in single quotes, since the rule's path is built from a name with blanks
    // and the shell would otherwise split it.
    EXPECT_TRUE(
        notice.endsWith(QStringLiteral("<br>cp '") + copy() + QStringLiteral("' '") + installed()
            + QStringLiteral("'<br>udevadm control --reload<br>udevadm trigger --action=change")))
        << notice.toStdString();
    item->checkItem();
    // The copy is there and the installed rule is not: half of the pair makes the state partial.
    EXPECT_EQ(item->installed(), Item::partiallyInstalled);
}

} // namespace

namespace {

// A file named with a line feed would go into the record as two names, and a removal
// would then delete the user's files of those names.
TEST_F(Kinds, AFileNamedWithALineFeedIsRefusedByNameAndNoUserFileGoes)
{
    writeFile(source + QStringLiteral("/samples/keep\nmine.txt"), "installed");
    writeFile(source + QStringLiteral("/samples/a.s"), "a");
    auto* samples = archive(QStringLiteral("samples"));
    // The user's two files are named exactly as the halves of "keep\nmine.txt" split at the line
    // feed, so a record holding that name would lead the removal to both of them.
    writeFile(destination + QStringLiteral("/samples/mine.txt"), "the user's");
    writeFile(destination + QStringLiteral("/samples/keep"), "the user's too");
    {
        Questions no({ QStringLiteral("&No") });
        // The refusal comes up as a question; answered with No, the installation still ends as a
        // success.
        EXPECT_TRUE(root.install());
        ASSERT_EQ(no.texts.size(), 1u);
        // The line feed is shown as a backslash and an n, so the message names the file without
        // breaking the line.
        EXPECT_TRUE(no.texts[0].contains(
            QStringLiteral("Cannot install a file whose name holds a line feed: keep\\nmine.txt")))
            << no.texts[0].toStdString();
    }
    EXPECT_FALSE(samples->files().contains(QStringLiteral("mine.txt")));
    application().setMode(InstallApplication::ModeRemove);
    // Set by hand, so that the removal is tried whatever state the refused file left the item in.
    samples->setInstalled(Item::fullyInstalled);
    EXPECT_TRUE(root.uninstall());
    EXPECT_EQ(readFile(destination + QStringLiteral("/samples/mine.txt")), "the user's");
    EXPECT_EQ(readFile(destination + QStringLiteral("/samples/keep")), "the user's too");
}

TEST_F(Kinds, CopiesKeepNoSetUserIdSetGroupIdOrStickyBit)
{
    const QString program = source + QStringLiteral("/bin/tool");
    writeFile(program, "#!/bin/sh\n");
    // 07755 is the ordinary 0755 with the three special bits, 07000, on top. encodeName() turns
    // the Qt string into the bytes the system call expects.
    ASSERT_EQ(::chmod(QFile::encodeName(program).constData(), 07755), 0);
    // As root, a program of another user's, as a source tree unpacked by someone else has.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(QFile::encodeName(program).constData(), 65534, 65534), 0);
    }
    archive(QStringLiteral("bin"));
    ASSERT_TRUE(root.install());
    struct stat status { };
    ASSERT_EQ(
        ::stat(QFile::encodeName(destination + QStringLiteral("/bin/tool")).constData(), &status),
        0);
    // The mask 07000 picks out the three special bits, which must be gone, while 0100, the owner's
    // right to execute, must survive: dropping the whole mode would leave a program that cannot be
    // started.
    EXPECT_EQ(status.st_mode & 07000, 0u);
    EXPECT_EQ(status.st_mode & 0100, 0100u);
    // The file the copy went through is gone.
    EXPECT_EQ(QDir(destination + QStringLiteral("/bin")).entryList(QDir::Files | QDir::Hidden),
        QStringList { QStringLiteral("tool") });
}

TEST_F(Kinds, ALinkOutOfTheSourceTreeIsRefusedAndALinkInsideIsFollowed)
{
    const QString outside = makeTestFolder(QStringLiteral("outside"));
    writeFile(outside + QStringLiteral("/secret"), "not the product's");
    writeFile(source + QStringLiteral("/include/a.h"), "a");
    // The target is relative, so it is resolved from the link's own folder and stays inside the
    // tree. The copy then holds the contents of a.h.
    QFile::link(QStringLiteral("a.h"), source + QStringLiteral("/include/b.h"));
    auto* headers = archive(QStringLiteral("include"));
    ASSERT_TRUE(root.install());
    EXPECT_EQ(readFile(destination + QStringLiteral("/include/b.h")), "a");

    // One link leads to a file and one to a folder, since a folder reached through a link could
    // bring in a whole foreign tree.
    for (const QString& link :
        { QStringLiteral("/include/secret.h"), QStringLiteral("/include/up") }) {
        QFile::link(
            link.endsWith(QStringLiteral("up")) ? outside : outside + QStringLiteral("/secret"),
            source + link);
        // The item was installed above, so its state is set back to make the next root.install()
        // take it up again.
        headers->setInstalled(Item::notInstalled);
        Questions no({ QStringLiteral("&No") });
        EXPECT_TRUE(root.install());
        ASSERT_EQ(no.texts.size(), 1u);
        EXPECT_TRUE(no.texts[0].contains(QStringLiteral("Cannot install ") + source + link
            + QStringLiteral(": it is a link to a place outside ")))
            << no.texts[0].toStdString();
        EXPECT_FALSE(QFileInfo::exists(destination + QStringLiteral("/include/secret.h")));
        // Looks below the link's name, where the foreign file would land if the linked folder were
        // walked.
        EXPECT_FALSE(QFileInfo::exists(destination + QStringLiteral("/include/up/secret")));
        // Removes the link and not its target. Left in place, the first link would raise a
        // question of its own in the second round, and the count of one would fail.
        QFile::remove(source + link);
    }
}

} // namespace
