#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace platform {

// Gives a file new content so that at every instant its name holds either the old or the
// new whole content, also when the program is killed or the disk fills meanwhile: the bytes
// go to a temporary file beside the target, which is flushed and synced to disk before it is
// renamed over the target. What may stand under the name depends on whose file it is (Kind).
// An existing target keeps its permissions, and its owner and group where this process may
// give them (ownerKept() says); a new one gets the permissions of a newly created file.
// Failures keep the system's words for their cause ("No space left on device").
//
// The temporary is created new (never through a link), under a name of its own that begins
// with saveTemporaryPrefix(target), and is locked while it is written: a temporary that no
// process holds is what a killed save left. A save takes the file's first temporary name
// when it is free; when it is taken, the save first removes the temporaries that no process
// holds, so the next save of the file removes what a killed one left.
//
// Paths are the system's bytes. Nothing here needs Qt, so the command-line tools save with
// it without loading Qt; the IDE's AtomicFile is this under a QIODevice.
class AtomicSave {
public:
    // The step that failed: opening means no byte was written anywhere; Refused means the
    // name holds something this file may not replace (errorText() says what), left alone.
    enum class Failure { None, Open, Write, Refused };

    enum class Kind {
        // A file the program writes by itself (sessions, settings, lists, caches): a
        // symbolic link, a second hard link or anything but a regular file under the name
        // is left alone and the write refused.
        Own,
        // A document the user saves: a symbolic link is followed to the file it names; a
        // device, FIFO or socket is refused.
        Document,
        // The output a user names to a command-line tool: as a document, except that a
        // device, FIFO or socket (also through a link) is written directly, so that
        // "-o /dev/null" discards.
        Output,
    };

    explicit AtomicSave(const std::string& path, Kind kind = Kind::Own);
    // Removes the temporary file unless the content was committed.
    ~AtomicSave();
    AtomicSave(const AtomicSave&) = delete;
    AtomicSave& operator=(const AtomicSave&) = delete;

    bool open();
    bool isOpen() const { return descriptor_ >= 0; }
    // All the bytes, or false with the cause kept; after a failure every write fails.
    bool write(const char* data, std::size_t size);

    // Runs after the new content is complete on disk, while the target still holds the
    // old one (keeping backups is done here); false stops the commit with the text it
    // sets as the cause.
    using BeforeReplace = std::function<bool(const std::string& target, std::string* error)>;
    // Syncs the temporary file and renames it over the target. False, with the target as
    // it was and the temporary removed, when anything failed.
    bool commit(const BeforeReplace& beforeReplace = {});
    // Drops what was written; the target is left as it was.
    void cancel();
    // Makes the new content readable and writable by its owner alone, whatever the target
    // allowed: called after open and before the first byte of a secret is written.
    bool restrictToOwner();

    // The file that receives the content: the path, or what its symbolic link names.
    const std::string& target() const { return target_; }
    Failure failure() const { return failure_; }
    const std::string& errorText() const { return error_; }
    // After open: false when the replacement could not be given the existing file's owner
    // or group (another user's file); the caller may then rather write in place.
    bool ownerKept() const { return ownerKept_; }
    // True when the content goes straight to a device, FIFO or socket (Kind::Output).
    bool isDirect() const { return direct_; }
    // Without the sync the commit is quicker and a crash may lose the new content (never
    // leaving a cut file): for outputs that are simply made again.
    void setSyncToDisk(bool sync) { sync_ = sync; }

private:
    void fail(Failure step, const std::string& cause);
    void discard();

    std::string target_;
    std::string temporary_;
    std::string error_;
    Kind kind_;
    int descriptor_ = -1;
    Failure failure_ = Failure::None;
    bool ownerKept_ = true;
    bool direct_ = false;
    bool sync_ = true;
};

// The system's words for an errno value, as the failures above give them.
std::string systemErrorWords(int code);

// The path with the suffix added to its name, where the folder's file system takes a name
// that long; otherwise a shorter name of its own in the same folder: the name cut short (by
// whole characters), "~" and eight hexadecimal digits drawn from the whole name, then the
// suffix.
std::string saveNameWithSuffix(const std::string& path, const std::string& suffix);

// What the names of the temporaries of a save of target begin with (six characters follow).
std::string saveTemporaryPrefix(const std::string& target);

// Six characters of a temporary's name, drawn at random.
std::string saveRandomPart();

// Why a file the program writes by itself may not be written at path (a link, a second
// hard link, a device, FIFO or socket stands there): the words AtomicSave refuses it with;
// empty when nothing stands in the way.
std::string ownFileRefusalWords(const std::string& path);

// Removes the temporaries of target that no save holds any more: those a killed save left.
void removeStaleSaveTemporaries(const std::string& target);

} // namespace platform
