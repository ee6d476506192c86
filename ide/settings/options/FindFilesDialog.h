#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

class FindFilesOutput;
class FindStringComboBox;
class PropertyHistoryComboBox;
class QPushButton;
class QToolButton;

// The five options of Find in Files, each a check box that writes its setting at once.
class FindFilesSettingsWidget : public QWidget {
    Q_OBJECT
public:
    explicit FindFilesSettingsWidget(QWidget* parent);
};

// Searches the files of a folder, and of its subfolders when asked, for a text or an
// expression and lists each matching line in a result pane. The search runs in the click
// handler and lets the event loop run after every line, so the IDE stays usable and Stop
// and Cancel reach it. The main window keeps one dialog for the program's life.
class FindFilesDialog : public QDialog {
    Q_OBJECT
public:
    explicit FindFilesDialog(QWidget* parent);
    ~FindFilesDialog() override;

    // The panes receive the results; without them the search only counts.
    void setOutput(FindFilesOutput* output) { output_ = output; }
    void setFindText(const QString& text);
    void setFolder(const QString& text);
    bool isSearching() const { return searching; }

    // The file-type text as the patterns it holds: split at ';', or at blanks when there is
    // none, each trimmed; empty ones dropped.
    static QStringList namePatterns(const QString& fileTypes);

    QPushButton* findButton = nullptr;
    QPushButton* cancelButton = nullptr;
    FindStringComboBox* findWhat = nullptr;
    PropertyHistoryComboBox* fileTypes = nullptr;
    PropertyHistoryComboBox* folder = nullptr;
    QToolButton* browseButton = nullptr;

public slots:
    void findClicked();
    void closeClicked();
    void browseClicked();

signals:
    void message(const QString& text);

private:
    struct Stop { };

    void search();
    int searchFolder(const QString& path, const QStringList& filters, bool recurse, int pane);
    int searchFile(const QString& path, int pane);
    // Lets the event loop run; unwinds the walk when a stop was asked for.
    void yield();

    FindFilesOutput* output_ = nullptr;
    QRegularExpression expression;
    bool wholeWord = false;
    bool searching = false;
    bool stopRequested = false;
    bool closeAfterStop = false;
    static constexpr qint64 eventInterval = 10;
    QElapsedTimer sinceEvents;
    // The real folders entered in this search, so a link back into the tree ends.
    QSet<QString> visited;
};
