#pragma once

#include <QDomDocument>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVariant>

// Objects' stored meta-properties as XML: one element per object, named after its
// class, with one attribute per stored property and child elements for child objects;
// and whole "objects" documents of such trees, as files or texts.

// Makes the object for a class name as a child of parent, or returns null when it
// makes none for that name.
using ObjectFactory = QObject* (*)(const char* className, QObject* parent);

// A string list is written with a line feed between items, a bool as "true"/"false",
// anything else by the variant's own conversion.
QString propertyValueText(const QVariant& value);
// The reverse, converting to type. An invalid variant when the text does not convert.
QVariant propertyValueFromText(const QString& text, QMetaType type);

// Appends the object's element to parent and returns it in element. The class chain is
// written from the object's own class up to and including stopClass (or to QObject).
bool writeObjectProperties(QDomDocument& doc, QDomNode& parent, QObject* object,
    QDomElement& element, const char* stopClass);
// Sets the stored properties named by the element's attributes; false, with nothing
// set, when the element is not named after the object's class.
bool readObjectProperties(const QDomElement& element, QObject* object);

// Writes object and, beneath it, its children that inherit baseClass (all with no
// baseClass). False when object is null or does not inherit baseClass.
bool writeObjectTree(QDomDocument& doc, QDomNode& parent, QObject* object, const char* baseClass);
// Makes the element's object with factory, reads its properties and its child
// elements' objects beneath it. Null when the factory makes nothing for the element.
QObject* readObjectTree(const QDomElement& element, QObject* parent, ObjectFactory factory);

// The savers return false when a top-level object cannot be written; nothing is
// written then. saveObjectsFile throws HException when the file cannot be written.
bool saveObjectsFile(const QString& fileName, const QString& docType, const QObjectList& objects,
    const char* baseClass);
bool saveObjectsToDocument(
    QString& text, const QString& docType, const QObjectList& objects, const char* baseClass);
// The loaders throw HException on every failure, before any object is made, and
// append the objects they make to objects. The file loader also checks the document
// type; the text loader accepts any.
bool loadObjectsFile(const QString& fileName, const QString& docType, ObjectFactory factory,
    QObject* parent, QObjectList& objects);
bool loadObjectsFromDocument(const QString& text, const QString& docType, ObjectFactory factory,
    QObject* parent, QObjectList& objects);
