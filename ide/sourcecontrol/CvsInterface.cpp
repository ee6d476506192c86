#include "ide/sourcecontrol/CvsInterface.h"

#include "core/AtomicFile.h"
#include "core/EnvironmentSettings.h"
#include "core/FileUtils.h"
#include "core/OwnFolder.h"
#include "core/ProductIdentity.h"
#include "core/ProjectElement.h"
#include "core/ProjectSystem.h"
#include "ide/widgets/DialogHooks.h"
#include "ide/widgets/VindleMessageBox.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QDir>
#include <QDomDocument>
#include <QDomElement>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QSpacerItem>
#include <QtDebug>

#include <cerrno>
#include <cstdlib>
#include <unistd.h>

namespace {

EnvironmentSettings* settings()
{
    return EnvironmentSettings::current();
}

QString settingText(EnvironmentPropertyValue* EnvironmentSettings::*member)
{
    EnvironmentSettings* s = settings();
    return s && s->*member ? (s->*member)->value() : QString();
}

void information(const QString& caption, const QString& text)
{
    VindleMessageBox box(caption, text, VindleMessageBox::Information,
        VindleMessageBox::Ok | VindleMessageBox::Default | VindleMessageBox::Escape,
        VindleMessageBox::NoButton, VindleMessageBox::NoButton);
    runModalDialog(&box);
}

QList<QByteArray> splitLines(const QByteArray& bytes)
{
    QList<QByteArray> lines = bytes.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QByteArray& line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    return lines;
}

QString joined(const QList<QByteArray>& lines)
{
    QStringList texts;
    for (const QByteArray& line : lines)
        texts.append(QString::fromLocal8Bit(line));
    return texts.join(QLatin1Char('\n'));
}

QString pathText(ProjectElement* file)
{
    return file->filePath().toString();
}

QString directoryOf(ProjectElement* file)
{
    return file->fileInfo().absolutePath();
}

// A name beside the file that nothing else holds, made and kept by the system's own call.
QString reserveNameBeside(const QString& path)
{
    QByteArray pattern = QFile::encodeName(path + QStringLiteral(".undo-XXXXXX"));
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        return {};
    ::close(fd);
    return QFile::decodeName(pattern);
}

// The roots the user accepted in the login dialog, beside the environment settings.
constexpr const char* confirmedRootsKey = "SourceControl/CVSConfirmedRoots";

QStringList confirmedRoots()
{
    return openUserSettings()->value(QLatin1String(confirmedRootsKey)).toStringList();
}

void confirmRoot(const QString& root)
{
    if (root.isEmpty() || CVSInterface::isTrustedRoot(root))
        return;
    // A link, a second hard link or a device in the settings file's place is left alone, as
    // the settings store leaves it (and says so at start-up): the root is then not kept.
    if (!ownFileRefusal(userSettingsPath()).isEmpty())
        return;
    const std::unique_ptr<QSettings> store = openUserSettings();
    QStringList roots = store->value(QLatin1String(confirmedRootsKey)).toStringList();
    roots.append(root);
    store->setValue(QLatin1String(confirmedRootsKey), roots);
}

// Runs the login dialog on a root; the accepted root, or none when the user cancelled.
std::optional<QString> askRoot(const QString& root, bool fromSession = false)
{
    CVSLoginDialog dialog(nullptr, root);
    if (fromSession)
        dialog.explainSessionRoot();
    if (runModalDialog(&dialog) != QDialog::Accepted)
        return std::nullopt;
    confirmRoot(dialog.cvsRoot());
    return dialog.cvsRoot();
}

} // namespace

CVSLoginDialog::CVSLoginDialog(QWidget* parent, const QString& cvsRoot)
    : QDialog(parent,
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint)
{
    setWindowTitle(tr("CVS Login"));
    setFocusPolicy(Qt::StrongFocus);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(7, 7, 7, 7);
    row->setSpacing(4);
    auto* fields = new QVBoxLayout;
    notice = new QLabel(this);
    notice->setObjectName(QStringLiteral("sessionNotice"));
    notice->setWordWrap(true);
    notice->setTextFormat(Qt::PlainText);
    notice->hide();
    fields->addWidget(notice);
    auto* grid = new QGridLayout;
    auto* label = new QLabel(tr("CVSROOT:"), this);
    edit = new QLineEdit(cvsRoot, this);
    // The whole root is shown from its start, not the tail of a narrow box: it names the
    // host and the way the client reaches it. Only a root wider than most screens scrolls.
    const int rootWidth = edit->fontMetrics().horizontalAdvance(cvsRoot) + 24;
    edit->setMinimumWidth(qBound(288, rootWidth, 900));
    edit->setCursorPosition(0);
    label->setBuddy(edit);
    grid->addWidget(label, 0, 0);
    grid->addWidget(edit, 0, 1);
    fields->addLayout(grid);
    row->addLayout(fields);
    auto* buttons = new QVBoxLayout;
    auto* ok = new QPushButton(tr("&OK"), this);
    ok->setDefault(true);
    auto* cancel = new QPushButton(tr("&Cancel"), this);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addItem(new QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Expanding));
    row->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void CVSLoginDialog::explainSessionRoot()
{
    const QString root = edit->text();
    QString text = tr("The session of this solution asks to connect to the CVS repository\n"
                      "%1\n"
                      "which is not one you set up or accepted before.")
                       .arg(root);
    if (root.startsWith(QLatin1String(":ext:")))
        text += QLatin1Char('\n')
            + tr("An :ext: root runs a remote shell (ssh, or the program CVS_RSH names) "
                 "to reach that host, with your account.");
    text += QLatin1Char('\n')
        + tr("OK connects to it and keeps it trusted for later sessions; Cancel leaves "
             "source control off for this session.");
    notice->setText(text);
    notice->setMinimumWidth(edit->minimumWidth());
    notice->show();
}

QString CVSLoginDialog::explanation() const
{
    return notice->isHidden() ? QString() : notice->text();
}

QString CVSLoginDialog::cvsRoot() const
{
    return edit->text();
}

CVSInterface::CVSInterface()
    : cvsProcess(new QProcess)
{
}

CVSInterface::~CVSInterface()
{
    delete cvsProcess;
}

void CVSInterface::saveSession(QDomDocument& document, QDomElement& element)
{
    QDomElement login = document.createElement(QStringLiteral("Login"));
    login.setAttribute(QStringLiteral("CVSRoot"), cvsRoot);
    element.appendChild(login);
}

void CVSInterface::loadSession(const QDomDocument&, const QDomElement& element)
{
    pendingRoot.clear();
    const QDomElement login = element.firstChildElement(QStringLiteral("Login"));
    sessionHadLogin = !login.isNull();
    if (login.isNull())
        return;
    const QString saved = login.attribute(QStringLiteral("CVSRoot"));
    // An empty root is a solution whose user never connected: nothing to restore.
    if (saved.isEmpty())
        return;
    // A session file may come from anybody, and a root names what the client connects to
    // (an :ext: root runs a remote shell): only a root the user set up or accepted before
    // is taken on trust; any other is shown to the user first, once the window is shown.
    if (isTrustedRoot(saved)) {
        cvsRoot = saved;
        loggedIn = true;
        return;
    }
    pendingRoot = saved;
}

void CVSInterface::restoreLogin()
{
    if (!pendingRoot.isEmpty()) {
        const QString saved = pendingRoot;
        pendingRoot.clear();
        const std::optional<QString> accepted = askRoot(saved, true);
        loggedIn = accepted.has_value();
        if (accepted)
            cvsRoot = *accepted;
        return;
    }
    // A solution opened here for the first time, inside a working copy of a repository
    // the user works with, is connected as the user connected before.
    if (loggedIn || sessionHadLogin)
        return;
    const QString root = workingCopyRoot();
    if (isTrustedRoot(root)) {
        cvsRoot = root;
        loggedIn = true;
    }
}

void CVSInterface::login()
{
    cvsRoot = settingText(&EnvironmentSettings::cvsRoot);
    if (cvsRoot.isEmpty())
        cvsRoot = workingCopyRoot();
    const std::optional<QString> accepted = askRoot(cvsRoot);
    loggedIn = accepted.has_value();
    if (accepted)
        cvsRoot = *accepted;
}

QString CVSInterface::clientProgram()
{
    const QString program = settingText(&EnvironmentSettings::cvsExecutable);
    return program.isEmpty() ? QStringLiteral("cvs") : program;
}

QString CVSInterface::workingCopyRoot()
{
    if (!theProjectSystem || !theProjectSystem->hasSolution())
        return {};
    // The working copy came with the solution and may hold anything under the name.
    QByteArray bytes;
    if (!readOwnFile(QFileInfo(theProjectSystem->solutionFilePath()).absolutePath()
                + QStringLiteral("/CVS/Root"),
            &bytes, nullptr, 64 * 1024))
        return {};
    const qsizetype end = bytes.indexOf('\n');
    return QString::fromLocal8Bit(bytes.left(end < 0 ? bytes.size() : end)).trimmed();
}

bool CVSInterface::isTrustedRoot(const QString& root)
{
    if (root.isEmpty())
        return false;
    if (root == settingText(&EnvironmentSettings::cvsRoot))
        return true;
    return confirmedRoots().contains(root);
}

QString CVSInterface::takeFailureReport()
{
    QString report;
    report.swap(failure);
    return report;
}

QStringList CVSInterface::history(ProjectElement* file)
{
    const Run run = runCvsForFile(QStringLiteral("log"), {}, {}, file);
    if (run.status != 0) {
        showError(QStringLiteral("Show History (cvs log)"), file, run);
        return {};
    }
    QStringList lines;
    for (const QByteArray& line : run.output)
        lines.append(QString::fromLocal8Bit(line));
    return lines;
}

void CVSInterface::logout()
{
    loggedIn = false;
    pendingRoot.clear();
    sessionHadLogin = false;
}

bool CVSInterface::isCheckOutSupported() const
{
    EnvironmentSettings* s = settings();
    return s && s->cvsEditSupported && s->cvsEditSupported->toBool();
}

CVSInterface::Run CVSInterface::runCvs(const QString& command, const QStringList& globalOptions,
    const QStringList& commandOptions, const QString& workingDirectory, const QString& file)
{
    Run run;
    const QString program = clientProgram();
    QStringList arguments { QStringLiteral("-d"), cvsRoot };
    arguments += globalOptions;
    arguments.append(command);
    arguments += commandOptions;
    if (!file.isEmpty()) {
        // A name that begins with '-' would be read as options.
        if (file.startsWith(QLatin1Char('-')))
            arguments.append(QStringLiteral("--"));
        arguments.append(file);
    }

    // The window's events run while the client does: a command they start meanwhile waits
    // for none and fails, rather than taking over the running client.
    if (cvsProcess->state() != QProcess::NotRunning) {
        run.errors.append(QByteArrayLiteral("cvs is busy with another command"));
        return run;
    }
    cvsProcess->setWorkingDirectory(workingDirectory);
    cvsProcess->setStandardInputFile(QProcess::nullDevice());
    cvsProcess->setProcessChannelMode(QProcess::SeparateChannels);
    cvsProcess->start(program, arguments, QIODevice::ReadOnly);
    if (!cvsProcess->waitForStarted(-1)) {
        information(QString(), QStringLiteral("failed to start process ") + program);
        loggedIn = false;
        return run;
    }
    run.started = true;

    // The client is waited for in short steps: its pipes are drained as it writes, so a
    // long output never stalls it; after a moment a box with a Cancel appears and the IDE
    // keeps painting; a client that writes nothing for the time-out is stopped.
    QByteArray output;
    QByteArray errors;
    QElapsedTimer running;
    running.start();
    QElapsedTimer quiet;
    quiet.start();
    QPointer<QProgressDialog> progress;
    QString stopped;
    while (!cvsProcess->waitForFinished(50)) {
        if (cvsProcess->state() == QProcess::NotRunning)
            break;
        const QByteArray more = cvsProcess->readAllStandardOutput();
        const QByteArray moreErrors = cvsProcess->readAllStandardError();
        if (!more.isEmpty() || !moreErrors.isEmpty())
            quiet.restart();
        output += more;
        errors += moreErrors;
        if (!progress && running.elapsed() >= 500) {
            progress = new QProgressDialog(QStringLiteral("Waiting for cvs %1...").arg(command),
                QStringLiteral("Cancel"), 0, 0);
            progress->setWindowTitle(QStringLiteral("Source Control"));
            progress->setWindowModality(Qt::ApplicationModal);
            progress->setMinimumDuration(0);
            progress->show();
        }
        if (progress) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            if (!progress || progress->wasCanceled())
                stopped = QStringLiteral("cvs %1 was cancelled").arg(command);
        }
        if (stopped.isEmpty() && quiet.elapsed() >= clientTimeout)
            stopped = QStringLiteral("cvs %1 did not answer within %2 seconds and was stopped")
                          .arg(command)
                          .arg(clientTimeout / 1000.0);
        if (!stopped.isEmpty()) {
            cvsProcess->kill();
            cvsProcess->waitForFinished(5000);
            break;
        }
    }
    delete progress.data();
    output += cvsProcess->readAllStandardOutput();
    errors += cvsProcess->readAllStandardError();
    run.standardOutput = output;
    run.errors = splitLines(errors);
    run.output = splitLines(output);
    if (!stopped.isEmpty()) {
        run.errors.append(stopped.toLocal8Bit());
        run.status = -1;
        return run;
    }
    run.status = cvsProcess->exitStatus() == QProcess::NormalExit ? cvsProcess->exitCode() : -1;
    return run;
}

CVSInterface::Run CVSInterface::runCvsForFile(const QString& command,
    const QStringList& globalOptions, const QStringList& commandOptions, ProjectElement* file)
{
    return runCvs(
        command, globalOptions, commandOptions, directoryOf(file), file->fileInfo().fileName());
}

void CVSInterface::showError(const QString& caption, ProjectElement* file, const Run& run)
{
    information(caption, pathText(file) + QLatin1Char('\n') + joined(run.errors));
}

void CVSInterface::add(ProjectElement* file, const QString& comment)
{
    // The nearest folder above the file that is a working copy.
    QDir controlled(directoryOf(file));
    for (;;) {
        const Run probe
            = runCvs(QStringLiteral("update"), { QStringLiteral("-n"), QStringLiteral("-q") },
                { QStringLiteral("-l") }, controlled.absolutePath(), QString());
        if (probe.status == 0)
            break;
        // A client that cannot start has said so; asking it again in every parent folder
        // only repeats the box.
        if (!probe.started)
            return;
        if (!controlled.cdUp()) {
            information(QStringLiteral("Add To Source Control"),
                pathText(file)
                    + QStringLiteral("\n is not in a CVS controlled directory hierarchy"));
            return;
        }
    }
    QStringList components = controlled.relativeFilePath(directoryOf(file))
                                 .split(QLatin1Char('/'), Qt::SkipEmptyParts);
    components.removeAll(QStringLiteral("."));
    components.append(file->fileInfo().fileName());
    for (qsizetype i = 0; i < components.size(); ++i) {
        const Run run = runCvs(QStringLiteral("add"), {}, {}, controlled.absolutePath(),
            components.mid(0, i + 1).join(QLatin1Char('/')));
        if (run.status != 0) {
            showError(QStringLiteral("Add To Source Control (cvs add)"), file, run);
            return;
        }
    }
    const Run commit
        = runCvsForFile(QStringLiteral("commit"), {}, { QStringLiteral("-m"), comment }, file);
    if (commit.status != 0)
        showError(QStringLiteral("Add To Source Control (cvs commit)"), file, commit);
}

void CVSInterface::remove(ProjectElement* file)
{
    const QString working = file->fileInfo().absoluteFilePath();
    const QString kept = working + QStringLiteral(".removed");
    // "remove -f" deletes the working file: without a copy the user's text would go.
    if (!copyFile(working, kept)) {
        information(QStringLiteral("Remove From Source Control"),
            pathText(file) + QStringLiteral("\ncannot be copied to ") + kept);
        return;
    }
    const Run removal = runCvsForFile(QStringLiteral("remove"), {}, { QStringLiteral("-f") }, file);
    if (removal.status != 0) {
        showError(QStringLiteral("Remove From Source Control (cvs remove)"), file, removal);
        return;
    }
    const Run commit
        = runCvsForFile(QStringLiteral("commit"), {}, { QStringLiteral("-m"), QString() }, file);
    if (commit.status != 0) {
        showError(QStringLiteral("Remove From Source Control (cvs commit)"), file, commit);
        return;
    }
    if (copyFile(kept, working))
        removeFile(kept);
}

void CVSInterface::getLatest(ProjectElement* file)
{
    const Run run = runCvsForFile(QStringLiteral("update"), {}, {}, file);
    if (run.status != 0)
        showError(QStringLiteral("Get Latest (cvs update)"), file, run);
}

QString CVSInterface::getTemporary(ProjectElement* file)
{
    const Run run = runCvsForFile(QStringLiteral("update"), {}, { QStringLiteral("-p") }, file);
    if (run.status != 0) {
        showError(QStringLiteral("Get Temporary (cvs update)"), file, run);
        return {};
    }
    // A name of the system's choosing, made by the call that opens it, keeping the
    // file's suffix so the compare colours it alike.
    const QString suffix = file->fileInfo().suffix();
    const QString tail = suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix;
    QByteArray pattern
        = QFile::encodeName(tempDirectory() + QStringLiteral("/orvane-cvs-XXXXXX") + tail);
    const int fd = ::mkstemps(pattern.data(), int(QFile::encodeName(tail).size()));
    if (fd < 0)
        return {};
    const QString name = QFile::decodeName(pattern);
    QFile out;
    bool written = out.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle);
    written = written && out.write(run.standardOutput) == run.standardOutput.size();
    out.close();
    if (!written) {
        removeFile(name);
        return {};
    }
    return name;
}

void CVSInterface::checkOut(ProjectElement* file, const QString&, bool)
{
    // The client's edit takes no comment, and CVS keeps none for an edit.
    const Run run = runCvsForFile(QStringLiteral("edit"), {}, {}, file);
    if (run.status != 0)
        showError(QStringLiteral("Checkout (cvs edit)"), file, run);
}

void CVSInterface::undoCheckOut(ProjectElement* file, bool)
{
    const QString working = file->fileInfo().absoluteFilePath();
    const QFileInfo info(working);
    const QString base = info.absolutePath() + QStringLiteral("/CVS/Base/") + info.fileName();
    // The edited text is set aside, not deleted, until the edit has ended: a failing
    // "unedit" must not cost the user the file. The copy the edit started from goes in
    // its place, so the client finds nothing changed and has nothing to ask.
    const QString aside = reserveNameBeside(working);
    if (aside.isEmpty()
        || ::rename(QFile::encodeName(working).constData(), QFile::encodeName(aside).constData())
            != 0) {
        if (!aside.isEmpty())
            QFile::remove(aside);
        information(QStringLiteral("Undo Checkout (cvs unedit)"),
            pathText(file) + QStringLiteral("\ncannot be set aside"));
        return;
    }
    if (QFileInfo::exists(base))
        copyFile(base, working);
    const Run run = runCvsForFile(QStringLiteral("unedit"), {}, {}, file);
    if (run.status != 0) {
        removeFile(working);
        ::rename(QFile::encodeName(aside).constData(), QFile::encodeName(working).constData());
        showError(QStringLiteral("Undo Checkout (cvs unedit)"), file, run);
        return;
    }
    removeFile(aside);
}

void CVSInterface::checkIn(ProjectElement* file, const QString& comment)
{
    const Run commit
        = runCvsForFile(QStringLiteral("commit"), {}, { QStringLiteral("-m"), comment }, file);
    if (commit.status != 0) {
        showError(QStringLiteral("Checkin (cvs commit)"), file, commit);
        return;
    }
    if (!isCheckOutSupported())
        return;
    const Run unedit = runCvsForFile(QStringLiteral("unedit"), {}, {}, file);
    if (unedit.status != 0)
        showError(QStringLiteral("Checkin (cvs unedit)"), file, unedit);
}

void CVSInterface::beginStatusUpdate()
{
    directoryCache.clear();
    statusSweep = true;
}

void CVSInterface::endStatusUpdate()
{
    statusSweep = false;
}

bool CVSInterface::status(
    ProjectElement* file, QString& userText, bool& checkedOut, bool& different, bool& oldVersion)
{
    const CVSFileStatus* entry = lookupStatus(file);
    if (!entry)
        return false;
    userText = entry->repositoryPath;
    checkedOut = entry->checkedOut;
    different = entry->different;
    oldVersion = entry->old;
    return true;
}

void CVSInterface::readStatus(const QString& directory, CVSDirectoryStatus& files, const Run& run)
{
    const QStringList problems = parseCvsStatus(files, run.output);
    for (const QString& problem : problems)
        qWarning().noquote() << "cvs status in" << directory << ":" << problem;
}

const CVSFileStatus* CVSInterface::lookupStatus(ProjectElement* file)
{
    const QString directory = directoryOf(file);
    const QString name = file->fileInfo().fileName();
    auto cached = directoryCache.find(directory);
    if (cached == directoryCache.end()) {
        const Run run
            = runCvs(QStringLiteral("status"), {}, { QStringLiteral("-l") }, directory, QString());
        if (run.status != 0) {
            directoryCache.insert(directory, std::nullopt);
            // A working copy whose status cannot be had is a repository out of reach, not
            // a folder outside CVS: the user hears of it once.
            if (run.started && failure.isEmpty()
                && QFileInfo::exists(directory + QStringLiteral("/CVS/Entries"))) {
                failure = QStringLiteral("cvs status failed in %1 (CVSROOT %2):")
                              .arg(QDir::toNativeSeparators(directory), cvsRoot);
                for (const QByteArray& line : run.errors)
                    failure += QLatin1Char('\n') + QString::fromLocal8Bit(line);
            }
            return nullptr;
        }
        cached = directoryCache.insert(directory, CVSDirectoryStatus());
        readStatus(directory, **cached, run);
        if (isCheckOutSupported()) {
            const Run editors = runCvs(
                QStringLiteral("editors"), {}, { QStringLiteral("-l") }, directory, QString());
            if (editors.status == 0)
                parseCvsEditors(directory, **cached, editors.output);
        }
    } else if (!cached->has_value()) {
        return nullptr;
    } else if (!statusSweep) {
        const Run run
            = runCvs(QStringLiteral("status"), {}, { QStringLiteral("-l") }, directory, name);
        if (run.status == 0)
            readStatus(directory, **cached, run);
        if (isCheckOutSupported()) {
            const Run editors = runCvs(QStringLiteral("editors"), {}, {}, directory, name);
            if (editors.status == 0)
                parseCvsEditors(directory, **cached, editors.output);
        }
    }
    const auto entry = (*cached)->constFind(name);
    return entry == (*cached)->cend() ? nullptr : &*entry;
}

void registerCvsProvider()
{
    registerSourceControlProvider(QStringLiteral("CVS"), [] { return new CVSInterface; });
}
