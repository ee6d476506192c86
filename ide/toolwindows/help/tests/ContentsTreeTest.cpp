/*
 * Checks how help contents turn from XML into a tree, how addresses and icons follow from an
 * entry's data, and how the tree and keyword index survive a trip through the cache. The cache
 * tests build both lists, write them into memory and read the bytes into new lists. Index pages
 * refer to contents entries by topic number, so tree and index must be written and read together,
 * and an index is given its contents list before words are added. Damaged bytes must make the read
 * fail as a whole.
 */
#include "ide/toolwindows/help/HelpLists.h"
#include "ide/toolwindows/help/HelpSystem.h"

#include "ide/images/EmbeddedImages.h"

#include <QBuffer>
#include <QDataStream>
#include <QDomDocument>

#include <gtest/gtest.h>

namespace {

// The caller provides the document so that it outlives the returned element, which refers into it.
QDomElement parseContents(QDomDocument& document, const char* xml)
{
    EXPECT_TRUE(document.setContent(QByteArray(xml)));
    return document.documentElement();
}

// Flattens a subtree, parents before children, into one line per entry: two spaces per level, then
// the title, column 1 and the topic number. Comparing two such lists compares nesting, order and
// numbers at once. The item must not be null.
QStringList shape(const QTreeWidgetItem* item, int depth = 0)
{
    QStringList lines { QString(depth * 2, QLatin1Char(' ')) + item->text(0) + " <" + item->text(1)
        + "> " + QString::number(static_cast<const HelpContentsListItem*>(item)->topicNumber) };
    for (int i = 0; i < item->childCount(); ++i)
        lines += shape(item->child(i), depth + 1);
    return lines;
}

// Writes no quick links. The bytes then end with the index, which the test that alters the last
// page record relies on.
QByteArray writeCache(const HelpContentsList& contents, HelpIndexList& index)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(writeHelpCache(buffer, {}, contents, index));
    return bytes;
}

// Takes the bytes by value because QBuffer needs an array it may modify; the caller's copy stays
// as it was. The quick links read are dropped.
bool readCache(QByteArray bytes, HelpContentsList& contents, HelpIndexList& index)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QList<HelpSystem::QuickLink> links;
    return readHelpCache(buffer, links, contents, index);
}

// Four entries in all: Guide becomes the root over Start, Web and Secure. The last two differ in
// http and https, which the tree treats differently.
const char* const threeBooks = R"(<contents>
  <book title="Guide" url="guide.htm" ctags="h2"><page title="Start" url="start.htm"/></book>
  <page title="Web" url="http://h/p"/>
  <page title="Secure" url="https://h/p"/>
</contents>)";

} // namespace

TEST(ContentsTree, TheFirstElementIsTheRootAndTheOthersBecomeItsChildren)
{
    QDomDocument document;
    HelpContentsList contents;
    contents.loadContents(parseContents(document, threeBooks));
    ASSERT_EQ(contents.topLevelItemCount(), 1);
    HelpContentsListItem* root = contents.firstChild();
    ASSERT_EQ(root->childCount(), 3);
    EXPECT_EQ(root->child(0)->text(0), "Start") << "its own children come first";
    EXPECT_EQ(root->child(1)->text(0), "Web");
    // These links are kept beside Qt's own child list, so they have to agree with it after
    // loading.
    EXPECT_EQ(root->lastChild, root->child(2));
    EXPECT_EQ(static_cast<HelpContentsListItem*>(root->child(2))->previousSibling, root->child(1));
    EXPECT_EQ(root->sectionTags(), "h2");
    // Only the http address sets the flag; https leaves it false, and the icons differ in the same
    // way.
    EXPECT_TRUE(static_cast<HelpContentsListItem*>(root->child(1))->isExternal);
    EXPECT_FALSE(static_cast<HelpContentsListItem*>(root->child(2))->isExternal);
    EXPECT_EQ(contents.countItems(), 4);

    // A reload in the same run numbers its entries anew.
    const qint32 first = root->topicNumber;
    contents.clear();
    EXPECT_EQ(contents.countItems(), 0);
    contents.loadContents(parseContents(document, threeBooks));
    // Numbers go on rising after a clear. The four old entries took four numbers from the first
    // on, so the new root cannot come before first + 4.
    EXPECT_GE(contents.firstChild()->topicNumber, first + 4);
}

// An inner contents element and an element without a title are passed through: their pages land
// directly under the book, in document order, and the comment node adds nothing.
TEST(ContentsTree, NestedContentsAndBareElementsAddNoLevel)
{
    QDomDocument document;
    HelpContentsList contents;
    contents.loadContents(parseContents(document, R"(<contents><book title="R">
        <contents><page title="A" url="a.htm"/></contents>
        <group><page title="B" url="b.htm"/><!-- note --></group>
        </book></contents>)"));
    HelpContentsListItem* root = contents.firstChild();
    ASSERT_EQ(root->childCount(), 2);
    EXPECT_EQ(root->child(0)->text(0), "A");
    EXPECT_EQ(root->child(1)->text(0), "B");
}

TEST(ContentsTree, UrlsResolveIntoTheHtmlFolder)
{
    const QString html = QStringLiteral("/inst/html");
    // The pairs are the address as written and as resolved. In d/../b.htm#x the folder step
    // cancels out, the HTML folder goes in front and the anchor stays. An empty address stays
    // empty instead of becoming the folder itself, and an absolute path is tidied but not moved.
    const std::pair<const char*, const char*> cases[] = {
        { "d/../b.htm#x", "/inst/html/b.htm#x" },
        { "a.htm", "/inst/html/a.htm" },
        { "http://h/p", "http://h/p" },
        { "https://h/p", "https://h/p" },
        { "", "" },
        { "/abs//x/./y.htm", "/abs/x/y.htm" },
    };
    for (const auto& [written, resolved] : cases)
        EXPECT_EQ(resolveHelpUrl(QString::fromLatin1(written), html), QString::fromLatin1(resolved))
            << written;

    HelpContentsList contents;
    contents.setHtmlDirectory(html);
    auto* root = new HelpContentsListItem(&contents, QStringLiteral("R"), QStringLiteral("r.htm"));
    HelpContentsListItem* page = contents.insertTopic(root, "P", "p.htm", {});
    HelpContentsListItem* section = contents.insertTopic(page, "S", "d/../p.htm#x", "x");
    HelpContentsListItem* inner = contents.insertTopic(section, "T", "p.htm#y", "y");
    EXPECT_TRUE(section->hasAnchor());
    EXPECT_EQ(section->url(true), "/inst/html/p.htm#x");
    // The inner entry and the section above it both have anchors, so the search climbs two levels
    // to reach the page. A page without an anchor is its own page item.
    EXPECT_EQ(inner->pageItem(), page);
    EXPECT_EQ(page->pageItem(), page);
    // The search takes the resolved address with its anchor; without the anchor the address would
    // be the page's.
    EXPECT_EQ(contents.findItemByUrl("/inst/html/p.htm#x"), section);
}

TEST(ContentsTree, EntriesShowBooksAndPages)
{
    QDomDocument document;
    HelpContentsList contents;
    contents.loadContents(parseContents(document, threeBooks));
    HelpContentsListItem* root = contents.firstChild();
    // Compares images because QPixmap has no equality of its own.
    auto icon = [](const QTreeWidgetItem* item) {
        return static_cast<const HelpContentsListItem*>(item)->pixmap(0).toImage();
    };
    EXPECT_EQ(icon(root->child(1)), helpTopicWebIcon()->toImage()) << "http";
    EXPECT_EQ(icon(root->child(2)), helpTopicIcon()->toImage()) << "https";
    EXPECT_EQ(icon(root), helpOpenBookPageIcon()->toImage());
    // A loaded root starts expanded, so it has to be closed to get the closed icon.
    root->setExpanded(false);
    EXPECT_EQ(icon(root), helpClosedBookPageIcon()->toImage());
    EXPECT_TRUE(static_cast<HelpContentsListItem*>(root)->pixmap(1).isNull());

    // The first top-level entry is a book even without children and a target.
    HelpContentsList lone;
    auto* only = new HelpContentsListItem(&lone, QStringLiteral("Only"), QString());
    EXPECT_EQ(icon(only), helpOpenBookIcon()->toImage());
    // An imported document's book has a target when it names a page.
    auto* document2 = new HelpContentsListItem(&lone, QStringLiteral("Doc"), QString());
    document2->kind = 1;
    new HelpContentsListItem(document2, QStringLiteral("Inner"), QString());
    EXPECT_EQ(icon(document2), helpOpenBookIcon()->toImage());
    // Column 4 holds the page. Filling it alone changes the icon from a plain open book to one
    // with a page.
    document2->setText(4, QStringLiteral("3"));
    EXPECT_EQ(icon(document2), helpOpenBookPageIcon()->toImage());
}

TEST(ContentsTree, TheCacheKeepsTheTreeAndRefusesEveryCutCopy)
{
    QDomDocument document;
    HelpContentsList contents;
    contents.loadContents(parseContents(document, threeBooks));
    HelpContentsListItem* root = contents.firstChild();
    HelpIndexList index;
    index.setContentsList(&contents);
    // Web is named twice, so four calls give three page records, with Web first at 2 hits.
    for (int i : { 1, 1, 0, 2 })
        index.addWord(QStringLiteral("zeta"), static_cast<HelpContentsListItem*>(root->child(i)));
    index.addWord(QStringLiteral("alpha"), root);
    index.removeStopWords();
    const QByteArray bytes = writeCache(contents, index);

    HelpContentsList again;
    HelpIndexList againIndex;
    ASSERT_TRUE(readCache(bytes, again, againIndex));
    EXPECT_EQ(shape(again.firstChild()), shape(root));
    EXPECT_TRUE(static_cast<HelpContentsListItem*>(again.firstChild()->child(1))->isExternal);
    EXPECT_TRUE(again.firstChild()->sectionTags().isEmpty()) << "the tags are not stored";
    ASSERT_EQ(againIndex.topLevelItemCount(), 2);
    // The word zeta was added first but comes second, after alpha.
    EXPECT_EQ(againIndex.keyword(1)->text(0), "zeta");
    const auto& pages = againIndex.keyword(1)->pages;
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(
        pages[0].topicNumber, static_cast<HelpContentsListItem*>(root->child(1))->topicNumber);
    EXPECT_EQ(pages[0].hits, 2);

    // Tries every shorter length, from no bytes to all but the last. New lists each time keep one
    // failed read from affecting the next.
    for (qsizetype cut = 0; cut < bytes.size(); ++cut) {
        HelpContentsList cutContents;
        HelpIndexList cutIndex;
        EXPECT_FALSE(readCache(bytes.left(cut), cutContents, cutIndex)) << cut;
    }
}

TEST(ContentsTree, APageRecordNamingNoEntryMakesTheCacheUnusable)
{
    HelpContentsList contents;
    auto* root = new HelpContentsListItem(&contents, QStringLiteral("R"), QStringLiteral("r.htm"));
    // Set before the word is added, so that the index's page record carries 5.
    root->topicNumber = 5;
    HelpIndexList index;
    index.setContentsList(&contents);
    index.addWord(QStringLiteral("word"), root);
    // QDataStream writes numbers with the high byte first. The hit count fills the last four
    // bytes, so the fifth from the end is the low byte of the topic number; changing it turns 5
    // into 9, which no entry has.
    QByteArray bytes = writeCache(contents, index);
    // The last page record is the topic number and the hit count.
    bytes[bytes.size() - 5] = char(9);
    HelpContentsList again;
    HelpIndexList againIndex;
    EXPECT_FALSE(readCache(bytes, again, againIndex));
}

TEST(ContentsTree, AnEmptyTreeWritesOneEmptyRecordThatReadsAsNoEntry)
{
    HelpContentsList contents;
    HelpIndexList index;
    QByteArray bytes;
    {
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        contents.writeContents(stream);
    }
    // The twelve 0xFF bytes match three null strings as QDataStream writes them: each a length of
    // 0xFFFFFFFF and no data.
    QByteArray expected(4, '\0');
    expected += QByteArray("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 12);
    EXPECT_EQ(bytes, expected);
    QDataStream in(bytes);
    HelpContentsList again;
    // The empty record is a valid result and not a failure, so reading succeeds and adds nothing.
    EXPECT_TRUE(again.readContents(in));
    EXPECT_EQ(again.topLevelItemCount(), 0);
}
