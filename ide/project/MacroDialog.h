#pragma once

#include <QDialog>

class ProjectElement;
class ProjectItem;
class ProjectSystem;
class PropertyClass;
class QComboBox;
class QTabWidget;
class QTextEdit;
class QTreeWidgetItem;
class VindleLabel;
class VindleListView;

// The macros that $(name) references can use, one name=value per line: the program's own
// (read-only), the global ones kept in the environment, and a solution's or project's own
// per configuration. Project edits are staged until OK; global ones are written at OK.
class MacroDialog : public QDialog {
    Q_OBJECT

public:
    MacroDialog(QWidget* parent, ProjectSystem& projects, ProjectElement* project);

    QTabWidget* tabs = nullptr;
    QTextEdit* globalText = nullptr;
    QTextEdit* systemText = nullptr;
    QWidget* projectPage = nullptr;
    VindleListView* projectTree = nullptr;
    QTextEdit* projectText = nullptr;
    VindleLabel* description = nullptr;
    QComboBox* configurationBox = nullptr;
    ProjectElement* currentElement = nullptr;
    QString currentConfiguration;
    bool modified = false;
    ProjectItem* projectItem = nullptr;
    PropertyClass* macrosProperty = nullptr;

public slots:
    void tabChanged(QWidget* page);
    void configurationChanged();
    void projectTextChanged();
    void currentChanged(QTreeWidgetItem* item);
    void accept() override;
    void reject() override;

private:
    void storeProjectMacros();
    void loadProjectMacros();

    ProjectSystem& projects;
};
