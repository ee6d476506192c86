/*
 * Loads the target description files, turns their "project" elements into templates filed under
 * category paths, and keeps their "configuration" elements by name. loadTargetDefinitions() has to
 * run first, since addConfiguration() looks names up in what it stored. addConfiguration() then
 * copies a stored configuration, along with those it inherits, into a solution, and puts values
 * that conflict with the solution's on the project instead.
 */
#include "ide/project/templates/TargetDefinitions.h"

#include "core/GlobalMacros.h"
#include "core/MacroTable.h"
#include "core/ProjectElement.h"
#include "core/ProjectSystem.h"
#include "core/XmlPP.h"

#include <QDir>
#include <QDomElement>
#include <QtDebug>

#include <vector>

namespace {

QString installationDirectory()
{
    return MacroTable::expandMacros(
        globalMacroTable.macroMapCopy(), QStringLiteral("$(VindleDir)"));
}

} // namespace

// Builds the path under which a target is listed, with a slash between category and entry. For
// maker "Maker", family "F4", processor "F407" and no board, grouping by device gives "Maker
// F407/Generic F407 Board", by family "Maker F4/Generic F407 Board". The alphabetical mode has no
// category level.
QString targetCategoryPath(const QDomElement& project, GroupingMode mode)
{
    QString family = project.attribute(QStringLiteral("cpu_generic_name"));
    QString cpu = project.attribute(QStringLiteral("cpu_name"));
    // Family and processor name stand in for each other. If both are missing the result is empty,
    // and readTargetDefinitions() then leaves the project out.
    if (family.isEmpty())
        family = cpu;
    if (cpu.isEmpty())
        cpu = family;
    if (cpu.isEmpty())
        return QString();
    const QString maker = project.attribute(QStringLiteral("cpu_manufacturer"));
    const QString board = project.attribute(QStringLiteral("board_name"));
    const QString space = QStringLiteral(" ");
    if (board.isEmpty()) {
        const QString generic = QStringLiteral("Generic ") + cpu + QStringLiteral(" Board");
        switch (mode) {
        case GroupingMode::GroupByDevice:
            return maker + space + cpu + QLatin1Char('/') + generic;
        case GroupingMode::GroupByFamily:
            return maker + space + family + QLatin1Char('/') + generic;
        case GroupingMode::GroupByManufacturer:
            return maker + QLatin1Char('/') + generic;
        case GroupingMode::ListAlphabetically:
            return maker + space + generic;
        }
        return QString();
    }
    // A board without its own maker is credited to the processor's maker. Grouping by manufacturer
    // goes by the board's maker, while the device and family modes take their category from the
    // processor's.
    QString boardMaker = project.attribute(QStringLiteral("board_manufacturer"));
    if (boardMaker.isEmpty())
        boardMaker = maker;
    switch (mode) {
    case GroupingMode::GroupByDevice:
        return maker + space + cpu + QLatin1Char('/') + boardMaker + space + board;
    case GroupingMode::GroupByFamily:
        return maker + space + family + QLatin1Char('/') + boardMaker + space + board;
    case GroupingMode::GroupByManufacturer:
        return boardMaker + QLatin1Char('/') + board;
    case GroupingMode::ListAlphabetically:
        return boardMaker + space + board;
    }
    return QString();
}

// Appends the parsed document and returns true, or returns false with the list unchanged. Errors
// are both logged and kept in errors_.
bool TargetDefinitions::loadFile(const QString& path, QList<QDomDocument>& documents)
{
    // A preprocessor parses every file into its one shared document, so a reader that
    // loaded a second file would take the first file's elements from the templates made
    // of them: each file has its own.
    XmlPP reader;
    QString message;
    int line = 0;
    int column = 0;
    if (!reader.load(path, QString(), false, &message, &line, &column)) {
        // A file that is not there is no error; one that is there and was not read is.
        QString error;
        if (!message.isEmpty())
            error = QStringLiteral("%1:%2:%3: %4").arg(path).arg(line).arg(column).arg(message);
        else if (!reader.readRefusal().isEmpty())
            error = path + QStringLiteral(": ") + reader.readRefusal();
        if (!error.isEmpty()) {
            errors_.append(error);
            qWarning().noquote() << error;
        }
        return false;
    }
    // QDomDocument is a shared handle, so the tree stays alive after the reader is gone.
    documents.append(reader.document());
    return true;
}

void TargetDefinitions::loadTargetDefinitions(GroupingMode mode, QList<TargetTemplate>& templates)
{
    // The errors describe the latest load only. The templates list and the stored configurations
    // are not cleared, so a repeated call adds to them.
    errors_.clear();
    const QString targets = installationDirectory() + QStringLiteral("/targets");
    QList<QDomDocument> documents;
    // The single combined file takes precedence. If it is absent or could not be read, the XML
    // files exactly one folder below "targets" are loaded instead, in name order.
    if (!loadFile(targets + QStringLiteral("/project_templates.xml"), documents)) {
        const QDir top(targets);
        const QStringList folders = top.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString& folder : folders) {
            const QDir sub(top.filePath(folder));
            const QStringList files = sub.entryList(
                { QStringLiteral("*.xml") }, QDir::Files, QDir::Name | QDir::IgnoreCase);
            // The result is ignored on purpose of the loop: a file that fails is skipped and the
            // remaining ones still load.
            for (const QString& file : files)
                loadFile(sub.filePath(file), documents);
        }
    }
    for (const QDomDocument& document : std::as_const(documents))
        readTargetDefinitions(document.firstChild(), mode, templates);
}

void TargetDefinitions::readTargetDefinitions(
    QDomNode node, GroupingMode mode, QList<TargetTemplate>& templates)
{
    // Walked with a stack of the sibling runs still to finish, so that a deep file cannot
    // exhaust the call stack.
    std::vector<QDomNode> pending;
    pending.push_back(node);
    while (!pending.empty()) {
        QDomNode n = pending.back();
        pending.pop_back();
        if (n.isNull())
            continue;
        // The sibling is pushed before the child, so the child is popped first and elements are
        // met in document order. Templates therefore appear in the order of the file.
        pending.push_back(n.nextSibling());
        const QDomElement e = n.toElement();
        if (!e.isNull() && e.tagName() == QLatin1String("project")) {
            TargetTemplate t;
            t.name = e.attribute(QStringLiteral("name"));
            t.type = e.attribute(QStringLiteral("type"));
            t.description = e.attribute(QStringLiteral("description"));
            t.element = e;
            const QString caption = e.attribute(QStringLiteral("caption"));
            if (!caption.isEmpty()) {
                // A caption overrides the grouping mode and may list several places:
                // "Boards/A;Samples" yields two templates for the same element, one in group
                // "Boards/A" and one in "Samples".
                for (const QString& path : caption.split(u';', Qt::SkipEmptyParts)) {
                    t.group = path;
                    templates.append(t);
                }
            } else {
                t.group = targetCategoryPath(e, mode);
                if (!t.group.isEmpty())
                    templates.append(t);
            }
        } else if (!e.isNull() && e.tagName() == QLatin1String("configuration")) {
            // A later configuration of the same name replaces the earlier one, so the order in
            // which files are loaded matters.
            configurations_.insert(e.attribute(QStringLiteral("name")), e);
        } else {
            pending.push_back(n.firstChild());
        }
    }
}

void TargetDefinitions::addConfiguration(
    ProjectElement* solution, ProjectElement* project, const QString& name)
{
    // Each outer call starts with an empty set, which is then shared by the whole chain of
    // inherited configurations.
    QSet<QString> added;
    addConfiguration(solution, project, name, added);
}

void TargetDefinitions::addConfiguration(
    ProjectElement* solution, ProjectElement* project, const QString& name, QSet<QString>& added)
{
    const auto found = configurations_.constFind(name);
    // A name that was never loaded adds nothing to the solution, and a name already handled in
    // this call is not repeated.
    if (found == configurations_.constEnd() || !solution || added.contains(name))
        return;
    // Recorded before the inherited names are followed, so two configurations that inherit each
    // other do not recurse forever.
    added.insert(name);
    ProjectElement* configuration = solution->findConfiguration(name);
    if (!configuration)
        configuration = ProjectSystem::addConfiguration(solution, name);
    for (QDomNode c = found.value().firstChild(); !c.isNull(); c = c.nextSibling()) {
        const QDomElement child = c.toElement();
        if (child.isNull())
            continue;
        const QString n = child.attribute(QStringLiteral("name"));
        const QString v = child.attribute(QStringLiteral("value"));
        if (n.isEmpty() || v.isEmpty())
            continue;
        if (n == QLatin1String("inherited_configurations")) {
            // The inheritance list is written even if the solution's configuration already has
            // one. Each name in it is then added in turn, so "Debug;ARM" brings in both where they
            // are defined.
            configuration->setProperty(n, v);
            for (const QString& inherited : v.split(u';', Qt::SkipEmptyParts))
                addConfiguration(solution, project, inherited, added);
        } else if (configuration->hasProperty(n)) {
            // The solution's value is shared by its projects and is left alone. If its "Debug" has
            // a property at 0 and the target wants 1, only this project gets 1 for "Debug". An
            // equal value needs no entry, and without a project the difference is dropped.
            if (configuration->property(n) != v && project)
                ProjectSystem::setElementProperty(project, n, name, v);
        } else {
            configuration->setProperty(n, v);
        }
    }
}
