#pragma once

#include <QByteArrayView>
#include <QIODevice>
#include <QString>

#include <functional>

// Gives a file new content so that at every instant its name holds either the old or the
// new whole content, also when the program is killed or the disk fills meanwhile: the
// bytes go to a temporary file beside the target, which is flushed and synced to disk
// before it is renamed over the target. A symbolic link is followed, so the file it names
// gets the content. An existing target keeps its permissions; a new one gets the
// permissions of a newly created file. Failures keep the system's words for their cause
// ("No space left on device") in errorString().
class AtomicFile : public QIODevice {
public:
    // The step that failed: opening means no byte was written anywhere.
    enum class Failure { None, Open, Write };

    explicit AtomicFile(const QString& path);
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
    QString target() const { return target_; }
    Failure failure() const { return failure_; }

protected:
    qint64 readData(char* data, qint64 size) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    void fail(Failure step, const QString& cause);
    void discard();

    QString path_;
    QString target_;
    QString temporary_;
    int descriptor_ = -1;
    Failure failure_ = Failure::None;
};

// Writes the bytes as the file's whole content through an AtomicFile. False with the cause
// in error (and the failed step in failure) when the file still holds its old content.
bool replaceFileContents(const QString& path, QByteArrayView bytes, QString* error = nullptr,
    AtomicFile::Failure* failure = nullptr);

// Gives the file a second name, backup, holding its current content: a hard link, or a
// whole copy where the file system makes no links. An existing backup is replaced only by
// a complete one. False with the cause in error.
bool keepBackupOf(const QString& path, const QString& backup, QString* error = nullptr);

// The system's words for an errno value, as the failures above give them.
QString systemErrorText(int code);
