#pragma once

#include "ide/widgets/VindleListView.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

class QDataStream;
class QDomElement;
class QKeyEvent;
class QContextMenuEvent;
class QMenu;
class HelpContentsList;

// The absolute, cleaned path of a relative help file name in the html folder, fragment
// kept; URLs with a network protocol and empty ones come back as they are.
QString resolveHelpUrl(const QString& url, const QString& htmlDirectory);

// Why the XML of a help contents file or PDF outline is refused before it is read: its
// elements nest deeper than any contents does ("name: elements nested too deeply (line L,
// column C)"), which would keep the recursive readers busy for minutes or exhaust the
// stack. Empty for a file that nests within the limit; syntax errors are left to the reader.
QString helpNestingError(const QString& fileName, const QByteArray& bytes);

// One entry of the help contents: column 0 the title, 1 the URL as written, 2 the anchor
// name of a section entry, 3 the heading tags whose elements become its sections.
class HelpContentsListItem : public VindleListViewItem {
public:
    HelpContentsListItem(HelpContentsList* list, const QString& title, const QString& url,
        const QString& name = QString());
    HelpContentsListItem(HelpContentsListItem* parent, const QString& title, const QString& url,
        const QString& name = QString());

    QString title() const { return text(0); }
    void setTitle(const QString& title) { setText(0, title); }
    // As written, or resolved against the html folder.
    QString url(bool resolved = false) const;
    QString sectionTags() const { return text(3); }
    // The resolved URL points into a page.
    bool isSection() const { return url(true).contains(QLatin1Char('#')); }
    bool hasAnchor() const { return isSection(); }
    // The entry whose page holds this one: itself, or the nearest contents entry above
    // whose URL names no anchor.
    HelpContentsListItem* pageItem();
    // Column 0 shows a book or a page; the other columns have no icon.
    QVariant data(int column, int role) const override;

    // A child with the three texts: appended after the last child made through these
    // operations, or, given before, placed just in front of it.
    HelpContentsListItem* addChild(const QString& title, const QString& url, const QString& name,
        HelpContentsListItem* before = nullptr);
    HelpContentsListItem* firstChild() const;
    HelpContentsList* contentsList() const;

    // Fills the entry and its children from a contents element.
    void loadElement(const QDomElement& element);
    void loadChildren(const QDomElement& element);

    // The cache record of the subtree: child count, title, raw URL, topic number, then the
    // children. readFrom is false on a damaged record (short data, a count beyond it, or
    // nesting deeper than any contents file has).
    void writeTo(QDataStream& stream) const;
    bool readFrom(QDataStream& stream, int depth = 0);

    HelpContentsListItem* lastChild = nullptr;
    HelpContentsListItem* previousSibling = nullptr;
    qint32 topicNumber = -1;
    qint32 kind = 0;
    bool isExternal = false;

    // A new empty child after the last one made through these operations.
    HelpContentsListItem* appendChild();
};

// The contents tree. Relative URLs resolve against its html folder.
class HelpContentsList : public VindleListView {
    Q_OBJECT
public:
    explicit HelpContentsList(QWidget* parent = nullptr);

    void setHtmlDirectory(const QString& directory) { html = directory; }
    QString htmlDirectory() const { return html; }

    HelpContentsListItem* firstChild() const;
    // The first node of the contents element becomes a top-level entry, the others its
    // children.
    void loadContents(const QDomElement& contents);
    // The entries of the first top-level entry's subtree, root included.
    int countItems() const;
    // A child of parent with the three texts, after its last child or just before before.
    HelpContentsListItem* insertTopic(HelpContentsListItem* parent, const QString& title,
        const QString& url, const QString& name, HelpContentsListItem* before = nullptr);
    HelpContentsListItem* findItemByUrl(const QString& url) const;
    HelpContentsListItem* findItemByTopicNumber(int number) const;

    // The first top-level entry's subtree; an empty tree writes an empty root record,
    // which load reads back as no entry.
    // Imported documents: top-level entry -> its outline file.
    QHash<HelpContentsListItem*, QString> pdfDocuments;

    void writeContents(QDataStream& stream) const;
    bool readContents(QDataStream& stream);
    void clear();

    // The context menu of an entry, or of empty space for null; the caller runs and
    // deletes it.
    QMenu* contextMenu(HelpContentsListItem* entry);

signals:
    void returnPressed(QTreeWidgetItem* item);
    // The entry's page for the external browser.
    void externalBrowserRequested(const QString& url);
    // The favorites command chose this entry.
    void addToFavoritesRequested(const QString& title, const QString& url);

public slots:
    void openWithExternalBrowser();
    // Shows the selected entry's page and prints it with the print command.
    void print();
    // Asks for PDF files and imports them.
    void importPDFs();
    // Drops the selected imported document from the tree and the Files List.
    void remove();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QString html;
    // Topic number -> entry, made on the first lookup after a change of the tree.
    mutable QHash<int, HelpContentsListItem*> byNumber;
    mutable bool byNumberValid = false;
    friend class HelpContentsListItem;
};

// One contents entry on which a keyword occurs.
struct HelpIndexPage {
    qint32 topicNumber = -1;
    HelpContentsListItem* entry = nullptr;
    qint32 hits = 0;
};

class HelpIndexList;
class HelpSearchList;

// One keyword and the entries it occurs on, in the order they first contributed.
class HelpIndexListItem : public QTreeWidgetItem {
public:
    HelpIndexListItem(HelpIndexList* list, const QString& keyword);

    void addTopic(HelpContentsListItem* entry);
    // Every stored topic number names an entry of the contents.
    bool resolveTopics();
    void fillTopics(HelpSearchList* list);
    void save(QDataStream& stream);
    bool load(QDataStream& stream);

    std::vector<HelpIndexPage> pages;

private:
    HelpContentsListItem* entryOf(HelpIndexPage& page);
    HelpIndexList* indexList() const;
};

// The word index of the help pages, sorted by keyword.
class HelpIndexList : public VindleListView {
    Q_OBJECT
public:
    explicit HelpIndexList(QWidget* parent = nullptr);

    // The contents whose entries the loaded topic numbers name.
    void setContentsList(HelpContentsList* list) { contents = list; }
    HelpContentsList* contentsList() const { return contents; }

    void addWord(const QString& word, HelpContentsListItem* entry);
    // Appends the "regex" attributes of the index element's children; a child without
    // one adds no pattern.
    void readStopPatterns(const QDomElement& index);
    // Deletes the keywords that an exclusion pattern matches anywhere, then sorts.
    void applyExclusions();
    void removeStopWords() { applyExclusions(); }
    void clear();

    void save(QDataStream& stream);
    bool load(QDataStream& stream, HelpContentsList* contentsList);

    HelpIndexListItem* keyword(int index) const;
    QStringList exclusions() const { return stopPatterns; }

private:
    QHash<QString, HelpIndexListItem*> wordMap;
    QStringList stopPatterns;
    HelpContentsList* contents = nullptr;
};

// The ranked topics of a keyword or a search.
class HelpSearchList : public VindleListView {
    Q_OBJECT
public:
    explicit HelpSearchList(QWidget* parent = nullptr);

    void addTopic(const QString& title, const QString& url, int hits);
    // Best first: more keywords, then more hits.
    void showResults();

private:
    struct Hit {
        QString title;
        QString url;
        quint32 hits = 0;
        quint32 words = 0;
        quint32 rank() const { return words * (1u << 20) + hits; }
    };
    std::vector<Hit> pending;
};

class HelpSearchListItem : public VindleListViewItem {
public:
    HelpSearchListItem(
        HelpSearchList* list, const QString& title, const QString& url, const QString& rank);
};
