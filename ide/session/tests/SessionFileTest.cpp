/*
 * Saves and loads real session files through SessionManager, with SessionWindowDouble as the main
 * window and small participants in place of the tool windows. The round trip checks the written
 * file with the external xmllint program, then closes all editors and compares what load brings
 * back. The other tests feed hand-written files to load, or make save meet an awkward target. Each
 * test has its own temporary folder, so the tests share no files.
 */
#include "SessionWindowDouble.h"
#include "ide/services/SessionManager.h"
#include "ide/services/SessionObject.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A participant that keeps one attribute and notes every call.
struct Participant : SessionObject {
    explicit Participant(QString value = {})
        : value(std::move(value))
    {
    }
    void saveSession(QDomDocument&, QDomElement& element) override
    {
        element.setAttribute(QStringLiteral("value"), value);
    }
    // A null element is noted as "(null)", which tells a participant without an element in the
    // file from one whose attribute is missing or empty; those give an empty string. The list also
    // shows how often the call came.
    void loadSession(const QDomDocument&, const QDomElement& element) override
    {
        loads.append(element.isNull() ? QStringLiteral("(null)")
                                      : element.attribute(QStringLiteral("value")));
    }
    QString value;
    QStringList loads;
};

// Waits for xmllint to end. If the program cannot be started the result is an empty string, so the
// comparisons fail rather than pass unnoticed. Trimming drops the line break that follows the
// printed value.
QString xpath(const QString& file, const QString& expression)
{
    QProcess xmllint;
    xmllint.start(QStringLiteral("xmllint"), { QStringLiteral("--xpath"), expression, file });
    xmllint.waitForFinished();
    return QString::fromUtf8(xmllint.readAllStandardOutput()).trimmed();
}

// A file that cannot be opened reads as empty, the same as an empty file.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed ASSERT leaves only this function; the calling test is marked as failed but runs on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Lines long and many enough for the caret and the view to move anywhere asked.
QByteArray longText()
{
    QByteArray text;
    for (int i = 0; i < 200; ++i)
        text
            += "        mov.w #" + QByteArray::number(i) + ", r15 ; " + QByteArray(120, 'x') + '\n';
    return text;
}

// The folder is the first member and so is destroyed last, after the window and the editors over
// its files.
class SessionFileTest : public ::testing::Test {
protected:
    SessionFileTest()
    {
        manager.setHost(&window);
        // Registered against the alphabet on purpose for the checks: the round trip expects Autos,
        // Breakpoints, Watch1 in the file, an order that does not follow registration.
        manager.registerObject(QStringLiteral("Watch1"), &watch);
        manager.registerObject(QStringLiteral("Breakpoints"), &breakpoints);
        manager.registerObject(QStringLiteral("Autos"), &autos);
        sessionPath = dir.filePath(QStringLiteral("Demo.hzs"));
    }

    QString file(const QString& name, const QByteArray& text)
    {
        const QString path = dir.filePath(name);
        writeFile(path, text);
        return path;
    }

    QTemporaryDir dir;
    SessionWindowDouble window;
    SessionManager manager;
    Participant watch { QStringLiteral("w") };
    Participant breakpoints { QStringLiteral("b") };
    Participant autos { QStringLiteral("a") };
    QString sessionPath;
};

TEST_F(SessionFileTest, DocumentsComeBackInTheirEditorsWhereTheyWere)
{
    // The umlaut and the sharp s make the path depend on the file's text encoding surviving both
    // directions.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Grüße")));
    const QString first = file(QStringLiteral("Grüße/main.s"), longText());
    const QString second = file(QStringLiteral("second.s"), longText());
    const QString gone = file(QStringLiteral("gone.s"), longText());
    const QString page = file(QStringLiteral("page.htm"), "<p>one</p>\n<p>two</p>\n<p>three</p>\n");
    const QString bytes = file(QStringLiteral("data.bin"), QByteArray(64, '\x5a'));

    struct Place {
        int line, column, top, left;
    };
    // All places lie inside the 200 lines of longText, whose lines are over 120 characters long.
    // Each has a different caret and view, so a mix-up of records or of line and column would
    // show.
    const Place places[] = { { 120, 17, 100, 9 }, { 5, 3, 0, 0 }, { 40, 2, 30, 1 } };
    VindleCodeEdit* codes[] = { window.add<VindleCodeEdit>(first),
        window.add<VindleCodeEdit>(second), window.add<VindleCodeEdit>(gone) };
    for (int i = 0; i < 3; ++i) {
        codes[i]->goToPosition(places[i].line, places[i].column);
        codes[i]->setTopLine(places[i].top);
        codes[i]->setLeftColumn(places[i].left);
    }
    HTMLEdit* html = window.add<HTMLEdit>(page);
    html->goToPosition(2, 4);
    window.openBinaryFile(bytes);
    // An untitled document has no path to reopen. It is the sixth of seven editors here, and the
    // file is expected to hold only six records.
    window.add<VindleCodeEdit>(QString());
    // A disassembly view of a file is recorded without an editor and opened by its type.
    const QString listing = file(QStringLiteral("view.s"), longText());
    // Built by hand because add() uses the default constructor, while the last argument here asks
    // for debug mode 2, the disassembly.
    auto view = std::make_unique<VindleCodeEdit>(nullptr, Qt::WindowFlags {}, 2);
    view->load(Path(listing));
    view->goToPosition(50, 5);
    window.editors.push_back(std::move(view));
    // Differs from the document's own path, so the check at the end can tell the two recorded
    // paths apart.
    codes[0]->setSourcePath(Path(QStringLiteral("/elsewhere/main.s")));
    // The second editor is the active one, not the first or last, so focusing either of those by
    // default would fail the test.
    window.active = codes[1];
    window.setBuildConfiguration(QStringLiteral("Release"));
    window.setActiveProject(QStringLiteral("App"));

    ASSERT_TRUE(manager.save(sessionPath));

    QProcess xmllint;
    xmllint.start(QStringLiteral("xmllint"), { QStringLiteral("--noout"), sessionPath });
    ASSERT_TRUE(xmllint.waitForFinished());
    EXPECT_EQ(xmllint.exitCode(), 0) << xmllint.readAllStandardError().toStdString();
    const QByteArray text = readAll(sessionPath);
    EXPECT_TRUE(text.startsWith("<!DOCTYPE Orvane_for_MSP430_Session_File>"))
        << text.left(60).data();
    EXPECT_FALSE(text.contains("<?xml"));
    QStringList children;
    const int count = xpath(sessionPath, QStringLiteral("count(/session/*)")).toInt();
    // XPath counts positions from 1, hence the loop from 1 up to and including count.
    for (int i = 1; i <= count; ++i)
        children.append(xpath(sessionPath, QStringLiteral("name(/session/*[%1])").arg(i)));
    EXPECT_EQ(children,
        QStringList({ "Autos", "Breakpoints", "Watch1", "Files", "SessionWindowDouble" }));
    // Three code files, the HTML page, the binary file and the disassembly view.
    EXPECT_EQ(xpath(sessionPath, QStringLiteral("count(/session/Files/SessionOpenFile)")), "6");
    EXPECT_EQ(xpath(sessionPath, QStringLiteral("string(/session/Files/SessionOpenFile[1]/@path)")),
        first);
    EXPECT_EQ(xpath(sessionPath,
                  QStringLiteral("string(/session/SessionWindowDouble/@buildConfiguration)")),
        "Release");

    // Destroys the editors, so codes and html dangle from here on; the checks below fetch the
    // reopened editors from the window.
    window.closeAll();
    window.setBuildConfiguration(QString());
    window.setActiveProject(QString());
    // The record of this file stays in the session, and load is expected to pass over it and still
    // succeed.
    ASSERT_TRUE(QFile::remove(gone));
    ASSERT_TRUE(manager.load(sessionPath));

    EXPECT_EQ(window.buildConfiguration(), QStringLiteral("Release"));
    EXPECT_EQ(window.activeProject(), QStringLiteral("App"));
    EXPECT_EQ(watch.loads, QStringList { "w" });
    // Only openFile adds to this list, so a single entry shows that the other documents came
    // through the call for their own editor kind.
    EXPECT_EQ(window.opened, QStringList { "file:view.s" });
    // Six records less the deleted file. The order is that of the records: first, second, page,
    // data and the view.
    ASSERT_EQ(window.editors.size(), 5u);
    // Only the first two places are compared, as the third belonged to the deleted file.
    const int kept[] = { 0, 1 };
    for (int i : kept) {
        auto* code = qobject_cast<VindleCodeEdit*>(window.editors[i].get());
        ASSERT_TRUE(code);
        EXPECT_FALSE(qobject_cast<HTMLEdit*>(code));
        EXPECT_EQ(code->caret().line, places[i].line);
        EXPECT_EQ(code->caret().column, places[i].column);
        EXPECT_EQ(code->topLine(), places[i].top);
        EXPECT_EQ(code->leftColumn(), places[i].left);
    }
    EXPECT_EQ(Path(first),
        static_cast<Edit*>(qobject_cast<VindleCodeEdit*>(window.editors[0].get()))->path());
    auto* reopenedPage = qobject_cast<HTMLEdit*>(window.editors[2].get());
    ASSERT_TRUE(reopenedPage);
    EXPECT_EQ(reopenedPage->caret().line, 2);
    EXPECT_EQ(reopenedPage->caret().column, 4);
    EXPECT_TRUE(qobject_cast<BinaryEdit*>(window.editors[3].get()));
    auto* reopenedView = qobject_cast<VindleCodeEdit*>(window.editors[4].get());
    ASSERT_TRUE(reopenedView);
    EXPECT_EQ(reopenedView->caret().line, 0) << "a view comes back without its place";
    EXPECT_EQ(qobject_cast<VindleCodeEdit*>(window.editors[0].get())->sourcePath().toString(),
        QStringLiteral("/elsewhere/main.s"));
    // The active document was the second editor, and it has kept index 1 because the deleted file
    // came after it.
    EXPECT_EQ(window.focused, window.editors[1].get());
}

// With no record there is nothing to focus, so the pointer stays null. The last two lines check
// that the manager passes clearDebugViews on to its host exactly once.
TEST_F(SessionFileTest, NoDocumentsGiveAnEmptyFilesElementAndLeaveTheFocus)
{
    ASSERT_TRUE(manager.save(sessionPath));
    EXPECT_EQ(xpath(sessionPath, QStringLiteral("count(/session/Files/*)")), "0");
    ASSERT_TRUE(manager.load(sessionPath));
    EXPECT_TRUE(window.editors.empty());
    EXPECT_EQ(window.focused, nullptr);
    manager.clearDebugViews();
    EXPECT_EQ(window.debugViewsCleared, 1);
}

TEST_F(SessionFileTest, OnlyWhatTheWriterWritesIsRead)
{
    const QString source = file(QStringLiteral("a.s"), "nop\n");
    // Mixes known and foreign content: an unknown child of Files, a record with neither an editor
    // mark nor a caret, and two attributes, windowTitle and enabled, that name properties
    // inherited from QWidget.
    const QString foreign = "<!DOCTYPE Orvane_for_MSP430_Session_File>\n"
                            "<session>\n"
                            " <Autos value=\"a1\"/>\n"
                            " <Files>\n"
                            "  <Other path=\""
        + source
        + "\" useTextEdit=\"1\"/>\n"
          "  <SessionOpenFile path=\""
        + source
        + "\" selected=\"1\"/>\n"
          " </Files>\n"
          " <SessionWindowDouble windowTitle=\"taken\" enabled=\"false\" activeProject=\"App\"/>\n"
          "</session>\n";
    writeFile(sessionPath, foreign.toUtf8());
    // Set beforehand, so that a restored "taken" would be noticed.
    window.setWindowTitle(QStringLiteral("mine"));
    ASSERT_TRUE(manager.load(sessionPath));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("mine"));
    EXPECT_TRUE(window.isEnabled());
    EXPECT_EQ(window.activeProject(), QStringLiteral("App"));
    EXPECT_EQ(autos.loads, QStringList { "a1" });
    // The file has no Breakpoints element, yet the participant is still called, once, with a null
    // element.
    EXPECT_EQ(breakpoints.loads, QStringList { "(null)" });
    // The foreign child is passed over; the record without an editor mark opens by type.
    EXPECT_EQ(window.opened, QStringList { "file:a.s" });
    ASSERT_EQ(window.editors.size(), 1u);
    // The record's selected="1" is what brings the focus here.
    EXPECT_EQ(window.focused, window.editors[0].get());
}

// The file is well-formed, so load succeeds, but what lies under the foreign root is not used:
// each participant gets one call with a null element and no document opens.
TEST_F(SessionFileTest, ARootOtherThanSessionRestoresNothing)
{
    const QString source = file(QStringLiteral("a.s"), "nop\n");
    writeFile(sessionPath,
        ("<other><Autos value=\"x\"/><Files><SessionOpenFile path=\"" + source
            + "\"/></Files></other>")
            .toUtf8());
    ASSERT_TRUE(manager.load(sessionPath));
    for (Participant* p : { &autos, &breakpoints, &watch })
        EXPECT_EQ(p->loads, QStringList { "(null)" });
    EXPECT_TRUE(window.editors.empty());
}

// A missing file and one with mismatched tags both make load return false. Unlike with a foreign
// root, the participants are then not called at all, so they keep their state.
TEST_F(SessionFileTest, UnreadableOrMalformedFilesRestoreNothing)
{
    EXPECT_FALSE(manager.load(dir.filePath(QStringLiteral("missing.hzs"))));
    writeFile(sessionPath, "<session><Autos value=\"x\"></session>");
    EXPECT_FALSE(manager.load(sessionPath));
    EXPECT_TRUE(autos.loads.isEmpty());
}

TEST_F(SessionFileTest, AFailedSaveWritesNothingAndKeepsTheOldFile)
{
    // A folder where the file should be.
    const QString folder = dir.filePath(QStringLiteral("Folder.hzs"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Folder.hzs")));
    EXPECT_FALSE(manager.save(folder));
    EXPECT_TRUE(QFileInfo(folder).isDir());

    // A name at the length limit saves through a temporary of a shorter name of its own,
    // which does not stay.
    const QString longName = dir.filePath(QString(251, u'n') + QStringLiteral(".hzs"));
    // 251 letters and the four characters of ".hzs" make a name of 255, so a temporary named by
    // adding a suffix to it would be too long.
    const QByteArray old = "<!DOCTYPE Orvane_for_MSP430_Session_File>\n<old/>\n";
    writeFile(longName, old);
    EXPECT_TRUE(manager.save(longName)) << manager.lastError().toStdString();
    EXPECT_TRUE(readAll(longName).contains("<session")) << readAll(longName).constData();
    // Hidden files are listed too, so a temporary with a leading dot would be counted. Folder.hzs
    // is a directory and is not, which leaves the long-named file alone.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

} // namespace
