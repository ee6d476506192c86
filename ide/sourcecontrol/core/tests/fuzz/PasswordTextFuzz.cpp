// A stored password text from a session file of anybody's, under a key of the fuzzer's own.

#include "ide/sourcecontrol/core/PasswordCipher.h"

#include <QDir>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir* home = [] {
        auto* folder = new QTemporaryDir;
        qputenv("XDG_CONFIG_HOME", folder->path().toLocal8Bit());
        return folder;
    }();
    (void)home;
    const QString stored
        = QString::fromLatin1(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString password = decryptPassword(stored);
    if (password.contains(QChar(0)))
        std::abort();
    // What the text gives must survive being saved again.
    if (decryptPassword(encryptPassword(password)) != password)
        std::abort();
    return 0;
}
