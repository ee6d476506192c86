// Staging projects copy their files to an output place and may keep each copy in a
// compressed package; combining projects run one command over all their files.
#include "buildsystem/StandardBuildSystem.h"

#include "core/Builder.h"
#include "core/FileUtils.h"
#include "core/GlobalMacros.h"
#include "core/ProjectElement.h"
#include "core/ProjectSystem.h"
#include "objfmt/PackageArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cstdio>
#include <memory>

namespace {

// The macro of a combining command that lists the project's files.
const QString inputListMacro = QStringLiteral("CombiningRelInputPaths");

QString memberText(const QString& package, const QString& member)
{
    return package + u'(' + member + u')';
}

QStringList expandWords(const QStringList& words, const MacroMap& table)
{
    QStringList result;
    for (const QString& w : words)
        result.append(MacroTable::expandMacros(table, w));
    return result;
}

// Runs the command that writes output, from directory; the caller looks for a failure.
void runOutputCommand(
    Builder* builder, const QString& directory, const QStringList& command, const QString& output)
{
    builder->resetCommand();
    builder->setWorkingDirectory(directory);
    builder->setCommand(command);
    builder->setOutputFiles({ output });
    builder->run();
}

// Leaves the written output read-only when the node's property says "Yes", writable otherwise.
void setOutputReadOnly(Builder* builder, ProjectElement* node,
    const PropertyClass* readOnlyProperty, const QString& configuration, const QString& output)
{
    const bool readOnly = ProjectSystem::lookupProperty(node, readOnlyProperty, configuration)
        == QLatin1String("Yes");
    builder->setCommand({ QStringLiteral("chmod"),
        readOnly ? QStringLiteral("-w") : QStringLiteral("+w"), output });
    builder->run();
}

} // namespace

bool StandardBuildSystem::stageFile(
    ProjectElement* node, const QString& configuration, Builder* builder, int flags)
{
    const bool force = flags & BuildFlags::Force;
    const bool quiet = flags & BuildFlags::Quiet;
    const QString output = outputFileName(StagedFile, node, configuration, false);
    ProjectElement* project = node->project();
    const QString projectDirectory = ProjectSystem::projectDirectory(project);
    QString source = node->relativeFilePath();
    if (QFileInfo(source).isRelative())
        source = projectDirectory + u'/' + source;
    QString fullPath;
    QDateTime time;
    const bool exists
        = outputFileTime(currentProjectDirectory, output, fullPath, time, builder, quiet);

    MacroMap staging;
    staging.insert(QStringLiteral("StageOutputFilePath"), fullPath);
    const QString vindleDir
        = MacroTable::expandMacros(globalMacroTable.macroMapWithGlobals(true), "$(VindleDir)");
    // A member is named as an installation places it: by its path within the installation
    // folder, or by its absolute path when it lies elsewhere. A name that climbs out of the
    // folder with ".." would only be a second, misleading name of the same file.
    QString relative = ProjectSystem::makeRelativeFileName(vindleDir, fullPath);
    if (relative.isEmpty() || QDir::isAbsolutePath(relative) || relative == QLatin1String("..")
        || relative.startsWith(QLatin1String("../")))
        relative = fullPath;
    staging.insert(QStringLiteral("StageVindleDirRelativeOutputFilePath"), relative);

    const QString package
        = expandedPropertyValue(node, stagePackageFilePathProperty, configuration);
    const QString member = MacroTable::expandMacros(
        staging, expandedPropertyValue(node, stagePackageMemberNameProperty, configuration));
    const bool packaged = !package.isEmpty() && !member.isEmpty();

    if (exists && !force
        && inputsUpToDate(currentProjectDirectory, output, time, { source }, builder, quiet)
        && optionsUpToDate(
            node, configuration, time, StagedFile, fullPath, { source }, builder, quiet)) {
        if (!quiet && builder)
            builder->detail(u'\'' + output + QStringLiteral("' is up to date."));
        if (packaged)
            updatePackageMember(builder, package, member, fullPath, quiet, false);
        return false;
    }
    if (flags & BuildFlags::RemoveOutputs)
        removeOutputFile(fullPath, quiet, builder);
    if (!builder || (flags & BuildFlags::CleanOnly))
        return false;

    const QStringList command = expandWords(
        splitCommandLine(expandedPropertyValue(node, stageCommandProperty, configuration)),
        staging);
    builder->beginGroup(node, QStringLiteral("Copying ") + node->name(), false);
    runOutputCommand(builder, projectDirectory, command, fullPath);
    if (buildFailed || cancelRequested)
        return false;
    setOutputReadOnly(builder, node, stageSetReadonlyProperty, configuration, fullPath);
    recordOptions(node, configuration, StagedFile, fullPath, { source }, builder);
    if (packaged)
        updatePackageMember(builder, package, member, fullPath, quiet, true);
    builder->endGroup(node);
    return false;
}

bool StandardBuildSystem::combineProject(
    ProjectElement* node, const QString& configuration, Builder* builder, int flags)
{
    const bool force = flags & BuildFlags::Force;
    const bool quiet = flags & BuildFlags::Quiet;
    const QString output = outputFileName(CombiningProject, node, configuration, false);
    QStringList inputs;
    collectCombiningInputs(node->firstChild(), configuration, inputs);
    QString fullPath;
    QDateTime time;
    const bool exists
        = outputFileTime(currentProjectDirectory, output, fullPath, time, builder, quiet);
    if (exists && !force
        && inputsUpToDate(currentProjectDirectory, output, time, inputs, builder, quiet)
        && optionsUpToDate(
            node, configuration, time, CombiningProject, fullPath, inputs, builder, quiet)) {
        if (!quiet && builder)
            builder->detail(upToDateLine(output));
        return false;
    }
    if (flags & BuildFlags::RemoveOutputs)
        removeOutputFile(fullPath, quiet, builder);
    if (!builder || (flags & BuildFlags::CleanOnly))
        return false;

    MacroMap combining;
    combining.insert(QStringLiteral("CombiningOutputFilePath"), fullPath);
    combining.insert(inputListMacro, inputs.join(u' '));
    // The command gets each input as an argument of its own, exactly as named: a blank, a
    // quote, a dollar or a leading dash in a name is the name's, never split or read as
    // the command line's. Text joined to the macro in one word goes with the first and
    // the last input.
    const QString listMacro = QStringLiteral("$(") + inputListMacro + u')';
    QStringList command;
    for (const QString& word :
        splitCommandLine(expandedPropertyValue(node, combineCommandProperty, configuration))) {
        if (!word.contains(listMacro)) {
            command.append(MacroTable::expandMacros(combining, word));
            continue;
        }
        const QStringList parts = word.split(listMacro);
        QString current = MacroTable::expandMacros(combining, parts.first());
        for (qsizetype i = 1; i < parts.size(); ++i) {
            for (qsizetype k = 0; k < inputs.size(); ++k) {
                current += inputs[k];
                if (k + 1 < inputs.size()) {
                    command.append(current);
                    current.clear();
                }
            }
            current += MacroTable::expandMacros(combining, parts[i]);
        }
        if (!current.isEmpty())
            command.append(current);
    }
    builder->beginGroup(node, QStringLiteral("Combining ") + node->name(), false);
    runOutputCommand(builder, ProjectSystem::projectDirectory(node->project()), command, fullPath);
    if (buildFailed || cancelRequested)
        return false;
    setOutputReadOnly(builder, node, combineSetReadonlyProperty, configuration, fullPath);
    recordOptions(node, configuration, CombiningProject, fullPath, inputs, builder);
    builder->endGroup(node);
    return false;
}

void StandardBuildSystem::updatePackageMember(Builder* builder, const QString& package,
    const QString& member, const QString& file, bool quiet, bool replace)
{
    const QString decompressed = package + QStringLiteral(".decompressed");
    const std::string decompressedName = QFile::encodeName(decompressed).toStdString();
    PackageArchive old;
    auto fail = [&](const QString& text) {
        old.close();
        removeFile(decompressed);
        if (builder)
            builder->error(text);
        buildFailed = true;
    };
    if (QFileInfo::exists(package)) {
        // A package that is there but cannot be read must not be replaced by one that
        // holds only this member: the other members would be lost.
        QString refusal;
        if (!decompressFile(package, decompressed, &refusal)) {
            fail(QStringLiteral("Cannot read package file ") + package
                + (refusal.isEmpty() ? QString() : QStringLiteral(": ") + refusal));
            return;
        }
        // The container takes the stream over, whatever the outcome of reading it.
        std::FILE* stream = std::fopen(decompressedName.c_str(), "rb");
        if (!stream || old.open(stream, decompressedName) != PackageArchive::Ok) {
            fail(QStringLiteral("Cannot read package file ") + package);
            return;
        }
    } else {
        old.open(nullptr, decompressedName);
    }

    const std::string memberName = member.toStdString();
    if (!replace) {
        const PackageMember* found = nullptr;
        for (const PackageMember& m : old.members()) {
            if (m.name == memberName) {
                found = &m;
                break;
            }
        }
        if (found && found->modificationTime != 0) {
            if (fileModificationTime(file) > found->modificationTime) {
                if (!quiet && builder)
                    builder->explain(file + QStringLiteral(" is newer than ")
                        + memberText(package, member) + u'.');
            } else {
                if (!quiet && builder)
                    builder->detail(
                        u'\'' + memberText(package, member) + QStringLiteral("' is up to date."));
                old.close();
                removeFile(decompressed);
                return;
            }
        } else if (!found && !quiet && builder) {
            builder->explain(memberText(package, member) + QStringLiteral(" does not exist."));
        }
    }

    PackageArchive updated;
    for (const PackageMember& m : old.members()) {
        if (m.name != memberName)
            updated.addMember(
                decompressedName, m.name, m.offset, m.size, m.attributeFlag, m.modificationTime);
    }
    // The copy the stage command has just made; only a regular file is taken into the
    // package, and its contents are read when the package is written.
    const QFileInfo info(file);
    if (!info.isFile() || !info.isReadable()) {
        old.close();
        removeFile(decompressed);
        return;
    }
    const std::uint8_t writable = (info.permissions() & QFileDevice::WriteOwner) ? 1 : 0;
    if (!updated.addMember(QFile::encodeName(file).toStdString(), memberName, 0,
            static_cast<std::uint32_t>(info.size()), writable, fileModificationTime(file))) {
        fail(QStringLiteral("Cannot add ") + file + QStringLiteral(" to ") + package);
        return;
    }
    if (builder)
        builder->explain(QStringLiteral("adding ") + file + QStringLiteral(" to ")
            + memberText(package, member) + u'.');

    QTemporaryFile temporary(tempDirectory() + QStringLiteral("/packageXXXXXX"));
    if (!temporary.open()) {
        fail(QStringLiteral("Cannot write package file ") + package);
        return;
    }
    const QString temporaryPath = temporary.fileName();
    temporary.close();
    const bool written
        = updated.write(QFile::encodeName(temporaryPath).toStdString()) == PackageArchive::Ok;
    updated.close();
    old.close();
    removeFile(decompressed);
    if (!written || !compressFile(temporaryPath, package)) {
        if (builder)
            builder->error(QStringLiteral("Cannot write package file ") + package);
        buildFailed = true;
    }
}
