#pragma once

#include <QString>

#include <utility>

class ProjectElement;

// A solution file that could not be read. Callers show the file name followed by the
// message for a file-level error (the messages begin with a space), and the parser's
// message with its line and column for a syntax error.
class SolutionLoadError {
public:
    enum Kind : qint32 { FileError = 0, SyntaxError = 1 };

    SolutionLoadError(const QString& fileName, const QString& message)
        : fileName(fileName)
        , message(message)
    {
    }
    SolutionLoadError(
        const QString& fileName, qint32 kind, const QString& message, qint32 line, qint32 column)
        : fileName(fileName)
        , kind(kind)
        , message(message)
        , line(line)
        , column(column)
    {
    }

    QString fileName;
    qint32 kind = FileError;
    QString message;
    qint32 line = 0;
    qint32 column = 0;
};

// A solution file that could not be written; names the solution node.
class SolutionSaveError {
public:
    explicit SolutionSaveError(ProjectElement* solution, QString cause = QString())
        : solution(solution)
        , cause(std::move(cause))
    {
    }

    ProjectElement* solution;
    // The system's words for why the file could not be filled ("No space left on
    // device"); empty when it could not be made at all.
    QString cause;
};

// The document type name of solution files: the product's short name and "_Project_File".
QString solutionDocumentType();
