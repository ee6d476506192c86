// Feeds one reply, as a server would send it, to the reply reader in plain and in secure
// mode; any crash, hang or over-read is a finding.
#include "ide/sourcecontrol/sos/SosClient.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

namespace {

void readOne(const uint8_t* data, size_t size, bool secure)
{
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0)
        return;
    // The whole input fits the socket buffer, so writing it first cannot block.
    if (write(pair[1], data, size) == static_cast<ssize_t>(size)) {
        shutdown(pair[1], SHUT_WR);
        SOSConnection connection;
        if (secure) {
            static const unsigned char key[16] = { 'k', 'e', 'y' };
            connection.secure = true;
            connection.key = sosNewCipher(key, 16);
        }
        SOSMessage reply;
        sosReceiveReply(pair[0], &reply, &connection);
    }
    close(pair[0]);
    close(pair[1]);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 60000)
        return 0;
    readOne(data, size, false);
    readOne(data, size, true);
    return 0;
}
