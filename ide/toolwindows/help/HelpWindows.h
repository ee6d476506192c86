#pragma once

#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class HelpContentsList;
class HelpContentsListItem;
class JobQueue;
class QDomNode;
class QDragEnterEvent;
class QDragLeaveEvent;
class QDropEvent;
class TextLogWidget;
class HelpIndexList;
class HelpIndexListItem;
class HelpSearchList;
class QLabel;
class QProgressBar;
class QGroupBox;
class QTreeWidgetItem;
class VindleLineEdit;

// The help contents pane: the contents tree, whose chosen entry it reports as a page.
class HelpContentsWidget : public QWidget {
    Q_OBJECT
public:
    explicit HelpContentsWidget(QWidget* parent = nullptr);

    HelpContentsList* contentsList() const { return list; }
    // Adds the entries of one more contents file after the ones there, as one more
    // top-level entry; a file that cannot be read adds nothing.
    void addContentsFile(const QString& path);

    // The installation whose bin folder holds the converter and whose html folder gets the
    // outlines; the program's own by default.
    void setInstallDirectory(const QString& directory) { install = directory; }
    QString installDirectory() const;
    // Queues one conversion per PDF among the files, lists their outlines in the Files
    // List and starts the queue.
    void importPDFFiles(const QStringList& files);
    // Adds the entries of a converted outline at the end of the tree; a missing or
    // malformed outline adds nothing.
    void addPDFDocument(const QString& outlinePath);
    HelpContentsListItem* addPDFOutline(
        const QString& pdfFile, const QDomNode& node, HelpContentsListItem* parent);
    JobQueue* conversionQueue() const { return jobQueue; }
    TextLogWidget* conversionLog() const { return log; }
    // Emits the signal that fits the entry: a page, a PDF page or a PDF destination.
    void selectContentsItem(HelpContentsListItem* entry);

    // The entries with a page after and before the current one, in tree order.
    HelpContentsListItem* nextTopicItem() const;
    HelpContentsListItem* previousTopicItem() const;
    bool hasNextTopic() const { return nextTopicItem(); }
    bool hasPreviousTopic() const { return previousTopicItem(); }
    // The first page down the first entries, for the help's start page.
    QString firstTopicUrl() const;
    HelpContentsListItem* findItemByUrl(const QString& url) const;
    // Title and URL of every level from the root down to the item.
    static QStringList topicPath(QTreeWidgetItem* item);
    // Marks the entry of the page on screen without asking for it again.
    HelpContentsListItem* syncContents(const QString& url);

public slots:
    void clicked(QTreeWidgetItem* item);
    void returnPressed(QTreeWidgetItem* item);
    void doubleClicked(QTreeWidgetItem* item);
    void select(HelpContentsListItem* entry);
    void setTopic(QTreeWidgetItem* item);
    void nextTopic();
    void previousTopic();
    // The topics of the words that are keywords of the index pane, best first.
    void onSearch(const QStringList& words, HelpSearchList* topics);

signals:
    void pageSelected(const QString& url, const QStringList& words);
    void pdfPageSelected(const QString& path, int page);
    void pdfDestSelected(const QString& path, const QString& destination);
    // The conversion log made at the first import, for the Output window as "&PDF Conversion".
    void outputPaneAdded(TextLogWidget* log, const QString& caption);
    // Every queued conversion has ended: the help reads its contents again.
    void conversionsDone();
    // A page for the external browser (http or a local file).
    void externalBrowserRequested(const QString& url);
    // Text for the main window's status bar; empty clears it.
    void statusMessage(const QString& text);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    HelpContentsList* list;
    JobQueue* jobQueue = nullptr;
    TextLogWidget* log = nullptr;
    QString install;
    bool selectionSignalsEnabled = true;
};

// The help index pane: a keyword field, the keyword list and the topics of the chosen
// keyword.
class HelpIndexWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpIndexWindow(QWidget* parent = nullptr);

    HelpIndexList* indexList() const { return keywords; }
    HelpSearchList* topicList() const { return topics; }
    // The keyword equal to the word in lower case, or null.
    HelpIndexListItem* findKeyword(const QString& word) const;
    void setWord(const QString& text);
    void setKeyword(const QString& text) { setWord(text); }
    // The selected keyword's text; null when none is selected.
    QString selectedEntryText() const;
    QString selectedKeyword() const { return selectedEntryText(); }
    QString resultText() const;
    // Empties the topic list, so that a look-up that found nothing shows no earlier
    // keyword's topics.
    void clearTopics();

public slots:
    void clearClicked();
    void searchClicked();
    void setSearchResult(int count);
    void wordChanged(const QString& text);
    void indexSelectionChanged(QTreeWidgetItem* item);
    void topicSelectionChanged();

signals:
    void search(const QStringList& words, HelpSearchList* topics);
    void topicSelected(const QString& url, const QStringList& words);

private:
    HelpIndexList* keywords;
    VindleLineEdit* wordEdit;
    QLabel* resultLabel;
    HelpSearchList* topics;
    HelpIndexListItem* shownKeyword = nullptr;
    bool selectionEnabled = true;
};

// The help search pane: any text, cut into words, finds the topics of those words.
class HelpSearchWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpSearchWindow(QWidget* parent = nullptr);

    HelpSearchList* topicList() const { return topics; }
    void setText(const QString& text);
    QString resultText() const;

public slots:
    void setSearchResult(int count);
    void searchClicked();
    void wordChanged(const QString&) { }
    void topicSelectionChanged();

signals:
    void search(const QStringList& words, HelpSearchList* topics);
    void topicSelected(const QString& url, const QStringList& words);

private:
    QStringList words() const;

    VindleLineEdit* wordEdit;
    HelpSearchList* topics;
    QLabel* resultLabel;
};

// Shown while the help system builds its contents and index. Closing it (Escape or the
// title bar) asks for the generation to stop.
class HelpProgressDialog : public QDialog {
    Q_OBJECT
public:
    HelpProgressDialog(QWidget* parent, const QString& caption);
    ~HelpProgressDialog() override;

    int totalSteps() const;
    int progress() const;

public slots:
    void setTotalSteps(int steps);
    void setProgress(int progress);
    void reject() override;

signals:
    void cancel();

private:
    QProgressBar* progressBar;
    QLabel* pictureLabel;
    QGroupBox* groupBox;
    QLabel* textLabel;
};

// The IDE's help windows, entered by the help system that makes them; null before and
// after they are gone.
HelpContentsWidget* helpContentsWindow();
HelpIndexWindow* helpIndexWindow();
HelpSearchWindow* helpSearchWindow();
void setHelpWindows(HelpContentsWidget* contents, HelpIndexWindow* index, HelpSearchWindow* search);
