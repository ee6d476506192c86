#include "ide/editors/languages/CodeSyntaxXMLChecker.h"

#include <QXmlStreamReader>

#include <algorithm>

bool CodeSyntaxXMLChecker::checkText(const QString& text, QString& message, int& line, int& column)
{
    QXmlStreamReader reader(text);
    while (!reader.atEnd())
        reader.readNext();
    if (!reader.hasError()) {
        message = QStringLiteral("Valid Syntax");
        return true;
    }
    message = reader.errorString();
    line = int(reader.lineNumber());
    // The reader counts the characters it took on the line, so its count is the 1-based
    // column of the last one; an empty document has taken none.
    column = std::max(1, int(reader.columnNumber()));
    return false;
}
