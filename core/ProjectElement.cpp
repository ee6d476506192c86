#include "core/ProjectElement.h"

#include <algorithm>

namespace {

const QString nameKey = QStringLiteral("Name");

const char* const kindTags[] = { "solution", "configuration", "project", "folder", "file" };

ProjectElement::Kind kindOfTag(const QString& tag)
{
    for (qint32 k = 0; k < qint32(std::size(kindTags)); ++k) {
        if (tag == QLatin1String(kindTags[k]))
            return ProjectElement::Kind(k);
    }
    return ProjectElement::Unknown;
}

QStringList sortedKeys(const QSet<QString>& set)
{
    QStringList keys(set.begin(), set.end());
    std::sort(keys.begin(), keys.end());
    return keys;
}

} // namespace

ProjectElement::ProjectElement(const QString& tag)
    : kind_(kindOfTag(tag))
{
}

ProjectElement::ProjectElement(const ProjectElement& other)
    : kind_(other.kind_)
    , properties_(other.properties_)
{
}

ProjectElement::~ProjectElement()
{
    ProjectElement* child = firstChild_;
    while (child) {
        ProjectElement* next = child->nextSibling_;
        delete child;
        child = next;
    }
}

QString ProjectElement::typeName(qint32 kind)
{
    if (kind < 0 || kind >= qint32(std::size(kindTags)))
        return QString();
    return QString::fromLatin1(kindTags[kind]);
}

QString ProjectElement::typeName() const
{
    return typeName(kind_);
}

void ProjectElement::appendChild(ProjectElement* child)
{
    // The last child is kept, so a reader appending thousands of files to one folder does
    // not walk the folder once for each.
    if (!firstChild_)
        firstChild_ = child;
    else
        lastChild_->nextSibling_ = child;
    lastChild_ = child;
    if (child->kind_ == Configuration)
        configurationIndex_.insert(child->name(), child);
    child->parent_ = this;
    child->nextSibling_ = nullptr;
    // A child appended inside an open change set stages its edits with the rest; a
    // configuration counts as a change only once the set is committed.
    if (staging_ && !child->staging_) {
        child->beginChanges();
        child->addedInChanges_ = child->kind_ == Configuration;
    }
    if (!child->addedInChanges_)
        modified_ = true;
}

void ProjectElement::removeChild(ProjectElement* child)
{
    ProjectElement* before = nullptr;
    if (firstChild_ == child) {
        firstChild_ = child->nextSibling_;
    } else {
        for (ProjectElement* c = firstChild_; c; c = c->nextSibling_) {
            if (c->nextSibling_ == child) {
                c->nextSibling_ = child->nextSibling_;
                before = c;
                break;
            }
        }
    }
    if (lastChild_ == child)
        lastChild_ = before;
    if (child->kind_ == Configuration) {
        // The entry is found by the node, not by its name: a renamed configuration is
        // still indexed under its old name, and a later child of the same name may
        // have taken the name over. Either way no entry may outlive its node.
        for (auto it = configurationIndex_.begin(); it != configurationIndex_.end();) {
            if (it.value() == child)
                it = configurationIndex_.erase(it);
            else
                ++it;
        }
    }
    modified_ = true;
}

ProjectElement* ProjectElement::project()
{
    for (ProjectElement* x = this; x; x = x->parent_) {
        if (x->kind_ == Project)
            return x;
    }
    return nullptr;
}

ProjectElement* ProjectElement::solution()
{
    for (ProjectElement* x = this; x; x = x->parent_) {
        if (x->kind_ == Solution)
            return x;
    }
    return nullptr;
}

const ProjectElement* ProjectElement::solution() const
{
    return const_cast<ProjectElement*>(this)->solution();
}

ProjectElement* ProjectElement::findFolder(const QString& name) const
{
    for (ProjectElement* c = firstChild_; c; c = c->nextSibling_) {
        if (c->kind_ == Folder && c->name() == name)
            return c;
    }
    return nullptr;
}

ProjectElement* ProjectElement::findConfiguration(const QString& name) const
{
    for (ProjectElement* c = firstChild_; c; c = c->nextSibling_) {
        if (c->kind_ == Configuration && c->name() == name)
            return c;
    }
    return nullptr;
}

ProjectElement* ProjectElement::findFile(const QString& fileName) const
{
    for (ProjectElement* c = firstChild_; c; c = c->nextSibling_) {
        if (c->kind_ == File && c->fileName() == fileName)
            return c;
    }
    return nullptr;
}

ProjectElement* ProjectElement::configuration(const QString& name) const
{
    return configurationIndex_.value(name, nullptr);
}

bool ProjectElement::hasProperty(const QString& name) const
{
    if (staging_) {
        if (stagedRemovals_.contains(name))
            return false;
        return stagedSets_.contains(name) || properties_.contains(name);
    }
    return properties_.contains(name);
}

QString ProjectElement::property(const QString& name) const
{
    if (staging_) {
        if (stagedRemovals_.contains(name))
            return QString();
        auto staged = stagedSets_.constFind(name);
        if (staged != stagedSets_.constEnd())
            return staged.value();
    }
    return properties_.value(name);
}

void ProjectElement::setProperty(const QString& name, const QString& value)
{
    if (staging_) {
        stagedRemovals_.remove(name);
        stagedSets_.insert(name, value);
        return;
    }
    properties_.insert(name, value);
    modified_ = true;
    changeTimes_.insert(name, QDateTime::currentDateTime());
}

void ProjectElement::removeProperty(const QString& name)
{
    if (staging_) {
        stagedSets_.remove(name);
        stagedRemovals_.insert(name);
        return;
    }
    properties_.remove(name);
    changeTimes_.insert(name, QDateTime::currentDateTime());
    modified_ = true;
}

bool ProjectElement::changeTime(const QString& name, QDateTime& time) const
{
    auto it = changeTimes_.constFind(name);
    if (it == changeTimes_.constEnd())
        return false;
    time = it.value();
    return true;
}

void ProjectElement::beginChanges()
{
    stagedSets_.clear();
    stagedRemovals_.clear();
    staging_ = true;
    for (ProjectElement* c = firstChild_; c; c = c->nextSibling_)
        c->beginChanges();
}

void ProjectElement::commitChanges()
{
    staging_ = false;
    const QMap<QString, QString> sets = std::exchange(stagedSets_, {});
    for (auto it = sets.constBegin(); it != sets.constEnd(); ++it)
        setProperty(it.key(), it.value());
    const QStringList removals = sortedKeys(std::exchange(stagedRemovals_, {}));
    for (const QString& name : removals)
        removeProperty(name);
    for (ProjectElement* c = firstChild_; c; c = c->nextSibling_) {
        if (std::exchange(c->addedInChanges_, false))
            modified_ = true;
        c->commitChanges();
    }
}

void ProjectElement::discardChanges()
{
    stagedSets_.clear();
    stagedRemovals_.clear();
    staging_ = false;
    for (ProjectElement* c = firstChild_; c;) {
        ProjectElement* next = c->nextSibling_;
        if (c->addedInChanges_) {
            // Taking back an addition that never counted leaves the flag as it was.
            const bool wasModified = modified_;
            removeChild(c);
            modified_ = wasModified;
            delete c;
        } else {
            c->discardChanges();
        }
        c = next;
    }
}

bool ProjectElement::configurationProperty(
    const QString& configName, const QString& propName, QString& text) const
{
    const ProjectElement* c = configuration(configName);
    if (!c || !c->hasProperty(propName))
        return false;
    const QString value = c->property(propName);
    if (!text.isEmpty())
        text = text + u';' + value;
    else
        // An own empty value turns a null result into an empty one: it is a value.
        text = value.isNull() ? QStringLiteral("") : value;
    return true;
}

void ProjectElement::removeConfigurationProperty(const QString& propName, const QString& configName)
{
    if (ProjectElement* c = configuration(configName))
        c->removeProperty(propName);
}

bool ProjectElement::configurationChangedSince(
    const QString& configName, const QString& propName, const QDateTime& time, bool& changed) const
{
    const ProjectElement* c = configuration(configName);
    if (!c)
        return false;
    QDateTime when;
    if (!c->changeTime(propName, when))
        return false;
    changed = when > time;
    if (changed)
        return true;
    return c->hasProperty(propName);
}

void ProjectElement::resolveInheritedConfigurations()
{
    inheritedConfigurationMap_.clear();
    const QString key = QStringLiteral("inherited_configurations");
    for (auto it = configurationIndex_.constBegin(); it != configurationIndex_.constEnd(); ++it) {
        const ProjectElement* c = it.value();
        if (!c->hasProperty(key))
            continue;
        inheritedConfigurationMap_.insert(
            it.key(), c->property(key).split(u';', Qt::SkipEmptyParts));
    }
}
