#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

class QCodeBuffer;

// How a document's bytes become text and back. A file that is valid UTF-8 is UTF-8; any
// other file is read as Latin-1 (every byte is a character there), so a document saved
// unchanged gets back the bytes it was read from.
enum class DocumentEncoding { Utf8, Latin1 };

struct DocumentText {
    QStringList lines;
    DocumentEncoding encoding = DocumentEncoding::Utf8;
};

// LF, CR and CR LF each end a line; the bytes after the last line end make the last line,
// so a file that ends with a line break has an empty last line and an empty file has one
// empty line.
DocumentText decodeDocument(const QByteArray& bytes);

// The lines joined by LF, without one after the last line. A character that Latin-1
// cannot store is never replaced: encoding stops, and badLine (when given) receives that
// character's line; -1 when all went well.
QByteArray encodeDocument(const QStringList& lines, DocumentEncoding encoding, int* badLine);
QByteArray encodeDocument(const QCodeBuffer& buffer, DocumentEncoding encoding, int* badLine);

// The name of backup n of a file: the path and ".bak" for 1, ".bak.n" above.
QString backupName(int n, const QString& path);

// How many backups a saved file keeps, shared by every editor; 0 keeps none.
int backupDepth();
void setBackupDepth(int depth);

// Moving a file's backups one place on and the file itself to backup 1, so that it can be
// undone as long as the new text has not been put in place. The oldest backup is only
// deleted by finish().
class BackupRotation {
public:
    explicit BackupRotation(const QString& path, int depth = backupDepth());
    ~BackupRotation();
    BackupRotation(const BackupRotation&) = delete;
    BackupRotation& operator=(const BackupRotation&) = delete;

    // False when a name could not be moved (a directory stands in the way, say); nothing
    // is then moved.
    bool rotate();
    // Moves every file back where it was.
    void rollBack();
    // Deletes the backup that fell off the end.
    void finish();

private:
    struct Move {
        QString from;
        QString to;
    };
    QString path_;
    int depth_;
    std::vector<Move> moves_;
    QString dropped_;
};

// Rotates the backups of a file and renames the file itself to backup 1, with the depth
// of backupDepth(). False (and every file where it was) when that cannot be done.
bool makeBackup(const QString& path);

// Writes the bytes as the file's new content without ever losing the old one: the bytes
// go to a temporary file beside it first; only once that is complete are the backups
// rotated and the temporary put in place, with the old file's permissions. A symbolic
// link is followed, so the file it names is saved. False on any failure, with the file
// and its backups left as they were. A folder that takes no temporary file has the file
// rewritten in place, without backups.
bool writeDocumentFile(const QString& path, const QByteArray& bytes);
