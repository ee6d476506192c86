#include "installer/InstallApplication.h"

#include "installer/InstallCheckMessageBox.h"
#include "installer/InstallConfigurationItem.h"
#include "installer/InstallExceptions.h"
#include "installer/InstallMacros.h"
#include "installer/InstallWizard.h"
#include "installer/InstallWizardDialog.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

InstallApplication* theApplication = nullptr;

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
    if (theApplication == this)
        theApplication = nullptr;
}

InstallApplication* InstallApplication::instance()
{
    return theApplication;
}

QString InstallApplication::expandMacros(const QString& text)
{
    return InstallMacroTable::instance().expand(text);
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
    if (mode == currentMode)
        return;
    currentMode = mode;
    emit modeChanged(mode);
}

void InstallApplication::quit()
{
    throw InstallShutdownException();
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
    if (kind == 2)
        quit();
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
        == InstallButtonYes)
        quit();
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
    frame->showDialog(PageProgress);
    QCoreApplication::processEvents();
}

namespace {

void showResult(InstallWizard* frame, int id, const QString& title, const QString& message)
{
    auto* page = qobject_cast<InstallTextDialog*>(frame->dialog(id));
    if (!page) {
        frame->showDialog(id);
        return;
    }
    page->setTitle(title, QString());
    page->setText(InstallApplication::expandMacros(
        message + QStringLiteral("<p>Click Finish to terminate the installer.")));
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
    showResult(frame, PageComplete, title, message);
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
    showResult(frame, PageFailed, title, message);
}

bool InstallApplication::installAll()
{
    showProgress(0);
    const bool done = root->install();
    if (done)
        showComplete(QStringLiteral("$(Product) $(Version) has now been installed."));
    else
        showFailed(QStringLiteral("$(Product) $(Version) has not been installed."));
    return done;
}

bool InstallApplication::removeAll()
{
    showProgress(1);
    const bool done = root->uninstall();
    if (done)
        showComplete(QStringLiteral("$(Product) $(Version) had now been uninstalled."));
    else
        showFailed(QStringLiteral("$(Product) $(Version) has not been uninstalled."));
    return done;
}

namespace {

// The number of rows a check-box page lists and whether the licence was accepted; pages
// that do not tell list nothing and accept nothing.
bool tells(InstallWizardDialog* page, const char* signature)
{
    return page && page->metaObject()->indexOfMethod(signature) >= 0;
}

int listedEntries(InstallWizardDialog* page)
{
    int count = 0;
    if (!tells(page, "itemCount()")
        || !QMetaObject::invokeMethod(page, "itemCount", Q_RETURN_ARG(int, count)))
        return 0;
    return count;
}

bool agreementAccepted(InstallWizardDialog* page)
{
    bool accepted = false;
    if (!tells(page, "accepted()")
        || !QMetaObject::invokeMethod(page, "accepted", Q_RETURN_ARG(bool, accepted)))
        return false;
    return accepted;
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

} // namespace

InstallStandardInstallerApplication::InstallStandardInstallerApplication(int argc, char** argv,
    InstallWizard* wizard, InstallConfigurationList* configuration, const QString& licenseText)
    : InstallApplication(argc, argv, wizard, configuration)
{
    const QString program
        = argc > 0 && argv[0] ? QFileInfo(QString::fromLocal8Bit(argv[0])).fileName() : QString();
    installerFiles << QStringLiteral("$(InstallerDir)/") + program
                   << QStringLiteral("$(InstallerDir)/$(QtDllName)")
                   << QStringLiteral("$(InstallerDir)/KVxUnInstall.exe")
                   << QStringLiteral("$(InstallerDir)/msvcr71.dll")
                   << QStringLiteral("$(InstallerDir)/msvcp71.dll");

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
    wizard->addDialog(new D(this, QStringLiteral("Choose Destination Location"),
                          QStringLiteral("Select folder where Setup will install files."), 0),
        PageDestination);
    wizard->addDialog(new D(this, QStringLiteral("Select Program Folder"),
                          QStringLiteral("Please select a program folder."), 0),
        PageProgramFolder);
    wizard->addDialog(
        new D(this, QStringLiteral("Associate Files"),
            QStringLiteral("Select the file types you want to associate with $(Product)."), 0),
        PageAssociateFiles);
    wizard->addDialog(
        new D(this, QStringLiteral("Update Environment Variables"),
            QStringLiteral("Select the environment variables that you want to update."), 0),
        PageEnvironmentVariables);
    wizard->addDialog(new D(this, QStringLiteral("Additional Components"),
                          QStringLiteral("Select the additional components to install."), 0),
        PageOptional);
    wizard->addDialog(new D(this, QStringLiteral("Choose Configuration"),
                          QStringLiteral("Select the type of installation to carry out."), 0),
        PageConfiguration);
    wizard->addDialog(
        new D(this, QStringLiteral("Custom Setup"),
            QStringLiteral("Select the program features that you want to install"), 0),
        PageCustomSetup);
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
    wizard->addDialog(
        new D(this, QStringLiteral("Installing"), QString(), D::BackDisabled | D::NextDisabled),
        PageProgress);
    wizard->addDialog(text(QStringLiteral("Installation Complete"), QString(),
                          D::BackDisabled | D::CancelDisabled, QStringLiteral("&Finish")),
        PageComplete);
    wizard->addDialog(text(QStringLiteral("Installation Failed"), QString(),
                          D::BackDisabled | D::CancelDisabled, QStringLiteral("&Finish")),
        PageFailed);
    wizard->addDialog(
        new D(this, QStringLiteral("Help"), QString(), D::HelpDisabled | D::NextDisabled),
        PageHelp);
    if (!licenseText.isEmpty())
        wizard->addDialog(
            new D(this, QStringLiteral("License Agreement"),
                QStringLiteral("Please read the following License Agreement."), D::NextDisabled),
            PageLicense);
}

int InstallStandardInstallerApplication::adjustPage(int id, Mode)
{
    return id;
}

void InstallStandardInstallerApplication::onHelpClicked(InstallWizardDialog*)
{
    wizard()->showDialog(PageHelp);
}

void InstallStandardInstallerApplication::onNextClicked(InstallWizardDialog* dialog)
{
    const int id = adjustPage(wizard()->dialogId(dialog), mode());
    try {
        if (isInstallMode(mode())) {
            nextInInstallModes(id);
            return;
        }
        switch (id) {
        case PageCustomSetup:
            if (mode() == ModeModify)
                wizard()->showDialog(PageStartModify);
            break;
        case PageStartModify:
            if (mode() == ModeModify)
                modify();
            break;
        case PageStartRepair:
            if (mode() == ModeRepair)
                repair();
            break;
        case PageStartRemoval:
            if (mode() == ModeRemove)
                removeAll();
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
    } catch (const InstallException& e) {
        showFailed(e.message());
    } catch (const InstallUserCancelException&) {
        showFailed(cancelledText(mode()));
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
    case PageStartInstallation:
        installAll();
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
    showProgress(1);
    bool done = configuration()->uninstall();
    showProgress(0);
    done = configuration()->install() && done;
    if (done)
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
