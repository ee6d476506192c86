/*
 * Supplies the default delimiters, three bracket pairs, which a parser may override.
 */
#include "ide/editors/languages/CodeEditParser.h"

QString CodeEditParser::delimiters() const
{
    return QStringLiteral("\\{\\}\\[\\]\\(\\)");
}
