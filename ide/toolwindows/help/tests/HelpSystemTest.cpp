/*
 * Runs the whole help system over a temporary copy of the fixture pages, from the contents file to
 * the tree, the keyword index and the binary cache. Each call of initialize either walks the
 * pages, which the generatingIndex signal shows, or loads the cache, and the tests steer that
 * choice through file times and file contents. The tree and the index are dumped to plain lines,
 * so that a generated state and a reloaded one can be compared as a whole. Other tests cancel the
 * walk, damage the cache, follow a chosen topic or feed in contents nested too deeply.
 */
#include "ide/toolwindows/help/HelpSystem.h"
#include "ide/toolwindows/help/HelpLists.h"
#include "ide/toolwindows/help/HelpWindows.h"

#include "core/EnvironmentSettings.h"
#include "testsupport/DeadWire.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// The test library finds a printer by the namespace of the argument type, so this one has to stand
// in the namespace of QString. Without it a failed comparison would list the single characters
// instead of the text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

const QString fixture = QStringLiteral(ORV_TEST_DATA "/html");

// Gives an empty array when the file cannot be opened, so a missing file and an empty one look
// alike to the caller.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed assertion leaves only this helper; the calling test goes on with the failure recorded.
void setTime(const QString& path, const QDateTime& time)
{
    QFile file(path);
    // The time can be set only on an open file. ReadWrite keeps the contents, where WriteOnly
    // alone would cut the file to nothing.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
}

// The tree as indented "title <url>" lines.
void dumpEntry(const QTreeWidgetItem* item, int depth, QStringList& lines)
{
    const auto* entry = static_cast<const HelpContentsListItem*>(item);
    lines << QString(depth * 2, QLatin1Char(' ')) + entry->title() + " <" + entry->url() + ">";
    for (int i = 0; i < item->childCount(); ++i)
        dumpEntry(item->child(i), depth + 1, lines);
}

QStringList dumpTree(const HelpContentsList* list)
{
    QStringList lines;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        dumpEntry(list->topLevelItem(i), 0, lines);
    return lines;
}

// Each keyword with the titles of its entries and the hits on each.
QStringList dumpIndex(HelpIndexList* index)
{
    QStringList lines;
    for (int i = 0; i < index->topLevelItemCount(); ++i) {
        HelpIndexListItem* keyword = index->keyword(i);
        QStringList pages;
        for (HelpIndexPage& page : keyword->pages) {
            // A page record may carry only a topic number and no entry pointer, so the entry is
            // then looked up in the contents tree. A number that no entry has shows as "?" and
            // makes the comparison fail instead of crashing the test.
            const HelpContentsListItem* entry = page.entry
                ? page.entry
                : index->contentsList()->findItemByTopicNumber(page.topicNumber);
            pages << (entry ? entry->title() : QStringLiteral("?")) + "*"
                    + QString::number(page.hits);
        }
        lines << keyword->text(0) + ": " + pages.join(", ");
    }
    return lines;
}

// A copy of the fixture folder, every file an hour old, and a help system over it.
class HelpSystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        settings = std::make_unique<EnvironmentSettings>();
        settings->defineProperties(QStringLiteral("/opt/orvane"));
        ASSERT_TRUE(folder.isValid());
        html = folder.path() + "/html";
        // Copying a file does not create its folder, so the folder has to exist first.
        QDir().mkpath(html);
        for (const QString& name : QDir(fixture).entryList(QDir::Files)) {
            ASSERT_TRUE(QFile::copy(fixture + "/" + name, html + "/" + name));
            // Three hours back leaves room for the tests: a cache set to two hours ago is newer
            // than these files, and a file set to one hour ago is newer than that cache.
            setTime(html + "/" + name, QDateTime::currentDateTime().addSecs(-3 * 3600));
        }
        contentsPath = html + "/contents.xml";
        cachePath = HelpSystem::defaultCachePath(contentsPath);
        mainWindow = std::make_unique<QWidget>();
        help = new HelpSystem(mainWindow.get(), contentsPath, cachePath);
    }

    HelpContentsList* contents() const { return help->contentsWindow()->contentsList(); }
    HelpIndexList* index() const { return help->indexWindow()->indexList(); }

    // Runs initialize and tells whether it read the pages.
    bool initializeGenerates()
    {
        // A fresh spy for each call counts only the signals of this run, so the helper can be
        // called again and again in one test.
        QSignalSpy generating(help, &HelpSystem::generatingIndex);
        help->initialize();
        return generating.count() > 0;
    }

    // Reads the cache with a separate script and hands it back as JSON, so the stored layout is
    // checked without the C++ reader, which could share a mistake with the writer. If the script
    // fails, the checks here fail and the object comes back empty.
    QJsonObject readCacheWithPython() const
    {
        QProcess python;
        python.start(QStringLiteral("python3"),
            { QStringLiteral(ORV_TEST_DATA "/read_help_cache.py"), cachePath });
        EXPECT_TRUE(python.waitForFinished(30000));
        EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
        return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    }

    // Declared first and so destroyed last, after the main window and the temporary folder.
    std::unique_ptr<EnvironmentSettings> settings;
    QTemporaryDir folder;
    QString html;
    QString contentsPath;
    QString cachePath;
    std::unique_ptr<QWidget> mainWindow;
    HelpSystem* help = nullptr;
};

} // namespace

TEST_F(HelpSystemTest, FirstStartGeneratesAndWritesTheCacheThatAnotherReaderReads)
{
    EXPECT_EQ(cachePath, html + "/contents.bin") << "a writable folder keeps its cache";
    ASSERT_TRUE(initializeGenerates());
    ASSERT_TRUE(QFile::exists(cachePath));

    // The title made up for a page without one contains the full path, which differs from run to
    // run, so the expected lines are put together from it.
    const QString notitle = html + "/notitle.htm";
    // Sections nest by heading level: Early is an h2 before the first h1 and hangs directly under
    // its page, while Details is an h2 after the h1 Intro and goes below it. The second entry for
    // intro.htm gets no sections. Addresses stay as the contents file writes them, even with a
    // step up in the path.
    const QStringList expectedTree {
        "Orvane Help <index.htm>",
        "  Welcome <index.htm#Welcome>",
        "  Intro Page <intro.htm>",
        "    Early <intro.htm#Early>",
        "    Intro <intro.htm#Intro>",
        "      Details <intro.htm#Details>",
        "  Anchored <anchored.htm>",
        "    One <anchored.htm#one>",
        "    Two & more <anchored.htm#two>",
        "  no title provided in either content.xml or " + notitle + " <notitle.htm>",
        "  Intro again <intro.htm>",
        "  Tools <tools/../tools.htm#options>",
    };
    EXPECT_EQ(dumpTree(contents()), expectedTree);

    const QStringList words = dumpIndex(index());
    // Keywords are in lower case and sorted, and the pages of a keyword stand in the order of the
    // contents, as for beta. The sign & counts as a word character, which gives both the keyword
    // "&" and "at&t".
    const QStringList expectedIndex {
        "&: Anchored*1",
        "alpha: Orvane Help*2",
        "anchored: Anchored*1",
        "at&t: Intro Page*1",
        "beta: Orvane Help*1, Intro Page*1",
        "delta: no title provided in either content.xml or " + notitle + "*1",
        "details: Intro Page*1",
        "early: Intro Page*1",
        "gamma: Anchored*1",
        "intro: Intro Page*2",
        "it: Intro Page*1",
        "kept: Intro Page*1",
        "link: Intro Page*1",
        "more: Anchored*1",
        "one: Anchored*1",
        "page: Intro Page*1",
        "plain: no title provided in either content.xml or " + notitle + "*1",
        "s: Intro Page*1",
        "start: Orvane Help*1",
        "two: Anchored*1",
        "version2: Intro Page*1",
        "welcome: Orvane Help*1",
        "x: Intro Page*1",
        "y: Intro Page*1",
    };
    EXPECT_EQ(words, expectedIndex) << "no tag text, no removed block, no excluded number; "
                                       "a page named twice counts once";

    const QJsonObject cache = readCacheWithPython();
    EXPECT_EQ(cache["rest"].toInt(), 0);
    const QJsonArray links = cache["links"].toArray();
    ASSERT_EQ(links.size(), 3);
    const QList<HelpSystem::QuickLink> expectedLinks { { "Home", "index.htm" },
        { "Tool Options", "tools/../tools.htm#options" },
        { "Release Notes", "http://example.com/notes.htm" } };
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(links[i].toArray()[0].toString(), expectedLinks[i].name);
        EXPECT_EQ(links[i].toArray()[1].toString(), expectedLinks[i].url);
    }
    EXPECT_EQ(help->quickLinks(), expectedLinks);

    // The stored tree and index name the same entries by their topic numbers.
    std::function<void(const QJsonObject&, const HelpContentsListItem*)> compare
        = [&](const QJsonObject& stored, const HelpContentsListItem* entry) {
              EXPECT_EQ(stored["title"].toString(), entry->title());
              EXPECT_EQ(stored["url"].toString(), entry->url());
              EXPECT_EQ(stored["topic"].toInt(), entry->topicNumber);
              const QJsonArray children = stored["children"].toArray();
              ASSERT_EQ(children.size(), entry->childCount());
              for (int i = 0; i < entry->childCount(); ++i)
                  compare(children[i].toObject(),
                      static_cast<const HelpContentsListItem*>(entry->child(i)));
          };
    // Only the first top-level entry is compared, since the stored tree has a single root.
    compare(cache["tree"].toObject(), contents()->firstChild());
    const QJsonArray storedIndex = cache["index"].toArray();
    ASSERT_EQ(storedIndex.size(), index()->topLevelItemCount());
    // In the sorted list &, alpha, anchored, at&t come before it, so beta has position 4.
    EXPECT_EQ(storedIndex[4].toArray()[0].toString(), "beta");
    const QJsonArray beta = storedIndex[4].toArray()[1].toArray();
    ASSERT_EQ(beta.size(), 2);
    // The second page of beta is Intro Page. The contents name intro.htm twice, so the lookup by
    // address has to give the same entry that the index credits.
    EXPECT_EQ(
        beta[1].toArray()[0].toInt(), contents()->findItemByUrl(html + "/intro.htm")->topicNumber);
}

TEST_F(HelpSystemTest, PagesGetTheirMissingAnchorsOnceAndAnchoredPagesStayUntouched)
{
    // Both values are taken before the first run, because that run is what might write to the
    // pages.
    const QDateTime anchoredTime = QFileInfo(html + "/anchored.htm").lastModified();
    const QByteArray notitleBefore = readFile(html + "/notitle.htm");
    ASSERT_TRUE(initializeGenerates());

    const QByteArray intro = readFile(html + "/intro.htm");
    EXPECT_TRUE(intro.contains("<h1 name=\"Intro\">Intro</h1>"));
    EXPECT_TRUE(intro.contains("<h2 name=\"Early\">Early</h2>"));
    EXPECT_TRUE(intro.contains("<H2 name=\"Details\">Details</H2>"));
    EXPECT_TRUE(intro.contains("<!-- #htmlif ide=(Orvane) -->kept<!-- #endhtmlif -->"));
    // Blanking starts at the # of the opening directive and ends after the closing directive's
    // name. The comment marks around it stay, and the same number of spaces fills the gap, so
    // later text does not move.
    const QByteArray removed = "#htmlifnot ide=(Orvane) -->gone<!-- #endhtmlif";
    EXPECT_TRUE(intro.contains("<!-- " + QByteArray(removed.size(), ' ') + " -->"))
        << "the page holds the processed text";
    // Three headings get one name each; a fourth would mean that something was marked twice.
    EXPECT_EQ(intro.count("name="), 3);

    EXPECT_EQ(QFileInfo(html + "/anchored.htm").lastModified(), anchoredTime);
    EXPECT_EQ(readFile(html + "/notitle.htm"), notitleBefore) << "no section tags: never rewritten";

    // Generating again finds every anchor in place and rewrites nothing.
    const QDateTime introTime = QFileInfo(html + "/intro.htm").lastModified();
    // The contents file is now one hour old and the cache two, so the cache counts as outdated and
    // the pages are walked again.
    setTime(contentsPath, QDateTime::currentDateTime().addSecs(-3600));
    setTime(cachePath, QDateTime::currentDateTime().addSecs(-7200));
    ASSERT_TRUE(initializeGenerates());
    EXPECT_EQ(readFile(html + "/intro.htm"), intro);
    EXPECT_EQ(QFileInfo(html + "/intro.htm").lastModified(), introTime);
}

TEST_F(HelpSystemTest, TheCacheServesLaterStartsUntilTheContentsOrTheFirstPageChange)
{
    ASSERT_TRUE(initializeGenerates());
    const QStringList tree = dumpTree(contents());
    const QStringList words = dumpIndex(index());
    const QList<HelpSystem::QuickLink> links = help->quickLinks();
    const QByteArray cache = readFile(cachePath);
    const QDateTime cacheTime = QFileInfo(cachePath).lastModified();

    // This start loads the cache. The equal dumps also show that the lists are replaced, not added
    // to.
    EXPECT_FALSE(initializeGenerates());
    EXPECT_EQ(dumpTree(contents()), tree);
    EXPECT_EQ(dumpIndex(index()), words) << "the reload lists every word once";
    EXPECT_EQ(help->quickLinks(), links);
    // Loading must leave the cache as it is, in its bytes and in its time.
    EXPECT_EQ(readFile(cachePath), cache);
    EXPECT_EQ(QFileInfo(cachePath).lastModified(), cacheTime);

    // The files are three hours old; with the cache made two hours old, a file touched an
    // hour ago is newer than the cache but older than the one a generation writes now.
    const QDateTime cacheAge = QDateTime::currentDateTime().addSecs(-7200);
    const QDateTime touched = QDateTime::currentDateTime().addSecs(-3600);
    setTime(cachePath, cacheAge);
    setTime(html + "/anchored.htm", touched);
    EXPECT_FALSE(initializeGenerates()) << "another page does not count";

    setTime(html + "/index.htm", touched);
    EXPECT_TRUE(initializeGenerates()) << "the first entry's page counts";
    EXPECT_EQ(dumpTree(contents()), tree);
    // The run before wrote a cache dated now, which is newer than the page touched an hour ago.
    EXPECT_FALSE(initializeGenerates());

    setTime(cachePath, cacheAge);
    setTime(contentsPath, touched);
    EXPECT_TRUE(initializeGenerates());
    EXPECT_EQ(dumpIndex(index()), words);
    EXPECT_FALSE(initializeGenerates());
}

TEST_F(HelpSystemTest, ADamagedCacheIsReadNoFurtherAndGeneratedAgain)
{
    ASSERT_TRUE(initializeGenerates());
    const QStringList tree = dumpTree(contents());
    const QStringList words = dumpIndex(index());
    const QByteArray good = readFile(cachePath);

    // Numbers are stored with the highest byte first, so changing byte 0 turns the link count from
    // 3 into 0x7F000003, far more than the file can hold.
    QByteArray hugeCount = good;
    hugeCount[0] = char(0x7F);
    QByteArray hugeChildren = good;
    // The root record's child count follows the links; make it claim far more than is left.
    qsizetype root = 4;
    for (const HelpSystem::QuickLink& link : help->quickLinks())
        root += 8 + 2 * (link.name.size() + link.url.size());
    // Confirms the computed place before it is changed: the root entry has six direct children. If
    // the layout changes, the test stops here instead of damaging some other field.
    ASSERT_EQ(good.mid(root, 4), QByteArray("\x00\x00\x00\x06", 4));
    // The count becomes 0x40000006, about a thousand million children.
    hugeChildren[root] = char(0x40);
    // The cuts fall in the middle, inside the very first number, before any data and one byte
    // before the end. The last one shows that even the final value must be complete.
    const QByteArray cases[] = { good.left(good.size() / 2), good.left(3), hugeCount, hugeChildren,
        QByteArray(), good.left(good.size() - 1) };
    for (const QByteArray& damaged : cases) {
        QFile file(cachePath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(damaged);
        // Closing writes out the buffered bytes; a later write would replace the time set next.
        file.close();
        // A cache dated now is not outdated, so a new walk can only come from the damage.
        setTime(cachePath, QDateTime::currentDateTime());
        EXPECT_TRUE(initializeGenerates()) << damaged.size();
        EXPECT_EQ(dumpTree(contents()), tree);
        EXPECT_EQ(dumpIndex(index()), words);
        // Links read before the damage was met must not stay beside the new ones, so the count is
        // three and not more.
        EXPECT_EQ(help->quickLinks().size(), 3);
        EXPECT_FALSE(initializeGenerates()) << "the new cache replaces the damaged one";
        EXPECT_EQ(dumpIndex(index()), words);
    }
}

TEST_F(HelpSystemTest, ACancelledGenerationLeavesNoIndexAndNoCache)
{
    // The listed name is relative, and the file is put into the help folder beside the contents
    // file.
    settings->helpFilesList->setStringValue(QStringLiteral("extra.xml"));
    QFile extra(html + "/extra.xml");
    ASSERT_TRUE(extra.open(QIODevice::WriteOnly));
    extra.write(
        "<outline filename=\"/doc/extra.pdf\"><item title=\"Extra\" page=\"2\"/></outline>");
    extra.close();

    // The stop request comes from inside the progress signal, while initialize is still running,
    // so the walk has to notice it between steps.
    QObject::connect(help, &HelpSystem::generatingIndexProgress, help, [this](int step) {
        if (step == 2)
            help->onStopGeneration();
    });
    ASSERT_TRUE(initializeGenerates());
    EXPECT_FALSE(QFile::exists(cachePath));
    EXPECT_EQ(index()->topLevelItemCount(), 0);
    // The PDF item has no page address of its own, hence the empty brackets.
    EXPECT_EQ(dumpTree(contents()), QStringList { "Extra <>" })
        << "only the Files List documents remain";
    EXPECT_TRUE(help->quickLinks().isEmpty());
}

TEST_F(HelpSystemTest, AChosenIndexTopicIsRelayedAsALocalPage)
{
    ASSERT_TRUE(initializeGenerates());
    // This second start loads the cache, so the checks below work on an index that was read and
    // not generated.
    EXPECT_FALSE(initializeGenerates()) << "the topics of a loaded index name their entries";
    QSignalSpy chosen(help, &HelpSystem::helpSelectionChanged);
    help->showHelpOnKeyword(QStringLiteral("BETA"));
    ASSERT_EQ(chosen.count(), 1);
    const QString url = chosen[0][0].toString();
    // Both pages hold "beta" once and tie in rank, so either may come first.
    EXPECT_TRUE(url == html + "/index.htm" || url == html + "/intro.htm") << url.toStdString();
    EXPECT_TRUE(QFileInfo::exists(url));
    // The word sent along is the keyword as the index holds it, not the text that was asked for.
    EXPECT_EQ(chosen[0][1].toStringList(), QStringList { "beta" });
    EXPECT_EQ(help->indexWindow()->topicList()->topLevelItemCount(), 2);
    EXPECT_EQ(help->indexWindow()->resultText(), "3. Choose a topic (2 found)");

    // A word that only begins a keyword positions the list and shows nothing.
    help->showHelpOnKeyword(QStringLiteral("ve"));
    EXPECT_EQ(chosen.count(), 1);
    EXPECT_EQ(help->indexWindow()->selectedEntryText(), "version2");

    // The search pane ranks a topic that two words reach first.
    QSignalSpy found(help, &HelpSystem::helpSelectionChanged);
    // The comma and the semicolon part the words. Then index.htm is reached by alpha and beta with
    // 2 + 1 hits, while intro.htm has beta alone.
    help->searchWindow()->setText(QStringLiteral("alpha, beta; nothing"));
    help->searchWindow()->searchClicked();
    ASSERT_EQ(found.count(), 1);
    EXPECT_EQ(found[0][0].toString(), html + "/index.htm");
    // A word without a keyword adds no topic but is still passed on with the others.
    EXPECT_EQ(found[0][1].toStringList(), (QStringList { "alpha", "beta", "nothing" }));
    EXPECT_EQ(help->searchWindow()->resultText(), "2. Choose a topic (2 found)");
}

TEST_F(HelpSystemTest, NoContentsFileLoadsNothing)
{
    // The help system already holds the path, so the file goes missing between construction and
    // start.
    QFile::remove(contentsPath);
    EXPECT_FALSE(initializeGenerates());
    EXPECT_EQ(contents()->topLevelItemCount(), 0);
    EXPECT_FALSE(QFile::exists(cachePath));
}

TEST_F(HelpSystemTest, EscapeInTheProgressDialogStopsTheWalk)
{
    int steps = 0;
    QObject::connect(help, &HelpSystem::generatingIndexProgress, help, [&](int) {
        ++steps;
        // The dialog is looked up as a child of the main window during the walk. The key is
        // delivered at once, so the request to stop is there before this handler returns.
        if (auto* dialog = mainWindow->findChild<HelpProgressDialog*>(); dialog && steps == 2)
            QTest::keyClick(dialog, Qt::Key_Escape);
    });
    ASSERT_TRUE(initializeGenerates());
    // No third step may follow the key.
    EXPECT_EQ(steps, 2) << "the walk ends at the step after the key";
    EXPECT_FALSE(QFile::exists(cachePath));
    EXPECT_EQ(index()->topLevelItemCount(), 0);
}

TEST_F(HelpSystemTest, DeeplyNestedContentsAndOutlinesAreRefusedWithTheirPlace)
{
    // Far deeper than any contents: the readers would work for minutes or run out of stack.
    const int levels = 200000;
    auto nested = [](const QByteArray& open, const QByteArray& close, int count) {
        return open.repeated(count) + close.repeated(count);
    };
    QFile deep(contentsPath);
    ASSERT_TRUE(deep.open(QIODevice::WriteOnly));
    deep.write("<help><contents>\n"
        + nested("<topic title=\"t\" url=\"index.htm\">", "</topic>", levels)
        + "</contents></help>");
    deep.close();
    settings->helpFilesList->setStringValue(QStringLiteral("deep.xml;shallow.xml"));
    QFile outline(html + "/deep.xml");
    ASSERT_TRUE(outline.open(QIODevice::WriteOnly));
    // The outline tag has 34 characters and takes one level, and each item tag has 25. The 256th
    // item is at level 257 and ends at column 34 + 256 * 25 = 6434.
    outline.write("<outline filename=\"/doc/deep.pdf\">"
        + nested("<item title=\"x\" page=\"1\">", "</item>", levels) + "</outline>");
    outline.close();
    QFile shallow(html + "/shallow.xml");
    ASSERT_TRUE(shallow.open(QIODevice::WriteOnly));
    // Listed after the refused outline, this one shows that a refusal does not stop the reading of
    // later files.
    shallow.write("<outline filename=\"/doc/ok.pdf\">"
        + nested("<item title=\"ok\" page=\"1\">", "</item>", 3) + "</outline>");
    shallow.close();

    // The message handler must be a plain function pointer, so its lambda cannot capture a local
    // variable. A static list keeps its contents between runs and is therefore cleared first.
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& text) {
            // The new handler takes the place of the earlier one, so messages are still handed on
            // to the guard from here.
            testsupport::reportToDeadWireGuard(type, context, text);
            if (text.contains(QLatin1String("nested")))
                warnings.append(text);
        });
    help->initialize();
    // The earlier handler comes back before the checks, so later messages no longer end up in this
    // list.
    qInstallMessageHandler(previous);

    EXPECT_EQ(dumpTree(contents()), (QStringList { "ok <>", "  ok <>", "    ok <>" }))
        << "only the outline within the limit is read";
    // The place is the end of the first element beyond the limit of 256 levels.
    EXPECT_EQ(warnings.join('\n').toStdString(),
        (contentsPath + ": elements nested too deeply (line 2, column 8415)\n" + html
            + "/deep.xml: elements nested too deeply (line 1, column 6434)")
            .toStdString());
}
