#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>

class Path;
class QWidget;

// What a file dialog is asked for. Filters are (pattern, description) pairs; a pattern is
// one wildcard or several separated by ';'.
struct FileDialogRequest {
    QWidget* owner = nullptr;
    bool mustExist = false;
    bool multiple = false;
    bool save = false;
    QString directory;
    QString fileName;
    QString caption;
    QString okText;
    QList<QPair<QString, QString>> filters;
    // 1-based, 0 for none.
    int selectedFilter = 0;
};

// The user's answer: no names when cancelled; otherwise one full name, or, for several
// files, their folder first and then their names. `pattern` is the filter in force at the
// end, which may be one the user typed.
struct FileDialogAnswer {
    QStringList names;
    QString pattern;
};

using FileDialogChooser = std::function<FileDialogAnswer(const FileDialogRequest&)>;

// Every FileDialog asks the installed chooser; without one, Qt's own file dialog asks the
// user. Tests install a chooser that answers for the user.
void setFileDialogChooser(FileDialogChooser chooser);

// Where a dialog of the given size opens: centred on the desktop, at 5 where the centre
// would put it at 0 or less, and 5 pixels inside an edge it would otherwise reach.
QPoint dialogPosition(const QRect& desktop, const QSize& size);

// The IDE's one way of asking for file names. It remembers between calls the folder last
// used and the filter last chosen, filters the user typed included.
class FileDialog : public QObject {
    Q_OBJECT

public:
    // The owner of the dialogs is the parent's window, or the main window without a parent.
    explicit FileDialog(QObject* parent = nullptr, const char* name = nullptr);

    void addFilter(const QString& pattern, const QString& description);
    // The 1-based index of the first filter whose pattern is the text or lists it; 0 for none.
    int filterForExtension(const QString& pattern) const;
    // Selects that filter when there is one; 0 leaves the selection as it is.
    int selectFilterForExtension(const QString& pattern);
    // The pattern of the selected filter, empty when none is selected.
    QString selectedFilter() const;
    const QList<QPair<QString, QString>>& filters() const { return filterList; }
    QString startDirectory() const { return startDir; }
    void setStartPath(const Path& path);

    // An empty name when the user cancels.
    QString getFileName(bool mustExist, bool save, const QString& directory,
        const QString& fileName, const QString& caption, const QString& okText);
    // An empty list when the user cancels.
    QStringList getFileNames(bool mustExist, bool save, const QString& directory,
        const QString& fileName, const QString& caption, const QString& okText);

private:
    QStringList runNativeDialog(bool mustExist, bool multiple, bool save, const QString& directory,
        const QString& fileName, const QString& caption, const QString& okText);
    void rememberPattern(const QString& pattern);

    QList<QPair<QString, QString>> filterList;
    int selected = 2;
    QString startDir;
};

// Forwards a command to the widget that has the keyboard focus, or the nearest of its
// parents that has the slot: Copy reaches a text log while its scroll bar has the focus.
class ProxyAction : public QObject {
    Q_OBJECT

public:
    // slot as SLOT() writes it, "1copy()"; not copied, so it must outlive the proxy.
    ProxyAction(QObject* parent, const char* slot);

public slots:
    void activated();

private:
    const char* slot;
};
