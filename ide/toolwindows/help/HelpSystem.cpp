/*
 * Builds the contents, index and search windows and fills them from a binary cache or by reading
 * the documentation itself. The constructor makes and connects the windows but loads nothing;
 * initialize() then decides between loadCache() and generate(). A generation reads the contents
 * file, walks the contents tree, lets readPage() complete its entries and indexWords() feed the
 * word index, and ends by saving the cache. The tree and the word index belong to the windows and
 * are reached through contentsList() and indexList(), which need those windows to exist. The flag
 * stopRequested ends a running walk, whose results are then dropped.
 */
#include "ide/toolwindows/help/HelpSystem.h"

#include "core/AtomicFile.h"
#include "core/EnvironmentSettings.h"
#include "core/OwnFolder.h"
#include "core/TextUtils.h"
#include "core/XmlPP.h"
#include "ide/commands/Actions.h"
#include "ide/images/EmbeddedImages.h"
#include "ide/toolwindows/help/HelpLists.h"
#include "ide/toolwindows/help/HelpText.h"
#include "ide/toolwindows/help/HelpWindows.h"
#include "ide/toolwindows/help/Splash.h"
#include "ide/toolwindows/help/WindowAction.h"
#include "ide/widgets/VindleAction.h"
#include "ide/widgets/VindleHost.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>

#include <memory>

namespace {

// Caption, progress text, registry name and command of each help window, in the order
// they are made.
struct WindowInfo {
    const char* caption;
    const char* progress;
    const char* name;
    // A pointer to member, not a command: setUpWindow() resolves it against the Actions instance
    // of that moment, so the table can stay constant.
    VindleAction* Actions::*command;
    // A function rather than a pixmap, because the table is initialised before main() and a
    // QPixmap needs the application object first.
    const QPixmap* (*image)();
    bool editing;
};

const WindowInfo windowInfo[] = {
    { "Contents", "Creating Help Contents Window...", "HelpContentsWindow", &Actions::helpContents,
        helpContentsIcon, true },
    { "Index", "Creating Help Index Window...", "HelpIndexWindow", &Actions::helpIndex,
        helpIndexIcon, false },
    { "Search", "Creating Help Search Window...", "HelpSearchWindow", &Actions::helpSearch,
        helpSearchIcon, false },
};

// Gives a finished window its icon, title, place in the host and registered name, and ties its
// command to it. The command, the host and the splash may each be absent; without a command the
// window gets the fallback icon and no activation.
void setUpWindow(QWidget* window, const WindowInfo& info, QWidget* mainWindow)
{
    VindleAction* command = Actions::instance() ? Actions::instance()->*info.command : nullptr;
    QPixmap icon = command ? command->icon().pixmap(16, 16) : QPixmap();
    // The embedded image serves when there is no command or when its icon has nothing to show at
    // 16 by 16.
    if (icon.isNull() && info.image() != nullptr)
        icon = *info.image();
    window->setWindowIcon(icon);
    window->setWindowTitle(QString::fromLatin1(info.caption));
    if (VindleHost* host = vindleHost())
        host->addToolWindow(window, 4, info.editing, false, false);
    registerGuiObject(window, QString::fromLatin1(info.name));
    if (Splash* splash = Splash::current())
        splash->addIcon(&icon);
    auto* action = new WindowAction(mainWindow, window, nullptr);
    if (command)
        QObject::connect(command, &VindleAction::activated, action, &WindowAction::focus);
}

void showProgress(const WindowInfo& info)
{
    if (Splash* splash = Splash::current())
        splash->message(QString::fromLatin1(info.progress));
}

// These options do not make a match lazy; each pattern writes its own ".*?". They let tags match
// in either case and let a heading or title run across line breaks.
constexpr auto lazy
    = QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption;

} // namespace

// The layout is a link count, the name and URL of each link, the contents tree, then the word
// index. readHelpCache() takes the fields in the same order, so the two functions must change
// together.
bool writeHelpCache(QIODevice& device, const QList<HelpSystem::QuickLink>& links,
    const HelpContentsList& contents, HelpIndexList& index)
{
    QDataStream stream(&device);
    stream << qint32(links.size());
    for (const HelpSystem::QuickLink& link : links)
        stream << link.name << link.url;
    contents.writeContents(stream);
    index.save(stream);
    // A stream keeps its first error, so this one test covers the writes before it as well.
    return stream.status() == QDataStream::Ok;
}

bool readHelpCache(QIODevice& device, QList<HelpSystem::QuickLink>& links,
    HelpContentsList& contents, HelpIndexList& index)
{
    QDataStream stream(&device);
    qint32 count = 0;
    // The count is read from the file and is checked before the loop uses it: with 80 bytes left,
    // at most 10 links are accepted.
    stream >> count;
    // A link is two strings of at least their length each.
    if (stream.status() != QDataStream::Ok || count < 0 || count > device.bytesAvailable() / 8)
        return false;
    for (qint32 i = 0; i < count; ++i) {
        HelpSystem::QuickLink link;
        stream >> link.name >> link.url;
        if (stream.status() != QDataStream::Ok)
            return false;
        links.append(link);
    }
    // The tree comes first because loading the index takes the contents list; if the tree fails,
    // the index is not tried.
    return contents.readContents(stream) && index.load(stream, &contents);
}

// Each progress text is shown before its window is made, so the splash names the step that is
// running. The index gets its contents list here, before initialize() loads either of them. A
// parent that is no widget leaves the windows with a null parent.
HelpSystem::HelpSystem(QObject* parent, const QString& contentsPath, const QString& cachePath)
    : QObject(parent)
    , contentsPath(contentsPath)
    , cachePath(cachePath)
{
    setObjectName(QStringLiteral("help-system"));
    QWidget* mainWindow = qobject_cast<QWidget*>(parent);

    showProgress(windowInfo[0]);
    contents = new HelpContentsWidget(mainWindow);
    setUpWindow(contents, windowInfo[0], mainWindow);
    showProgress(windowInfo[1]);
    index = new HelpIndexWindow(mainWindow);
    setUpWindow(index, windowInfo[1], mainWindow);
    showProgress(windowInfo[2]);
    search = new HelpSearchWindow(mainWindow);
    setUpWindow(search, windowInfo[2], mainWindow);
    setHelpWindows(contents, index, search);

    contentsList()->setHtmlDirectory(QFileInfo(contentsPath).absolutePath());
    indexList()->setContentsList(contentsList());

    connect(contents, &HelpContentsWidget::pageSelected, this, &HelpSystem::helpSelectionChanged);
    connect(contents, &HelpContentsWidget::pdfPageSelected, this, &HelpSystem::pdfPageSelected);
    connect(contents, &HelpContentsWidget::pdfDestSelected, this, &HelpSystem::pdfDestSelected);
    // Through this connection initialize() can run more than once on the same lists.
    connect(contents, &HelpContentsWidget::conversionsDone, this, &HelpSystem::initialize);
    connect(index, &HelpIndexWindow::topicSelected, this, &HelpSystem::helpSelectionChanged);
    connect(search, &HelpSearchWindow::search, contents, &HelpContentsWidget::onSearch);
    connect(search, &HelpSearchWindow::topicSelected, this, &HelpSystem::helpSelectionChanged);
}

HelpSystem::~HelpSystem() = default;

// For /docs/contents.xml the cache is /docs/contents.bin when /docs is writable. Only the last
// suffix is dropped, so help.en.xml gives help.en.bin.
QString HelpSystem::defaultCachePath(const QString& contentsPath)
{
    const QFileInfo info(contentsPath);
    const QFileInfo folder(info.absolutePath());
    const QString name = info.completeBaseName() + QStringLiteral(".bin");
    if (folder.isWritable())
        return info.absolutePath() + QLatin1Char('/') + name;
    // An installed, read-only documentation folder: one cache per contents file.
    const QByteArray key
        = QCryptographicHash::hash(info.absoluteFilePath().toUtf8(), QCryptographicHash::Sha1)
              .toHex()
              .left(16);
    // The base name alone would clash for two manuals that both have a contents.xml; 16 hex digits
    // of the path's hash tell them apart.
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QLatin1Char('/')
        + info.completeBaseName() + QLatin1Char('-') + QString::fromLatin1(key)
        + QStringLiteral(".bin");
}

HelpContentsList* HelpSystem::contentsList() const
{
    return contents->contentsList();
}

HelpIndexList* HelpSystem::indexList() const
{
    return index->indexList();
}

// Leaves quickLinkList alone, so a caller that drops a whole load clears that list as well.
void HelpSystem::clearHelpLists()
{
    contentsList()->clear();
    indexList()->clear();
}

// Uses the cache unless it is missing, older than the contents file, unreadable or older than the
// first page. With contents saved at 10:00, a cache of 9:00 is made again at once; a cache of
// 11:00 is loaded, but a first page of 12:00 still leads to a new generation. Without a contents
// file the lists stay empty.
void HelpSystem::initialize()
{
    // A reload starts from nothing, so it never lists an entry, a word or a link twice.
    clearHelpLists();
    quickLinkList.clear();
    cacheInfo = QFileInfo(cachePath);
    const QFileInfo contentsInfo(contentsPath);
    if (!contentsInfo.exists())
        return;
    if (!cacheInfo.exists() || contentsInfo.lastModified() > cacheInfo.lastModified()) {
        generate();
    } else if (!loadCache()) {
        generate();
    } else if (HelpContentsListItem* first = contentsList()->firstChild()) {
        // Just the first page's time is compared, so a change to another page does not by itself
        // renew the cache. A URL with a "#" names a place within a file, not a file whose time can
        // be asked.
        const QString page = first->url(true);
        if (!page.isEmpty() && !page.contains(QLatin1Char('#'))
            && QFileInfo(page).lastModified() > cacheInfo.lastModified())
            generate();
    }

    // The PDF documents are added after the cache has been loaded or saved. They are therefore not
    // part of it and are added again on each run.
    EnvironmentSettings* settings = EnvironmentSettings::current();
    if (!settings || !settings->helpFilesList)
        return;
    const QString html = QFileInfo(contentsPath).absolutePath();
    const QStringList files
        = settings->helpFilesList->stringValue().split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& file : files)
        contents->addPDFDocument(html + QLatin1Char('/') + file);
}

// The tree must be read before the walk that visits it. The exclusions are applied after the last
// word is added and before the save, so the cache holds their result.
void HelpSystem::generate()
{
    clearHelpLists();
    readContents(contentsPath);
    // The dialog lives only for this call, and its destruction also breaks the connections made to
    // it here.
    auto dialog = std::make_unique<HelpProgressDialog>(
        qobject_cast<QWidget*>(parent()), QStringLiteral("Generating index"));
    connect(this, &HelpSystem::generatingIndex, dialog.get(), &HelpProgressDialog::setTotalSteps);
    connect(
        this, &HelpSystem::generatingIndexProgress, dialog.get(), &HelpProgressDialog::setProgress);
    connect(dialog.get(), &HelpProgressDialog::cancel, this, &HelpSystem::onStopGeneration);
    // Reset before the walk, so a stop asked for outside a generation does not end this one.
    stopRequested = false;
    indexItem(nullptr);
    indexedPages.clear();
    // A stopped walk leaves a partial index, so everything is dropped and no cache is written. The
    // cache is then still missing, old or damaged, and the next initialize() generates again.
    if (stopRequested) {
        clearHelpLists();
        quickLinkList.clear();
        stopRequested = false;
        return;
    }
    indexList()->applyExclusions();
    // Saved after the walk because readPage() may rewrite pages: an earlier save would be older
    // than a rewritten first page, and the next run would generate again.
    saveCache();
}

// A failure returns early and leaves the lists that generate() cleared empty. The nesting is
// checked on the raw bytes before the parse; readQuickLinks() later recurses once for each level
// of the document.
void HelpSystem::readContents(const QString& path)
{
    QByteArray bytes;
    if (!readHelpFile(path, &bytes))
        return;
    const QString nesting = helpNestingError(path, bytes);
    if (!nesting.isEmpty()) {
        qWarning("%s", qPrintable(nesting));
        return;
    }
    XmlPP pp;
    if (!pp.load(path, QString(), true))
        return;
    const QDomDocument document = pp.document();
    const QDomElement help = document.documentElement();
    if (help.tagName() != QLatin1String("help"))
        return;
    contentsList()->loadContents(help.firstChildElement(QStringLiteral("contents")));
    indexList()->readStopPatterns(help.firstChildElement(QStringLiteral("index")));
    quickLinkList.clear();
    readQuickLinks(document);
}

// Visits the start node, its later siblings and the children of each, so the links come out in
// document order whichever element carries the attribute.
void HelpSystem::readQuickLinks(const QDomNode& start)
{
    for (QDomNode node = start; !node.isNull(); node = node.nextSibling()) {
        const QDomElement element = node.toElement();
        if (!element.isNull() && element.hasAttribute(QStringLiteral("quicklink")))
            quickLinkList.append({ element.attribute(QStringLiteral("quicklink")),
                element.attribute(QStringLiteral("url")) });
        readQuickLinks(node.firstChild());
    }
}

// Walks depth first. A null entry begins the walk: it resets the counter, announces the total,
// even one of zero, and goes on with the first entry of the tree. Recursive calls pass an entry
// and so leave the counter running.
void HelpSystem::indexItem(HelpContentsListItem* entry)
{
    if (!entry) {
        entry = contentsList()->firstChild();
        progressCounter = 0;
        emit generatingIndex(contentsList()->countItems());
        if (!entry)
            return;
    }
    if (stopRequested)
        return;
    if (!entry->isSection()) {
        emit generatingIndexProgress(++progressCounter);
        // The signal above may lead to onStopGeneration() before it returns, so the flag is read
        // again before a page is opened.
        if (stopRequested)
            return;
        indexPage(entry->url(true), entry);
        if (stopRequested)
            return;
    }
    // Sections added by reading the page are children too; they hold a "#" and are skipped.
    for (int i = 0; i < entry->childCount() && !stopRequested; ++i)
        indexItem(static_cast<HelpContentsListItem*>(entry->child(i)));
}

// The page is read for each entry that names it, because readPage() fills in that entry's title
// and sections. Its words are added once: if two entries share a page, the first one visited
// becomes their topic.
void HelpSystem::indexPage(const QString& url, HelpContentsListItem* entry)
{
    if (url.isEmpty())
        return;
    const QString text = readPage(url, entry);
    if (!indexedPages.contains(url)) {
        // The Latin-1 bytes are a temporary that ends with this statement, so the pointer is valid
        // only during the call.
        indexWords(text.toLatin1().constData(), entry);
        indexedPages.append(url);
    }
}

void HelpSystem::saveCache()
{
    // The program's own cache folder below the user's: made where missing, never reached
    // through a link.
    const QString cacheHome
        = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    const QString folder = QFileInfo(cachePath).absolutePath();
    // The slash keeps /home/u/.cache2 from passing for a folder below /home/u/.cache. For
    // /home/u/.cache/ide the part handed on is "ide". A folder elsewhere, such as the one beside
    // the contents file, is not created here.
    if (!cacheHome.isEmpty() && folder.startsWith(cacheHome + QLatin1Char('/'))) {
        const QString refusal = makeOwnFolder(cacheHome, folder.mid(cacheHome.size() + 1));
        if (!refusal.isEmpty()) {
            if (VindleHost* host = vindleHost())
                host->noteInOutput(
                    QStringLiteral("Cannot save the help cache %1: %2").arg(cachePath, refusal));
            return;
        }
    }
    // The cache is made again whenever it is missing, so a crash may lose it: no sync.
    AtomicFile file(cachePath);
    file.setSyncToDisk(false);
    if (!file.open(QIODevice::WriteOnly)) {
        // A link or a device in the cache's place is left alone, and said.
        if (file.failure() == AtomicFile::Failure::Refused)
            if (VindleHost* host = vindleHost())
                host->noteInOutput(QStringLiteral("Cannot save the help cache %1: %2")
                                       .arg(cachePath, file.errorString()));
        return;
    }
    // The cache is written field by field; gathered in memory first, it reaches the file in
    // one write instead of a system call per field.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Committed only when the stream had no error and the write took all the bytes; otherwise the
    // old cache stays in place.
    if (writeHelpCache(buffer, quickLinkList, *contentsList(), *indexList())
        && file.write(bytes) == bytes.size())
        file.commit();
}

bool HelpSystem::loadCache()
{
    // Read whole without waiting for a FIFO's writer; anything but a regular file of a
    // cache's size is not read, and the index is made again.
    QByteArray bytes;
    if (!readHelpFile(cachePath, &bytes, nullptr, qint64(256) * 1024 * 1024))
        return false;
    QBuffer file(&bytes);
    file.open(QIODevice::ReadOnly);
    if (readHelpCache(file, quickLinkList, *contentsList(), *indexList()))
        return true;
    // A damaged cache may have filled the lists in part; emptying them keeps a half-read entry or
    // link from outlasting the failure.
    clearHelpLists();
    quickLinkList.clear();
    return false;
}

// indexWords() stores words in lower case, so the keyword is lowered for the comparison. Topics
// are looked up only when the selected entry is the whole keyword; otherwise the list is cleared,
// so that topics of an earlier word do not stay behind.
void HelpSystem::showHelpOnKeyword(const QString& keyword)
{
    if (VindleHost* host = vindleHost())
        host->focusWindow(index);
    index->setWord(keyword);
    if (index->selectedEntryText() == keyword.toLower())
        index->searchClicked();
    else
        index->clearTopics();
}

// Only sets the flag. generate() clears the lists once the walk has returned, so no entry goes
// away while indexItem() still uses it.
void HelpSystem::onStopGeneration()
{
    stopRequested = true;
}

QString HelpSystem::readPage(const QString& path, HelpContentsListItem* entry)
{
    QByteArray bytes;
    if (!readHelpFile(path, &bytes))
        return QString();
    // Latin-1 maps each byte to one character and back, so the page's bytes in another encoding
    // survive when the text is written out again below.
    QString text = QString::fromLatin1(bytes);
    processHtmlConditionals(text);

    // A title from the contents file wins; the page's own title is used only for an entry that has
    // none.
    if (entry->title().isEmpty()) {
        static const QRegularExpression titleExpression(
            QStringLiteral("<title.*?>(.*?)</title>"), lazy);
        const QRegularExpressionMatch match = titleExpression.match(text);
        if (match.hasMatch()) {
            static const QRegularExpression lineBreaks(QStringLiteral("[\n\r]"));
            entry->setTitle(stripHtmlTags(match.captured(1).remove(lineBreaks)));
        } else {
            entry->setTitle(QStringLiteral("no title provided in either content.xml or ") + path);
        }
    }

    // The order of the tags sets the levels: "h1|h2" puts h1 at level 0 and h2 at level 1. An
    // entry without tags gets no sections, and its page is not rewritten.
    const QStringList tags = entry->sectionTags().split(QLatin1Char('|'), Qt::SkipEmptyParts);
    if (tags.isEmpty())
        return text;
    const QString alternation = tags.join(QLatin1Char('|')).toLower();
    const QRegularExpression anchorExpression(QStringLiteral("name=\"(.*?)\""), lazy);
    // The back reference ties the closing tag to the opening one, so an h1 section does not end at
    // the closing tag of an h2 inside it.
    const QRegularExpression sectionExpression(
        QStringLiteral("<(%1).*?>.*?</\\1>").arg(alternation), lazy);
    const QRegularExpression openingExpression(
        QStringLiteral("<(%1)(.*?)>").arg(alternation), lazy);

    // parents holds one item more than depth, and its last item is the parent for that depth. Take
    // tags "h1|h2|h3" and headings h1, h3, h2. The h1 goes under entry. The h3 raises depth from 0
    // to 2, which appends the h1 twice, and goes under it. The h2 lowers depth to 1, which removes
    // one copy, and goes under the h1 too.
    QList<HelpContentsListItem*> parents { entry };
    int depth = 0;
    HelpContentsListItem* last = entry;
    // Taken before the loop adds sections, so each top section is inserted with the same reference
    // child; null when the entry had no children.
    HelpContentsListItem* firstBefore = entry->firstChild();
    bool modified = false;
    qsizetype position = 0;
    for (;;) {
        const QRegularExpressionMatch section = sectionExpression.match(text, position);
        if (!section.hasMatch())
            break;
        const qsizetype start = section.capturedStart();
        const qsizetype length = section.capturedLength();
        const QString whole = section.captured();
        const QRegularExpressionMatch opening = openingExpression.match(whole);
        const QString tag = opening.captured(1).toLower();
        const QString attributes = opening.captured(2);

        QString title = stripHtmlTags(whole);
        title.remove(QLatin1Char('\n'));
        title.remove(QLatin1Char('\r'));

        QString anchor;
        const QRegularExpressionMatch named = anchorExpression.match(attributes);
        if (named.hasMatch()) {
            anchor = named.captured(1);
        } else {
            anchor = htmlEscape(title);
            // The attribute goes right behind the tag's name: for an h2 starting at 100 that is
            // 103, past the bracket and two letters. The new section's URL ends in this anchor, so
            // the page has to carry it.
            text.insert(start + tag.size() + 1, QStringLiteral(" name=\"%1\"").arg(anchor));
            modified = true;
        }

        int level = -1;
        for (int i = 0; i < tags.size(); ++i) {
            if (tags[i].compare(tag, Qt::CaseInsensitive) == 0) {
                level = i;
                break;
            }
        }
        HelpContentsListItem* parent = entry;
        if (level >= 0) {
            for (; depth < level; ++depth)
                parents.append(last);
            for (; depth > level; --depth) {
                if (parents.size() > 1)
                    parents.removeLast();
            }
            parent = parents.last();
        }
        last = contentsList()->insertTopic(parent, title, entry->url() + QLatin1Char('#') + anchor,
            QString(), parent == entry ? firstBefore : nullptr);
        position = start + length;
    }

    if (modified) {
        // The page is replaced whole or not at all: a failed write leaves it as it was.
        // Not synced: a page whose new text a crash loses keeps its old text, and the next
        // index generation, which the missing cache brings about, rewrites it.
        AtomicFile out(path);
        out.setSyncToDisk(false);
        if (out.open(QIODevice::WriteOnly)) {
            out.write(text.toLatin1());
            out.commit();
        }
    }
    return text;
}

// Collects runs of word characters and adds them in lower case. Entities are decoded inside the
// run, so they may continue a word or end it: "a&lt;b" gives the words "a" and "b". A null or
// empty text adds nothing.
void HelpSystem::indexWords(const char* text, HelpContentsListItem* topic)
{
    if (!text || !*text)
        return;
    HelpIndexList* list = indexList();
    const char* p = text;
    bool inTag = false;
    QByteArray word;
    while (*p) {
        const char c = *p;
        // Only a literal bracket switches to tag mode. An encoded one is consumed by the word loop
        // below and does not hide the text after it.
        if (c == '<') {
            inTag = true;
            ++p;
            continue;
        }
        if (c == '>') {
            inTag = false;
            ++p;
            continue;
        }
        if (inTag || !isHelpWordChar(c)) {
            ++p;
            continue;
        }
        word.clear();
        while (*p) {
            if (*p == '&') {
                // An unknown name leaves the ampersand as it is with nothing consumed, so "AT&T"
                // and "AT&amp;T" both give "at&t".
                char decoded = '&';
                const int consumed = decodeHelpEntity(p + 1, decoded);
                // Moves on by at least one character, and before the test, so an entity that ends
                // the word is skipped and not met again.
                p += 1 + consumed;
                if (!isHelpWordChar(decoded))
                    break;
                word.append(decoded);
            } else if (isHelpWordChar(*p)) {
                word.append(*p);
                ++p;
            } else {
                break;
            }
        }
        // The word is empty when the run began with an entity that is no word character, such as
        // "&nbsp;".
        if (!word.isEmpty())
            list->addWord(QString::fromLatin1(word).toLower(), topic);
    }
}
