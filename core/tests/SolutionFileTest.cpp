/*
 * Checks how solutions are saved, opened, linked and converted, using real files in a temporary
 * directory. A test either builds a tree through the project system or plants file text with
 * write(), then runs an open, save or link and compares the resulting bytes, tree or error. Load
 * failures arrive as thrown SolutionLoadError objects, which openError() turns into values. Failed
 * saves show up as a false result from saveSolution() or a thrown SolutionSaveError. Tests that
 * call xmllintAccepts() need the xmllint program on the search path.
 */
#include "SolutionFixture.h"

#include "core/GlobalMacros.h"
#include "core/ProjectElement.h"
#include "core/ProjectSystem.h"
#include "core/SolutionFile.h"
#include "core/tests/FileSizeLimit.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace {

// Elements with their attributes sorted, children in order; comments and layout dropped.
QString canonicalTree(const QDomElement& e)
{
    // Builds one line of text per tree, so a mismatch prints readably. For example <a y='1'
    // x='2'><b/></a> becomes a[x=2,y=1](b[]).
    QStringList attributes;
    const QDomNamedNodeMap map = e.attributes();
    for (int i = 0; i < map.count(); ++i)
        attributes.append(map.item(i).nodeName() + u'=' + map.item(i).nodeValue());
    // A QDomNamedNodeMap promises no particular order, so without the sort equal elements could
    // give different texts.
    std::sort(attributes.begin(), attributes.end());
    QString text = e.tagName() + u'[' + attributes.join(u',') + u']';
    // Stepping from element to element passes over comments, processing instructions and character
    // data, while the order of the child elements still counts.
    for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
        text += u'(' + canonicalTree(c) + u')';
    return text;
}

// Input that does not parse gives a marker that no parsed tree can equal, because the text of a
// tree always has a bracket after the tag name.
QString canonicalTree(const QByteArray& bytes)
{
    QDomDocument d;
    if (!d.setContent(bytes))
        return QStringLiteral("<unparsable>");
    return canonicalTree(d.documentElement());
}

// GoogleTest constructs this fixture anew for each test, so every test starts with an empty
// directory and no elements. The member order matters: build registers itself as theBuildSystem
// before system is constructed, and on destruction system goes first and the directory last.
class SolutionFileTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }

    // Creates the parent directories first, because QFile does not make them. The destructor of f
    // flushes and closes the file, so the content is on disk when the helper returns. A failed
    // ASSERT here leaves this helper but not the test that called it.
    void write(const QString& name, const QByteArray& text) const
    {
        QDir().mkpath(QFileInfo(path(name)).absolutePath());
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }

    // A file that cannot be opened reads as an empty array, just like an empty file. A check that
    // some text is absent should therefore stand beside one that other text is present.
    QByteArray read(const QString& name) const
    {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Returns the load error as a value so that a test can examine its fields, or nullopt when the
    // file opened. An exception of another type passes through and fails the test.
    std::optional<SolutionLoadError> openError(const QString& file)
    {
        try {
            system.openSolution(file);
        } catch (const SolutionLoadError& e) {
            return e;
        }
        return std::nullopt;
    }

    // Tests well-formedness with an independent parser. QProcess::execute returns a negative
    // number if the program cannot be started or crashes, so a missing xmllint counts as a
    // rejection.
    static bool xmllintAccepts(const QString& file)
    {
        return QProcess::execute(QStringLiteral("xmllint"), { QStringLiteral("--noout"), file })
            == 0;
    }

    QTemporaryDir dir;
    RecordingBuildSystem build;
    TestProjectSystem system;
};

const QByteArray header = "<!DOCTYPE Orvane_Project_File>\n";

TEST_F(SolutionFileTest, OwnOutputReadsBackToTheSameBytes)
{
    ProjectElement* s = system.newSolution(QStringLiteral("app"), dir.path());
    ProjectElement* p = system.newProject(s, QStringLiteral("Prüfstand"), dir.path(), "Executable");
    ProjectElement* sources = system.newFolder(p, QStringLiteral("Source Files"), "c;h");
    system.addFileByFilter(p, QStringLiteral("main.c"));
    system.addFileByFilter(p, QStringLiteral("$(VindleDir)/src/crt0.s43"));
    // The folder's filter is c;h, so adding main.c by filter must have put a file in it.
    ASSERT_NE(sources->firstChild(), nullptr);
    ProjectSystem::setElementProperty(
        p, "c_preprocessor_definitions", "Debug", "A=\"x & <y>\"\n\tB='z';C=\xe2\x82\xac");
    ProjectSystem::setElementProperty(s, "inherited_configurations", "Debug", "Common");
    // This character lies outside the 16-bit range, so QString holds it as two surrogates, which
    // must be written as a single UTF-8 sequence.
    ProjectSystem::setElementProperty(p, "emoji", "Common", QString::fromUtf8("\xf0\x9f\x98\x80"));

    ASSERT_TRUE(system.saveSolution(s));
    const QByteArray first = read("app.hzp");
    // The literal stops right after the two bytes of ü, because the next letter of the name, f, is
    // a hex digit and would be taken into the escape.
    EXPECT_TRUE(first.startsWith(
        header + "<solution Name=\"app\" version=\"1\">\n  <project Name=\"Pr\xc3\xbc"));
    EXPECT_TRUE(first.endsWith("</solution>\n"));
    EXPECT_TRUE(xmllintAccepts(path("app.hzp")));

    system.openSolution(path("app.hzp"));
    // The project is looked up afresh, so the checks below see what was read from the file and not
    // the elements built above.
    ProjectElement* again
        = ProjectSystem::findElementByName(system.root(), QStringLiteral("Prüfstand"));
    ASSERT_NE(again, nullptr);
    const PropertyClass definitions(
        "c_preprocessor_definitions", PropertyClass::String, "", "", "");
    EXPECT_EQ(ProjectSystem::elementPropertyValue(again, &definitions, "Debug"),
        QStringLiteral("A=\"x & <y>\"\n\tB='z';C=\u20ac"));
    // Loading must not count as a change, and saving the loaded tree must give the same bytes as
    // the first save.
    EXPECT_FALSE(system.isSolutionModified());
    ASSERT_TRUE(system.saveSolution(system.root()));
    EXPECT_EQ(read("app.hzp"), first);

    // A save that cannot reach the disk fails and keeps the saved solution.
    ProjectSystem::setElementProperty(again, "emoji", "Common", QStringLiteral("changed"));
    {
        // The enclosing braces end the life of this object before the file is read back.
        FileSizeLimit full(0);
        EXPECT_FALSE(system.saveSolution(system.root()));
    }
    EXPECT_EQ(read("app.hzp"), first);
    // The exact list also shows that the failed save left no temporary file behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList { "app.hzp" });
}

TEST_F(SolutionFileTest, ForeignLayoutKeepsElementsOrderAndValues)
{
    // Mixes layouts a save would not produce: an XML declaration, single quotes, attributes in
    // varying order, a comment, a processing instruction and no final newline. The value of x
    // parses to an ampersand, the letter A and a double quote, so the saved file may spell it
    // differently and still match. The empty attribute hidden must survive too.
    const QByteArray text = "<?xml version='1.0' encoding='UTF-8'?>\n"
                            "<!DOCTYPE Orvane_Project_File>\n"
                            "<!-- written by hand -->\n"
                            "<solution version='1' Name='hand'>\n"
                            "<project Name='b'><?note skipped?>\n"
                            "    <file file_name='z.c' Name='z.c'><configuration Name='Debug' "
                            "build_exclude_from_build='Yes'/></file>\n"
                            "    <folder Name='f'/>\n"
                            "    <file Name='a.c' file_name='a.c'/>\n"
                            "</project>\n"
                            "<project Name='a' x='&amp;&#65;&quot;'/>\n"
                            "<configuration Name='Release' hidden=''/>\n"
                            "</solution>";
    write("hand.hzp", text);
    system.openSolution(path("hand.hzp"));
    ASSERT_TRUE(system.saveSolution(system.root()));
    const QByteArray saved = read("hand.hzp");
    // Trees are compared instead of bytes, since quoting, indentation and attribute order may
    // change in a save while elements, their order and their values may not.
    EXPECT_EQ(canonicalTree(saved), canonicalTree(text));
    EXPECT_FALSE(saved.startsWith("<?xml"));
    EXPECT_TRUE(xmllintAccepts(path("hand.hzp")));
}

TEST_F(SolutionFileTest, StagedChangesAreNotWritten)
{
    ProjectElement* s = system.newSolution(QStringLiteral("s"), dir.path());
    ProjectElement* p = system.newProject(s, QStringLiteral("p"), dir.path(), "Executable");
    ProjectSystem::setElementProperty(p, "macros", "Common", "A=1");
    // The value set from here on is staged until discardChanges(). The save falls in between, so
    // it must write the earlier A=1 and not the pending A=2.
    system.beginChanges();
    ProjectSystem::setElementProperty(p, "macros", "Common", "A=2");
    ASSERT_TRUE(system.saveSolution(s));
    system.discardChanges();
    EXPECT_TRUE(read("s.hzp").contains("macros=\"A=1\""));
    EXPECT_FALSE(read("s.hzp").contains("A=2"));
}

// A value for a configuration the element did not have yet: the discarded set leaves
// neither the value nor an empty configuration; a committed one keeps both.
TEST_F(SolutionFileTest, AConfigurationMadeForAStagedValueGoesWithTheSet)
{
    ProjectElement* s = system.newSolution(QStringLiteral("s"), dir.path());
    ProjectElement* p = system.newProject(s, QStringLiteral("p"), dir.path(), "Executable");
    ASSERT_TRUE(system.saveSolution(s));
    const QByteArray before = read("s.hzp");
    // The discarding pass has to come first: it expects the file to equal the first save, which no
    // longer holds once the other pass has committed and saved A=2.
    for (const bool commit : { false, true }) {
        system.beginChanges();
        ProjectSystem::setElementProperty(p, "macros", "Debug", "A=2");
        if (commit)
            system.commitChanges();
        else
            system.discardChanges();
        // The solution was saved just before, so after a discard it must count as unmodified, and
        // after a commit as modified.
        EXPECT_EQ(ProjectSystem::isModified(s, true), commit);
        ASSERT_TRUE(system.saveSolution(s));
        EXPECT_EQ(read("s.hzp") == before, !commit);
        EXPECT_EQ(p->configuration("Debug") != nullptr, commit);
        EXPECT_EQ(ProjectSystem::elementPropertyValue(p, system.macrosProperty(), "Debug"),
            commit ? "A=2" : "");
    }
}

TEST_F(SolutionFileTest, BadFilesFailWithTheirErrorAndLeaveNoSolutionOpen)
{
    write("foreign.hzp", "<!DOCTYPE Orvane_Session_File>\n<session/>\n");
    write("nodoctype.hzp", "<solution version=\"1\"/>");
    write("wrongtop.hzp", header + "<project Name=\"p\"/>");
    write("empty.hzp", "");
    write("broken.hzp", header + "<solution version=\"1\">\n  <project Name=\"p\">\n</solution>\n");
    write("truncated.hzp", header + "<solution version=\"1\">\n  <project Na");
    write("unknown.hzp",
        header
            + "<solution version=\"1\">\n  <project Name=\"p\">\n    <widget/>\n"
              "  </project>\n</solution>\n");
    write("text.hzp", header + "<solution version=\"1\">\n  stray words\n</solution>\n");
    // The byte e9 starts a multi-byte sequence in UTF-8, but a quote follows it, so the file
    // cannot be decoded.
    write("notutf8.hzp", header + "<solution Name=\"\xe9\" version=\"1\"/>");
    QDir().mkpath(path("folder.hzp"));
    QByteArray deep = header + "<solution version=\"1\"><project Name=\"p\">";
    for (int i = 0; i < 300; ++i)
        deep += "<folder Name=\"f\">";
    write("deep.hzp", deep);

    struct Case {
        const char* file;
        // Zero where the whole message is compared; one where the wording comes from the parser
        // and just has to be non-empty.
        qint32 kind;
        const char* message; // for syntax errors: empty, the parser's text is not pinned
        // Zero skips the check of the line number.
        qint32 line;
    };
    const Case cases[] = {
        { "missing.hzp", 0, " does not exist", 0 },
        { "folder.hzp", 0, " cannot access", 0 },
        { "foreign.hzp", 0, " not a solution file", 0 },
        { "nodoctype.hzp", 0, " not a solution file", 0 },
        { "wrongtop.hzp", 0, " not a solution file", 0 },
        { "empty.hzp", 1, "", 1 },
        { "broken.hzp", 1, "", 4 },
        { "truncated.hzp", 1, "", 3 },
        { "unknown.hzp", 0, " unknown element \"widget\" (line 4, column 5)", 4 },
        { "text.hzp", 0, " unexpected content (line 3, column 3)", 3 },
        { "notutf8.hzp", 1, "", 0 },
        { "deep.hzp", 1, "", 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Opens a solution before each case, so that the null root below shows the failed load
        // closed it, and not merely that nothing was open.
        system.newSolution(QStringLiteral("open"), dir.path());
        const auto error = openError(path(c.file));
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->fileName, path(c.file));
        EXPECT_EQ(error->kind, c.kind);
        if (c.kind == 0) {
            EXPECT_EQ(error->message.toStdString(), c.message);
        } else {
            EXPECT_FALSE(error->message.isEmpty());
        }
        if (c.line) {
            EXPECT_EQ(error->line, c.line);
        }
        EXPECT_EQ(system.root(), nullptr);
        // The list must be empty again after a failure, so that nothing from one case carries over
        // into the next.
        EXPECT_TRUE(system.loadingFiles().isEmpty());
    }
}

TEST_F(SolutionFileTest, ImportCyclesFailNamingTheAbsolutePath)
{
    write("self.hzp",
        header
            + "<solution Name=\"self\" version=\"1\"><import file_name=\"self.hzp\"/></solution>");
    // Import paths are relative to the importing file: a.hzp leads to sub/b.hzp, whose ../a.hzp
    // leads back to a.hzp.
    write("a.hzp",
        header + "<solution Name=\"a\" version=\"1\"><import file_name=\"sub/b.hzp\"/></solution>");
    write("sub/b.hzp",
        header + "<solution Name=\"b\" version=\"1\"><import file_name=\"../a.hzp\"/></solution>");
    // Makes sub/loop a symbolic link to sub itself, so one file can be reached under endlessly
    // many paths. The directory sub exists by now because sub/b.hzp was written into it.
    QFile::link(path("sub"), path("sub/loop"));
    write("link.hzp",
        header
            + "<solution Name=\"l\" version=\"1\"><import "
              "file_name=\"sub/loop/link2.hzp\"/></solution>");
    write("sub/link2.hzp",
        header
            + "<solution Name=\"l2\" version=\"1\"><import "
              "file_name=\"loop/link2.hzp\"/></solution>");

    const struct {
        const char* open;
        // The path under which the file is met again. In the last case link.hzp imports
        // sub/loop/link2.hzp, which imports loop/link2.hzp beside itself, giving
        // sub/loop/loop/link2.hzp. Both are the same file, so comparing path texts alone would not
        // find the cycle.
        const char* repeated;
    } cases[] = {
        { "self.hzp", "self.hzp" },
        { "a.hzp", "a.hzp" },
        { "link.hzp", "sub/loop/loop/link2.hzp" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.open);
        const auto error = openError(path(c.open));
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->message, QStringLiteral(" solution already loaded"));
        // absoluteFilePath() does not resolve symbolic links, so the error is expected to carry
        // the path as the imports spelled it.
        EXPECT_EQ(error->fileName, QFileInfo(path(c.repeated)).absoluteFilePath());
        EXPECT_EQ(system.root(), nullptr);
    }
}

TEST_F(SolutionFileTest, ImportsAreFoundBesideTheImportingFileAndInTheInstallation)
{
    // The macro table is global and outlives this fixture, so the old value is kept here and put
    // back at the end of the test.
    const QString previousInstall = globalMacroTable.macroValue(QStringLiteral("VindleDir"));
    globalMacroTable.setMacro(QStringLiteral("VindleDir"), path("install"));
    write("install/targets/lib.hzp",
        header + "<solution Name=\"lib\" version=\"1\"><project Name=\"l\"/></solution>");
    write("work/part.hzp",
        header + "<solution Name=\"part\" version=\"1\"><project Name=\"q\"/></solution>");
    // A decoy in the current directory must not be taken for the importing file's neighbour.
    write("part.hzp", header + "<solution Name=\"decoy\" version=\"1\"/>");
    // Laid out the way a save writes it, with two-space indents and a final newline, so that the
    // saved file can be compared byte for byte below.
    const QByteArray top = header
        + "<solution Name=\"top\" version=\"1\">\n"
          "  <import file_name=\"part.hzp\"/>\n"
          "  <import file_name=\"$(VindleDir)/targets/lib.hzp\"/>\n"
          "</solution>\n";
    write("work/top.hzp", top);
    const QString previousDir = QDir::currentPath();
    QDir::setCurrent(dir.path());

    system.openSolution(path("work/top.hzp"));
    // The current directory belongs to the whole process, so it is restored before any assertion
    // can leave the test early.
    QDir::setCurrent(previousDir);
    ProjectElement* root = system.root();
    ASSERT_NE(root, nullptr);
    // Imported solutions become children of the importing one, in the order of their import
    // elements.
    ProjectElement* part = root->firstChild();
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->name(), QStringLiteral("part"));
    EXPECT_TRUE(part->isLinked());
    ASSERT_NE(part->nextSibling(), nullptr);
    EXPECT_EQ(part->nextSibling()->name(), QStringLiteral("lib"));
    // The name keeps the macro unexpanded, so that a save writes the import as it was and not the
    // path of this installation.
    EXPECT_EQ(part->nextSibling()->fileName(), QStringLiteral("$(VindleDir)/targets/lib.hzp"));
    // The three are top, part and lib.
    EXPECT_EQ(system.solutions().size(), 3);
    EXPECT_FALSE(system.isSolutionModified());

    // Nothing has changed since loading, so the root is marked by hand to be saved. The result
    // must again hold two import elements and none of the imported content.
    system.root()->setModified(true);
    system.saveAll();
    EXPECT_EQ(read("work/top.hzp"), top);
    globalMacroTable.setMacro(QStringLiteral("VindleDir"), previousInstall);
}

TEST_F(SolutionFileTest, MissingImportNamesTheImportedFile)
{
    write("top.hzp",
        header
            + "<solution Name=\"top\" version=\"1\"><import file_name=\"gone.hzp\"/></solution>");
    const auto error = openError(path("top.hzp"));
    ASSERT_TRUE(error.has_value());
    // The error must name the file that could not be found, not top.hzp, which was read without
    // trouble.
    EXPECT_EQ(error->fileName, dir.path() + QStringLiteral("/gone.hzp"));
    EXPECT_EQ(error->message, QStringLiteral(" does not exist"));
    EXPECT_EQ(system.root(), nullptr);
}

TEST_F(SolutionFileTest, LinkedSolutionIsSavedInItsOwnFileOnlyWhenChanged)
{
    write("lib/lib.hzp",
        header + "<solution Name=\"lib\" version=\"1\">\n  <project Name=\"l\"/>\n</solution>\n");
    ProjectElement* s = system.newSolution(QStringLiteral("app"), dir.path());
    system.newProject(s, QStringLiteral("p"), dir.path(), "Executable");
    ProjectElement* lib = system.linkSolution(s, path("lib/lib.hzp"));
    // The link was given as an absolute path but is kept relative to the directory of the linking
    // solution.
    EXPECT_EQ(lib->fileName(), QStringLiteral("lib/lib.hzp"));
    EXPECT_TRUE(s->isModified());
    const QByteArray libBefore = read("lib/lib.hzp");
    QFile::remove(path("lib/lib.hzp"));
    write("lib/lib.hzp", libBefore);
    // Rewriting the file with identical bytes would not show in its content, so the modification
    // time is what reveals whether saveAll() touched it.
    const QDateTime stamp = QFileInfo(path("lib/lib.hzp")).lastModified();

    system.saveAll();
    EXPECT_TRUE(read("app.hzp").contains("  <import file_name=\"lib/lib.hzp\"/>\n"));
    // The linked solution's project must not be copied into app.hzp. The closing quote in the
    // search text keeps it from matching the name lib.
    EXPECT_FALSE(read("app.hzp").contains("Name=\"l\""));
    EXPECT_EQ(QFileInfo(path("lib/lib.hzp")).lastModified(), stamp);
    EXPECT_FALSE(system.isSolutionModified());

    // Changes an element inside the linked solution, so lib.hzp must be written this time.
    ProjectSystem::setElementProperty(lib->firstChild(), "macros", "Common", "X=1");
    system.saveAll();
    const QByteArray libAfter = read("lib/lib.hzp");
    EXPECT_TRUE(libAfter.startsWith(header + "<solution Name=\"lib\" version=\"1\">\n"));
    // The attribute file_name belongs to the import element in app.hzp; the linked file must not
    // record its own location.
    EXPECT_FALSE(libAfter.contains("file_name"));
    EXPECT_TRUE(libAfter.contains("macros=\"X=1\""));
    EXPECT_TRUE(lib->isLinked());
    EXPECT_EQ(lib->fileName(), QStringLiteral("lib/lib.hzp"));
    EXPECT_FALSE(system.isSolutionModified());
}

TEST_F(SolutionFileTest, FailedLinkLeavesTheOpenSolutionUntouched)
{
    write("app.hzp",
        header + "<solution Name=\"app\" version=\"1\"><project Name=\"p\"/></solution>");
    write("back.hzp",
        header
            + "<solution Name=\"back\" version=\"1\"><import file_name=\"app.hzp\"/></solution>");
    // The project stands before an import that does not exist, so the link fails with valid
    // content already ahead of the fault.
    write("bad.hzp",
        header
            + "<solution Name=\"bad\" version=\"1\"><project Name=\"t\" "
              "template_name=\"x\"/><import file_name=\"none.hzp\"/></solution>");
    system.openSolution(path("app.hzp"));
    ProjectElement* root = system.root();

    // The four cases are linking the open file to itself, a file that imports the open one, a file
    // with a missing import, and a missing file.
    for (const char* file : { "app.hzp", "back.hzp", "bad.hzp", "none.hzp" }) {
        SCOPED_TRACE(file);
        EXPECT_THROW(system.linkSolution(root, path(file)), SolutionLoadError);
        EXPECT_EQ(system.root(), root);
        // The open solution has the single child p, so a null sibling shows that nothing was
        // attached.
        EXPECT_EQ(root->firstChild()->nextSibling(), nullptr);
        EXPECT_FALSE(system.isSolutionModified());
        EXPECT_EQ(system.solutions().size(), 1);
        // Project t in bad.hzp has a template_name, and no trace of it may remain here after the
        // failed link.
        EXPECT_TRUE(system.templateElements().isEmpty());
    }
}

TEST_F(SolutionFileTest, OlderLayoutIsConvertedAndSavedInTheCurrentOne)
{
    // This layout has no version attribute, refers to projects by uuid, nests a folder and a file
    // inside a configuration and puts filter directly on the folder. The dependency on U-LIB comes
    // before the project with that uuid, so its name is not known until further down the file.
    write("old.hzp",
        header
            + "<solution Name=\"old\" uuid=\"S1\">\n"
              "  <project Name=\"app\" uuid=\"U-APP\">\n"
              "    <configuration Name=\"Common\" project_dependencies=\"U-LIB;;U-GONE\">\n"
              "      <folder Name=\"Source Files\" uuid=\"F1\" filter=\"c;h\"/>\n"
              "      <file file_name=\"x.c\" Name=\"x.c\"/>\n"
              "    </configuration>\n"
              "    <folder Name=\"Docs\" filter=\"txt\">\n"
              "      <configuration Name=\"Common\" build_exclude_from_build=\"Yes\"/>\n"
              "    </folder>\n"
              "  </project>\n"
              "  <project Name=\"lib\" uuid=\"U-LIB\"/>\n"
              "</solution>\n");
    system.openSolution(path("old.hzp"));
    ProjectElement* app = ProjectSystem::findElementByName(system.root(), QStringLiteral("app"));
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(system.uuidNames().value(QStringLiteral("U-LIB")), QStringLiteral("lib"));
    QString dependencies;
    app->configurationProperty("Common", "project_dependencies", dependencies);
    // U-LIB is replaced by the project's name, while U-GONE matches no project and disappears:
    // U-LIB;;U-GONE becomes lib followed by one separator.
    EXPECT_EQ(dependencies, QStringLiteral("lib;"));
    // The configuration's children come out after it, in reverse order.
    ProjectElement* moved = app->firstChild()->nextSibling();
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->kind(), ProjectElement::File);
    EXPECT_EQ(moved->nextSibling()->name(), QStringLiteral("Source Files"));
    QString filter;
    // The filter attribute of the folder has become a property of its Common configuration.
    moved->nextSibling()->configurationProperty("Common", "filter", filter);
    EXPECT_EQ(filter, QStringLiteral("c;h"));
    ProjectElement* docs = app->findFolder(QStringLiteral("Docs"));
    ASSERT_NE(docs, nullptr);
    // Docs already had a Common configuration, so the filter must join it there without displacing
    // build_exclude_from_build.
    QString docsFilter;
    docs->configurationProperty("Common", "filter", docsFilter);
    EXPECT_EQ(docsFilter, QStringLiteral("txt"));
    EXPECT_TRUE(docs->configuration("Common")->hasProperty("build_exclude_from_build"));
    // Conversion alone does not mark the solution as modified, so the old file stays as it is
    // until someone saves.
    EXPECT_FALSE(system.isSolutionModified());

    ASSERT_TRUE(system.saveSolution(system.root()));
    const QByteArray saved = read("old.hzp");
    EXPECT_TRUE(saved.contains("<solution Name=\"old\" version=\"1\">"));
    EXPECT_FALSE(saved.contains("uuid"));
    // One each for app, Source Files and Docs. The file x.c and the project lib have no properties
    // that need one.
    EXPECT_EQ(saved.count("<configuration Name=\"Common\""), 3);
    EXPECT_TRUE(xmllintAccepts(path("old.hzp")));
}

TEST_F(SolutionFileTest, FailedSaveKeepsTheOldFileAndTheModifiedState)
{
    ProjectElement* s = system.newSolution(QStringLiteral("s"), dir.path());
    ProjectElement* p = system.newProject(s, QStringLiteral("p"), dir.path(), "Executable");
    ASSERT_TRUE(system.saveSolution(s));
    const QByteArray before = read("s.hzp");

    // A property the file format cannot carry: nothing is written, not even in part.
    ProjectSystem::setElementProperty(p, "bad name", "Common", "x");
    EXPECT_FALSE(system.saveSolution(s));
    EXPECT_EQ(read("s.hzp"), before);
    EXPECT_TRUE(system.isSolutionModified());
    // Takes the unwritable name out again, so that the next save can fail on the value alone.
    p->configuration("Common")->removeProperty("bad name");
    // XML 1.0 does not allow the character U+0001, not even as a character reference, so escaping
    // cannot rescue this value.
    ProjectSystem::setElementProperty(p, "ok", "Common", QStringLiteral("a\x01"));
    EXPECT_FALSE(system.saveSolution(s));
    EXPECT_EQ(read("s.hzp"), before);
    p->configuration("Common")->removeProperty("ok");

    // A target that cannot be written.
    QDir().mkpath(path("taken.hzp"));
    // Unlike saveSolution(), which returns false, saveSolutionAs() reports failure by throwing an
    // error that holds the solution concerned.
    try {
        system.saveSolutionAs(s, path("taken.hzp"));
        ADD_FAILURE() << "saved over a folder";
    } catch (const SolutionSaveError& e) {
        EXPECT_EQ(e.solution, s);
    }
    EXPECT_TRUE(system.isSolutionModified());
    EXPECT_TRUE(QFileInfo(path("taken.hzp")).isDir());
    // QDir::Files leaves out the folder taken.hzp, so the list would show a temporary file left by
    // one of the failed saves.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList { "s.hzp" });

    // A successful save keeps the file's mode.
    QFile::setPermissions(path("s.hzp"), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    system.saveSolutionAs(s, path("s.hzp"));
    // Qt reports the rights of the current user beside those of the owner, so ReadUser and
    // WriteUser appear although they were not set above.
    EXPECT_EQ(QFile::permissions(path("s.hzp")),
        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser
            | QFile::ReadGroup);
    EXPECT_FALSE(system.isSolutionModified());
}

TEST_F(SolutionFileTest, AFileWithoutAWriteBitIsNotReplaced)
{
    ProjectElement* s = system.newSolution(QStringLiteral("s"), dir.path());
    system.saveSolutionAs(s, path("s.hzp"));
    QFile file(path("s.hzp"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    // Renaming a new file over an old one needs write permission on the directory, not on the
    // file, so a save done that way would succeed unless it respects the file's own mode.
    QFile::setPermissions(path("s.hzp"), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    ProjectSystem::setElementProperty(s, "macros", "Common", "X=1");
    try {
        system.saveSolutionAs(s, path("s.hzp"));
        ADD_FAILURE() << "replaced a read-only file";
    } catch (const SolutionSaveError& e) {
        EXPECT_EQ(e.solution, s);
        // The plain report: the file could not be opened for writing.
        EXPECT_TRUE(e.cause.isEmpty()) << e.cause.toStdString();
    }
    EXPECT_TRUE(system.isSolutionModified());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    file.close();

    // With the write bit back the same save goes through, which shows that the mode was what
    // stopped it.
    QFile::setPermissions(path("s.hzp"), QFile::ReadOwner | QFile::WriteOwner);
    system.saveSolutionAs(s, path("s.hzp"));
    EXPECT_FALSE(system.isSolutionModified());
}

TEST_F(SolutionFileTest, LinkedSolutionWhoseSaveFailedStaysModified)
{
    write("lib/lib.hzp",
        header + "<solution Name=\"lib\" version=\"1\"><project Name=\"l\"/></solution>");
    ProjectElement* s = system.newSolution(QStringLiteral("app"), dir.path());
    ProjectElement* lib = system.linkSolution(s, path("lib/lib.hzp"));
    // Saves everything first, so that the change below leaves the linked solution as the one with
    // something to write.
    system.saveAll();
    ProjectSystem::setElementProperty(lib, "macros", "Common", "Y=2");
    QFile::remove(path("lib/lib.hzp"));
    // A directory in place of the file makes writing the linked solution fail.
    QDir().mkpath(path("lib/lib.hzp"));
    try {
        system.saveAll();
        ADD_FAILURE() << "saved over a folder";
    } catch (const SolutionSaveError& e) {
        // The error must point to the linked solution, not to the one that links it.
        EXPECT_EQ(e.solution, lib);
    }
    EXPECT_TRUE(lib->isModified());
    EXPECT_TRUE(lib->isLinked());
    // The link path must come through the failed save unchanged, since app.hzp refers to the
    // linked file by it.
    EXPECT_EQ(lib->fileName(), QStringLiteral("lib/lib.hzp"));
    EXPECT_TRUE(system.isSolutionModified());
}

TEST_F(SolutionFileTest, OpenEmitsSolutionLoadedAfterIndexing)
{
    write("s.hzp", header + "<solution Name=\"s\" version=\"1\"><project Name=\"p\"/></solution>");
    int emitted = 0;
    QStringList namesSeen;
    // The slot runs synchronously inside openSolution(), so namesSeen records what projectNames()
    // returned at the moment of the signal. If the signal came before indexing, p would be missing
    // from it.
    QObject::connect(&system, &ProjectSystem::solutionLoaded, [&] {
        ++emitted;
        namesSeen = system.projectNames();
    });
    system.openSolution(path("s.hzp"));
    EXPECT_EQ(emitted, 1);
    EXPECT_EQ(namesSeen, QStringList { "p" });
    EXPECT_EQ(system.root()->fileInfo().absoluteFilePath(), path("s.hzp"));
}

} // namespace
