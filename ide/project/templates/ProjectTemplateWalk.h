#pragma once

#include <QDomNode>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class ProjectElement;
class ProjectSystem;

// The children of a template's "project" element applied to a new project: folders and
// properties at once, and what the user may still choose (files, configurations and the
// settings to offer) collected for the "Project Setup" wizard.
class ProjectTemplateWalk {
public:
    // One "file" element: a file the template writes into the project, or (link) one
    // that exists elsewhere and that the project only refers to.
    struct TemplateInfo {
        QString name;
        QDomNode element;
        ProjectElement* parent = nullptr;
        bool link = false;
    };

    // What creating a file asks of the IDE: opening it in its editor, and warning of a
    // file the template may not write. Both may be left empty.
    struct FileHooks {
        std::function<void(const QString& path)> editFile;
        std::function<void(const QString& text)> warning;
    };

    explicit ProjectTemplateWalk(ProjectSystem& system);

    // Walks node and its following siblings with current as the element they apply to.
    void applyNodes(ProjectElement* current, QDomNode node);
    // Adds the file to the project, writes its content when the template gives one and it
    // may be written, and walks its children with the new file element as current.
    // Returns the new file element.
    ProjectElement* createFile(const TemplateInfo& info, const FileHooks& hooks);

    QStringList settingNames;
    QStringList groupNames;
    QStringList configurationNames;
    QList<TemplateInfo> files;

private:
    void applyElement(ProjectElement* current, const QDomElement& element, int depth);
    void applyRun(ProjectElement* current, QDomNode node, int depth);

    ProjectSystem& system_;
};

// Whether path, once "." and ".." are resolved, lies strictly inside directory with no
// symbolic link on the way below directory (the file itself included).
bool isInsideDirectory(const QString& path, const QString& directory);
