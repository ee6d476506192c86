#pragma once

#include <QDialog>

#include <memory>
#include <vector>

class ProjectElement;
class ProjectPropertyOperations;
class ProjectSystem;
class ProjectWindow;
class PropertyValueList;
class QComboBox;
class QPushButton;
class QTreeWidgetItem;
class VindleLabel;
class VindleListView;
class VindleTabGroup;

// Every property of any element of the solution in one configuration, one grid per
// property group. Every edit is staged until OK.
class ProjectOptionsDialog : public QDialog {
    Q_OBJECT

public:
    // buildConfiguration is the main window's: the configuration shown first when listed.
    ProjectOptionsDialog(QWidget* parent, ProjectWindow& explorer, ProjectSystem& projects,
        const QString& buildConfiguration);
    ~ProjectOptionsDialog() override;

    VindleListView* elementTree = nullptr;
    QComboBox* configurationBox = nullptr;
    VindleTabGroup* tabGroup = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;
    VindleLabel* description = nullptr;

public slots:
    void currentChanged();
    void updateDescription();
    void accept() override;
    void reject() override;

private:
    // Widens the tab group until every tab's caption shows whole.
    void fitTabs();
    void addElementItems(ProjectElement* first, QTreeWidgetItem* parent);
    void dropLists();

    ProjectWindow& explorer;
    ProjectSystem& projects;
    std::unique_ptr<ProjectPropertyOperations> operations;
    // The element's values (owned here) and the per-group lists over them that the grids
    // show; both live until the next rebuild.
    std::unique_ptr<PropertyValueList> values;
    std::vector<std::unique_ptr<PropertyValueList>> groups;
};
