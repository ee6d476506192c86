#pragma once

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
class ProjectWindow : public QWidget, public SessionObject {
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

    QString propertyConfiguration;

public slots:
    ProjectItem* findNode(ProjectElement* element, QTreeWidgetItem* from) const;
    // Brings the rows' texts up to date with the model.
    virtual void refresh();

private:
    ProjectSystem& projects;
    ExplorerServices* services;
    ProjectListView* list;
};
