// Finding the local file of a source that the debug information names, the remembered
// map of located files, and reading an address typed for the disassembly.

#include "ShellTestSupport.h"

#include "core/EnvironmentSettings.h"
#include "core/GlobalMacros.h"
#include "core/ProjectSystem.h"
#include "ide/shell/VindleWindow.h"
#include "ide/widgets/FileDialog.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The window with the disassembly's numeric locate recorded.
class AddressWindow : public VindleWindow {
public:
    // The test calls the overload that takes text; the number read from it arrives at this
    // override, which notes it in place of moving a disassembly. Without the using-declaration
    // that follows, the override would hide the base's other overloads and the call with a QString
    // would not compile.
    void locateDisassembly(unsigned address) override { addresses.append(address); }
    using VindleWindow::locateDisassembly;
    QList<unsigned> addresses;
};

// Each test gets its own window, scratch folder and chooser. The window is declared after the
// fixture and the folder, so it is built later and goes first.
class Locate : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<AddressWindow>();
        window->makeConnections();
        // Stands in for the file dialog. An empty chosen gives an answer without names, which the
        // tests use as a cancel; the captions show how often the user was asked and for what.
        setFileDialogChooser([this](const FileDialogRequest& request) {
            chooserCaptions.append(request.caption);
            return FileDialogAnswer { chosen.isEmpty() ? QStringList() : QStringList { chosen },
                QString() };
        });
    }
    void TearDown() override
    {
        // The chooser's lambda holds this and the macro table is global, so both are reset here;
        // otherwise a later test would call into a dead fixture or see this test's SourceRoot.
        setFileDialogChooser({});
        globalMacroTable.setMacro(QStringLiteral("SourceRoot"), QString());
        window.reset();
    }

    // Creates the file with its parent folders and returns the full path, so a name such as
    // session/app/main.c needs no preparation.
    QString file(const QString& name)
    {
        const QString path = folder.filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write("x\n");
        return path;
    }

    // An empty string means no file was found; Qt compares it equal to QString(), which is how the
    // tests check for it.
    QString find(const QString& recorded)
    {
        return window->findDebugSourceFile(Path(recorded)).toString();
    }

    ShellFixture fixture;
    QTemporaryDir folder;
    std::unique_ptr<AddressWindow> window;
    QStringList chooserCaptions;
    QString chosen;
};

TEST_F(Locate, FoundFilesComeFromTheDiskTheSolutionAndTheSearchPathsInThatOrder)
{
    const QString solution = fixture.exampleCopy(QStringLiteral("Sum.hzp"));
    window->openSolution(solution);
    ASSERT_TRUE(theProjectSystem->hasSolution());
    const QString element = QFileInfo(solution).path() + QStringLiteral("/sum.s");

    const QString existing = file(QStringLiteral("here.c"));
    // The files come with decoys. session/main.c would match app/main.c by bare name, and
    // global/both.c would match both.c, so a wrong search order gives a wrong path and not just an
    // empty one.
    const QString sessionFull = file(QStringLiteral("session/app/main.c"));
    file(QStringLiteral("session/main.c"));
    const QString sessionBare = file(QStringLiteral("session/both.c"));
    file(QStringLiteral("global/both.c"));
    const QString globalOnly = file(QStringLiteral("global/only.c"));
    globalMacroTable.setMacro(QStringLiteral("SourceRoot"), folder.path());
    // The macro must be expanded before the search: with SourceRoot as the scratch folder,
    // app/main.c is tried as session/app/main.c below it and wins over session/main.c.
    window->setDebugSearchPath({ QStringLiteral("$(SourceRoot)/session") });
    fixture.settings().debuggerSourcePath->setValue(
        QStringList { folder.filePath(QStringLiteral("global")) });

    struct Case {
        const char* what;
        QString recorded;
        QString expected;
    };
    const Case cases[] = {
        { "an existing file as it is", existing, existing },
        { "the solution's element by its name", QStringLiteral("sum.s"), element },
        { "a macro folder, the full recorded path first", QStringLiteral("app/main.c"),
            sessionFull },
        { "the session's folders before the global ones", QStringLiteral("/build/lib/both.c"),
            sessionBare },
        { "the global folders by bare name", QStringLiteral("/build/lib/only.c"), globalOnly },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(find(c.recorded), c.expected);
    }
    // Every case was answered from the disk, the solution or the search paths, so neither the
    // chooser nor a message box may have appeared.
    EXPECT_TRUE(chooserCaptions.isEmpty());
    EXPECT_TRUE(fixture.questions.isEmpty()) << fixture.questions.join('\n').toStdString();
    window->closeSolution();
}

TEST_F(Locate, TheMapAnswersBeforeTheUserIsAskedAndAnEmptyTargetIgnores)
{
    const QString located = file(QStringLiteral("located.c"));
    // The list alternates recorded name and located file. These seven entries are three pairs and
    // a name without a partner, which is dropped, leaving six.
    window->setDebugSearchFileMap({ QStringLiteral("/gone/a.c"), located,
        QStringLiteral("/gone/b.c"), QString(), QStringLiteral("/gone/stale.c"),
        folder.filePath(QStringLiteral("deleted.c")), QStringLiteral("/gone/odd.c") });
    EXPECT_EQ(window->debugSearchFileMap().size(), 6);
    EXPECT_EQ(find(QStringLiteral("/gone/a.c")), located);
    // An empty target is an answer in itself: the result is empty and the user is not asked.
    EXPECT_EQ(find(QStringLiteral("/gone/b.c")), QString());
    EXPECT_TRUE(chooserCaptions.isEmpty());

    // A located file that has gone since is asked for again.
    chosen = file(QStringLiteral("again.c"));
    EXPECT_EQ(find(QStringLiteral("/gone/stale.c")), chosen);
    // The caption shows the bare file name, not the recorded path. The single entry also shows
    // that the two earlier lookups did not ask.
    EXPECT_EQ(chooserCaptions, QStringList { QStringLiteral("Locate stale.c") });
}

TEST_F(Locate, TheFileMapKeepsWholePairsOnly)
{
    window->setDebugSearchFileMap(
        { QStringLiteral("/a.c"), QStringLiteral("/b.c"), QStringLiteral("/c.c") });
    EXPECT_EQ(window->debugSearchFileMap(), QStringList({ "/a.c", "/b.c" }));
    EXPECT_EQ(window->property("debugSearchFileMap").toStringList().size(), 2);
    // Setting the map replaces it as a whole, so an empty list clears the pair from before.
    window->setDebugSearchFileMap({});
    EXPECT_TRUE(window->debugSearchFileMap().isEmpty());
}

TEST_F(Locate, AChosenFileIsRememberedAndACancelAsksWhetherToIgnore)
{
    chosen = file(QStringLiteral("picked.c"));
    EXPECT_EQ(find(QStringLiteral("/build/picked.c")), chosen);
    // The second lookup must come from the remembered map, since the chooser's one caption is
    // checked next.
    EXPECT_EQ(find(QStringLiteral("/build/picked.c")), chosen);
    EXPECT_EQ(chooserCaptions, QStringList { QStringLiteral("Locate picked.c") });
    EXPECT_TRUE(fixture.questions.isEmpty());

    chosen.clear();
    struct Case {
        const char* what;
        QMessageBox::StandardButton answer;
        bool askedAgain;
    };
    const Case cases[] = {
        { "No asks again", QMessageBox::No, true },
        { "Yes ignores that file", QMessageBox::Yes, false },
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case uses a fresh name, missing1.c and then missing2.c, so that what one answer
        // leaves in the map cannot decide the next case.
        const QString recorded = QStringLiteral("/build/missing%1.c").arg(++n);
        fixture.questions.clear();
        chooserCaptions.clear();
        fixture.answers = { c.answer };
        EXPECT_EQ(find(recorded), QString());
        EXPECT_EQ(fixture.questions,
            QStringList {
                QStringLiteral("Debug: Ignore ") + recorded + QStringLiteral(" in future?") });
        fixture.questions.clear();
        // Used up only if the question comes again. After a Yes it stays unused, and the next
        // assignment replaces it.
        fixture.answers = { QMessageBox::No };
        EXPECT_EQ(find(recorded), QString());
        EXPECT_EQ(fixture.questions.size(), c.askedAgain ? 1 : 0);
        // The captions add up over both lookups: two after No, but one after Yes, because the
        // second lookup then skips the chooser too.
        EXPECT_EQ(chooserCaptions.size(), c.askedAgain ? 2 : 1);
    }
    // A plain Yes covers just the file it was asked for; the general switch stays off until Yes to
    // All.
    EXPECT_FALSE(window->ignoresMissingSources());

    // Yes to All: no missing file is asked for again, each is entered as it is met.
    fixture.questions.clear();
    chooserCaptions.clear();
    fixture.answers = { QMessageBox::YesToAll };
    EXPECT_EQ(find(QStringLiteral("/build/first.c")), QString());
    EXPECT_TRUE(window->ignoresMissingSources());
    EXPECT_EQ(find(QStringLiteral("/build/second.c")), QString());
    EXPECT_EQ(fixture.questions.size(), 1);
    EXPECT_EQ(chooserCaptions.size(), 1);
    // second.c was neither chosen nor asked about, yet it is in the map, so the general switch
    // also records each file it passes over.
    EXPECT_TRUE(window->debugSearchFileMap().contains(QStringLiteral("/build/second.c")));
}

TEST_F(Locate, ATypedAddressIsReadAsCReadsANumber)
{
    struct Case {
        const char* text;
        unsigned address;
    };
    // The prefix picks the base: 0x is hexadecimal, a leading 0 octal (010 is 8), anything else
    // decimal. Leading blanks are skipped and reading stops at the first character that is no
    // digit, so " 0X1fz" gives 0x1f, or 31, and "zz" gives 0.
    const Case cases[] = {
        { "0x1000", 4096 },
        { "010", 8 },
        { "4096", 4096 },
        { " 0X1fz", 31 },
        { "zz", 0 },
    };
    for (const Case& c : cases)
        window->locateDisassembly(QString::fromLatin1(c.text));
    // Asserted, not just expected, because the loop below indexes the recorded list and must not
    // run past its end.
    ASSERT_EQ(window->addresses.size(), int(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(window->addresses[int(i)], cases[i].address) << cases[i].text;

    // The tool bar's box hands its text to the same reading.
    auto* box = window->findChild<QComboBox*>(QStringLiteral("DebugDisassemblyLocateComboBox"));
    ASSERT_NE(box, nullptr);
    box->addItem(QStringLiteral("0x20"));
    // The signal is emitted by hand in place of a user picking the entry; 0x20 must arrive as 32.
    emit box->textActivated(QStringLiteral("0x20"));
    EXPECT_EQ(window->addresses.last(), 32u);
}

} // namespace
