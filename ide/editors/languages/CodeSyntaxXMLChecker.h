#pragma once

#include "ide/editors/languages/CodeSyntaxChecker.h"

// Checks that a document is well-formed XML; the first error gives the message and its
// line and column.
class CodeSyntaxXMLChecker : public CodeSyntaxChecker {
protected:
    bool checkText(const QString& text, QString& message, int& line, int& column) override;
};
