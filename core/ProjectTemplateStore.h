#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class ProjectElement;
class ProjectSystem;
class QDomNode;

// One node of the project template file, copied from the preprocessed document. A node
// owns its children.
class TemplateNode {
public:
    TemplateNode() = default;
    TemplateNode(const TemplateNode&) = delete;
    TemplateNode& operator=(const TemplateNode&) = delete;

    // The element's tag; empty for the document node and for nodes that are not elements.
    const QString& tag() const { return tag_; }
    TemplateNode* parent() const { return parent_; }
    TemplateNode* nextSibling() const { return nextSibling_; }
    TemplateNode* firstChild() const
    {
        return children_.empty() ? nullptr : children_.front().get();
    }
    const QMap<QString, QString>& attributes() const { return attributes_; }
    bool hasAttribute(const QString& name) const { return attributes_.contains(name); }
    // An empty text when the node has no attribute of that name.
    QString attribute(const QString& name) const { return attributes_.value(name); }

    void setTag(const QString& tag) { tag_ = tag; }
    // Copies every attribute of an element; other nodes have none.
    void copyAttributes(const QDomNode& node);
    TemplateNode* appendChild(std::unique_ptr<TemplateNode> child);

private:
    QString tag_;
    TemplateNode* parent_ = nullptr;
    TemplateNode* nextSibling_ = nullptr;
    std::vector<std::unique_ptr<TemplateNode>> children_;
    QMap<QString, QString> attributes_;
};

// The installation's project templates, read once for one opening of a solution, and the
// filling in of project nodes that name a template.
class ProjectTemplateStore {
public:
    // Reads $(VindleDir)/targets/project_templates.xml. A file that is missing or
    // malformed leaves the store empty; nothing is reported. New folders and files are
    // made through system (the program's project system when null).
    explicit ProjectTemplateStore(ProjectSystem* system = nullptr);
    ~ProjectTemplateStore();
    ProjectTemplateStore(const ProjectTemplateStore&) = delete;
    ProjectTemplateStore& operator=(const ProjectTemplateStore&) = delete;

    // The project template of that name (the later of two with the same name), or null.
    const TemplateNode* findProjectTemplate(const QString& name) const;
    // Fills project in from the template: project type, folders, files, properties,
    // property-group choices and build configurations (these on solution).
    void applyProjectTemplate(
        ProjectElement* solution, ProjectElement* project, const TemplateNode* projectTemplate);
    // Applies the run of template items that starts at first to node.
    void applyTemplateChildren(ProjectElement* node, const TemplateNode* first);
    void applyConfigurationTemplate(
        ProjectElement* solution, ProjectElement* project, const QString& name);

    const TemplateNode* root() const { return root_.get(); }

private:
    std::unique_ptr<TemplateNode> buildTemplateTree(const QDomNode& node, int depth);
    void applyConfigurationTemplate(
        ProjectElement* solution, ProjectElement* project, const QString& name, QStringList& chain);
    QString expanded(ProjectElement* node, const QString& text) const;

    ProjectSystem* system_;
    std::unique_ptr<TemplateNode> root_;
    ProjectElement* solution_ = nullptr;
    ProjectElement* project_ = nullptr;
    QMap<QString, const TemplateNode*> projectTemplates_;
    QMap<QString, const TemplateNode*> configurationTemplates_;
    bool tooDeep_ = false;
};
