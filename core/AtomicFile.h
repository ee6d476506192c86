#pragma once

#include <QByteArrayView>
#include <QIODevice>
#include <QString>

#include <functional>
#include <memory>

namespace platform {
class AtomicSave;
}

// Gives a file new content so that at every instant its name holds either the old or the
// new whole content, also when the program is killed or the disk fills meanwhile: a
// QIODevice over platform::AtomicSave, which says how (the temporary beside the target, its
// lock, the sync and the rename) and what may stand under the name for each Kind. Failures
// keep the system's words for their cause ("No space left on device") in errorString().
class AtomicFile : public QIODevice {
public:
    // The step that failed: opening means no byte was written anywhere; Refused means the
    // name holds something this file may not replace (errorString() says what), left alone.
    // As platform::AtomicSave::Failure.
    enum class Failure { None, Open, Write, Refused };

    // Whose file it is, as platform::AtomicSave::Kind says: Own, a file the program writes
    // by itself, never through a link; Document, a document the user saves, through a link to
    // the file it names; Output, a tool's output, which writes a device or FIFO directly.
    enum class Kind { Own, Document, Output };

    explicit AtomicFile(const QString& path, Kind kind = Kind::Own);
    // Removes the temporary file unless the content was committed.
    ~AtomicFile() override;
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Only writing is accepted: the content is always replaced as a whole.
    bool open(OpenMode mode = WriteOnly) override;
    bool isSequential() const override { return true; }

    // Runs after the new content is complete on disk, while the target still holds the
    // old one (keeping backups is done here); false stops the commit with the text it
    // sets as the cause.
    using BeforeReplace = std::function<bool(const QString& target, QString* error)>;
    // Syncs the temporary file and renames it over the target. False, with the target as
    // it was and the temporary removed, when anything failed.
    bool commit(const BeforeReplace& beforeReplace = {});
    // Drops what was written; the target is left as it was.
    void cancel();
    // Makes the new content readable and writable by its owner alone, whatever the target
    // allowed: called after open and before the first byte of a secret is written.
    bool restrictToOwner();

    // The file that receives the content: the path, or what its symbolic link names.
    QString target() const;
    Failure failure() const;
    // After open: false when the replacement could not be given the existing file's owner
    // or group (another user's file); the caller may then rather write in place.
    bool ownerKept() const;
    // True when the content goes straight to a device, FIFO or socket (Kind::Output).
    bool isDirect() const;
    // Without the sync the commit is quicker and a crash may lose the new content (never
    // leaving a cut file): for outputs that are simply made again.
    void setSyncToDisk(bool sync);

protected:
    qint64 readData(char* data, qint64 size) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    // Takes the save's words for what failed as this device's error string.
    void takeSaveError();

    std::unique_ptr<platform::AtomicSave> save_;
    Failure modeFailure_ = Failure::None;
};

// Writes the bytes as the file's whole content through an AtomicFile. False with the cause
// in error (and the failed step in failure) when the file still holds its old content.
bool replaceFileContents(const QString& path, QByteArrayView bytes, QString* error = nullptr,
    AtomicFile::Failure* failure = nullptr, AtomicFile::Kind kind = AtomicFile::Kind::Own);

// Gives the file a second name, backup, holding its current content: a hard link, or a
// whole copy where the file system makes no links. An existing backup is replaced only by
// a complete one. False with the cause in error.
bool keepBackupOf(const QString& path, const QString& backup, QString* error = nullptr);

// The system's words for an errno value, as the failures above give them.
QString systemErrorText(int code);

// The path with the suffix added to its name, where the folder's file system takes a name
// that long; otherwise a shorter name of its own in the same folder: the name cut short,
// "~" and eight hexadecimal digits drawn from the whole name, then the suffix.
QString nameWithSuffix(const QString& path, const QString& suffix);

// What the names of the temporaries of a save of target begin with (six characters follow).
QString temporaryPrefix(const QString& target);

// Why a file the program writes by itself may not be written at path (a link, a second
// hard link, a device, FIFO or socket stands there): the words AtomicFile refuses it with;
// empty when nothing stands in the way.
QString ownFileRefusal(const QString& path);

// Removes the temporaries of target that no save holds any more: those a killed save left.
void removeStaleTemporaries(const QString& target);

// Adds the bytes at the end of a file the program writes by itself (a log, an index),
// creating it when missing, under the rules of Kind::Own: a symbolic link, a second hard
// link or anything but a regular file under the name is left alone and the write refused;
// a FIFO is never waited on. The bytes are synced before it returns. False with the cause
// in error.
bool appendToOwnFile(const QString& path, QByteArrayView bytes, QString* error = nullptr);
