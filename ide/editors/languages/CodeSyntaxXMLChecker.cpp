#include "ide/editors/languages/CodeSyntaxXMLChecker.h"

#include <QXmlStreamReader>

bool CodeSyntaxXMLChecker::checkText(const QString& text, QString& message, int& line, int& column)
{
    QXmlStreamReader reader(text);
    while (!reader.atEnd())
        reader.readNext();
    if (!reader.hasError())
        return true;
    message = reader.errorString();
    line = int(reader.lineNumber());
    column = int(reader.columnNumber()) + 1;
    return false;
}
