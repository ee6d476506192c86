// The build of one node: its children first, then its own output when that is out of
// date, or the commands the project gives for itself.
#include "buildsystem/StandardBuildSystem.h"

#include "core/Builder.h"
#include "core/Path.h"
#include "core/ProjectElement.h"
#include "core/ProjectSystem.h"
#include "core/TextUtils.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <functional>

QString StandardBuildSystem::upToDateLine(const QString& output)
{
    return u'\'' + output + QStringLiteral("' is up to date");
}

// True means the node was due for building, and the parent takes it as force: one recompiled
// source makes its library or executable build again without a date check. False can mean up to
// date, failed or cancelled, so callers must read buildFailed and cancelRequested to tell these
// apart.
bool StandardBuildSystem::runBuild(
    ProjectElement* node, const QString& configuration, Builder* builder, int flags)
{
    const bool removeOutputs = flags & BuildFlags::RemoveOutputs;
    bool force = flags & BuildFlags::Force;
    const bool cleanOnly = flags & BuildFlags::CleanOnly;
    const bool quiet = flags & BuildFlags::Quiet;

    if (builder)
        builder->poll();
    const int kind = buildKind(node, configuration);

    // The children of a prebuilt or external project are not visited, so its files do not go
    // through the compile steps.
    if (kind != PrebuiltOrExternal) {
        if (buildFailed)
            return false;
        // Both checks run before the first child, so a clash of output names fails the project
        // before any of its files is compiled. The test for a project keeps them from running
        // again for each node below it.
        if (builder && !cleanOnly && node->kind() == ProjectElement::Project) {
            warnUndefinedMacros(node, configuration, builder);
            if (outputsCollide(node, configuration, builder)) {
                buildFailed = true;
                return false;
            }
        }
        for (ProjectElement* c = node->firstChild(); c && !cancelRequested; c = c->nextSibling()) {
            // The children get the caller's flags and not the raised force, so one recompiled
            // source does not drag its siblings along; only the parent's own step is forced.
            if (runBuild(c, configuration, builder, flags))
                force = true;
            if (buildFailed)
                break;
        }
    }
    if (buildFailed || cancelRequested)
        return false;

    switch (kind) {
    // A node with no output of its own passes on what its children reported, so a change deep in
    // the tree still reaches the project that links it.
    case NothingToBuild:
    case ExcludedFile:
        return force;
    case CFile:
    case CppFile:
    case ForthFile:
    case BasicFile:
    case AssemblyFile:
        return runSourceFile(
            node, configuration, kind, builder, force, quiet, removeOutputs, cleanOnly);
    case LibraryProject:
        return runLibrary(node, configuration, builder, force, quiet, removeOutputs, cleanOnly);
    case ExecutableProject:
        return runExecutable(node, configuration, builder, force, quiet, removeOutputs, cleanOnly);
    case PrebuiltOrExternal:
        if (node->kind() == ProjectElement::Project && builder)
            runExternalCommands(node, configuration, builder, removeOutputs, cleanOnly);
        return force;
    case StagedFile:
        return stageFile(node, configuration, builder, flags);
    case CombiningProject:
        return combineProject(node, configuration, builder, flags);
    default:
        return false;
    }
}

// A file element need not carry a Name; the file it names is what the user wrote.
static QString sourceLabel(const ProjectElement* file)
{
    const QString fileName = file->fileName();
    return fileName.isEmpty() ? file->name() : fileName;
}

// Walks the project tree depth first and maps each output path to the source that claims it. The
// second claimant is reported and ends the walk, since its compile would overwrite the first one's
// object file: a/main.c and b/main.c with the default name both want Debug/main.o. Paths are
// compared as exact text.
bool StandardBuildSystem::outputsCollide(
    ProjectElement* project, const QString& configuration, Builder* builder)
{
    QHash<QString, ProjectElement*> sources;
    // A std::function, because the lambda calls itself and an auto variable cannot be used in its
    // own initializer.
    std::function<bool(ProjectElement*)> walk = [&](ProjectElement* first) {
        for (ProjectElement* x = first; x; x = x->nextSibling()) {
            const int kind = buildKind(x, configuration);
            // Relies on the order of the kind constants: the compiled languages must stay in one
            // run from CFile to AssemblyFile, or a kind added outside it would not be checked.
            if (kind >= CFile && kind <= AssemblyFile) {
                const QString output = outputFilePath(x, configuration, true);
                if (ProjectElement* other = sources.value(output)) {
                    builder->error(sourceLabel(other) + QStringLiteral(" and ") + sourceLabel(x)
                        + QStringLiteral(" have the same output file ") + output);
                    return true;
                }
                sources.insert(output, x);
            }
            if (walk(x->firstChild()))
                return true;
        }
        return false;
    };
    return walk(project->firstChild());
}

// Expands each property the project has set and looks for a $(Name) still left in the text, which
// means no macro of that name was found. It only writes notes, at most one for a property, and
// does not fail the build.
void StandardBuildSystem::warnUndefinedMacros(
    ProjectElement* project, const QString& configuration, Builder* builder)
{
    // Macros that only the files of a project, or its staging and combining steps, have.
    static const QStringList stepMacros { QStringLiteral("InputDir"), QStringLiteral("InputExt"),
        QStringLiteral("InputFileName"), QStringLiteral("InputName"), QStringLiteral("InputPath"),
        QStringLiteral("RelInputPath"), QStringLiteral("StageOutputFilePath"),
        QStringLiteral("StageVindleDirRelativeOutputFilePath"),
        QStringLiteral("CombiningOutputFilePath"), QStringLiteral("CombiningRelInputPaths") };
    for (const PropertyClass* pc : propertyClasses()) {
        const QString raw = ProjectSystem::lookupProperty(project, pc, configuration);
        // Values without a macro, or equal to the default, need no look, so the notes concern only
        // what was set for this project.
        if (!raw.contains(QLatin1String("$(")) || raw == pc->defaultValue())
            continue;
        const QString expanded = expandMacros(project, configuration, raw);
        // Stepping on by two moves past the $( just examined. In $(InputName)/$(Foo) the first
        // name is a step macro and is skipped, and the second gives the note.
        for (qsizetype start = expanded.indexOf(QLatin1String("$(")); start >= 0;
             start = expanded.indexOf(QLatin1String("$("), start + 2)) {
            const qsizetype end = expanded.indexOf(u')', start);
            // With no closing parenthesis after this point, no later macro in the text can be
            // complete either.
            if (end < 0)
                break;
            const QString name = expanded.mid(start + 2, end - start - 2);
            if (stepMacros.contains(name))
                continue;
            builder->note(QStringLiteral("warning: property ") + pc->name()
                + QStringLiteral(" names the undefined macro $(") + name + u')');
            break;
        }
    }
}

// Compiles when the output is missing, forced, older than a dependency or made with other options.
// It returns true in each of these cases, even in a clean or without a builder, so that the parent
// knows its input is due.
bool StandardBuildSystem::runSourceFile(ProjectElement* node, const QString& configuration,
    int kind, Builder* builder, bool force, bool quiet, bool removeOutputs, bool cleanOnly)
{
    const QString output = outputFileName(kind, node, configuration, false);
    const QString source = node->relativeFilePath();
    QString fullPath;
    QDateTime time;
    const bool exists
        = outputFileTime(currentProjectDirectory, output, fullPath, time, builder, quiet);
    if (exists && !force) {
        // The dependencies come from the cache, else from what objectDependencies finds, else from
        // the source file alone, so there is always at least one date to compare with. An empty
        // cached list counts as no entry.
        QStringList dependencies = dependencyCache.value(fullPath);
        if (dependencies.isEmpty())
            dependencies = objectDependencies(currentProjectDirectory, source, fullPath);
        if (dependencies.isEmpty())
            dependencies.append(pathKey(node->filePath().toString()));
        if (inputsUpToDate(currentProjectDirectory, output, time, dependencies, builder, quiet)
            && optionsUpToDate(
                node, configuration, time, kind, fullPath, { source }, builder, quiet)) {
            dependencyCache.insert(fullPath, dependencies);
            if (!quiet && builder)
                builder->detail(upToDateLine(output));
            return false;
        }
    }
    // A recompile can change which files the source includes, so the next check has to gather the
    // list afresh. It is stored again only once the output has passed both checks.
    dependencyCache.remove(fullPath);
    // Does not depend on cleanOnly: a clean is this removal with the commands below left out.
    if (removeOutputs)
        removeOutputFile(fullPath, quiet, builder);
    if (builder && !cleanOnly) {
        generateBuildCommands(
            node, configuration, kind, output, fullPath, { source }, builder, quiet, removeOutputs);
        // Gets the same kind, path and inputs as the optionsUpToDate call above. Keep the two in
        // step, so that the next build compares like with like.
        recordOptions(node, configuration, kind, fullPath, { source }, builder);
    }
    return true;
}

// The inputs are the outputs of the project's own files. Unlike runExecutable, it does not consult
// the project's dependencies, so their libraries are not gathered into this one.
bool StandardBuildSystem::runLibrary(ProjectElement* node, const QString& configuration,
    Builder* builder, bool force, bool quiet, bool removeOutputs, bool cleanOnly)
{
    const QString output = outputFileName(LibraryProject, node, configuration, false);
    QStringList inputs;
    collectOutputFiles(node->firstChild(), configuration, inputs, false);
    QString fullPath;
    QDateTime time;
    const bool exists
        = outputFileTime(currentProjectDirectory, output, fullPath, time, builder, quiet);
    // The tests stop at the first that fails, so a forced or missing library goes straight to the
    // build without looking at dates or options.
    if (exists && !force
        && inputsUpToDate(currentProjectDirectory, output, time, inputs, builder, quiet)
        && optionsUpToDate(
            node, configuration, time, LibraryProject, fullPath, inputs, builder, quiet)) {
        if (!quiet && builder)
            builder->detail(upToDateLine(output));
        return false;
    }
    if (removeOutputs)
        removeOutputFile(fullPath, quiet, builder);
    if (builder && !cleanOnly) {
        generateBuildCommands(node, configuration, LibraryProject, output, fullPath, inputs,
            builder, quiet, removeOutputs);
        recordOptions(node, configuration, LibraryProject, fullPath, inputs, builder);
    }
    return true;
}

// Looks for the further files a link with these settings leaves beside the executable. For
// Release/app.elf with the format hex that is Release/app.hex, and with the map file set to Yes
// also Release/app.map. If one was deleted the link runs again, though the executable itself is
// current.
bool StandardBuildSystem::companionOutputsExist(ProjectElement* node, const QString& configuration,
    const QString& fullPath, Builder* builder, bool quiet)
{
    const QFileInfo executable(fullPath);
    // Only the last suffix is dropped, so app.v2.elf gives the stem app.v2.
    const QString stem = executable.absolutePath() + u'/' + executable.completeBaseName();
    auto exists = [&](const QString& path) {
        if (QFileInfo::exists(path))
            return true;
        if (!quiet && builder)
            builder->explain(path + QStringLiteral(" does not exist."));
        return false;
    };
    // Without a format (a tool chain that offers none) no further file is written.
    const QString format
        = ProjectSystem::lookupProperty(node, linkerOutputFormatProperty, configuration);
    if (!format.isEmpty() && format != QLatin1String("None") && !exists(stem + u'.' + format))
        return false;
    if (ProjectSystem::lookupProperty(node, linkerMapFileProperty, configuration)
            == QLatin1String("Yes")
        && !exists(stem + QStringLiteral(".map")))
        return false;
    return true;
}

// Gathers the link inputs in order: the project's own objects, the outputs of its dependencies,
// then the additional files. After that it decides whether to link, and runs the post-build
// command only after a link that went through.
bool StandardBuildSystem::runExecutable(ProjectElement* node, const QString& configuration,
    Builder* builder, bool force, bool quiet, bool removeOutputs, bool cleanOnly)
{
    const QString output = outputFileName(ExecutableProject, node, configuration, false);
    QStringList inputs;
    collectOutputFiles(node->firstChild(), configuration, inputs, false);
    if (theProjectSystem) {
        for (ProjectElement* dependency :
            theProjectSystem->projectDependencies(node, configuration)) {
            // The engine does not build an excluded dependency, so its output may be old or absent
            // and is kept out of the link.
            if (ProjectSystem::lookupProperty(dependency, excludeFromBuildProperty, configuration)
                != QLatin1String("No"))
                continue;
            // A library adds its single output, an object-file project adds the outputs of its
            // files, and any other type adds no input, though it can still force the link below.
            const QString type = theProjectSystem->projectType(dependency);
            if (type == QLatin1String("Library"))
                inputs.append(outputFileName(LibraryProject, dependency, configuration, true));
            else if (type == QLatin1String("Object file"))
                collectOutputFiles(dependency->firstChild(), configuration, inputs, true);
            // The engine builds dependencies before this project, so their outcome is already
            // recorded. One built in this run forces the link without relying on file times. When
            // the project is built without its dependencies there are no such records, and the
            // dates decide.
            for (const BuildRecord& r : std::as_const(builtProjects)) {
                if (r.node == dependency && r.configuration == configuration && r.built)
                    force = true;
            }
        }
    }
    prefixEach(inputs, QString(),
        expandedPropertyValue(node, linkerAdditionalFilesProperty, configuration));

    // The placement files the link reads are recorded with its inputs: one the project
    // names by its kind, added or taken out, changes no option.
    QStringList read = inputs;
    QString placement;
    // The same variable serves both lookups, because its value is copied into the list before the
    // second call.
    if (memoryMapFile(node, configuration, placement))
        read.append(placement);
    if (sectionPlacementFile(node, configuration, placement))
        read.append(placement);

    QString fullPath;
    QDateTime time;
    const bool exists
        = outputFileTime(currentProjectDirectory, output, fullPath, time, builder, quiet);
    if (exists && !force) {
        // A separate copy for the date check: the placement files must be able to trigger a link,
        // but inputs is what the link command receives and must not contain them.
        QStringList tests = inputs;
        addPlacementFiles(node, configuration, tests);
        if (inputsUpToDate(currentProjectDirectory, output, time, tests, builder, quiet)
            && optionsUpToDate(
                node, configuration, time, ExecutableProject, fullPath, read, builder, quiet)
            && companionOutputsExist(node, configuration, fullPath, builder, quiet)) {
            if (!quiet && builder)
                builder->detail(upToDateLine(output));
            return false;
        }
    }
    if (removeOutputs)
        removeOutputFile(fullPath, quiet, builder);
    if (builder && !cleanOnly) {
        generateBuildCommands(node, configuration, ExecutableProject, output, fullPath, inputs,
            builder, quiet, removeOutputs);
        if (!buildFailed && !cancelRequested) {
            // Macros are expanded before the split, so a macro whose value has several words can
            // supply several arguments.
            const QStringList words = splitCommandLine(
                expandedPropertyValue(node, linkerPostBuildCommandProperty, configuration));
            if (!words.isEmpty()) {
                // Runs in the directory, environment and with the output files that the
                // link step left prepared.
                builder->beginGroup(node, QStringLiteral("Post build command "), false);
                builder->setCommand(words);
                builder->run();
                builder->endGroup(node);
                // The link's output is still there; the next build must not take a step
                // whose post-build command failed as done.
                if (buildFailed)
                    QFile::remove(fullPath);
            }
        }
        // Records read and not inputs, to match the list given to optionsUpToDate above.
        recordOptions(node, configuration, ExecutableProject, fullPath, read, builder);
    }
    return true;
}

// Runs the clean command, then the build command. A rebuild runs both, a clean only the first and
// a plain build only the second. No dates are compared, so the build command runs each time and
// has to decide for itself what is out of date. The builder must not be null.
void StandardBuildSystem::runExternalCommands(ProjectElement* node, const QString& configuration,
    Builder* builder, bool removeOutputs, bool cleanOnly)
{
    builder->resetCommand();
    builder->setWorkingDirectory(ProjectSystem::projectDirectory(node));
    // The user's own command lines, handed over exactly as stored.
    const QString clean
        = ProjectSystem::lookupProperty(node, externalCleanCommandProperty, configuration);
    if (removeOutputs && !clean.isEmpty()) {
        builder->beginGroup(node, QStringLiteral("Running Clean command ") + node->name(), false);
        builder->setUserCommand(clean);
        builder->run();
        builder->endGroup(node);
    }
    const QString command
        = ProjectSystem::lookupProperty(node, externalBuildCommandProperty, configuration);
    // The flags are read again here because the clean command may have failed or been cancelled in
    // between.
    if (!buildFailed && !cancelRequested && !cleanOnly && !command.isEmpty()) {
        builder->beginGroup(node, QStringLiteral("Running Build command ") + node->name(), false);
        builder->setUserCommand(command);
        const QString output = outputFileName(PrebuiltOrExternal, node, configuration, true);
        // When no output name is known the builder gets an empty list rather than a list holding
        // one empty path.
        builder->setOutputFiles(output.isEmpty() ? QStringList() : QStringList { output });
        builder->run();
        builder->endGroup(node);
    }
}
