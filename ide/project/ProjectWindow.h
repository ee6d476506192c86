#pragma once

#include "ide/shell/services/ActiveProjectServices.h"
#include "ide/shell/services/SessionObject.h"

#include <QString>
#include <QWidget>

class ExplorerServices;
class ProjectElement;
class ProjectItem;
class ProjectListView;
class ProjectSystem;
class QTreeWidgetItem;

// The project explorer: the open solution as a tree of its projects, folders and files.
class ProjectWindow : public QWidget, public SessionObject, public ActiveProjectServices {
    Q_OBJECT

public:
    ProjectWindow(ProjectSystem& projects, ExplorerServices* services, QWidget* parent = nullptr);

    ProjectListView* listView() const { return list; }

    // Opens the solution and rebuilds the tree; false after reporting why it could not be
    // loaded, with the tree left as it was.
    bool loadSolution(const QString& path);
    ProjectItem* addItems(ProjectElement* first, ProjectItem* parent);
    ProjectItem* addElementItems(ProjectElement* element);
    ProjectItem* findItem(ProjectElement* element) const;
    ProjectItem* findOutputFilesItem(ProjectElement* element) const;
    static ProjectItem* findItemOfKind(ProjectItem* start, int kind);
    static bool contains(ProjectItem* root, ProjectItem* row);
    static QTreeWidgetItem* previousSibling(QTreeWidgetItem* row);
    static bool hasChildNamed(ProjectElement* element, const QString& name);
    ProjectItem* findItemByPath(ProjectItem* start, const QStringList& names, int index) const;

    void saveSession(QDomDocument& document, QDomElement& element) override;
    void loadSession(const QDomDocument& document, const QDomElement& element) override;

    ProjectItem* currentItem() const;
    ProjectElement* currentElement() const;
    ProjectElement* activeProject() const override;
    ProjectItem* activeProjectItem() const { return activeItem; }
    QString activeProjectName() const;
    void setActiveProjectItem(ProjectItem* item);

    QString propertyConfiguration;

signals:
    void activeProjectChanged(ProjectElement* project);

public slots:
    ProjectItem* getTopProjectItem() const;
    ProjectItem* selectNode(ProjectElement* element);
    void setActiveProject();
    void setActiveProject(const QString& name);
    void setActiveProject(ProjectElement* element);

    void copyFileLocally();
    void excludeFromBuild(bool on);
    void addToFavorites();

    bool canCut() const;
    bool canDelete() const { return canCut(); }
    bool canCopy() const { return canCut(); }
    bool canRename() const;
    bool newFolderAvailable() const;
    bool newClassAvailable() const;
    bool newPackageAvailable() const;

    ProjectItem* findNode(ProjectElement* element, QTreeWidgetItem* from) const;
    // Brings the rows' texts up to date with the model.
    virtual void refresh();

private:
    ProjectSystem& projects;
    ExplorerServices* services;
    ProjectListView* list;
    ProjectItem* activeItem = nullptr;
};
