#pragma once

#include <QDomNode>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

class ProjectElement;

// How the new project dialog files the templates of devices and boards.
enum class GroupingMode {
    GroupByDevice = 0,
    GroupByFamily = 1,
    GroupByManufacturer = 2,
    ListAlphabetically = 3
};

// One template that a "project" element of a target definition file offers, filed under
// one category path. The element keeps its preprocessed document alive.
struct TargetTemplate {
    QString group;
    QString name;
    QString type;
    QString description;
    QDomNode element;
};

// The category path of a template without a caption: device, family and makers of the
// "project" element, filed by the mode. Empty when the element names neither a device
// nor a family.
QString targetCategoryPath(const QDomElement& project, GroupingMode mode);

// The installation's target definition files: the project templates of its devices and
// boards and the named build configurations a template may add to a solution.
class TargetDefinitions {
public:
    // Reads $(VindleDir)/targets/project_templates.xml or, when that does not load, every
    // "*.xml" of the subfolders of $(VindleDir)/targets, and appends their templates.
    // Files that do not load are skipped; why is kept in errors().
    void loadTargetDefinitions(GroupingMode mode, QList<TargetTemplate>& templates);
    // Walks the run of siblings that starts at node, with their descendants.
    void readTargetDefinitions(QDomNode node, GroupingMode mode, QList<TargetTemplate>& templates);

    // Adds the named configuration to the solution: new values go on the solution's
    // configuration, values that differ from the solution's own go on the project. Each
    // name is added at most once per call, however its inherited configurations chain.
    void addConfiguration(ProjectElement* solution, ProjectElement* project, const QString& name);

    const QMap<QString, QDomNode>& configurations() const { return configurations_; }
    // "file:line:column: message" for each file that did not load in the last pass.
    const QStringList& errors() const { return errors_; }

private:
    void addConfiguration(ProjectElement* solution, ProjectElement* project, const QString& name,
        QSet<QString>& added);
    bool loadFile(const QString& path, QList<QDomDocument>& documents);

    QMap<QString, QDomNode> configurations_;
    QStringList errors_;
};
