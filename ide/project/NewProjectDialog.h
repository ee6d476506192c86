#pragma once

#include "ide/project/templates/TargetDefinitions.h"

#include <QDialog>
#include <QList>
#include <QMap>

class NewProjectTemplate;
class ProjectElement;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;
class QToolButton;
class QTreeWidgetItem;
class TreeDialogListView;

// The "New Project" dialog: project types in a category tree, their templates as icons,
// the project's name and location, and whether it joins the current solution or a new
// one. The templates of the installation's devices and boards are read from its target
// definition files; the main window adds its own.
class NewProjectDialog : public QDialog {
    Q_OBJECT

public:
    NewProjectDialog(QWidget* parent, ProjectElement* solution);
    ~NewProjectDialog() override;

    // Files the template's group in the tree and offers it; the dialog does not own it.
    // Templates added from outside stay offered when the grouping changes.
    void addTemplate(NewProjectTemplate* t);
    void loadTargetDefinitions();
    void readTargetDefinitions(QDomNode node);
    void addConfiguration(ProjectElement* solution, ProjectElement* project, const QString& name);

    GroupingMode groupingMode() const { return mode; }
    const QMap<QString, QDomNode>& configurations() const { return definitions.configurations(); }
    // "file:line:column: reason" for each target definition file the dialog could not read.
    const QStringList& targetDefinitionErrors() const { return definitions.errors(); }
    const QList<NewProjectTemplate*>& templateList() const { return templates; }
    // The template of the current icon; null for a folder icon or none.
    NewProjectTemplate* currentTemplate() const;

    TreeDialogListView* categoryTree() const { return categories; }
    QListWidget* templateView() const { return view; }
    QLineEdit* nameLineEdit() const { return nameEdit; }
    QLineEdit* locationLineEdit() const { return locationEdit; }
    QLabel* descriptionText() const { return descriptionLabel; }
    QPushButton* okPushButton() const { return okButton; }
    QRadioButton* newSolutionRadio() const { return newSolutionButton; }
    QRadioButton* addToSolutionRadio() const { return addToSolutionButton; }
    QToolButton* groupingButton(GroupingMode m) const;

public slots:
    void setCurrentPage(const QString& group, const QString& name);
    void browseClicked();
    void onGroupChanged();
    void refresh();
    void iconDoubleClicked(QListWidgetItem* item);
    void deviceToggled(bool on);
    void familyToggled(bool on);
    void manufacturerToggled(bool on);
    void alphabeticToggled(bool on);
    void accept() override;

private:
    void regroup(GroupingMode m, bool on);
    void fileTemplate(NewProjectTemplate* t);

    QList<NewProjectTemplate*> templates;
    QList<NewProjectTemplate*> outsideTemplates;
    QList<NewProjectTemplate*> ownTemplates;
    QMap<QListWidgetItem*, NewProjectTemplate*> itemMap;
    TargetDefinitions definitions;
    TreeDialogListView* categories;
    QListWidget* view;
    QPushButton* okButton;
    QPushButton* cancelButton;
    QLabel* nameLabel;
    QLineEdit* nameEdit;
    QLabel* locationLabel;
    QLineEdit* locationEdit;
    QPushButton* browseButton;
    QLabel* descriptionLabel;
    QRadioButton* newSolutionButton;
    QRadioButton* addToSolutionButton;
    ProjectElement* solution;
    bool hasTemplates = false;
    QToolButton* deviceButton;
    QToolButton* familyButton;
    QToolButton* manufacturerButton;
    QToolButton* alphabeticButton;
    GroupingMode mode = GroupingMode::GroupByFamily;
};
