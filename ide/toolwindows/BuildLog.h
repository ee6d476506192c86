#pragma once

#include "buildsystem/DiagnosticParser.h"
#include "ide/widgets/VindleListView.h"

#include <QDateTime>
#include <QPixmap>
#include <QStackedWidget>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class BuildLog;
class BuildStatusServices;
class FileLineTracker;
class OutputLog;
class VindlePopupMenu;

// One row of a build log: a group, a message, a tool output line or a located result. It
// counts the diagnostics beneath it and shows them after its text.
class BuildLogItem : public VindleListViewItem {
public:
    // Appending at the end of the parent's children.
    BuildLogItem(BuildLog* log, QTreeWidget* parent);
    BuildLogItem(BuildLog* log, QTreeWidgetItem* parent);
    BuildLogItem(BuildLog* log, QTreeWidget* parent, QTreeWidgetItem* after);
    BuildLogItem(BuildLog* log, QTreeWidgetItem* parent, QTreeWidgetItem* after);

    // The place of the item in the log's sequence of creation.
    int rtti() const { return sequenceNumber; }

    static void* operator new(std::size_t size);
    static void operator delete(void* pointer, std::size_t size);

    void setFlags(int flags);
    int flags() const { return flags_; }
    void countKind(int kind);
    void updateText();
    void setMessageText(const QString& text);
    const QString& messageText() const { return text_; }

    int fatalErrors = 0;
    int errors = 0;
    int warnings = 0;
    int notes = 0;
    int occurrences = 0;
    QDateTime startTime;
    QPixmap explicitIcon;
    DiagnosticData diagnostic;

private:
    friend class BuildLog;
    // Not yet in the tree: the log fills the row in before the view hears of it.
    explicit BuildLogItem(BuildLog* log);
    void init(BuildLog* log);

    BuildLog* log_ = nullptr;
    int flags_ = 0;
    int sequenceNumber = 0;
    QString text_;
};

// The IDE's list of located results: build output sorted into notes, warnings and errors
// with counts per group, find results and the like. It shows a message tree or the flat
// text, and steps through the messages that point into a source file.
class BuildLog : public QStackedWidget {
    Q_OBJECT

public:
    enum Kind { Success = 0, Occurrence = 1, Note = 2, Warning = 3, Error = 4, Fatal = 5 };
    enum Flag {
        KindMask = 0xFF,
        Bold = 0x100,
        Underline = 0x200,
        FixedFont = 0x400,
        Uncounted = 0x800,
        CollapseAtEnd = 0x1000,
        EnsureVisible = 0x2000,
        Timed = 0x4000,
    };

    explicit BuildLog(QWidget* parent = nullptr, const char* name = nullptr);
    ~BuildLog() override;

    // Makes this the IDE build log: its counts go to the status bar and its navigation
    // speaks of errors.
    void setStatusServices(BuildStatusServices* services);
    bool isIdeBuildLog() const { return statusServices != nullptr; }

    void setDiagnosticParser(DiagnosticParser* parser);
    DiagnosticParser* diagnosticParser() const { return parser.get(); }
    BuildLogItem* newItem();

    bool isHierarchical() const;
    void scrollToTop();
    void locateItem(BuildLogItem* item);
    bool firstResult(DiagnosticData& out);
    bool nextResult(DiagnosticData& out);

    // The clock that timed groups read; the system clock unless replaced.
    void setClock(std::function<QDateTime()> clock);
    QDateTime now() const { return clock_(); }

    // The shortcut menu for an item (null for empty space); the caller runs and deletes it.
    // The locate entry carries the data 1.
    VindlePopupMenu* createContextMenu(QTreeWidgetItem* item);

    VindleListView* messageTree() const { return tree; }
    OutputLog* flatLog() const { return flat; }
    FileLineTracker* lineTracker() const { return tracker; }
    const std::vector<BuildLogItem*>& items() const { return sequence; }
    const QString& workingDirectory() const { return directory; }

    // "— 999 ms", "— 1.2 seconds", "— 2:05 minutes": the elapsed time as a group shows it.
    static QString elapsedText(qint64 milliseconds);
    static qint64 elapsedMilliseconds(const QDateTime& from, const QDateTime& to);

public slots:
    BuildLogItem* beginGroup(const QString& text, int flags);
    void endGroup();
    void endGroup(const QString& text);
    void cancelGroup();
    BuildLogItem* addError(const QString& text, int flags);
    BuildLogItem* addError(const QString& text);
    BuildLogItem* addWarning(const QString& text, int flags);
    BuildLogItem* addWarning(const QString& text);
    BuildLogItem* addNote(const QString& text, int flags);
    BuildLogItem* addNote(const QString& text);
    BuildLogItem* addSuccess(const QString& text, int flags);
    BuildLogItem* addSuccess(const QString& text);
    BuildLogItem* addMessage(const QString& text, int flags);
    BuildLogItem* addMessage(const QString& text);
    BuildLogItem* processOutput(const QString& line);
    BuildLogItem* addResult(const DiagnosticData& d, int flags);
    void setPixmap(BuildLogItem* item, const QPixmap& pixmap);
    void setWorkingDirectory(const QString& directory);
    // The program whose output lines come next, as its command named it: the tools begin
    // their unlocated errors with that name.
    void setToolProgram(const QString& program);

    virtual void clear();
    void fileLinesChanged(const Path& path, int line, int delta);
    void locateNext();
    // The first error or fatal error that names a line, else as locateNext.
    void locateFirstError();
    void locatePrevious();
    void copy();
    void copyAll();
    void showFlat();
    void showHierarchical();
    void listViewDoubleClicked(QTreeWidgetItem* item);
    void contextMenuRequested(QTreeWidgetItem* item, const QPoint& position, int column);

signals:
    void locateResult(const DiagnosticData& data);
    void message(const QString& text);
    void error(const QString& text);
    void warning(const QString& text);
    void note(const QString& text);

private:
    friend class BuildLogItem;
    void countInGroups(int kind);
    void emitLocation(BuildLogItem* item, int line);
    // Selects the item and shows its place where its line still maps to one: false when the
    // line is gone.
    bool selectLocated(BuildLogItem* item);
    // Selects the first item from start on whose place can be shown; false when none.
    bool locateFrom(std::size_t start);
    void removeFromSequence(BuildLogItem* item);
    void scrollLater(BuildLogItem* item);
    BuildLogItem* placeItem(BuildLogItem* item);

    VindleListView* tree = nullptr;
    OutputLog* flat = nullptr;
    FileLineTracker* tracker = nullptr;
    std::vector<BuildLogItem*> sequence;
    BuildLogItem* currentGroup = nullptr;
    BuildLogItem* lastItem = nullptr;
    BuildLogItem* pendingScroll = nullptr;
    std::size_t resultCursor = 0;
    std::unique_ptr<DiagnosticParser> parser;
    QString directory;
    QString toolProgram;
    BuildStatusServices* statusServices = nullptr;
    std::function<QDateTime()> clock_;
};

// The icons of the build log that have no image of their own in the image library: a group
// in progress, a fatal error, and the blank that keeps every row's text aligned.
const QPixmap& buildLogRunningIcon();
const QPixmap& buildLogFatalIcon();
const QPixmap& buildLogBlankIcon();
