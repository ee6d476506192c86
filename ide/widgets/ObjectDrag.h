#pragma once

#include <QByteArray>
#include <QMimeData>
#include <QObject>
#include <QString>
#include <QStringList>

// Makes the object for a class name as a child of parent, or returns null when it makes
// none for that name (the same type as the core's objects reader takes).
using ObjectFactory = QObject* (*)(const char* className, QObject* parent);

// The MIME type under which objects travel between object trees and through the
// clipboard, and the document type of the objects document it carries.
extern const char objectDragMimeType[];
extern const char objectDragDocType[];

// The objects document as a drag carries it: the text in UTF-8 followed by one zero byte.
QByteArray objectDragPayload(const QString& text);
// Reads the objects of a payload, which may come from any program. Only the text before
// the first zero byte counts. Objects are made by the factory alone, without a parent, and
// get only the stored properties their classes declare; the core's objects reader refuses
// trees nested too deeply. Throws the reader's HException for text that is not
// well-formed, having made nothing; appends what it made to objects.
void readObjectDragPayload(const QByteArray& bytes, ObjectFactory factory, QObjectList& objects);

// One object, with its children, as the XML text of an objects document, made when the
// drag is made. An object outside the class filter leaves the text empty.
class ObjectDrag : public QMimeData {
public:
    ObjectDrag(QObject* object, const char* classFilter);
    ~ObjectDrag() override;

    // The objects document; empty when the object could not be written.
    const QString& xmlText() const { return text; }
    bool isEmpty() const { return text.isEmpty(); }

    // The object of the most recently made drag, while that drag exists and the object
    // lives; null otherwise. A drop onto this object is refused.
    static QObject* draggedObject();

    QStringList formats() const override;
    // The object type and plain text.
    bool hasFormat(const QString& type) const override;

protected:
    // The payload, whatever type is asked; no bytes when the text is empty.
    QVariant retrieveData(const QString& type, QMetaType preferred) const override;

private:
    QString text;
};
