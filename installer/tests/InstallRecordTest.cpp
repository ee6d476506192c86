/*
 * Checks that an installer tree can be written out as XML and read back into a second tree without
 * loss. Most tests build an InstalledTree, turn it into text with installRecordText(), sometimes
 * edit that text, and feed it to readInstallRecordText() on a fresh tree. The tree is always
 * filled before a TestApplication is made over it, since the mode may change which items are
 * chosen. One test goes through a real file, whose place is set by the shared macro table.
 */
#include "InstallerTestSupport.h"

#include "installer/InstallConfigurationLists.h"
#include "installer/InstallItemKinds.h"
#include "installer/InstallMacros.h"
#include "installer/InstallRecord.h"

#include "core/FileUtils.h"

#include <QDir>

#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

using Item = InstallConfigurationItem;

// Takes the first item that collectByClass() finds for the class name of Kind, or null if there is
// none. The tests use the result without a null check, so the tree must hold an item of the kind
// asked for.
template <typename Kind> Kind* first(InstallConfigurationItem* root)
{
    QList<InstallConfigurationItem*> items;
    root->collectByClass(Kind::staticMetaObject.className(), items);
    return items.isEmpty() ? nullptr : qobject_cast<Kind*>(items.first());
}

// The product's tree after a custom installation with a few things set by hand.
struct InstalledTree {
    explicit InstalledTree(InstallApplication::Mode mode = InstallApplication::ModeCustom)
        : test(&tree, mode)
    {
        // The root comes first, so that whatever this call sets lower down cannot overwrite the
        // partial state given to the third item next.
        tree.setInstalled(Item::fullyInstalled, true);
        tree.childItems()[2]->setInstalled(Item::partiallyInstalled);
        auto* binaries = first<InstallArchiveConfigurationItem>(&tree);
        // Names that strain the format: a blank, a step upwards, an absolute path, a non-ASCII
        // letter and the characters XML reserves. All are plain text to the record and must come
        // back unchanged.
        binaries->setFiles({ QStringLiteral("has"), QStringLiteral("sub dir/a b.xml"),
            QStringLiteral("../../x"), QStringLiteral("/etc/hosts"), QStringLiteral("é &<>\"") });
        first<InstallNTDriverConfigurationItem>(&tree)->setAlreadyInstalled(true);
        auto* association = first<InstallFileAssociationConfigurationItem>(&tree);
        association->setLastAssociationName(QStringLiteral("other-editor.desktop"));
        // A custom choice: the samples are left out.
        InstallConfigurationItem* product = tree.childItems().last();
        product->childItems()[5]->setInstall(false);
    }
    // Declared before the application, which takes its address: members are built in this order
    // and destroyed in reverse, so the tree outlives its user.
    OrvaneInstallerConfigurationList tree;
    TestApplication test;
};

TEST(InstallRecord, WritingAndReadingBackRestoresTheTree)
{
    InstalledTree written;
    const QByteArray text = installRecordText(&written.tree);
    EXPECT_TRUE(text.startsWith("<!DOCTYPE Install>\n<configuration>")) << text.toStdString();
    // The names share one attribute, parted by &#10;. A raw line break would not do, as an XML
    // parser turns one inside an attribute into a blank.
    EXPECT_TRUE(text.contains(" files=\"has&#10;sub dir/a b.xml&#10;../../x&#10;/etc/hosts&#10;"))
        << text.toStdString();

    OrvaneInstallerConfigurationList read;
    QString error;
    ASSERT_TRUE(readInstallRecordText(&read, text, &error)) << error.toStdString();
    // Equal texts show that nothing written was lost in reading, but not that everything was
    // written. A property missing from both texts would pass here, so the checks below ask the
    // tree itself.
    EXPECT_EQ(installRecordText(&read), text);
    EXPECT_EQ(first<InstallArchiveConfigurationItem>(&read)->files(),
        first<InstallArchiveConfigurationItem>(&written.tree)->files());
    EXPECT_TRUE(first<InstallNTDriverConfigurationItem>(&read)->alreadyInstalled());
    EXPECT_EQ(first<InstallFileAssociationConfigurationItem>(&read)->lastAssociationName(),
        QStringLiteral("other-editor.desktop"));
    EXPECT_EQ(first<InstallFileAssociationConfigurationItem>(&read)->associationName(),
        QStringLiteral("$(Product) Project File"));
    EXPECT_EQ(read.childItems()[2]->installed(), Item::partiallyInstalled);
    EXPECT_FALSE(read.childItems().last()->childItems()[5]->installChosen());
    EXPECT_TRUE(read.childItems().last()->childItems()[4]->installChosen());
}

TEST(InstallRecord, TheFileIsXmlOfTypeInstall)
{
    InstalledTree written;
    defineTestMacros();
    const QString folder = makeTestFolder(QStringLiteral("record"));
    // Set after defineTestMacros(), so this folder is the value in force. $(InstallerDir) has to
    // follow it, as the record is looked for in the folder's bin.
    InstallMacroTable::instance().value(QStringLiteral("DestDir")) = folder;
    QDir().mkpath(folder + QStringLiteral("/bin"));
    ASSERT_TRUE(writeInstallRecord(&written.tree, QStringLiteral("$(InstallerDir)/IConf.xml")));
    const QString file = folder + QStringLiteral("/bin/IConf.xml");
    EXPECT_EQ(xmlDocumentType(file), QStringLiteral("Install"));
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    if (xmllint.isEmpty())
        GTEST_SKIP() << "xmllint is not installed";
    QProcess check;
    check.start(xmllint, { QStringLiteral("--noout"), file });
    ASSERT_TRUE(check.waitForFinished(30000));
    EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardError().toStdString();
    // Nothing is written where the folder cannot be.
    writeFile(folder + QStringLiteral("/blocked"), "a file");
    // DestDir now names a plain file, and no bin folder can exist below a file, whoever runs the
    // test.
    InstallMacroTable::instance().value(QStringLiteral("DestDir"))
        = folder + QStringLiteral("/blocked");
    EXPECT_FALSE(writeInstallRecord(&written.tree, QStringLiteral("$(InstallerDir)/IConf.xml")));
}

TEST(InstallRecord, ATypicalRecordLeavesOutTheFullAndUnchosenItems)
{
    InstallConfigurationList tree;
    new Item(&tree, QStringLiteral("T"), QString(), 1, true, Item::allPlatforms);
    auto* full = new Item(&tree, QStringLiteral("F"), QString(), 2, true, Item::allPlatforms);
    new Item(&tree, QStringLiteral("O"), QString(), 3, true, Item::allPlatforms);
    // Chosen by hand before the application is made. The typical mode must override it: the second
    // element expected below has install="false".
    full->setInstall(true);
    TestApplication test(&tree, InstallApplication::ModeTypical);
    const QByteArray text = installRecordText(&tree);
    EXPECT_TRUE(
        text.contains("<InstallConfigurationItem install=\"true\" installed=\"0\" name=\"\"/>\n"
                      "        <InstallConfigurationItem install=\"false\" installed=\"0\" "
                      "name=\"\"/>\n        <InstallConfigurationItem install=\"false\""))
        << text.toStdString();
}

TEST(InstallRecord, ReadingStopsAtTheFirstMismatchAndBadTextChangesNothing)
{
    InstalledTree written;
    const QByteArray text = installRecordText(&written.tree);

    // Without files an archive stays unknown and its check reads the source again.
    OrvaneInstallerConfigurationList withoutFiles;
    QByteArray edited = text;
    const qsizetype at = edited.indexOf(" files=\"");
    // The search text is 8 characters long, so at + 8 is the first character of the value and the
    // next quote closes it; quotes within the value are escaped. With at = 10 and the closing
    // quote at 30, 21 characters go, the quote included.
    edited.remove(at, edited.indexOf('"', at + 8) - at + 1);
    ASSERT_TRUE(readInstallRecordText(&withoutFiles, edited, nullptr));
    EXPECT_FALSE(first<InstallArchiveConfigurationItem>(&withoutFiles)->filesKnown());

    // Another class's element in the place of the uninstall shortcut (the fifth item).
    OrvaneInstallerConfigurationList mismatched;
    QByteArray other = text;
    const qsizetype shortcut = other.indexOf("<InstallShortcutConfigurationItem");
    // The old class name has 32 letters and the new one 31, so a blank fills the gap. The + 1
    // keeps the opening bracket.
    other.replace(shortcut + 1, 32, "InstallArchiveConfigurationItem ");
    EXPECT_FALSE(readInstallRecordText(&mismatched, other, nullptr));
    // Reading fills the tree as it goes and does not roll back: the third item keeps what was read
    // before the mismatch, while the fifth and sixth stay as they were built.
    EXPECT_EQ(mismatched.childItems()[2]->installed(), Item::partiallyInstalled);
    EXPECT_EQ(mismatched.childItems()[4]->installed(), Item::notInstalled);
    EXPECT_EQ(mismatched.childItems()[5]->installed(), Item::notInstalled);

    // Text that cannot be parsed sets the error string; well-formed text with the wrong elements
    // fails with that string empty. In the first row a value stands ahead of the break, and even
    // so it must not reach the tree.
    const struct {
        const char* text;
        bool parseError;
    } bad[] = {
        { "<configuration><InstallConfigurationList installed=\"2\">", true },
        { "not xml at all", true },
        { "", true },
        { "<configuration/>", false },
        { "<other><InstallConfigurationList installed=\"2\"/></other>", false },
    };
    for (const auto& c : bad) {
        OrvaneInstallerConfigurationList untouched;
        QString error;
        EXPECT_FALSE(readInstallRecordText(&untouched, c.text, &error)) << c.text;
        EXPECT_EQ(!error.isEmpty(), c.parseError) << c.text;
        EXPECT_EQ(untouched.installed(), Item::notInstalled) << c.text;
    }
    // A value that is not of its property's type leaves the property as it was.
    InstallConfigurationList wrongValue;
    // A bad value is no mismatch, so the read as a whole still succeeds.
    EXPECT_TRUE(readInstallRecordText(&wrongValue,
        "<configuration><InstallConfigurationList installed=\"7\" "
        "install=\"yes\"/></configuration>",
        nullptr));
    EXPECT_EQ(wrongValue.installed(), Item::notInstalled);
}

} // namespace
