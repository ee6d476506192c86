#pragma once

#include "core/AtomicFile.h"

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
// deleted by finish(). With KeepFile the file stays under its name as well (backup 1 is a
// second name of it, or a copy), so that the name holds a whole file until the new one is
// renamed over it.
class BackupRotation {
public:
    enum Mode { MoveFile, KeepFile };
    explicit BackupRotation(const QString& path, int depth = backupDepth(), Mode mode = MoveFile);
    ~BackupRotation();
    BackupRotation(const BackupRotation&) = delete;
    BackupRotation& operator=(const BackupRotation&) = delete;

    // False when a name could not be moved (a directory stands in the way, say); nothing
    // is then moved, and error (when given) says why.
    bool rotate(QString* error = nullptr);
    // Moves every file back where it was.
    void rollBack();
    // Deletes the backup that fell off the end.
    void finish();

private:
    struct Move {
        QString from;
        QString to;
        // A backup made beside the file, undone by removing it.
        bool made = false;
    };
    QString path_;
    int depth_;
    Mode mode_;
    std::vector<Move> moves_;
    QString dropped_;
};

// Rotates the backups of a file and renames the file itself to backup 1, with the depth
// of backupDepth(). False (and every file where it was) when that cannot be done.
bool makeBackup(const QString& path);

// What a document save did, beyond success or failure.
struct DocumentWrite {
    // The cause of a failure, in the system's words where it gave them.
    QString error;
    AtomicFile::Failure failure = AtomicFile::Failure::None;
    // Set when the document was rewritten in place (its folder takes no new file, a
    // replacement could not keep its owner or its other hard links): where its previous
    // content is kept.
    QString keptCopy;
    // The copy was left by an earlier in-place save that was cut short: the file may have
    // been mixed since, and keptCopy holds its last whole content from before that save.
    bool keptFromCutSave = false;
    // The folder takes no new file and no copy of the old content could be kept, so
    // nothing was written: the document can only be saved elsewhere.
    bool folderUnwritable = false;
};

// Writes the bytes as the file's new content without ever losing the old one: the bytes
// go to a temporary file beside it and are synced to disk first; only then are the backups
// rotated (the file itself stays under its name, backup 1 being a second name of it) and
// the temporary renamed over the file, with the old file's permissions and owner. So at
// every instant the name holds the old or the new whole content. A symbolic link is
// followed, so the file it names is saved; a device, FIFO or socket is refused. False on
// any failure, with the file and its backups left as they were.
//
// Where nothing can be created beside the file (a folder the user cannot write, the file
// itself writable), a replacement would not keep the file's owner, or the file has other
// hard links that a replacement would leave with the old text, the old content is
// first kept whole and synced in inPlaceCopyName(path), and the new content is then
// written over the file where it stands and synced; a failure there puts the old content
// back. Without a place for that copy nothing is written (folderUnwritable).
bool writeDocumentFile(const QString& path, const QByteArray& bytes, DocumentWrite* result);
bool writeDocumentFile(const QString& path, const QByteArray& bytes, QString* error = nullptr,
    AtomicFile::Failure* failure = nullptr);

// Where a document rewritten in place keeps its previous content: a file of the user's own
// data folder, named after the document and its whole path. Later copies add "." and a
// number; once an in-place save has completed, only the copy it names stays.
QString inPlaceCopyName(const QString& path);

// The warning for a failed write: "Can't open %1 for writing" when nothing could be
// written, otherwise the cause the system gave ("No space left on device") or what stands
// under the name.
QString documentWriteWarning(
    const QString& path, const QString& error, AtomicFile::Failure failure);
