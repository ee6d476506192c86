/*
 * Replaces a file's content through AtomicFile and tells a failure to open from a failure to
 * write, with the cause as text for withCause to append to a message.
 */
#include "doctools/OutputFile.h"

#include "core/AtomicFile.h"

#include <QFileInfo>

WriteResult writeOutputFile(
    const QString& path, const QByteArray& bytes, OutputName name, QString* cause)
{
    AtomicFile file(
        path, name == OutputName::Named ? AtomicFile::Kind::Output : AtomicFile::Kind::Document);
    file.setSyncToDisk(false);
    // A folder under the name stops the write, not the opening: the bytes had a place.
    if (!file.open(QIODevice::WriteOnly)) {
        if (cause)
            *cause = file.errorString();
        return QFileInfo(path).isDir() ? WriteResult::CannotWrite : WriteResult::CannotOpen;
    }
    // A short write counts as a failure and skips the commit, so incomplete bytes are not put in
    // place.
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        if (cause)
            *cause = file.errorString();
        return WriteResult::CannotWrite;
    }
    return WriteResult::Written;
}

QString withCause(const QString& message, const QString& cause)
{
    // An empty cause leaves the message without a trailing colon.
    return cause.isEmpty() ? message : message + QStringLiteral(": ") + cause;
}
