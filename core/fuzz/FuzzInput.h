#pragma once

// What the fuzz drivers over file readers share: the input written as a file, and Qt's
// own warnings silenced.

#include "testsupport/DeadWire.h"

#include <QFile>
#include <QString>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>

// Writes the input bytes as the file at path; a file that cannot be opened is left alone.
inline void writeFuzzFile(const QString& path, const uint8_t* data, size_t size)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
}

// Qt's warnings about malformed input would flood the fuzzer's output; installed once. A dead
// wire still ends the run.
inline void silenceQtMessages()
{
    static const bool installed = (qInstallMessageHandler(testsupport::silentUnlessDeadWire), true);
    (void)installed;
}
