// Find All and Bookmark All: the walk over the documents under "Look in:", line by line,
// on the GUI thread with the pending events run after each file so Stop Find is heard.

#include "ide/toolwindows/BuildLog.h"
#include "ide/toolwindows/FindLineReader.h"
#include "ide/toolwindows/FindWindow.h"
#include "ide/toolwindows/OutputWindow.h"

#include "ide/editors/code/CodeEdit.h"
#include "ide/editors/ide/BookmarksWindow.h"
#include "ide/services/ActiveProjectServices.h"
#include "ide/services/MainWindowServices.h"
#include "ide/widgets/FindComboBoxes.h"
#include "ide/widgets/PropertyControls.h"
#include "ide/widgets/VindleHost.h"

#include "buildsystem/DiagnosticParser.h"
#include "core/EnvironmentSettings.h"
#include "core/OwnFolder.h"
#include "core/ProjectSystem.h"
#include "core/TextUtils.h"

#include <QApplication>
#include <QComboBox>
#include <QPainter>
#include <QPixmap>

namespace {

// A 16x10 red ring marks a file group with matches.
const QPixmap& findInFilesMatchIcon()
{
    // Built on the first call, not at program start, because a QPixmap needs the running GUI
    // application. Later calls share the same pixmap.
    static const QPixmap icon = [] {
        QPixmap pixmap(16, 10);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(0xd0, 0x10, 0x10), 2));
        painter.drawEllipse(QRectF(3, 1, 10, 8));
        return pixmap;
    }();
    return icon;
}

// A property that is missing counts as switched off.
bool settingOn(EnvironmentPropertyValue* value)
{
    return value && value->toBool();
}

// The window whose child editors count as the open documents. Without a host, or with a host that
// has no main window yet, it is the top-level window around the fallback widget.
QWidget* mainWindow(QWidget* fallback)
{
    if (VindleHost* host = vindleHost())
        if (QWidget* window = host->mainWindow())
            return window;
    return fallback->window();
}

} // namespace

FindLineReader::FindLineReader(const Path& path)
{
    if (MainWindowServices* services = mainWindowServices())
        editor = qobject_cast<CodeEdit*>(services->findEditor(path));
    if (editor)
        return;
    // A failed read leaves the buffer closed, and readLine() then reports no lines, so an
    // unreadable file is searched as if it were empty.
    if (!readOwnFile(path.toString(), &bytes))
        return;
    // QBuffer works on the caller's array without taking it over, so bytes must live as long as
    // file; it is declared first and therefore destroyed last. The buffer has to be set before
    // open().
    file.setBuffer(&bytes);
    // Text mode turns "\r\n" into "\n", so no carriage return is left at the end of a line to
    // upset a pattern ending in "$".
    if (file.open(QIODevice::ReadOnly | QIODevice::Text))
        stream.setDevice(&file);
}

bool FindLineReader::readLine(QString& line)
{
    line = QString();
    if (editor) {
        if (nextLine >= editor->buffer().lineCount())
            return false;
        line = editor->buffer().lineText(nextLine++);
        return true;
    }
    if (!file.isOpen())
        return false;
    // Tested before reading, so an empty file gives no line at all instead of one empty line.
    // Closing the buffer makes each further call stop at the isOpen() test above.
    if (stream.atEnd()) {
        file.close();
        return false;
    }
    line = stream.readLine();
    return true;
}

QString FindWindow::patternsOf(const QString& fileTypesText)
{
    // The first ".*" is greedy and runs to the last parenthesis pair: "C (old) files (*.c *.h)"
    // yields "*.c *.h", not "old".
    static const QRegularExpression inParentheses(QStringLiteral("^.*\\((.*)\\).*$"));
    const QRegularExpressionMatch match = inParentheses.match(fileTypesText);
    const QString patterns = match.hasMatch() ? match.captured(1) : fileTypesText;
    static const QRegularExpression separators(QStringLiteral("[,; ]"));
    // Dropping empty parts lets separators stand side by side: "*.c; *.h" splits into "*.c", ""
    // and "*.h", and comes back as "*.c *.h".
    QStringList names = patterns.split(separators, Qt::SkipEmptyParts);
    // "*.*" means every file, as it does where these texts come from; a name here need not
    // have a dot (Makefile).
    for (QString& name : names)
        if (name == QLatin1String("*.*"))
            name = QStringLiteral("*");
    return names.join(QLatin1Char(' '));
}

// Builds the text that serves both as the name of the Output pane and as the title of its outer
// group, such as "Find all 'foo', Case Sensitive Matching, Entire Solution, '...'". The file types
// are named for every target, though only the folder searches filter by them.
QString FindWindow::searchDescription() const
{
    EnvironmentSettings* settings = EnvironmentSettings::current();
    QString description = QStringLiteral("Find all '%1'").arg(findCombo->currentText());
    if (settingOn(settings->findMatchCase))
        description += QStringLiteral(", Case Sensitive Matching");
    if (settingOn(settings->findMatchWholeWord))
        description += QStringLiteral(", Whole Word Matching");
    if (settingOn(settings->findUseRegExp))
        description += QStringLiteral(", Regular Expression Matching");
    return description + QStringLiteral(", ") + lookIn->currentText() + QStringLiteral(", '")
        + fileTypes->currentText() + QLatin1Char('\'');
}

// Prepares the state the walk shares (searchRegExp, filePatterns_, resultLog_, eventClock), then
// picks the documents and passes them to searchFile() directly or through the other search
// methods. Those methods take no pattern of their own, so they rely on what was set here.
void FindWindow::runFindAll(bool bookmark)
{
    // The search reads the boxes before the handover refills them from the histories.
    const QString findText = findCombo->currentText();
    const QString description = searchDescription();
    const QString folderText = folder->currentText();
    handOverHistories();
    EnvironmentSettings* settings = EnvironmentSettings::current();
    searchRegExp = makeFindRegExp(
        findText, settingOn(settings->findUseRegExp), settingOn(settings->findMatchCase));
    // Can be read after the handover, which touches the find, replace and folder boxes but not
    // this one.
    filePatterns_ = patternsOf(fileTypes->currentText());

    const int target = lookIn->currentIndex();
    // An invalid clock makes the first searchFile() run the pending events at once, however little
    // time it took.
    eventClock.invalidate();
    ProjectElement* root = theProjectSystem ? theProjectSystem->root() : nullptr;
    // Leaves before resultLog_ is touched, so a search that cannot start keeps the pane of the
    // previous one. The histories have been updated by then.
    if ((target == CurrentProject || target == EntireSolution) && !root)
        return;

    // Null also tells searchFile() to set bookmarks instead of adding rows.
    resultLog_ = nullptr;
    if (!bookmark) {
        auto* output = qobject_cast<OutputWindow*>(findGuiObject(QStringLiteral("OutputWindow")));
        resultLog_ = new BuildLog(output ? static_cast<QWidget*>(output) : this);
        if (output)
            output->addPane(description, resultLog_);
        else
            resultLog_->hide(); // kept, not shown over this window, where no Output window is
        if (MainWindowServices* services = mainWindowServices()) {
            // The log is the context object too, so the connection ends with it. The services are
            // looked up again at each signal, since a pane can outlast the search and should not
            // hold on to an old pointer.
            connect(
                resultLog_, &BuildLog::locateResult, resultLog_, [](const DiagnosticData& data) {
                    if (MainWindowServices* s = mainWindowServices())
                        s->locateOutputLogResult(data);
                });
            for (auto signal :
                { &BuildLog::message, &BuildLog::error, &BuildLog::warning, &BuildLog::note })
                connect(resultLog_, signal, resultLog_, [](const QString& text) {
                    if (MainWindowServices* s = mainWindowServices())
                        s->showMessage(text);
                });
            if (output) {
                output->showPane(description);
                services->showWindow(output, true);
            }
        }
        // The outer group stays open during the whole walk, so each file's group nests inside it;
        // it is closed after the switch.
        resultLog_->beginGroup(description, BuildLog::Bold);
    }

    switch (target) {
    case CurrentDocument:
        // A single file needs no busy state, as there is no loop to stop. If the active document
        // is not a code editor, nothing is searched.
        if (MainWindowServices* services = mainWindowServices())
            if (auto* editor = qobject_cast<CodeEdit*>(services->activeCodeEdit(true)))
                searchFile(editor->path().toString());
        break;
    case AllOpenDocuments: {
        QStringList names;
        // Paths are collected before the search starts: events run between files, and an editor
        // closed meanwhile would leave a dangling pointer in a list of editors.
        for (CodeEdit* editor : mainWindow(this)->findChildren<CodeEdit*>())
            names << editor->path().toString();
        setBusy(true);
        searchFiles(names);
        // Needed after a stopped search as well: stopFind() clears the flag but leaves the buttons
        // as they are.
        setBusy(false);
        break;
    }
    case CurrentProject:
    case EntireSolution: {
        ProjectElement* node = root;
        if (target == CurrentProject) {
            auto* projects = dynamic_cast<ActiveProjectServices*>(
                findGuiObject(QStringLiteral("ProjectWindow")));
            node = projects ? projects->activeProject() : nullptr;
        }
        setBusy(true);
        // Without an active project there is nothing to search.
        if (node)
            searchElements(ProjectSystem::files(node));
        setBusy(false);
        break;
    }
    case SingleFolder:
    case FolderAndSubfolders: {
        setBusy(true);
        // The name order set here is what searchDirectory() reads back through sorting(). The
        // entry filter given here is replaced by that method's own in each listing.
        QDir directory(folderText, QString(), QDir::Name | QDir::IgnoreCase, QDir::AllEntries);
        searchDirectory(directory, target == FolderAndSubfolders);
        setBusy(false);
        break;
    }
    default:
        break;
    }

    // Reached after a stop too, so a search cut short also ends with the "Find complete" line,
    // which is a group opened and closed with nothing in it.
    if (!bookmark && resultLog_) {
        resultLog_->endGroup();
        resultLog_->beginGroup(QStringLiteral("Find complete"), BuildLog::Bold);
        resultLog_->endGroup();
        resultLog_->scrollToTop();
    }
}

// Searches one document and adds a row or a bookmark for each matching line. The file's group is
// opened before anything is known about it, then ended if a line matched and cancelled if none
// did.
void FindWindow::searchFile(const QString& fileName)
{
    const QString native = QDir::toNativeSeparators(fileName);
    BuildLogItem* group = nullptr;
    if (resultLog_)
        group = resultLog_->beginGroup(abbreviatePath(native, 40), BuildLog::Bold);
    const Path path(fileName);
    EnvironmentSettings* settings = EnvironmentSettings::current();
    bool matched = false;
    {
        // The reader may hold a plain pointer to an open editor. Its block ends before the events
        // run below, because an event could close that editor.
        FindLineReader reader(path);
        QString line;
        // Counts from 0. Result rows count from 1 and bookmarks from 0, so the fifth line is 4
        // here, 5 in its row and 4 in its bookmark.
        for (int lineNumber = 0; reader.readLine(line); ++lineNumber) {
            // Read for each line: the check box may change while the search runs.
            const bool wholeWord = settingOn(settings->findMatchWholeWord);
            QString match;
            // One hit settles the line, so a line with three matches still gives one row.
            if (findRegExp(searchRegExp, line, 0, true, wholeWord, match) < 0)
                continue;
            if (resultLog_) {
                DiagnosticData row;
                row.path = path;
                row.line = lineNumber + 1;
                row.column = -1;
                // Trimmed for display alone; the match ran on the full line, leading blanks
                // included.
                row.message = line.trimmed();
                row.severity = BuildLog::Occurrence;
                resultLog_->addResult(row, BuildLog::FixedFont);
                // matched is still false at the first hit, so the icon is set once per file.
                if (!matched && group)
                    resultLog_->setPixmap(group, findInFilesMatchIcon());
            } else if (BookmarksWindow* bookmarks = BookmarksWindow::instance()) {
                bookmarks->addBookmark(path, lineNumber, -1, 0);
            }
            matched = true;
        }
    }
    if (resultLog_) {
        if (matched)
            resultLog_->endGroup();
        else
            resultLog_->cancelGroup();
    }
    // Events run after a file once 50 ms have passed since they last ran: the IDE answers
    // as promptly, and the result pane, which lays out all its rows to bring the newest
    // into view, does that a few times a second rather than once per file.
    if (!eventClock.isValid() || eventClock.elapsed() >= 50) {
        // A click on Stop Find is delivered here and clears busy, which is why the loops calling
        // this method test busy right after it returns.
        QApplication::processEvents();
        // Restarted after the events have run, so a slow round of events does not count towards
        // the next 50 ms.
        eventClock.restart();
    }
}

void FindWindow::searchFiles(const QStringList& fileNames)
{
    for (const QString& name : fileNames) {
        searchFile(name);
        if (!busy)
            return;
    }
}

// Turns the elements into names before the first file is searched, so that no element pointer is
// used once events have run and the project may have changed.
void FindWindow::searchElements(const QList<ProjectElement*>& elements)
{
    QStringList names;
    for (const ProjectElement* element : elements)
        names << QDir::toNativeSeparators(element->filePath().toString());
    searchFiles(names);
}

// Goes through the matching files of a folder first, then its subfolders in depth. The caller sets
// busy beforehand; with busy false the walk ends after one file.
void FindWindow::searchDirectory(QDir& directory, bool recursive)
{
    // With no patterns the list is empty and QDir falls back on its own name filter, which matches
    // every file.
    const QStringList patterns = filePatterns_.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QFileInfo& file :
        directory.entryInfoList(patterns, QDir::Files | QDir::Readable, directory.sorting())) {
        searchFile(file.absoluteFilePath());
        if (!busy)
            return;
    }
    if (!recursive)
        return;
    // A linked folder is not entered: a link back up the tree would never end.
    for (const QFileInfo& sub : directory.entryInfoList(
             QDir::Dirs | QDir::Readable | QDir::NoDotAndDotDot | QDir::NoSymLinks,
             directory.sorting())) {
        QDir child(
            sub.absoluteFilePath(), QString(), QDir::Name | QDir::IgnoreCase, QDir::AllEntries);
        searchDirectory(child, true);
        // A stop inside the child has to end this level as well, and so on up to the first folder.
        if (!busy)
            return;
    }
}
