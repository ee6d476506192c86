// Loading and saving a code editor's document, with backups, the read-only prompts and
// the question before closing.
#include "ide/editors/code/CodeEdit.h"

#include "core/AtomicFile.h"
#include "core/FileUtils.h"
#include "ide/editors/code/CodeEditPrompts.h"
#include "ide/editors/code/CodeEditUndo.h"
#include "ide/editors/code/DocumentFile.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <limits>

namespace {

// Existing and not writable by its permissions, for every user; a file that is not there
// yet can be created.
bool isWriteProtected(const QString& path)
{
    return QFileInfo::exists(path) && !fileIsWritable(path);
}

// A box with one OK button over the window the user is in.
void tellUser(CodeEditMessage::Icon icon, const QString& caption, const QString& text)
{
    CodeEditMessage box;
    box.parent = QApplication::activeWindow();
    box.icon = icon;
    box.caption = caption;
    box.text = text;
    box.buttons = { QStringLiteral("OK") };
    askCodeEditMessage(box);
}

} // namespace

// Each failure shows a warning and returns false. A file that does not exist passes the checks on
// kind and size and is reported when opening it fails.
bool CodeEdit::load(const Path& path)
{
    const QString name = path.toString();
    // Only a regular file is read: a pipe would keep the editor waiting for a writer, a
    // device would be read without end. One above the limit would take many times its
    // size in memory as text.
    const QFileInfo info(name);
    if (info.isDir()) {
        warning(QStringLiteral("Can't open %1 for reading").arg(name));
        return false;
    }
    if (info.exists() && !info.isFile()) {
        warning(QStringLiteral("Can't open %1 for reading: it is not a regular file").arg(name));
        return false;
    }
    if (info.size() > largeFileLimit()) {
        warning(QStringLiteral("Can't open %1 for reading: it is too large for the text editor")
                    .arg(name));
        return false;
    }
    // Everything is read before the editor changes, so a file that cannot be read leaves
    // the previous text as it was.
    QFile file(name);
    QByteArray bytes;
    bool read = file.open(QIODevice::ReadOnly);
    if (read) {
        bytes = file.readAll();
        // readAll returns whatever it got, without saying whether it was cut short, so the error
        // state has to be asked for before the bytes count as the whole file.
        read = file.error() == QFileDevice::NoError;
        file.close();
    }
    if (!read) {
        warning(QStringLiteral("Can't open %1 for reading").arg(name));
        return false;
    }

    setPath(path, true);
    lastModified = QFileInfo(name).lastModified();
    // A file without write permission still opens, but in the ReadOnly state.
    setModState(fileIsWritable(name) ? Modifiable : ReadOnly, true);
    clearSelection();
    buffer_.clear();
    // The recorded transactions describe the text just cleared; undoing them against the new lines
    // would change the wrong places.
    deleteTransactions();
    const DocumentText text = decodeDocument(bytes);
    for (const QString& line : text.lines)
        buffer_.appendLine(line);
    // Remembered for writeDocument, which encodes the text the same way, so a Latin-1 file does
    // not turn into UTF-8 on saving.
    latin1_ = text.encoding == DocumentEncoding::Latin1;
    setCaretPosition({ 0, 0 });

    loadHook(QString(), -1.0);
    // The size is kept as an int, so a larger one is held at the int maximum instead of wrapping
    // round.
    savedFileSize_ = int(qMin<qsizetype>(bytes.size(), std::numeric_limits<int>::max()));
    savedLineCount_ = buffer_.lineCount();
    linesChanged();
    repaintAll();
    emit finished();
    return true;
}

// Does nothing here. load calls it once the new text is in the buffer and the caret is at the
// start, before the saved size and line count are set.
void CodeEdit::loadHook(const QString&, double) { }

// Encodes the document and writes it with its backups, reporting what went wrong.
bool CodeEdit::writeDocument(const QString& name, bool* savedElsewhere)
{
    if (savedElsewhere)
        *savedElsewhere = false;
    int badLine = -1;
    const QByteArray bytes = encodeDocument(
        buffer_, latin1_ ? DocumentEncoding::Latin1 : DocumentEncoding::Utf8, &badLine);
    if (badLine >= 0) {
        warning(QStringLiteral("%1 was not saved: line %2 holds a character that its "
                               "Latin-1 encoding cannot store")
                    .arg(name, QString::number(badLine + 1)));
        return false;
    }
    DocumentWrite result;
    if (!writeDocumentFile(name, bytes, &result)) {
        // Another location is offered only when the folder is the obstacle. Other failures end in
        // a warning, which also names the kept copy if there is one.
        if (!result.folderUnwritable) {
            warning(documentWriteWarning(name, result.error, result.failure)
                + (result.keptCopy.isEmpty() ? QString()
                        : result.keptFromCutSave
                        ? QStringLiteral("\n\nAn earlier save of it was cut short; its last "
                                         "whole content is kept in %1")
                              .arg(result.keptCopy)
                        : QStringLiteral("\n\nIts previous content is kept in %1")
                              .arg(result.keptCopy)));
            return false;
        }
        emit message(QStringLiteral("Can't save %1: its folder cannot be written").arg(name));
        CodeEditMessage prompt;
        prompt.parent = this;
        prompt.icon = CodeEditMessage::Warning;
        prompt.caption = QStringLiteral("Save");
        prompt.text = QStringLiteral("The file %1 cannot be saved: its folder cannot be written, "
                                     "and no copy of its content could be kept to rewrite it "
                                     "in place (%2).\n\nYou can save the file in a different "
                                     "location.")
                          .arg(name, result.error);
        prompt.buttons = { QStringLiteral("Save &As"), QStringLiteral("&Cancel") };
        prompt.defaultButton = 0;
        prompt.escapeButton = 1;
        // The pointer is tested before saveAs runs, so a caller that passes null gets no second
        // save whose result it could not see.
        if (askCodeEditMessage(prompt) == 0 && savedElsewhere)
            *savedElsewhere = saveAs();
        return false;
    }
    // The save succeeded here, but a copy of earlier content was left behind, and the user has to
    // be told where it is.
    if (!result.keptCopy.isEmpty()) {
        const QString text = result.keptFromCutSave
            ? QStringLiteral("%1 was saved in place; an earlier save of it was cut short, and "
                             "its last whole content from before that is kept in %2")
                  .arg(name, result.keptCopy)
            : QStringLiteral("%1 was saved in place; its previous content is kept in %2")
                  .arg(name, result.keptCopy);
        emit message(text);
        tellUser(CodeEditMessage::Information, QStringLiteral("Save"), text);
    }
    savedFileSize_ = int(qMin<qsizetype>(bytes.size(), std::numeric_limits<int>::max()));
    savedLineCount_ = buffer_.lineCount();
    return true;
}

// Returns true once the text is stored, whether under its own name or through saveAs. The loop
// keeps asking while the file is write-protected and ends when the protection is gone, the user
// gives up or another place is chosen.
bool CodeEdit::save()
{
    if (!hasFile_)
        return saveAs();
    const QString name = path_.toString();
    while (isWriteProtected(name)) {
        CodeEditMessage prompt;
        prompt.parent = this;
        prompt.icon = CodeEditMessage::Warning;
        prompt.caption = QStringLiteral("Save of Read-Only File");
        prompt.text = QStringLiteral("The file ") + name
            + QStringLiteral(" cannot be saved because it is write-protected.\n\nYou can either "
                             "save the file in a different location, or you can attempt to "
                             "remove the write-protection and overwrite the file in its "
                             "current location");
        prompt.buttons = { QStringLiteral("Save &As"), QStringLiteral("&Overwrite"),
            QStringLiteral("&Cancel") };
        prompt.defaultButton = 0;
        prompt.escapeButton = 2;
        const int answer = askCodeEditMessage(prompt);
        if (answer == 0)
            return saveAs();
        if (answer != 1)
            return false;
        toggleReadOnly();
        // The file itself is tested again after the toggle. If it is writable now, continue goes
        // back to the loop condition, which then fails and lets the save proceed.
        if (!isWriteProtected(name))
            continue;
        // The protection stays (another user's file, a read-only file system): asking
        // again would not change it, so the user is told why and offered another place.
        const QString cause = setFileWritable(name, true) ? QStringLiteral("it is still not "
                                                                           "writable for you")
                                                          : systemErrorText(errno);
        if (!isWriteProtected(name))
            continue;
        CodeEditMessage refused;
        refused.parent = this;
        refused.icon = CodeEditMessage::Warning;
        refused.caption = QStringLiteral("Save of Read-Only File");
        refused.text = QStringLiteral("The write protection of %1 cannot be removed: %2.\n\n"
                                      "You can save the file in a different location.")
                           .arg(name, cause);
        refused.buttons = { QStringLiteral("Save &As"), QStringLiteral("&Cancel") };
        refused.defaultButton = 0;
        refused.escapeButton = 1;
        emit message(QStringLiteral("Can't save %1: its write protection cannot be removed: %2")
                         .arg(name, cause));
        return askCodeEditMessage(refused) == 0 && saveAs();
    }
    bool savedElsewhere = false;
    if (!writeDocument(name, &savedElsewhere))
        return savedElsewhere;
    // Read after the write, so that it is the time of the file just stored. The saved mark
    // likewise takes the current end of the undo list as the state on disk.
    lastModified = QFileInfo(name).lastModified();
    savedMark_ = undoHead();
    setModState(Modifiable, true);
    repaintAll();
    emit saved(this);
    emit finished();
    return true;
}

// Asks for a name until the user picks a file that can be written or cancels. An empty name means
// cancelled, and OK in the read-only box leads back to the file question.
bool CodeEdit::saveAs()
{
    for (;;) {
        CodeEditFileQuestion question;
        question.parent = this;
        if (hasFile_)
            question.start = path_.toString();
        const QString chosen = askCodeEditSaveFileName(question);
        if (chosen.isEmpty())
            return false;
        if (!isWriteProtected(chosen))
            return saveTo(Path(chosen));
        CodeEditMessage prompt;
        prompt.parent = this;
        prompt.icon = CodeEditMessage::Warning;
        prompt.caption = QFileInfo(chosen).fileName() + QStringLiteral(" read-only");
        prompt.text = chosen
            + QStringLiteral("\n\nThis file exists and is read-only. Please use a different "
                             "filename.\n");
        prompt.buttons = { QStringLiteral("OK"), QStringLiteral("Cancel") };
        prompt.defaultButton = 0;
        prompt.escapeButton = 1;
        if (askCodeEditMessage(prompt) != 0)
            return false;
    }
}

bool CodeEdit::saveTo(const Path& path)
{
    const QString name = path.toString();
    if (!confirmOverwrite(name, QIODevice::WriteOnly))
        return false;
    bool savedElsewhere = false;
    if (!writeDocument(name, &savedElsewhere))
        return savedElsewhere;
    // The editor takes the new path only after the write has succeeded, so a refused overwrite or
    // a failed save leaves it attached to its previous file.
    setPath(path, true);
    lastModified = QFileInfo(name).lastModified();
    savedMark_ = undoHead();
    setModState(Modifiable, true);
    repaintAll();
    emit saved(this);
    emit renamed(this);
    emit finished();
    return true;
}

// Returns 1 when nothing is left unsaved, 0 when the user declines to save and -1 when closing
// must stop. Escape counts as Cancel.
int Edit::querySave()
{
    if (!isModified())
        return 1;
    CodeEditMessage prompt;
    prompt.parent = QApplication::activeWindow();
    prompt.icon = CodeEditMessage::Warning;
    prompt.caption = QStringLiteral("Save");
    prompt.text = QStringLiteral("Do you want to save the changes made to %1?")
                      .arg(QDir::toNativeSeparators(path().toString()));
    prompt.buttons = { QStringLiteral("&Yes"), QStringLiteral("&No"), QStringLiteral("Cancel") };
    prompt.defaultButton = 0;
    prompt.escapeButton = 2;
    switch (askCodeEditMessage(prompt)) {
    case 0:
        // A failed or abandoned save counts as Cancel, so that closing does not discard the
        // changes.
        return save() ? 1 : -1;
    case 1:
        return 0;
    default:
        return -1;
    }
}

bool CodeEdit::close(bool alsoDelete)
{
    if (querySave() == -1)
        return false;
    // Set only after the question, so a cancelled close does not leave the editor marked for
    // deletion at a later one.
    if (alsoDelete)
        setAttribute(Qt::WA_DeleteOnClose);
    // QWidget::close sends a close event, and closeEvent would ask the same question again without
    // this flag. Resetting it afterwards is possible even with WA_DeleteOnClose, because Qt defers
    // that deletion to the event loop.
    closingAsked = true;
    const bool closed = QWidget::close();
    closingAsked = false;
    return closed;
}

void CodeEdit::closeEvent(QCloseEvent* event)
{
    // Reached with the flag unset when the close did not come through close(bool), for example
    // from the window's own close button. Ignoring the event keeps the editor open.
    if (!closingAsked && querySave() == -1) {
        event->ignore();
        return;
    }
    QFrame::closeEvent(event);
}

bool CodeEdit::saveAndClose()
{
    if (!save())
        return false;
    // No close event is involved, so querySave is not asked again. The deferred deletion lets this
    // call and its caller finish while the object still exists.
    deleteLater();
    return true;
}

void CodeEdit::warning(const QString& text)
{
    emit message(text);
    tellUser(CodeEditMessage::Warning, QStringLiteral("Warning"), text);
}

void CodeEdit::setBackupDepth(int depth)
{
    ::setBackupDepth(depth);
}

int CodeEdit::backupDepth()
{
    // The leading :: selects the free function; without it the member would call itself without
    // end.
    return ::backupDepth();
}

namespace {

// 268435456 bytes, one value shared by all editors. The qint64 factor keeps the product out of int
// arithmetic, which would overflow from 2048 * 1024 * 1024 on.
qint64 textFileLimit = qint64(256) * 1024 * 1024;

} // namespace

qint64 CodeEdit::largeFileLimit()
{
    return textFileLimit;
}

void CodeEdit::setLargeFileLimit(qint64 bytes)
{
    // Applies from the next load on; open documents are not checked again. A file of exactly this
    // size is still accepted.
    textFileLimit = bytes;
}
