#pragma once

#include <QByteArray>
#include <QDomDocument>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// Reads one of the system's XML files into a DOM tree and runs the directives in it
// (if, ifnot, ifdef, ifndef, switch/case/default, include, define, expand_definition),
// rewriting the tree in place. Problems met in the directives never fail the load:
// each is reported through qWarning with a line beginning
// "XmlPP::processConditionals(): " and the walk goes on.
class XmlPP {
public:
    XmlPP();
    virtual ~XmlPP();
    XmlPP(const XmlPP&) = delete;
    XmlPP& operator=(const XmlPP&) = delete;

    // The parse step of both the top file and every include; a derived class may
    // replace the parser for both. Reads none of the preprocessor's state.
    virtual bool setContent(QDomDocument& doc, const QString& text, QString* errorMessage,
        int* errorLine, int* errorColumn);

    // The parse step of parseSource, for a source read as bytes so that the parser honours
    // its encoding declaration (UTF-8 without one).
    virtual bool setSourceContent(QDomDocument& doc, const QByteArray& source,
        QString* errorMessage, int* errorLine, int* errorColumn);

    // Parses a whole source into the preprocessor's document and processes the directives
    // in it with no definitions; fileName is the base of relative include paths. False with
    // the parser's report when the source does not parse.
    bool parseSource(const QByteArray& source, const QString& fileName,
        QString* errorMessage = nullptr, int* errorLine = nullptr, int* errorColumn = nullptr);

    // Reads and processes fileName. definitions is a ';'-separated escaped list of
    // name=value macros; with expand, "$(name)" references in attribute values are
    // replaced from them. Returns false when the file cannot be read (readRefusal() then
    // says why) or does not parse (the parser's report goes where the pointers point).
    bool load(const QString& fileName, const QString& definitions, bool expand,
        QString* errorMessage = nullptr, int* errorLine = nullptr, int* errorColumn = nullptr);
    // Why the last load read no file, in the read path's words ("it is not a regular file",
    // "Permission denied"); empty after a load that read its file, and for a file that is
    // not there.
    QString readRefusal() const { return refusal; }

    // The processed tree; the handle keeps it usable after the preprocessor is gone.
    QDomDocument document() const { return processed; }

    // Processes node and each following sibling; fileName is the file they came from
    // and the base of relative include paths.
    void processConditionals(
        QDomNode node, const QString& fileName, QMap<QString, QString>& macros, bool expand);
    void expandAttributeMacros(QDomNode node, const QMap<QString, QString>& macros);
    void setVariable(const QString& name, const QString& value);

private:
    enum class Outcome { Content, Drop, Keep, Done };

    QString nameValue(const QString& name, const QMap<QString, QString>& macros) const;
    Outcome include(QDomNode& current, QDomNode& source, const QString& fileName,
        QMap<QString, QString>& macros, bool expand);
    void processContent(
        QDomNode node, const QString& fileName, QMap<QString, QString>& macros, bool expand);

    QDomDocument processed;
    // Elements taken from these are moved into the processed tree, so they are kept
    // for the preprocessor's lifetime.
    QList<QDomDocument> includedDocuments;
    QMap<QString, QString> variables;
    // Canonical paths of the files whose content is being walked, outermost first:
    // an include of one of them would never end.
    QStringList openFiles;
    // Levels of content currently being walked; bounds the recursion on deep trees.
    int nesting = 0;
    QString refusal;
};
