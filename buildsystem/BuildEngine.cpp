// The build engine: the walk over solutions, projects, their dependencies and batch
// configurations, and the name table of the build properties.
#include "core/BuildSystem.h"
#include "core/Builder.h"
#include "core/ProjectElement.h"
#include "core/ProjectSystem.h"

#include <algorithm>

namespace {

// The typographic quotation marks that announce puts around the project name and the configuration
// in a group title.
const QChar openQuote(0x201C);
const QChar closeQuote(0x201D);

// Stands between the engine and the caller's builder for one build and counts the open
// groups. A step may end with its group still open (a staging step that failed) or
// closed (a compile that failed), so the engine closes exactly what is left open rather
// than guessing, and the caller's group nesting always ends balanced.
class GroupCountingBuilder : public Builder {
public:
    // The wrapper borrows the caller's builder and does not own it, so that builder must outlive
    // the build call.
    explicit GroupCountingBuilder(Builder* inner)
        : inner(inner)
    {
    }

    // Sends the inner builder one endGroup for each level still counted and leaves the count at
    // zero. With two groups left open by a cancelled step it sends two ends; after a balanced
    // build it sends none.
    void closeOpenGroups(ProjectElement* node)
    {
        while (depth > 0) {
            --depth;
            inner->endGroup(node);
        }
    }

    void message(const QString& text) override { inner->message(text); }
    void beginGroup(ProjectElement* node, const QString& title, bool open) override
    {
        // Only groups begun through this wrapper are counted, so those the caller opened
        // beforehand are out of reach of closeOpenGroups.
        ++depth;
        inner->beginGroup(node, title, open);
    }
    void endGroup(ProjectElement* node) override
    {
        // A surplus end would close a group of the caller's own.
        if (depth == 0)
            return;
        --depth;
        inner->endGroup(node);
    }
    void resetCommand() override { inner->resetCommand(); }
    void setWorkingDirectory(const QString& directory) override
    {
        inner->setWorkingDirectory(directory);
    }
    void setCommand(const QStringList& command) override { inner->setCommand(command); }
    void setUserCommand(const QString& commandLine) override { inner->setUserCommand(commandLine); }
    void setEnvironment(const QStringList& assignments) override
    {
        inner->setEnvironment(assignments);
    }
    void setOutputFiles(const QStringList& files) override { inner->setOutputFiles(files); }
    void setSideOutputFiles(const QStringList& files) override { inner->setSideOutputFiles(files); }
    void run() override { inner->run(); }
    void error(const QString& text) override { inner->error(text); }
    void note(const QString& text) override { inner->note(text); }
    void detail(const QString& text) override { inner->detail(text); }
    void explain(const QString& text) override { inner->explain(text); }
    void poll() override { inner->poll(); }
    bool runsCommands() const override { return inner->runsCommands(); }

private:
    Builder* inner;
    // Groups begun through the wrapper and not yet ended. It cannot go below zero, because
    // endGroup returns early there.
    int depth = 0;
};

} // namespace

void BuildSystem::addProperty(PropertyClass* pc)
{
    // Inserting under a name already present replaces the entry, so of two properties that share a
    // name, propertyClass finds the one added last.
    propertiesByName.insert(pc->name(), pc);
}

PropertyClass* BuildSystem::propertyClass(const QString& name) const
{
    return propertiesByName.value(name, nullptr);
}

// Takes ownership and hands back a raw pointer for the property members to keep. The pointer stays
// good as the container grows, because the unique_ptr may move but the object it points to does
// not.
PropertyClass* BuildSystem::own(std::unique_ptr<PropertyClass> pc)
{
    ownedProperties.push_back(std::move(pc));
    return ownedProperties.back().get();
}

// Searches by the pair of node and configuration, so one project built in Debug and in Release has
// two records. The result points into builtProjects: read it before anything is appended there.
// Null means no record in this run.
const BuildRecord* BuildSystem::findRecord(
    const ProjectElement* node, const QString& configuration) const
{
    for (const BuildRecord& r : builtProjects) {
        if (r.node == node && r.configuration == configuration)
            return &r;
    }
    return nullptr;
}

// Resets the state of the previous run, picks the walk by the kind of node, and turns the flags
// left behind into a result. Cancellation is tested before failure, so a run with both reports
// Terminated. The walk's return value only separates Built from UpToDate.
BuildResult BuildSystem::build(ProjectElement* node, const QString& configuration,
    Builder* callerBuilder, int flags, bool withDependencies, bool batch)
{
    cancelRequested = false;
    buildFailed = false;
    builtProjects.clear();
    projectsInProgress.clear();
    if (!node)
        return BuildResult::UpToDate;

    std::unique_ptr<GroupCountingBuilder> counting;
    // Without a caller's builder the pointer stays null, which is why each use of it in the walks
    // is guarded.
    if (callerBuilder)
        counting = std::make_unique<GroupCountingBuilder>(callerBuilder);
    Builder* builder = counting.get();

    bool outcome = false;
    if (node->kind() == ProjectElement::Solution) {
        outcome = buildChildren(node, configuration, builder, flags, batch);
    } else if (node->kind() == ProjectElement::Project && withDependencies) {
        outcome = buildProject(node, configuration, builder, flags, batch, configuration);
    } else {
        // A lone node, or a project without its dependencies, goes straight to buildNode; the
        // exclusion setting and the batch list are not consulted on this path.
        if (builder)
            announce(node, configuration, builder, flags);
        outcome = buildNode(node, configuration, builder, flags);
        builtProjects.append(BuildRecord { node, configuration, outcome });
        if (builder)
            builder->endGroup(node);
    }

    // A failing or cancelled step may have left its own group open.
    if (counting)
        counting->closeOpenGroups(node);
    if (cancelRequested)
        return BuildResult::Terminated;
    if (buildFailed)
        return BuildResult::Failed;
    return outcome ? BuildResult::Built : BuildResult::UpToDate;
}

// Visits the children in sibling order and goes down into nested solutions. True means that some
// project was built, not that all went well: a later project may have failed, which shows only in
// buildFailed.
bool BuildSystem::buildChildren(
    ProjectElement* parent, const QString& configuration, Builder* builder, int flags, bool batch)
{
    if (buildFailed)
        return false;
    bool result = false;
    for (ProjectElement* c = parent->firstChild(); c && !cancelRequested; c = c->nextSibling()) {
        if (c->kind() == ProjectElement::Project) {
            if (buildProject(c, configuration, builder, flags, batch, configuration))
                result = true;
        } else if (c->kind() == ProjectElement::Solution) {
            if (buildChildren(c, configuration, builder, flags, batch))
                result = true;
        }
        if (buildFailed)
            break;
    }
    return result;
}

// Builds a project after its dependencies, once for each configuration. In a batch the project
// system supplies the list from batchConfiguration, which goes down the recursion unchanged;
// without a project system that list stays empty and nothing is built.
bool BuildSystem::buildProject(ProjectElement* project, const QString& configuration,
    Builder* builder, int flags, bool batch, const QString& batchConfiguration)
{
    QStringList configurations;
    if (batch) {
        if (theProjectSystem)
            configurations
                = theProjectSystem->batchBuildConfigurations(project, batchConfiguration);
    } else {
        configurations.append(configuration);
    }

    bool result = false;
    if (buildFailed)
        return result;
    for (const QString& c : std::as_const(configurations)) {
        if (cancelRequested)
            break;
        // Only the exact text No lets the project in. Any other value, an empty one included,
        // skips it together with the visit to its dependencies.
        if (ProjectSystem::lookupProperty(project, excludeFromBuildProperty, c)
            != QLatin1String("No"))
            continue;
        // When two projects depend on a third, the first visit builds it and the second ends here,
        // with the recorded outcome still counted in the return value.
        if (const BuildRecord* r = findRecord(project, c)) {
            result = result || r->built;
            continue;
        }
        const auto inProgress
            = [&](const BuildRecord& r) { return r.node == project && r.configuration == c; };
        // Breaks dependency cycles. If A needs B and B needs A, the walk from A reaches B, finds A
        // in progress, skips it, builds B and then returns to build A.
        if (std::any_of(projectsInProgress.cbegin(), projectsInProgress.cend(), inProgress))
            continue;
        projectsInProgress.append(BuildRecord { project, c, false });
        if (theProjectSystem) {
            for (ProjectElement* dependency :
                theProjectSystem->projectDependencies(project, configuration)) {
                if (buildFailed || cancelRequested)
                    break;
                if (buildProject(dependency, c, builder, flags, batch, batchConfiguration))
                    result = true;
            }
        }
        // A failure or cancellation among the dependencies leaves this project unannounced,
        // unbuilt and without a record.
        if (!buildFailed && !cancelRequested) {
            if (builder)
                announce(project, c, builder, flags);
            if (buildNode(project, c, builder, flags))
                result = true;
            builtProjects.append(BuildRecord { project, c, result });
            if (builder)
                builder->endGroup(nullptr);
        }
        // Must happen after a failure too, since an entry left behind would make a later visit
        // look like a cycle.
        projectsInProgress.removeIf(inProgress);
        if (buildFailed)
            break;
    }
    return result;
}

// Opens the group that the node's messages go into; the caller has to end it. RemoveOutputs alone
// reads as Rebuilding, together with CleanOnly as Cleaning, and CleanOnly without RemoveOutputs
// still reads as Building.
void BuildSystem::announce(
    ProjectElement* node, const QString& configuration, Builder* builder, int flags)
{
    const bool remove = flags & BuildFlags::RemoveOutputs;
    const bool cleanOnly = flags & BuildFlags::CleanOnly;
    const QString word = remove && cleanOnly ? QStringLiteral("Cleaning")
        : remove                             ? QStringLiteral("Rebuilding")
                                             : QStringLiteral("Building");
    const ProjectElement* project = node->project();
    const QString name = project ? project->name() : QString();
    builder->beginGroup(node,
        word + u' ' + openQuote + name + closeQuote + QStringLiteral(" in configuration ")
            + openQuote + configuration + closeQuote,
        true);
}
