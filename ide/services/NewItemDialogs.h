#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class ProjectElement;
class QPixmap;
class QWidget;

// What the main window puts into the New File and New Project dialogs, which the project
// step makes. Without a registered maker the commands do nothing.

struct NewFileTemplateInfo {
    QString group;
    QString name;
    QString description;
    // Without the dot.
    QString extension;
    const QPixmap* image = nullptr;
};

// A solution template; an empty-solution template makes no project, and its project type
// is its name.
struct NewProjectTemplateInfo {
    QString group;
    QString name;
    QString projectType;
    QString description;
    const QPixmap* image = nullptr;
    bool emptySolution = false;
};

class NewFileDialogInterface {
public:
    virtual ~NewFileDialogInterface() = default;
    virtual void addTemplate(const NewFileTemplateInfo& entry) = 0;
    virtual void setCurrentGroup(const QString& group) = 0;
    // Runs modally; an accepted dialog makes the file from the chosen template.
    virtual int exec() = 0;
};

class NewProjectDialogInterface {
public:
    virtual ~NewProjectDialogInterface() = default;
    virtual void addTemplate(const NewProjectTemplateInfo& entry) = 0;
    virtual void setCurrentPage(const QString& group, const QString& name) = 0;
    virtual int exec() = 0;
    // The target definition or template files the dialog passed over, each as
    // "file:line:column: reason".
    virtual QStringList unreadFiles() const { return {}; }
};

// What the Project menu's additions need of the project explorer, which the program
// installs over its explorer. Without one there is no current element and nothing is added.
class ExplorerSelection {
public:
    virtual ~ExplorerSelection() = default;
    // The element of the explorer's current row; null when there is none.
    virtual ProjectElement* currentElement() const = 0;
    // Whether a folder may be made under the current row.
    virtual bool newFolderAvailable() const = 0;
    // Adds the files under the target's row, each an undoable step, in order.
    virtual void addFiles(ProjectElement* target, const QStringList& paths) = 0;
};

namespace ShellServices {

// A null pointer removes the installed explorer.
void setExplorerSelection(ExplorerSelection* selection);
ExplorerSelection* explorerSelection();

// The project the new file joins (null: none), the solution a new project joins (null: a
// new solution is made).
using NewFileDialogMaker = std::function<std::unique_ptr<NewFileDialogInterface>(
    QWidget* parent, ProjectElement* target)>;
using NewProjectDialogMaker = std::function<std::unique_ptr<NewProjectDialogInterface>(
    QWidget* parent, ProjectElement* solution)>;
void setNewFileDialogMaker(NewFileDialogMaker maker);
NewFileDialogMaker newFileDialogMaker();
void setNewProjectDialogMaker(NewProjectDialogMaker maker);
NewProjectDialogMaker newProjectDialogMaker();

} // namespace ShellServices
