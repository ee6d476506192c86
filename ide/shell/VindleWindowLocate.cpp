// Locating code while debugging: a frame in the display mode with the disassembly as the
// fallback, an address in the disassembly, the local file of a source that the debug
// information names, and the data and margin tips of the code editors.

#include "ide/shell/VindleWindow.h"

#include "core/BuildSystem.h"
#include "core/EnvironmentSettings.h"
#include "core/GlobalMacros.h"
#include "core/ProjectElement.h"
#include "core/ProjectSystem.h"
#include "debugger/SymbolicDebuggerInterface.h"
#include "ide/editors/ide/VindleCodeEdit.h"
#include "ide/images/EmbeddedImages.h"
#include "ide/services/ShellServices.h"
#include "ide/settings/PathMapEdit.h"
#include "ide/shell/DocumentKind.h"
#include "ide/shell/ShellQuestions.h"
#include "ide/widgets/VindleHost.h"

#include <QFileInfo>

#include <cstdlib>

namespace {

using Mode = SymbolicDebuggerInterface::debugMode;

EnvironmentSettings* settings()
{
    return EnvironmentSettings::current();
}

} // namespace

// ---- Frames and addresses

void VindleWindow::locateEditor(FrameContext* frame)
{
    // Cleared before anything can fail, so a frame that cannot be located leaves no old execution
    // point and no stale answer from lastCodeEdit. Only the branch for mode 0 sets
    // lastLocatedEditor again.
    lastLocatedEditor = nullptr;
    clearExecutionPoints();
    SymbolicDebuggerInterface* session = debugger();
    int mode = displayMode;
    int line = 0;
    QWidget* window = nullptr;
    // The first pass tries displayMode. A pass that yields no window sets mode to 2, the
    // disassembly, and tries again; when mode 2 yields none either, the user is told and the
    // method returns. Failure means either that locateFrame returned false or that the view for
    // its result could not be had.
    for (;;) {
        Mode located = Mode(mode);
        QString file;
        QString function;
        uint32_t pc = 0;
        if (session && frame
            && session->locateFrame(located, frame, nullptr, file, function, line, pc)) {
            // Takes over the mode that locateFrame leaves in located, so the branches below and
            // the test for mode 2 after the loop go by the mode of the result, not by the one
            // asked for.
            mode = located;
            if (mode == 0) {
                VindleCodeEdit* code = locateSourceEditor(Path(file));
                lastLocatedEditor = code;
                window = code;
            } else if (mode == 1) {
                // An interleaved view that is already open is reused. The text is fetched from the
                // session only when there is none, and if that fails too, window stays null and
                // the loop falls back to the disassembly.
                VindleCodeEdit* code = findCodeEditor(Path(file), 1);
                QStringList lines;
                if (!code
                    && session->displayLines(
                        SymbolicDebuggerInterface::interlistingMode, nullptr, file, lines)) {
                    code = new VindleCodeEdit(this, Qt::WindowFlags(), 1);
                    // Qt deletes the view when it is closed, so a pointer kept to it must not
                    // outlive that.
                    code->setAttribute(Qt::WA_DeleteOnClose);
                    markDocument(code, VindleDocument::CodeEdit);
                    connectCodeEditor(code);
                    code->setPath(Path(file), false);
                    code->setLines(lines);
                    code->setWindowIcon(QIcon(*fileIcon()));
                    code->setWindowTitle(
                        QFileInfo(file).fileName() + QStringLiteral(" [interleaved]"));
                    addWindow(code);
                }
                window = code;
            } else {
                window = locateDisassemblyEditor(QString(), pc, true);
            }
        }
        if (window)
            break;
        if (mode == 2) {
            ShellQuestion question;
            question.parent = this;
            question.caption = QStringLiteral("Debug");
            question.text = QStringLiteral("Can't locate to instruction");
            askUser(question);
            return;
        }
        mode = 2;
    }
    focusEdit(window);
    // The disassembly got its position through pc in locateDisassemblyEditor. The marking below
    // works by line number and is for the text editors.
    if (mode == 2)
        return;
    if (auto* code = qobject_cast<CodeEdit*>(window)) {
        code->beginTransaction();
        code->clearSelection();
        code->setExecutionPointLine(line - 1);
        code->goToPosition(line - 1, 0);
        code->ensureCaretVisible();
        code->endTransaction();
    }
}

// Null unless the last locateEditor call ended in a source editor. Interleaved and disassembly
// views don't count.
VindleCodeEdit* VindleWindow::lastCodeEdit() const
{
    return qobject_cast<VindleCodeEdit*>(lastLocatedEditor.data());
}

QWidget* VindleWindow::locateDisassemblyEditor(const QString&, unsigned, bool)
{
    // The disassembly view belongs to the debug windows' layer; the plain window has none.
    return nullptr;
}

// While a program is running or stopped, the address is looked up in the session. Otherwise the
// address plays no part: the output file of the active project is shown instead. Each failed
// condition ends the call silently, unlike in locateEditor.
void VindleWindow::locateDisassembly(unsigned address)
{
    SymbolicDebuggerInterface* session = debugger();
    if (state == Running || state == Stopped) {
        if (!session || !session->isValidAddress(address))
            return;
        Mode mode = SymbolicDebuggerInterface::disassemblyMode;
        QString range;
        QString function;
        int line = 0;
        // The range found here tells locateDisassemblyEditor what to show; function and line are
        // only required by the call.
        if (!session->locateAddress(mode, address, nullptr, range, function, line))
            return;
        if (QWidget* view = locateDisassemblyEditor(range, address, false))
            focusEdit(view);
        return;
    }
    if (!theProjectSystem || !theBuildSystem || !theProjectSystem->hasSolution())
        return;
    ProjectElement* project
        = ProjectSystem::findProject(theProjectSystem->root(), this->activeProject());
    if (!project)
        return;
    // Only these two project types go on to have their output file opened.
    const QString type = theProjectSystem->projectType(project);
    if (type != QLatin1String("Executable") && type != QLatin1String("Externally Built Executable"))
        return;
    const Path output(theBuildSystem->outputFilePath(project, buildConfiguration(), true));
    QWidget* view = findEditor(output);
    if (!view) {
        // The view is opened through the file type that accepts the path, then searched for again,
        // because the editor is taken from findEditor and not from view().
        if (FileType* kind = fileTypes.find(output))
            kind->view(output, nullptr);
        view = findEditor(output);
    }
    if (view)
        focusEdit(view);
}

void VindleWindow::locateDisassembly(const QString& text)
{
    // C's reading of a number: 0x hexadecimal, a leading 0 octal, else decimal, up to the
    // first character that does not belong.
    const QByteArray digits = text.trimmed().toLatin1();
    // "0x1F" gives 31, "010" gives 8 and "12ab" gives 12. Text without a leading number gives 0,
    // which goes on as an address like any other. The bytes are held in digits because constData()
    // points into them.
    locateDisassembly(unsigned(std::strtoul(digits.constData(), nullptr, 0)));
}

// ---- Source files

Path VindleWindow::findDebugSourceFile(const Path& recorded)
{
    const QString text = recorded.toString();
    if (text.isEmpty())
        return Path();
    if (QFileInfo::exists(text))
        return recorded;

    if (theProjectSystem && theProjectSystem->hasSolution()) {
        ProjectElement* solution = theProjectSystem->root();
        // An element with the recorded path wins over one that is found by name.
        ProjectElement* element = ProjectSystem::findFileElement(solution, recorded);
        if (!element)
            element = ProjectSystem::findFileElementByName(solution, text);
        if (element)
            return element->filePath();
    }

    // The search takes found as its input and hands the result back in it, so it works on a copy
    // and recorded stays intact as the key for the map. The directories of the session go before
    // those of the environment settings.
    Path found = recorded;
    if (findFileInDirectories(sessionSearchPath, found))
        return found;
    // Starts again from the recorded path, whatever the failed search left in found.
    found = recorded;
    const EnvironmentSettings* s = settings();
    if (s && s->debuggerSourcePath
        && findFileInDirectories(s->debuggerSourcePath->toStringList(), found))
        return found;

    Path mapped;
    if (pathMapLookup(sourceFileMap, recorded, mapped)) {
        // An entry with an empty path is the mark for "ignore this source", stored below after a
        // Yes, and ends the search without a prompt. An entry whose target is no longer a file is
        // passed over, so that the user can choose anew.
        if (mapped.toString().isEmpty())
            return Path();
        if (QFileInfo(mapped.toString()).isFile())
            return mapped;
    }
    // Set by Yes to All below; from then on neither the file dialog nor the question appears.
    if (ignoreMissingSources) {
        sourceFileMap.insert(recorded, mapped);
        return mapped;
    }

    const QString name = recorded.fileInfo().fileName();
    const QString chosen = chooseFileToOpen(
        QString(), name, QStringLiteral("Locate ") + name, QStringLiteral("Open"));
    if (!chosen.isEmpty()) {
        // Remembered under the recorded path, so the next request for the same source is answered
        // by the map without a dialog.
        sourceFileMap.insert(recorded, Path(chosen));
        return Path(chosen);
    }

    ShellQuestion question;
    question.parent = this;
    question.caption = QStringLiteral("Debug");
    question.text = QStringLiteral("Ignore ") + text + QStringLiteral(" in future?");
    question.buttons = { QMessageBox::Yes, QMessageBox::No, QMessageBox::YesToAll };
    const QMessageBox::StandardButton answer = askUser(question);
    // Yes and Yes to All both store the ignore mark for this source. No stores nothing, so the
    // next request asks again.
    if (answer == QMessageBox::Yes || answer == QMessageBox::YesToAll)
        sourceFileMap.insert(recorded, Path());
    if (answer == QMessageBox::YesToAll)
        ignoreMissingSources = true;
    return Path();
}

QStringList VindleWindow::debugSearchFileMap() const
{
    return pathMapToStringList(sourceFileMap);
}

void VindleWindow::setDebugSearchFileMap(const QStringList& list)
{
    // The old entries go first, so the list replaces the map instead of being merged into it.
    sourceFileMap.clear();
    pathMapFromStringList(sourceFileMap, list);
}

// ---- Tips

QString VindleWindow::debugDataTip(const QString&, const Path&, int)
{
    return QString();
}

QString VindleWindow::functionTip(const QString&)
{
    return QString();
}

// Without a debug session the tip describes the function under the pointer. With one it shows
// data, and only if there is a current context to evaluate in. An empty tip adds nothing to the
// editor.
void VindleWindow::dataTipRequested(CodeEdit* edit, int line, const QString& word)
{
    if (!edit)
        return;
    QString tip;
    if (state != Running && state != Stopped)
        tip = functionTip(word);
    else if (currentContext())
        tip = debugDataTip(word, edit->path(), line + 1);
    if (!tip.isEmpty())
        edit->appendTipText(tip);
}
