#pragma once

#include <QString>

#include <functional>
#include <memory>

class ProjectElement;
class QPixmap;
class QWidget;

// What the main window puts into the New File and New Project dialogs, which the project
// step makes. Without a registered maker the commands do nothing.

struct NewFileTemplate {
    QString group;
    QString name;
    QString description;
    // Without the dot.
    QString extension;
    const QPixmap* image = nullptr;
};

// A solution template; an empty-solution template makes no project, and its project type
// is its name.
struct NewProjectTemplate {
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
    virtual void addTemplate(const NewFileTemplate& entry) = 0;
    virtual void setCurrentGroup(const QString& group) = 0;
    // Runs modally; an accepted dialog makes the file from the chosen template.
    virtual int exec() = 0;
};

class NewProjectDialogInterface {
public:
    virtual ~NewProjectDialogInterface() = default;
    virtual void addTemplate(const NewProjectTemplate& entry) = 0;
    virtual void setCurrentPage(const QString& group, const QString& name) = 0;
    virtual int exec() = 0;
};

namespace ShellServices {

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
