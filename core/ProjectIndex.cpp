// The name spaces of projects across linked solutions, and the order projects build in.
#include "core/ProjectSystem.h"

#include <QSet>

void ProjectSystem::rebuildProjectIndex()
{
    solutionMap_.clear();
    if (!root_) {
        projectNames_.clear();
        solutionNames_.clear();
        return;
    }
    root_->projectIndex().clear();
    indexProjects(root_->projectIndex(), QString(), root_);
    solutionMap_.insert(root_->name(), root_);
    root_->resolveInheritedConfigurations();
    // Map keys come out sorted.
    projectNames_ = root_->projectIndex().keys();
    solutionNames_ = solutionMap_.keys();
}

void ProjectSystem::indexProjects(
    QMap<QString, ProjectElement*>& index, const QString& prefix, ProjectElement* solution)
{
    for (ProjectElement* c = solution->firstChild(); c; c = c->nextSibling()) {
        if (c->kind() == ProjectElement::Project) {
            QString key = c->name();
            if (!prefix.isEmpty())
                key += u'(' + prefix + u')';
            index.insert(key, c);
        } else if (c->kind() == ProjectElement::Solution) {
            const QString path = prefix.isEmpty() ? c->name() : prefix + u',' + c->name();
            solutionMap_.insert(path, c);
            indexProjects(index, path, c);
            c->projectIndex().clear();
            indexProjects(c->projectIndex(), QString(), c);
            c->resolveInheritedConfigurations();
        }
    }
}

const QMap<QString, ProjectElement*>& ProjectSystem::projectIndex(const ProjectElement* node) const
{
    static const QMap<QString, ProjectElement*> none;
    if (node && node->kind() == ProjectElement::Solution)
        return node->projectIndex();
    return root_ ? root_->projectIndex() : none;
}

QString ProjectSystem::projectName(const ProjectElement* node) const
{
    if (!root_)
        return QString();
    const auto& index = root_->projectIndex();
    for (auto it = index.constBegin(); it != index.constEnd(); ++it) {
        if (it.value() == node)
            return it.key();
    }
    return QString();
}

ProjectElement* ProjectSystem::findProject(const ProjectElement* node, const QString& name)
{
    const ProjectElement* s = node ? node->solution() : nullptr;
    while (s) {
        if (ProjectElement* found = s->projectIndex().value(name, nullptr))
            return found;
        s = s->parent() ? s->parent()->solution() : nullptr;
    }
    return nullptr;
}

QList<ProjectElement*> ProjectSystem::projectDependencies(
    const ProjectElement* project, const QString& configName) const
{
    QList<ProjectElement*> result;
    const QStringList names = lookupProperty(project, projectDependencies_.get(), configName)
                                  .split(u';', Qt::SkipEmptyParts);
    for (const QString& name : names) {
        if (ProjectElement* found = findProject(project, name))
            result.append(found);
    }
    return result;
}

QList<ProjectElement*> ProjectSystem::buildOrder(
    const ProjectElement* node, const QString& configName) const
{
    QList<ProjectElement*> result;
    QSet<const ProjectElement*> listed;
    QSet<const ProjectElement*> inProgress;
    auto visit = [&](auto& self, ProjectElement* p) -> void {
        if (listed.contains(p) || inProgress.contains(p))
            return;
        inProgress.insert(p);
        for (ProjectElement* dependency : projectDependencies(p, configName))
            self(self, dependency);
        inProgress.remove(p);
        listed.insert(p);
        result.append(p);
    };
    if (!node)
        return result;
    if (node->kind() == ProjectElement::Solution) {
        for (ProjectElement* p : node->projectIndex())
            visit(visit, p);
    } else if (node->kind() == ProjectElement::Project) {
        visit(visit, const_cast<ProjectElement*>(node));
    }
    return result;
}

QList<ProjectElement*> ProjectSystem::dependencyList(
    const ProjectElement* project, const QString& configName) const
{
    QList<ProjectElement*> result;
    auto visit = [&](auto& self, ProjectElement* p) -> void {
        if (result.contains(p))
            return;
        result.append(p);
        for (ProjectElement* dependency : projectDependencies(p, configName))
            self(self, dependency);
    };
    visit(visit, const_cast<ProjectElement*>(project));
    return result;
}
