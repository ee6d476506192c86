/*
 * Fills the keyword list for the inherited scanner, whose lookup is case-sensitive: "echo" is a
 * keyword, "ECHO" is not in the list.
 */
#include "ide/editors/languages/CodeEditBatchParser.h"

CodeEditBatchParser::CodeEditBatchParser()
{
    keywords_ = QStringList { "break", "call", "chcp", "chdir", "cd", "cls", "copy", "ctty", "date",
        "del", "dir", "echo", "erase", "exit", "for", "goto", "if", "md", "mkdir", "path", "pause",
        "prompt", "rem", "ren", "rename", "rd", "rmdir", "set", "shift", "time", "type", "ver",
        "verify", "vol" };
}
