// Loaded into a program with LD_PRELOAD, this changes a file at the moment the program reads
// it, after the program has taken its size: the file named by ORV_CHANGE_ON_READ is cut to
// half its size ("shrink", at a page's start for a file of more than two pages) or has bytes added
// ("grow", by ORV_CHANGE_HOW) just before the first fread from it, or just after the program maps
// it. It lets a test show deterministically what a tool does with an input that another process
// changes while the tool reads it.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

static int changed;

static void changeIfWatchedDescriptor(int fd)
{
    const char* path = getenv("ORV_CHANGE_ON_READ");
    if (changed || !path || fd < 0)
        return;
    struct stat watched;
    struct stat read;
    if (stat(path, &watched) != 0 || fstat(fd, &read) != 0 || watched.st_dev != read.st_dev
        || watched.st_ino != read.st_ino)
        return;
    changed = 1;
    const char* how = getenv("ORV_CHANGE_HOW");
    if (how && strcmp(how, "grow") == 0) {
        const int fd = open(path, O_WRONLY | O_APPEND | O_CLOEXEC);
        if (fd >= 0) {
            static const char more[] = "more bytes written by another process";
            if (write(fd, more, sizeof more) < 0) { }
            close(fd);
        }
    } else {
        // A file of more than two pages is cut at a page's start, so that a mapping of it
        // loses whole pages.
        off_t kept = watched.st_size / 2;
        if (watched.st_size > 8192)
            kept -= kept % 4096;
        if (truncate(path, kept) != 0) { }
    }
}

static void changeIfWatched(FILE* stream)
{
    if (stream)
        changeIfWatchedDescriptor(fileno(stream));
}

// A program that maps the file sees the change once the mapping is made, before it reads the
// mapped bytes.
void* mmap(void* address, size_t length, int protection, int flags, int fd, off_t offset)
{
    static void* (*next)(void*, size_t, int, int, int, off_t);
    if (!next)
        next = (void* (*)(void*, size_t, int, int, int, off_t))dlsym(RTLD_NEXT, "mmap");
    void* mapped = next(address, length, protection, flags, fd, offset);
    if (mapped != MAP_FAILED && !(flags & MAP_ANONYMOUS))
        changeIfWatchedDescriptor(fd);
    return mapped;
}

void* mmap64(void* address, size_t length, int protection, int flags, int fd, off_t offset)
{
    return mmap(address, length, protection, flags, fd, offset);
}

size_t fread(void* buffer, size_t size, size_t count, FILE* stream)
{
    static size_t (*next)(void*, size_t, size_t, FILE*);
    if (!next)
        next = (size_t(*)(void*, size_t, size_t, FILE*))dlsym(RTLD_NEXT, "fread");
    changeIfWatched(stream);
    return next(buffer, size, count, stream);
}

size_t __fread_chk(void* buffer, size_t length, size_t size, size_t count, FILE* stream)
{
    static size_t (*next)(void*, size_t, size_t, size_t, FILE*);
    if (!next)
        next = (size_t(*)(void*, size_t, size_t, size_t, FILE*))dlsym(RTLD_NEXT, "__fread_chk");
    changeIfWatched(stream);
    return next(buffer, length, size, count, stream);
}
