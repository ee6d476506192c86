#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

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
    ~InstallApplication() override;

    // None before one is made and after it is destroyed.
    static InstallApplication* instance();
    // The text with every installer macro expanded.
    static QString expandMacros(const QString& text);

    Mode mode() const { return currentMode; }
    InstallWizard* wizard() const { return frame; }
    InstallConfigurationList* configuration() const { return root; }
    // 1 completed, 0 failed, 2 removed.
    int status() const { return outcome; }
    const QList<InstallWizardDialog*>& history() const { return shown; }
    // What the progress page shows: 0 installing, 1 removing, 4 checking.
    int progressState() const { return progressMode; }

    virtual void start();
    // 1 on the progress page, 2 on the completion or failure page, else 0.
    virtual int pageKind();

    // Shows the progress page in the state and lets pending events run.
    void showProgress(int state);
    // The result pages, titled by mode; the message is a template.
    void showComplete(const QString& message);
    void showFailed(const QString& message);
    // The operations: each shows the progress page, walks the tree and ends on a result
    // page; true when the walk succeeded.
    bool installAll();
    bool removeAll();

public slots:
    // Ends the installer by throwing InstallShutdownException.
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

private:
    InstallWizard* frame;
    InstallConfigurationList* root;
    QList<InstallWizardDialog*> shown;
    // Not a mode until the constructor sets the first one, which is then announced.
    Mode currentMode = Mode(-1);
    int progressMode = 0;
};

// The standard installer: its own files, the page set and the Next navigation of every
// mode.
class InstallStandardInstallerApplication : public InstallApplication {
    Q_OBJECT
public:
    // The licence page exists only when the licence text is not empty.
    InstallStandardInstallerApplication(int argc, char** argv, InstallWizard* wizard,
        InstallConfigurationList* configuration, const QString& licenseText);

    // The templates of the files the running installer is made of.
    const QStringList& ownFiles() const { return installerFiles; }

    // Maps the visible page's id before the Next decision.
    virtual int adjustPage(int id, Mode mode);

public slots:
    void onHelpClicked(InstallWizardDialog* dialog) override;
    void onNextClicked(InstallWizardDialog* dialog) override;

private:
    void nextInInstallModes(int id);
    void modify();
    void repair();

    QStringList installerFiles;
};
