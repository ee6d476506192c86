#pragma once

#include "core/Path.h"

#include <QDateTime>
#include <QFileInfo>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

class QDomElement;

// One node of a solution tree: the solution, its configurations, projects, folders and
// files. A node keeps its settings as text properties; per-configuration settings live
// in Configuration children (one per configuration name, plus "Common" for all).
//
// A node owns its children. While a change set is open (beginChanges) edits are staged
// and every read sees the staged state; commitChanges turns them into direct edits.
class ProjectElement {
public:
    enum Kind : qint32 {
        Solution = 0,
        Configuration = 1,
        Project = 2,
        Folder = 3,
        File = 4,
        // A tag that names no kind: such nodes are built as read but are none of the above.
        Unknown = -1,
    };

    // An empty node whose kind is named by its tag text ("solution", "project", ...).
    explicit ProjectElement(const QString& tag);
    // Copies the kind and the properties only: no links, times, staging or flags.
    ProjectElement(const ProjectElement& other);
    ProjectElement& operator=(const ProjectElement&) = delete;
    ~ProjectElement();

    Kind kind() const { return kind_; }
    // The tag text of the kind; a null text for a node of no known kind.
    QString typeName() const;
    static QString typeName(qint32 kind);

    ProjectElement* parent() const { return parent_; }
    ProjectElement* nextSibling() const { return nextSibling_; }
    ProjectElement* firstChild() const { return firstChild_; }

    // Links the child at the end; a Configuration child is indexed under its current name.
    void appendChild(ProjectElement* child);
    // Unlinks the child without destroying it; it keeps its own links.
    void removeChild(ProjectElement* child);

    // The nearest node of that kind, starting with this one and going up.
    ProjectElement* project();
    ProjectElement* solution();
    const ProjectElement* solution() const;

    ProjectElement* findFolder(const QString& name) const;
    ProjectElement* findConfiguration(const QString& name) const;
    ProjectElement* findFile(const QString& fileName) const;
    // The Configuration child indexed under the name (the name it had when appended).
    ProjectElement* configuration(const QString& name) const;
    const QMap<QString, ProjectElement*>& configurationIndex() const { return configurationIndex_; }

    QString name() const { return property(QStringLiteral("Name")); }
    void setName(const QString& name) { setProperty(QStringLiteral("Name"), name); }
    QString fileName() const { return property(QStringLiteral("file_name")); }

    bool hasProperty(const QString& name) const;
    QString property(const QString& name) const;
    void setProperty(const QString& name, const QString& value);
    void removeProperty(const QString& name);
    bool changeTime(const QString& name, QDateTime& time) const;

    // The committed properties, as a solution file stores them.
    const QMap<QString, QString>& properties() const { return properties_; }
    // Stores a value as read from a file: no change time, no modified flag.
    void loadProperty(const QString& name, const QString& value)
    {
        properties_.insert(name, value);
    }
    // One own property per attribute, stored as read (no change time, flag unchanged).
    void readAttributes(const QDomElement& element);
    // One attribute per committed own property, in property-name order.
    void writeAttributes(QDomElement& element) const;
    const QMap<QString, QDateTime>& changeTimes() const { return changeTimes_; }
    void clearChangeTimes() { changeTimes_.clear(); }
    const QMap<QString, QString>& stagedSets() const { return stagedSets_; }
    const QSet<QString>& stagedRemovals() const { return stagedRemovals_; }
    bool isStaging() const { return staging_; }

    bool isModified() const { return modified_; }
    void setModified(bool modified) { modified_ = modified; }

    // Change sets over this node and its whole subtree.
    void beginChanges();
    void commitChanges();
    void discardChanges();

    // Appends this node's own value of propName in its configuration configName to
    // text (joined by ";" when text is not empty). Returns whether there was one.
    bool configurationProperty(
        const QString& configName, const QString& propName, QString& text) const;
    void removeConfigurationProperty(const QString& propName, const QString& configName);
    // Whether the configuration's value was edited after time (changed) or, edited
    // before it, is still an own value. False when it never was edited.
    bool configurationChangedSince(const QString& configName, const QString& propName,
        const QDateTime& time, bool& changed) const;

    // On Solution nodes: rebuilds the inherited-configuration map from the
    // "inherited_configurations" of the Configuration children.
    void resolveInheritedConfigurations();
    const QMap<QString, QStringList>& inheritedConfigurationMap() const
    {
        return inheritedConfigurationMap_;
    }

    // A Solution node read from another solution file.
    bool isLinked() const { return linked_; }
    void setLinked(bool linked) { linked_ = linked; }

    // On Solution nodes: the projects reachable from this solution by index name.
    QMap<QString, ProjectElement*>& projectIndex() { return projectIndex_; }
    const QMap<QString, ProjectElement*>& projectIndex() const { return projectIndex_; }

    // The location of a File node's file (and of a Solution node's file), worked out
    // once from "file_name" and then kept: editing "file_name" later does not move it.
    void resolveFile() const;
    Path filePath() const;
    QFileInfo fileInfo() const;
    // Relative to the project directory; the absolute path when it cannot be relative.
    QString relativeFilePath() const;
    QString projectDirectoryPath() const;
    // Works out the location from f (relative to the project directory or absolute).
    void resolvePaths(const QFileInfo& f) const;
    // Marks the location as known: the path and file information become path; the
    // project directory and relative path texts stay as they are.
    void setAbsoluteFilePath(const QString& path);
    // Stores text as "file_name" as given (no change time) and names the node after it.
    void setFileName(const QString& text);
    // Stores the name the project system writes for path: relative to the project
    // directory, "$(VindleDir)/..." inside the installation, else absolute.
    void setFilePath(const QString& path);

private:
    ProjectElement* parent_ = nullptr;
    ProjectElement* nextSibling_ = nullptr;
    ProjectElement* firstChild_ = nullptr;
    ProjectElement* lastChild_ = nullptr;
    QMap<QString, ProjectElement*> configurationIndex_;
    Kind kind_ = Unknown;
    QMap<QString, QString> properties_;
    bool modified_ = false;
    QMap<QString, QDateTime> changeTimes_;
    QMap<QString, QString> stagedSets_;
    QSet<QString> stagedRemovals_;
    bool staging_ = false;
    // A Configuration child appended while a change set was open: discarding the set
    // removes it again, so a cancelled edit leaves no empty configuration behind.
    bool addedInChanges_ = false;
    bool linked_ = false;
    QMap<QString, ProjectElement*> projectIndex_;
    QMap<QString, QStringList> inheritedConfigurationMap_;
    // The location is a cache that readers fill on first use.
    mutable bool pathsResolved_ = false;
    mutable Path path_;
    mutable QFileInfo fileInformation_;
    mutable QString projectDirectory_;
    mutable QString relativePath_;
};
