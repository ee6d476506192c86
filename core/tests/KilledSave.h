#pragma once

#include "core/AtomicFile.h"

#include <QByteArray>
#include <QString>

#include <sys/wait.h>
#include <unistd.h>

// A save of the file that dies before its commit, as a killed one does: a child process
// writes the bytes and ends without a word, leaving its temporary unlocked beside the file.
inline bool killedSave(const QString& path, const QByteArray& bytes)
{
    const pid_t child = ::fork();
    if (child == 0) {
        AtomicFile save(path);
        const bool written = save.open() && save.write(bytes) == bytes.size();
        ::_exit(written ? 0 : 1);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status)
        && WEXITSTATUS(status) == 0;
}
