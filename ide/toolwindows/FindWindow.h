#pragma once

#include <QDir>
#include <QElapsedTimer>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QWidget>

class BuildLog;
class FindStringComboBox;
class ProjectElement;
class PropertyHistoryComboBox;
class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;
class ReplaceStringComboBox;

// The Find And Replace tool window. In Find and Replace modes it hands its texts to the
// active code editor's own commands through the shared histories; in Find In Files mode it
// lists every matching line of a set of documents in a new Output pane, or bookmarks them;
// Replace In Files runs the active editor's Replace All.
class FindWindow : public QWidget {
    Q_OBJECT

public:
    enum Mode { FindMode, ReplaceMode, FindInFilesMode, ReplaceInFilesMode };
    enum LookIn {
        CurrentDocument,
        AllOpenDocuments,
        CurrentProject,
        EntireSolution,
        SingleFolder,
        FolderAndSubfolders
    };
    enum Command { FindNext, FindAll, Replace, ReplaceAll, BookmarkAll, StopFind };

    explicit FindWindow(
        QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags flags = {});

    // A negative mode applies the current one again.
    void setMode(int mode);
    int mode() const { return mode_; }
    bool isBusy() const { return busy; }

    // Find All (bookmark false) or Bookmark All of the documents under "Look in:".
    void runFindAll(bool bookmark);
    void searchFile(const QString& fileName);
    void searchFiles(const QStringList& fileNames);
    void searchElements(const QList<ProjectElement*>& elements);
    void searchDirectory(QDir& directory, bool recursive);

    FindStringComboBox* findBox() const { return findCombo; }
    ReplaceStringComboBox* replaceBox() const { return replaceCombo; }
    QComboBox* lookInBox() const { return lookIn; }
    QComboBox* fileTypesBox() const { return fileTypes; }
    PropertyHistoryComboBox* folderBox() const { return folder; }
    QToolButton* modeButton(int mode) const { return modeButtons[mode]; }
    QPushButton* commandButton(Command command) const { return commandButtons[command]; }
    QWidget* replaceGroup() const { return replaceGroup_; }
    QWidget* folderGroup() const { return folderGroup_; }
    // The pane of the last Find All; null after a Bookmark All.
    BuildLog* resultLog() const { return resultLog_; }
    QString filePatterns() const { return filePatterns_; }

    // The blank-separated name patterns inside the file-types text's last parentheses, or
    // of the whole text when it has none; commas, semicolons and blanks separate them. "*.*"
    // is every file, "*".
    static QString patternsOf(const QString& fileTypesText);

protected slots:
    void findToggled(bool on);
    void replaceToggled(bool on);
    void findInFilesToggled(bool on);
    void replaceInFilesToggled(bool on);
    void lookInChanged();
    void findNext();
    void findAll();
    void replace();
    void replaceAll();
    void bookmarkAll();
    void stopFind();
    void browseFolder();
    void findStringChanged(const QString& text);

private:
    void handOverHistories();
    void modeToggled(int mode, bool on);
    QString searchDescription() const;
    void setBusy(bool on);

    FindStringComboBox* findCombo = nullptr;
    QToolButton* modeButtons[4] = {};
    QComboBox* lookIn = nullptr;
    QComboBox* fileTypes = nullptr;
    PropertyHistoryComboBox* folder = nullptr;
    QWidget* replaceGroup_ = nullptr;
    QWidget* folderGroup_ = nullptr;
    ReplaceStringComboBox* replaceCombo = nullptr;
    QLabel* replaceLabel = nullptr;
    int savedLookIn = CurrentProject;
    int mode_ = FindMode;
    bool busy = false;
    BuildLog* resultLog_ = nullptr;
    QRegularExpression searchRegExp;
    QPushButton* commandButtons[6] = {};
    QToolButton* browseButton = nullptr;
    QString filePatterns_;
    QElapsedTimer eventClock;
};
