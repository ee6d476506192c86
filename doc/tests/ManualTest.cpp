// The built manual in html/: valid pages, links that lead somewhere, a page for every help
// name of the IDE, tool pages that list what the tools print, and examples that run.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QUrl>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

// Compares what the manual's pages say with the sources, the installation's file list and what the
// installed programs print. The tests take the page list from pages(), pull links, options and
// commands out of a page with readPage(), examplesOf() or a pattern of their own, and start
// programs through run(), which hands back status and output. The pages, the programs in
// ORV_BIN_DIR and the samples must be built beforehand. The tests share this path but no changing
// state, so their order does not matter. Several end with a lowest count, so that a pattern that
// stops matching fails instead of checking nothing.
const QString html = QStringLiteral(ORV_BUILD_DIR "/html");

// The result of one finished program. The status stays -1, with both texts empty, when the program
// did not start or ran out of time; a crash also gives -1 but keeps what was printed.
struct ToolRun {
    int status = -1;
    QString out;
    QString err;
};

// Starts the program directly, without a shell, so each argument arrives as it is, blanks and all.
// With an empty folder the program runs in the test's own working directory.
ToolRun run(const QString& program, const QStringList& arguments, const QString& folder = {})
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(program, arguments);
    ToolRun result;
    // False means either that the program could not be started or that 60 seconds have passed. The
    // second wait lets the killed process end before the QProcess is destroyed.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    // The exit code means nothing after a crash, so a crash is turned into -1 and cannot be taken
    // for success.
    result.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    result.err = QString::fromLocal8Bit(process.readAllStandardError());
    return result;
}

// Lists the full paths of the pages in html and its subfolders.
QStringList pages()
{
    QStringList found;
    for (QDirIterator it(
             html, { QStringLiteral("*.htm") }, QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();)
        found.append(it.next());
    // The directory iterator promises no order; sorting makes runs and their messages repeatable.
    found.sort();
    return found;
}

// A page as read by an XML reader: the anchors it offers and the references it makes.
struct Page {
    // Values of id and name attributes go into one set, since a link's fragment may lead to
    // either.
    QSet<QString> anchors;
    // The href and src values as the page writes them, not yet resolved against the page's folder.
    QStringList references;
    // Empty when the page was read to its end without a fault; callers test it before they rely on
    // the rest.
    QString error;
    QString text;
    // The first cell of each row of its options tables.
    QStringList options;
};

// Reads a page in one pass and never fails outright: what goes wrong is put into the error field,
// and whatever was gathered before a parse error stays in the result.
Page readPage(const QString& path)
{
    Page page;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        page.error = QStringLiteral("cannot open");
        return page;
    }
    QXmlStreamReader reader(&file);
    // Two flags steer the collection of options: inOptions holds between the start and end of a
    // table of class "options", and firstCell from the start of a row to the end of its first td.
    bool inOptions = false;
    bool firstCell = false;
    QString cell;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            const QXmlStreamAttributes attributes = reader.attributes();
            // The name of a meta element labels metadata and is no place a link can lead to, so it
            // is left out.
            for (const char* name : { "id", "name" })
                if (attributes.hasAttribute(QLatin1String(name))
                    && (reader.name() != QLatin1String("meta")))
                    page.anchors.insert(attributes.value(QLatin1String(name)).toString());
            for (const char* name : { "href", "src" })
                if (attributes.hasAttribute(QLatin1String(name)))
                    page.references.append(attributes.value(QLatin1String(name)).toString());
            if (reader.name() == QLatin1String("table"))
                inOptions = attributes.value(QLatin1String("class")) == QLatin1String("options");
            if (inOptions && reader.name() == QLatin1String("tr"))
                firstCell = true;
            // Text is added to the cell wherever it occurs on the page, so the cell must be
            // emptied here, or it would carry everything read since the last td.
            if (inOptions && reader.name() == QLatin1String("td"))
                cell.clear();
        } else if (reader.isEndElement()) {
            // For a row with the cells "-o file" and "Output file" this keeps "-o file" and passes
            // over the second cell. A row made of th cells adds nothing.
            if (inOptions && reader.name() == QLatin1String("td") && firstCell) {
                page.options.append(cell.trimmed());
                firstCell = false;
            }
            if (reader.name() == QLatin1String("table"))
                inOptions = false;
        } else if (reader.isCharacters()) {
            cell += reader.text();
            page.text += reader.text();
        }
    }
    // The reader also reports atEnd() after an error, so the loop ends the same way on a broken
    // page; this is where the two are told apart.
    if (reader.hasError())
        page.error = reader.errorString() + QStringLiteral(" at line ")
            + QString::number(reader.lineNumber());
    return page;
}

// The option names a usage text prints: the first word of each line that starts with "-".
QSet<QString> optionNames(const QStringList& lines)
{
    // A set, because the names are compared without regard to order or repetition.
    QSet<QString> names;
    for (const QString& line : lines) {
        // "  -o file   Output file" gives "-o". Usage lines and the cells of a page go through
        // this same cut, so the two sides stay comparable even where their descriptions differ.
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1Char('-')))
            names.insert(trimmed.section(QLatin1Char(' '), 0, 0));
    }
    return names;
}

} // namespace

// Has xmllint judge the HTML, then reads the pages itself to follow the links. All pages are read
// before the first link is followed, because a link may lead to an anchor of a page that comes
// later.
TEST(Manual, EveryPageIsValidHtmlAndEveryLinkLeadsToAFileOrAnchorOfTheManual)
{
    const QStringList all = pages();
    ASSERT_GE(all.size(), 40) << "the build writes the manual into " << html.toStdString();
    // All pages go to one run of xmllint. Its status alone does not decide: any message on the
    // error stream fails the test too, even when the status is 0.
    const ToolRun lint = run(QStringLiteral("xmllint"), QStringList { "--html", "--noout" } + all);
    EXPECT_EQ(lint.status, 0) << lint.err.toStdString();
    EXPECT_TRUE(lint.err.isEmpty()) << lint.err.toStdString();

    // Keyed by canonical path, so that a link resolved through ".." or a symbolic link finds the
    // same entry as the page itself.
    QMap<QString, Page> read;
    for (const QString& path : all)
        read.insert(QFileInfo(path).canonicalFilePath(), readPage(path));
    int checked = 0;
    for (auto it = read.cbegin(); it != read.cend(); ++it) {
        const std::string name = QDir(html).relativeFilePath(it.key()).toStdString();
        EXPECT_TRUE(it->error.isEmpty()) << name << ": " << it->error.toStdString();
        for (const QString& reference : it->references) {
            const QUrl url(reference);
            // A reference with a scheme, such as https: or mailto:, leads out of the manual; it is
            // neither followed nor counted.
            if (!url.scheme().isEmpty())
                continue;
            ++checked;
            // A reference such as "#options" has an empty path and means the page it stands on.
            QString target = it.key();
            // The path is taken from the folder of the referring page: "../b.htm#x" on
            // html/a/c.htm becomes html/b.htm. canonicalFilePath() is empty for a file that does
            // not exist, which is how a dead link shows.
            if (!url.path().isEmpty())
                target = QFileInfo(QFileInfo(it.key()).dir(), url.path()).canonicalFilePath();
            // This stops the whole test, since the checks below need a target; the EXPECT checks
            // let the other links be tried.
            ASSERT_FALSE(target.isEmpty()) << name << " refers to " << reference.toStdString();
            // The closing slash matters: without it a sibling folder such as html-old would pass
            // as part of html.
            EXPECT_TRUE(target.startsWith(QFileInfo(html).canonicalFilePath() + '/'))
                << name << " refers outside the manual: " << reference.toStdString();
            if (url.hasFragment()) {
                // The map holds .htm pages alone, so a fragment on a link to any other kind of
                // file fails here.
                const auto page = read.constFind(target);
                ASSERT_NE(page, read.cend()) << name << ": " << reference.toStdString();
                EXPECT_TRUE(page->anchors.contains(url.fragment()))
                    << name << ": no anchor for " << reference.toStdString();
            }
        }
    }
    EXPECT_GE(checked, 100);

    // Every entry of the contents leads to a page.
    QFile contents(html + QStringLiteral("/contents.xml"));
    ASSERT_TRUE(contents.open(QIODevice::ReadOnly));
    QXmlStreamReader reader(&contents);
    int entries = 0;
    while (!reader.atEnd()) {
        // Entries are known by their url attribute, whatever the element is called or how deep it
        // lies.
        if (reader.readNext() == QXmlStreamReader::StartElement
            && reader.attributes().hasAttribute(QLatin1String("url"))) {
            ++entries;
            const QString url = reader.attributes().value(QLatin1String("url")).toString();
            EXPECT_TRUE(QFileInfo::exists(html + '/' + url)) << url.toStdString();
        }
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    EXPECT_GE(entries, 40);
}

// Collects the names by pattern from the IDE's sources: setObjectName(QStringLiteral("$editor"))
// asks for editor.htm directly in html. The pattern allows a line break after the bracket, so
// wrapped calls are found, but a name put together at run time is not.
TEST(Manual, EveryHelpNameOfTheIdeHasItsPage)
{
    // The names the IDE's windows and dialogs carry in the sources; the IDE's own test walks
    // the names of the running main window as well.
    const QRegularExpression helpName(
        QStringLiteral(R"re(ObjectName\(\s*QStringLiteral\("\$([^"]+)"\))re"));
    QSet<QString> names;
    for (QDirIterator it(QStringLiteral(ORV_SOURCE_DIR "/ide"), { QStringLiteral("*.cpp") },
             QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();) {
        const QString path = it.next();
        // Names set in test sources belong to no window of the IDE and would ask for pages that
        // nobody needs.
        if (path.contains(QLatin1String("/tests/")))
            continue;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        for (auto match = helpName.globalMatch(text); match.hasNext();)
            names.insert(match.next().captured(1));
    }
    EXPECT_GE(names.size(), 20);
    for (const QString& name : names)
        EXPECT_TRUE(QFileInfo::exists(html + '/' + name + QStringLiteral(".htm")))
            << "no page for $" << name.toStdString();
}

// Compares both ways: an option missing from the page fails as much as one the tool does not
// print.
TEST(Manual, EachToolPageListsTheOptionsItsUsageTextPrints)
{
    // A program and the arguments that make it print its usage; some do so when started with none.
    struct Tool {
        const char* name;
        QStringList arguments;
    };
    const Tool tools[]
        = { { "has", {} }, { "ostrel", {} }, { "dumrik", {} }, { "hex", {} }, { "bundra", {} },
              { "trovic", { "-help" } }, { "tamsel", { "-help" } }, { "brunmar", { "-help" } } };
    for (const Tool& tool : tools) {
        // The two streams are joined, so it does not matter on which of them a tool prints its
        // usage.
        const ToolRun usage = run(QStringLiteral(ORV_BIN_DIR "/") + tool.name, tool.arguments);
        // Any exit status but -1 will do here, since this test is about the text and not about how
        // the tool ends.
        ASSERT_NE(usage.status, -1) << tool.name;
        // The options end at the first empty line after them (tamsel's examples follow).
        QStringList lines;
        // Empty lines before the first option do not end the search. With "Usage: x", an empty
        // line, "-a", "-b", an empty line and "-a in.s", the reading stops at the second empty
        // line, so the example in the last line is not taken for an option.
        bool started = false;
        for (const QString& line : (usage.out + usage.err).split(QLatin1Char('\n'))) {
            if (line.trimmed().startsWith(QLatin1Char('-')))
                started = true;
            else if (started && line.trimmed().isEmpty())
                break;
            lines.append(line);
        }
        const QSet<QString> printed = optionNames(lines);
        ASSERT_GE(printed.size(), 5) << tool.name;
        const Page page = readPage(html + '/' + tool.name + QStringLiteral(".htm"));
        ASSERT_TRUE(page.error.isEmpty()) << tool.name << ": " << page.error.toStdString();
        // The first cells of the page's table are cut to their first word just like the usage
        // lines.
        const QSet<QString> listed = optionNames(page.options);
        EXPECT_EQ(listed, printed)
            << tool.name << ": the page lists "
            << QStringList(listed.values()).join(' ').toStdString() << "\nthe usage prints "
            << QStringList(printed.values()).join(' ').toStdString();
        // The sets hide repetition, so the rows are counted as well: rows -a, -a and -b equal the
        // printed set {-a, -b}, but 3 is not 2. A row whose first cell is no option is caught in
        // the same way.
        EXPECT_EQ(page.options.size(), printed.size()) << tool.name;
    }
}

// Runs the script that builds the manual on a tiny manual of one page, once with nothing wrong and
// then with one problem at a time. The first case shows that the others fail because of their own
// body and not because of the set-up.
TEST(Manual, TheBuildStepFailsOnAnImageItCannotCopyOrALinkToNothing)
{
    // A page body and the message the step must print for it; a null message means the step must
    // succeed.
    struct Case {
        const char* body;
        const char* problem;
    };
    const Case cases[] = {
        { "<p>fine</p>", nullptr },
        { "<p><img src=\"/images/missing.png\"/></p>", "Can't copy .//images/missing.png" },
        { "<p><a href=\"nowhere.htm\">x</a></p>",
            "warning: /nowhere.htm referenced by html files but not in contents.xml" },
    };
    for (const Case& c : cases) {
        // Each case gets a fresh folder, so output of an earlier case cannot satisfy the check for
        // page.htm.
        QTemporaryDir folder;
        QDir(folder.path()).mkpath("stage");
        QFile page(folder.filePath("stage/page.htm"));
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        page.write(
            QByteArray("<html><head><title>T</title></head><body>") + c.body + "</body></html>");
        // Closing writes the buffered text to disk; the step runs in another process and would
        // otherwise find an empty or partial file. The same holds for the two files below.
        page.close();
        QFile contents(folder.filePath("stage/contents.xml"));
        ASSERT_TRUE(contents.open(QIODevice::WriteOnly));
        // The contents list page.htm and nothing else, so the link to nowhere.htm in the third
        // case leads to a page that is not listed.
        contents.write("<help><contents><content url=\"page.htm\"/></contents></help>");
        contents.close();
        QFile templateFile(folder.filePath("stage/template.htm"));
        ASSERT_TRUE(templateFile.open(QIODevice::WriteOnly));
        templateFile.write("<html><head><title><import element_type=\"title\"/></title></head>"
                           "<body><import element_type=\"body\"/></body></html>");
        templateFile.close();
        // cmake needs the -D definitions before -P, or the script does not see them. Every path
        // lies in the case's temporary folder, so the real manual is not touched.
        const ToolRun step = run(QStringLiteral("cmake"),
            { "-DPAGRELL=" ORV_BIN_DIR "/pagrell", "-DSTAGE=" + folder.filePath("stage"),
                "-DHTML=" + folder.filePath("html"), "-DLOG=" + folder.filePath("log.txt"), "-P",
                ORV_SOURCE_DIR "/doc/generators/RunPagrell.cmake" });
        const std::string body = c.body;
        if (!c.problem) {
            EXPECT_EQ(step.status, 0) << body << step.err.toStdString();
            EXPECT_TRUE(QFileInfo::exists(folder.filePath("html/page.htm")));
            continue;
        }
        // A step that never ran has status -1 and would pass this line, but its error text is
        // empty, so the search for the message below still fails.
        EXPECT_NE(step.status, 0) << body;
        EXPECT_TRUE(step.err.contains(QString::fromUtf8(c.problem)))
            << body << step.err.toStdString();
    }
}

namespace {

// What a page shows to be typed: a transcript (a <pre> whose first line starts with "$ ")
// or a command in the text (a <code> whose first word is a program of the installation).
// A <var> of a transcript stands for a word that differs from run to run.
struct Example {
    bool transcript = false;
    // A transcript keeps its line breaks and has a U+0001 character on each side of a var; a
    // command from the text is brought to one line with single blanks.
    QString text;
};

// Collects the examples in page order, which matters because a later command may use files an
// earlier one made. A page that cannot be opened gives an empty list.
QList<Example> examplesOf(const QString& path, const QSet<QString>& programs)
{
    QList<Example> found;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return found;
    QXmlStreamReader reader(&file);
    QString text;
    // The name of the pre or code element being collected, empty outside of one. While it is set,
    // another pre or code inside does not start anew, so a code within a pre stays part of the
    // transcript.
    QString element;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            if (element.isEmpty()
                && (reader.name() == QLatin1String("pre")
                    || reader.name() == QLatin1String("code"))) {
                element = reader.name().toString();
                text.clear();
            } else if (!element.isEmpty() && reader.name() == QLatin1String("var")) {
                // A mark before and one after the var: "pid <var>123</var> done" becomes "pid",
                // mark, "123", mark, "done". outputPattern() relies on the marks coming in pairs.
                text += QChar(1);
            }
        } else if (reader.isEndElement()) {
            if (!element.isEmpty() && reader.name() == QLatin1String("var"))
                text += QChar(1);
            else if (reader.name() == element) {
                element.clear();
                // A code element counts as a command only if its first word is a program and more
                // words follow: "ostrel sum.s" is run, while "ostrel" alone merely mentions the
                // tool.
                const QString first = text.simplified().section(QLatin1Char(' '), 0, 0);
                if (text.startsWith(QLatin1String("$ ")))
                    found.append({ true, text });
                else if (reader.name() == QLatin1String("code") && programs.contains(first)
                    && text.simplified().contains(QLatin1Char(' ')))
                    found.append({ false, text.simplified() });
            }
        } else if (reader.isCharacters() && !element.isEmpty())
            text += reader.text();
    }
    return found;
}

// The output as a terminal leaves it: a carriage return starts its line again (the
// progress bars), blanks at the ends of lines and empty lines at the end are not seen.
QString asShown(const QString& output)
{
    // Applied to what a page shows as well as to what a command prints, so that neither side fails
    // over blanks nobody can see.
    QStringList lines;
    for (QString line : output.split(QLatin1Char('\n'))) {
        // Keeps what follows the last carriage return: "10%\r50%\rdone" becomes "done". A line
        // without one is kept whole.
        line = line.section(QLatin1Char('\r'), -1);
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
        lines.append(line);
    }
    // Output normally ends with a line break, which split() turns into a last empty line; the
    // page's text need not have it.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines.join(QLatin1Char('\n'));
}

// The expected output as a pattern: the text as it is, a <var> any word.
QRegularExpression outputPattern(const QString& shown)
{
    // Expects text that still carries the marks examplesOf() put around each var.
    QString pattern;
    // Since the marks come in pairs, parts with an even index are plain text and those with an odd
    // index are the insides of a var. "pid", mark, "123", mark, "done" gives three parts, and the
    // middle one turns into \S+, so "pid 4567 done" matches as well.
    const QStringList parts = shown.split(QChar(1));
    for (int i = 0; i < parts.size(); ++i)
        pattern += i % 2 == 0 ? QRegularExpression::escape(parts[i]) : QStringLiteral("\\S+");
    // The pattern must cover the whole output, so extra lines fail. When a page shows nothing
    // after a command, the pattern matches nothing but empty output.
    return QRegularExpression(QStringLiteral("\\A") + pattern + QStringLiteral("\\z"));
}

} // namespace

// Every command a page shows runs, from the installation's bin folder on the path, in a
// folder that holds the installed samples (as the pages tell the user to copy them, to
// ~/sum), and a transcript shows what it prints and, after "echo $?", its status; a command
// whose status the page does not show succeeds. Getting started builds the example first,
// as a reader does, then the pages follow in the contents' order.
TEST(Manual, EveryCommandOfEveryPageRunsAsThePageShows)
{
    // The file names by which examplesOf() tells a command from other code in the text. Shared
    // objects may carry the executable bit too, so they are left out by their ending.
    QSet<QString> programs;
    for (const QFileInfo& file : QDir(QStringLiteral(ORV_BIN_DIR)).entryInfoList(QDir::Files))
        if (file.isExecutable() && !file.fileName().endsWith(QLatin1String(".so")))
            programs.insert(file.fileName());
    ASSERT_TRUE(programs.contains(QStringLiteral("ostrel")));
    QTemporaryDir folder;
    const QDir samples(QStringLiteral(ORV_BUILD_DIR "/samples"));
    ASSERT_GE(samples.entryList(QDir::Files).size(), 3) << "the build lays out samples/";
    for (const QString& name : samples.entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(samples.filePath(name), folder.filePath(name)));
    // The pages' own samples, which they show whole.
    const QDir pageSamples(QStringLiteral(ORV_SOURCE_DIR "/doc/samples"));
    ASSERT_TRUE(pageSamples.exists(QStringLiteral("features.s")));
    // QFile::copy() does not overwrite, so a file that has the same name in both sample folders
    // stops the test here.
    for (const QString& name : pageSamples.entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(pageSamples.filePath(name), folder.filePath(name)));

    QStringList order = { html + QStringLiteral("/getting_started.htm") };
    QFile contents(html + QStringLiteral("/contents.xml"));
    ASSERT_TRUE(contents.open(QIODevice::ReadOnly));
    QXmlStreamReader reader(&contents);
    while (!reader.atEnd())
        if (reader.readNext() == QXmlStreamReader::StartElement
            && reader.attributes().hasAttribute(QLatin1String("url"))) {
            // The part from "#" on is cut off, so that several entries leading into one page give
            // the same path and the page is run once.
            const QString page = html + QLatin1Char('/')
                + reader.attributes().value(QLatin1String("url")).toString().section('#', 0, 0);
            if (!order.contains(page))
                order.append(page);
        }
    // Pages the contents do not list come last, in the sorted order of pages().
    for (const QString& page : pages())
        if (!order.contains(page))
            order.append(page);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The installation's bin comes first, so its programs win over others of the same name on the
    // machine.
    environment.insert(QStringLiteral("PATH"),
        QStringLiteral(ORV_BIN_DIR ":") + environment.value(QStringLiteral("PATH")));
    // Lets programs with windows start on a machine without a display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The temporary folder may be reached through a symbolic link, and a program may print either
    // spelling of its path.
    const QString home = QFileInfo(folder.path()).canonicalFilePath();
    // Runs one command line in a new shell. Files it leaves in the folder are there for the next
    // command, but a variable or a change of folder is gone when the shell ends.
    auto runShown = [&](const QString& command) {
        QProcess process;
        process.setWorkingDirectory(folder.path());
        process.setProcessEnvironment(environment);
        // One channel keeps messages and normal output in the order a terminal would show them.
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QStringLiteral("/bin/sh"), { QStringLiteral("-c"), command });
        ToolRun result;
        if (!process.waitForFinished(120000)) {
            process.kill();
            process.waitForFinished();
            return result;
        }
        result.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        // The canonical path is replaced first because it can contain the other: if it is
        // /private/tmp/x and the folder is /tmp/x, the reverse order would leave "/private~/sum".
        result.out = asShown(QString::fromLocal8Bit(process.readAll()))
                         .replace(home, QStringLiteral("~/sum"))
                         .replace(folder.path(), QStringLiteral("~/sum"));
        return result;
    };

    int commands = 0;
    int transcripts = 0;
    for (const QString& page : order) {
        const std::string name = QFileInfo(page).fileName().toStdString();
        for (const Example& example : examplesOf(page, programs)) {
            if (!example.transcript) {
                const ToolRun shown = runShown(example.text);
                ++commands;
                EXPECT_EQ(shown.status, 0) << name << ": " << example.text.toStdString() << "\n"
                                           << shown.out.toStdString();
                continue;
            }
            ++transcripts;
            // The transcript's commands, each with the lines it prints.
            QList<QPair<QString, QStringList>> steps;
            // A line with "$ " opens a step and the lines up to the next one are its output. The
            // marks are taken out of a command, so a var in it is typed as the page shows it, but
            // they stay in the output for outputPattern().
            for (const QString& line : example.text.split(QLatin1Char('\n'))) {
                if (line.startsWith(QLatin1String("$ ")))
                    steps.append({ line.mid(2).remove(QChar(1)), {} });
                else if (!steps.isEmpty())
                    steps.last().second.append(line);
            }
            // Keeps the result of the latest command for an "echo $?" that follows it.
            ToolRun last;
            for (int i = 0; i < steps.size(); ++i) {
                const QString& command = steps[i].first;
                const QString expected = asShown(steps[i].second.join(QLatin1Char('\n')));
                // This line is not run: each command has a shell of its own, and a new shell would
                // report 0 instead of the status of the command before. The saved status is
                // compared with the shown number instead.
                if (command == QLatin1String("echo $?")) {
                    EXPECT_EQ(QString::number(last.status), expected)
                        << name << ": the status of the command before " << i;
                    continue;
                }
                last = runShown(command);
                ++commands;
                EXPECT_TRUE(outputPattern(expected).match(last.out).hasMatch())
                    << name << ": $ " << command.toStdString() << "\nthe page shows:\n"
                    << QString(expected).replace(QChar(1), QLatin1Char('*')).toStdString()
                    << "\nit prints:\n"
                    << last.out.toStdString();
                // Looks one step ahead: if "echo $?" comes next, the status is checked there and
                // may be other than 0.
                const bool statusShown = i + 1 < steps.size() && steps[i + 1].first == "echo $?";
                if (!statusShown) {
                    EXPECT_EQ(last.status, 0) << name << ": $ " << command.toStdString() << "\n"
                                              << last.out.toStdString();
                }
            }
        }
    }
    EXPECT_GE(transcripts, 10);
    EXPECT_GE(commands, 25);
}

// A folder of the installation that a page names (<code>NAME</code> folder) is one the
// installation holds.
TEST(Manual, TheFoldersThePagesNameAreThoseOfTheInstallation)
{
    // Takes the folders from the list of installed files and looks in the raw HTML of the pages
    // for names followed by the word "folder".
    QFile manifest(QStringLiteral(ORV_SOURCE_DIR "/installer/tests/data/installed-tree.txt"));
    ASSERT_TRUE(manifest.open(QIODevice::ReadOnly | QIODevice::Text));
    QSet<QString> folders;
    // A line such as "bin/ostrel" gives "bin". Lines without a slash name files at the top and
    // tell of no folder.
    for (const QString& line : QString::fromUtf8(manifest.readAll()).split(QLatin1Char('\n')))
        if (!line.startsWith(QLatin1Char('#')) && line.contains(QLatin1Char('/')))
            folders.insert(line.section(QLatin1Char('/'), 0, 0));
    ASSERT_TRUE(folders.contains(QStringLiteral("bin")));
    const QRegularExpression named(QStringLiteral(R"(<code>([^<]+)</code>\s+folder)"));
    int checked = 0;
    for (const QString& path : pages()) {
        QFile page(path);
        ASSERT_TRUE(page.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(page.readAll());
        for (auto match = named.globalMatch(text); match.hasNext();) {
            // Only the first part of a path is compared, so "samples/extra" passes if there is a
            // samples folder.
            const QString folder = match.next().captured(1).section(QLatin1Char('/'), 0, 0);
            ++checked;
            EXPECT_TRUE(folders.contains(folder))
                << QFileInfo(path).fileName().toStdString() << " names the folder "
                << folder.toStdString() << ", which the installation does not hold";
        }
    }
    EXPECT_GE(checked, 3);
}

// The tools page says where the programs are: the tools of its table and the two that build
// the documentation are all in the installation's bin folder.
TEST(Manual, TheToolsPageSaysThatTheInstallationsBinHoldsEveryProgramItNames)
{
    // The names from the page are held against two things: the list of files an installation has,
    // and the programs really built in ORV_BIN_DIR.
    QFile manifest(QStringLiteral(ORV_SOURCE_DIR "/installer/tests/data/installed-tree.txt"));
    ASSERT_TRUE(manifest.open(QIODevice::ReadOnly | QIODevice::Text));
    QSet<QString> installed;
    for (const QString& line : QString::fromUtf8(manifest.readAll()).split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("bin/")))
            installed.insert(line.mid(4).trimmed());
    QFile page(html + QStringLiteral("/tools.htm"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(page.readAll());
    // Takes a row's first cell if it holds a single lower-case word and no markup, which passes
    // over heading rows made of th cells.
    const QRegularExpression tableTool(QStringLiteral(R"(<tr>\s*<td>\s*([a-z]+)\s*</td>)"));
    QStringList named;
    for (auto match = tableTool.globalMatch(text); match.hasNext();)
        named << match.next().captured(1);
    // The dot has to match line breaks because the paragraph may run over several lines; the lazy
    // .*? stops at the first closing tag instead of the last one on the page.
    const QRegularExpression paragraph(QStringLiteral(R"(<p id="doctools">(.*?)</p>)"),
        QRegularExpression::DotMatchesEverythingOption);
    // Without a match this is empty, so the next line also catches a paragraph that has lost its
    // id.
    const QString doctools = paragraph.match(text).captured(1);
    ASSERT_FALSE(doctools.isEmpty());
    for (const char* program : { "pagrell", "sorvex" }) {
        EXPECT_TRUE(doctools.contains(QStringLiteral("<code>%1</code>").arg(program))) << program;
        named << QString::fromLatin1(program);
    }
    EXPECT_GE(named.size(), 10);
    for (const QString& program : std::as_const(named)) {
        EXPECT_TRUE(installed.contains(program))
            << "tools.htm names " << program.toStdString() << ", which bin/ does not hold";
        EXPECT_TRUE(QFileInfo(QStringLiteral(ORV_BIN_DIR "/") + program).isExecutable())
            << program.toStdString();
    }
    // The phrase is searched in the raw text, so on the page it must stand on one line, with
    // single blanks and this markup.
    EXPECT_TRUE(doctools.contains(QStringLiteral("installation's <code>bin</code> folder holds")))
        << "the paragraph on pagrell and sorvex says where the installation keeps them:\n"
        << doctools.toStdString();
}

// Each tool page's message paragraph speaks of the tool's own options only.
TEST(Manual, TheOptionsAToolPageNamesAreThoseOfTheTool)
{
    struct Tool {
        const char* name;
        QStringList arguments;
    };
    const Tool tools[]
        = { { "has", {} }, { "ostrel", {} }, { "dumrik", {} }, { "hex", {} }, { "bundra", {} },
              { "trovic", { "-help" } }, { "tamsel", { "-help" } }, { "brunmar", { "-help" } } };
    // Matches a code element that holds an option and nothing else; one such as "-o file" is
    // passed over.
    const QRegularExpression option(QStringLiteral(R"(<code>(-[A-Za-z][A-Za-z-]*)</code>)"));
    for (const Tool& tool : tools) {
        const ToolRun usage = run(QStringLiteral(ORV_BIN_DIR "/") + tool.name, tool.arguments);
        // Reads the whole usage text, without stopping at an empty line, so an option that stands
        // further down counts as known too.
        const QSet<QString> printed = optionNames((usage.out + usage.err).split('\n'));
        QFile page(html + '/' + tool.name + QStringLiteral(".htm"));
        ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << tool.name;
        const QString text = QString::fromUtf8(page.readAll());
        for (auto match = option.globalMatch(text); match.hasNext();) {
            const QString named = match.next().captured(1);
            // The comparison goes one way: the page may shorten a printed name but not lengthen
            // it, so "-helpme" is unknown to a tool that prints "-help".
            bool known = false;
            // "-T" names "-Tname=addr".
            for (const QString& name : printed)
                known = known || name.startsWith(named);
            EXPECT_TRUE(known) << tool.name << "'s page names " << named.toStdString()
                               << ", which it does not have";
        }
    }
}

// The tools page says how each tool is made to print its usage: each is run so, and
// prints its usage (a line that begins "Usage") with status 0.
TEST(Manual, EachToolPrintsItsUsageTheWaysTheToolsPageSays)
{
    QFile file(html + QStringLiteral("/tools.htm"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader reader(&file);
    // The rows of the usage table: the tool, and the words of its second cell.
    QList<QStringList> rows;
    bool inUsage = false;
    int cell = -1;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            if (reader.name() == QLatin1String("table"))
                inUsage
                    = reader.attributes().value(QLatin1String("class")) == QLatin1String("usage");
            else if (inUsage && reader.name() == QLatin1String("tr")) {
                // A row starts with two empty texts, and cell at -1 means that no td has begun.
                // The td elements then count it up to 0 and 1, the two places the row has; the
                // bounds in the text branch below keep later cells from writing past them.
                rows.append({ QString(), QString() });
                cell = -1;
            } else if (inUsage && reader.name() == QLatin1String("td"))
                ++cell;
        } else if (reader.isEndElement() && reader.name() == QLatin1String("table")) {
            inUsage = false;
        } else if (inUsage && reader.isCharacters() && cell >= 0 && cell < 2) {
            rows.last()[cell] += reader.text();
        }
    }
    ASSERT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    // Text in th cells is never stored, because cell is still -1 there, so heading rows are empty
    // and drop out here.
    rows.removeIf([](const QStringList& row) { return row[0].isEmpty(); });
    QStringList named;
    for (const QStringList& row : rows)
        named << row[0].trimmed();
    // These tools must be in the table; further rows are allowed and are run like the rest.
    for (const char* tool :
        { "has", "ostrel", "hex", "dumrik", "bundra", "trovic", "tamsel", "brunmar" })
        EXPECT_TRUE(named.contains(QLatin1String(tool))) << tool << " is not in the table";
    const QRegularExpression option(QStringLiteral("(-[a-z]+)"));
    for (const QStringList& row : rows) {
        const QString tool = row[0].trimmed();
        // Each entry is the argument list of one run. A cell "without arguments or with -help"
        // gives two: an empty list and one that holds "-help".
        QList<QStringList> ways;
        if (row[1].contains(QLatin1String("without arguments")))
            ways.append(QStringList());
        for (auto match = option.globalMatch(row[1]); match.hasNext();)
            ways.append({ match.next().captured(1) });
        // A row whose words give no way to run the tool would otherwise pass without a check.
        ASSERT_FALSE(ways.isEmpty()) << tool.toStdString() << ": " << row[1].toStdString();
        for (const QStringList& arguments : ways) {
            const ToolRun usage = run(QStringLiteral(ORV_BIN_DIR "/") + tool, arguments);
            const std::string how = (tool + QLatin1Char(' ') + arguments.join(' ')).toStdString();
            EXPECT_EQ(usage.status, 0) << how << "\n" << (usage.out + usage.err).toStdString();
            // The word must open a line of either stream, with blanks before it allowed, so "see
            // the usage" in an error message is not enough.
            EXPECT_TRUE(QRegularExpression(QStringLiteral("(^|\\n)\\s*[Uu]sage"))
                            .match(usage.out + usage.err)
                            .hasMatch())
                << how << "\n"
                << (usage.out + usage.err).toStdString();
        }
    }
}

// Every row of a command table says what its command does: the command's status tip, or a
// sentence of its own where the command has none.
TEST(Manual, EveryRowOfACommandTableSaysWhatItsCommandDoes)
{
    int rows = 0;
    // Gathers the empty rows of all pages first, so that one failure names them all.
    QStringList empty;
    for (const QString& path : pages()) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QXmlStreamReader reader(&file);
        bool inTable = false;
        // Set once the table has a heading "What it does"; rows of a table without that heading
        // are not judged. It starts anew with every table.
        bool describes = false;
        QStringList cells;
        QString cell;
        while (!reader.atEnd()) {
            reader.readNext();
            if (reader.isStartElement()) {
                if (reader.name() == QLatin1String("table")) {
                    inTable = reader.attributes().value(QLatin1String("class"))
                        == QLatin1String("commands");
                    describes = false;
                } else if (inTable && reader.name() == QLatin1String("tr")) {
                    cells.clear();
                } else if (inTable
                    && (reader.name() == QLatin1String("td")
                        || reader.name() == QLatin1String("th"))) {
                    cell.clear();
                }
            } else if (reader.isEndElement()) {
                if (reader.name() == QLatin1String("table")) {
                    inTable = false;
                } else if (inTable && reader.name() == QLatin1String("th")) {
                    // Joined with the earlier value, so the headings after the matching one do not
                    // clear it again.
                    describes = describes || cell.trimmed() == QLatin1String("What it does");
                } else if (inTable && reader.name() == QLatin1String("td")) {
                    // Only td cells are stored, so a heading row has none when it ends and does
                    // not count as a row of three.
                    cells.append(cell.trimmed());
                } else if (inTable && describes && reader.name() == QLatin1String("tr")
                    && cells.size() == 3) {
                    ++rows;
                    // The third cell holds the description; the first one identifies the row in
                    // the message.
                    if (cells[2].isEmpty())
                        empty.append(QFileInfo(path).fileName() + QStringLiteral(": ") + cells[0]);
                }
            } else if (inTable && reader.isCharacters()) {
                cell += reader.text();
            }
        }
        EXPECT_FALSE(reader.hasError()) << path.toStdString();
    }
    EXPECT_GE(rows, 300);
    EXPECT_TRUE(empty.isEmpty()) << empty.size() << " rows say nothing:\n"
                                 << empty.join('\n').toStdString();
}

// The installer's page names every file the installer adds to an installation, as the
// list of the installed files (which the installer's own tests hold an installation to)
// has them.
TEST(Manual, TheInstallerPageNamesEveryFileTheInstallerAdds)
{
    // Reads one block of the list: the lines below the heading "# What the installer adds", up to
    // the first empty line that follows a file.
    QFile manifest(QStringLiteral(ORV_SOURCE_DIR "/installer/tests/data/installed-tree.txt"));
    ASSERT_TRUE(manifest.open(QIODevice::ReadOnly | QIODevice::Text));
    QStringList added;
    bool inBlock = false;
    for (const QString& line : QString::fromUtf8(manifest.readAll()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("# What the installer adds")))
            inBlock = true;
        else if (line.trimmed().isEmpty())
            inBlock = inBlock && added.isEmpty();
        else if (inBlock && !line.startsWith(QLatin1Char('#')))
            added << line.trimmed();
    }
    ASSERT_GE(added.size(), 5);
    QFile page(html + QStringLiteral("/setup.htm"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(page.readAll());
    // The page must give the path exactly as the list has it, in a code element of its own; the
    // bare file name, or the path within a longer command, does not count.
    for (const QString& file : std::as_const(added))
        EXPECT_TRUE(text.contains(QStringLiteral("<code>") + file + QStringLiteral("</code>")))
            << "setup.htm does not name " << file.toStdString();
}
