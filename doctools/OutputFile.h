#pragma once

#include <QByteArray>
#include <QString>

enum class WriteResult { Written, CannotOpen, CannotWrite };

// Writes the bytes to a new temporary file beside path and renames it over path, so that a
// failed write never leaves a half file behind that a later run would take as up to date;
// a device or FIFO under the name takes the bytes directly when the user named the file,
// and is refused when the run made the name itself (a page or a copy in the output tree),
// which must never wait on a FIFO. The file is not synced to disk: a documentation build
// writes thousands of files, and is simply run again after a crash. A failure sets cause to
// the system's words for it ("No space left on device").
enum class OutputName { Named, Made };
WriteResult writeOutputFile(const QString& path, const QByteArray& bytes,
    OutputName name = OutputName::Made, QString* cause = nullptr);

// The message of a failed write followed by its cause, when one is known.
QString withCause(const QString& message, const QString& cause);
