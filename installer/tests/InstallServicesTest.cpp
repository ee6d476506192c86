/*
 * Checks the Linux side of the installer's system services: desktop entries, udev rule files, the
 * choice of folders and a file-backed store of registry keys. The tests call the service, then
 * read the resulting file back as text or open the key a second time. Failures are provoked with a
 * plain file where a folder is needed, or with a file size limit of zero, and are judged by the
 * exception's message. The UdevRulesDir macro and the DESTDIR variable belong to the whole
 * process, so whatever changes them has to put them back for the tests that follow.
 */
#include "InstallerTestSupport.h"

#include "core/tests/FileSizeLimit.h"
#include "installer/InstallExceptions.h"
#include "installer/InstallMacros.h"
#include "installer/InstallServices.h"
#include "installer/InstallUtils.h"
#include "testsupport/Oracles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A file that cannot be opened gives a null string, which compares equal to an empty one. Tests
// that care about the difference ask QFile::exists() as well.
QString readText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

// Returns the raw text after the first "key=" and leaves escapes as they stand, which the Exec
// check relies on. The '=' is part of the match, so "Name" does not find a line such as
// "Name[de]=". A missing key looks the same as an empty value.
QString entryValue(const QString& entry, const QString& key)
{
    for (const QString& line : entry.split(QLatin1Char('\n')))
        if (line.startsWith(key + QLatin1Char('=')))
            return line.mid(key.size() + 1);
    return QString();
}

TEST(ShellLink, DesktopEntryOfAPathWithBlanksAndAPercentValidates)
{
    QTemporaryDir temp(testRoot() + QStringLiteral("/links-XXXXXX"));
    const QString target = temp.path() + QStringLiteral("/Halvex for MSP430 1.4/bin/orvane");
    const QString link = temp.path() + QStringLiteral("/Halvex for MSP430 1.4.desktop");
    ASSERT_TRUE(createShellLink(target, temp.path() + QStringLiteral("/Halvex for MSP430 1.4/bin"),
        QStringLiteral("-title \"100% done\" $HOME \\x"), link,
        QStringLiteral("Orvane for the MSP430")));

    const QString entry = readText(link);
    EXPECT_EQ(entryValue(entry, QStringLiteral("Type")), QStringLiteral("Application"));
    // The name comes from the link's file name with just ".desktop" taken off; cutting at the
    // first dot would leave "Halvex for MSP430 1".
    EXPECT_EQ(entryValue(entry, QStringLiteral("Name")), QStringLiteral("Halvex for MSP430 1.4"));
    EXPECT_EQ(
        entryValue(entry, QStringLiteral("Comment")), QStringLiteral("Orvane for the MSP430"));
    EXPECT_EQ(entryValue(entry, QStringLiteral("Path")),
        temp.path() + QStringLiteral("/Halvex for MSP430 1.4/bin"));
    // A word with a blank or a reserved character quoted, a plain one ("-title") not;
    // '%' doubled; '$' and '\' escaped inside the quotes, and the backslashes escaped once
    // more as the value's own.
    EXPECT_EQ(entryValue(entry, QStringLiteral("Exec")),
        QLatin1Char('"') + target
            + QStringLiteral("\" -title \"100%% done\" \"\\\\$HOME\" \"\\\\\\\\x\""));

    const QString validator
        = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    ORV_REQUIRE_ORACLE(!validator.isEmpty(), "desktop-file-validate");
    QProcess check;
    check.start(validator, { link });
    ASSERT_TRUE(check.waitForFinished(30000));
    const QString report
        = QString::fromUtf8(check.readAllStandardOutput() + check.readAllStandardError());
    EXPECT_EQ(check.exitCode(), 0) << report.toStdString();
    // Warnings too: a lone '%' would pass as a deprecated field code.
    EXPECT_EQ(report.trimmed().toStdString(), "");
}

TEST(ShellLink, UnwritableEntryFailsWithoutReportingSuccess)
{
    QTemporaryDir temp(testRoot() + QStringLiteral("/links-XXXXXX"));
    // A link below a plain file: no one can create it, root included.
    QFile blocker(temp.path() + QStringLiteral("/file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString link = temp.path() + QStringLiteral("/file/Orvane.desktop");
    // Failure is reported by an exception that names the link and ends with the system's own error
    // text.
    EXPECT_EQ(thrownMessage([&] {
        createShellLink(QStringLiteral("/opt/orvane"), QString(), QString(), link, QString());
    }),
        "Cannot save shortcut \"" + link.toStdString() + "\": Not a directory");
    EXPECT_FALSE(QFile::exists(link));
}

// A shortcut that cannot reach a full disk is no shortcut: the earlier one stays.
TEST(ShellLink, AFailedWriteKeepsTheEarlierEntry)
{
    QTemporaryDir temp(testRoot() + QStringLiteral("/links-XXXXXX"));
    const QString link = temp.path() + QStringLiteral("/Orvane.desktop");
    ASSERT_TRUE(
        createShellLink(QStringLiteral("/opt/orvane"), QString(), QString(), link, QString()));
    const QString before = readText(link);
    std::string message;
    {
        // The braces end the limit's lifetime before the checks, so it covers the failing call
        // alone.
        FileSizeLimit full(0);
        message = thrownMessage([&] {
            createShellLink(QStringLiteral("/opt/other"), QString(), QString(), link, QString());
        });
    }
    EXPECT_EQ(message, "Cannot save shortcut \"" + link.toStdString() + "\": File too large");
    // Writing over the old file in place would fail this: it would be cut to nothing before the
    // first byte was refused.
    EXPECT_EQ(readText(link), before);
}

// Points the rules folder into a temporary one, so that installing a service does not touch the
// system's udev rules. GoogleTest builds a new fixture for each test, which gives each its own
// folder. TearDown() puts the default back, also for the test that redefines the macro itself.
class KernelService : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.isValid());
        // The rules.d folder is not created here; installKernelService() has to make it.
        InstallMacroTable::instance().define(
            QStringLiteral("UdevRulesDir"), temp.path() + QStringLiteral("/rules.d"), true);
    }
    void TearDown() override
    {
        InstallMacroTable::instance().define(
            QStringLiteral("UdevRulesDir"), defaultUdevRulesDirectory(), true);
    }

    QTemporaryDir temp { testRoot() + QStringLiteral("/udev-XXXXXX") };
    const QString name = QStringLiteral("KV MSP430 FET 1.1");
    // Nothing is created at this path. The tests need it just as text that the service must
    // remember.
    const QString driver = QStringLiteral("/opt/Halvex for MSP430 1.4/bin/KV_MSPFETP430IF_1_1.sys");
};

TEST_F(KernelService, RuleGivesTheUserTheAdaptersAndIsRemovedAgain)
{
    // Before installation the queries answer "not running" and an empty path instead of failing.
    EXPECT_FALSE(isServiceRunning(name));
    EXPECT_EQ(serviceBinaryPath(name), QString());

    installKernelService(driver, name, QStringLiteral("MSP430 FET Debug Interface 1.1"), true);
    // The path follows from the service name alone, so it can be asked for before the rule exists
    // and after it is gone.
    const QString rule = kernelServiceRuleFile(name);
    EXPECT_EQ(QFileInfo(rule).absolutePath(), temp.path() + QStringLiteral("/rules.d"));
    EXPECT_TRUE(rule.endsWith(QStringLiteral(".rules")));
    const QString text = readText(rule);
    // The pattern wants a digit after "parport", so parport0 and parport12 match. The uaccess tag
    // lets the user at the local seat open the device without being root.
    EXPECT_TRUE(text.contains(
        QStringLiteral("SUBSYSTEM==\"ppdev\", KERNEL==\"parport[0-9]*\", TAG+=\"uaccess\"")))
        << text.toStdString();
    // The adapters by vendor and product, as the vendor ID is other makers' too.
    QStringList usb;
    for (const QString& line : text.split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("SUBSYSTEM==\"usb\"")))
            usb << line;
    // The whole list is compared, so an extra device, a missing one or another order fails. The
    // usb_device condition restricts each rule to the device itself and leaves out its interfaces.
    EXPECT_EQ(usb,
        (QStringList { QStringLiteral("SUBSYSTEM==\"usb\", ENV{DEVTYPE}==\"usb_device\", "
                                      "ATTR{idVendor}==\"16c0\", ATTR{idProduct}==\"0001\", "
                                      "TAG+=\"uaccess\""),
            QStringLiteral("SUBSYSTEM==\"usb\", ENV{DEVTYPE}==\"usb_device\", "
                           "ATTR{idVendor}==\"16c0\", ATTR{idProduct}==\"0005\", "
                           "TAG+=\"uaccess\"") }))
        << text.toStdString();
    EXPECT_TRUE(isServiceRunning(name));
    // The driver's path has to survive in what was installed, since the query is given nothing but
    // the name.
    EXPECT_EQ(serviceBinaryPath(name), driver);

    removeKernelService(name);
    EXPECT_FALSE(QFile::exists(rule));
    EXPECT_FALSE(isServiceRunning(name));
    // Removing what is not there succeeds silently.
    removeKernelService(name);
}

TEST_F(KernelService, ARuleThatCannotReachTheDiskFails)
{
    std::string message;
    {
        FileSizeLimit full(0);
        message = thrownMessage([&] {
            installKernelService(
                driver, name, QStringLiteral("MSP430 FET Debug Interface 1.1"), true);
        });
    }
    // rfind() with position 0 can match just at the start, which makes this a prefix test. The
    // reason after the colon is left open.
    EXPECT_EQ(message.rfind("Cannot create " + name.toStdString() + " : ", 0), 0u) << message;
    // A failed installation must not leave an empty or partial rule file behind.
    EXPECT_FALSE(QFile::exists(kernelServiceRuleFile(name)));
}

TEST_F(KernelService, AFileInTheFoldersPlaceFailsTheRule)
{
    const QString blocked = temp.path() + QStringLiteral("/blocked");
    QFile blocker(blocked);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Replaces the folder set in SetUp(). A file stands in its place, so no rule can be created
    // below it, not even by root.
    InstallMacroTable::instance().define(QStringLiteral("UdevRulesDir"), blocked, true);
    const std::string message
        = thrownMessage([&] { installKernelService(driver, name, QStringLiteral("FET"), false); });
    EXPECT_EQ(message.rfind("Cannot create KV MSP430 FET 1.1 : ", 0), 0u) << message;
    EXPECT_FALSE(isServiceRunning(name));
}

TEST_F(KernelService, NamesStayInsideTheRulesFolder)
{
    // A service name is a template; whatever it holds names one file of the folder, and no
    // text in it becomes a rule line.
    const QString hostile = QStringLiteral("../../x\nSUBSYSTEM==\"block\", MODE=\"0666\"");
    // The same text serves as driver path, name and description, so each place where a caller's
    // text can enter the rule is covered.
    installKernelService(hostile, hostile, hostile, false);
    const QString rule = kernelServiceRuleFile(hostile);
    EXPECT_EQ(QFileInfo(rule).absolutePath(), temp.path() + QStringLiteral("/rules.d"));
    // Had the line break been copied as it is, the text after it would start a line with
    // SUBSYSTEM=="block", which none of the accepted beginnings matches. Blank lines are allowed,
    // as split() yields one after a final line break.
    for (const QString& line : readText(rule).split(QLatin1Char('\n')))
        EXPECT_TRUE(line.isEmpty() || line.startsWith(QLatin1Char('#'))
            || line.startsWith(QStringLiteral("SUBSYSTEM==\"ppdev\""))
            || line.startsWith(QStringLiteral("SUBSYSTEM==\"usb\"")))
            << line.toStdString();
}

TEST(ShellFolders, AStagedRunWritesBelowTheStagingRootAndNamesTheFinalPlace)
{
    const QString data = qEnvironmentVariable("XDG_DATA_HOME");
    EXPECT_FALSE(isStaging());
    // Without DESTDIR a path passes through unchanged, so callers can use stagedPath() whether
    // they stage or not.
    EXPECT_EQ(stagedPath(QStringLiteral("/opt/x")), QStringLiteral("/opt/x"));
    EXPECT_EQ(programsFolder(false), data + QStringLiteral("/applications"));
    // As root the all-users folders and /opt are the system's; otherwise the user's.
    if (isAdministrator()) {
        EXPECT_EQ(programsFolder(true), QStringLiteral("/usr/local/share/applications"));
        EXPECT_EQ(programFilesDirectory(), QStringLiteral("/opt"));
    } else {
        EXPECT_EQ(programsFolder(true), data + QStringLiteral("/applications"));
        EXPECT_EQ(programFilesDirectory(), data);
    }

    const QString stage = makeTestFolder(QStringLiteral("stage"));
    // From here to the qunsetenv() at the end the whole process is staging. Keep to EXPECT in
    // between: a failing ASSERT would return with the variable still set and upset later tests.
    qputenv("DESTDIR", stage.toLocal8Bit());
    EXPECT_TRUE(isStaging());
    EXPECT_TRUE(isSystemInstall());
    // Whoever stages, the package's folders are the system's; the destination is where the
    // package puts it, and only the files go below the staging folder.
    EXPECT_EQ(programsFolder(false), stage + QStringLiteral("/usr/local/share/applications"));
    EXPECT_EQ(programsFolder(true), stage + QStringLiteral("/usr/local/share/applications"));
    EXPECT_EQ(mimeFolder(false), stage + QStringLiteral("/usr/local/share/mime"));
    // Stays without the staging root, because this path is the destination the installed program
    // will know. stagedPath() adds the root when files are written.
    EXPECT_EQ(programFilesDirectory(), QStringLiteral("/opt"));
    EXPECT_EQ(defaultUdevRulesDirectory(), stage + QStringLiteral("/etc/udev/rules.d"));
    EXPECT_EQ(stagedPath(QStringLiteral("/opt/a b/bin")), stage + QStringLiteral("/opt/a b/bin"));
    // Staging a staged path again changes nothing.
    EXPECT_EQ(stagedPath(stage + QStringLiteral("/opt")), stage + QStringLiteral("/opt"));
    qunsetenv("DESTDIR");
}

TEST(RegistryKeys, ValuesKeysAndEmptyKeys)
{
    const RegistryKey software = RegistryKey::softwareKey();
    ASSERT_TRUE(software.isValid());
    // The store must lie in the test area before anything is written, or the test would change the
    // user's own settings.
    EXPECT_TRUE(RegistryKey::storeFileName().startsWith(testRoot()));

    // The last argument decides whether a missing key is created (true) or the object is left
    // invalid (false). Backslashes and slashes both part the key names: the same key is opened
    // with slashes below.
    RegistryKey key(software, QStringLiteral("Tavolen Associates Limited\\Test\\Values"), true);
    ASSERT_TRUE(key.isValid());
    key.setString(QStringLiteral("DestDir"), QStringLiteral("/opt/a, b"));
    // The empty name is the key's default value, kept apart from the named ones.
    key.setString(QString(), QStringLiteral("default"));
    EXPECT_EQ(key.string(QStringLiteral("DestDir")), QStringLiteral("/opt/a, b"));
    EXPECT_EQ(key.string(QString()), QStringLiteral("default"));
    // Null, not merely empty, is how a missing value is told from one that was set to an empty
    // string.
    EXPECT_TRUE(key.string(QStringLiteral("Missing")).isNull());

    // Read back through another opening, as a later run would.
    RegistryKey again(RegistryKey::softwareKey(),
        QStringLiteral("Tavolen Associates Limited/Test/Values"), false);
    ASSERT_TRUE(again.isValid());
    EXPECT_EQ(again.string(QStringLiteral("DestDir")), QStringLiteral("/opt/a, b"));

    // The key goes in two steps: with DestDir left deleteIfEmpty() does nothing, and after the
    // last value is deleted it removes the key and makes this object invalid.
    key.deleteValue(QString());
    key.deleteIfEmpty();
    EXPECT_TRUE(key.isValid()) << "a key with one value stays";
    EXPECT_TRUE(
        RegistryKey(software, QStringLiteral("Tavolen Associates Limited/Test/Values"), false)
            .isValid());
    key.deleteValue(QStringLiteral("DestDir"));
    key.deleteIfEmpty();
    EXPECT_FALSE(key.isValid());
    EXPECT_FALSE(
        RegistryKey(software, QStringLiteral("Tavolen Associates Limited/Test/Values"), false)
            .isValid());

    // A created key exists while it is empty; one below a key that is not valid does not.
    RegistryKey empty(software, QStringLiteral("Tavolen Associates Limited/Test/Empty"), true);
    EXPECT_TRUE(
        RegistryKey(software, QStringLiteral("Tavolen Associates Limited/Test/Empty"), false)
            .isValid());
    // Values was removed above, so Empty is the one sub-key this test has left here. It alone must
    // keep the parent from being deleted.
    RegistryKey parent(software, QStringLiteral("Tavolen Associates Limited/Test"), false);
    ASSERT_TRUE(parent.isValid());
    parent.deleteIfEmpty();
    EXPECT_TRUE(parent.isValid()) << "a key with a sub-key stays";
    parent.deleteSubKeyIfEmpty(QStringLiteral("Empty"));
    EXPECT_FALSE(
        RegistryKey(software, QStringLiteral("Tavolen Associates Limited/Test/Empty"), false)
            .isValid());

    const RegistryKey none(software, QStringLiteral("No/Such/Key"), false);
    EXPECT_FALSE(none.isValid());
    // Asking for creation does not help below an invalid parent. Writing to such a key is silently
    // dropped and reading gives null, so callers need not test each key first.
    RegistryKey below(none, QStringLiteral("Child"), true);
    EXPECT_FALSE(below.isValid());
    below.setString(QStringLiteral("x"), QStringLiteral("y"));
    EXPECT_TRUE(below.string(QStringLiteral("x")).isNull());
}

} // namespace
