// The session file of the open solution: what the main window and its registered windows
// keep of it, written on the way out and read back when the solution is opened again.

#include "ide/shell/VindleWindow.h"

#include "core/ProjectSystem.h"
#include "ide/editors/code/Edit.h"
#include "ide/services/SessionHost.h"
#include "ide/services/SessionManager.h"
#include "ide/session/EditorSession.h"
#include "ide/shell/ShellQuestions.h"
#include "ide/widgets/FileDialog.h"

#include <QFileInfo>
#include <QMessageBox>

namespace {

// The main window as the session file sees it.
class MainWindowSession : public SessionHost {
public:
    explicit MainWindowSession(VindleWindow* window)
        : window(window)
    {
    }

    QObject* sessionWindow() override { return window; }
    const char* sessionStopClass() const override { return "VindleWindow"; }
    QList<QWidget*> collectEditors() const override { return window->collectEditors(); }
    QWidget* activeCodeEdit(bool fallback) const override
    {
        return window->activeCodeEdit(fallback);
    }
    void describeEditor(QWidget* editor, bool active, SessionOpenFile& record) const override
    {
        EditorSession::describe(editor, active, record);
    }
    // The four open functions pass on a document opened as modifiable, cast to the widget the
    // session code works with. A null from the window stays null.
    QWidget* openFile(const QString& path) override
    {
        return dynamic_cast<QWidget*>(window->openFile(Path(path), false, Edit::Modifiable));
    }
    QWidget* openTextFile(const QString& path) override
    {
        return dynamic_cast<QWidget*>(window->openTextFile(Path(path), false, Edit::Modifiable));
    }
    QWidget* openHTMLFile(const QString& path) override
    {
        return dynamic_cast<QWidget*>(window->openHTMLFile(Path(path), false, Edit::Modifiable));
    }
    QWidget* openBinaryFile(const QString& path) override
    {
        return dynamic_cast<QWidget*>(window->openBinaryFile(Path(path), false, Edit::Modifiable));
    }
    void restoreEditor(QWidget* editor, const SessionOpenFile& record) override
    {
        EditorSession::restore(editor, record);
    }
    void focusEdit(QWidget* editor) override { window->focusEdit(editor); }
    void clearDebugViews() override { window->clearDebugViews(); }
    void note(const QString& text) override { window->noteInOutput(text); }

private:
    // Not owned. The adapter lives on the stack for a single read or write, within a method of
    // this very window.
    VindleWindow* window;
};

} // namespace

// Returns whether the file was written, and fills the two optional results for a caller that wants
// to know why not. Either pointer may be null.
bool VindleWindow::writeSessionFile(
    const QString& path, QString* error, AtomicFile::Failure* failure)
{
    MainWindowSession host(this);
    SessionManager manager;
    manager.setHost(&host);
    // Reading registers the same map under the same keys, so whatever is in session takes part in
    // both directions. An object has to be entered there before either call.
    for (auto it = session.cbegin(); it != session.cend(); ++it)
        manager.registerObject(it.key(), it.value());
    const bool saved = manager.save(path);
    // Copied out before the manager goes out of scope, and on success as well, so the return value
    // and not the text tells whether saving worked.
    if (error)
        *error = manager.lastError();
    if (failure)
        *failure = manager.lastFailure();
    return saved;
}

bool VindleWindow::readSessionFile(const QString& path)
{
    MainWindowSession host(this);
    SessionManager manager;
    manager.setHost(&host);
    // The registered objects must be known to the manager before load() runs, just as they are
    // before saving.
    for (auto it = session.cbegin(); it != session.cend(); ++it)
        manager.registerObject(it.key(), it.value());
    return manager.load(path);
}

QString VindleWindow::fileDialogInitialDirectory() const
{
    // Until the file dialog has been created there is no folder to report, and the string is
    // empty.
    return fileDialog ? fileDialog->startDirectory() : QString();
}

void VindleWindow::setFileDialogInitialDirectory(const QString& folder)
{
    // Without a file dialog the folder is dropped, not remembered for one created later.
    if (fileDialog)
        fileDialog->setStartPath(Path(folder));
}

QString VindleWindow::fileDialogDefaultFilter() const
{
    return fileDialog ? fileDialog->selectedFilter() : QString();
}

void VindleWindow::setFileDialogDefaultFilter(const QString& patterns)
{
    // An empty pattern leaves the filter that is already selected.
    if (fileDialog && !patterns.isEmpty())
        fileDialog->selectFilterForExtension(patterns);
}

void VindleWindow::clearDebugViews()
{
    clearCallStack();
}

// True means the session was written or no solution is open; false means the file was refused or
// the user chose Ignore. Cancel throws VindleCancelException, so callers with steps to follow must
// expect to be left here.
bool VindleWindow::saveSession()
{
    ProjectSystem* projects = theProjectSystem;
    if (!projects || !projects->hasSolution())
        return true;
    const QString path = sessionFileName(projects->solutionFilePath());
    // Each round writes the whole file again with a fresh cause and failure, and only a Retry
    // answer leads to another round.
    for (;;) {
        QString cause;
        AtomicFile::Failure failure = AtomicFile::Failure::None;
        if (writeSessionFile(path, &cause, &failure))
            return true;
        if (failure == AtomicFile::Failure::Refused) {
            // What stands under the name is not the session's to replace; asking again
            // would not change that.
            noteInOutput(QStringLiteral("Cannot save session file %1: %2").arg(path, cause));
            return false;
        }
        emit message(QStringLiteral("Cannot save session file"));
        ShellQuestion question;
        question.parent = this;
        question.caption = QStringLiteral("Cannot save session file");
        // The cause is shown only for a failure while writing. With the cause "disk full" the text
        // ends in ": disk full"; any other failure, or an empty cause, reads as a file that could
        // not be opened.
        question.text = failure == AtomicFile::Failure::Write && !cause.isEmpty()
            ? QStringLiteral("Cannot save ") + path + QStringLiteral(": ") + cause
            : QStringLiteral("Cannot open ") + path + QStringLiteral(" for writing");
        question.buttons = { QMessageBox::Retry, QMessageBox::Ignore, QMessageBox::Cancel };
        switch (askUser(question)) {
        case QMessageBox::Retry:
            // Inside the switch, continue belongs to the enclosing loop and starts the next
            // attempt.
            continue;
        case QMessageBox::Ignore:
            return false;
        // Any answer other than Retry or Ignore counts as Cancel and abandons the whole operation
        // that asked for the save.
        default:
            throw VindleCancelException();
        }
    }
}

void VindleWindow::loadSession(const QString& solutionPath)
{
    // A solution opened for the first time has no session yet.
    const QString path = sessionFileName(solutionPath);
    // The result of reading is not passed on, so a session that fails to load does not stop the
    // caller.
    if (QFileInfo::exists(path))
        readSessionFile(path);
}
