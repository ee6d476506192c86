#pragma once

#include "installer/InstallApplication.h"
#include "installer/InstallWizardDialog.h"

#include <QObject>
#include <QTreeWidgetItem>

class InstallConfigurationItem;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QTreeWidget;

// The pages that collect the user's choices before an installation. They write the
// choices straight into the installer's macros or into the components.

// The licence text and the two answers; Next stays disabled until one is chosen, and only
// acceptance lets the installation go on.
class InstallLicenseAgreementDialog : public InstallWizardDialog {
    Q_OBJECT
public:
    InstallLicenseAgreementDialog(InstallApplication* application, const QString& licenseText);
    bool accepted() const { return agreed; }
    QButtonGroup* buttons() const { return group; }

public slots:
    void buttonSelected(int id);

private:
    QButtonGroup* group;
    bool agreed = false;
};

class InstallHelpDialog : public InstallWizardDialog {
    Q_OBJECT
public:
    explicit InstallHelpDialog(InstallApplication* application);
};

// The folder to install to, kept in the macro DestDir as it is typed.
class InstallChooseDestinationDialog : public InstallWizardDialog {
    Q_OBJECT
public:
    explicit InstallChooseDestinationDialog(InstallApplication* application);
    QLineEdit* lineEdit() const { return edit; }

public slots:
    void browse();
    void textChanged(const QString& text);

private:
    QLineEdit* edit;
};

// The menu folder, kept in the macro ProgramFolderDir as it is typed.
class InstallProgramFolderDialog : public InstallWizardDialog {
    Q_OBJECT
public:
    explicit InstallProgramFolderDialog(InstallApplication* application);
    QLineEdit* lineEdit() const { return edit; }

public slots:
    void textChanged(const QString& text);

private:
    QLineEdit* edit;
};

// The installation type, which is the installation mode.
class InstallConfigurationDialog : public InstallWizardDialog {
    Q_OBJECT
public:
    explicit InstallConfigurationDialog(InstallApplication* application);
    QButtonGroup* buttons() const { return group; }
    using InstallWizardDialog::update;

public slots:
    void update(int id);
    void installationModeChanged(InstallApplication::Mode mode);

private:
    QButtonGroup* group;
};

class InstallConfigurationItemCheckBox;

// A page of check boxes, one for each component of a kind; the description of the row
// selected stands below the list.
class InstallCheckBoxDialog : public InstallTextDialog {
    Q_OBJECT
public:
    InstallCheckBoxDialog(InstallApplication* application, const QString& title,
        const QString& subtitle, const QString& text);

    InstallConfigurationItemCheckBox* addItem(
        const QString& name, const QString& description, InstallConfigurationItem* item);
    int itemCount() const;
    QTreeWidget* listView() const { return list; }
    QLabel* descriptionLabel() const { return descriptionText; }

public slots:
    void selectionChanged();

protected:
    // Every component of the tree whose class inherits the class, in tree order.
    QList<InstallConfigurationItem*> collect(const char* className) const;

private:
    QTreeWidget* list;
    QLabel* descriptionText;
};

// One row: it shows whether its component will be installed and passes the user's
// clicks to it.
class InstallConfigurationItemCheckBox : public QObject, public QTreeWidgetItem {
    Q_OBJECT
public:
    InstallConfigurationItemCheckBox(QTreeWidget* list, const QString& name,
        const QString& description, InstallConfigurationItem* item);

    InstallConfigurationItem* component() const { return item; }
    const QString& description() const { return about; }
    // Called by the list when the user toggled the box.
    void stateChanged();

public slots:
    void willInstallChanged(int willInstall);

private:
    void follow(bool willInstall);

    InstallConfigurationItem* item;
    QString about;
    bool following = false;
};

class InstallAssociateFilesDialog : public InstallCheckBoxDialog {
    Q_OBJECT
public:
    explicit InstallAssociateFilesDialog(InstallApplication* application);
};

class InstallEnvironmentVariablesDialog : public InstallCheckBoxDialog {
    Q_OBJECT
public:
    explicit InstallEnvironmentVariablesDialog(InstallApplication* application);
};

class InstallOptionalDialog : public InstallCheckBoxDialog {
    Q_OBJECT
public:
    explicit InstallOptionalDialog(InstallApplication* application);
};
