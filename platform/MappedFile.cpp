/*
 * Maps a regular file for reading from front to back and survives the file being cut meanwhile.
 * open() publishes the mapping's bounds in globals and installs onBusError(), which puts zero
 * pages in place of the lost part and sets a flag. The reader sees only zeros there, so it has to
 * ask changed() before relying on what it read. The globals have room for one mapping in the
 * process: a second open() fails until the first object is destroyed.
 */
#include "platform/MappedFile.h"

#include "platform/RegularFile.h"

#include <atomic>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// The one mapping whose faults are caught, as the handler sees it.
std::atomic<unsigned char*> guardedStart { nullptr };
std::atomic<size_t> guardedLength { 0 };
volatile std::sig_atomic_t guardedCut = 0;
struct sigaction previousAction { };

void onBusError(int signal, siginfo_t* info, void* context)
{
    unsigned char* start = guardedStart.load();
    const size_t length = guardedLength.load();
    auto* address = static_cast<unsigned char*>(info->si_addr);
    if (start && address >= start && address < start + length) {
        // The file was cut under the mapping: from the faulting page on, the mapping reads
        // zeros, and the read goes on to its end where the caller learns what happened.
        const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
        // With 4096-byte pages a fault at offset 10000 replaces everything from offset 8192 on.
        // MAP_FIXED keeps the addresses, so the interrupted read is retried on return and finds
        // zeros.
        unsigned char* from = start + (static_cast<size_t>(address - start) / page) * page;
        const size_t rest = static_cast<size_t>(start + length - from);
        if (::mmap(from, rest, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0)
            != MAP_FAILED) {
            guardedCut = 1;
            return;
        }
    }
    // Not this mapping's fault: what the process would have done without the guard.
    if (previousAction.sa_flags & SA_SIGINFO) {
        if (previousAction.sa_sigaction) {
            previousAction.sa_sigaction(signal, info, context);
            return;
        }
    } else if (previousAction.sa_handler != SIG_DFL && previousAction.sa_handler != SIG_IGN) {
        previousAction.sa_handler(signal);
        return;
    }
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

} // namespace

MappedFile::~MappedFile()
{
    if (data) {
        // The handler and the bounds go before the mapping, so onBusError() cannot remap addresses
        // already given back.
        if (guardedStart.load() == data) {
            ::sigaction(SIGBUS, &previousAction, nullptr);
            guardedStart = nullptr;
            guardedLength = 0;
        }
        ::munmap(data, length);
    }
    if (descriptor >= 0)
        ::close(descriptor);
}

bool MappedFile::open(const std::string& path)
{
    if (data || guardedStart.load())
        return false;
    // Not blocking: a FIFO under the name is refused here instead of waiting for a writer.
    const int fd = openRegularFileDescriptor(path);
    if (fd < 0)
        return false;
    struct stat status { };
    void* mapped = MAP_FAILED;
    // An empty file fails here too, as mmap takes no length of zero.
    if (::fstat(fd, &status) == 0 && status.st_size > 0) {
        length = static_cast<size_t>(status.st_size);
        mapped = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE, fd, 0);
    }
    if (mapped == MAP_FAILED) {
        ::close(fd);
        length = 0;
        return false;
    }
    descriptor = fd;
    size = static_cast<long long>(status.st_size);
    modifiedSeconds = static_cast<long long>(status.st_mtim.tv_sec);
    modifiedNanoseconds = static_cast<long>(status.st_mtim.tv_nsec);
    data = static_cast<unsigned char*>(mapped);
    guardedCut = 0;
    // The length goes in before the start, because a start that is not null makes the handler use
    // both.
    guardedLength = length;
    guardedStart = data;
    struct sigaction action { };
    action.sa_sigaction = onBusError;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGBUS, &action, &previousAction);
    ::madvise(data, length, MADV_SEQUENTIAL);
    return true;
}

// Lets go of the pages wholly before position; they stay readable and are loaded again when
// touched.
void MappedFile::releaseBefore(const unsigned char* position)
{
    if (!data || position <= data)
        return;
    const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    size_t offset = static_cast<size_t>(position - data);
    if (offset > length)
        offset = length;
    // Rounded down to keep the page that position lies in: offset 5000 releases up to 4096. A
    // position at or before an earlier release does nothing.
    offset -= offset % page;
    if (offset <= released)
        return;
    ::madvise(data + released, offset - released, MADV_DONTNEED);
    released = offset;
}

bool MappedFile::changed() const
{
    if (!data)
        return false;
    if (guardedCut)
        return true;
    // Asks the open file, not its path: another file renamed over the name does not count as a
    // change.
    struct stat now { };
    return ::fstat(descriptor, &now) != 0 || static_cast<long long>(now.st_size) != size
        || static_cast<long long>(now.st_mtim.tv_sec) != modifiedSeconds
        || static_cast<long>(now.st_mtim.tv_nsec) != modifiedNanoseconds;
}

} // namespace platform
