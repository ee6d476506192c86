#pragma once

#include "ide/widgets/VindleListView.h"

#include <QDialog>

class ProjectElement;
class ProjectSystem;
class QCheckBox;
class QPushButton;

// A row of the configurations tree: a solution, or one of its configurations.
class ConfigurationListViewItem : public VindleListViewItem {
public:
    ConfigurationListViewItem(
        QTreeWidgetItem* parent, QTreeWidgetItem* after, ProjectElement* element);
    ConfigurationListViewItem(QTreeWidget* parent, QTreeWidgetItem* after, ProjectElement* element);
    ConfigurationListViewItem(QTreeWidgetItem* parent, QTreeWidgetItem* after, const QString& text,
        ProjectElement* element);

    ProjectElement* element;
};

// A check-box row that remembers whether the user toggled it since the dialog set it.
class ProjectConfigurationsCheckListItem : public QTreeWidgetItem {
public:
    ProjectConfigurationsCheckListItem(QTreeWidget* parent, const QString& text);

    bool isOn() const { return checkState(0) == Qt::Checked; }
    // Sets the state as the program, not the user: the changed flag is cleared.
    void setOn(bool on);
    void setData(int column, int role, const QVariant& value) override;

    bool changed = false;
};

// Adds and removes the build configurations of the open solution and the solutions linked
// into it, chooses what each inherits and which are hidden from configuration lists. Edits
// go straight into the solution: there is nothing to cancel.
class ProjectConfigurationsDialog : public QDialog {
    Q_OBJECT

public:
    ProjectConfigurationsDialog(QWidget* parent, ProjectSystem& projects);

    VindleListView* configurationTree = nullptr;
    VindleListView* inheritsList = nullptr;
    QCheckBox* hiddenCheck = nullptr;
    QPushButton* newButton = nullptr;
    QPushButton* removeButton = nullptr;
    QPushButton* okButton = nullptr;
    ProjectElement* currentSolution = nullptr;
    ProjectElement* currentConfiguration = nullptr;

public slots:
    void currentChanged(QTreeWidgetItem* item);
    void addClicked();
    void deleteClicked();
    void accept() override;

private:
    void storeConfiguration();
    void addSolutionItems(QTreeWidgetItem* parent, ProjectElement* element);
    void rebuildList();
    void setControls(bool solution, bool configuration);

    ProjectSystem& projects;
};
