#include "tools/objutils/Librarian.h"

#include "objfmt/archive/LibraryArchive.h"
#include "platform/RegularFile.h"
#include "tools/objutils/ToolBanner.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>

#include <fcntl.h>
#include <unistd.h>

namespace {

void printBanner(std::ostream& out)
{
    toolbanner::writeProductLine(out, "Librarian");
    toolbanner::writeMakerNotice(out);
    out << '\n';
    toolbanner::writeBuildStamp(out);
    out.flush();
}

void printUsage(std::ostream& err)
{
    toolbanner::writeProductLine(err, "Librarian");
    toolbanner::writeMakerNotice(err);
    err << "\n"
           "Usage: bundra [options] archive file...\n"
           "\n"
           "-c          create new archive from files\n"
           "-d          remove files from archive\n"
           "-r          replace file in archive\n"
           "-t          list contents of archive\n"
           "-v          verbose\n"
           "-V          show version\n";
    err.flush();
}

void fatal(Diagnostics& diagnostics, const std::string& text)
{
    ++diagnostics.errors;
    diagnostics.stream << diagnostics.programName << ": fatal: " << text << std::endl;
}

void warning(Diagnostics& diagnostics, const std::string& text)
{
    ++diagnostics.warnings;
    diagnostics.stream << diagnostics.programName << ": warning: " << text << std::endl;
}

void listMembers(const LibraryArchive& archive, std::ostream& out)
{
    for (const LibraryArchiveMember& member : archive.members()) {
        std::string name = member.nameText();
        if (name.size() < 20)
            name.resize(20, ' ');
        out << name << "  " << member.size << '\n';
    }
    out.flush();
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

std::string systemCause(int code)
{
    return code != 0 ? std::strerror(code) : "an unknown error";
}

// The length of a file to be added, or nothing with why when it cannot be read as a file.
// A FIFO or a device is refused at once: it has no length to take whole, and a FIFO
// would hold the run until a writer came.
std::optional<uint64_t> memberFileSize(const std::string& path, std::string& why)
{
    errno = 0;
    std::unique_ptr<std::FILE, FileCloser> file(platform::openRegularFile(path, &why));
    if (!file)
        return std::nullopt;
    if (std::fseek(file.get(), 0, SEEK_END) != 0) {
        why = systemCause(errno);
        return std::nullopt;
    }
    long length = std::ftell(file.get());
    if (length < 0) {
        why = systemCause(errno);
        return std::nullopt;
    }
    return static_cast<uint64_t>(length);
}

// A failed write of the new archive, said as the user named the archive: the temporary
// beside it is bundra's own and gone when the run ends.
void reportWriteFailure(
    Diagnostics& diagnostics, const LibraryArchive& archive, const std::string& archivePath)
{
    if (archive.failedReading())
        fatal(diagnostics, "can't read " + archive.failedPath() + ": " + archive.failureCause());
    else
        fatal(diagnostics, "can't write archive " + archivePath + ": " + archive.failureCause());
}

std::string temporaryName(const std::string& archivePath, std::mt19937& generator)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::uniform_int_distribution<std::size_t> pick(0, sizeof letters - 2);
    std::string name = archivePath + ".tmp";
    for (int i = 0; i < 6; ++i)
        name += letters[pick(generator)];
    return name;
}

// Reserves a name of its own beside the archive for the new contents, so that the
// rename that replaces the archive stays on one file system and no other file is
// overwritten. Empty when no name could be created; cause then holds the system's error.
std::string reserveTemporaryFile(const std::string& archivePath, int& cause)
{
    std::random_device seed;
    std::mt19937 generator(seed());
    cause = EEXIST;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string candidate = temporaryName(archivePath, generator);
        // "x": fails rather than opening a file that already exists.
        std::FILE* file = std::fopen(candidate.c_str(), "wxb");
        if (file) {
            std::fclose(file);
            return candidate;
        }
        cause = errno;
        if (errno != EEXIST)
            break;
    }
    return {};
}

// A new file without a name in the archive's folder, or null where the file system
// cannot make one.
std::FILE* openUnnamedFile(const std::string& archivePath)
{
    std::filesystem::path folder = std::filesystem::path(archivePath).parent_path();
    if (folder.empty())
        folder = ".";
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    if (fd < 0)
        return nullptr;
    std::FILE* file = ::fdopen(fd, "w+b");
    if (!file)
        ::close(fd);
    return file;
}

// Gives the complete unnamed file a name of its own beside the archive; empty when
// none could be given.
std::string nameUnnamedFile(std::FILE* file, const std::string& archivePath)
{
    const std::string self = "/proc/self/fd/" + std::to_string(::fileno(file));
    std::random_device seed;
    std::mt19937 generator(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string candidate = temporaryName(archivePath, generator);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return candidate;
        if (errno != EEXIST)
            break;
    }
    return {};
}

int update(
    BundraArgParse& options, Diagnostics& diagnostics, LibraryArchive& old, bool archiveExisted)
{
    const std::string& archivePath = *options.archivePath;
    const BundraArgParse::Operation operation = options.operation;
    LibraryArchive fresh;
    bool abandon = false;

    if (operation == BundraArgParse::Remove || operation == BundraArgParse::Replace) {
        for (const std::string& word : options.files) {
            if (char* name = old.findMember(word)) {
                name[0] = '\0';
            } else if (operation == BundraArgParse::Remove) {
                warning(diagnostics, word + " not in archive.");
                abandon = true;
            }
        }
        for (const LibraryArchiveMember& member : old.members())
            if (member.name[0] != '\0')
                fresh.addMember(old.path(), member.nameText(), member.offset, member.size);
    }

    if (operation == BundraArgParse::Create || operation == BundraArgParse::Replace) {
        for (const std::string& word : options.files) {
            std::string why;
            std::optional<uint64_t> size = memberFileSize(word, why);
            if (!size) {
                diagnostics.error()
                    << "can't open " << word << " for reading: " << why << std::endl;
                abandon = true;
            } else if (*size > UINT32_MAX) {
                diagnostics.error() << word << " is too big for an archive" << std::endl;
                abandon = true;
            } else {
                fresh.addMember(word, word, 0, static_cast<uint32_t>(*size));
            }
        }
    }

    // Nothing is written and the archive stays as it was; the caller learns of it
    // through the status.
    if (abandon) {
        fresh.discard();
        old.close();
        return 1;
    }

    // The new contents go to a file without a name in the archive's folder, which gets
    // one only once it is complete: a run killed while writing leaves nothing behind.
    // Where the file system has no such files, a named one is removed on every failure.
    std::string temporary;
    if (std::FILE* unnamed = openUnnamedFile(archivePath)) {
        if (fresh.write(unnamed, archivePath) != LibraryArchive::Ok) {
            reportWriteFailure(diagnostics, fresh, archivePath);
            fresh.close();
            return 1;
        }
        temporary = nameUnnamedFile(unnamed, archivePath);
        fresh.close();
    }
    if (temporary.empty()) {
        int cause = 0;
        temporary = reserveTemporaryFile(archivePath, cause);
        if (temporary.empty()) {
            fatal(diagnostics, "can't create archive " + archivePath + ": " + systemCause(cause));
            return 1;
        }
        if (fresh.write(temporary) != LibraryArchive::Ok) {
            reportWriteFailure(diagnostics, fresh, archivePath);
            fresh.discard();
            return 1;
        }
        fresh.close();
    }
    std::error_code ignored;
    if (archiveExisted)
        std::filesystem::permissions(
            temporary, std::filesystem::status(archivePath, ignored).permissions(), ignored);
    old.close();
    // rename replaces the old archive in one step: at no moment is there no archive.
    if (std::rename(temporary.c_str(), archivePath.c_str()) != 0) {
        const int cause = errno;
        fatal(diagnostics, "can't replace archive " + archivePath + ": " + systemCause(cause));
        std::remove(temporary.c_str());
        return 1;
    }
    return 0;
}

} // namespace

BundraArgParse::BundraArgParse(Diagnostics& diagnostics, std::ostream& out)
    : ArgParse(diagnostics)
    , out(out)
{
    addOption("-c", [this](const char*, const char*) { operation = Create; });
    addOption("-d", [this](const char*, const char*) { operation = Remove; });
    addOption("-a", [this](const char*, const char*) { operation = Remove; });
    addOption("-r", [this](const char*, const char*) { operation = Replace; });
    addOption("-t", [this](const char*, const char*) { operation = List; });
    addOption("-v", [this](const char*, const char*) { verbose = true; });
    addOption("-V", [this](const char*, const char*) { printBanner(this->out); });
}

void BundraArgParse::argument(const char* word)
{
    if (!archivePath)
        archivePath = word;
    else
        files.emplace_back(word);
}

int runBundra(int argc, const char* const* argv, std::ostream& out, std::ostream& err)
{
    Diagnostics diagnostics(argc > 0 ? argv[0] : "bundra", err);
    BundraArgParse options(diagnostics, out);
    if (argc <= 1)
        printUsage(err);
    else
        options.parse(argc - 1, argv + 1);

    if (options.verbose)
        printBanner(out);
    // A mistyped option or a bad indirect file stops the run before the archive is
    // touched.
    if (diagnostics.errors != 0)
        return 1;
    if (!options.archivePath) {
        if (options.operation == BundraArgParse::List)
            return 0;
        diagnostics.error() << "no archive named" << std::endl;
        return 1;
    }

    const std::string& archivePath = *options.archivePath;
    errno = 0;
    std::string why;
    // Opened without waiting: a FIFO or a device under the name is no archive, and is
    // refused at once rather than after a writer came.
    std::FILE* handle = platform::openRegularFile(archivePath, &why);
    // Only an archive that is not there yet starts empty; one that exists but cannot
    // be read must not be replaced by an update.
    if (!handle && errno != ENOENT && errno != ENOTDIR) {
        fatal(diagnostics, "can't open " + archivePath + " for reading: " + why);
        return 1;
    }
    // A listing has nothing to show of an archive that is not there, and saying nothing
    // would read as an empty one.
    if (!handle && options.operation == BundraArgParse::List) {
        fatal(diagnostics, "no such archive " + archivePath);
        return 1;
    }
    LibraryArchive old;
    switch (old.open(handle, archivePath)) {
    case LibraryArchive::BadHeader:
        fatal(diagnostics, "bad header in archive " + archivePath);
        return 1;
    case LibraryArchive::BadTableOfContents:
        fatal(diagnostics, "bad table of contents in archive " + archivePath);
        return 1;
    default:
        break;
    }

    // A member that reaches past the end of the file: the archive was cut short. (An
    // update finds it when it copies the member.)
    if (options.operation == BundraArgParse::List && handle
        && std::fseek(handle, 0, SEEK_END) == 0) {
        const long end = std::ftell(handle);
        for (const LibraryArchiveMember& member : old.members()) {
            if (end >= 0 && uint64_t(member.offset) + member.size > uint64_t(end)) {
                fatal(diagnostics,
                    "archive " + archivePath + " ends inside member " + member.nameText());
                return 1;
            }
        }
    }
    if (options.operation == BundraArgParse::List) {
        listMembers(old, out);
        return 0;
    }
    return update(options, diagnostics, old, handle != nullptr);
}
