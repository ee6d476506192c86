#pragma once

#include "core/Path.h"
#include "ide/services/SessionObject.h"
#include "ide/widgets/VindleListView.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QWidget>

class CodeEdit;
class QToolBar;
struct DiagnosticData;

// One source bookmark: its name, file and line. Numbers -1 to -9 are the bookmarks 1 to 9;
// other numbers count the unnamed ones in the order they were made.
class BookmarkItem : public QObject, public VindleListViewItem {
    Q_OBJECT
    Q_PROPERTY(QString name READ name WRITE setName STORED true)
    Q_PROPERTY(QString path READ path WRITE setPath STORED true)
    Q_PROPERTY(int line READ line WRITE setLine STORED true)
    Q_PROPERTY(int column READ column WRITE setColumn STORED true)
    Q_PROPERTY(int number READ number WRITE setNumber STORED true)

public:
    BookmarkItem(QTreeWidget* list, QTreeWidgetItem* after);

    QString name() const { return name_; }
    void setName(const QString& name);
    // The native text of the file's path.
    QString path() const { return path_; }
    void setPath(const QString& path);
    // From 0.
    int line() const { return line_; }
    void setLine(int line);
    int column() const { return column_; }
    void setColumn(int column) { column_ = column; }
    int number() const { return number_; }
    void setNumber(int number);

    // Bookmarks 1 to 9 first, in their order, then the unnamed ones as they were made.
    bool operator<(const QTreeWidgetItem& other) const override;
    int sortKey() const { return number_ < 0 ? -10 - number_ : number_; }

private:
    QString name_;
    QString path_;
    int line_ = -1;
    int column_ = -1;
    int number_ = 0;
};

// The IDE's one list of source bookmarks across all files. It keeps the bookmark bits of
// open code editors in step with its rows, follows the lines their edits insert and
// delete, goes to the next, previous, first or last bookmark of all files or of the active
// document, and keeps its rows in the session file.
class BookmarksWindow : public QWidget, public SessionObject {
    Q_OBJECT

public:
    explicit BookmarksWindow(QWidget* parent = nullptr);
    ~BookmarksWindow() override;

    // The one window of the process, or null.
    static BookmarksWindow* instance();

    // Replaces any bookmark of the document on that line. A number below 0 names bookmark
    // -number; any other number makes an unnamed one.
    BookmarkItem* addBookmark(const Path& path, int line, int column, int number);
    void removeBookmark(const Path& path, int line);
    QList<int> bookmarkedLines(const Path& path) const;

    VindleListView* listView() const { return list; }
    QToolBar* toolBar() const { return tools; }
    BookmarkItem* currentBookmark() const { return current; }
    QList<BookmarkItem*> bookmarks() const;
    static int unnamedBookmarkCount();

    void saveSession(QDomDocument& document, QDomElement& element) override;
    void loadSession(const QDomDocument& document, const QDomElement& element) override;

public slots:
    void clearBookmark();
    void dropBookmark1() { dropBookmark(1); }
    void dropBookmark2() { dropBookmark(2); }
    void dropBookmark3() { dropBookmark(3); }
    void dropBookmark4() { dropBookmark(4); }
    void dropBookmark5() { dropBookmark(5); }
    void dropBookmark6() { dropBookmark(6); }
    void dropBookmark7() { dropBookmark(7); }
    void dropBookmark8() { dropBookmark(8); }
    void dropBookmark9() { dropBookmark(9); }
    void goToBookmark1() { goToNumbered(1); }
    void goToBookmark2() { goToNumbered(2); }
    void goToBookmark3() { goToNumbered(3); }
    void goToBookmark4() { goToNumbered(4); }
    void goToBookmark5() { goToNumbered(5); }
    void goToBookmark6() { goToNumbered(6); }
    void goToBookmark7() { goToNumbered(7); }
    void goToBookmark8() { goToNumbered(8); }
    void goToBookmark9() { goToNumbered(9); }
    void nextBookmark();
    void prevBookmark();
    void firstBookmark();
    void lastBookmark();
    void clearAllBookmarks();
    void nextBookmarkInDocument();
    void prevBookmarkInDocument();
    void firstBookmarkInDocument();
    void lastBookmarkInDocument();
    void clearAllBookmarksInDocument();
    void goToBookmark(QTreeWidgetItem* item);
    void goToBookmark(QTreeWidgetItem* item, const QString& message);
    void linesInserted(const Path& path, int line, int count);
    void linesDeleted(const Path& path, int line, int count);
    // first is the 1-based line the editor reports, change the lines it added (> 0) or
    // removed (< 0).
    void editorLinesChanged(const Path& path, int first, int change);

signals:
    void locateResult(const DiagnosticData& result);
    void message(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void removeItem(BookmarkItem* item);
    void dropBookmark(int number);
    void goToNumbered(int number);
    // The bookmarks of the document, sorted by line.
    QList<BookmarkItem*> documentBookmarks(const QString& pathText) const;
    BookmarkItem* lastItem() const;
    static CodeEdit* openEditor(const QString& pathText);
    static CodeEdit* activeEditor();

    QToolBar* tools;
    VindleListView* list;
    BookmarkItem* current = nullptr;
    bool updateEditors = true;
};
