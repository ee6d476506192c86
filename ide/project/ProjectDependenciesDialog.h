#pragma once

#include <QDialog>
#include <QTreeWidgetItem>

class ProjectElement;
class ProjectItem;
class ProjectSystem;
class QAction;
class QComboBox;
class QListWidget;
class QTabWidget;
class QTreeWidget;
class VindleListView;

// A project that the selected one may depend on; its check box says whether it does.
class DependencyCheckItem : public QTreeWidgetItem {
public:
    DependencyCheckItem(const QString& text, ProjectElement* project, bool on);
    ~DependencyCheckItem() override;

    bool isOn() const { return checkState(0) == Qt::Checked; }

    ProjectElement* project;
};

// Which projects each project depends on, per configuration and in order, and the build
// order that follows. A dependency that would close a cycle is never offered. Every edit is
// staged until OK.
class ProjectDependenciesDialog : public QDialog {
    Q_OBJECT

public:
    ProjectDependenciesDialog(
        QWidget* parent, ProjectSystem& projects, ProjectElement* project, bool showDependencies);

    QTabWidget* tabs = nullptr;
    QComboBox* configurationBox = nullptr;
    QTreeWidget* dependencyList = nullptr;
    VindleListView* projectTree = nullptr;
    QWidget* buildOrderPage = nullptr;
    QListWidget* buildOrderList = nullptr;
    ProjectElement* currentElement = nullptr;
    QString currentConfiguration;
    ProjectItem* projectItem = nullptr;
    QAction* moveUpAction = nullptr;
    QAction* moveDownAction = nullptr;

public slots:
    void refresh();
    void refreshBuildOrder();
    void dependencyChanged(QTreeWidgetItem* item);
    void accept() override;
    void reject() override;
    void currentChanged(QTreeWidgetItem* item);
    void moveUp();
    void moveDown();
    void dependencySelected(QTreeWidgetItem* item);

private:
    void refreshDependencies();
    void moveCurrent(int by);

    ProjectSystem& projects;
};
