/*
 * Fills the keyword list that the inherited parseLine searches for each word it meets.
 */
#include "ide/editors/languages/CodeEditCParser.h"

CodeEditCParser::CodeEditCParser()
{
    // Words that begin with "_" must be listed to be taken whole: "__code" is one keyword, but an
    // unlisted "__int" comes out as two operator characters followed by the keyword int.
    keywords_ = QStringList { "and", "and_eq", "asm", "auto", "bitand", "bitor", "bool", "break",
        "case", "catch", "char", "class", "compl", "const", "const_cast", "continue", "default",
        "delete", "do", "double", "dynamic_cast", "else", "enum", "explicit", "export", "extern",
        "false", "float", "for", "friend", "goto", "if", "inline", "int", "long", "mutable",
        "namespace", "new", "not", "not_eq", "operator", "or", "or_eq", "private", "protected",
        "public", "register", "reinterpret_cast", "return", "short", "signed", "sizeof", "static",
        "static_cast", "struct", "switch", "template", "this", "throw", "true", "try", "typedef",
        "typeid", "typename", "union", "unsigned", "using", "virtual", "void", "volatile",
        "wchar_t", "while", "xor", "xor_eq", "_Bool", "_Complex", "_Imaginary", "sfrb", "sfrw",
        "__code", "__monitor", "__interrupt", "__toplevel" };
}
