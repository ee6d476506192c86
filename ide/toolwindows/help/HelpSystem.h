#pragma once

#include <QFileInfo>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class HelpContentsList;
class HelpContentsListItem;
class HelpContentsWidget;
class HelpIndexList;
class HelpIndexWindow;
class HelpSearchList;
class HelpSearchWindow;
class QIODevice;
class QWidget;

// The IDE's one help system: it makes the three help windows, fills them from the
// documentation's contents file, and keeps the contents, the word index and the quick links
// in a cache so that the pages are read again only when the documentation changes.
class HelpSystem : public QObject {
    Q_OBJECT
public:
    // A link the main window offers in its quick links menu. Nested, as the shell names
    // its own record of a quick link the same.
    struct QuickLink {
        QString name;
        QString url;
        bool operator==(const QuickLink&) const = default;
    };

    // The windows become children of the parent (the main window); on the splash screen,
    // while there is one, each shows its progress text and its icon.
    HelpSystem(QObject* parent, const QString& contentsPath, const QString& cachePath);
    ~HelpSystem() override;

    // Where the cache of a contents file goes: beside it when its folder is writable, else
    // in the user's cache folder under a name made from the contents path.
    static QString defaultCachePath(const QString& contentsPath);

    QList<QuickLink> quickLinks() const { return quickLinkList; }
    QString cacheFile() const { return cachePath; }

    HelpContentsWidget* contentsWindow() const { return contents; }
    HelpIndexWindow* indexWindow() const { return index; }
    HelpSearchWindow* searchWindow() const { return search; }

    // Reads one page for the index: fixes the entry's empty title, adds its sections as
    // child entries and anchors to the headings that lack one (rewriting the page). The
    // text after conditional processing; empty when the file cannot be read.
    QString readPage(const QString& path, HelpContentsListItem* entry);
    // Feeds the words of an 8-bit HTML text, outside its tags, to the index.
    void indexWords(const char* text, HelpContentsListItem* topic);

public slots:
    void initialize();
    void showHelpOnKeyword(const QString& keyword);
    // Asks a running generation to stop at its next page or progress step.
    void onStopGeneration();

signals:
    void helpSelectionChanged(const QString& url, const QStringList& words);
    void pdfPageSelected(const QString& path, int page);
    void pdfDestSelected(const QString& path, const QString& destination);
    void generatingIndex(int steps);
    void generatingIndexProgress(int steps);

private:
    void generate();
    void readContents(const QString& path);
    void readQuickLinks(const class QDomNode& node);
    void indexItem(HelpContentsListItem* entry);
    void indexPage(const QString& url, HelpContentsListItem* entry);
    void saveCache();
    bool loadCache();
    void clearHelpLists();
    HelpContentsList* contentsList() const;
    HelpIndexList* indexList() const;

    QString contentsPath;
    QString cachePath;
    QFileInfo cacheInfo;
    QStringList indexedPages;
    QList<QuickLink> quickLinkList;

    HelpContentsWidget* contents = nullptr;
    HelpIndexWindow* index = nullptr;
    HelpSearchWindow* search = nullptr;
    int progressCounter = 0;
    bool stopRequested = false;
};

// The cache after its quick links: the contents tree, then the word index. False on a
// short or damaged cache, whose part already read the caller discards.
bool writeHelpCache(QIODevice& device, const QList<HelpSystem::QuickLink>& links,
    const HelpContentsList& contents, HelpIndexList& index);
bool readHelpCache(QIODevice& device, QList<HelpSystem::QuickLink>& links,
    HelpContentsList& contents, HelpIndexList& index);
