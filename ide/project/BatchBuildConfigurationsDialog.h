#pragma once

#include <QDialog>
#include <QTreeWidgetItem>

class ProjectElement;
class ProjectSystem;
class QComboBox;
class VindleListView;

// A configuration offered for a batch build; the flag records the user's toggles only.
class BatchBuildCheckListItem : public QTreeWidgetItem {
public:
    BatchBuildCheckListItem(QTreeWidget* parent, const QString& text);

    bool isOn() const { return checkState(0) == Qt::Checked; }
    // Sets the state as the program, not the user: the changed flag is cleared.
    void setOn(bool on);
    void setData(int column, int role, const QVariant& value) override;

    bool changed = false;
};

// Chooses, for the solution and each project, the configurations a batch build builds.
// Every edit is staged until OK.
class BatchBuildConfigurationsDialog : public QDialog {
    Q_OBJECT

public:
    BatchBuildConfigurationsDialog(QWidget* parent, ProjectSystem& projects);

    ProjectElement* currentElement = nullptr;
    QString currentConfiguration;
    VindleListView* projectTree = nullptr;
    VindleListView* configurationList = nullptr;
    QComboBox* configurationBox = nullptr;

public slots:
    void refresh();
    void currentChanged(QTreeWidgetItem* item);
    void batchBuildChanged(QTreeWidgetItem* item);
    void accept() override;
    void reject() override;

private:
    ProjectSystem& projects;
};
