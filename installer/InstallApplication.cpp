#include "installer/InstallApplication.h"

#include "core/OwnFolder.h"
#include "installer/InstallCheckMessageBox.h"
#include "installer/InstallConfigurationItem.h"
#include "installer/InstallConfigurationLists.h"
#include "installer/InstallCustomSetupDialog.h"
#include "installer/InstallDialogs.h"
#include "installer/InstallExceptions.h"
#include "installer/InstallFileHelpers.h"
#include "installer/InstallItemKinds.h"
#include "installer/InstallMacros.h"
#include "installer/InstallMadeRecord.h"
#include "installer/InstallPages.h"
#include "installer/InstallProgressDialog.h"
#include "installer/InstallRecord.h"
#include "installer/InstallServices.h"
#include "installer/InstallUtils.h"
#include "installer/InstallWizard.h"
#include "installer/InstallWizardDialog.h"
#include "installer/uninstaller/UninstallerMarker.h"

#include "core/FileUtils.h"
#include "core/OwnFolder.h"
#include "core/Path.h"

#include "platform/BreakSignals.h"
#include "platform/PrivateDirectory.h"
#include "platform/ReplaceProcess.h"
#include "platform/instance/SingleApplication.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cstdio>

namespace {

InstallApplication* theApplication = nullptr;
InstallApplication::RunHook theRunHook;

bool isInstallMode(InstallApplication::Mode mode)
{
    return mode <= InstallApplication::ModeCustom;
}

} // namespace

InstallApplication::InstallApplication(
    int argc, char** argv, InstallWizard* wizard, InstallConfigurationList* configuration)
    : frame(wizard)
    , root(configuration)
{
    installShutdownFlag() = false;
    setMode(ModeTypical);
    if (argc > 0 && argv[0]
        && QFileInfo(QString::fromLocal8Bit(argv[0]))
               .fileName()
               .contains(QStringLiteral("uninstall"), Qt::CaseInsensitive))
        setMode(ModeRemove);
    if (argc > 1 && argv[1]) {
        const QString argument = QString::fromLocal8Bit(argv[1]);
        if (argument == QStringLiteral("-modify"))
            setMode(ModeModify);
        else if (argument == QStringLiteral("-remove"))
            setMode(ModeRemove);
        else if (argument == QStringLiteral("-repair"))
            setMode(ModeRepair);
    }

    connect(frame, &InstallWizard::cancelClicked, this,
        qOverload<InstallWizardDialog*>(&InstallApplication::onCancelClicked));
    connect(frame, &InstallWizard::backClicked, this, &InstallApplication::onBackClicked);
    connect(frame, &InstallWizard::nextClicked, this, &InstallApplication::onNextClicked);
    connect(frame, &InstallWizard::helpClicked, this, &InstallApplication::onHelpClicked);
    connect(frame, &InstallWizard::aboutToShow, this, &InstallApplication::onAboutToShow);
    if (root)
        connect(this, &InstallApplication::modeChanged, root,
            &InstallConfigurationItem::checkWillInstall);
    theApplication = this;
}

InstallApplication::~InstallApplication()
{
    delete frame;
    frame = nullptr;
    if (theApplication == this)
        theApplication = nullptr;
    // The end asked for was this application's: what runs without one (an archive's
    // extraction on its own) has no installer to end.
    installShutdownFlag() = false;
    if (outcome == 2)
        startUninstaller();
}

void InstallApplication::setRunHook(RunHook hook)
{
    theRunHook = std::move(hook);
}

void InstallApplication::run()
{
    frame->show();
    // The administrator test passes: an installation into the user's own folders needs no
    // root, and what needs it (the device rule) says so when it cannot be done.
    try {
        start();
        if (theRunHook)
            theRunHook(*this);
        if (!installShutdownFlag())
            QCoreApplication::exec();
    } catch (const InstallException& e) {
        endedByError = true;
        messageBox(QStringLiteral("Installation Error"),
            e.message() + QStringLiteral(".<p>Click OK to terminate installation"), InstallButtonOk,
            InstallButtonOk);
    } catch (const InstallShutdownException&) {
    }
}

bool InstallApplication::shutdownRequested() const
{
    return installShutdownFlag();
}

void InstallApplication::addNotice(const QString& text)
{
    if (!remarks.contains(text))
        remarks << text;
}

void InstallApplication::componentFailed(const QString& text)
{
    if (!failures.contains(text))
        failures << text;
}

void installNotice(const QString& text)
{
    if (InstallApplication* application = InstallApplication::instance())
        application->addNotice(text);
}

QString allUsersNotice()
{
    return QStringLiteral("The menu entries and the file type are for this user only: only root "
                          "can install them for all users.");
}

bool InstallApplication::writeConfiguration(QString* error)
{
    return root && writeInstallRecord(root, QStringLiteral("$(InstallerDir)/IConf.xml"), error);
}

void InstallApplication::rollBack()
{
    if (!root)
        return;
    const Mode before = currentMode;
    // The failures the last page names are the installation's, not those of taking it back.
    const QStringList failed = failures;
    // The remarks told of what the installation put in place, which is gone now; the last
    // page says only what was done, and what taking it back could not do.
    remarks.clear();
    // The roll-back runs to its end also when the installer is ending: only a new word to
    // end it, given meanwhile, stops it at its next event point.
    const bool ending = installShutdownFlag();
    installShutdownFlag() = false;
    undoing = true;
    setMode(ModeRemove);
    // What cannot be taken away stays; the failure page already says the installation
    // failed.
    try {
        showProgress(1);
        root->uninstall();
    } catch (const InstallException&) {
    } catch (const InstallUserCancelException&) {
    } catch (const InstallShutdownException&) {
    }
    takeBackWhatThisRunMade(programsFolder(true));
    removeFoldersMadeByThisRun();
    undoing = false;
    failures = failed;
    setMode(before);
    installShutdownFlag() = ending || installShutdownFlag();
    // A termination signal that came while it ran ends the installer now.
    if (signalled)
        quit();
}

void InstallApplication::stopBySignal()
{
    if (signalled)
        return;
    signalled = true;
    // A roll-back that runs is finished first; it ends the installer then.
    if (!undoing)
        quit();
}

bool InstallApplication::isExpectedUninstaller(const QString& path)
{
    // Found in the installation by its name; the program is read whole to find its marker.
    constexpr qint64 largestUninstaller = qint64(1) << 30;
    QByteArray bytes;
    if (!readOwnRecord(path, &bytes, nullptr, largestUninstaller))
        return false;
    QByteArray name(uninstallerMarkerName);
    name.append(QByteArray(int(sizeof(UninstallerMarker::name)) - name.size(), '\0'));
    const qsizetype at = bytes.indexOf(name);
    if (at < 0 || at + qsizetype(sizeof(UninstallerMarker)) > bytes.size())
        return false;
    const auto number = [&bytes](qsizetype offset) {
        const auto* p = reinterpret_cast<const uchar*>(bytes.constData() + offset);
        return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
    };
    return number(at + 32) == uninstallerMarkerMajor && number(at + 36) == uninstallerMarkerMinor;
}

void InstallApplication::startUninstaller()
{
    const auto fail = [](const QString& why) {
        std::fprintf(stderr, "setup: the uninstaller is not started: %s\n", qPrintable(why));
    };
    const QString installed = expandFilePath(QStringLiteral("$(InstallerDir)/KVxUnInstall"));
    if (!QFileInfo(installed).isFile()) {
        fail(installed + QStringLiteral(" is missing"));
        return;
    }
    // Nothing runs from the shared temporary folder itself: the copy lives in a folder
    // only this user can enter, and it is the installed program, byte for byte.
    const std::string folder = platform::makePrivateDirectory(
        QFile::encodeName(expandMacros(QStringLiteral("$(TmpDir)"))).toStdString(),
        handOverFolderPrefix);
    if (folder.empty()) {
        fail(QStringLiteral("no private folder in ") + expandMacros(QStringLiteral("$(TmpDir)")));
        return;
    }
    const QString folderPath = QFile::decodeName(folder.c_str());
    const QString copy = folderPath + QStringLiteral("/KVxUnInstall");
    const auto discard = [&] {
        QFile::remove(copy);
        QDir().rmdir(folderPath);
    };
    if (!copyFile(installed, copy) || QFileInfo(copy).size() != QFileInfo(installed).size()
        || !filesEqual(installed, copy) || !isExpectedUninstaller(copy)) {
        discard();
        fail(installed + QStringLiteral(" is not the expected uninstaller"));
        return;
    }
    // The process becomes the uninstaller: no destructor removes the single-instance
    // socket after this.
    if (auto* single = qobject_cast<SingleApplication*>(QCoreApplication::instance()))
        single->release();
    std::vector<std::string> arguments { QFile::encodeName(copy).toStdString() };
    for (const QString& own : installerFiles)
        arguments.push_back(QFile::encodeName(nativePath(expandFilePath(own))).toStdString());
    for (const QString& folder : std::as_const(uninstallerFolders))
        arguments.push_back(QFile::encodeName(nativePath(folder)).toStdString());
    const std::string error
        = platform::replaceProcess(QFile::encodeName(copy).toStdString(), arguments, folder);
    discard();
    fail(QString::fromStdString(error));
}

InstallApplication* InstallApplication::instance()
{
    return theApplication;
}

QString InstallApplication::expandMacros(const QString& text)
{
    return InstallMacroTable::instance().expand(text);
}

QString InstallApplication::expandFilePath(const QString& text)
{
    return stagedPath(expandMacros(text));
}

void InstallApplication::start() { }

int InstallApplication::visiblePageId() const
{
    return frame->dialogId(frame->visibleDialog());
}

int InstallApplication::pageKind()
{
    switch (visiblePageId()) {
    case PageProgress:
        return 1;
    case PageComplete:
    case PageFailed:
        return 2;
    default:
        return 0;
    }
}

void InstallApplication::setMode(InstallApplication::Mode mode)
{
    if (modeAnnounced && mode == currentMode)
        return;
    modeAnnounced = true;
    currentMode = mode;
    emit modeChanged(mode);
}

void InstallApplication::quit()
{
    installShutdownFlag() = true;
    // Without a running event loop (quit before run() reaches it) the flag is all it
    // takes; the toolkit's exit would instead make every later event loop of the process,
    // a message box's too, end before it starts.
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(0);
}

void InstallApplication::onHelpClicked(InstallWizardDialog*) { }

void InstallApplication::onBackClicked(InstallWizardDialog*)
{
    // Back is disabled on the first page; a history without a page before the current one
    // has nowhere to go.
    if (shown.size() < 2)
        return;
    shown.removeLast();
    InstallWizardDialog* previous = shown.takeLast();
    frame->showDialog(previous);
}

void InstallApplication::onNextClicked(InstallWizardDialog*) { }

void InstallApplication::onCancelClicked(InstallWizardDialog*)
{
    const int kind = pageKind();
    if (kind == 2) {
        quit();
        return;
    }
    QString title;
    QString text;
    switch (currentMode) {
    case ModeModify:
        title = QStringLiteral("The installation modify is not complete");
        text = QStringLiteral("Setup has not modified $(Product).");
        break;
    case ModeRepair:
        title = QStringLiteral("The installation repair is not complete");
        text = QStringLiteral("Setup has not repaired $(Product).");
        break;
    case ModeRemove:
        title = QStringLiteral("The installation removal is not complete");
        text = QStringLiteral("Setup has not removed $(Product).");
        break;
    default:
        title = QStringLiteral("The installation is not complete");
        text = QStringLiteral("Setup has not installed $(Product).");
        break;
    }
    if (kind == 1)
        text += QStringLiteral("<p>If you terminate the installation now, $(Product) may not work "
                               "properly.<p>Are you sure you want to terminate the "
                               "installation?<p>Click Yes to terminate installation or No to "
                               "continue.");
    else
        text += QStringLiteral("<p>Are you sure you want to terminate the installation?<p>Click "
                               "Yes to terminate or No to continue.");
    if (messageBox(title, text, InstallButtonYes | InstallButtonNo, InstallButtonYes)
        == InstallButtonYes) {
        terminated = true;
        quit();
    }
}

void InstallApplication::onCancelClicked()
{
    onCancelClicked(frame->visibleDialog());
}

void InstallApplication::onAboutToShow(InstallWizardDialog* dialog)
{
    shown.append(dialog);
}

void InstallApplication::showProgress(int state)
{
    progressMode = state;
    if (auto* page = qobject_cast<InstallProgressDialog*>(frame->dialog(PageProgress))) {
        page->setMode(state);
        page->show();
    }
    frame->showDialog(PageProgress);
    QCoreApplication::processEvents();
    installEventPoint();
}

namespace {

// The remarks stand between the message and the last line; they are texts of their own,
// not templates, since they may quote paths.
void showResult(InstallWizard* frame, int id, const QString& title, const QString& message,
    const QStringList& failures, const QStringList& notices)
{
    auto* page = qobject_cast<InstallTextDialog*>(frame->dialog(id));
    if (!page) {
        frame->showDialog(id);
        return;
    }
    page->setTitle(title, QString());
    QString text = InstallApplication::expandMacros(message);
    for (const QString& failure : failures)
        if (!text.contains(failure))
            text += QStringLiteral("<p>") + failure;
    for (const QString& notice : notices)
        text += QStringLiteral("<p>") + notice;
    page->setText(text + QStringLiteral("<p>Click Finish to terminate the installer."));
    frame->showDialog(page);
}

} // namespace

void InstallApplication::showComplete(const QString& message)
{
    QString title;
    switch (currentMode) {
    case ModeModify:
        title = QStringLiteral("Modify Complete");
        break;
    case ModeRepair:
        title = QStringLiteral("Repair Complete");
        break;
    case ModeRemove:
        title = QStringLiteral("Uninstall Complete");
        break;
    default:
        title = QStringLiteral("Installation Complete");
        break;
    }
    failedAtLast = false;
    showResult(frame, PageComplete, title, message, {}, remarks);
}

void InstallApplication::showFailed(const QString& message)
{
    QString title;
    switch (currentMode) {
    case ModeModify:
        title = QStringLiteral("Modify Failed");
        break;
    case ModeRepair:
        title = QStringLiteral("Repair Failed");
        break;
    case ModeRemove:
        title = QStringLiteral("Uninstall Failed");
        break;
    default:
        title = QStringLiteral("Installation Failed");
        break;
    }
    failedAtLast = true;
    showResult(frame, PageFailed, title, message, failures, remarks);
}

namespace {
void addStagedCacheCommands();
} // namespace

bool InstallApplication::installAll()
{
    failures.clear();
    showProgress(0);
    // Written at once and expanded, so the record of the installation is there before any
    // component is.
    if (auto* list = dynamic_cast<InstallStandardInstallerConfigurationList*>(root)) {
        InstallSettingKeyConfigurationItem* settings = list->installerSettings();
        // Recorded as installed before they are written, so that a roll-back takes away
        // whatever of them was written.
        settings->setInstalled(InstallConfigurationItem::fullyInstalled);
        settings->setValue(QStringLiteral("DestDir"), QStringLiteral("$(DestDir)"));
        settings->setValue(QStringLiteral("SrcDir"), QStringLiteral("$(SrcDir)"));
        settings->setValue(
            QStringLiteral("ProgramFolderDir"), QStringLiteral("$(ProgramFolderDir)"));
        InstallSettingKeyConfigurationItem* uninstall = list->uninstallSettings();
        uninstall->setInstalled(InstallConfigurationItem::fullyInstalled);
        uninstall->setValue(
            QStringLiteral("DisplayName"), QStringLiteral("$(Company) $(Product) $(Version)"));
        uninstall->setValue(QStringLiteral("UninstallString"),
            QStringLiteral("\"$(InstallerDir)/Uninstall\" -remove"));
    }
    const bool done = root->install();
    if (done && isStaging())
        addStagedCacheCommands();
    if (done && !isStaging()) {
        updateDesktopDatabase(programsFolder(true));
        const QString error = recordWhatTheInstallationMade();
        if (!error.isEmpty())
            installNotice(QStringLiteral("The record of the folders the installation made, ")
                + nativePath(madeRecordPath()).toHtmlEscaped()
                + QStringLiteral(", could not be written (") + error.toHtmlEscaped()
                + QStringLiteral("); a removal will leave them in place."));
    }
    if (done && isStaging() && !postInstallCommands().isEmpty())
        installNotice(QStringLiteral("The installation is staged below ")
            + nativePath(stagingRoot()).toHtmlEscaped()
            + QStringLiteral(" for a package, and refers to its final place. The package's "
                             "post-install step runs, as root:<br>")
            + [] {
                  QStringList lines;
                  for (const QString& command : postInstallCommands())
                      lines << command.toHtmlEscaped();
                  return lines.join(QStringLiteral("<br>"));
              }());
    // A component that failed while the user chose to go on leaves the rest installed and
    // recorded, for a removal; the installation as a whole has failed.
    if (done && failures.isEmpty())
        showComplete(QStringLiteral("$(Product) $(Version) has now been installed."));
    else
        showFailed(QStringLiteral("$(Product) $(Version) has not been installed."));
    return done;
}

bool InstallApplication::removeAll()
{
    failures.clear();
    showProgress(1);
    // Read first: the record goes with the installation. Without it the removal would not
    // know what outside its folder is its own, so an unreadable one stops it before it
    // starts.
    QString unread;
    const MadeRecord made = readMadeRecord(&unread);
    if (!unread.isEmpty())
        throw InstallException(QStringLiteral("$(Product) $(Version) has not been uninstalled.<p>")
            + QStringLiteral("The record of what the installation made, ")
            + nativePath(madeRecordPath()).toHtmlEscaped() + QStringLiteral(", cannot be read (")
            + unread.toHtmlEscaped() + QStringLiteral("), so nothing has been removed."));
    const bool done = root->uninstall() && failures.isEmpty();
    // What a component that failed to go leaves behind keeps the record, for another removal.
    // A staged installation is the package's below the staging folder; the uninstaller
    // takes its folder and the destination once they are empty.
    if (done && isStaging())
        uninstallerFolders = { expandFilePath(QStringLiteral("$(InstallerDir)")),
            expandFilePath(QStringLiteral("$(DestDir)")) };
    if (done && !isStaging()) {
        uninstallerFolders = foldersForTheUninstaller(
            made, programsFolder(true), expandFilePath(QStringLiteral("$(InstallerDir)")));
        const QStringList left = removeWhatTheInstallationMade(made, programsFolder(true));
        if (!left.isEmpty()) {
            QStringList names;
            for (const QString& path : left)
                names << nativePath(path).toHtmlEscaped();
            addNotice(QStringLiteral("The record of what the installation made, ")
                + nativePath(madeRecordPath()).toHtmlEscaped()
                + QStringLiteral(", also names what the installation does not make there; it "
                                 "has been left as it was:<br>")
                + names.join(QStringLiteral("<br>")));
        }
    }
    if (done)
        showComplete(QStringLiteral("$(Product) $(Version) had now been uninstalled."));
    else
        showFailed(QStringLiteral("$(Product) $(Version) has not been uninstalled."));
    return done;
}

namespace {

// The number of rows a check-box page lists, and whether the licence was accepted.
int listedEntries(InstallWizardDialog* page)
{
    auto* list = qobject_cast<InstallCheckBoxDialog*>(page);
    return list ? list->itemCount() : 0;
}

bool agreementAccepted(InstallWizardDialog* page)
{
    auto* license = qobject_cast<InstallLicenseAgreementDialog*>(page);
    return license && license->accepted();
}

QString recordFailure(const QString& error)
{
    return QStringLiteral("The installation record ")
        + nativePath(
            InstallApplication::expandFilePath(QStringLiteral("$(InstallerDir)/IConf.xml")))
              .toHtmlEscaped()
        + QStringLiteral(" could not be written (") + error.toHtmlEscaped() + QStringLiteral(").");
}

// The caches of the desktop that a staged installation's files need and that only the
// package's own step can make where they are finally installed: the desktop entries' list
// of types, the icon theme's cache, and udev's view of adapters plugged in before the
// rule came.
void addStagedCacheCommands()
{
    const QString applications = QStringLiteral("/usr/local/share/applications");
    if (!QDir(stagedPath(applications))
             .entryList({ QStringLiteral("*.desktop") }, QDir::Files)
             .isEmpty())
        addPostInstallCommand(QStringLiteral("update-desktop-database ") + applications);
    const QString icons = InstallApplication::expandMacros(QStringLiteral("$(IconThemeDir)"));
    if (QFileInfo(stagedPath(icons)).isDir())
        addPostInstallCommand(QStringLiteral("gtk-update-icon-cache -f -t ") + icons);
    if (postInstallCommands().contains(QStringLiteral("udevadm control --reload")))
        addPostInstallCommand(QStringLiteral("udevadm trigger --action=change"));
}

QString cancelledText(InstallApplication::Mode mode)
{
    switch (mode) {
    case InstallApplication::ModeModify:
        return QStringLiteral("Modify has been cancelled by user.");
    case InstallApplication::ModeRepair:
        return QStringLiteral("Repair has been cancelled by user.");
    case InstallApplication::ModeRemove:
        return QStringLiteral("Uninstall has been cancelled by user.");
    default:
        return QStringLiteral("Installation has been cancelled by user.");
    }
}

// The last page after the user ended an operation at a failure's question: the failure,
// not a cancel.
QString failedText(InstallApplication::Mode mode, const QString& failure)
{
    QString outcome;
    switch (mode) {
    case InstallApplication::ModeModify:
        outcome = QStringLiteral("$(Product) $(Version) has not been modified successfully.");
        break;
    case InstallApplication::ModeRepair:
        outcome = QStringLiteral("$(Product) $(Version) has not been repaired.");
        break;
    case InstallApplication::ModeRemove:
        outcome = QStringLiteral("$(Product) $(Version) has not been uninstalled.");
        break;
    default:
        outcome = QStringLiteral("$(Product) $(Version) has not been installed.");
        break;
    }
    return outcome + QStringLiteral("<p>") + failure;
}

} // namespace

InstallStandardInstallerApplication::InstallStandardInstallerApplication(int argc, char** argv,
    InstallWizard* wizard, InstallConfigurationList* configuration, const QString& licenseText)
    : InstallApplication(argc, argv, wizard, configuration)
{
    const QString program
        = argc > 0 && argv[0] ? QFileInfo(QString::fromLocal8Bit(argv[0])).fileName() : QString();
    installerFiles << QStringLiteral("$(InstallerDir)/") + program
                   << QStringLiteral("$(InstallerDir)/KVxUnInstall");

    using D = InstallWizardDialog;
    const auto text
        = [this](const QString& title, const QString& body, int flags, const QString& next) {
              return new InstallTextDialog(this, title, QString(), body, flags,
                  QStringLiteral("&Help"), QStringLiteral("<&Back"), next);
          };
    const QString nextLabel = QStringLiteral("&Next>");
    wizard->addDialog(text(QStringLiteral("Welcome"),
                          QStringLiteral("Welcome to the installer for $(Product).<p>The installer "
                                         "will allow you to install, modify, repair or remove "
                                         "$(Product). To continue, click Next."),
                          D::BackDisabled, nextLabel),
        PageWelcome);
    wizard->addDialog(new InstallChooseDestinationDialog(this), PageDestination);
    wizard->addDialog(new InstallProgramFolderDialog(this), PageProgramFolder);
    wizard->addDialog(new InstallAssociateFilesDialog(this), PageAssociateFiles);
    wizard->addDialog(new InstallEnvironmentVariablesDialog(this), PageEnvironmentVariables);
    wizard->addDialog(new InstallOptionalDialog(this), PageOptional);
    wizard->addDialog(new InstallConfigurationDialog(this), PageConfiguration);
    wizard->addDialog(new InstallCustomSetupDialog(this), PageCustomSetup);
    wizard->addDialog(text(QStringLiteral("Start Installation"),
                          QStringLiteral("To start installation of $(Product), click Install."), 0,
                          QStringLiteral("&Install")),
        PageStartInstallation);
    wizard->addDialog(text(QStringLiteral("Start Removal"),
                          QStringLiteral("To start removal of $(Product), click Remove."),
                          D::BackDisabled, QStringLiteral("&Remove")),
        PageStartRemoval);
    wizard->addDialog(text(QStringLiteral("Start Modify"),
                          QStringLiteral("To start modification of $(Product) $(Version) "
                                         "installation, click Modify."),
                          0, QStringLiteral("&Modify")),
        PageStartModify);
    wizard->addDialog(text(QStringLiteral("Start Repair"),
                          QStringLiteral("To start repair of $(Product) $(Version) installation, "
                                         "click Repair."),
                          0, QStringLiteral("&Repair")),
        PageStartRepair);
    wizard->addDialog(new InstallProgressDialog(this), PageProgress);
    wizard->addDialog(text(QStringLiteral("Installation Complete"), QString(),
                          D::BackDisabled | D::CancelDisabled, QStringLiteral("&Finish")),
        PageComplete);
    wizard->addDialog(text(QStringLiteral("Installation Failed"), QString(),
                          D::BackDisabled | D::CancelDisabled, QStringLiteral("&Finish")),
        PageFailed);
    wizard->addDialog(new InstallHelpDialog(this), PageHelp);
    if (!licenseText.isEmpty())
        wizard->addDialog(new InstallLicenseAgreementDialog(this, licenseText), PageLicense);
}

int InstallStandardInstallerApplication::adjustPage(int id, Mode)
{
    return id;
}

void InstallStandardInstallerApplication::onHelpClicked(InstallWizardDialog*)
{
    wizard()->showDialog(PageHelp);
}

InstallStandardInstallerApplication::Operation InstallStandardInstallerApplication::operationFor(
    int id) const
{
    if (isInstallMode(mode()))
        return id == PageStartInstallation ? Operation::Install : Operation::None;
    if (id == PageStartModify && mode() == ModeModify)
        return Operation::Modify;
    if (id == PageStartRepair && mode() == ModeRepair)
        return Operation::Repair;
    if (id == PageStartRemoval && mode() == ModeRemove)
        return Operation::Remove;
    return Operation::None;
}

void InstallStandardInstallerApplication::onNextClicked(InstallWizardDialog* dialog)
{
    // A Next that arrives while an operation lets events run is not another step.
    if (busy)
        return;
    const int id = adjustPage(wizard()->dialogId(dialog), mode());
    const Operation operation = operationFor(id);
    // Installing, modifying and repairing leave a record of what they did, also when
    // they end early.
    const bool records = operation == Operation::Install || operation == Operation::Modify
        || operation == Operation::Repair;
    busy = true;
    // An installation that does not complete is taken back, record and settings included;
    // a modification or repair keeps what it did, and its record says what that is.
    const auto failed = [&](const QString& message) {
        busy = false;
        if (operation == Operation::Install) {
            rollBack();
            showFailed(message);
        } else {
            showFailed(message);
            if (records)
                writeConfiguration();
        }
    };
    try {
        bool done = true;
        switch (operation) {
        case Operation::Install:
            done = installAll();
            break;
        case Operation::Modify:
            modify();
            break;
        case Operation::Repair:
            repair();
            break;
        case Operation::Remove:
            removeAll();
            break;
        case Operation::None:
            if (isInstallMode(mode()))
                nextInInstallModes(id);
            else
                nextInMaintenanceModes(id);
            break;
        }
        busy = false;
        QString error;
        if (operation == Operation::Install && !done)
            failed(QStringLiteral("$(Product) $(Version) has not been installed."));
        else if (records && !writeConfiguration(&error))
            failed((operation == Operation::Install
                           ? QStringLiteral("$(Product) $(Version) has not been installed.<p>")
                           : QString())
                + recordFailure(error));
    } catch (const InstallException& e) {
        failed(e.message());
    } catch (const InstallUserCancelException& e) {
        failed(e.failure().isEmpty() ? cancelledText(mode()) : failedText(mode(), e.failure()));
    } catch (const InstallShutdownException&) {
        // The installer is ending at the user's word; what was done is recorded, so that a
        // later removal finds it. Ended by a termination signal instead, an installation
        // takes back what it made, as a failure does; a modification or repair keeps what it
        // did and records it. The event loop ends as soon as this handler returns.
        busy = false;
        if (platform::caughtBreakSignal() != 0) {
            signalled = true;
            installShutdownFlag() = true;
            if (operation == Operation::Install)
                rollBack();
            else if (records)
                writeConfiguration();
        } else if (records) {
            writeConfiguration();
        }
        if (QThread::currentThread()->loopLevel() > 0)
            QCoreApplication::exit(0);
    }
}

void InstallStandardInstallerApplication::nextInMaintenanceModes(int id)
{
    switch (id) {
    case PageCustomSetup:
        if (mode() == ModeModify)
            wizard()->showDialog(PageStartModify);
        break;
    case PageComplete:
        outcome = mode() == ModeRemove ? 2 : 1;
        quit();
        break;
    case PageFailed:
        outcome = 0;
        quit();
        break;
    default:
        break;
    }
}

void InstallStandardInstallerApplication::nextInInstallModes(int id)
{
    // Each page either shows the next one or, when that page has nothing to offer, is
    // handled as if it had been passed.
    switch (id) {
    case PageWelcome:
        if (wizard()->dialog(PageLicense)) {
            wizard()->showDialog(PageLicense);
            return;
        }
        [[fallthrough]];
    case PageLicense:
        if (InstallWizardDialog* license = wizard()->dialog(PageLicense);
            license && !agreementAccepted(license))
            throw InstallException(QStringLiteral("License agreement not accepted"));
        if (listedEntries(wizard()->dialog(PageOptional)) > 0) {
            wizard()->showDialog(PageOptional);
            return;
        }
        [[fallthrough]];
    case PageOptional:
        wizard()->showDialog(PageDestination);
        return;
    case PageDestination:
        wizard()->showDialog(PageProgramFolder);
        return;
    case PageProgramFolder:
        if (configuration()->hasNonMinimalItem()) {
            wizard()->showDialog(PageConfiguration);
            return;
        }
        [[fallthrough]];
    case PageConfiguration:
        if (mode() == ModeCustom) {
            wizard()->showDialog(PageCustomSetup);
            return;
        }
        [[fallthrough]];
    case PageCustomSetup:
        if (listedEntries(wizard()->dialog(PageAssociateFiles)) > 0) {
            wizard()->showDialog(PageAssociateFiles);
            return;
        }
        [[fallthrough]];
    case PageAssociateFiles:
        if (listedEntries(wizard()->dialog(PageEnvironmentVariables)) > 0) {
            wizard()->showDialog(PageEnvironmentVariables);
            return;
        }
        [[fallthrough]];
    case PageEnvironmentVariables:
        wizard()->showDialog(PageStartInstallation);
        return;
    case PageComplete:
        outcome = 1;
        quit();
        return;
    case PageFailed:
        outcome = 0;
        quit();
        return;
    default:
        return;
    }
}

void InstallStandardInstallerApplication::modify()
{
    failures.clear();
    showProgress(1);
    bool done = configuration()->uninstall();
    showProgress(0);
    done = configuration()->install() && done;
    if (done && failures.isEmpty())
        showComplete(
            QStringLiteral("The $(Product) $(Version) installation has now been modified."));
    else
        showFailed(QStringLiteral("$(Product) $(Version) has not been modified successfully."));
}

void InstallStandardInstallerApplication::repair()
{
    if (removeAll())
        installAll();
}

void InstallStandardInstallerApplication::start()
{
    if (isInstallMode(mode())) {
        wizard()->showDialog(PageWelcome);
        return;
    }
    auto* list = dynamic_cast<InstallStandardInstallerConfigurationList*>(configuration());
    const auto recorded = [list](const char* name) {
        return list ? list->installerSettings()->value(QString::fromLatin1(name), QString())
                    : QString();
    };
    QString folder = recorded("DestDir");
    if (folder.isEmpty())
        folder = chooseExistingDirectory(wizard(),
            expandMacros(QStringLiteral("Please locate $(Product) folder.")),
            expandMacros(QStringLiteral("$(DestDir)")));
    if (folder.isEmpty())
        throw InstallException(QStringLiteral("$(Product) folder not located"));
    InstallMacroTable& macros = InstallMacroTable::instance();
    macros.value(QStringLiteral("DestDir")) = folder;
    macros.value(QStringLiteral("SrcDir")) = recorded("SrcDir");
    macros.value(QStringLiteral("ProgramFolderDir")) = recorded("ProgramFolderDir");

    const QString record = QStringLiteral("$(InstallerDir)/IConf.xml");
    if (QFileInfo::exists(expandFilePath(record))) {
        QString error;
        // A record that does not match the tree is applied as far as it goes; one that
        // cannot be read at all is reported, and the check alone finds what is there.
        if (!readInstallRecord(configuration(), record, &error) && !error.isEmpty())
            addNotice(QStringLiteral("The installation record ")
                + nativePath(expandFilePath(record)).toHtmlEscaped()
                + QStringLiteral(" could not be read (") + error.toHtmlEscaped()
                + QStringLiteral("); what is installed was found by checking the installation."));
    }
    showProgress(4);
    failures.clear();
    if (!configuration()->checkInstalled())
        throw InstallException(QStringLiteral("Cannot check installation configuration")
            + (failures.isEmpty() ? QString() : QStringLiteral(": ") + failures.first()));
    failures.clear();
    setMode(ModeRemove);
    wizard()->showDialog(PageStartRemoval);
}

void OrvaneInstallerApplication::onCancelClicked(InstallWizardDialog* dialog)
{
    InstallStandardInstallerApplication::onCancelClicked(dialog);
}
