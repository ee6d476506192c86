// The main window's documents: opening files into editors (one editor per file), making
// and wiring the editors, finding open documents and the active one, locating positions
// for the build log and the debugger, and the source navigation history.

#include "ide/shell/VindleWindow.h"

#include "buildsystem/DiagnosticParser.h"
#include "core/BuildSystem.h"
#include "core/EnvironmentSettings.h"
#include "core/GlobalMacros.h"
#include "core/HException.h"
#include "core/OwnFolder.h"
#include "core/ProjectElement.h"
#include "core/ProjectSystem.h"
#include "core/TextUtils.h"
#include "debugger/CodeTextBlock.h"
#include "debugger/DumpSections.h"
#include "ide/editors/binary/BinaryEdit.h"
#include "ide/editors/ide/VindleCodeEdit.h"
#include "ide/editors/memorymap/MemoryMapEdit.h"
#include "ide/images/EmbeddedImages.h"
#include "ide/services/BrowserView.h"
#include "ide/services/ShellServices.h"
#include "ide/shell/DocumentKind.h"
#include "ide/shell/ShellQuestions.h"
#include "ide/widgets/VindleAction.h"
#include "ide/widgets/VindleHost.h"
#include "ide/widgets/VindleStatusBar.h"
#include "script/ScriptSystem.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTextStream>

namespace {

// The cast goes sideways, from the widget to the Edit part of the same object, so it needs the
// run-time type. A null window or a widget that is no Edit gives null, which findEditor relies on
// to skip such documents.
Edit* editOf(QWidget* window)
{
    return dynamic_cast<Edit*>(window);
}

// A null edit gives null, so the result of an open call can be passed straight through, as
// locateTextEditor and showSourcePosition do even when nothing was opened.
QWidget* widgetOf(Edit* edit)
{
    return dynamic_cast<QWidget*>(edit);
}

// Joins objects by signature for parts that may be absent. A null object, or a signal or slot that
// the meta-object does not declare, leaves the pair unconnected without any message.
void connectIfPresent(QObject* sender, const char* signal, QObject* receiver, const char* slot)
{
    if (!sender || !receiver)
        return;
    // SIGNAL() and SLOT() put one marker character before the signature, and the index lookups
    // want it without. Normalizing drops the blanks: "marginTipRequested(CodeEdit*, int)" is
    // looked up as "marginTipRequested(CodeEdit*,int)".
    const QByteArray signalName = QMetaObject::normalizedSignature(signal + 1);
    const QByteArray slotName = QMetaObject::normalizedSignature(slot + 1);
    if (sender->metaObject()->indexOfSignal(signalName.constData()) < 0
        || receiver->metaObject()->indexOfSlot(slotName.constData()) < 0)
        return;
    // The strings go on with their markers, because this form of connect tells signals and slots
    // apart by them.
    QObject::connect(sender, signal, receiver, slot);
}

} // namespace

// Opening.

Edit* VindleWindow::openFile(const Path& path, bool addToRecent, Edit::ModState mode)
{
    // A registered kind decides first; the text test and the question are for files of no known
    // kind. The kind's action reports no editor, so it is looked up by path afterwards, and null
    // here can also mean that the action left no editor under that path.
    if (FileType* kind = fileTypes.find(path)) {
        kind->defaultAction(path, nullptr);
        return editOf(findEditor(path));
    }
    if (isPlainTextFile(path))
        return openTextFile(path, addToRecent, mode, QPixmap());
    ShellQuestion question;
    question.parent = this;
    question.caption = QStringLiteral("Open File");
    question.text = QStringLiteral("The file ") + path.toString()
        + QStringLiteral(" does not appear to be plain ASCII.  How would you like to open this "
                         "file?");
    question.buttons = { QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel };
    question.buttonTexts
        = { QStringLiteral("As &Binary"), QStringLiteral("As &Text"), QStringLiteral("&Cancel") };
    // Read the cases together with the button texts: Yes is the binary button and No the text
    // button, so reordering one list without the other would swap the editors. Any other answer
    // opens nothing.
    switch (askUser(question)) {
    case QMessageBox::Yes:
        return openBinaryFile(path, addToRecent, mode, QPixmap());
    case QMessageBox::No:
        return openTextFile(path, addToRecent, mode, QPixmap());
    default:
        return nullptr;
    }
}

QWidget* VindleWindow::openFile(const Path& path)
{
    return widgetOf(openFile(path, true, Edit::Modifiable));
}

// The open functions call this in place of making a second editor of another type, because saves
// and lookups go by path and findEditor returns just the first match.
void VindleWindow::warnOpenAsOtherType(const Path& path)
{
    ShellQuestion question;
    question.parent = this;
    question.caption = QStringLiteral("Cannot open ") + path.fileInfo().fileName();
    question.text
        = QStringLiteral("Files can only be opened as one type at a time.\nClose existing editor.");
    askUser(question);
}

// The last step of the three open functions, run after load has succeeded, so a file that could
// not be loaded leaves neither a window nor a recent entry. Widget and Edit are separate
// parameters because neither converts to the other; the callers pass the same object for both.
void VindleWindow::showOpenedEditor(QWidget* window, Edit* editor, const QIcon& icon,
    const Path& path, bool addToRecent, Edit::ModState mode)
{
    window->setWindowIcon(icon);
    editor->setModState(mode, true);
    addWindow(window);
    focusWindow(window);
    // A file that is already open returns from the open functions before this point, so opening it
    // again focuses its editor but does not move it up in the recent list.
    if (addToRecent)
        addRecentFile(path);
}

// The result says whether the question was asked, not whether an editor opened. False means go on
// as text; true with a null opened means the user declined or the binary load failed, and the
// caller must stop there too.
bool VindleWindow::offerBinaryEditor(const Path& path, Edit*& opened)
{
    const QFileInfo info(path.toString());
    // A file of exactly the limit still opens as text. What is not a regular file has no useful
    // size and is left to the caller.
    if (!info.isFile() || info.size() <= CodeEdit::largeFileLimit())
        return false;
    ShellQuestion question;
    question.parent = this;
    question.caption = QStringLiteral("Open File");
    // The size is cut to whole megabytes: 26738688 bytes, which is 25.5 MB, is shown as 25.
    question.text = QStringLiteral("The file %1 is %2 MB, too large to edit as text.  Would you "
                                   "like to open it in the binary editor?")
                        .arg(path.toString(), QString::number(info.size() / (1024 * 1024)));
    question.buttons = { QMessageBox::Yes, QMessageBox::Cancel };
    question.buttonTexts = { QStringLiteral("As &Binary"), QStringLiteral("&Cancel") };
    opened = askUser(question) == QMessageBox::Yes
        ? openBinaryFile(path, true, Edit::Modifiable, QPixmap())
        : nullptr;
    return true;
}

Edit* VindleWindow::openTextFile(
    const Path& path, bool addToRecent, Edit::ModState mode, const QPixmap& icon)
{
    // findEditor comes first in the condition, so a large file that is already open is focused or
    // refused below without being asked about again.
    if (Edit* binary = nullptr; !findEditor(path) && offerBinaryEditor(path, binary))
        return binary;
    if (QWidget* open = findEditor(path)) {
        // HTML editors are code editors too, so a file open as HTML is accepted here and focused.
        // The reverse does not hold: openHTMLFile refuses a file that is open in a plain code
        // editor.
        if (auto* code = qobject_cast<CodeEdit*>(open)) {
            focusWindow(code);
            return code;
        }
        warnOpenAsOtherType(path);
        return nullptr;
    }
    if (VindleCodeEdit* other = findEditorBySourcePath(path))
        other->setSourcePath(other->path());
    VindleCodeEdit* editor = createCodeEditor();
    // The editor is already connected but not yet added as a window, so on failure it has to be
    // deleted here. Its destroyed signal still reaches editorDestroyed.
    if (!editor->load(path)) {
        delete editor;
        return nullptr;
    }
    // The last build's errors are marked also in a document opened after it.
    editor->updateErrorMarks();
    QPixmap shown = icon;
    // The caller's icon wins, then that of the file's kind, then the general file icon.
    if (shown.isNull()) {
        const FileType* kind = fileTypes.find(path);
        shown = kind ? kind->icon() : *fileIcon();
    }
    showOpenedEditor(editor, editor, QIcon(shown), path, addToRecent, mode);
    return editor;
}

// Asks nothing about size, since this is where offerBinaryEditor sends large files. A path open in
// any other kind of editor is refused, so the same file is not edited as bytes and as text at
// once.
Edit* VindleWindow::openBinaryFile(
    const Path& path, bool addToRecent, Edit::ModState mode, const QPixmap& icon)
{
    if (QWidget* open = findEditor(path)) {
        if (auto* binary = qobject_cast<BinaryEdit*>(open)) {
            focusWindow(binary);
            return binary;
        }
        warnOpenAsOtherType(path);
        return nullptr;
    }
    BinaryEdit* editor = createBinaryEditor();
    if (!editor->load(path)) {
        delete editor;
        return nullptr;
    }
    showOpenedEditor(
        editor, editor, QIcon(icon.isNull() ? *binaryFileIcon() : icon), path, addToRecent, mode);
    return editor;
}

Edit* VindleWindow::openHTMLFile(
    const Path& path, bool addToRecent, Edit::ModState mode, const QPixmap& icon)
{
    if (Edit* binary = nullptr; !findEditor(path) && offerBinaryEditor(path, binary))
        return binary;
    if (QWidget* open = findEditor(path)) {
        // The cast asks for HTMLEdit itself; an ordinary code editor on the same path ends in the
        // warning.
        if (auto* html = qobject_cast<HTMLEdit*>(open)) {
            focusWindow(html);
            return html;
        }
        warnOpenAsOtherType(path);
        return nullptr;
    }
    VindleCodeEdit* editor = createHTMLEditor();
    if (!editor->load(path)) {
        delete editor;
        return nullptr;
    }
    editor->updateErrorMarks();
    showOpenedEditor(
        editor, editor, QIcon(icon.isNull() ? *binaryFileIcon() : icon), path, addToRecent, mode);
    return editor;
}

// An open view is recognised by its document kind together with its fileName property, both set
// further down. The view is returned without focus: the callers first move it to a page or
// destination and then focus it.
QWidget* VindleWindow::openPDFViewer(const QString& file)
{
    QWidget* found = nullptr;
    for (QWidget* w : findChildren<QWidget*>())
        if (documentKindOf(w) == VindleDocument::PDFViewer
            && w->property("fileName").toString() == file)
            found = w;
    if (found)
        return found;
    const ShellServices::WindowFactory factory
        = ShellServices::documentFactory(VindleDocument::PDFViewer);
    // The viewer's class is not known here, only that the factory returns a widget. With no
    // factory registered, or no viewer made, the result is null and the callers stop quietly.
    QWidget* viewer = factory ? factory(this) : nullptr;
    if (!viewer)
        return nullptr;
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    // Marked, so that the next request for the file finds this view again.
    markDocument(viewer, VindleDocument::PDFViewer);
    viewer->setProperty("fileName", file);
    // Called by name because the static type is just QWidget. It must precede the page or
    // destination calls of showPDFPage and showPDFDest, which need a loaded file.
    QMetaObject::invokeMethod(viewer, "load", Q_ARG(QString, file));
    addWindow(viewer);
    return viewer;
}

// Repeated requests for one file reuse its view, so following several references moves a single
// window instead of opening more.
void VindleWindow::showPDFPage(const QString& file, int page)
{
    QWidget* viewer = openPDFViewer(file);
    if (!viewer)
        return;
    QMetaObject::invokeMethod(viewer, "setCurrentPage", Q_ARG(int, page));
    focusWindow(viewer);
}

void VindleWindow::showPDFDest(const QString& file, const QString& destination)
{
    QWidget* viewer = openPDFViewer(file);
    if (!viewer)
        return;
    QMetaObject::invokeMethod(viewer, "setNamedDest", Q_ARG(QString, destination));
    focusWindow(viewer);
}

// Making editors.

VindleCodeEdit* VindleWindow::createCodeEditor()
{
    auto* editor = new VindleCodeEdit(this, Qt::WindowFlags(), 0);
    // Closing the window deletes the editor, so a pointer to it must not be kept past that;
    // editorDestroyed is told through the destroyed signal.
    editor->setAttribute(Qt::WA_DeleteOnClose);
    markDocument(editor, VindleDocument::CodeEdit);
    // Connected before the caller loads a file or sets lines, so signals sent during loading
    // already reach the window.
    connectCodeEditor(editor);
    return editor;
}

// HTMLEdit is a VindleCodeEdit, so it takes the same document mark and the same wiring, and
// collectCodeEditors returns it with the others.
VindleCodeEdit* VindleWindow::createHTMLEditor()
{
    auto* editor = new HTMLEdit(this);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    markDocument(editor, VindleDocument::CodeEdit);
    connectCodeEditor(editor);
    return editor;
}

// A BinaryEdit is not a CodeEdit and cannot go through connectCodeEditor, so the window's
// bookkeeping signals are connected again here. A new one has to be added in three places: here,
// there and in addEditor.
BinaryEdit* VindleWindow::createBinaryEditor()
{
    auto* editor = new BinaryEdit(this, nullptr, Qt::WindowFlags(), Path());
    editor->setAttribute(Qt::WA_DeleteOnClose);
    markDocument(editor, VindleDocument::BinaryEdit);
    connect(editor, &BinaryEdit::editorFocused, this, &VindleWindow::editorFocused);
    connect(editor, &BinaryEdit::finished, this, qOverload<>(&VindleWindow::updateEditInfo));
    connect(editor, &BinaryEdit::renamed, this, &VindleWindow::editorRenamed);
    connect(editor, &BinaryEdit::saved, this, &VindleWindow::editorSaved);
    connect(editor, &QObject::destroyed, this, &VindleWindow::editorDestroyed);
    return editor;
}

// Member-pointer connections are checked when the code is built and serve the signals that every
// CodeEdit has. The named ones go through connectIfPresent, since a plain CodeEdit, the help
// system or the clipboard ring may lack its end.
void VindleWindow::connectCodeEditor(CodeEdit* e)
{
    // The status bar is the context object, so Qt drops the connection when the bar is destroyed
    // and the captured pointer is not used after that.
    connect(e, &CodeEdit::message, windowStatusBar,
        [bar = windowStatusBar](const QString& text) { bar->showMessage(text); });
    connect(e, &CodeEdit::note, windowStatusBar, &VindleStatusBar::note);
    connect(e, &CodeEdit::finished, this, qOverload<>(&VindleWindow::updateEditInfo));
    // The IDE code editor follows the settings from its own construction on.
    if (!qobject_cast<VindleCodeEdit*>(e))
        connectIfPresent(EnvironmentSettings::current(), SIGNAL(settingChanged(QString)), e,
            SLOT(settingChanged(QString)));
    connectIfPresent(e, SIGNAL(dataTipRequested(CodeEdit*, int, QString)), this,
        SLOT(dataTipRequested(CodeEdit*, int, QString)));
    connectIfPresent(e, SIGNAL(marginTipRequested(CodeEdit*, int)), this,
        SLOT(marginTipRequested(CodeEdit*, int)));
    connect(e, &CodeEdit::editorFocused, this, &VindleWindow::editorFocused);
    connect(e, &CodeEdit::renamed, this, &VindleWindow::editorRenamed);
    connect(e, &CodeEdit::saved, this, &VindleWindow::editorSaved);
    connectIfPresent(e, SIGNAL(help(QString)), findGuiObject(QStringLiteral("HelpSystem")),
        SLOT(showHelpOnKeyword(QString)));
    connect(e, &CodeEdit::numberOfLinesChanged, this, &VindleWindow::editorLinesChanged);
    // The ring may be null, in which case both connections below are skipped. Cut and copied text
    // go to the same slot.
    QObject* ring = findGuiObject(QStringLiteral("clipboardRingWindow"));
    connectIfPresent(e, SIGNAL(textCut(QString)), ring, SLOT(addClipboardItem(QString)));
    connectIfPresent(e, SIGNAL(textCopied(QString)), ring, SLOT(addClipboardItem(QString)));
    connect(e, &QObject::destroyed, this, &VindleWindow::editorDestroyed);
}

// Finding documents.

QWidget* VindleWindow::findEditor(const Path& path) const
{
    // The first editor with an equal path wins, whatever its type; callers find out the type with
    // a cast. Documents that are no Edit are passed over.
    for (QWidget* w : collectEditors())
        if (Edit* edit = editOf(w); edit && edit->path() == path)
            return w;
    return nullptr;
}

// Builds a new list on each call, so opening or closing windows does not disturb a loop over it.
// The pointers are not owned and go stale once an editor closes.
QList<VindleCodeEdit*> VindleWindow::collectCodeEditors() const
{
    QList<VindleCodeEdit*> list;
    for (QWidget* w : documents())
        if (auto* code = qobject_cast<VindleCodeEdit*>(w))
            list.append(code);
    return list;
}

// The source path is the name the debugger's records use and may differ from the file being
// edited; locateSourceEditor sets it. To ask whether a file is open, use findEditor.
VindleCodeEdit* VindleWindow::findEditorBySourcePath(const Path& path) const
{
    for (VindleCodeEdit* code : collectCodeEditors())
        if (code->sourcePath() == path)
            return code;
    return nullptr;
}

// Path and mode must both match. An editor on the file in another mode is passed over, so null
// does not mean that the file is closed.
VindleCodeEdit* VindleWindow::findCodeEditor(const Path& path, int debugMode) const
{
    for (VindleCodeEdit* code : collectCodeEditors())
        if (code->isDebugMode(debugMode) && code->path() == path)
            return code;
    return nullptr;
}

VindleCodeEdit* VindleWindow::findCodeEditorOfMode(int debugMode) const
{
    for (VindleCodeEdit* code : collectCodeEditors())
        if (code->isDebugMode(debugMode))
            return code;
    return nullptr;
}

// For paths known only in part: src/main.c finds an editor on /work/app/src/main.c. The comparison
// is on plain text, so separators and case must agree.
VindleCodeEdit* VindleWindow::findCodeEditorBySuffix(const Path& path, int debugMode) const
{
    const QString text = path.toString();
    for (VindleCodeEdit* code : collectCodeEditors())
        if (code->isDebugMode(debugMode)
            && (code->path() == path || code->path().toString().endsWith(text)))
            return code;
    return nullptr;
}

Edit* VindleWindow::activeEdit(bool fallback) const
{
    return editOf(activeDocumentWindow(fallback));
}

BinaryEdit* VindleWindow::activeBinaryEdit() const
{
    return qobject_cast<BinaryEdit*>(activeDocumentWindow(false));
}

// Locating.

void VindleWindow::locateTextEditor(const QString& file, int column, int line)
{
    // Null when the user declined, the load failed, or the file ended up in a binary editor; the
    // position is then ignored.
    auto* editor = qobject_cast<VindleCodeEdit*>(
        widgetOf(openTextFile(Path(file), true, Edit::Modifiable, QPixmap())));
    if (!editor)
        return;
    // A document just opened has its size only once the document area lays it out; the
    // line is brought into view in the window the user will see, not in a stand-in.
    if (!editor->testAttribute(Qt::WA_Resized))
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // The selection and caret changes form one transaction. There must be no return between here
    // and endTransaction, or it would stay open.
    editor->beginTransaction();
    editor->clearSelection();
    if (line > 0) {
        editor->setCaretPosition({ line - 1, column > 0 ? column : 0 });
        editor->ensureCaretVisible(false);
        if (column < 0)
            editor->textStart();
    }
    editor->endTransaction();
}

// Takes a path as the program's records hold it. If /build/main.c resolves to /home/dev/main.c,
// the first call opens the latter and gives it the former as source path; the next call for
// /build/main.c returns at the first test without resolving again.
VindleCodeEdit* VindleWindow::locateSourceEditor(const Path& recorded)
{
    if (VindleCodeEdit* code = findEditorBySourcePath(recorded); code && code->isDebugMode(0))
        return code;
    const Path resolved = findDebugSourceFile(recorded);
    if (resolved.toString().isEmpty())
        return nullptr;
    VindleCodeEdit* editor = findCodeEditor(resolved, 0);
    if (!editor)
        editor = openSourceFileEditor(resolved);
    // Set on a reused editor as well as a new one, so later lookups for this recorded path succeed
    // directly.
    if (editor)
        editor->setSourcePath(recorded);
    return editor;
}

// The debugger's way to open a source: no question about size and no warning about another type.
// It does not look for an editor already on the path; locateSourceEditor does that first.
VindleCodeEdit* VindleWindow::openSourceFileEditor(const Path& path)
{
    if (!QFileInfo::exists(path.toString()))
        return nullptr;
    // As in openTextFile, an editor standing in for this path gives the name up before the real
    // file is opened.
    if (VindleCodeEdit* other = findEditorBySourcePath(path))
        other->setSourcePath(other->path());
    VindleCodeEdit* editor = createCodeEditor();
    if (!editor->load(path)) {
        delete editor;
        return nullptr;
    }
    // The last build's errors are marked also in a document opened after it.
    editor->updateErrorMarks();
    const FileType* kind = fileTypes.find(path);
    editor->setWindowIcon(QIcon(kind ? kind->icon() : *fileIcon()));
    addWindow(editor);
    focusWindow(editor);
    addRecentFile(path);
    return editor;
}

QString VindleWindow::sourceLineText(const Path& recorded, int line)
{
    // Kept under the resolved file, so a source found elsewhere is read from there.
    const QString key = findDebugSourceFile(recorded).toString();
    if (key.isEmpty())
        return QString();
    // One file is cached at a time. Asking for many lines of one source reads it once; a different
    // resolved file replaces the list.
    if (key != sourceLineCacheKey) {
        sourceLineCache.clear();
        // The debugger found the file by the program's records, not the user: a FIFO or a
        // device under the name is not read.
        QByteArray bytes;
        QBuffer file(&bytes);
        // The order matters: the buffer is opened only after the bytes have been filled in.
        if (readOwnFile(key, &bytes) && file.open(QIODevice::ReadOnly)) {
            QTextStream in(&file);
            while (!in.atEnd())
                sourceLineCache.append(in.readLine());
        }
        sourceLineCachePath = recorded;
        // Set even when nothing could be read, so an unreadable file gives empty lines without a
        // new attempt for each one.
        sourceLineCacheKey = key;
    }
    return line >= 1 && line <= sourceLineCache.size() ? sourceLineCache.at(line - 1) : QString();
}

// The project's macros need a build system, an open solution and an active project found in it. If
// one is missing, the global macros serve, so expansion still works with no solution open.
QMap<QString, QString> VindleWindow::activeBuildMacros() const
{
    if (theBuildSystem && theProjectSystem && theProjectSystem->hasSolution())
        if (ProjectElement* project
            = ProjectSystem::findProject(theProjectSystem->root(), activeProject()))
            return theBuildSystem->macros(project, buildConfiguration());
    return globalMacroTable.macroMapCopy();
}

// path is both input and result: it is replaced by the first existing candidate and left as it was
// when the result is false.
bool VindleWindow::findFileInDirectories(const QStringList& folders, Path& path) const
{
    const QMap<QString, QString> macros = activeBuildMacros();
    for (const QString& folderText : folders) {
        const QString folder = MacroTable::expandMacros(macros, folderText);
        // In each folder the relative path is tried before the bare name. For folder /sdk and path
        // inc/a.h that is /sdk/inc/a.h, then /sdk/a.h, and only then the next folder.
        for (const QString& candidate : { folder + QLatin1Char('/') + path.toString(),
                 folder + QLatin1Char('/') + path.fileInfo().fileName() })
            if (QFileInfo::exists(candidate)) {
                path = Path(candidate);
                return true;
            }
    }
    return false;
}

void VindleWindow::previewText(const QString& text)
{
    // A registered browser service takes over completely; the window's own browser view is the
    // fallback.
    if (BrowserService* browser = ShellServices::browser()) {
        browser->showPreview(text);
        return;
    }
    QWidget* window = webBrowserWindow();
    if (!window)
        return;
    // The preview comes from text and has no address, so the remembered page and URL are cleared
    // before the contents are replaced.
    dynamicPage = QString();
    currentURL = QString();
    window->setWindowTitle(QStringLiteral("Preview"));
    webBrowserView->setContents(text, QString(), QString());
    focusWindow(window);
}

// Source navigation.

bool VindleWindow::currentSourcePosition(SourcePosition& position) const
{
    // The stored line and column are the caret's own and count from 0. On false, position is left
    // unchanged, so callers must test the result before using it.
    auto* code = qobject_cast<CodeEdit*>(activeCodeEdit(true));
    if (!code)
        return false;
    position = { code->path(), code->caret().line, code->caret().column };
    return true;
}

void VindleWindow::showSourcePosition(const SourcePosition& position, bool selectLine)
{
    auto* editor = qobject_cast<CodeEdit*>(
        widgetOf(openTextFile(position.path, true, Edit::Modifiable, QPixmap())));
    if (!editor)
        return;
    editor->beginTransaction();
    editor->clearSelection();
    const int line = std::clamp(position.line, 0, std::max(0, editor->buffer().lineCount() - 1));
    if (selectLine)
        editor->setSelection({ line, 0 }, { line + 1, 0 });
    editor->setCaretPosition({ line, std::max(0, position.column) });
    editor->ensureCaretVisible(true);
    editor->endTransaction();
}

// Depends on nothing but the two lists, so each method that changes them calls it at its end.
void VindleWindow::updateNavigationCommands()
{
    enableCommand("SourceBrowserBack", !navigateBack.isEmpty());
    enableCommand("SourceBrowserForward", !navigateForward.isEmpty());
}

void VindleWindow::sourceNavigateBack()
{
    // The newest entry is first in navigateBack and last in navigateForward. At C with back [B,
    // A], one step shows B and leaves back [A], forward [C]; a second shows A and leaves forward
    // [C, B].
    if (!navigateBack.isEmpty()) {
        SourcePosition current;
        // Read before the target is shown, since showing it changes the active editor and its
        // caret.
        if (currentSourcePosition(current))
            navigateForward.append(current);
        const SourcePosition target = navigateBack.takeFirst();
        showSourcePosition(target, false);
    }
    updateNavigationCommands();
}

// The mirror of going back: it takes from the end of navigateForward and puts the place it leaves
// at the front of navigateBack, so a step back followed by a step forward restores both lists.
void VindleWindow::sourceNavigateForward()
{
    if (!navigateForward.isEmpty()) {
        SourcePosition current;
        if (currentSourcePosition(current))
            navigateBack.prepend(current);
        const SourcePosition target = navigateForward.takeLast();
        showSourcePosition(target, false);
    }
    updateNavigationCommands();
}

// Remembers the place without moving. A new entry starts a new branch, so the forward positions
// are dropped.
void VindleWindow::sourceDropBookmark()
{
    SourcePosition current;
    if (currentSourcePosition(current)) {
        navigateBack.prepend(current);
        navigateForward.clear();
    }
    updateNavigationCommands();
}

// The line counts from 0 here, unlike in goToLocation. The place being left is recorded first;
// with no code editor to leave, both lists stay as they are.
void VindleWindow::locateSourcePosition(const QString& file, int line, int column)
{
    SourcePosition current;
    if (currentSourcePosition(current)) {
        navigateForward.clear();
        navigateBack.prepend(current);
    }
    showSourcePosition({ Path(file), line, column }, true);
    updateNavigationCommands();
}

// What the editors and other windows ask of the main window.

int VindleWindow::debugState() const
{
    // Running and stopped are tested before the solution, so they win whether or not one is open:
    // 2 and 3 come from the state, 1 from an open solution alone, 0 from neither.
    if (state == Running)
        return 2;
    if (state == Stopped)
        return 3;
    return theProjectSystem && theProjectSystem->hasSolution() ? 1 : 0;
}

void VindleWindow::goToLocation(const Path& path, int line, int column)
{
    // Incoming lines count from 1 and the history from 0; the column is passed on unchanged.
    locateSourcePosition(path.toString(), line - 1, column);
}

void VindleWindow::runScript(const QString& text, int flags)
{
    // Without a script system the request is dropped. Any non-zero flags value becomes true.
    if (ScriptSystem* scripts = ScriptSystem::instance())
        scripts->run(text, flags != 0);
}

void VindleWindow::addWatch(const QString&, const QString&)
{
    // The watch window comes with the debug windows.
}

void VindleWindow::showMemory(std::uint32_t, std::uint32_t)
{
    // The memory window comes with the debug windows.
}

void VindleWindow::focusEdit(QWidget* editor)
{
    focusWindow(editor);
}

// Takes in an editor made elsewhere, so the caller decides its attributes and what it has loaded;
// here it is marked, wired, added and focused. Null is ignored.
void VindleWindow::addEditor(MemoryMapEdit* editor)
{
    if (!editor)
        return;
    markDocument(editor, VindleDocument::MemoryMapEdit);
    connect(editor, &MemoryMapEdit::editorFocused, this, &VindleWindow::editorFocused);
    connect(editor, &MemoryMapEdit::finished, this, qOverload<>(&VindleWindow::updateEditInfo));
    connect(editor, qOverload<Edit*>(&MemoryMapEdit::renamed), this, &VindleWindow::editorRenamed);
    connect(editor, qOverload<Edit*>(&MemoryMapEdit::saved), this, &VindleWindow::editorSaved);
    connect(editor, &QObject::destroyed, this, &VindleWindow::editorDestroyed);
    addWindow(editor);
    focusWindow(editor);
}

void VindleWindow::openObjectListing(const Path& path, const QString& caption)
{
    std::unique_ptr<CodeTextBlock> listing;
    try {
        // Read before an editor is created, so a failure has no window to undo.
        listing = loadObjectFileListing(path);
    } catch (const HException& error) {
        // A truncated or foreign file opens no empty listing: the user learns which file
        // and why.
        ShellQuestion notice;
        notice.parent = this;
        notice.caption = QStringLiteral("Open File");
        notice.text = QStringLiteral("Can't read %1: %2")
                          .arg(path.toString(), QString::fromStdString(error.message));
        askUser(notice);
        return;
    }
    VindleCodeEdit* editor = createCodeEditor();
    // The text is set directly and not loaded from a path, so the listing gets a caption in place
    // of a file name and is not added to the recent files. It is locked once its lines are in.
    editor->setLines(listing ? listing->lines : QStringList());
    editor->setCaption(caption);
    editor->setModState(Edit::Locked, true);
    editor->setWindowIcon(QIcon(*fileIcon()));
    addWindow(editor);
    focusWindow(editor);
}
