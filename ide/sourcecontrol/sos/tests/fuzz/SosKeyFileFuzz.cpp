// Reads one key file, as a user's home folder may hold any, for a server whose name opens
// the seed files; any crash or over-read is a finding.
#include "ide/sourcecontrol/sos/SosLogin.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static std::string home = [] {
        char folder[] = "/tmp/sos-key-fuzz-XXXXXX";
        return std::string(mkdtemp(folder) ? folder : "/tmp");
    }();
    const char* servers[] = { "10.1.2.3", "seven" };
    for (const char* server : servers) {
        SOSConnection connection;
        connection.server = server;
        connection.userName = "bob";
        connection.homeFolder = QByteArray::fromStdString(home);
        const QByteArray path = sosKeyFilePath(connection);
        if (FILE* file = std::fopen(path.constData(), "wb")) {
            std::fwrite(data, 1, size, file);
            std::fclose(file);
        }
        sosLoadKeyFile(&connection);
        std::remove(path.constData());
    }
    return 0;
}
