// Starting, resetting and attaching debug sessions, running without debugging and
// verifying: save, build, connect, check the processor, make the load file, download it
// with verification and hand it to the debugger.

#include "ide/debugwindows/OrvaneWindow.h"

#include "core/BuildSystem.h"
#include "core/EnvironmentSettings.h"
#include "core/HException.h"
#include "core/ProjectSystem.h"
#include "core/PropertyGroupRegistry.h"
#include "debugger/SymbolicDebuggerInterface.h"
#include "debugger/ZelkLoadFileFactory.h"
#include "ide/debugwindows/BreakpointWindow.h"
#include "ide/debugwindows/TargetWindow.h"
#include "ide/debugwindows/targetview/TargetIOServerWindow.h"
#include "ide/shell/ShellQuestions.h"
#include "ide/toolwindows/OutputWindow.h"
#include "ide/widgets/DialogHooks.h"
#include "ide/widgets/TextDiffViews.h"
#include "ide/widgets/VindleMessageBox.h"
#include "target/debugio/TargetIOServer.h"
#include "target/interfaces/TargetMemoryInterface.h"

#include <QApplication>
#include <QFileInfo>
#include <QMetaMethod>

#include <cstdlib>

namespace {

EnvironmentSettings* settings()
{
    return EnvironmentSettings::current();
}

// Takes a pointer to a member so that callers name the setting itself. With no settings object, or
// with the property missing from it, the answer is false.
bool setting(EnvironmentPropertyValue* EnvironmentSettings::*member)
{
    EnvironmentSettings* s = settings();
    return s && s->*member && (s->*member)->toBool();
}

// A number in C notation: "0x" hexadecimal, a leading 0 octal, else decimal; text that
// is no number gives 0.
uint32_t cNumber(const QString& text)
{
    // Base 0 lets the prefix choose the radix: "0x1000" gives 4096, "010" gives 8 and "10" gives
    // 10. Parsing stops at the first character that does not fit, so "12k" gives 12.
    return uint32_t(std::strtoul(text.trimmed().toLatin1().constData(), nullptr, 0));
}

// Looks up a project property by its key for one configuration. A missing project, build system or
// property definition gives an empty string, which callers treat as a value that was not set.
QString projectValue(ProjectElement* project, const char* key, const QString& configuration)
{
    if (!project || !theBuildSystem)
        return QString();
    const PropertyClass* definition = theBuildSystem->propertyClass(QString::fromLatin1(key));
    if (!definition)
        return QString();
    return ProjectSystem::lookupProperty(project, definition, configuration);
}

QDateTime modificationTime(const Path& path)
{
    return QFileInfo(path.toString()).lastModified();
}

} // namespace

// This layer has no summary to offer. A derived window overrides it, and buildResultSuffix() then
// shows that text.
QString OrvaneWindow::loadFileSummary(const Path&)
{
    return QString();
}

QString OrvaneWindow::buildResultSuffix(ProjectElement* element, const QString& configuration)
{
    // Only a project of the type Executable has a load file to sum up; folders, files and other
    // project types get no suffix.
    if (!element || !theBuildSystem || !theProjectSystem
        || element->kind() != ProjectElement::Project
        || theProjectSystem->projectType(element) != QLatin1String("Executable"))
        return QString();
    return loadFileSummary(Path(theBuildSystem->outputFilePath(element, configuration, true)));
}

bool OrvaneWindow::saveAllDocuments()
{
    // The main window's save of every open document, where it has one.
    const int index = metaObject()->indexOfMethod("saveAll()");
    // metaObject() is virtual, so the search covers the class of the actual window and finds a
    // saveAll() declared in a derived one. Where there is none, nothing stands in the way of the
    // start and the answer is true.
    if (index < 0)
        return true;
    bool saved = true;
    // The direct connection runs the save before invoke() returns, so its result is in "saved"
    // when it is read on the next line.
    metaObject()->method(index).invoke(this, Qt::DirectConnection, Q_RETURN_ARG(bool, saved));
    return saved;
}

// True lets the start go on, false ends it. With the setting off, a quiet probe build tells
// whether the project is out of date, and the user is asked only when it answers Built. With the
// setting on, the probe and the question are skipped.
bool OrvaneWindow::buildBeforeDebug(ProjectElement* project)
{
    if (!setting(&EnvironmentSettings::buildBeforeDebug) && theBuildSystem && project) {
        const BuildResult probe = theBuildSystem->build(project, buildConfiguration(), nullptr,
            BuildFlags::CleanOnly | BuildFlags::Quiet, false, false);
        if (probe == BuildResult::Built) {
            // "Don't show this dialog again" with Yes turns the setting on: from then on
            // the project is built before debugging without a question.
            const int answer = VindleMessageBox::warningWithDontAsk(this, QStringLiteral("Orvane"),
                QStringLiteral("The project '") + project->name()
                    + QStringLiteral("' is out of date and needs to be built.\nBuild the project "
                                     "before debugging?"),
                VindleMessageBox::Yes | VindleMessageBox::Default | VindleMessageBox::DontAskAnswer,
                VindleMessageBox::No, VindleMessageBox::Cancel | VindleMessageBox::Escape,
                settings() ? settings()->buildBeforeDebug : nullptr);
            // No goes on with the output as it stands, without building. Cancel, like any answer
            // other than Yes, gives up the whole start.
            if (answer == VindleMessageBox::No)
                return true;
            if (answer != VindleMessageBox::Yes)
                return false;
        }
    }
    // Reached with the setting on, after a Yes, or when the probe returned something other than
    // Built. A null project takes the same argument as one that is not active. The result of the
    // build decides whether the start continues.
    return build(project && project == activeProjectElement() ? 7 : 15);
}

bool OrvaneWindow::checkTargetProcessor(ProjectElement* project)
{
    // The check refuses only on a known mismatch. With the setting off, no target, no registry, no
    // project or no processor named in the project there is nothing to compare, and the start goes
    // on.
    if (!targetSetting(QStringLiteral("Target/Enable Processor Check"), true) || !target)
        return true;
    if (!thePropertyGroupRegistry || !project)
        return true;
    const std::unique_ptr<PropertyValueGroupValue> processor(
        thePropertyGroupRegistry->createGroupValue(
            project, buildConfiguration(), QStringLiteral("Target")));
    if (!processor || processor->stringValue().isEmpty())
        return true;
    const QString name = processor->stringValue();
    if (target->isCompatibleProcessor(name))
        return true;
    ShellQuestion question;
    question.parent = this;
    question.caption = QStringLiteral("Orvane");
    question.text = QStringLiteral("The target processor defined in the project (%1) is not the\n"
                                   "same as the processor attached to the target interface (%2)."
                                   "\n\nDo you want to continue and download anyway?")
                        .arg(name, target->connectedName());
    // Anything but an explicit Yes counts as a refusal and ends the start before the target is
    // reset.
    question.buttons = { QMessageBox::No, QMessageBox::Yes };
    return askUser(question) == QMessageBox::Yes;
}

QString OrvaneWindow::loadFileTypeFor(const Path& path, ProjectElement* project)
{
    // A type set in the project wins. An empty value or "Detect" asks the factory to recognise the
    // file; if it cannot, the type stays empty and loadFileByType() refuses the file.
    QString type = projectValue(project, "external_load_file_type", buildConfiguration());
    if (type.isEmpty() || type == QLatin1String("Detect")) {
        const char* format
            = ZelkLoadFileFactory::instance().formatOf(path.toString().toLocal8Bit().constData());
        type = format ? QString::fromLatin1(format) : QString();
    }
    return type;
}

std::unique_ptr<LoadFileInterface> OrvaneWindow::loadFileByType(const Path& path, const char* type)
{
    const QFileInfo file(path.toString());
    // Checked before the type, so that a missing file is reported as missing and not as one of
    // unknown type.
    if (!file.exists())
        throw HException((path.toString() + QStringLiteral(" does not exist.")).toStdString());
    // An empty type and a type the factory cannot create end in the same exception below, so a
    // caller that gets a result has a file and need not test for null.
    if (type && *type) {
        std::unique_ptr<LoadFileInterface> made = ZelkLoadFileFactory::instance().create(
            path.toString().toLocal8Bit().constData(), type);
        if (made)
            return made;
    }
    throw HException(("Cannot load unknown load file type " + path.toString()).toStdString());
}

// Returns the load file for the path, reusing the last one while path, modification time and type
// are all unchanged; a rebuilt program has a new time and is read again. The window keeps
// ownership: the pointer is good until a later call replaces the cached file, so callers must not
// delete or keep it.
LoadFileInterface* OrvaneWindow::loadFileFor(
    const Path& path, const char* type, ProjectElement* project)
{
    const QDateTime modified = modificationTime(path);
    const QString typeName = QString::fromLatin1(type ? type : "");
    if (!cachedLoadFile || !(cachedLoadFileKey.path == path)
        || cachedLoadFileKey.modified != modified || cachedLoadFileKey.type != typeName) {
        // The old file and its key go before the new one is made. If loadFileByType() throws, the
        // cache is left empty and the next call tries again, instead of finding a key without its
        // file.
        cachedLoadFile.reset();
        cachedLoadFileKey = {};
        cachedLoadFile = loadFileByType(path, type);
        cachedLoadFileKey = { path, modified, typeName };
    }
    const QString configuration = buildConfiguration();
    // A format that carries no addresses needs one from outside: first the project's property,
    // then the user. Cancel and blank text both end in the exception, since 0 must not be assumed
    // as a load address.
    if (!cachedLoadFile->hasAddresses()) {
        QString address = projectValue(project, "external_load_address", configuration);
        if (address.isEmpty()) {
            bool ok = false;
            address = askTargetText(this, QStringLiteral("Specify Load Address"),
                QStringLiteral("Enter program load address:"), ok);
            if (!ok)
                address.clear();
        }
        if (address.trimmed().isEmpty())
            throw HException("No load address specified");
        // The text is read in C notation, so "0x8000" loads at 32768 and "8000" at decimal 8000.
        cachedLoadFile->setLoadAddress(cNumber(address));
    }
    // Unlike the load address, a missing start address is not asked for: it becomes 0.
    if (!cachedLoadFile->hasStartAddress()) {
        const QString start = projectValue(project, "external_start_address", configuration);
        cachedLoadFile->setStartAddress(start.isEmpty() ? 0 : cNumber(start));
    }
    return cachedLoadFile.get();
}

void OrvaneWindow::downloadLoadFile(TargetInterface* t, LoadFileInterface* f, const char* path)
{
    // beginProgramming() must be paired with endProgramming(). The handler below ends programming
    // when an HException comes from the sections, the download or the verification, then passes
    // the exception on so that the start stops there.
    t->beginProgramming();
    try {
        f->sections();
        t->download(f, path, true);
        // Verification runs before programming ends, and needs both a capable target and the
        // setting, which is on by default. Passing false for the report keeps a successful verify
        // silent. Differences do not throw; they are handed back through verifyFailed.
        if ((t->capabilities() & TargetInterface::CanVerify)
            && targetSetting(QStringLiteral("Target/Enable Load Verification"), true))
            verifyLoadFile(t, f, path, false);
    } catch (const HException&) {
        t->endProgramming();
        throw;
    }
    t->endProgramming();
}

void OrvaneWindow::verifyLoadFile(
    TargetInterface* t, LoadFileInterface* f, const char* path, bool report)
{
    // Success is announced only when the user asked for the verify. Differences are put to the
    // user in either case.
    if (t->verify(f, path)) {
        if (report) {
            ShellQuestion question;
            question.icon = QMessageBox::Information;
            question.parent = this;
            question.caption = QStringLiteral("Verify Complete");
            question.text = QStringLiteral("Verifier has found no errors.");
            askUser(question);
        }
        return;
    }
    ShellQuestion question;
    question.icon = QMessageBox::Information;
    question.parent = this;
    question.caption = QStringLiteral("Verify Failed");
    question.text
        = QStringLiteral("Verifier has found errors.<p>Do you want to compare the differences?");
    question.buttons = { QMessageBox::Yes, QMessageBox::No };
    // A failed verify must not count as the last load: the next start downloads again.
    verifyFailed = true;
    invalidateLoadDependencyChecking();
    if (askUser(question) == QMessageBox::Yes) {
        UploadLoadFileSections uploaded;
        // Override cursors stack, so each set needs one restore. The upload can throw, and without
        // the restore in the handler the wait cursor would stay after the failure.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        try {
            t->upload(f, path, &uploaded);
        } catch (...) {
            QApplication::restoreOverrideCursor();
            throw;
        }
        QApplication::restoreOverrideCursor();
        TargetMemoryInterface* memory = t->programMemoryInterface();
        // Shows the sections of the load file beside what was read back from the target. The width
        // passed is twice the address size: a size of 2 gives 4, which is also the value used when
        // the target has no program memory interface.
        VerifyDiffDialog dialog(QFileInfo(QString::fromLocal8Bit(path)).fileName(), f->sections(),
            t->connectedName() + QStringLiteral(" - ") + t->objectName(), uploaded,
            memory ? int(2 * memory->addressSize()) : 4, this);
        runModalDialog(&dialog);
    }
}

bool OrvaneWindow::connectTargetForStart()
{
    if (target)
        return true;
    // The cast gives null both when the path finds nothing and when it finds an object that is no
    // target interface; either way the message below is shown.
    TargetInterface* last = autoConnectPath.isEmpty()
        ? nullptr
        : qobject_cast<TargetInterface*>(targetWindow()->findTargetByPath(autoConnectPath));
    if (last) {
        // A failure to connect is said by the connection itself.
        connectTargetInterface(last, true);
        // connectTargetInterface() returns nothing, so the member it sets tells whether the
        // connection was made.
        return target != nullptr;
    }
    // Nothing was connected before (or the target is gone from the list): the start cannot
    // choose one, and says so rather than doing nothing.
    const QString text = QStringLiteral(
        "No target is connected: connect one in the Targets window, then start again");
    logTargetError(text);
    displayError(text);
    return false;
}

void OrvaneWindow::reportUnplacedBreakpoints()
{
    BreakpointWindow* breakpoints = BreakpointWindow::instance();
    QString reason;
    // The call also fills in the reason. No breakpoint window counts as nothing unplaced, and 0
    // leaves the log alone.
    const int unplaced = breakpoints ? breakpoints->unplacedBreakpoints(reason) : 0;
    if (unplaced == 0)
        return;
    // Said once per start: otherwise the program runs past every breakpoint without a word.
    const QString which = unplaced == 1
        ? QStringLiteral("The breakpoint could not be placed")
        : QStringLiteral("None of the %1 breakpoints could be placed").arg(unplaced);
    // With three breakpoints and a build named Debug the line reads "None of the 3 breakpoints
    // could be placed in the Debug build (...): the program runs without stopping at them".
    logTargetMessage(
        QStringLiteral("%1 in the %2 build (%3): the program runs without stopping at %4")
            .arg(which, buildConfiguration(),
                reason.isEmpty() ? QStringLiteral("no code for it") : reason,
                unplaced == 1 ? QStringLiteral("it") : QStringLiteral("them")));
}

// Runs all three kinds of session: reset and download starts afresh, reset alone restarts what is
// on the target, neither attaches. The order matters: documents are saved first so that the build
// sees the edits, and the target is connected before the processor check, which passes when there
// is no target. Any of these four steps can end the start quietly by returning false; a missing
// output or a failed load throws instead.
void OrvaneWindow::loadExecutable(ProjectElement* project, bool reset, bool download)
{
    resetCycleCounterForStart();
    const QString configuration = buildConfiguration();
    const QString output = theBuildSystem && project
        ? theBuildSystem->outputFilePath(project, configuration, true)
        : QString();
    // Only a download needs an output file. Reset and attach can go on without one, and the load
    // file then stays null.
    if (output.isEmpty() && download)
        throw HException("No executable to load");
    if (!saveAllDocuments())
        return;
    if (!buildBeforeDebug(project))
        return;
    if (!connectTargetForStart())
        return;
    if (!checkTargetProcessor(project))
        return;
    clearTargetLog();
    setWorkspace(2);
    // The target is not null here, because connectTargetForStart() returned true. A reset comes
    // before the download, while attaching leaves the target's state to attach().
    if (reset || download)
        target->reset(true);
    else
        target->attach();

    const Path path(output);
    QDateTime modified;
    bool avoided = false;
    if (download) {
        // The time is taken before the file is read and downloaded. If the file is rewritten
        // meanwhile, the older time is the one remembered, and the next start sees a difference
        // and downloads again.
        modified = modificationTime(path);
        // Load avoidance is off by default. It skips the download when both path and time match
        // the last remembered load; the target has been reset all the same.
        avoided = targetSetting(QStringLiteral("Target/Enable Load Avoidance"), false)
            && lastLoadedPath == path && lastLoadedTime == modified;
        if (!avoided) {
            invalidateLoadDependencyChecking();
            if (setting(&EnvironmentSettings::showTargetLogOnLoad))
                showTargetLog();
        }
    }
    LoadFileInterface* file = nullptr;
    if (!output.isEmpty()) {
        // The Latin-1 temporary lives until the end of this statement, long enough for
        // loadFileFor(), which makes its own string of the type.
        file = loadFileFor(path, loadFileTypeFor(path, project).toLatin1().constData(), project);
        emit usingLoadFile(file);
    }
    // The flag may still be set from an earlier verify, so it is cleared before the download,
    // whose own verify can set it again.
    verifyFailed = false;
    if (download && !avoided)
        downloadLoadFile(target, file, output.toLocal8Bit().constData());
    // The debugger is told even when the download was avoided or not wanted. Without an output it
    // gets an empty path and a null file.
    if (theDebugger)
        theDebugger->programLoaded(file ? path : Path(), file);
    // After a verify with differences downloadLoadFile() still returns normally, so the flag has
    // to keep this load from being remembered. A download that throws does not get here.
    if (download && !verifyFailed) {
        lastLoadedPath = path;
        lastLoadedTime = modified;
    }

    const QString initialBreakpointUnset = beginDebugSession();
    if (ioServer())
        ioServer()->closeAllFiles();
    // Hidden before the messages below are written: they bring the log forward again, and hiding
    // it afterwards would take them out of sight. A load that threw has left the log showing.
    if (setting(&EnvironmentSettings::hideTargetLogOnSuccessfulLoad))
        if (QWidget* outputWindow
            = qobject_cast<QWidget*>(findGuiObject(QStringLiteral("OutputWindow"))))
            hideWindow(outputWindow);
    reportUnplacedBreakpoints();
    if (!initialBreakpointUnset.isEmpty())
        logTargetMessage(initialBreakpointUnset);
    // An attach ends here: the terminal is not cleared, programStartAddress keeps its value and
    // the program is not started.
    if (!reset && !download) {
        if (theDebugger)
            theDebugger->attach();
        return;
    }
    // The terminal is held as a plain widget, so the cast finds out whether it is the I/O server's
    // window; if it is not, or there is none, nothing is cleared.
    if (setting(&EnvironmentSettings::clearDebugTerminalOnRun))
        if (auto* view = dynamic_cast<TargetIOServerWindow*>(terminalWindow()))
            view->terminal()->clear();
    // Stored for programStart() as well as for the start below; without a load file it is 0.
    programStartAddress = file ? file->startAddress() : 0;
    if (theDebugger)
        theDebugger->start(programStartAddress, false);
}

// Runs the project without a debug session: the same save, build, connect and processor steps as
// loadExecutable(), but no beginDebugSession() and no call to the debugger. Load avoidance is not
// consulted, so each run downloads the program.
void OrvaneWindow::executeProject(ProjectElement* project)
{
    const QString configuration = buildConfiguration();
    const QString output = theBuildSystem && project
        ? theBuildSystem->outputFilePath(project, configuration, true)
        : QString();
    if (!saveAllDocuments())
        return;
    if (!buildBeforeDebug(project))
        return;
    if (!connectTargetForStart())
        return;
    if (!checkTargetProcessor(project))
        return;
    clearTargetLog();
    // Shown before the reset and the download so that their messages can be followed. It is hidden
    // again further down only if the download returned, so after a failure the log stays in view.
    if (setting(&EnvironmentSettings::showTargetLogOnLoad))
        showTargetLog();
    target->reset(true);
    const Path path(output);
    LoadFileInterface* file
        = loadFileFor(path, loadFileTypeFor(path, project).toLatin1().constData(), project);
    emit usingLoadFile(file);
    downloadLoadFile(target, file, output.toLocal8Bit().constData());
    if (setting(&EnvironmentSettings::clearDebugTerminalOnRun))
        if (auto* view = dynamic_cast<TargetIOServerWindow*>(terminalWindow()))
            view->terminal()->clear();
    if (setting(&EnvironmentSettings::hideTargetLogOnSuccessfulLoad))
        if (QWidget* outputWindow
            = qobject_cast<QWidget*>(findGuiObject(QStringLiteral("OutputWindow"))))
            hideWindow(outputWindow);
    // The target itself is started, not the debugger. loadFileFor() has returned a file by now, or
    // thrown, so the pointer needs no check.
    target->start(file->startAddress(), true);
}

void OrvaneWindow::verifyProject(ProjectElement* project)
{
    // Compares the existing output with the connected target and does nothing without one. Unlike
    // a start, it does not save, build or connect, so edits since the last build are not part of
    // the comparison.
    if (!target)
        return;
    const QString output = theBuildSystem && project
        ? theBuildSystem->outputFilePath(project, buildConfiguration(), true)
        : QString();
    if (output.isEmpty())
        throw HException("No executable to load");
    const Path path(output);
    LoadFileInterface* file
        = loadFileFor(path, loadFileTypeFor(path, project).toLatin1().constData(), project);
    // True asks for a message on success too, since the user is waiting for an answer. Differences
    // also make the next start download again.
    verifyLoadFile(target, file, output.toLocal8Bit().constData(), true);
}

void OrvaneWindow::debugStartActiveClicked()
{
    // The same flags as debugStartSelectedClicked(), applied to the active project whatever row
    // the explorer has selected.
    loadExecutable(activeProjectElement(), true, true);
}

void OrvaneWindow::debugResetActiveClicked()
{
    // Reset without download: the target keeps the program it has, and a missing output is no
    // error.
    loadExecutable(activeProjectElement(), true, false);
}

void OrvaneWindow::debugAttachActiveClicked()
{
    // Attach: no reset and no download, so the session joins the target as it finds it.
    loadExecutable(activeProjectElement(), false, false);
}

void OrvaneWindow::debugExecuteActiveClicked()
{
    executeProject(activeProjectElement());
}

void OrvaneWindow::debugVerifyActiveClicked()
{
    verifyProject(activeProjectElement());
}

bool OrvaneWindow::buildAndDebug()
{
    // The build comes first and a failed one ends the command: the debug start then finds
    // the project up to date and asks nothing.
    if (!build(7))
        return false;
    loadExecutable(activeProjectElement(), true, true);
    // True says that the build succeeded. The start may still have ended early, for instance when
    // the user refused a processor mismatch.
    return true;
}

bool OrvaneWindow::buildAndRun()
{
    // A failed build ends the command before documents are saved or a target is connected by
    // executeProject(), which goes through buildBeforeDebug() once more on its own.
    if (!build(7))
        return false;
    executeProject(activeProjectElement());
    return true;
}
