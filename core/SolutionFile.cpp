// Reading and writing solution files: one XML element per node, a node's own properties
// as attributes, linked solutions as "import" elements naming their own files.
#include "core/SolutionFile.h"

#include "core/AtomicFile.h"
#include "core/FileUtils.h"

#include "core/GlobalMacros.h"
#include "core/MacroTable.h"
#include "core/ProductIdentity.h"
#include "core/ProjectElement.h"
#include "core/ProjectSystem.h"
#include "core/ProjectTemplateStore.h"

#include <QBuffer>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <memory>

namespace {

const QString importTag = QStringLiteral("import");
const QString fileNameKey = QStringLiteral("file_name");
const QString templateNameKey = QStringLiteral("template_name");
const QString versionKey = QStringLiteral("version");
const QString uuidKey = QStringLiteral("uuid");
const QString nameKey = QStringLiteral("Name");
const QString filterKey = QStringLiteral("filter");
const QString configurationTag = QStringLiteral("configuration");

// Solution trees are a few levels deep; a document nested far deeper is not a solution
// and would only exhaust the stack of the recursive reader.
constexpr int maximumNesting = 256;

QString atPosition(int line, int column)
{
    return QStringLiteral(" (line %1, column %2)").arg(line).arg(column);
}

bool isSolutionTag(QStringView tag)
{
    if (tag == importTag)
        return true;
    for (qint32 k = ProjectElement::Solution; k <= ProjectElement::File; ++k) {
        if (tag == ProjectElement::typeName(k))
            return true;
    }
    return false;
}

// Walks the document once before its model is built: that model and the tree reader both
// recurse over it, so the depth is bounded here, and content the tree has no place for is
// refused with the position where it starts (the model only knows where a node ends).
// Syntax errors are left to the document parser, whose report is the one given.
void checkContent(const QString& fileName, const QByteArray& bytes, bool depthOnly)
{
    QXmlStreamReader reader(bytes);
    int depth = 0;
    QXmlStreamReader::TokenType previous = QXmlStreamReader::NoToken;
    while (!reader.atEnd()) {
        // Where the next token starts, with columns counted from 1. Reading character
        // data also consumes the '<' that ends it.
        int line = int(reader.lineNumber());
        int column = int(reader.columnNumber()) + 1;
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement && previous == QXmlStreamReader::Characters)
            --column;
        previous = token;
        if (token == QXmlStreamReader::StartElement) {
            if (++depth > maximumNesting)
                throw SolutionLoadError(fileName, SolutionLoadError::SyntaxError,
                    QStringLiteral("elements nested too deeply"), line, column);
            if (!depthOnly && !isSolutionTag(reader.name()))
                throw SolutionLoadError(fileName, SolutionLoadError::FileError,
                    QStringLiteral(" unknown element \"") + reader.name().toString() + u'"'
                        + atPosition(line, column),
                    line, column);
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        } else if (!depthOnly && token == QXmlStreamReader::Characters && !reader.isWhitespace()) {
            const QStringView text = reader.text();
            for (qsizetype i = 0; i < text.size() && text.at(i).isSpace(); ++i) {
                if (text.at(i) == u'\n') {
                    ++line;
                    column = 1;
                } else {
                    ++column;
                }
            }
            throw SolutionLoadError(fileName, SolutionLoadError::FileError,
                QStringLiteral(" unexpected content") + atPosition(line, column), line, column);
        }
    }
}

bool isXmlCharacter(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF)
        || (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// Whether text can stand in an XML file and come back unchanged: no control characters
// other than tab and line ends, no unpaired surrogates.
bool isXmlText(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate()) {
            if (i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate())
                return false;
            ++i;
            continue;
        }
        if (c.isLowSurrogate() || !isXmlCharacter(c.unicode()))
            return false;
    }
    return true;
}

QString indentation(int depth)
{
    return QString(2 * depth, u' ');
}

// Writes an element with two spaces of indentation per level. Attributes go out in name
// order, so that the same tree always gives the same bytes.
bool writeElement(QXmlStreamWriter& writer, const QDomElement& element, int depth)
{
    const QString tag = element.tagName();
    if (tag.isEmpty())
        return false;
    const QDomNamedNodeMap attributes = element.attributes();
    QStringList names;
    for (int i = 0; i < attributes.count(); ++i)
        names.append(attributes.item(i).nodeName());
    std::sort(names.begin(), names.end());
    QList<QDomElement> children;
    for (QDomElement c = element.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
        children.append(c);

    if (children.isEmpty())
        writer.writeEmptyElement(tag);
    else
        writer.writeStartElement(tag);
    for (const QString& name : std::as_const(names)) {
        const QString value = element.attribute(name);
        if (!isXmlText(value) || !isXmlText(name))
            return false;
        writer.writeAttribute(name, value);
    }
    if (children.isEmpty())
        return true;
    for (const QDomElement& c : std::as_const(children)) {
        writer.writeCharacters(u'\n' + indentation(depth + 1));
        if (!writeElement(writer, c, depth + 1))
            return false;
    }
    writer.writeCharacters(u'\n' + indentation(depth));
    writer.writeEndElement();
    return true;
}

// The bytes of a solution document: the document type line, then the top element, in
// UTF-8 and without an XML declaration. False when the tree holds what a solution file
// cannot carry (a property name that is no XML name, a control character in a value):
// such a file could not be read back.
bool serialise(const QDomDocument& document, QByteArray& bytes)
{
    bytes.clear();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QXmlStreamWriter writer(&buffer);
        writer.writeDTD(QStringLiteral("<!DOCTYPE ") + document.doctype().name() + u'>');
        writer.writeCharacters(QStringLiteral("\n"));
        if (!writeElement(writer, document.documentElement(), 0))
            return false;
        writer.writeCharacters(QStringLiteral("\n"));
        if (writer.hasError())
            return false;
    }
    buffer.close();
    // The writer does not check names; reading the result back does.
    QDomDocument check;
    return check.setContent(bytes, false);
}

// Pops the file a read pushed, however the read ends.
class LoadingFileEntry {
public:
    LoadingFileEntry(QStringList& list, const QString& path)
        : list(list)
    {
        list.append(path);
    }
    ~LoadingFileEntry() { list.removeLast(); }
    LoadingFileEntry(const LoadingFileEntry&) = delete;
    LoadingFileEntry& operator=(const LoadingFileEntry&) = delete;

private:
    QStringList& list;
};

// Whether path is one of the files being read. Besides the text, the files themselves
// are compared, so a chain through symbolic links is caught as well.
bool isBeingLoaded(const QStringList& loading, const QString& path)
{
    if (loading.contains(path))
        return true;
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty())
        return false;
    return std::any_of(loading.begin(), loading.end(),
        [&](const QString& p) { return QFileInfo(p).canonicalFilePath() == canonical; });
}

} // namespace

QString solutionDocumentType()
{
    return QString::fromLatin1(productShortName()) + QStringLiteral("_Project_File");
}

void ProjectElement::readAttributes(const QDomElement& element)
{
    const QDomNamedNodeMap attributes = element.attributes();
    for (int i = 0; i < attributes.count(); ++i) {
        const QDomAttr a = attributes.item(i).toAttr();
        loadProperty(a.name(), a.value());
    }
}

void ProjectElement::writeAttributes(QDomElement& element) const
{
    for (auto it = properties_.constBegin(); it != properties_.constEnd(); ++it)
        element.setAttribute(it.key(), it.value());
}

ProjectElement* ProjectSystem::loadSolution(const QString& baseDirectory, const QString& fileName)
{
    // A relative name is the importing file's first: what lies in the current directory
    // must not decide which file a solution links.
    QString name = fileName;
    bool found = false;
    if (!baseDirectory.isEmpty() && QFileInfo(fileName).isRelative()) {
        name = baseDirectory + u'/' + fileName;
        found = QFileInfo::exists(name);
    }
    if (!found && !fileName.isEmpty() && QFileInfo::exists(fileName)) {
        name = fileName;
        found = true;
    }
    if (!found)
        throw SolutionLoadError(name, QStringLiteral(" does not exist"));

    const QFileInfo info(name);
    QFile file(name);
    // Only a plain file: a device or a pipe could be read without end.
    if (!info.isFile() || !file.open(QIODevice::ReadOnly) || file.isSequential())
        throw SolutionLoadError(name, QStringLiteral(" cannot access"));

    const QString absolute = info.absoluteFilePath();
    if (isBeingLoaded(loadingFiles_, absolute))
        throw SolutionLoadError(absolute, QStringLiteral(" solution already loaded"));

    const QByteArray bytes = file.readAll();
    file.close();
    checkContent(name, bytes, true);
    QDomDocument document;
    QString message;
    int line = 0;
    int column = 0;
    if (!document.setContent(bytes, false, &message, &line, &column))
        throw SolutionLoadError(name, SolutionLoadError::SyntaxError, message, line, column);
    QDomElement top = document.documentElement();
    if (document.doctype().name() != solutionDocumentType()
        || top.tagName() != ProjectElement::typeName(ProjectElement::Solution))
        throw SolutionLoadError(name, QStringLiteral(" not a solution file"));
    checkContent(name, bytes, false);

    const LoadingFileEntry entry(loadingFiles_, absolute);
    if (!top.hasAttribute(versionKey))
        upgradeSolutionDocument(document, top);
    // Nodes of a tree that is thrown away must not stay listed.
    const qsizetype templateMark = templateElements_.size();
    std::unique_ptr<ProjectElement> node;
    try {
        node.reset(importElement(info.absolutePath(), top));
    } catch (...) {
        templateElements_.resize(templateMark);
        throw;
    }
    node->setAbsoluteFilePath(absolute);
    solutionFileRead(node.get());
    return node.release();
}

ProjectElement* ProjectSystem::importElement(const QString& baseDirectory, const QDomNode& node)
{
    const QString fileName = loadingFiles_.isEmpty() ? QString() : loadingFiles_.last();
    const QDomElement element = node.toElement();
    if (element.isNull())
        throw SolutionLoadError(fileName, SolutionLoadError::FileError,
            QStringLiteral(" unexpected content")
                + atPosition(node.lineNumber(), node.columnNumber()),
            node.lineNumber(), node.columnNumber());
    const QString tag = element.tagName();

    if (tag == importTag) {
        const QString written = element.attribute(fileNameKey);
        const QString expanded
            = MacroTable::expandMacros(globalMacroTable.macroMapWithGlobals(true), written);
        ProjectElement* linked = loadSolution(baseDirectory, expanded);
        linked->setProperty(fileNameKey, written);
        linked->setLinked(true);
        linked->setModified(false);
        return linked;
    }

    auto result = std::make_unique<ProjectElement>(tag);
    // Content the model has no place for would be dropped silently by the next save.
    if (result->kind() == ProjectElement::Unknown)
        throw SolutionLoadError(fileName, SolutionLoadError::FileError,
            QStringLiteral(" unknown element \"") + tag + u'"'
                + atPosition(element.lineNumber(), element.columnNumber()),
            element.lineNumber(), element.columnNumber());
    result->readAttributes(element);
    if (element.hasAttribute(templateNameKey))
        templateElements_.append(result.get());
    for (QDomNode c = element.firstChild(); !c.isNull(); c = c.nextSibling()) {
        // Comments and processing instructions carry nothing the tree keeps.
        if (c.isComment() || c.isProcessingInstruction())
            continue;
        result->appendChild(importElement(baseDirectory, c));
    }
    result->setModified(false);
    return result.release();
}

void ProjectSystem::upgradeSolutionDocument(QDomDocument& document, QDomElement top)
{
    upgradeElement(document, top);
    const QString dependenciesKey = QStringLiteral("project_dependencies");
    for (QDomElement p = top.firstChildElement(ProjectElement::typeName(ProjectElement::Project));
         !p.isNull(); p = p.nextSiblingElement(ProjectElement::typeName(ProjectElement::Project))) {
        for (QDomElement c = p.firstChildElement(configurationTag); !c.isNull();
             c = c.nextSiblingElement(configurationTag)) {
            if (!c.hasAttribute(dependenciesKey))
                continue;
            QStringList names;
            for (const QString& uuid : c.attribute(dependenciesKey).split(u';', Qt::SkipEmptyParts))
                names.append(uuidNames_.value(uuid));
            c.setAttribute(dependenciesKey, names.join(u';'));
        }
    }
}

void ProjectSystem::upgradeElement(QDomDocument& document, QDomElement element)
{
    const QString tag = element.tagName();
    if (tag == ProjectElement::typeName(ProjectElement::Solution)) {
        element.setAttribute(versionKey, QStringLiteral("1"));
        element.removeAttribute(uuidKey);
    } else if (tag == configurationTag) {
        QDomNode parent = element.parentNode();
        while (!element.firstChild().isNull()) {
            QDomNode c = element.firstChild();
            element.removeChild(c);
            parent.insertAfter(c, element);
        }
    } else if (tag == ProjectElement::typeName(ProjectElement::Project)) {
        if (element.hasAttribute(uuidKey))
            uuidNames_.insert(element.attribute(uuidKey), element.attribute(nameKey));
        element.removeAttribute(uuidKey);
    } else if (tag == ProjectElement::typeName(ProjectElement::Folder)) {
        if (element.hasAttribute(filterKey)) {
            // A folder that already has a "Common" configuration takes the filter there:
            // a second one of that name would hide the first one's values.
            QDomElement common;
            for (QDomElement c = element.firstChildElement(configurationTag); !c.isNull();
                 c = c.nextSiblingElement(configurationTag)) {
                if (c.attribute(nameKey) == ProjectSystem::commonName()) {
                    common = c;
                    break;
                }
            }
            if (common.isNull()) {
                common = document.createElement(configurationTag);
                element.appendChild(common);
                common.setAttribute(nameKey, ProjectSystem::commonName());
            }
            if (!common.hasAttribute(filterKey))
                common.setAttribute(filterKey, element.attribute(filterKey));
            element.removeAttribute(filterKey);
        }
        element.removeAttribute(uuidKey);
    }
    for (QDomNode c = element.firstChild(); !c.isNull(); c = c.nextSibling()) {
        if (c.isElement())
            upgradeElement(document, c.toElement());
    }
}

void ProjectSystem::openSolution(const QString& fileName)
{
    closeSolution();
    templateElements_.clear();
    root_ = loadSolution(QString(), fileName);

    if (!templateElements_.isEmpty()) {
        // The list points into the tree; it is consumed here and not kept past the open.
        const QList<ProjectElement*> pending = std::exchange(templateElements_, {});
        ProjectTemplateStore store(this);
        for (ProjectElement* node : pending) {
            const QString name = node->property(templateNameKey);
            const TemplateNode* found = store.findProjectTemplate(name);
            // The name stays on a project whose template is missing, so that saving the
            // solution still names its template.
            if (!found)
                throw SolutionLoadError(name, QStringLiteral(" project template not found"));
            node->removeProperty(templateNameKey);
            store.applyProjectTemplate(node->solution(), node, found);
        }
        root_->setModified(false);
        for (ProjectElement* c = root_->firstChild(); c; c = c->nextSibling()) {
            c->setModified(false);
            c->clearChangeTimes();
            clearModified(c, true, true);
        }
    }
    rebuildProjectIndex();
    emit solutionLoaded();
}

void ProjectSystem::checkSolution(const QString& fileName)
{
    // The lists of a load in progress belong to the open solution's load, not this one.
    const QStringList loading = std::exchange(loadingFiles_, {});
    const qsizetype templateMark = templateElements_.size();
    QStringList templateNames;
    try {
        const std::unique_ptr<ProjectElement> tree(loadSolution(QString(), fileName));
        for (qsizetype i = templateMark; i < templateElements_.size(); ++i)
            templateNames.append(templateElements_.at(i)->property(templateNameKey));
    } catch (...) {
        templateElements_.resize(templateMark);
        loadingFiles_ = loading;
        throw;
    }
    templateElements_.resize(templateMark);
    loadingFiles_ = loading;
    ProjectTemplateStore store(this);
    for (const QString& name : templateNames)
        if (!store.findProjectTemplate(name))
            throw SolutionLoadError(name, QStringLiteral(" project template not found"));
}

ProjectElement* ProjectSystem::linkSolution(ProjectElement* node, const QString& fileName)
{
    loadingFiles_.clear();
    for (const ProjectElement* x = node; x; x = x->parent()) {
        if (x == node || x->kind() == ProjectElement::Solution)
            loadingFiles_.append(x->fileInfo().absoluteFilePath());
    }
    const QString directory = node->fileInfo().absolutePath();
    const QString stored = makeRelativeFileName(directory, fileName);
    // Templates are expanded only when a solution is opened; the linked file keeps its
    // template names as written, and the list must not point into its tree.
    const qsizetype templateMark = templateElements_.size();
    ProjectElement* linked = loadSolution(directory, stored);
    templateElements_.resize(templateMark);
    linked->setProperty(fileNameKey, stored);
    linked->setLinked(true);
    linked->setModified(false);
    node->appendChild(linked);
    rebuildProjectIndex();
    return linked;
}

QDomElement ProjectSystem::exportElement(QDomDocument& document, const ProjectElement* node) const
{
    if (node->kind() == ProjectElement::Solution && node->isLinked()) {
        QDomElement e = document.createElement(importTag);
        e.setAttribute(fileNameKey, node->property(fileNameKey));
        return e;
    }
    QDomElement e = document.createElement(node->typeName());
    node->writeAttributes(e);
    for (const ProjectElement* c = node->firstChild(); c; c = c->nextSibling())
        e.appendChild(exportElement(document, c));
    return e;
}

bool ProjectSystem::saveSolution(ProjectElement* solution)
{
    QDomDocument document(
        QDomImplementation().createDocumentType(solutionDocumentType(), QString(), QString()));
    document.appendChild(exportElement(document, solution));
    QByteArray bytes;
    if (!serialise(document, bytes))
        return false;

    // A file without any write bit is one the user (or a source-control system) made
    // read-only: replacing it would go round that, even where the system would let the
    // folder be written.
    lastSaveError_.clear();
    const QFileInfo existing(solution->fileInfo().absoluteFilePath());
    if (existing.isFile()
        && !(existing.permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther)))
        return false;
    // The new content goes to a file beside the old one, which it replaces only once it
    // is complete on disk; the old file's mode is kept.
    QString cause;
    AtomicFile::Failure failure = AtomicFile::Failure::None;
    if (!replaceFileContents(solution->fileInfo().absoluteFilePath(), bytes, &cause, &failure)) {
        // A file that could not even be made keeps the plain "can't open" report.
        if (failure == AtomicFile::Failure::Write)
            lastSaveError_ = cause;
        return false;
    }

    solution->setModified(false);
    for (ProjectElement* c = solution->firstChild(); c; c = c->nextSibling()) {
        if (c->kind() == ProjectElement::Solution)
            continue;
        c->setModified(false);
        clearModified(c, false, false);
    }
    return true;
}

void ProjectSystem::saveSolutionAs(ProjectElement* solution, const QString& path)
{
    solution->setAbsoluteFilePath(path);
    if (!saveSolution(solution))
        throw SolutionSaveError(solution, lastSaveError_);
}

void ProjectSystem::saveAll()
{
    const QList<ProjectElement*> all = solutionMap_.values();
    for (ProjectElement* s : all) {
        bool modified = s->isModified();
        for (const ProjectElement* c = s->firstChild(); c && !modified; c = c->nextSibling()) {
            if (c->kind() != ProjectElement::Solution && isModified(c, false))
                modified = true;
        }
        if (!modified)
            continue;
        const bool linked = s->isLinked();
        QString stored;
        if (linked) {
            // Written as a solution of its own, without the name its parent knows it by.
            stored = s->property(fileNameKey);
            s->removeProperty(fileNameKey);
            s->setLinked(false);
        }
        const bool saved = saveSolution(s);
        if (linked) {
            s->setLinked(true);
            s->setProperty(fileNameKey, stored);
            // A solution that was not written keeps its unsaved state.
            if (saved)
                s->setModified(false);
        }
        if (!saved)
            throw SolutionSaveError(s, lastSaveError_);
    }
}
