#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class InstallConfigurationList;
class InstallWizard;
class InstallWizardDialog;

// The wizard's pages by id. No page has the id 9.
enum InstallPageId {
    PageWelcome = 1,
    PageDestination = 2,
    PageProgramFolder = 3,
    PageAssociateFiles = 4,
    PageEnvironmentVariables = 5,
    PageOptional = 6,
    PageConfiguration = 7,
    PageCustomSetup = 8,
    PageStartInstallation = 10,
    PageStartRemoval = 11,
    PageStartModify = 12,
    PageStartRepair = 13,
    PageProgress = 14,
    PageComplete = 15,
    PageFailed = 16,
    PageHelp = 17,
    PageLicense = 18,
};

// A remark for the result page, such as a step the user must take by hand; rich text.
// Kept by the running application (none without one), each text once.
void installNotice(const QString& text);
// The remark of entries that are for all users but could only be made for this one.
QString allUsersNotice();

// The installer's spine: it owns the wizard, holds the mode that decides what each item
// does, keeps the history of the pages shown and handles the wizard's buttons. While it
// exists it is the process's one instance, which items and pages ask for the mode.
class InstallApplication : public QObject {
    Q_OBJECT
public:
    enum Mode {
        ModeMinimal = 0,
        ModeTypical = 1,
        ModeFull = 2,
        ModeCustom = 3,
        ModeModify = 4,
        ModeRepair = 5,
        ModeRemove = 6,
    };
    Q_ENUM(Mode)

    // Takes the wizard; the configuration tree stays the caller's. The program's name
    // (uninstall in it, in any case) and the argument -modify, -remove or -repair choose a
    // maintenance mode.
    InstallApplication(
        int argc, char** argv, InstallWizard* wizard, InstallConfigurationList* configuration);
    // After a completed removal (status 2) the process becomes the uninstaller, which
    // removes the installer's own files.
    ~InstallApplication() override;

    // Shows the wizard, calls start() and runs the event loop until the installer ends. A
    // failure that reaches it is shown as "Installation Error".
    void run();
    // Called by run() once start() is done and before the event loop runs; an outside
    // driver (a test's) takes the wizard from there.
    using RunHook = std::function<void(InstallApplication& application)>;
    static void setRunHook(RunHook hook);

    // None before one is made and after it is destroyed.
    static InstallApplication* instance();
    // The text with every installer macro expanded.
    static QString expandMacros(const QString& text);
    // The expanded path as this run reads and writes it: below the staging folder when the
    // run stages an installation. Files hold the path expandMacros gives.
    static QString expandFilePath(const QString& text);

    Mode mode() const { return currentMode; }
    InstallWizard* wizard() const { return frame; }
    InstallConfigurationList* configuration() const { return root; }
    // 1 completed, 0 failed, 2 removed.
    int status() const { return outcome; }
    // The process's exit status: 1 when the user terminated the installer with the terminate
    // question's Yes (what was done stays recorded for a removal), when the last result page
    // was a failure's or a failure ended the installer; 0 otherwise.
    int exitStatus() const { return terminated || failedAtLast || endedByError ? 1 : 0; }
    // A component failed and the user chose to go on: the operation then ends on the failure
    // page, which names it. The text is rich text.
    void componentFailed(const QString& text);
    const QStringList& componentFailures() const { return failures; }
    const QList<InstallWizardDialog*>& history() const { return shown; }
    // What the progress page shows: 0 installing, 1 removing, 4 checking.
    int progressState() const { return progressMode; }
    // quit() was called: the installer is ending.
    bool shutdownRequested() const;
    // The templates of the files the running installer is made of.
    const QStringList& ownFiles() const { return installerFiles; }
    void addNotice(const QString& text);
    const QStringList& notices() const { return remarks; }

    // Writes the whole tree to "$(InstallerDir)/IConf.xml"; false with the reason in error
    // when it cannot.
    bool writeConfiguration(QString* error = nullptr);
    // Takes away what an installation that did not complete put in place, its record and
    // settings included, so that a failed installation leaves nothing behind.
    void rollBack();
    // A roll-back runs: the installer's own files go as well, as no uninstaller follows.
    bool rollingBack() const { return undoing; }
    // A termination signal (SIGTERM, SIGINT) was caught: the installer ends at its next
    // event point, as quit() ends it, and an installation that runs is taken back. The
    // program then ends by that signal.
    void stopBySignal();

    // Copies the installed uninstaller into a new private folder, checks the copy and
    // replaces this process by it, with the installer's own files as arguments. Returns
    // only when that could not be done.
    void startUninstaller();
    // The file carries the marker record of the uninstaller this installer expects.
    static bool isExpectedUninstaller(const QString& path);

    virtual void start();
    // 1 on the progress page, 2 on the completion or failure page, else 0.
    virtual int pageKind();

    // Shows the progress page in the state and lets pending events run.
    void showProgress(int state);
    // The result pages, titled by mode; the message is a template. The failure page names
    // the components that failed.
    void showComplete(const QString& message);
    void showFailed(const QString& message);
    // The operations: each shows the progress page, walks the tree and ends on a result
    // page; true when the walk succeeded.
    bool installAll();
    bool removeAll();

public slots:
    // Ends the installer: the event loop ends, and an operation that runs unwinds at its
    // next event point.
    virtual void quit();
    virtual void onHelpClicked(InstallWizardDialog* dialog);
    virtual void onBackClicked(InstallWizardDialog* dialog);
    virtual void onNextClicked(InstallWizardDialog* dialog);
    virtual void onCancelClicked(InstallWizardDialog* dialog);
    void setMode(InstallApplication::Mode mode);
    void onCancelClicked();
    void onAboutToShow(InstallWizardDialog* dialog);

signals:
    void modeChanged(InstallApplication::Mode mode);

protected:
    int visiblePageId() const;
    int outcome = 1;
    bool terminated = false;
    // A termination signal is ending the installer.
    bool signalled = false;
    // The failures of single components in the operation that runs.
    QStringList failures;
    QStringList installerFiles;

private:
    InstallWizard* frame;
    InstallConfigurationList* root;
    QList<InstallWizardDialog*> shown;
    // The constructor sets the first mode, which is announced even though it is this one.
    Mode currentMode = ModeTypical;
    bool modeAnnounced = false;
    bool undoing = false;
    int progressMode = 0;
    QStringList remarks;
    bool failedAtLast = false;
    bool endedByError = false;
    // The folders the uninstaller takes once the installer's own files are gone.
    QStringList uninstallerFolders;
};

// The standard installer: its own files, the page set and the Next navigation of every
// mode.
class InstallStandardInstallerApplication : public InstallApplication {
    Q_OBJECT
public:
    // The licence page exists only when the licence text is not empty.
    InstallStandardInstallerApplication(int argc, char** argv, InstallWizard* wizard,
        InstallConfigurationList* configuration, const QString& licenseText);

    // Maps the visible page's id before the Next decision.
    virtual int adjustPage(int id, Mode mode);

    // Install modes show the welcome page. Every maintenance start finds the installation
    // (its settings, else a folder the user picks), reads its record, checks it and shows
    // the removal page.
    void start() override;

public slots:
    void onHelpClicked(InstallWizardDialog* dialog) override;
    void onNextClicked(InstallWizardDialog* dialog) override;

private:
    enum class Operation { None, Install, Modify, Repair, Remove };
    Operation operationFor(int id) const;
    void nextInInstallModes(int id);
    void nextInMaintenanceModes(int id);
    void modify();
    void repair();

    bool busy = false;
};

// The product's installer.
class OrvaneInstallerApplication : public InstallStandardInstallerApplication {
    Q_OBJECT
public:
    using InstallStandardInstallerApplication::InstallStandardInstallerApplication;

public slots:
    void onCancelClicked(InstallWizardDialog* dialog) override;
};

// The program: one instance per user, the macros, the wizard, the product's tree, and the
// hand-over after a removal. Returns 0.
int installerMain(int argc, char** argv);
