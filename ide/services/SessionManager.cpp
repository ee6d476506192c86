#include "ide/services/SessionManager.h"

#include "core/AtomicFile.h"
#include "core/FileUtils.h"
#include "core/ObjectXml.h"
#include "core/OwnFolder.h"
#include "core/XmlNesting.h"
#include "ide/services/SessionHost.h"
#include "ide/services/SessionObject.h"
#include "ide/services/SessionOpenFile.h"

#include <sys/stat.h>

#include <QDir>
#include <QDomDocument>
#include <QDomImplementation>
#include <QFile>
#include <QFileInfo>
#include <QMetaProperty>
#include <QWidget>
#include <QXmlStreamWriter>

void SessionManager::registerObject(const QString& name, SessionObject* object)
{
    registry.insert(name, object);
}

void SessionManager::unregisterObject(SessionObject* object)
{
    for (auto it = registry.begin(); it != registry.end(); ++it) {
        if (it.value() == object) {
            registry.erase(it);
            return;
        }
    }
}

QString SessionManager::documentTypeName()
{
    QString name = QStringLiteral("Orvane for MSP430") + QStringLiteral(" Session File");
    for (QChar& c : name) {
        if (c.isSpace())
            c = u'_';
    }
    return name;
}

namespace {

// A session file travels with its solution, so reading it sets only what writing it
// wrote: the stored properties of the window's own classes up to the stop class.
void readOwnProperties(const QDomElement& element, QObject* object, const char* stopClass)
{
    for (const QMetaObject* meta = object->metaObject(); meta; meta = meta->superClass()) {
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            const QString name = QString::fromLatin1(property.name());
            if (!property.isStored() || !property.isWritable() || !element.hasAttribute(name))
                continue;
            const QVariant value
                = propertyValueFromText(element.attribute(name), property.metaType());
            if (value.isValid())
                property.write(object, value);
        }
        if (qstrcmp(meta->className(), stopClass) == 0)
            break;
    }
}

// Writes a node and what it holds as the DOM would, but with every element's attributes in
// a fixed order: the one its participant set for the tag, then by name.
void writeNode(QXmlStreamWriter& writer, const QDomNode& node)
{
    if (node.isElement()) {
        const QDomElement element = node.toElement();
        const QDomNamedNodeMap attributes = element.attributes();
        QStringList rest;
        for (int i = 0; i < attributes.count(); ++i)
            rest.append(attributes.item(i).nodeName());
        std::sort(rest.begin(), rest.end());
        QStringList names;
        for (const QString& name : sessionAttributeOrder(element.tagName()))
            if (rest.removeOne(name))
                names.append(name);
        names += rest;
        writer.writeStartElement(element.tagName());
        for (const QString& name : std::as_const(names))
            writer.writeAttribute(name, element.attribute(name));
        for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling())
            writeNode(writer, child);
        writer.writeEndElement();
    } else if (node.isCDATASection()) {
        writer.writeCDATA(node.nodeValue());
    } else if (node.isText()) {
        writer.writeCharacters(node.nodeValue());
    } else if (node.isComment()) {
        writer.writeComment(node.nodeValue());
    }
}

QByteArray documentBytes(const QDomDocument& document)
{
    QByteArray bytes;
    QXmlStreamWriter writer(&bytes);
    // The file begins with its document type line.
    writer.writeDTD(QStringLiteral("<!DOCTYPE ") + document.doctype().name() + u'>');
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(1);
    writeNode(writer, document.documentElement());
    writer.writeCharacters(QStringLiteral("\n"));
    return bytes;
}

} // namespace

bool SessionManager::save(const QString& path)
{
    QDomDocument document(
        QDomImplementation().createDocumentType(documentTypeName(), QString(), QString()));
    QDomElement session = document.createElement(QStringLiteral("session"));
    document.appendChild(session);
    QWidget* active = sessionHost ? sessionHost->activeCodeEdit(true) : nullptr;

    bool secret = false;
    for (auto it = registry.cbegin(); it != registry.cend(); ++it) {
        QDomElement element = document.createElement(it.key());
        session.appendChild(element);
        it.value()->saveSession(document, element);
        secret = secret || it.value()->holdsSecret();
    }

    QDomElement files = document.createElement(QStringLiteral("Files"));
    session.appendChild(files);
    if (sessionHost) {
        for (QWidget* editor : sessionHost->collectEditors()) {
            SessionOpenFile record;
            sessionHost->describeEditor(editor, editor == active, record);
            if (record.path().isEmpty())
                continue;
            QDomElement element;
            writeObjectProperties(document, files, &record, element, nullptr);
        }
        if (QObject* window = sessionHost->sessionWindow()) {
            QDomElement element;
            writeObjectProperties(
                document, session, window, element, sessionHost->sessionStopClass());
        }
    }

    // UTF-8, the encoding a parser assumes without a declaration, so that paths with any
    // characters come back. The old file is replaced only once the new one is whole.
    const QByteArray bytes = documentBytes(document);
    // A session that holds a secret is its owner's alone, from before the secret's first
    // byte is written; one without keeps what the file had.
    lastError_.clear();
    lastFailure_ = AtomicFile::Failure::None;
    AtomicFile file(path);
    const bool written = file.open(QIODevice::WriteOnly) && (!secret || file.restrictToOwner())
        && file.write(bytes) == bytes.size() && file.commit();
    if (!written) {
        lastError_ = file.errorString();
        lastFailure_ = file.failure();
    }
    return written;
}

bool SessionManager::load(const QString& path)
{
    // Only a regular file is read: a device or a pipe under the session's name would never
    // end or never answer.
    QByteArray bytes;
    if (!readOwnFile(path, &bytes))
        return false;
    if (!xmlNestingWithin(bytes))
        return false;
    QDomDocument document;
    if (!document.setContent(bytes))
        return false;

    const QDomElement session = document.firstChildElement(QStringLiteral("session"));
    for (auto it = registry.cbegin(); it != registry.cend(); ++it) {
        const QDomElement element
            = session.isNull() ? QDomElement() : session.firstChildElement(it.key());
        it.value()->loadSession(document, element);
    }
    if (!sessionHost || session.isNull())
        return true;

    if (QObject* window = sessionHost->sessionWindow()) {
        const QDomElement element
            = session.firstChildElement(QString::fromLatin1(window->metaObject()->className()));
        if (!element.isNull())
            readOwnProperties(element, window, sessionHost->sessionStopClass());
    }

    QWidget* selected = nullptr;
    const QDomElement files = session.firstChildElement(QStringLiteral("Files"));
    for (QDomNode node = files.firstChild(); !node.isNull(); node = node.nextSibling()) {
        SessionOpenFile record;
        const QDomElement element = node.toElement();
        if (!element.isNull() && element.tagName() == QStringLiteral("SessionOpenFile"))
            readObjectProperties(element, &record);
        const QString filePath = QDir::fromNativeSeparators(record.path());
        if (filePath.isEmpty())
            continue;
        // A document that is gone, or a name that now holds a device, a pipe or a folder,
        // is left closed: opening a pipe would wait for a writer for ever, and a device
        // would be read without end.
        const QFileInfo info(filePath);
        if (!info.exists()) {
            sessionHost->note(QStringLiteral("%1 was not reopened: it no longer exists")
                                  .arg(QDir::toNativeSeparators(filePath)));
            continue;
        }
        if (!info.isFile()) {
            sessionHost->note(QStringLiteral("%1 was not reopened: it is not a regular file")
                                  .arg(QDir::toNativeSeparators(filePath)));
            continue;
        }
        QWidget* editor = nullptr;
        bool positioned = false;
        if (record.useBinaryEdit()) {
            editor = sessionHost->openBinaryFile(filePath);
        } else if (record.useHTMLEdit()) {
            editor = sessionHost->openHTMLFile(filePath);
            positioned = true;
        } else if (record.useTextEdit()) {
            editor = sessionHost->openTextFile(filePath);
            positioned = true;
        } else {
            editor = sessionHost->openFile(filePath);
        }
        if (editor && positioned)
            sessionHost->restoreEditor(editor, record);
        if (record.selected() && editor)
            selected = editor;
    }
    if (selected)
        sessionHost->focusEdit(selected);
    return true;
}

void SessionManager::clearDebugViews()
{
    if (sessionHost)
        sessionHost->clearDebugViews();
}
