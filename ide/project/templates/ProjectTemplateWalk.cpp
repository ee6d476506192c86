/*
 * Turns a template's XML into project content in two stages. applyNodes() walks sibling elements,
 * making folders and setting properties at once, while files, configurations and choosable
 * settings are gathered in the public lists. createFile() then takes one gathered file, adds it to
 * the project, writes its content and walks its children. That second walk can append to the same
 * lists, so a caller looping over files must allow for the list growing.
 */
#include "ide/project/templates/ProjectTemplateWalk.h"

#include "core/AtomicFile.h"
#include "core/BuildSystem.h"
#include "core/FileUtils.h"
#include "core/GlobalMacros.h"
#include "core/MacroTable.h"
#include "core/OwnFolder.h"
#include "core/Path.h"
#include "core/ProjectElement.h"
#include "core/ProjectSystem.h"
#include "core/PropertyGroup.h"
#include "core/PropertyGroupRegistry.h"

#include <QDir>
#include <QDomCDATASection>
#include <QDomElement>
#include <QFileInfo>
#include <QTextStream>

#include <memory>

namespace {

const QString common = QStringLiteral("Common");

// Template files are a few levels deep; folders nested deeper than this are not made.
constexpr int maximumNesting = 256;

// Without a build system the element plays no part and only the global macro table is used.
MacroMap macrosOf(ProjectElement* element)
{
    return theBuildSystem ? theBuildSystem->macros(element, common)
                          : globalMacroTable.macroMapWithGlobals(true);
}

// A template element that names no configuration applies to "Common".
QString configurationOf(const QDomElement& e)
{
    const QString c = e.attribute(QStringLiteral("configuration"));
    return c.isEmpty() ? common : c;
}

void makeFileDirectory(const QString& path)
{
    if (theBuildSystem)
        theBuildSystem->makeFileDirectory(path);
    else
        QDir().mkpath(QFileInfo(path).absolutePath());
}

} // namespace

bool isInsideDirectory(const QString& path, const QString& directory)
{
    // An empty directory has to be refused here, because QDir would take it as the current
    // directory.
    if (directory.isEmpty() || path.isEmpty())
        return false;
    const QString top = QDir::cleanPath(QDir(directory).absolutePath());
    // A relative path is resolved against the directory, an absolute one is kept. With directory
    // /work/app, "../other/a.c" becomes /work/other/a.c and fails the prefix test below.
    const QString target = QDir::cleanPath(QDir(top).absoluteFilePath(path));
    // The closing slash keeps /work/app from accepting /work/app2/a.c. The root directory already
    // ends in one.
    const QString prefix = top.endsWith(QLatin1Char('/')) ? top : top + QLatin1Char('/');
    if (!target.startsWith(prefix) || target.size() == prefix.size())
        return false;
    // Each existing component below the directory must be what it names: a link could
    // lead the write anywhere.
    QString walked = top;
    for (const QString& part : target.mid(prefix.size()).split(u'/', Qt::SkipEmptyParts)) {
        walked += QLatin1Char('/') + part;
        if (QFileInfo(walked).isSymLink())
            return false;
    }
    return true;
}

ProjectTemplateWalk::ProjectTemplateWalk(ProjectSystem& system)
    : system_(system)
{
}

void ProjectTemplateWalk::applyNodes(ProjectElement* current, QDomNode node)
{
    applyRun(current, node, 0);
}

void ProjectTemplateWalk::applyRun(ProjectElement* current, QDomNode node, int depth)
{
    // The outermost run has depth 0 and each folder adds one, so a folder made at depth 256 stays
    // empty. A null current element ends the run as well.
    if (!current || depth > maximumNesting)
        return;
    for (; !node.isNull(); node = node.nextSibling()) {
        const QDomElement e = node.toElement();
        if (!e.isNull())
            applyElement(current, e, depth);
    }
}

// Handles one element by its tag. An unknown tag is ignored together with its children.
void ProjectTemplateWalk::applyElement(ProjectElement* current, const QDomElement& e, int depth)
{
    const QString tag = e.tagName();
    const QString name = e.attribute(QStringLiteral("name"));
    if (tag == QLatin1String("folder")) {
        ProjectElement* folder
            = system_.newFolder(current, name, e.attribute(QStringLiteral("filter")));
        applyRun(folder, e.firstChild(), depth + 1);
    } else if (tag == QLatin1String("file")) {
        TemplateInfo info;
        info.name = name;
        // File names are expanded unless the template says "no", whereas property values further
        // down are expanded only when it says "yes".
        if (e.attribute(QStringLiteral("expand")).toLower() != QLatin1String("no"))
            info.name = MacroTable::expandMacros(macrosOf(current), name);
        info.element = e;
        info.parent = current;
        // An element with neither a source attribute nor CDATA as its first child only refers to a
        // file, so createFile() writes nothing for it.
        info.link = !e.hasAttribute(QStringLiteral("source")) && !e.firstChild().isCDATASection();
        // Nothing is created yet. The entry keeps a plain pointer to its parent, which must still
        // exist when createFile() runs.
        files.append(info);
    } else if (tag == QLatin1String("property")) {
        if (!e.hasAttribute(QStringLiteral("name")))
            return;
        QString value = e.attribute(QStringLiteral("value"));
        if (e.attribute(QStringLiteral("expand")).toLower() == QLatin1String("yes"))
            value = MacroTable::expandMacros(macrosOf(current), value);
        // An empty value, including one that expansion left empty, is not set but only offered to
        // the user. A value marked "choose" is both set and offered.
        if (value.isEmpty()) {
            settingNames.append(name);
            return;
        }
        ProjectSystem::setElementProperty(current, name, configurationOf(e), value);
        if (e.hasAttribute(QStringLiteral("choose")))
            settingNames.append(name);
    } else if (tag == QLatin1String("propertygroup")) {
        if (!thePropertyGroupRegistry)
            return;
        // The registry is switched to the property-groups file configured for this element before
        // the group is looked up by name. The selection is made on the shared registry and is not
        // restored afterwards.
        if (theBuildSystem) {
            if (const PropertyClass* pc
                = theBuildSystem->propertyClass(QStringLiteral("property_groups_file_path"))) {
                const QString path = theBuildSystem->expandedPropertyValue(current, pc, common);
                if (!path.isEmpty())
                    thePropertyGroupRegistry->selectFile(path);
            }
        }
        // The group value is owned here and freed on return; a name that yields no group is
        // skipped.
        std::unique_ptr<PropertyValueGroupValue> group(
            thePropertyGroupRegistry->createGroupValue(current, configurationOf(e), name));
        if (!group)
            return;
        const QString value = e.attribute(QStringLiteral("value"));
        if (value.isEmpty()) {
            groupNames.append(name);
            return;
        }
        group->setStringValue(value);
        if (e.hasAttribute(QStringLiteral("choose")))
            groupNames.append(name);
    } else if (tag == QLatin1String("configuration")) {
        configurationNames.append(name);
    }
}

// Returns null if there is no parent or the element could not be added. A refused write does not
// undo the addition: the file stays in the project and its children are still walked.
ProjectElement* ProjectTemplateWalk::createFile(const TemplateInfo& info, const FileHooks& hooks)
{
    if (!info.parent)
        return nullptr;
    ProjectElement* file = system_.addFileByFilter(info.parent, info.name);
    if (!file)
        return nullptr;
    const QDomElement e = info.element.toElement();
    if (!info.link) {
        const QString source = e.attribute(QStringLiteral("source"));
        const bool fromSource = !source.isEmpty();
        // A source attribute takes precedence over inline text when an element has both.
        const bool fromText = !fromSource && e.firstChild().isCDATASection();
        if (fromSource || fromText) {
            const QString destination = file->filePath().toString();
            ProjectElement* project = file->project();
            const QString directory
                = project ? ProjectSystem::projectDirectory(project) : QString();
            // Decided before any directory is made, so a refused path leaves nothing on disk. A
            // file without a project gets an empty directory here, which isInsideDirectory() turns
            // down.
            const bool refused = !isInsideDirectory(destination, directory);
            if (refused) {
                if (hooks.warning)
                    hooks.warning(QStringLiteral("The template's file ") + destination
                        + QStringLiteral(" lies outside the project directory ") + directory
                        + QStringLiteral(" and was not written."));
            } else if (fromSource) {
                makeFileDirectory(destination);
                // Unlike the file's name, the source path sees only global macros, not those of
                // the element.
                const QString from
                    = MacroTable::expandMacros(globalMacroTable.macroMapWithGlobals(true), source);
                QByteArray in;
                // The source is read in full before the destination is opened, so an unreadable
                // source leaves an existing destination untouched.
                if (readOwnFile(from, &in)) {
                    if (confirmOverwrite(destination, QIODevice::WriteOnly)) {
                        AtomicFile out(destination, AtomicFile::Kind::Document);
                        if (out.open(QIODevice::WriteOnly)) {
                            out.write(in);
                            out.commit();
                        }
                    }
                }
            } else {
                makeFileDirectory(destination);
                if (confirmOverwrite(destination, QIODevice::WriteOnly)) {
                    AtomicFile out(destination, AtomicFile::Kind::Document);
                    if (out.open(QIODevice::WriteOnly)) {
                        QTextStream stream(&out);
                        stream << e.firstChild().toCDATASection().data();
                        // The stream buffers its text, so it must be flushed before the commit or
                        // the end of the content could be missing from the file.
                        stream.flush();
                        out.commit();
                    }
                }
            }
            if (!refused && e.attribute(QStringLiteral("action")) == QLatin1String("open")
                && hooks.editFile)
                hooks.editFile(destination);
        }
    }
    // Properties nested in the file element are applied to the new file, not to its parent. This
    // is a fresh walk, so the depth starts at 0 again.
    applyRun(file, e.firstChild(), 0);
    return file;
}
