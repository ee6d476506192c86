/*
 * Fills the keyword list for the inherited scanner; comments, strings and numbers are recognised
 * there without it.
 */
#include "ide/editors/languages/CodeEditJavaScriptParser.h"

CodeEditJavaScriptParser::CodeEditJavaScriptParser()
{
    // A word missing here is coloured as text unless it is among the extra keywords, which the
    // scanner searches as well.
    keywords_ = QStringList { "break", "case", "catch", "continue", "default", "delete", "do",
        "else", "finally", "for", "function", "if", "in", "instanceof", "new", "return", "switch",
        "this", "throw", "try", "typeof", "var", "void", "while", "with", "abstract", "boolean",
        "byte", "char", "class", "const", "debugger", "double", "enum", "export", "extends",
        "final", "float", "goto", "implements", "import", "int", "interface", "long", "native",
        "package", "private", "protected", "public", "short", "static", "super", "synchronized",
        "throws", "transient", "volatile" };
}
