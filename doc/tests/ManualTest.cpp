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

const QString html = QStringLiteral(ORV_BUILD_DIR "/html");

struct ToolRun {
    int status = -1;
    QString out;
    QString err;
};

ToolRun run(const QString& program, const QStringList& arguments, const QString& folder = {})
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(program, arguments);
    ToolRun result;
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    result.err = QString::fromLocal8Bit(process.readAllStandardError());
    return result;
}

QStringList pages()
{
    QStringList found;
    for (QDirIterator it(
             html, { QStringLiteral("*.htm") }, QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();)
        found.append(it.next());
    found.sort();
    return found;
}

// A page as read by an XML reader: the anchors it offers and the references it makes.
struct Page {
    QSet<QString> anchors;
    QStringList references;
    QString error;
    QString text;
    // The first cell of each row of its options tables.
    QStringList options;
};

Page readPage(const QString& path)
{
    Page page;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        page.error = QStringLiteral("cannot open");
        return page;
    }
    QXmlStreamReader reader(&file);
    bool inOptions = false;
    bool firstCell = false;
    QString cell;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            const QXmlStreamAttributes attributes = reader.attributes();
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
            if (inOptions && reader.name() == QLatin1String("td"))
                cell.clear();
        } else if (reader.isEndElement()) {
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
    if (reader.hasError())
        page.error = reader.errorString() + QStringLiteral(" at line ")
            + QString::number(reader.lineNumber());
    return page;
}

// The option names a usage text prints: the first word of each line that starts with "-".
QSet<QString> optionNames(const QStringList& lines)
{
    QSet<QString> names;
    for (const QString& line : lines) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1Char('-')))
            names.insert(trimmed.section(QLatin1Char(' '), 0, 0));
    }
    return names;
}

} // namespace

TEST(Manual, EveryPageIsValidHtmlAndEveryLinkLeadsToAFileOrAnchorOfTheManual)
{
    const QStringList all = pages();
    ASSERT_GE(all.size(), 40) << "the build writes the manual into " << html.toStdString();
    const ToolRun lint = run(QStringLiteral("xmllint"), QStringList { "--html", "--noout" } + all);
    EXPECT_EQ(lint.status, 0) << lint.err.toStdString();
    EXPECT_TRUE(lint.err.isEmpty()) << lint.err.toStdString();

    QMap<QString, Page> read;
    for (const QString& path : all)
        read.insert(QFileInfo(path).canonicalFilePath(), readPage(path));
    int checked = 0;
    for (auto it = read.cbegin(); it != read.cend(); ++it) {
        const std::string name = QDir(html).relativeFilePath(it.key()).toStdString();
        EXPECT_TRUE(it->error.isEmpty()) << name << ": " << it->error.toStdString();
        for (const QString& reference : it->references) {
            const QUrl url(reference);
            if (!url.scheme().isEmpty())
                continue;
            ++checked;
            QString target = it.key();
            if (!url.path().isEmpty())
                target = QFileInfo(QFileInfo(it.key()).dir(), url.path()).canonicalFilePath();
            ASSERT_FALSE(target.isEmpty()) << name << " refers to " << reference.toStdString();
            EXPECT_TRUE(target.startsWith(QFileInfo(html).canonicalFilePath() + '/'))
                << name << " refers outside the manual: " << reference.toStdString();
            if (url.hasFragment()) {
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

TEST(Manual, EachToolPageListsTheOptionsItsUsageTextPrints)
{
    struct Tool {
        const char* name;
        QStringList arguments;
    };
    const Tool tools[]
        = { { "has", {} }, { "ostrel", {} }, { "dumrik", {} }, { "hex", {} }, { "bundra", {} },
              { "trovic", { "-help" } }, { "tamsel", { "-help" } }, { "brunmar", { "-help" } } };
    for (const Tool& tool : tools) {
        const ToolRun usage = run(QStringLiteral(ORV_BIN_DIR "/") + tool.name, tool.arguments);
        ASSERT_NE(usage.status, -1) << tool.name;
        // The options end at the first empty line after them (tamsel's examples follow).
        QStringList lines;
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
        const QSet<QString> listed = optionNames(page.options);
        EXPECT_EQ(listed, printed)
            << tool.name << ": the page lists "
            << QStringList(listed.values()).join(' ').toStdString() << "\nthe usage prints "
            << QStringList(printed.values()).join(' ').toStdString();
        EXPECT_EQ(page.options.size(), printed.size()) << tool.name;
    }
}

TEST(Manual, TheBuildStepFailsOnAnImageItCannotCopyOrALinkToNothing)
{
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
        QTemporaryDir folder;
        QDir(folder.path()).mkpath("stage");
        QFile page(folder.filePath("stage/page.htm"));
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        page.write(
            QByteArray("<html><head><title>T</title></head><body>") + c.body + "</body></html>");
        page.close();
        QFile contents(folder.filePath("stage/contents.xml"));
        ASSERT_TRUE(contents.open(QIODevice::WriteOnly));
        contents.write("<help><contents><content url=\"page.htm\"/></contents></help>");
        contents.close();
        QFile templateFile(folder.filePath("stage/template.htm"));
        ASSERT_TRUE(templateFile.open(QIODevice::WriteOnly));
        templateFile.write("<html><head><title><import element_type=\"title\"/></title></head>"
                           "<body><import element_type=\"body\"/></body></html>");
        templateFile.close();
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
        EXPECT_NE(step.status, 0) << body;
        EXPECT_TRUE(step.err.contains(QString::fromUtf8(c.problem)))
            << body << step.err.toStdString();
    }
}

TEST(Manual, TheExamplesOfThePagesRunAsTheyShow)
{
    QTemporaryDir folder;
    for (const char* name : { "Sum.hzp", "sum.s", "run-sum.js" })
        ASSERT_TRUE(QFile::copy(QStringLiteral(ORV_SOURCE_DIR "/examples/") + name,
            folder.filePath(QString::fromUtf8(name))));
    const Page started = readPage(html + QStringLiteral("/getting_started.htm"));

    const ToolRun build = run(
        QStringLiteral(ORV_BIN_DIR "/brunmar"), { "-config", "Debug", "Sum.hzp" }, folder.path());
    ASSERT_EQ(build.status, 0) << build.out.toStdString() << build.err.toStdString();
    QString built = build.out;
    while (built.endsWith(QLatin1Char('\n')))
        built.chop(1);
    EXPECT_TRUE(started.text.contains("$ brunmar -config Debug Sum.hzp\n" + built))
        << build.out.toStdString();

    const ToolRun load = run(QStringLiteral(ORV_BIN_DIR "/tamsel"),
        { "-target", "sim", "-solution", "Sum.hzp", "-project", "Sum", "-config", "Debug" },
        folder.path());
    EXPECT_EQ(load.status, 0) << load.out.toStdString() << load.err.toStdString();
    EXPECT_TRUE(
        started.text.contains("$ tamsel -target sim -solution Sum.hzp -project Sum -config Debug"));

    const ToolRun script = run(QStringLiteral(ORV_BIN_DIR "/tamsel"),
        { "-script", "run-sum.js", "Debug/Sum.hzx", "0x0200" }, folder.path());
    EXPECT_EQ(script.status, 0) << script.err.toStdString();
    const QString result = QStringLiteral("Sum of 1 to 10 in RAM at 0x0200: 55");
    EXPECT_TRUE(script.out.contains(result)) << script.out.toStdString();
    EXPECT_TRUE(started.text.contains("$ tamsel -script run-sum.js Debug/Sum.hzx 0x0200\n"
                                      "Downloaded and verified Debug/Sum.hzx\n"
        + result));

    for (const QStringList& arguments : { QStringList { "-P", "Debug/Sum.hzx" },
             QStringList { "-Fhex", "-o", "sum", "Debug/Sum.hzx" } }) {
        const QString tool = arguments.first() == "-P" ? "dumrik" : "hex";
        const ToolRun shown = run(QStringLiteral(ORV_BIN_DIR "/") + tool, arguments, folder.path());
        EXPECT_EQ(shown.status, 0) << tool.toStdString() << shown.err.toStdString();
        EXPECT_TRUE(started.text.simplified().contains(tool + ' ' + arguments.join(' ')));
    }

    // The assembler page's sample assembles.
    const ToolRun features = run(QStringLiteral(ORV_BIN_DIR "/has"),
        { "-g", "-o", folder.filePath("features.hzo"),
            QStringLiteral(ORV_SOURCE_DIR "/doc/samples/features.s") });
    EXPECT_EQ(features.status, 0) << features.out.toStdString() << features.err.toStdString();
    const Page assembler = readPage(html + QStringLiteral("/has.htm"));
    EXPECT_TRUE(assembler.text.contains("addtwice .macro value"));
}
