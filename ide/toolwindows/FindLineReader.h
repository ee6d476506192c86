#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QString>
#include <QTextStream>

class CodeEdit;
class Path;

// Reads a file line by line for Find All: from the text of the code editor that has it
// open, unsaved changes included, or else from the file on disk with its line ends
// normalised.
class FindLineReader {
public:
    explicit FindLineReader(const Path& path);
    FindLineReader(const FindLineReader&) = delete;
    FindLineReader& operator=(const FindLineReader&) = delete;

    // False when no line is left; the line is then null.
    bool readLine(QString& line);

private:
    CodeEdit* editor = nullptr;
    int nextLine = 0;
    // The file's bytes, read whole through the read path: Find All walks the files by
    // itself, and one of them may be a FIFO or a device.
    QByteArray bytes;
    QBuffer file;
    QTextStream stream;
};
