/*
 * Installs and removes a file association, then reads the outcome back through the desktop's own
 * tools and from the files written. A test may first make another program the default, then
 * installs the item and checks which default is left once it is removed. The order matters,
 * because the item records the default it finds while installing and relies on that record when
 * removing.
 */
#include "InstallerTestSupport.h"

#include "installer/InstallItemKinds.h"
#include "installer/InstallMacros.h"
#include "installer/InstallServices.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

// Both names follow from the type name given in association(): "$(Product) Project File" expands
// to "Halvex for MSP430 Project File", which becomes lower case with dashes for spaces. A change
// there has to be repeated here.
const QString type = QStringLiteral("application/x-halvex-for-msp430-project-file");
const QString ours = QStringLiteral("x-halvex-for-msp430-project-file.desktop");

// Joins standard output and error, so an empty result means the tool printed nothing at all; the
// exit code is not looked at. A tool that fails to start or runs past 30 seconds gives a text that
// no test expects. The list must not be empty, as its first entry is the program.
QString run(const QStringList& command)
{
    QProcess process;
    process.start(command.first(), command.mid(1));
    if (!process.waitForFinished(30000))
        return QStringLiteral("(no answer)");
    return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError())
        .trimmed();
}

// The .hzp type of the user (all users needs root's folders), against the desktop's own
// tools: xdg-mime, update-mime-database and desktop-file-validate.
class Association : public testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp also keeps the test body from running, so no body meets the unset test
        // pointer.
        for (const char* tool :
            { "xdg-mime", "update-mime-database", "desktop-file-validate", "mimetype" })
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                GTEST_SKIP() << tool << " is not installed";
        test = std::make_unique<TestApplication>(&root, InstallApplication::ModeTypical);
        applications = programsFolder(false);
    }
    InstallFileAssociationConfigurationItem* association()
    {
        auto* item = new InstallFileAssociationConfigurationItem(0, QStringLiteral(".hzp"),
            QStringLiteral("Halvex Project File"), QStringLiteral("$(Product) Project File"), &root,
            QStringLiteral(".hzp File Association"), QString(), 0, true,
            InstallConfigurationItem::allPlatforms);
        // The "%1" of this command appears in the desktop entry as %f without quotes, and
        // $(DestDir) appears expanded.
        item->addVerb(QStringLiteral("&Open with $(Product) $(Version)"),
            QStringLiteral("\"$(DestDir)/bin/orvane\" \"%1\""));
        return item;
    }
    // Another program that opens the type, made its default.
    void otherProgram(const QString& id)
    {
        // The entry is written before xdg-mime is told about it, so that the default names a
        // program that exists; removal makes a difference there.
        writeFile(applications + QLatin1Char('/') + id,
            "[Desktop Entry]\nType=Application\nName=Other\nExec=/bin/true %f\nMimeType="
                + type.toUtf8() + ";\n");
        run({ QStringLiteral("xdg-mime"), QStringLiteral("default"), id, type });
    }
    QString queryDefault()
    {
        return run({ QStringLiteral("xdg-mime"), QStringLiteral("query"), QStringLiteral("default"),
            type });
    }

    // Members are destroyed in reverse order, so root has to stay declared before test, which was
    // given its address.
    InstallConfigurationList root;
    std::unique_ptr<TestApplication> test;
    QString applications;
};

TEST_F(Association, TheTypeOpensWithTheIdeAndThePreviousDefaultComesBack)
{
    otherProgram(QStringLiteral("other-editor.desktop"));
    ASSERT_EQ(queryDefault(), QStringLiteral("other-editor.desktop"));
    InstallFileAssociationConfigurationItem* item = association();
    EXPECT_EQ(item->typeName(), type);

    item->installItem();
    EXPECT_EQ(item->lastAssociationName(), QStringLiteral("other-editor.desktop"));
    item->checkItem();
    EXPECT_EQ(item->installed(), InstallConfigurationItem::fullyInstalled);
    const QString entry = applications + QLatin1Char('/') + ours;
    // The validator is silent about a correct entry, so the empty string rules out warnings as
    // well as errors.
    EXPECT_EQ(run({ QStringLiteral("desktop-file-validate"), entry }), QString());
    EXPECT_TRUE(readFile(entry).contains("\nExec=\""
        + InstallApplication::expandMacros(QStringLiteral("$(DestDir)")).toUtf8()
        + "/bin/orvane\" %f\n"))
        << readFile(entry).toStdString();
    // The same file is queried again after the removal. Which type it has then depends on the
    // desktop's database, so that check only demands a different one.
    const QString file = makeTestFolder(QStringLiteral("projects")) + QStringLiteral("/a.hzp");
    writeFile(file, "<!DOCTYPE solution><solution/>");
    EXPECT_EQ(run({ QStringLiteral("xdg-mime"), QStringLiteral("query"), QStringLiteral("filetype"),
                  file }),
        type);
    EXPECT_EQ(configuredDefaultApplication(type), ours);

    item->removeItem();
    item->checkItem();
    EXPECT_EQ(item->installed(), InstallConfigurationItem::notInstalled);
    EXPECT_FALSE(QFileInfo::exists(entry));
    EXPECT_EQ(configuredDefaultApplication(type), QStringLiteral("other-editor.desktop"));
    EXPECT_EQ(queryDefault(), QStringLiteral("other-editor.desktop"));
    EXPECT_NE(run({ QStringLiteral("xdg-mime"), QStringLiteral("query"), QStringLiteral("filetype"),
                  file }),
        type);
}

TEST_F(Association, WithoutAPreviousDefaultOursIsTheDefaultAndGoesAgain)
{
    InstallFileAssociationConfigurationItem* item = association();
    item->installItem();
    EXPECT_EQ(item->lastAssociationName(), QString());
    EXPECT_EQ(queryDefault(), ours);
    item->removeItem();
    EXPECT_EQ(configuredDefaultApplication(type), QString());
    EXPECT_EQ(queryDefault(), QString());
}

TEST_F(Association, ADefaultAnotherProgramTookOverIsLeftAlone)
{
    otherProgram(QStringLiteral("other-editor.desktop"));
    InstallFileAssociationConfigurationItem* item = association();
    item->installItem();
    // The default changes hands after the installation, so removal must compare the current
    // default with its own entry before giving back the recorded other-editor.desktop.
    otherProgram(QStringLiteral("third-editor.desktop"));
    item->removeItem();
    EXPECT_EQ(configuredDefaultApplication(type), QStringLiteral("third-editor.desktop"));
}

TEST_F(Association, APreviousDefaultThatIsGoneIsNotGivenBack)
{
    otherProgram(QStringLiteral("other-editor.desktop"));
    InstallFileAssociationConfigurationItem* item = association();
    item->installItem();
    // Only the entry file goes; the item still holds its name. Giving that name back would leave a
    // default that opens nothing.
    QFile::remove(applications + QStringLiteral("/other-editor.desktop"));
    item->removeItem();
    EXPECT_EQ(configuredDefaultApplication(type), QString());
    // A recorded name is only ever a name: one with a path in it names no entry.
    EXPECT_FALSE(applicationEntryExists(QStringLiteral("../../../etc/passwd.desktop")));
}

} // namespace
