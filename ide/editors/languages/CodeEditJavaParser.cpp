/*
 * Fills the keyword list for the inherited scanner, which compares whole words and case: "int" is
 * a keyword, while "Int" and "int2" are not in the list. The order of the entries has no effect on
 * the result.
 */
#include "ide/editors/languages/CodeEditJavaParser.h"

CodeEditJavaParser::CodeEditJavaParser()
{
    keywords_ = QStringList { "abstract", "boolean", "break", "byte", "case", "catch", "char",
        "class", "const", "continue", "default", "do", "double", "else", "extends", "final",
        "finally", "float", "for", "goto", "if", "implements", "import", "instanceof", "int",
        "interface", "long", "native", "new", "package", "private", "protected", "public", "return",
        "short", "static", "super", "switch", "synchronized", "this", "throw", "throws",
        "transient", "try", "void", "volatile", "while", "true", "false", "null" };
}
