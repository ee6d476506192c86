/*
 * Speaks the client side of the server's request and reply protocol over an IPv4 TCP socket. After
 * sosConnect, a request goes out through sosSendMessage or sosSendFileMessage, and its reply must
 * be read with sosReceiveResponse before the next one, because only the length of each part
 * separates the replies. On a secure connection, text and body travel as enciphered blocks and
 * connection->key must be set; otherwise they are plain bytes. Waits for the socket go through
 * waitReady, which applies the time-out and runs the hook. Error text, message number, time-out
 * and hook are process-wide and unlocked, so calls belong on one thread.
 */
#include "ide/sourcecontrol/sos/SosClient.h"

#include "core/AtomicFile.h"

#include <QFile>
#include <QFileInfo>

#include "core/FileUtils.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

// Success does not clear it, so the text means something only right after a failure.
char lastError[1024] = "";
// The number the next request will carry; sosFormatRequest advances it.
int messageId = 1;

// Bytes moved at a time when a plain body is copied to or from a file, or dropped.
constexpr int kPiece = 512;

// Limit for one wait, not for a whole transfer: each piece that arrives starts a new count.
int timeoutMs = 30000;

// A local static is constructed on first use, so the hook can be set even while other globals are
// still being initialized.
SOSWaitHook& waitHook()
{
    static SOSWaitHook hook;
    return hook;
}

// Waits until the socket is ready for the events, in steps of 50 ms between which the hook
// runs. 1 when ready, -1 (with errno set) when the wait timed out or was cancelled.
int waitReady(int socket, short events)
{
    // Counts steps rather than reading a clock, so 30000 ms means 600 polls. An interrupted poll
    // counts as a full step.
    int waited = 0;
    for (;;) {
        pollfd entry { socket, events, 0 };
        const int ready = ::poll(&entry, 1, 50);
        // Poll also reports errors and hang-ups as ready; the send or recv that follows returns
        // the actual failure.
        if (ready > 0)
            return 1;
        if (ready < 0 && errno != EINTR)
            return -1;
        waited += 50;
        // The hook gets the milliseconds waited so far and cancels by returning false. It runs in
        // the middle of a message, so it must not use the same socket.
        if (waitHook() && !waitHook()(waited)) {
            errno = ECANCELED;
            return -1;
        }
        if (waited >= timeoutMs) {
            errno = ETIMEDOUT;
            return -1;
        }
    }
}

// The reason of a failed wait: added to the next last-error text, which names the step.
char waitFailure[96] = "";

// Must run before anything changes errno. The text is kept aside because callers further up set
// their own error, to which sosSetError then adds it.
void noteWaitFailure()
{
    if (errno == ECANCELED)
        std::snprintf(waitFailure, sizeof waitFailure, "The wait for the server was cancelled.\n");
    else if (errno == ETIMEDOUT)
        std::snprintf(waitFailure, sizeof waitFailure, "The server timed out after %d s.\n",
            timeoutMs / 1000);
    std::snprintf(lastError, sizeof lastError, "%s", waitFailure);
}

// Reports the current errno, so no other call may come between the failure and this one.
void netError(const char* message)
{
    sosSetError("%s. Error: %d %s\n", message, errno, "");
}

// --- socket primitives -------------------------------------------------------------------

int sendAll(int socket, const char* data, int length)
{
    // Returns length once everything is sent, or -1. The kernel may take only part of the data, so
    // the loop goes on from there.
    int sent = 0;
    while (sent < length) {
        if (waitReady(socket, POLLOUT) < 0) {
            noteWaitFailure();
            return -1;
        }
        // MSG_NOSIGNAL turns writing to a closed connection into an EPIPE error; without it
        // SIGPIPE would end the program.
        const ssize_t n
            = ::send(socket, data + sent, static_cast<size_t>(length - sent), MSG_NOSIGNAL);
        if (n < 0) {
            // Readiness can be gone by the time of the call; the loop then waits again.
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return -1;
        }
        sent += static_cast<int>(n);
    }
    return sent;
}

// Returns at least 1 byte, 0 when the peer has closed, or -1.
ssize_t recvSome(int socket, char* data, int length)
{
    for (;;) {
        if (waitReady(socket, POLLIN) < 0) {
            noteWaitFailure();
            return -1;
        }
        const ssize_t n = ::recv(socket, data, static_cast<size_t>(length), 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        return n;
    }
}

// Reads up to length bytes, growing the buffer only as bytes arrive, so that a length the
// peer merely announces allocates nothing. Returns the bytes read or -1 on a failed read.
int recvGrowing(int socket, QByteArray* out, int length)
{
    out->clear();
    char piece[4096];
    while (out->size() < length) {
        // Never asks for more than is still missing, so the bytes of the next reply stay in the
        // socket.
        const ssize_t n = recvSome(
            socket, piece, std::min<int>(length - static_cast<int>(out->size()), sizeof piece));
        if (n < 0)
            return -1;
        // A close by the peer is no error here; callers notice it by the shorter count.
        if (n == 0)
            break;
        out->append(piece, n);
    }
    return static_cast<int>(out->size());
}

// Reads until length bytes arrived, the peer closed (fewer returned) or a read failed (-1).
int recvExact(int socket, char* data, int length)
{
    int got = 0;
    while (got < length) {
        const ssize_t n = recvSome(socket, data + got, length - got);
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        got += static_cast<int>(n);
    }
    return got;
}

// --- secure blocks -----------------------------------------------------------------------

QByteArray secureBlock(const char* data, int length, const SOSKeySchedule& key)
{
    // A block is 8 bytes of vector, 16 of enciphered length and the padded content: 13 bytes of
    // data make 8 + 16 + 16 = 40.
    unsigned char vector[8];
    sosRandomBytes(vector, 8);
    // Copied before enciphering, since sosEncipher overwrites the vector and the receiver needs
    // the first value.
    QByteArray block(reinterpret_cast<const char*>(vector), 8);
    char lengthText[17];
    // The length is written left-aligned and filled with spaces to 16 characters. It is the length
    // without padding, which the receiver needs to cut the padding off.
    std::snprintf(lengthText, sizeof lengthText, "%-16d", length);
    SOSBuffer field = sosEncipher(lengthText, 16, key, vector);
    SOSBuffer content = sosEncipher(data, length, key, vector);
    block.append(field.data.get(), field.length);
    block.append(content.data.get(), content.length);
    return block;
}

// Error texts for the three parts of a block, so that each caller's message names its own step.
struct BlockTexts {
    const char* vector;
    const char* field;
    const char* content;
};

// Reads one enciphered block; its content (without the padding) goes to out.
int receiveBlock(
    int socket, SOSConnection* connection, QByteArray* out, const BlockTexts& texts, int limit)
{
    // Without a key nothing is read, and the block stays in the socket.
    if (!connection->key) {
        sosSetError("%s", texts.vector);
        return -1;
    }
    unsigned char vector[8];
    if (recvExact(socket, reinterpret_cast<char*>(vector), 8) != 8) {
        sosSetError("%s", texts.vector);
        return -1;
    }
    unsigned char field[16];
    if (recvExact(socket, reinterpret_cast<char*>(field), 16) != 16) {
        sosSetError("%s", texts.field);
        return -1;
    }
    // The 17th byte stays zero and ends the text. Deciphering the field also advances the vector
    // to the state the content needs.
    char lengthText[17] = {};
    sosDecipher(field, reinterpret_cast<unsigned char*>(lengthText), 16, *connection->key, vector);
    long long length = 0;
    int digits = 0;
    // At most 16 digits are read, which fits a long long without overflow.
    while (digits < 16 && lengthText[digits] >= '0' && lengthText[digits] <= '9') {
        length = length * 10 + (lengthText[digits] - '0');
        ++digits;
    }
    // After the digits only spaces may follow. A wrong key gives random bytes, which this test
    // almost always catches before the length is used.
    bool tail = true;
    for (int i = digits; i < 16; ++i)
        tail = tail && lengthText[i] == ' ';
    if (digits == 0 || !tail || length > limit) {
        sosSetError("Invalid block length in enciphered message.\n");
        return -1;
    }
    // The same rounding as in sosEncipher: 13 bytes arrive as 16, and an empty content still as 8.
    const int padded = length == 0 ? 8 : static_cast<int>((length + 7) / 8 * 8);
    QByteArray cipher;
    if (recvGrowing(socket, &cipher, padded) != padded) {
        sosSetError("%s", texts.content);
        return -1;
    }
    QByteArray plain(padded, Qt::Uninitialized);
    sosDecipher(reinterpret_cast<const unsigned char*>(cipher.constData()),
        reinterpret_cast<unsigned char*>(plain.data()), padded, *connection->key, vector);
    // Removes the padding by length, not by looking for spaces, as the content itself may end in
    // spaces.
    plain.truncate(static_cast<int>(length));
    *out = plain;
    return static_cast<int>(length);
}

// --- compression -------------------------------------------------------------------------

bool deflateBody(const QByteArray& body, QByteArray* out)
{
    // compressBound gives the worst case, so compress cannot run out of room even if the data
    // grows.
    uLongf size = compressBound(static_cast<uLong>(body.size()));
    QByteArray packed(static_cast<qsizetype>(size), Qt::Uninitialized);
    if (compress(reinterpret_cast<Bytef*>(packed.data()), &size,
            reinterpret_cast<const Bytef*>(body.constData()), static_cast<uLong>(body.size()))
        != Z_OK)
        return false;
    packed.truncate(static_cast<qsizetype>(size));
    *out = packed;
    return true;
}

// Inflates to exactly the announced size, or fails.
bool inflateBody(const QByteArray& packed, const SOSBuffer& headers, QByteArray* out)
{
    // A missing header gives -1 and fails. The announced size is checked against the packed one
    // before memory is taken: 1000 packed bytes may claim at most 1040064.
    const int original = sosHeaderInt(headers, "Original-Size");
    // zlib never inflates by more than about 1032 to 1.
    if (original < 0 || original > kSosMaxBody || original > packed.size() * 1040 + 64)
        return false;
    QByteArray plain(original, Qt::Uninitialized);
    uLongf size = static_cast<uLongf>(original);
    // A zero-size output still needs a valid pointer for zlib.
    Bytef spare = 0;
    Bytef* target = original ? reinterpret_cast<Bytef*>(plain.data()) : &spare;
    const int status = uncompress(target, &size, reinterpret_cast<const Bytef*>(packed.constData()),
        static_cast<uLong>(packed.size()));
    if (status != Z_OK || size != static_cast<uLongf>(original))
        return false;
    *out = plain;
    return true;
}

// The presence of the header is what counts: even with an empty value it is found, because
// sosHeaderValue returns null only when it is absent.
bool hasHeader(const SOSBuffer& headers, const char* name)
{
    return !sosHeaderValue(headers, name).isNull();
}

// From "300 OK" and CR LF it takes code 300 and the whole line as text, and sets consumed to 8,
// where the headers begin. Without a line end consumed is -1.
void readStatusLine(const QByteArray& block, SOSMessage* reply, int* consumed)
{
    const int end = static_cast<int>(block.indexOf("\r\n"));
    if (end < 0) {
        sosBufferSet(&reply->text, "No Response Code Read", -1);
        reply->code = 0;
        *consumed = -1;
        return;
    }
    sosBufferSet(&reply->text, block.constData(), end);
    // A line that does not start with a number gives code 0.
    reply->code = static_cast<int>(std::strtol(sosBufferText(reply->text), nullptr, 10));
    *consumed = end + 2;
}

// Copies the lines up to and including the blank one. Lines may end in LF alone, and a last line
// without an end is taken too.
void readHeaderLines(const QByteArray& block, int from, SOSMessage* reply)
{
    sosBufferFree(&reply->headers);
    while (from < block.size()) {
        int end = static_cast<int>(block.indexOf('\n', from));
        end = end < 0 ? static_cast<int>(block.size()) : end + 1;
        sosBufferAppend(&reply->headers, block.constData() + from, end - from);
        const int lineLength = end - from;
        from = end;
        // Fewer than 3 bytes, line end included, is taken as the blank line.
        if (lineLength < 3)
            break;
    }
}

// Returns the length, 0 when the header is absent, -2 when the body is too large, or -3 when the
// value is not a number. Callers answer -3 by breaking the connection.
int checkedContentLength(const SOSBuffer& headers)
{
    // A length that is not a number leaves the stream's framing unknown: what follows
    // cannot be read as the next reply.
    const QByteArray value = sosHeaderValue(headers, "Content-Length");
    if (!value.isNull()) {
        const QByteArray digits = value.trimmed();
        // Signs are refused, so "-1" is a bad length. Ten digits may still exceed an int;
        // sosHeaderInt then gives INT32_MAX.
        bool number = !digits.isEmpty() && digits.size() <= 10;
        for (char c : digits)
            number = number && c >= '0' && c <= '9';
        if (!number) {
            sosSetError("The server sent a bad Content-Length (%s); the connection is closed.\n",
                digits.left(32).constData());
            return -3;
        }
    }
    const int length = sosContentLength(headers);
    if (length > kSosMaxBody) {
        sosSetError("Message body of %d bytes is larger than the client accepts.\n", length);
        return -2;
    }
    return length;
}

// Returns the size of the body as stored in the reply, or -1 with the error set.
int receiveBody(int socket, SOSMessage* reply, SOSConnection* connection, int length)
{
    QByteArray raw;
    // An enciphered block carries its own length, so the announced one is not used here.
    if (connection->secure) {
        if (receiveBlock(socket, connection, &raw,
                { "Net error during attempt to read message line. (GMB1)",
                    "Net error during attempt to read message line. (GMB2)",
                    "Net error during attempt to read message body." },
                kSosMaxBody)
            < 0)
            return -1;
    } else {
        const int got = recvGrowing(socket, &raw, length);
        if (got < 0) {
            sosSetError("Net error during attempt to read message body.");
            return -1;
        }
        if (got != length) {
            sosSetError("Read different number of bytes in message body than expected.\n"
                        "Expected Body Length: %d\tActual bytes read: %d\n",
                length, got);
            return -1;
        }
    }
    // The sender compresses before it enciphers, so inflating comes after deciphering.
    if (hasHeader(reply->headers, "Use-Compression")) {
        QByteArray plain;
        if (!inflateBody(raw, reply->headers, &plain)) {
            sosSetError("Net error during attempt to read message body.");
            return -1;
        }
        raw = plain;
    }
    reply->body = raw;
    // Holds the inflated size, which may differ from Content-Length.
    reply->bodyLength = static_cast<int>(raw.size());
    return reply->bodyLength;
}

// Drops what the server has already sent and shuts the socket down: after a reply whose
// framing is unknown nothing more may be read from it as a reply.
void breakConnection(int socket, SOSConnection* connection)
{
    char piece[kPiece];
    // MSG_DONTWAIT makes the loop end as soon as nothing is waiting, so bytes that arrive later
    // are not collected.
    while (::recv(socket, piece, sizeof piece, MSG_DONTWAIT) > 0) { }
    ::shutdown(socket, SHUT_RDWR);
    connection->broken = true;
}

// Reads and drops what remains of a plain body, so that the next reply starts in step.
void drainPlain(int socket, int length)
{
    // Gives up silently on a close or failure; the caller is already reporting another error.
    char piece[kPiece];
    while (length > 0) {
        const ssize_t n = recvSome(socket, piece, std::min(length, kPiece));
        if (n <= 0)
            return;
        length -= static_cast<int>(n);
    }
}

// An absolute name ignores the folder. Otherwise "a" and "b" give "a/b", and a slash already at
// the end is not doubled.
QByteArray joinPath(const char* folder, const char* name)
{
    if (!folder || !*folder || name[0] == '/')
        return QByteArray(name);
    QByteArray path(folder);
    if (!path.endsWith('/'))
        path += '/';
    return path + name;
}

// Returns 0 when the file is in place and -1 otherwise. A local problem with the folder or file
// does not return at once but clears writable, because the body is still in the socket and has to
// be read first.
int receiveBodyToFile(int socket, SOSMessage* reply, SOSConnection* connection,
    const char* targetFile, const char* workingFolder, bool overwrite)
{
    const int length = checkedContentLength(reply->headers);
    if (length == -3)
        breakConnection(socket, connection);
    if (length < -1)
        return -1;
    const bool compressed = hasHeader(reply->headers, "Use-Compression");
    bool writable = true;
    if (workingFolder && *workingFolder && sosMakeFolder(workingFolder) < 0)
        writable = false;
    const QByteArray path = joinPath(workingFolder, targetFile);
    const QString localPath = QFile::decodeName(path);
    if (writable) {
        const QFileInfo info(localPath);
        // A write-protected file is replaced only when overwrite is set, after the owner's write
        // permission has been added. Otherwise the error is set and the file stays as it is.
        if (info.exists() && !info.isWritable()) {
            if (overwrite) {
                QFile::setPermissions(
                    localPath, QFile::permissions(localPath) | QFileDevice::WriteOwner);
            } else {
                sosSetError("Could not open file %s.  Error Num=%d\n", path.constData(), EACCES);
                writable = false;
            }
        }
    }
    // The body lands in a temporary beside the file and replaces it only when whole.
    AtomicFile file(localPath, AtomicFile::Kind::Own);
    if (writable && !file.open(QIODevice::WriteOnly)) {
        sosSetError("Could not open file %s.  Error Num=%d\n", path.constData(), EACCES);
        writable = false;
    }
    if (!writable) {
        // The body is still read, so that the next reply starts in step; the reason the
        // file could not be written stays the error.
        const std::string reason = sosLastError();
        if (connection->secure) {
            QByteArray ignored;
            if (length >= 1)
                receiveBlock(socket, connection, &ignored, { "", "", "" }, kSosMaxBody);
        } else if (length > 0) {
            drainPlain(socket, length);
        }
        // Reading the body may have replaced the text, so the first reason is put back.
        sosSetError("%s", reason.c_str());
        return -1;
    }
    // Drops the temporary, leaving the existing file untouched. A null message keeps the error
    // text that is already set.
    auto fail = [&](const char* message) {
        file.cancel();
        if (message)
            sosSetError("%s", message);
        return -1;
    };
    // Enciphered or compressed bodies are collected in memory first, since their bytes cannot go
    // to the file as they arrive.
    if (connection->secure || compressed) {
        QByteArray raw;
        if (connection->secure) {
            if (length >= 1
                && receiveBlock(socket, connection, &raw,
                       { "Net error during attempt to read message line. (SBTF1)",
                           "Net error during attempt to read message line. (SBTF2)",
                           "Net error during attempt to read message body. (SBTF4)" },
                       kSosMaxBody)
                    < 0)
                return fail(nullptr);
        } else if (length > 0) {
            if (recvGrowing(socket, &raw, length) != length)
                return fail("Net error during attempt to read message body. (SBTF3)");
        }
        // An empty body is not inflated; it simply makes an empty file.
        if (compressed && !raw.isEmpty()) {
            QByteArray plain;
            if (!inflateBody(raw, reply->headers, &plain))
                return fail("Net error during attempt to read message body.");
            raw = plain;
        }
        if (file.write(raw) != raw.size())
            return fail(nullptr);
    } else {
        // A plain body goes to the file piece by piece, so its size does not matter for memory.
        char piece[kPiece];
        int left = std::max(length, 0);
        while (left > 0) {
            const ssize_t n = recvSome(socket, piece, std::min(left, kPiece));
            if (n <= 0)
                return fail("Net error during attempt to read message body.");
            if (file.write(piece, n) != n) {
                // The rest of the body is read off the socket: if the first 512 of 2000 bytes
                // cannot be written, 1488 are dropped here and the next reply starts in step.
                drainPlain(socket, left - static_cast<int>(n));
                return fail(nullptr);
            }
            left -= static_cast<int>(n);
        }
    }
    if (!file.commit()) {
        sosSetError("Could not close file %s.  Error Num=%d\n", path.constData(), EIO);
        return -1;
    }
    return 0;
}

} // namespace

// --- last-error text ---------------------------------------------------------------------

const char* sosLastError()
{
    // Points into the shared buffer, so a caller that needs the text beyond the next error must
    // copy it.
    return lastError;
}

void sosSetError(const char* format, ...)
{
    // Formatted apart from lastError, so that an argument may point to the old text. Longer
    // messages are cut to 1023 characters.
    char text[sizeof lastError];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // Adds the reason of a failed wait on a line of its own, then clears it, so that it shows up
    // in one message only.
    if (waitFailure[0]) {
        const std::size_t used = std::strlen(text);
        if (used && text[used - 1] != '\n')
            std::snprintf(text + used, sizeof text - used, "\n");
        const std::size_t now = std::strlen(text);
        std::snprintf(text + now, sizeof text - now, "%s", waitFailure);
        waitFailure[0] = 0;
    }
    std::memcpy(lastError, text, sizeof text);
}

// Sets the number the next request carries, not the last one used.
void sosSetMessageId(int next)
{
    messageId = next;
}

int sosNextMessageId()
{
    return messageId;
}

// --- buffer ------------------------------------------------------------------------------

void sosBufferInit(SOSBuffer* buffer)
{
    // Gives the memory back as well, so pointers from the buffer's data become invalid.
    buffer->data.reset();
    buffer->capacity = 0;
    buffer->length = 0;
}

void sosBufferFree(SOSBuffer* buffer)
{
    sosBufferInit(buffer);
}

namespace {

bool reserve(SOSBuffer* buffer, int need)
{
    // The test of data matters for a need of 0: an empty buffer still gets one byte for its
    // terminator.
    if (need <= buffer->capacity && buffer->data)
        return true;
    int capacity = buffer->capacity;
    // Grows in steps of 511: from 0, a need of 600 gives 1022.
    while (capacity < need)
        capacity += 511;
    // Capacity does not include the terminator, hence the extra byte. On failure the old data
    // stays as it was.
    std::unique_ptr<char[]> data(new (std::nothrow) char[capacity + 1]);
    if (!data)
        return false;
    // One byte more than length, to bring the terminator along.
    if (buffer->data)
        std::memcpy(data.get(), buffer->data.get(), buffer->length + 1);
    else
        data[0] = '\0';
    buffer->data = std::move(data);
    buffer->capacity = capacity;
    return true;
}

} // namespace

// Replaces the content and returns its length, or -1. A negative length means that source is a
// zero-terminated string; with a length given, the data may contain zero bytes.
int sosBufferSet(SOSBuffer* buffer, const char* source, int length)
{
    if (!buffer || !source)
        return -1;
    if (length < 0)
        length = static_cast<int>(std::strlen(source));
    // Set before reserve, so that a reallocation does not copy the old content.
    buffer->length = 0;
    if (!reserve(buffer, length))
        return -1;
    // memmove, as source may lie inside the buffer itself; it then fits the capacity and nothing
    // has been reallocated.
    std::memmove(buffer->data.get(), source, length);
    buffer->data[length] = '\0';
    buffer->length = length;
    return length;
}

int sosBufferAppend(SOSBuffer* buffer, const char* source, int length)
{
    if (!buffer || !source)
        return -1;
    // The first piece goes through sosBufferSet, which also makes the memory for an empty text.
    if (buffer->length == 0)
        return sosBufferSet(buffer, source, length);
    if (length < 0)
        length = static_cast<int>(std::strlen(source));
    // May free the old memory, so source must not point into this buffer.
    if (!reserve(buffer, buffer->length + length))
        return -1;
    std::memcpy(buffer->data.get() + buffer->length, source, length);
    buffer->length += length;
    buffer->data[buffer->length] = '\0';
    return buffer->length;
}

// The index may equal capacity, because one byte more is allocated. A zero byte inside the text
// shortens it, but a byte put past the end does not lengthen it.
int sosBufferPut(SOSBuffer* buffer, int index, char byte)
{
    if (!buffer || !buffer->data || index < 0 || index > buffer->capacity)
        return -1;
    buffer->data[index] = byte;
    if (byte == '\0' && index < buffer->length)
        buffer->length = index;
    return 0;
}

// --- messages ----------------------------------------------------------------------------

void sosMessageInit(SOSMessage* message)
{
    // Releases whatever the message held, so it serves for new and used messages alike.
    message->code = 0;
    sosBufferInit(&message->text);
    sosBufferInit(&message->headers);
    // Empty but not null, so that a reply without a body can be told from a null array.
    message->body = QByteArray("");
    message->bodyLength = 0;
    message->compress = false;
}

void sosMessageClear(SOSMessage* message)
{
    sosMessageInit(message);
}

// Appends "name:value" and a line end without looking for an earlier header of that name;
// sosHeaderValue would return the first one. A null value is written as empty.
void sosAddHeader(SOSMessage* message, const char* name, const char* value)
{
    sosBufferAppend(&message->headers, name, -1);
    sosBufferAppend(&message->headers, ":", 1);
    sosBufferAppend(&message->headers, value ? value : "", -1);
    sosBufferAppend(&message->headers, "\r\n", 2);
}

// --- headers -----------------------------------------------------------------------------

QByteArray sosHeaderValue(const SOSBuffer& headers, const char* name)
{
    // Compares names at the start of each line, ignoring case, and returns the first match. Null
    // means absent, while a header without a value gives an empty array.
    const char* text = sosBufferText(headers);
    const int length = headers.length;
    const int nameLength = static_cast<int>(std::strlen(name));
    int line = 0;
    while (line < length) {
        if (line + nameLength <= length && qstrnicmp(text + line, name, nameLength) == 0) {
            int at = line + nameLength;
            while (at < length && text[at] == ' ')
                ++at;
            // The colon must follow the name, apart from spaces, so a search for "Content" does
            // not match "Content-Length".
            if (at < length && text[at] == ':') {
                // Spaces after the colon stay in the value: "A: 5" gives " 5". Number parsing
                // skips them, but a comparison of texts must trim.
                const int from = at + 1;
                int end = from;
                while (end < length && text[end] != '\r' && text[end] != '\n')
                    ++end;
                QByteArray value(text + from, end - from);
                return value.isNull() ? QByteArray("") : value;
            }
        }
        const char* next = static_cast<const char*>(std::memchr(text + line, '\n', length - line));
        if (!next)
            break;
        line = static_cast<int>(next - text) + 1;
    }
    return {};
}

// Returns -1 when the header is absent and 0 when the value does not start with a number. Values
// beyond an int become INT32_MAX, or -1 if negative, so that a huge length is not wrapped into a
// small one.
int sosHeaderInt(const SOSBuffer& headers, const char* name)
{
    const QByteArray value = sosHeaderValue(headers, name);
    if (value.isNull())
        return -1;
    errno = 0;
    char* end = nullptr;
    const long number = std::strtol(value.constData(), &end, 10);
    if (errno == ERANGE || number > INT32_MAX || number < INT32_MIN)
        return number < 0 ? -1 : INT32_MAX;
    return static_cast<int>(number);
}

// Absent and negative lengths both count as no body.
int sosContentLength(const SOSBuffer& headers)
{
    const int length = sosHeaderInt(headers, "Content-Length");
    return length < 0 ? 0 : length;
}

// The names are fixed text for display and need no freeing.
const char* sosCodeName(int code)
{
    switch (code) {
    case 0:
        return "UnRecognizedCommand";
    case 1:
        return "GetDatabases";
    case 2:
        return "CheckOutFile";
    case 3:
        return "UndoCheckOut";
    case 4:
        return "AddFolder";
    case 5:
        return "CheckInProject";
    case 6:
        return "UndoProjectCheckOut";
    case 7:
        return "BranchProject";
    case 100:
        return "Login";
    case 101:
        return "GetProjectTree";
    case 102:
        return "GetFileList";
    case 103:
        return "CreateProject";
    case 104:
        return "AddFile";
    case 105:
        return "GetFile";
    case 108:
        return "GetFileHistory";
    case 109:
        return "AddLabel";
    case 110:
        return "CheckInFile";
    case 111:
        return "GetProject";
    case 112:
        return "GetFileInfo";
    case 113:
        return "Delete";
    case 114:
        return "Rename";
    case 115:
        return "CheckOutProject";
    case 116:
        return "ShareFile";
    case 121:
        return "BranchFile";
    case 125:
        return "ShareProject";
    case 200:
        return "Challenge";
    case 201:
        return "ProjectTree";
    case 202:
        return "FileList";
    case 203:
        return "File";
    case 204:
        return "FileHistory";
    case 205:
        return "FileInfo";
    case 250:
        return "SecureChallenge";
    case 300:
        return "Success";
    case 301:
        return "CheckinComplete";
    case 302:
        return "FileUnlocked";
    case 303:
        return "FileAdded";
    case 304:
        return "FileLocked";
    case 400:
        return "OperationFailed";
    case 401:
        return "NoSuchFileOrProject";
    case 402:
        return "FileOrProjectNotLocked";
    case 403:
        return "AuthorizationFailed";
    case 404:
        return "MissingHeader";
    case 405:
        return "InvalidLabel";
    case 406:
        return "InvalidVersion";
    case 407:
        return "UnrecognizedMessage";
    case 408:
        return "InvalidProtocolVersion";
    case 409:
        return "FileOrProjectAlreadyExists";
    case 410:
        return "FileOrProjectAlreadyLocked";
    case 411:
        return "UnathorizedUser";
    case 412:
        return "ServerExpired";
    case 413:
        return "EncryptionKeyNotFound";
    case 414:
        return "EncryptionKeyExpired";
    case 415:
        return "InvalidEncryptionKey";
    case 416:
        return "BadSourceSafeIniFile";
    case 417:
        return "MissingAutomationComponent";
    case 418:
        return "MissingCryptographyComponent";
    case 419:
        return "CheckinMergeFailed";
    case 420:
        return "FailedDatabaseOpen";
    // Also reached by known codes without a name here, such as the 199 that sosDisconnect sends.
    default:
        return "Unknown Server Number";
    }
}

// --- connection --------------------------------------------------------------------------

int sosConnect(const char* host, std::uint16_t port)
{
    // Returns a connected, non-blocking socket that the caller gives up through sosDisconnect, or
    // -1 with the error set and the socket closed.
    if (port == 0) {
        netError("Couldn't convert port to network byte order.");
        return -1;
    }
    // SOCK_CLOEXEC keeps programs started by this process from inheriting the connection.
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0) {
        netError("Can't create socket.");
        return -1;
    }
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    if (inet_pton(AF_INET, host, &address.sin_addr) != 1) {
        addrinfo hints {};
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        if (getaddrinfo(host, nullptr, &hints, &found) != 0 || !found) {
            netError("Can't get server host entry");
            ::close(socket);
            return -1;
        }
        // Only the first address found is tried. The cast holds because the hints ask for AF_INET
        // alone.
        address.sin_addr = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr;
        freeaddrinfo(found);
    }
    // Connected without blocking, so that an address that never answers is given up after
    // the time-out while the window keeps painting.
    const int flags = ::fcntl(socket, F_GETFL);
    ::fcntl(socket, F_SETFL, flags | O_NONBLOCK);
    int result = ::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
    // EINPROGRESS is the normal answer of a non-blocking connect; the socket becomes writable when
    // the attempt has ended, well or badly.
    if (result != 0 && errno == EINPROGRESS) {
        if (waitReady(socket, POLLOUT) < 0) {
            noteWaitFailure();
            ::close(socket);
            return -1;
        }
        // Writable does not mean connected, so the outcome is fetched with SO_ERROR and put into
        // errno, from which netError reports it.
        int error = 0;
        socklen_t size = sizeof error;
        ::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &size);
        errno = error;
        result = error == 0 ? 0 : -1;
    }
    if (result != 0) {
        netError("Can't connect to server.");
        ::close(socket);
        return -1;
    }
    // Every later read and write waits for readiness first, and the socket stays
    // non-blocking, so no single call can hang.
    return socket;
}

int sosDisconnect(int socket, SOSConnection* connection)
{
    SOSMessage bye;
    sosMessageInit(&bye);
    // The farewell is sent on a best-effort basis: its result is ignored and no reply is read, so
    // the socket gets closed even if the server has gone.
    bye.code = 199;
    sosSendMessage(socket, &bye, connection);
    if (::shutdown(socket, SHUT_RDWR) != 0)
        netError("Can't shutdown socket.");
    return ::close(socket);
}

// --- sending -----------------------------------------------------------------------------

int sosFormatRequest(SOSMessage* message, SOSBuffer* output, int contentLength)
{
    // Adds two headers to the message itself, so a message must be cleared before it is used for
    // another request; otherwise both appear twice.
    sosAddHeader(message, "Message-ID", std::to_string(messageId).c_str());
    ++messageId;
    // The length counts the body after compression but before enciphering, so it does not include
    // vector, length field or padding.
    sosAddHeader(message, "Content-Length", std::to_string(contentLength).c_str());
    sosBufferSet(output, (std::to_string(message->code) + "\r\n").c_str(), -1);
    sosBufferAppend(output, sosBufferText(message->headers), message->headers.length);
    // The blank line that ends the headers; the body follows directly.
    sosBufferAppend(output, "\r\n", 2);
    return 0;
}

namespace {

// Returns the number of bytes sent, framing included, or -1.
int sendFramed(int socket, const SOSBuffer& text, const QByteArray& body, SOSConnection* connection)
{
    QByteArray out;
    if (connection->secure) {
        if (!connection->key) {
            sosSetError("Error encrypting data\n");
            return -1;
        }
        out = secureBlock(sosBufferText(text), text.length, *connection->key);
        // Text and body become separate blocks with a vector each. An empty body sends no block,
        // which matches a receiver that reads one only for a length of at least 1.
        if (!body.isEmpty())
            out += secureBlock(body.constData(), static_cast<int>(body.size()), *connection->key);
    } else {
        // Text and body are joined so that they go out as one stream of bytes.
        out = QByteArray(sosBufferText(text), text.length) + body;
    }
    const int sent = sendAll(socket, out.constData(), static_cast<int>(out.size()));
    if (sent < 0)
        netError("Can't send message to server");
    return sent;
}

QByteArray compressForSending(SOSMessage* message, const QByteArray& body)
{
    if (!message->compress || body.isEmpty())
        return body;
    // Must run before sosFormatRequest, or the header would miss the request. The size noted is
    // the one before compression, which inflating needs.
    sosAddHeader(message, "Original-Size", std::to_string(body.size()).c_str());
    QByteArray packed;
    if (!deflateBody(body, &packed))
        return {};
    return packed;
}

} // namespace

int sosSendMessage(int socket, SOSMessage* message, SOSConnection* connection)
{
    // bodyLength decides how much is sent: a body set without it, after sosMessageInit, goes out
    // as empty.
    QByteArray body = message->body.left(message->bodyLength);
    // Compressing data never yields nothing, so an empty result for a body that had bytes means
    // failure.
    const bool hadBody = !body.isEmpty();
    body = compressForSending(message, body);
    if (hadBody && body.isEmpty()) {
        sosSetError("Error compressing message body\n");
        return -1;
    }
    SOSBuffer text;
    sosFormatRequest(message, &text, static_cast<int>(body.size()));
    return sendFramed(socket, text, body, connection);
}

int sosSendFileMessage(int socket, SOSMessage* message, const char* fileName,
    const char* workingFolder, SOSConnection* connection)
{
    // The folder and the file are checked before anything is sent, so a local error leaves the
    // connection in step.
    if (workingFolder && *workingFolder && !QFileInfo(QFile::decodeName(workingFolder)).isDir()) {
        sosSetError(
            "Could not change to working directory %s.  Error Num=%d\n", workingFolder, ENOENT);
        return -1;
    }
    const QByteArray path = joinPath(workingFolder, fileName);
    QFile file(QFile::decodeName(path));
    if (!file.open(QIODevice::ReadOnly)) {
        sosSetError("Could not open file %s.  Error Num=%d\n", path.constData(), ENOENT);
        return -1;
    }
    const qint64 size = file.size();
    if (size < 0 || size > kSosMaxBody) {
        sosSetError(
            "Could not get file size for file %s.  Error Num=%d\n", path.constData(), EFBIG);
        return -1;
    }
    SOSBuffer text;
    // The header must state the packed size, and a secure block its whole content, so in both
    // cases the file is read completely first.
    if (connection->secure || message->compress) {
        QByteArray body = file.readAll();
        if (body.size() != size) {
            sosSetError("Error reading file %s\n", path.constData());
            return -1;
        }
        body = compressForSending(message, body);
        if (size > 0 && body.isEmpty()) {
            sosSetError("Error compressing message body\n");
            return -1;
        }
        sosFormatRequest(message, &text, static_cast<int>(body.size()));
        return sendFramed(socket, text, body, connection);
    }
    // A plain file is announced by its size and then sent in pieces of 512 bytes, so large files
    // need little memory.
    sosFormatRequest(message, &text, static_cast<int>(size));
    int result = sendFramed(socket, text, {}, connection);
    char piece[kPiece];
    while (result >= 0) {
        const qint64 n = file.read(piece, kPiece);
        if (n < 0) {
            sosSetError("Error reading file %s\n", path.constData());
            return -1;
        }
        if (n == 0)
            break;
        // sendAll returns the length of the piece, which is above 0 here, so the loop ends only on
        // an error or at the end of the file.
        result = sendAll(socket, piece, static_cast<int>(n));
        if (result < 0)
            netError("Can't send message to server");
    }
    // Only the sign tells the outcome: after a plain file this is the size of the last piece sent,
    // not the total.
    return result;
}

// --- receiving ---------------------------------------------------------------------------

int sosReceiveHeaderBlock(int socket, SOSBuffer* buffer, SOSConnection* connection)
{
    // The whole header text comes as one block, so no search for a blank line is needed.
    if (connection->secure) {
        QByteArray block;
        const int length = receiveBlock(socket, connection, &block,
            { "Net error during attempt to read headers. (RH2)",
                "Net error during attempt to read headers. (RH3)",
                "Net error during attempt to read message. (RH4)" },
            kSosMaxHeaderBlock);
        if (length < 0)
            return -1;
        sosBufferAppend(buffer, block.constData(), length);
        // An empty block still returns 1; the missing status line is then reported by
        // sosReceiveResponse.
        return std::max(length, 1);
    }
    // Reads byte by byte, so that nothing after the blank line is taken: those bytes belong to the
    // body, which is read separately.
    for (;;) {
        char byte;
        if (recvSome(socket, &byte, 1) < 1) {
            sosSetError("Net error during attempt to read headers. (RH1)");
            return -1;
        }
        sosBufferAppend(buffer, &byte, 1);
        const int length = buffer->length;
        if (length >= 4 && qstrnicmp(buffer->data.get() + length - 4, "\r\n\r\n", 4) == 0)
            return length;
        // Ends the reading when a peer never sends the blank line.
        if (length >= kSosMaxHeaderBlock) {
            sosSetError("Reply headers are longer than %d bytes.\n", kSosMaxHeaderBlock);
            return -1;
        }
    }
}

int sosReceiveResponse(int socket, SOSMessage* reply, SOSConnection* connection,
    const char* targetFile, const char* workingFolder, bool overwrite)
{
    // Clears the last reply first, so that no old body or header is left after a failure.
    sosMessageClear(reply);
    SOSBuffer block;
    if (sosReceiveHeaderBlock(socket, &block, connection) < 0)
        return -1;
    // Copied with its length, so zero bytes in the block do not cut it short.
    const QByteArray text(sosBufferText(block), block.length);
    int consumed = 0;
    readStatusLine(text, reply, &consumed);
    if (consumed < 0) {
        sosSetError("Error during attempt to read message line. (RNBL1)");
        return -1;
    }
    readHeaderLines(text, consumed, reply);
    // Only codes below 300 deliver into the file. With a target file, a 203 is written there,
    // while a 401 is read into the reply and leaves the local file alone.
    if (targetFile && reply->code < 300)
        return receiveBodyToFile(socket, reply, connection, targetFile, workingFolder, overwrite);
    const int length = checkedContentLength(reply->headers);
    if (length == -3)
        breakConnection(socket, connection);
    if (length < -1)
        return -1;
    // Returns the body's length, or 0 without one. A refusal by the server is no failure here, so
    // callers must look at reply->code as well.
    if (length >= 1)
        return receiveBody(socket, reply, connection, length);
    return 0;
}

// An empty hook switches the calls off; the time-out still applies.
void sosSetWaitHook(SOSWaitHook hook)
{
    waitHook() = std::move(hook);
}

// Read again at each step of waitReady, so a change made by the hook affects the wait in progress.
void sosSetTimeout(int milliseconds)
{
    timeoutMs = milliseconds;
}

int sosTimeout()
{
    return timeoutMs;
}

int sosReceiveReply(int socket, SOSMessage* reply, SOSConnection* connection)
{
    return sosReceiveResponse(socket, reply, connection, nullptr, nullptr, false);
}

// Creates each missing folder from the top down: "/a/b" makes "/a", then "/a/b". An empty path
// succeeds without doing anything.
int sosMakeFolder(const char* folder)
{
    const QByteArray path(folder);
    if (path.isEmpty())
        return 0;
    // Starts behind a leading slash, as the root itself need not be made.
    int at = path.startsWith('/') ? 1 : 0;
    while (at <= path.size()) {
        int end = static_cast<int>(path.indexOf('/', at));
        if (end < 0)
            end = static_cast<int>(path.size());
        const QByteArray part = path.left(end);
        // Doubled or trailing slashes give no new part and are skipped. An existing name is
        // accepted here, whatever it is.
        if (!part.isEmpty() && end > at && ::mkdir(part.constData(), 0777) != 0
            && errno != EEXIST) {
            sosSetError("Could not create directory %s.  Error Num=%d\n", part.constData(), errno);
            return -1;
        }
        at = end + 1;
    }
    // EEXIST is also what mkdir reports for a plain file of that name, so the final path is
    // checked to be a folder.
    if (!QFileInfo(QFile::decodeName(path)).isDir()) {
        sosSetError("Could not change to working directory %s.  Error Num=%d\n", folder, ENOTDIR);
        return -1;
    }
    return 0;
}
