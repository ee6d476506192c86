#pragma once

#include <QObject>
#include <QPixmap>
#include <QString>

class ProjectElement;

// One entry of the New Project dialog: its category, name, project type, description and
// icon, and how it creates the project. Owned by its QObject parent.
class NewProjectTemplate : public QObject {
public:
    NewProjectTemplate(QObject* parent, const QString& group, const QString& name,
        const QString& type, const QString& description, const QPixmap& icon);

    virtual QString group() const { return group_; }
    virtual QString name() const { return name_; }
    virtual QString type() const { return type_; }
    virtual QString description() const { return description_; }
    virtual QPixmap icon() const { return icon_; }
    // Adds a project of the template's type under the solution; "Executable" and
    // "Library" first make sure the solution has "Debug" and "Release". The new project,
    // or null when none was made.
    virtual ProjectElement* create(
        ProjectElement* solution, const QString& name, const QString& directory);

private:
    QString group_;
    QString type_;
    QString name_;
    QString description_;
    QPixmap icon_;
};

// "Empty Solution": the dialog makes the solution; the template adds no project.
class NewEmptySolutionTemplate : public NewProjectTemplate {
public:
    NewEmptySolutionTemplate(
        QObject* parent, const QString& group, const QString& name, const QString& description);

    ProjectElement* create(
        ProjectElement* solution, const QString& name, const QString& directory) override;
};
