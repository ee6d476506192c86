#pragma once

#include <QByteArray>
#include <QString>

// The deepest element nesting the readers of outside XML files take. Their files are a few
// levels deep; a document nested far deeper is none of them, and the DOM parser, its tree
// and every recursive walk over it would spend time and stack growing with the depth.
constexpr int maximumXmlNesting = 256;

struct XmlNestingError {
    QString message;
    int line = 0;
    int column = 0;
};

// Scans the document's elements without building a tree and stops at the first element
// deeper than limit: false then, with "elements nested too deeply" and where that element
// starts. Syntax errors are not reported here: the parser that follows reports them.
bool xmlNestingWithin(
    const QByteArray& bytes, XmlNestingError* error = nullptr, int limit = maximumXmlNesting);
bool xmlNestingWithin(
    const QString& text, XmlNestingError* error = nullptr, int limit = maximumXmlNesting);
