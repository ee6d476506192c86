// Where the files of solution nodes are: the stored "file_name" texts turned into
// absolute locations, and the texts chosen for new files.
#include "core/GlobalMacros.h"
#include "core/MacroTable.h"
#include "core/ProjectElement.h"
#include "core/ProjectSystem.h"

#include <QDir>

namespace {

const QString installationMacro = QStringLiteral("$(VindleDir)/");

// The directory a node's relative file names are taken from: its project's directory,
// or for nodes outside any project the directory of their solution file.
QString baseDirectoryOf(const ProjectElement* x)
{
    if (const ProjectElement* p = const_cast<ProjectElement*>(x)->project())
        return ProjectSystem::projectDirectory(p);
    const ProjectElement* s = x->solution();
    if (s && s != x)
        return s->fileInfo().absolutePath();
    return QString();
}

// "r/name", or the name alone when r is empty.
QString joinRelative(const QString& r, const QString& name)
{
    return r.isEmpty() ? name : r + u'/' + name;
}

template <typename Visit> ProjectElement* walkWithSiblings(ProjectElement* x, const Visit& matches)
{
    for (; x; x = x->nextSibling()) {
        if (matches(x))
            return x;
        if (ProjectElement* found = walkWithSiblings(x->firstChild(), matches))
            return found;
    }
    return nullptr;
}

} // namespace

bool relativePath(const QString& directory, const QString& target, QString& relative)
{
    relative = QString();
    if (target == QLatin1String("."))
        return true;
    const QStringList from
        = QFileInfo(directory).absoluteFilePath().split(u'/', Qt::SkipEmptyParts);
    const QStringList to = QFileInfo(target).absoluteFilePath().split(u'/', Qt::SkipEmptyParts);
    // File names on this host are case-sensitive, so components compare exactly.
    qsizetype common = 0;
    while (common < from.size() && common < to.size() && from.at(common) == to.at(common))
        ++common;
    if (common == 0)
        return false;
    QString result;
    for (qsizetype i = common; i < from.size(); ++i)
        result += QStringLiteral("../");
    for (qsizetype i = common; i < to.size(); ++i)
        result += to.at(i) + u'/';
    if (!result.isEmpty()) {
        result.chop(1);
        relative = result;
    }
    return true;
}

QString ProjectSystem::makeRelativeFileName(const QString& baseDir, const QString& fileName)
{
    const QFileInfo f(fileName);
    QString r;
    if (relativePath(baseDir, f.absolutePath(), r))
        return joinRelative(r, f.fileName());
    return f.absoluteFilePath();
}

QString ProjectSystem::projectDirectoryValue(const ProjectElement* node)
{
    QString value;
    node->configurationProperty(commonName(), QStringLiteral("project_directory"), value);
    return value;
}

QString ProjectSystem::projectDirectory(const ProjectElement* project)
{
    const QString v = projectDirectoryValue(project);
    if (!v.isEmpty() && !QFileInfo(v).isRelative())
        return v;
    const ProjectElement* s = project->solution();
    if (!s)
        return v;
    return QDir::cleanPath(s->fileInfo().absolutePath() + u'/' + v);
}

void ProjectElement::resolveFile() const
{
    if (pathsResolved_)
        return;
    const QString expanded
        = MacroTable::expandMacros(globalMacroTable.macroMapWithGlobals(true), fileName());
    resolvePaths(QFileInfo(expanded));
}

void ProjectElement::resolvePaths(const QFileInfo& f) const
{
    // Marked first: a Solution node asks for its own directory on the way.
    pathsResolved_ = true;
    projectDirectory_ = baseDirectoryOf(this);
    QString full;
    QString r;
    if (projectDirectory_.isEmpty()) {
        relativePath_ = f.filePath();
        full = f.absoluteFilePath();
    } else if (f.isRelative()) {
        relativePath_ = f.filePath();
        full = projectDirectory_ + u'/' + relativePath_;
    } else if (relativePath(projectDirectory_, f.absolutePath(), r)) {
        relativePath_ = joinRelative(r, f.fileName());
        full = projectDirectory_ + u'/' + relativePath_;
    } else {
        relativePath_ = f.absoluteFilePath();
        full = relativePath_;
    }
    path_.setPath(full);
    fileInformation_ = QFileInfo(path_.toString());
}

Path ProjectElement::filePath() const
{
    resolveFile();
    return path_;
}

QFileInfo ProjectElement::fileInfo() const
{
    resolveFile();
    return fileInformation_;
}

QString ProjectElement::relativeFilePath() const
{
    resolveFile();
    return relativePath_;
}

QString ProjectElement::projectDirectoryPath() const
{
    resolveFile();
    return projectDirectory_;
}

void ProjectElement::setAbsoluteFilePath(const QString& path)
{
    pathsResolved_ = true;
    path_.setPath(path);
    fileInformation_ = QFileInfo(path);
}

void ProjectElement::setFileName(const QString& text)
{
    properties_.insert(QStringLiteral("file_name"), text);
    resolveFile();
    setName(fileInformation_.fileName());
}

void ProjectElement::setFilePath(const QString& path)
{
    const QFileInfo f(path);
    resolvePaths(f);
    QString stored = relativePath_;
    if (f.isAbsolute()) {
        // Without an installation directory nothing counts as inside it (an empty
        // directory would otherwise stand for the current one).
        const QString installation = globalMacroTable.macroValue(QStringLiteral("VindleDir"));
        QString r;
        if (!installation.isEmpty() && relativePath(installation, f.absolutePath(), r)
            && !r.startsWith(QLatin1String("..")))
            stored = installationMacro + joinRelative(r, f.fileName());
    }
    properties_.insert(QStringLiteral("file_name"), stored);
    setName(fileInformation_.fileName());
}

bool ProjectSystem::containsFile(const ProjectElement* node, const Path& path)
{
    return walkWithSiblings(node->firstChild(), [&](const ProjectElement* x) {
        return x->kind() == ProjectElement::File && x->filePath() == path;
    }) != nullptr;
}

ProjectElement* ProjectSystem::findFileElement(ProjectElement* node, const Path& path)
{
    return walkWithSiblings(node, [&](const ProjectElement* x) {
        return x->kind() == ProjectElement::File && x->filePath() == path;
    });
}

ProjectElement* ProjectSystem::findFileElementByName(ProjectElement* node, const QString& name)
{
    // Exact: relative file names on this host are case-sensitive.
    return walkWithSiblings(node, [&](const ProjectElement* x) {
        return x->kind() == ProjectElement::File && x->relativeFilePath() == name;
    });
}
