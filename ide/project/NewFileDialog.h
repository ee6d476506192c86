#pragma once

#include <QDialog>
#include <QList>
#include <QMap>

class NewFileTemplate;
class ProjectElement;
class ProjectItem;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;
class TreeDialogListView;

// The "New File" dialog: file templates by category, the new file's name and location,
// and whether it joins the current project.
class NewFileDialog : public QDialog {
    Q_OBJECT

public:
    NewFileDialog(QWidget* parent, ProjectItem* item);

    // Files the template's group in the tree and offers it; the dialog does not own it.
    void addTemplate(NewFileTemplate* t);
    NewFileTemplate* currentTemplate() const;

    TreeDialogListView* categoryTree() const { return categories; }
    QListWidget* templateView() const { return view; }
    QLineEdit* nameLineEdit() const { return nameEdit; }
    QLineEdit* locationLineEdit() const { return locationEdit; }
    QLabel* descriptionText() const { return descriptionLabel; }
    QPushButton* okPushButton() const { return okButton; }
    QRadioButton* notLinkedRadio() const { return notLinkedButton; }
    QRadioButton* addToProjectRadio() const { return addToProjectButton; }

public slots:
    void setCurrentGroup(const QString& group);
    void browseClicked();
    void onGroupChanged();
    void onItemChanged();
    void textChanged();
    void accept() override;

private:
    QList<NewFileTemplate*> templates;
    QMap<QListWidgetItem*, NewFileTemplate*> itemMap;
    TreeDialogListView* categories;
    QListWidget* view;
    QPushButton* okButton;
    QPushButton* cancelButton;
    QLineEdit* nameEdit;
    QLineEdit* locationEdit;
    QPushButton* browseButton;
    QLabel* descriptionLabel;
    QLabel* nameLabel;
    QLabel* locationLabel;
    QRadioButton* notLinkedButton;
    QRadioButton* addToProjectButton;
    ProjectItem* projectItem;
};
