#pragma once

#include "core/SmallXml.h"

#include <QMap>
#include <QString>
#include <QStringList>

// A small-model document that runs the XML preprocessor's directives (if, ifnot, ifdef,
// ifndef, switch/case/default, include, define) over its own tree right after loading,
// with "$(name)" references in attribute values always expanded from the definitions.
// Unlike XmlPP it has no predefined variables and expand_definition is ordinary
// content. Problems in the directives go to warning() and never fail the load.
class XMLPP2 : public XMLDocument {
public:
    explicit XMLPP2(bool keepText);
    ~XMLPP2() override;

    // Receives each warning of the walk.
    virtual void warning(const QString& text) = 0;

    // Loads fileName and processes it. definitions is a ';'-separated list of
    // name=value macros (no escapes). Fails only when the file cannot be read or does
    // not parse; errorText and errorLine tell why.
    bool load(const char* fileName, const char* definitions);

    // Processes node and each following sibling; null ends at once.
    void processConditionals(
        XMLNode* node, const QString& fileName, QMap<QString, QString>& macros, bool expand);
    void expandAttributeMacros(XMLElement* element, const QMap<QString, QString>& macros);

protected:
    QMap<QString, QString> variables;

private:
    void processContent(
        XMLNode* node, const QString& fileName, QMap<QString, QString>& macros, bool expand);
    QString nameValue(const QString& name, const QMap<QString, QString>& macros) const;
    XMLNode* include(
        XMLElement* element, const QString& fileName, QMap<QString, QString>& macros, bool expand);
    XMLNode* drop(XMLNode* node);
    XMLNode* keep(XMLNode* node, XMLNode* source);

    // Canonical paths of the files being walked, outermost first.
    QStringList openFiles;
    int nesting = 0;
};
