/*
 * Creates the files the New File dialog asks for and supplies their starting text. Without a
 * project item, create writes an empty file; with one, it adds the file to the project first and
 * then fills it with the text stored under "group/name", macros expanded. Those texts come from
 * one XML document held in a function static, which templateText loads on demand and
 * resetTemplateTexts empties.
 */
#include "ide/project/NewFileTemplate.h"

#include "core/AtomicFile.h"
#include "core/BuildSystem.h"
#include "core/FileUtils.h"
#include "core/GlobalMacros.h"
#include "core/OwnFolder.h"
#include "core/ProjectElement.h"
#include "core/XmlNesting.h"
#include "ide/project/ProjectItem.h"
#include "ide/project/ProjectWindow.h"
#include "ide/project/TemplateServices.h"

#include <QDomDocument>
#include <QFile>
#include <QTextStream>

#include <vector>

namespace {

// An empty document means "not loaded"; templateText tests for that state and resetTemplateTexts
// restores it.
QDomDocument& templateDocument()
{
    static QDomDocument document;
    return document;
}

} // namespace

void resetTemplateTexts()
{
    templateDocument() = QDomDocument();
}

// The walk does not stop at a match, so when several elements share a reference, the last one in
// document order that holds a CDATA text wins.
QString templateText(const QString& reference)
{
    QDomDocument& document = templateDocument();
    if (document.firstChild().isNull()) {
        const QString path = MacroTable::expandMacros(
                                 globalMacroTable.macroMapCopy(), QStringLiteral("$(VindleDir)"))
            + QStringLiteral("/bin/templates.xml");
        QByteArray bytes;
        // An unreadable file is passed over without a note, and the document stays empty, so the
        // next call tries again.
        if (readOwnFile(path, &bytes)) {
            XmlNestingError error;
            QString message;
            int line = 0;
            int column = 0;
            // Nesting is checked on the raw bytes before setContent builds a tree from them.
            if (!xmlNestingWithin(bytes, &error)) {
                message = error.message;
                line = error.line;
                column = error.column;
            } else if (!document.setContent(bytes, &message, &line, &column)) {
                // A non-empty message is the only sign of failure tested below, so a parse error
                // that brings no message needs one here.
                message = message.isEmpty() ? QStringLiteral("not well-formed") : message;
            }
            if (!message.isEmpty()) {
                // The new file is made without its text; the user learns which file failed
                // and why.
                document = QDomDocument();
                if (TemplateServices* services = templateServices())
                    services->noteInOutput(QStringLiteral("Template file skipped: %1:%2:%3: %4")
                                               .arg(path)
                                               .arg(line)
                                               .arg(column)
                                               .arg(message));
            }
        }
    }
    QString result;
    // Each node before its children, then its next sibling: document order, kept on a
    // stack so that a deep file cannot exhaust the call stack.
    std::vector<QDomNode> pending { document.firstChild() };
    while (!pending.empty()) {
        QDomNode node = pending.back();
        pending.pop_back();
        if (node.isNull())
            continue;
        const QDomElement e = node.toElement();
        if (!e.isNull() && e.tagName() == QLatin1String("template")
            && e.attribute(QStringLiteral("reference")) == reference) {
            // The text must be a CDATA section that comes first in the element or right after one
            // leading comment. Anything else leaves result as it was.
            QDomNode text = e.firstChild();
            if (text.isComment())
                text = text.nextSibling();
            if (text.isCDATASection())
                result = text.toCDATASection().data();
        }
        // The sibling goes in first because the stack returns the last entry first. For a node
        // with child B and sibling C, B is popped and its whole subtree handled before C.
        pending.push_back(node.nextSibling());
        pending.push_back(node.firstChild());
    }
    return result;
}

NewFileTemplate::NewFileTemplate(QObject* parent, const QString& group, const QString& name,
    const QString& description, const QString& extension, const QPixmap& icon)
    : QObject(parent)
    , group_(group)
    , name_(name)
    , description_(description)
    , extension_(extension)
    , icon_(icon)
{
}

ProjectElement* NewFileTemplate::create(ProjectItem* item, const QString& path, MacroMap macros)
{
    TemplateServices* services = templateServices();
    if (!item) {
        // An empty new file, through the one save path, after the overwrite question.
        if (confirmOverwrite(path, QIODevice::WriteOnly)) {
            AtomicFile file(path, AtomicFile::Kind::Document);
            if (file.open(QIODevice::WriteOnly))
                file.commit();
        }
        // Also reached when the user declines to overwrite; the existing file is then opened as it
        // stands.
        services->openFile(path, true);
        return nullptr;
    }
    ProjectWindow* explorer = services->projectWindow();
    // The project row comes before any writing: if none is made, or it has no element, create ends
    // with no file written.
    ProjectItem* row = explorer ? explorer->addFile(item, path) : nullptr;
    if (!row || !row->element)
        return nullptr;
    ProjectElement* element = row->element;
    if (theBuildSystem)
        macros = mergeMacroMaps(
            macros, theBuildSystem->macros(element, services->buildConfiguration()));
    // The lookup key joins category and name: group C and name Source look for the reference
    // "C/Source".
    const QString text = templateText(group() + QLatin1Char('/') + name());
    // From here on the element's own path counts, for the folder, the writing and the opening, not
    // the path argument.
    const QString filePath = element->filePath().toString();
    if (theBuildSystem)
        theBuildSystem->makeFileDirectory(filePath);
    if (confirmOverwrite(filePath, QIODevice::WriteOnly)) {
        AtomicFile file(filePath, AtomicFile::Kind::Document);
        if (file.open(QIODevice::WriteOnly)) {
            QTextStream stream(&file);
            stream << MacroTable::expandMacros(macros, text);
            // The stream buffers its output, so it must be flushed into the file before commit, or
            // the end of the text could be missing.
            stream.flush();
            file.commit();
        }
    }
    services->openFile(filePath, false);
    return element;
}
