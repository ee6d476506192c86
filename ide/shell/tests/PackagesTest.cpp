// Support packages written by the core's package writer, installed into and removed from a
// scratch installation, and the pages made of what is installed.

#include "ShellTestSupport.h"

#include "core/EnvironmentSettings.h"
#include "core/FileUtils.h"
#include "core/GlobalMacros.h"
#include "core/ProjectSystem.h"
#include "ide/shell/InstalledPackages.h"
#include "ide/shell/VindleWindow.h"
#include "ide/widgets/FileDialog.h"
#include "ide/widgets/VindleStatusBar.h"
#include "objfmt/PackageArchive.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// One file to be packed. The name is the path the archive records, relative to the installation in
// ordinary cases; the time is in seconds since 1970 and is compared with st_mtime after
// installing.
struct Member {
    QString name;
    QByteArray bytes;
    bool readOnly = false;
    std::uint32_t time = 1700000000;
};

// Has no title attribute, so the page's title must be made from the board's maker and name. The
// files are deliberately out of page order and one sits inside a group, which lets the page test
// check sorting and nesting.
const QByteArray boardDescription = R"(<package board_manufacturer="Acme" board_name="Keyboard"
    cpu_manufacturer="Chipco" cpu_name="F149" version="1.2">
  <file file_name="$(VindleDir)/samples/keys.hzp" title="Key Demo"/>
  <file file_name="$(VindleDir)/doc/keys.htm" title="Key Guide"/>
  <file file_name="$(VindleDir)/targets/keys.xml" title="Key Map"/>
  <group title="ZZ"><file file_name="$(VindleDir)/targets/extra.c" title="Extra"/></group>
  <file file_name="$(VindleDir)/targets/after.c" title="After the group"/>
</package>)";

// The scratch folder holds the packages themselves at its top, their raw members in sources and
// the installation in orvane. Keeping these apart lets a test list the top folder and see nothing
// but package files.
class Packages : public ::testing::Test {
protected:
    void SetUp() override
    {
        installation = install.path() + QStringLiteral("/orvane");
        QDir().mkpath(installation);
        // The folder and the macro are set before the window is made, so that whatever it reads
        // from the installation comes from the scratch one.
        setVindleDir(installation);
        globalMacroTable.setMacro(QStringLiteral("VindleDir"), installation);
        window = fixture.makeWindow();
        setFileDialogChooser([this](const FileDialogRequest& request) {
            requests.append(request.caption + QLatin1Char('|') + request.okText);
            FileDialogAnswer answer;
            // Several files are answered as their folder followed by bare names, a single one as
            // its full path. For /t/a.hzq and /t/b.hzq the names are /t, a.hzq, b.hzq. The folder
            // is taken from the first file, so all files chosen together must lie in the same one.
            if (chosen.size() > 1) {
                answer.names.append(QFileInfo(chosen.first()).absolutePath());
                for (const QString& file : chosen)
                    answer.names.append(QFileInfo(file).fileName());
            } else {
                answer.names = chosen;
            }
            return answer;
        });
    }
    void TearDown() override
    {
        // The chooser holds this and the installation folder is global state; both are cleared so
        // that the next test does not start with this one's.
        setFileDialogChooser({});
        window.reset();
        setVindleDir(QString());
    }

    // A package file made by the package writer, in the compressed form when asked.
    QString package(const char* name, const QList<Member>& members, bool compressed = false)
    {
        QDir(install.path()).mkpath(QStringLiteral("sources"));
        PackageArchive archive;
        int n = 0;
        for (const Member& member : members) {
            // The raw bytes go under a numbered name such as acme.hzq-0, not under the member's
            // name. Names like ../sentinel/x therefore exist only inside the archive and cannot
            // misplace files while the package is being built.
            const QString source = install.path()
                + QStringLiteral("/sources/%1-%2").arg(QLatin1String(name)).arg(n++);
            QFile file(source);
            file.open(QIODevice::WriteOnly);
            file.write(member.bytes);
            // Closed before the archive gets the path, so that the bytes are flushed to disk by
            // then.
            file.close();
            // Expected rather than asserted: an ASSERT returns without a value, which does not
            // compile in a function that returns a QString. An empty member list skips the loop
            // and still gives a valid package.
            EXPECT_TRUE(archive.addMember(QFile::encodeName(source).toStdString(),
                member.name.toStdString(), 0, std::uint32_t(member.bytes.size()),
                member.readOnly ? 0 : 1, member.time));
        }
        const QString path = install.path() + QLatin1Char('/') + QLatin1String(name);
        // The compressed form takes two steps: the archive is written beside the target as .plain,
        // compressed to the final name, and the plain file is removed, so one package file
        // remains.
        const QString written = compressed ? path + QStringLiteral(".plain") : path;
        EXPECT_EQ(archive.write(QFile::encodeName(written).toStdString()), PackageArchive::Ok);
        archive.close();
        if (compressed) {
            EXPECT_TRUE(compressFile(written, path));
            QFile::remove(written);
        }
        return path;
    }

    QString installed(const QString& name) const { return installation + QLatin1Char('/') + name; }

    // Gives each child element of an installed list as its tag and filename, for example "include
    // acme_package.xml". A list that cannot be opened gives "(missing)", which keeps it distinct
    // from a list that exists and is empty.
    QStringList includes(const QString& list) const
    {
        QFile file(installed(list));
        if (!file.open(QIODevice::ReadOnly))
            return { QStringLiteral("(missing)") };
        QDomDocument document;
        document.setContent(file.readAll());
        QStringList names;
        for (QDomElement e = document.documentElement().firstChildElement(); !e.isNull();
             e = e.nextSiblingElement())
            names.append(e.tagName() + QLatin1Char(' ') + e.attribute(QStringLiteral("filename")));
        return names;
    }

    // The last status bar text, where the number of packages installed or removed is reported.
    QString note() const { return window->vindleStatusBar()->lastText(); }

    QTemporaryDir install;
    QString installation;
    ShellFixture fixture;
    std::unique_ptr<VindleWindow> window;
    QStringList chosen;
    QStringList requests;
};

} // namespace

TEST_F(Packages, InstallingWritesTheMembersWithTheirTimesAndRegistersThemOnce)
{
    // The two members differ in time and in write permission, so a mix-up between them, or the
    // current time in place of the recorded one, shows in the checks below.
    const QString file = package("acme.hzq",
        { { QStringLiteral("packages/acme_package.xml"), boardDescription, false, 1600000000 },
            { QStringLiteral("targets/acme/readme.txt"), "read me\n", true, 1500000000 } },
        true);
    chosen = { file };
    window->installPackage();
    EXPECT_EQ(requests, QStringList { QStringLiteral("Install Target Support Packages|&Install") });
    EXPECT_TRUE(fixture.questions.isEmpty()) << fixture.questions.join('|').toStdString();
    EXPECT_EQ(note(), QStringLiteral("1 Package Successfully Installed"));

    struct stat status;
    ASSERT_EQ(
        ::stat(QFile::encodeName(installed(QStringLiteral("targets/acme/readme.txt"))), &status),
        0);
    EXPECT_EQ(status.st_mtime, 1500000000);
    // The read-only mark of the member must arrive as a missing owner write bit; the description,
    // packed as writable, must keep that bit.
    EXPECT_EQ(status.st_mode & S_IWUSR, 0u);
    ASSERT_EQ(
        ::stat(QFile::encodeName(installed(QStringLiteral("packages/acme_package.xml"))), &status),
        0);
    EXPECT_EQ(status.st_mtime, 1600000000);
    EXPECT_NE(status.st_mode & S_IWUSR, 0u);
    QFile readme(installed(QStringLiteral("targets/acme/readme.txt")));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    EXPECT_EQ(readme.readAll(), QByteArray("read me\n"));

    // Just the description is registered, by its bare file name; the readme leaves no entry.
    EXPECT_EQ(includes(QStringLiteral("packages/installed_packages.xml")),
        QStringList { QStringLiteral("include acme_package.xml") });
    // The decompressed copy went elsewhere and is gone.
    EXPECT_EQ(
        QDir(install.path()).entryList(QDir::Files), QStringList { QStringLiteral("acme.hzq") });
    // The folder the package was chosen from is remembered in the settings.
    EXPECT_EQ(fixture.settings().packageDirectory->toStringList(), QStringList { install.path() });

    // Installing again meets files whose times equal the package's. Equal is not later, so no
    // overwrite question comes, and the registration is not entered twice.
    window->installPackage();
    EXPECT_EQ(includes(QStringLiteral("packages/installed_packages.xml")),
        QStringList { QStringLiteral("include acme_package.xml") });
    EXPECT_TRUE(fixture.questions.isEmpty()) << fixture.questions.join('|').toStdString();
}

TEST_F(Packages, ALaterInstalledFileIsOverwrittenOnlyWhenTheUserSays)
{
    const QString file = package("later.hzq",
        { { QStringLiteral("targets/later.txt"), "package text", false, 1500000000 } });
    chosen = { file };
    window->installPackage();
    const QString destination = installed(QStringLiteral("targets/later.txt"));
    QFile edited(destination);
    ASSERT_TRUE(edited.open(QIODevice::WriteOnly));
    edited.write("user text");
    edited.close();
    // The length 9 is that of "user text", and the time is 100 seconds past the member's
    // 1500000000, which makes the file on disk the later one.
    ASSERT_TRUE(writeFileWithTime(destination, 9, "user text", false, 1500000100));

    fixture.answers = { QMessageBox::No };
    window->installPackage();
    // Unlike No, which keeps this file and goes on, Cancel ends the whole installation.
    fixture.answers = { QMessageBox::Cancel };
    window->installPackage();
    const QString question = QStringLiteral("Install Package: ") + destination
        + QStringLiteral(" exists and is dated later than package file - overwrite?");
    // The messages of both runs add up: the question answered with No, the question answered with
    // Cancel, and the notice that follows the Cancel.
    EXPECT_EQ(fixture.questions,
        (QStringList {
            question, question, QStringLiteral("Package Installation: Installation Cancelled") }));
    QFile kept(destination);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("user text"));

    fixture.questions.clear();
    fixture.answers = { QMessageBox::Yes };
    // With Yes the older package text replaces the user's, and no notice follows the question.
    window->installPackage();
    EXPECT_EQ(fixture.questions, QStringList { question });
    QFile replaced(destination);
    ASSERT_TRUE(replaced.open(QIODevice::ReadOnly));
    EXPECT_EQ(replaced.readAll(), QByteArray("package text"));
}

TEST_F(Packages, MembersThatLeadOutsideTheInstallationWriteAndRemoveNothingThere)
{
    // The sentinel folder lies beside the installation, so ../sentinel/x would land in it if the
    // name were simply joined to the installation's path.
    const QString sentinel = install.path() + QStringLiteral("/sentinel");
    QDir().mkpath(sentinel);
    ASSERT_TRUE(QFile::link(sentinel, installed(QStringLiteral("link"))));
    // Four ways out: a step to the parent, an absolute path, a symbolic link that leaves the
    // installation, and the same link with a folder behind it that does not exist yet.
    const QStringList names = { QStringLiteral("../sentinel/x"), sentinel + QStringLiteral("/y"),
        QStringLiteral("link/z"), QStringLiteral("link/deeper/w") };
    QList<Member> members;
    for (const QString& name : names)
        members.append({ name, "outside", false, 1500000000 });
    // Placed last on purpose: it is installed only if the refusals before it do not stop the run.
    members.append({ QStringLiteral("targets/inside.txt"), "inside", false, 1500000000 });
    chosen = { package("escape.hzq", members) };
    // One Ok for each of the four refused members; without them the first report would end the
    // installation, as the last part of this test shows.
    fixture.answers = { QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok };
    window->installPackage();

    QStringList expected;
    for (const QString& name : names)
        expected.append(QStringLiteral("Install Package: Cannot create ")
            + (name.startsWith(QLatin1Char('/')) ? installation + QLatin1Char('/') + name
                                                 : installed(name))
            + QStringLiteral(" for writing"));
    EXPECT_EQ(fixture.questions, expected);
    // Folders are listed as well as files, so a "deeper" folder made on the way to link/deeper/w
    // would also be noticed.
    EXPECT_TRUE(QDir(sentinel).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_TRUE(QFileInfo::exists(installed(QStringLiteral("targets/inside.txt"))));
    // Refused members do not keep the package from being counted as installed.
    EXPECT_EQ(note(), QStringLiteral("1 Package Successfully Installed"));

    // Removing the package leaves what lies outside alone.
    for (const char* name : { "x", "y", "z" }) {
        QFile outside(sentinel + QLatin1Char('/') + QLatin1String(name));
        outside.open(QIODevice::WriteOnly);
    }
    fixture.questions.clear();
    fixture.answers.clear();
    window->unInstallPackage();
    EXPECT_EQ(QDir(sentinel).entryList(QDir::Files).size(), 3);
    EXPECT_FALSE(QFileInfo::exists(installed(QStringLiteral("targets/inside.txt"))));
    EXPECT_EQ(note(), QStringLiteral("1 Package Successfully Removed"));

    // The first "Cancel" ends the installation.
    fixture.questions.clear();
    // No answers are queued since they were cleared above. The run stops at the first report and
    // ends with "Installation Failed", whereas cancelling the overwrite question gives
    // "Installation Cancelled".
    window->installPackage();
    EXPECT_EQ(fixture.questions,
        (QStringList {
            expected.first(), QStringLiteral("Package Installation: Installation Failed") }));
}

TEST_F(Packages, AFileThatIsNoPackageIsReportedAndNotCounted)
{
    const QString text = install.path() + QStringLiteral("/notes.hzq");
    QFile notes(text);
    notes.open(QIODevice::WriteOnly);
    notes.write("just some notes, no package");
    notes.close();
    const QString empty = package("empty.hzq", {});
    // Two files make the chooser answer with a folder and bare names, so the full path in the
    // message also shows that they were joined again. The bad file comes first, and the good one
    // after it must still be installed.
    chosen = { text, empty };
    window->installPackage();
    EXPECT_EQ(fixture.questions,
        QStringList { QStringLiteral("Install Package: Cannot access ") + text });
    // A package without members counts as installed; the file that is no package does not.
    EXPECT_EQ(note(), QStringLiteral("1 Package Successfully Installed"));

    chosen = { empty, package("other.hzq", {}) };
    fixture.questions.clear();
    window->installPackage();
    EXPECT_TRUE(fixture.questions.isEmpty());
    // The note switches to the plural for two.
    EXPECT_EQ(note(), QStringLiteral("2 Packages Successfully Installed"));
}

// A list of the installation that the installation finds by itself and cannot read as its
// own (a FIFO in its place) is named with the cause, and not waited on.
TEST_F(Packages, AListThatIsAFifoIsNamedWithTheCause)
{
    chosen = { package(
        "acme.hzq", { { QStringLiteral("samples/acme/samples.xml"), "<examples/>" } }) };
    // The folder must be there before the installation runs, so that the FIFO can take the list's
    // place.
    ASSERT_TRUE(QDir().mkpath(installed(QStringLiteral("samples"))));
    const QString list = installed(QStringLiteral("samples/samples.xml"));
    // An ordinary open of a FIFO for reading blocks until a writer comes, and none ever does here.
    // If the list's kind were not checked, the test would hang rather than fail.
    ASSERT_EQ(::mkfifo(QFile::encodeName(list).constData(), 0600), 0);
    fixture.answers = { QMessageBox::Ok };
    window->installPackage();
    EXPECT_EQ(fixture.questions,
        QStringList { QStringLiteral("Install Package: Cannot access ") + list
            + QStringLiteral(": it is not a regular file") });
}

TEST_F(Packages, RemovingDeletesTheMembersAndTheirRegistration)
{
    // The description is packed read-only, so removal has to cope with a file that has no write
    // permission.
    chosen = { package("acme.hzq",
        { { QStringLiteral("packages/acme_package.xml"), boardDescription, true },
            { QStringLiteral("samples/acme/samples.xml"), "<examples/>" } }) };
    // A list that is not created is reported, and the user may go on.
    fixture.answers = { QMessageBox::Ok };
    window->installPackage();
    // The two lists differ: installed_packages.xml is created when it is absent, while
    // samples/samples.xml is reported as not accessible. After Ok the members are still installed.
    EXPECT_EQ(fixture.questions,
        QStringList { QStringLiteral("Install Package: Cannot access ")
            + installed(QStringLiteral("samples/samples.xml")) });
    ASSERT_TRUE(QFileInfo::exists(installed(QStringLiteral("packages/acme_package.xml"))));

    fixture.questions.clear();
    window->unInstallPackage();
    EXPECT_EQ(requests.last(), QStringLiteral("Remove Target Support Packages|&Remove"));
    EXPECT_FALSE(QFileInfo::exists(installed(QStringLiteral("packages/acme_package.xml"))));
    EXPECT_FALSE(QFileInfo::exists(installed(QStringLiteral("samples/acme/samples.xml"))));
    // An empty result means that the list is still there with no entries; a deleted list would
    // give "(missing)".
    EXPECT_TRUE(includes(QStringLiteral("packages/installed_packages.xml")).isEmpty());
    // Removal looks for the samples list as well and reports it under the same "Install Package"
    // caption as installing does.
    EXPECT_EQ(fixture.questions,
        QStringList { QStringLiteral("Install Package: Cannot access ")
            + installed(QStringLiteral("samples/samples.xml")) });
    EXPECT_EQ(note(), QStringLiteral("1 Package Successfully Removed"));

    // Without the list the removal says so and goes on.
    QFile::remove(installed(QStringLiteral("packages/installed_packages.xml")));
    fixture.questions.clear();
    window->unInstallPackage();
    // Only the first message is compared, as others may follow it. value(0) gives an empty string
    // if there were none, where indexing would go out of range.
    EXPECT_EQ(fixture.questions.value(0),
        QStringLiteral("Install Package: Cannot access ")
            + installed(QStringLiteral("packages/installed_packages.xml")));
    // Removal must not create the list it failed to find.
    EXPECT_FALSE(QFileInfo::exists(installed(QStringLiteral("packages/installed_packages.xml"))));
}

TEST_F(Packages, AMemberThatCannotBeDeletedIsNamedAndThePackageNotCounted)
{
    chosen = { package("busy.hzq",
        { { QStringLiteral("targets/busy"), "busy" },
            { QStringLiteral("targets/gone.txt"), "x" } }) };
    window->installPackage();
    // A folder in the member's place cannot be deleted as a file.
    const QString busy = installed(QStringLiteral("targets/busy"));
    // The member's file gives way to a folder of the same name. The inner folder keeps it from
    // being empty, so removing it as an empty folder would fail too.
    QFile::remove(busy);
    QDir().mkpath(busy + QStringLiteral("/inner"));
    window->unInstallPackage();
    EXPECT_EQ(fixture.questions,
        QStringList { QStringLiteral("Install Package: Cannot remove ") + busy });
    // A member that cannot be deleted does not stop the others from being removed.
    EXPECT_FALSE(QFileInfo::exists(installed(QStringLiteral("targets/gone.txt"))));
    // One failed member is enough for the package not to count, and zero takes the plural.
    EXPECT_EQ(note(), QStringLiteral("0 Packages Successfully Removed"));

    // Members already gone are no failure.
    QDir(busy).removeRecursively();
    fixture.questions.clear();
    window->unInstallPackage();
    EXPECT_TRUE(fixture.questions.isEmpty());
    EXPECT_EQ(note(), QStringLiteral("1 Package Successfully Removed"));
}

namespace {

// The attributes go into a package element as they stand; the title is what the pages must make of
// them.
struct TitleCase {
    const char* attributes;
    const char* title;
};

} // namespace

TEST_F(Packages, PagesNameUntitledPackagesByTheirBoardOrProcessor)
{
    // The maker is the board's, or the processor's if the board has none. A board name gets
    // "Board" added unless it already ends in that word in any letter case: Eval becomes Eval
    // Board, Keyboard and DevBOARD stay. Without a board name the processor's name is used before
    // its family, followed by "CPU".
    const TitleCase cases[] = {
        { R"(board_manufacturer="Acme" board_name="Keyboard")", "Acme Keyboard Support Package" },
        { R"(board_manufacturer="Acme" board_name="DevBOARD")", "Acme DevBOARD Support Package" },
        { R"(board_manufacturer="Acme" board_name="Eval")", "Acme Eval Board Support Package" },
        { R"(cpu_manufacturer="Chipco" board_name="Widget")",
            "Chipco Widget Board Support Package" },
        { R"(cpu_manufacturer="Chipco" cpu_family="F1xx")", "Chipco F1xx CPU Support Package" },
        { R"(cpu_manufacturer="Chipco" cpu_name="F149" cpu_family="F1xx")",
            "Chipco F149 CPU Support Package" },
    };
    // The descriptions and their list are written by hand, without an installation, so the test
    // depends on nothing but the reading of them.
    QDir(installation).mkpath(QStringLiteral("packages"));
    QByteArray list = "<packages>";
    int n = 0;
    for (const TitleCase& c : cases) {
        const QByteArray name = "p" + QByteArray::number(n++) + "_package.xml";
        // Local to the loop, so its destructor closes and flushes each description before the page
        // is asked for; the list, which lives longer, is closed explicitly.
        QFile description(installed(QStringLiteral("packages/") + QString::fromLatin1(name)));
        description.open(QIODevice::WriteOnly);
        description.write("<package " + QByteArray(c.attributes) + "/>");
        list += "<include filename=\"" + name + "\"/>";
    }
    QFile listFile(installed(QStringLiteral("packages/installed_packages.xml")));
    listFile.open(QIODevice::WriteOnly);
    listFile.write(list + "</packages>");
    listFile.close();

    QString title;
    // The title comes back through the second argument, the page through the return value.
    const QString page = window->dynamicPageText(QStringLiteral("dynamic://packages"), title);
    EXPECT_EQ(title, QStringLiteral("Installed Packages"));
    for (const TitleCase& c : cases) {
        const QString expected = QString::fromUtf8(c.title);
        EXPECT_TRUE(page.contains(QStringLiteral("<a href=\"dynamic:\\\\packages\\") + expected
            + QStringLiteral("\">") + expected + QStringLiteral("</a>")))
            << c.title;
        QString pageTitle;
        EXPECT_FALSE(
            window->dynamicPageText(QStringLiteral("dynamic:\\\\packages\\") + expected, pageTitle)
                .isEmpty())
            << c.title;
        EXPECT_EQ(pageTitle, expected);
    }
    QString keyboardTitle;
    // The spelling with forward slashes leads to the same kind of page. Its text names the board
    // as "Acme Eval", without the words that were added for the title.
    EXPECT_TRUE(
        window
            ->dynamicPageText(
                QStringLiteral("dynamic://packages/Acme Eval Board Support Package"), keyboardTitle)
            .startsWith(QStringLiteral(
                "<p>This package contains project templates, system files and example "
                "programs for the <b>Acme Eval</b>.</p>")));
}

TEST_F(Packages, APackagePageGroupsItsFilesAndShowsItsTextsAsText)
{
    // The second description escapes its markup for XML, so parsing it gives a real link and real
    // tags as plain strings. The pages must escape them again, or a package could place a working
    // action link in them.
    chosen = {
        package("acme.hzq",
            { { QStringLiteral("packages/acme_package.xml"), boardDescription },
                { QStringLiteral("packages/evil_package.xml"),
                    R"(<package title="&lt;a href=&quot;action://FileExit&quot;&gt;Exit&lt;/a&gt;" description="&lt;b&gt;bold&lt;/b&gt;" version="&lt;i&gt;"/>)" } })
    };
    window->installPackage();
    QString title;
    const QString list = window->dynamicPageText(QStringLiteral("dynamic://packages"), title);
    EXPECT_FALSE(list.contains(QStringLiteral("<a href=\"action:")));
    // Title and version are both shown as text, so their tags arrive as entities.
    EXPECT_TRUE(list.contains(QStringLiteral(
        "&lt;a href=&quot;action://FileExit&quot;&gt;Exit&lt;/a&gt;</a></td><td>&lt;i&gt;</td>")));
    // The address carries the title as parsed, not its escaped form, and must still find the
    // package. Its description then takes the place of the standard sentence about templates and
    // examples.
    const QString evil = window->dynamicPageText(
        QStringLiteral("dynamic://packages/<a href=\"action://FileExit\">Exit</a>"), title);
    EXPECT_EQ(evil, QStringLiteral("<p>&lt;b&gt;bold&lt;/b&gt;</p>"));

    const QString page = window->dynamicPageText(
        QStringLiteral("dynamic://packages/Acme Keyboard Support Package"), title);
    // The link holds the installation's path, so $(VindleDir) in the description must have been
    // expanded.
    auto row = [this](const char* path, const char* text) {
        return QStringLiteral("<tr><td><a href=\"file://") + installation + QLatin1Char('/')
            + QLatin1String(path) + QStringLiteral("\">") + QLatin1String(text)
            + QStringLiteral("</a></td></tr>");
    };
    auto group = [](const char* name) {
        return QStringLiteral("<table width=\"100%\" bgcolor=\"#f0f0f0\"><tr "
                              "bgcolor=\"#cccccc\"><td><b>")
            + QLatin1String(name) + QStringLiteral("</b></td></tr>");
    };
    // The .htm file goes under Documentation, the .hzp under Solution Files and the rest under
    // Other Files, in that order although the description starts with the solution. Within a part
    // the description's order stays: extra.c, from inside the group, comes between keys.xml and
    // after.c, and the group's own title ZZ does not appear.
    EXPECT_EQ(page,
        QStringLiteral("<p>This package contains project templates, system files and example "
                       "programs for the <b>Acme Keyboard</b>.</p>")
            + group("Documentation") + row("doc/keys.htm", "Key Guide") + QStringLiteral("</table>")
            + group("Solution Files") + row("samples/keys.hzp", "Key Demo")
            + QStringLiteral("</table>") + group("Other Files") + row("targets/keys.xml", "Key Map")
            + row("targets/extra.c", "Extra") + row("targets/after.c", "After the group")
            + QStringLiteral("</table>"));
}

TEST_F(Packages, WithoutPackagesTheListSaysSo)
{
    QString title;
    EXPECT_EQ(window->dynamicPageText(QStringLiteral("dynamic://packages"), title),
        QStringLiteral("<p>There are no packages currently installed.</p><p>To install a support "
                       "package click <b>Tools > Install Package</b>, select the package file you "
                       "wish to install using the file browser and then click "
                       "<b>Install</b>.</p>"));
    // An address that names no known page gives an empty text and must leave the caller's title as
    // it was.
    QString unchanged = QStringLiteral("kept");
    EXPECT_TRUE(window->dynamicPageText(QStringLiteral("dynamic://other/x"), unchanged).isEmpty());
    EXPECT_EQ(unchanged, QStringLiteral("kept"));
}

TEST(PackageMemberDestination, KeepsMembersInsideTheInstallation)
{
    QTemporaryDir root;
    const QString installation = root.path() + QStringLiteral("/inst");
    QDir().mkpath(installation + QStringLiteral("/real"));
    QDir().mkpath(root.path() + QStringLiteral("/outside"));
    // Two links with opposite outcomes: "out" leads outside the installation, "in" to a folder
    // within it. Being a link is no reason for refusal; where it leads decides.
    QFile::link(root.path() + QStringLiteral("/outside"), installation + QStringLiteral("/out"));
    QFile::link(installation + QStringLiteral("/real"), installation + QStringLiteral("/in"));
    // The name is judged by where it ends, whether or not the path exists: new/deep/a.txt is
    // accepted, while x/../../a.txt steps above the installation. An empty name and x/.. denote
    // the installation itself, not a file in it, and are refused, as is the link "out" on its own.
    const std::pair<const char*, bool> cases[] = { { "a.txt", true }, { "new/deep/a.txt", true },
        { "in/a.txt", true }, { "./a.txt", true }, { "", false }, { "../a.txt", false },
        { "x/../../a.txt", false }, { "x/..", false }, { "out/a.txt", false },
        { "out/new/a.txt", false }, { "out", false } };
    for (const auto& [name, inside] : cases) {
        const QString destination = packageMemberDestination(installation, QLatin1String(name));
        EXPECT_EQ(!destination.isEmpty(), inside) << name;
        if (inside) {
            // The accepted path is the plain join of the two parts: ./a.txt keeps its dot and
            // in/a.txt is not replaced by the link's target.
            EXPECT_EQ(destination, installation + QLatin1Char('/') + QLatin1String(name));
        }
    }
    // An absolute name is refused, not taken as relative to the installation.
    EXPECT_TRUE(packageMemberDestination(installation, QStringLiteral("/etc/passwd")).isEmpty());
}

TEST_F(Packages, AnOpenSolutionIsOpenedAgainUnlessTheExitCheckRefuses)
{
    const QString solution = fixture.exampleCopy(QStringLiteral("Sum.hzp"));
    window->openSolution(solution);
    ASSERT_TRUE(theProjectSystem->hasSolution());
    // Kept just to be compared: a different root after an installation shows that the solution was
    // loaded anew. It must not be dereferenced once the solution has been closed.
    ProjectElement* before = theProjectSystem->root();
    chosen = { package("empty.hzq", {}) };
    // With a build in progress the exit check refuses, so the solution must stay open with the
    // same root and the user is told why.
    window->showIdeState(VindleWindow::Building);
    window->installPackage();
    EXPECT_EQ(theProjectSystem->root(), before);
    EXPECT_EQ(fixture.questions,
        QStringList { QStringLiteral(
            "Install Package: You cannot exit/close while build is still in progress") });

    // Back in the idle state the check passes, and the same installation now closes the solution
    // and opens it again.
    window->showIdeState(VindleWindow::Idle);
    window->installPackage();
    ASSERT_TRUE(theProjectSystem->hasSolution());
    EXPECT_NE(theProjectSystem->root(), before);
    // Both paths are resolved first, because the temporary folder may be reached through a
    // symbolic link and the same file then has two spellings.
    EXPECT_EQ(QFileInfo(theProjectSystem->solutionFilePath()).canonicalFilePath(),
        QFileInfo(solution).canonicalFilePath());
    // The project system is global, so the solution is closed before the test ends.
    window->closeSolution();
}
