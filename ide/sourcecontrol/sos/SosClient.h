#pragma once

#include <QByteArray>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

// The SourceOffSite client: free functions over plain records. Every failure returns a
// negative value and leaves its message in the one process-wide last-error text, which the
// provider shows. Everything runs on the GUI thread; every wait for the server is made in
// short steps, between which the installed wait hook runs (the provider keeps the window
// painting there and offers a Cancel), and a server that stays silent for the time-out
// fails the call.

// --- last-error text ---------------------------------------------------------------------

// The last failure's message (at most 1023 characters); success never clears it.
const char* sosLastError();
// printf-style; longer texts are cut.
void sosSetError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// --- waiting --------------------------------------------------------------------------------

// Called between the steps of a wait with the milliseconds waited so far; false cancels the
// wait (the call then fails with "The wait for the server was cancelled."). An empty hook waits
// quietly.
using SOSWaitHook = std::function<bool(int waited)>;
void sosSetWaitHook(SOSWaitHook hook);
// How long a connect, read or write may wait without progress (30 s unless changed).
void sosSetTimeout(int milliseconds);
int sosTimeout();

// --- growable byte buffer ----------------------------------------------------------------

struct SOSBuffer {
    std::unique_ptr<char[]> data; // a NUL is always kept after the last byte
    int capacity = 0; // usable size; the allocation is one byte larger
    int length = 0;
};

void sosBufferInit(SOSBuffer* buffer);
void sosBufferFree(SOSBuffer* buffer);
// A negative length means: up to the first NUL of the source. Both refuse a missing
// buffer or source (-1).
int sosBufferSet(SOSBuffer* buffer, const char* source, int length);
int sosBufferAppend(SOSBuffer* buffer, const char* source, int length);
// Writes one byte at an index from 0 to the capacity (used to cut a line off at its CR).
int sosBufferPut(SOSBuffer* buffer, int index, char byte);
inline const char* sosBufferText(const SOSBuffer& buffer)
{
    return buffer.data ? buffer.data.get() : "";
}

// --- messages ----------------------------------------------------------------------------

struct SOSMessage {
    int code = 0; // command number of a request, reply code of a reply
    SOSBuffer text; // status line of a reply without its CR LF
    SOSBuffer headers; // "Name:value\r\n" lines in the order added
    QByteArray body; // empty when there is none
    int bodyLength = 0;
    bool compress = false; // the body is sent zlib-compressed
};

void sosMessageInit(SOSMessage* message);
void sosMessageClear(SOSMessage* message);
void sosAddHeader(SOSMessage* message, const char* name, const char* value);

// --- cipher and random source ------------------------------------------------------------

struct SOSKeySchedule {
    std::uint32_t p[18];
    std::uint32_t s[4][256];
};

// Blowfish as published, from a key of 1 to 72 bytes (null for any other length).
std::unique_ptr<SOSKeySchedule> sosNewCipher(const unsigned char* key, int keyLength);
void sosBlowfishEncryptBlock(const SOSKeySchedule& key, std::uint32_t* left, std::uint32_t* right);
void sosBlowfishDecryptBlock(const SOSKeySchedule& key, std::uint32_t* left, std::uint32_t* right);
// CBC over whole blocks; the vector is updated to the last cipher block so that
// consecutive calls continue one chain.
void sosEncipherBlocks(const unsigned char* input, unsigned char* output, int length,
    const SOSKeySchedule& key, unsigned char vector[8]);
// The input padded with spaces to a multiple of 8 bytes (at least 8), enciphered.
SOSBuffer sosEncipher(
    const char* input, int length, const SOSKeySchedule& key, unsigned char vector[8]);
void sosDecipher(const unsigned char* input, unsigned char* output, int length,
    const SOSKeySchedule& key, unsigned char vector[8]);

// --- connection record -------------------------------------------------------------------

// Texts are owned copies; a null QByteArray means "not set".
struct SOSConnection {
    int command = 0;
    QByteArray server;
    int port = 0;
    QByteArray database;
    QByteArray userName;
    QByteArray password;
    QByteArray project;
    QByteArray file;
    QByteArray version;
    QByteArray log;
    QByteArray workingFolder;
    QByteArray label;
    QByteArray name;
    QByteArray homeFolder;
    bool recursive = false;
    bool permanent = false;
    bool useCompression = false;
    bool leaveWritable = false;
    QByteArray shareProject;
    bool branchAfterShare = false;
    bool secure = false;
    // Set when a reply's framing could not be trusted: the socket has been shut down and
    // the owner closes it.
    bool broken = false;
    int keyLength = 0;
    std::unique_ptr<SOSKeySchedule> key;
    std::array<std::uint32_t, 6> seed {};
};

// Connection keys and initial vectors come from the system's random source, which no
// clock reading can predict; the seed words are kept for the record only.
void sosSeedRandom(SOSConnection* connection);
// Fills all count bytes.
void sosRandomBytes(unsigned char* buffer, int count);

// --- transport ---------------------------------------------------------------------------

// The biggest header block and body the client accepts: a peer that announces more is
// refused before anything is allocated.
inline constexpr int kSosMaxHeaderBlock = 64 * 1024;
inline constexpr int kSosMaxBody = 256 * 1024 * 1024;

int sosConnect(const char* host, std::uint16_t port);
int sosDisconnect(int socket, SOSConnection* connection);

int sosFormatRequest(SOSMessage* message, SOSBuffer* output, int contentLength);
int sosSendMessage(int socket, SOSMessage* message, SOSConnection* connection);
int sosSendFileMessage(int socket, SOSMessage* message, const char* fileName,
    const char* workingFolder, SOSConnection* connection);

int sosReceiveHeaderBlock(int socket, SOSBuffer* buffer, SOSConnection* connection);
int sosReceiveResponse(int socket, SOSMessage* reply, SOSConnection* connection,
    const char* targetFile, const char* workingFolder, bool overwrite);
int sosReceiveReply(int socket, SOSMessage* reply, SOSConnection* connection);

// Creates each missing component of the folder; the current directory is left alone.
int sosMakeFolder(const char* folder);

// --- headers and codes -------------------------------------------------------------------

// The value after the first line whose name matches without case (spaces allowed before
// the colon), up to the line's end and not trimmed; null without a match.
QByteArray sosHeaderValue(const SOSBuffer& headers, const char* name);
int sosHeaderInt(const SOSBuffer& headers, const char* name);
int sosContentLength(const SOSBuffer& headers);
const char* sosCodeName(int code);

// Reset of the process-wide Message-ID counter and a look at it, for the tests.
void sosSetMessageId(int next);
int sosNextMessageId();
