#include "platform/AtomicSave.h"

#include "platform/RandomBytes.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr std::size_t randomLength = 6;

// The folder part of a path ("." for a bare name), and the name after it.
std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string joined(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// What a symbolic link at path names (also when that does not exist yet); the path itself
// otherwise.
std::string resolvedTarget(const std::string& path)
{
    struct stat status { };
    if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
        return path;
    if (char* canonical = ::realpath(path.c_str(), nullptr)) {
        std::string resolved(canonical);
        std::free(canonical);
        return resolved;
    }
    std::string named(PATH_MAX, '\0');
    const ssize_t length = ::readlink(path.c_str(), named.data(), named.size());
    if (length <= 0)
        return path;
    named.resize(static_cast<std::size_t>(length));
    if (named.front() == '/')
        return named;
    return joined(folderOf(path), named);
}

long nameLimitOf(const std::string& folder)
{
    const long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    return limit > 0 ? limit : NAME_MAX;
}

// Eight hexadecimal digits that stand for the whole name: the 32-bit FNV-1a hash of its bytes.
std::string nameTag(const std::string& name)
{
    std::uint32_t hash = 2166136261u;
    for (const char c : name) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    char text[9];
    std::snprintf(text, sizeof text, "%08x", hash);
    return text;
}

// Takes the last character off UTF-8 text: its continuation bytes and the byte that leads.
void chopCharacter(std::string& text)
{
    while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80)
        text.pop_back();
    if (!text.empty())
        text.pop_back();
}

// Creates the name new and locks it for writing: -1 with errno set when it is taken or cannot
// be made. The kernel applies the umask to the mode, as it does for any created file. A
// temporary that another save's sweep took between its creation and the lock is left to that
// sweep.
int createLocked(const std::string& candidate)
{
    const int fd
        = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return -1;
    struct stat held { };
    struct stat named { };
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0
        && ::lstat(candidate.c_str(), &named) == 0 && held.st_ino == named.st_ino
        && held.st_dev == named.st_dev)
        return fd;
    ::close(fd);
    errno = EEXIST;
    return -1;
}

// A name beside the target that nothing holds, created new and locked for writing. Every
// save tries the file's first temporary name before any other, so a killed save left its
// temporary there (unless it ran beside another save of the file): only when that name is
// taken is the folder swept, which keeps a save into a folder of many files from reading
// them all.
int createBeside(const std::string& target, std::string* name)
{
    const std::string prefix = saveTemporaryPrefix(target);
    const std::string first = prefix + std::string(randomLength, '0');
    int fd = createLocked(first);
    if (fd < 0 && errno == EEXIST) {
        removeStaleSaveTemporaries(target);
        fd = createLocked(first);
    }
    if (fd >= 0) {
        *name = first;
        return fd;
    }
    if (errno != EEXIST)
        return -1;
    // A save that runs now holds the first name.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string candidate = prefix + saveRandomPart();
        fd = createLocked(candidate);
        if (fd >= 0) {
            *name = candidate;
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    errno = EEXIST;
    return -1;
}

// A rename is only on disk once its folder is; a folder that cannot be synced (some file
// systems refuse) leaves the rename to the next sync.
void syncDirectory(const std::string& directory)
{
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

bool isStream(mode_t mode)
{
    return S_ISCHR(mode) || S_ISBLK(mode) || S_ISFIFO(mode) || S_ISSOCK(mode);
}

} // namespace

std::string systemErrorWords(int code)
{
    return std::strerror(code);
}

std::string saveRandomPart()
{
    unsigned char bytes[4] = {};
    std::uint32_t value = 0;
    if (randomBytes(bytes, sizeof bytes))
        value = std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8
            | std::uint32_t(bytes[2]) << 16 | std::uint32_t(bytes[3]) << 24;
    else
        value = static_cast<std::uint32_t>(::getpid()) * 2654435761u
            ^ static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(&value));
    value %= 2176782336u; // 36 to the 6th: six base-36 digits
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string part(randomLength, '0');
    for (std::size_t i = randomLength; i-- > 0; value /= 36)
        part[i] = digits[value % 36];
    return part;
}

std::string saveNameWithSuffix(const std::string& path, const std::string& suffix)
{
    const std::string folder = folderOf(path);
    std::string name = nameOf(path);
    const long limit = nameLimitOf(folder);
    if (static_cast<long>((name + suffix).size()) <= limit)
        return path + suffix;
    const std::string tag = "~" + nameTag(name);
    while (!name.empty() && static_cast<long>((name + tag + suffix).size()) > limit)
        chopCharacter(name);
    return joined(folder, name + tag + suffix);
}

std::string ownFileRefusalWords(const std::string& path)
{
    struct stat status { };
    if (::lstat(path.c_str(), &status) != 0)
        return std::string();
    if (S_ISLNK(status.st_mode))
        return "it is a symbolic link, which is left alone";
    if (isStream(status.st_mode))
        return "it is a device, FIFO or socket, not a regular file";
    if (S_ISREG(status.st_mode) && status.st_nlink > 1)
        return "it has another hard link, which is left alone";
    return std::string();
}

std::string saveTemporaryPrefix(const std::string& target)
{
    const std::string whole
        = saveNameWithSuffix(target, ".orvtmp-" + std::string(randomLength, '0'));
    return whole.substr(0, whole.size() - randomLength);
}

void removeStaleSaveTemporaries(const std::string& target)
{
    const std::string prefix = saveTemporaryPrefix(target);
    const std::string folder = folderOf(prefix);
    const std::string start = nameOf(prefix);
    DIR* directory = ::opendir(folder.c_str());
    if (!directory)
        return;
    while (const dirent* entry = ::readdir(directory)) {
        const std::size_t length = std::strlen(entry->d_name);
        if (length != start.size() + randomLength
            || std::memcmp(entry->d_name, start.data(), start.size()) != 0)
            continue;
        const std::string path = joined(folder, entry->d_name);
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat held { };
        struct stat named { };
        // Unlocked means no save writes it; the name is checked to still be this file
        // while the lock keeps any new save off it.
        if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0
            && ::lstat(path.c_str(), &named) == 0 && named.st_ino == held.st_ino
            && named.st_dev == held.st_dev)
            ::unlink(path.c_str());
        ::close(fd);
    }
    ::closedir(directory);
}

AtomicSave::AtomicSave(const std::string& path, Kind kind)
    : target_(kind == Kind::Own ? path : resolvedTarget(path))
    , kind_(kind)
{
}

AtomicSave::~AtomicSave()
{
    discard();
}

bool AtomicSave::open()
{
    if (descriptor_ >= 0) {
        fail(Failure::Open, "Invalid open mode");
        return false;
    }
    failure_ = Failure::None;
    error_.clear();
    ownerKept_ = true;
    direct_ = false;
    struct stat existing { };
    bool exists = false;
    if (kind_ == Kind::Own) {
        // The name itself is looked at: what a link names is never this file.
        const std::string refusal = ownFileRefusalWords(target_);
        if (!refusal.empty()) {
            fail(Failure::Refused, refusal);
            return false;
        }
        exists = ::lstat(target_.c_str(), &existing) == 0;
    } else {
        exists = ::stat(target_.c_str(), &existing) == 0;
    }
    if (exists && S_ISDIR(existing.st_mode)) {
        fail(Failure::Open, systemErrorWords(EISDIR));
        return false;
    }
    if (exists && isStream(existing.st_mode)) {
        if (kind_ != Kind::Output) {
            fail(Failure::Refused, "it is a device, FIFO or socket, not a regular file");
            return false;
        }
        // A device or pipe takes the bytes as they come; replacing it by a file would
        // break whatever else uses it.
        descriptor_ = ::open(target_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (descriptor_ < 0) {
            fail(Failure::Open, systemErrorWords(errno));
            return false;
        }
        direct_ = true;
        return true;
    }
    descriptor_ = createBeside(target_, &temporary_);
    if (descriptor_ < 0) {
        fail(Failure::Open, systemErrorWords(errno));
        return false;
    }
    if (exists) {
        // The replacement is the same file to its users: its owner (where this process may
        // give it) and its permissions, without set-user-ID or set-group-ID bits.
        if (::fchown(descriptor_, existing.st_uid, existing.st_gid) != 0) {
            ownerKept_ = false;
            if (::fchown(descriptor_, static_cast<uid_t>(-1), existing.st_gid) == 0)
                ownerKept_ = existing.st_uid == ::geteuid();
        }
        ::fchmod(descriptor_, existing.st_mode & 0777);
    }
    return true;
}

bool AtomicSave::write(const char* data, std::size_t size)
{
    if (descriptor_ < 0 || failure_ != Failure::None)
        return false;
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(descriptor_, data + done, size - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(Failure::Write, systemErrorWords(errno));
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

void AtomicSave::fail(Failure step, const std::string& cause)
{
    if (failure_ == Failure::None)
        failure_ = step;
    error_ = cause;
}

void AtomicSave::discard()
{
    if (descriptor_ >= 0) {
        ::close(descriptor_);
        descriptor_ = -1;
    }
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
    }
}

void AtomicSave::cancel()
{
    discard();
}

bool AtomicSave::commit(const BeforeReplace& beforeReplace)
{
    if (descriptor_ < 0) {
        if (failure_ == Failure::None)
            fail(Failure::Open, "File not open");
        discard();
        return false;
    }
    if (failure_ != Failure::None) {
        discard();
        return false;
    }
    if (direct_) {
        const int closed = ::close(descriptor_);
        descriptor_ = -1;
        if (closed != 0) {
            fail(Failure::Write, systemErrorWords(errno));
            discard();
            return false;
        }
        return true;
    }
    // Some file systems only report a full disk when the data reaches it.
    if (sync_ && ::fsync(descriptor_) != 0) {
        fail(Failure::Write, systemErrorWords(errno));
        discard();
        return false;
    }
    // The lock stays on a second descriptor until the rename, so that no other save takes
    // the temporary for one a killed save left; the close is still checked first.
    const int lock = ::dup(descriptor_);
    const int closed = ::close(descriptor_);
    descriptor_ = lock;
    if (closed != 0) {
        fail(Failure::Write, systemErrorWords(errno));
        discard();
        return false;
    }
    if (beforeReplace) {
        std::string cause;
        if (!beforeReplace(target_, &cause)) {
            fail(Failure::Write, cause);
            discard();
            return false;
        }
    }
    if (std::rename(temporary_.c_str(), target_.c_str()) != 0) {
        fail(Failure::Write, systemErrorWords(errno));
        discard();
        return false;
    }
    temporary_.clear();
    if (descriptor_ >= 0)
        ::close(descriptor_);
    descriptor_ = -1;
    if (sync_)
        syncDirectory(folderOf(target_));
    return true;
}

bool AtomicSave::restrictToOwner()
{
    // A device or FIFO written directly keeps the permissions it has.
    if (direct_)
        return true;
    if (descriptor_ < 0 || ::fchmod(descriptor_, S_IRUSR | S_IWUSR) != 0) {
        fail(Failure::Write, descriptor_ < 0 ? "File not open" : systemErrorWords(errno));
        return false;
    }
    return true;
}

} // namespace platform
