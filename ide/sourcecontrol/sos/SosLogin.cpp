/*
 * Answers a server's greeting with a plain or a secure login and opens the key file that the
 * secure one needs. sosLogin picks the path by the greeting's code. On the secure path
 * sosLoadKeyFile deciphers the file with a digest of server and user name and puts its key in the
 * connection record; secureLogin sends a random session key under it, which then takes its place.
 * The steps share the record's key, keyLength, seed and secure fields, so their order matters.
 */
#include "ide/sourcecontrol/sos/SosLogin.h"

#include "core/OwnFolder.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QList>

#include <cstring>
#include <ctime>

namespace {

// A key file holds a few header lines; anything much bigger is not one.
constexpr qint64 kMaxKeyFile = 64 * 1024;

QByteArray md5(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
}

std::uint32_t clockTicks()
{
    static QElapsedTimer started;
    if (!started.isValid())
        started.start();
    return static_cast<std::uint32_t>(started.elapsed());
}

// The content of the key file under one candidate key, or a null text when the candidate
// does not open it.
QByteArray openKeyFile(const QByteArray& file, const QByteArray& candidate)
{
    // The first 8 bytes are the start vector, the next 8 hold the enciphered length in decimal
    // digits, and the content follows from byte 16.
    if (file.size() < 16)
        return {};
    auto key = sosNewCipher(reinterpret_cast<const unsigned char*>(candidate.constData()),
        static_cast<int>(candidate.size()));
    unsigned char vector[8];
    std::memcpy(vector, file.constData(), 8);
    char lengthText[9] = {};
    sosDecipher(reinterpret_cast<const unsigned char*>(file.constData()) + 8,
        reinterpret_cast<unsigned char*>(lengthText), 8, *key, vector);
    int length = 0;
    int digits = 0;
    while (digits < 8 && lengthText[digits] >= '0' && lengthText[digits] <= '9')
        length = length * 10 + (lengthText[digits++] - '0');
    // Only whole 8-byte blocks are deciphered: a file of 141 bytes has 125 after the first 16,
    // which gives 15 blocks or 120 bytes. A length above that cannot be right.
    const int whole = static_cast<int>(file.size() - 16) / 8 * 8;
    if (digits == 0 || length > whole)
        return {};
    QByteArray content(whole, '\0');
    // The vector is passed on as the first call left it, so the length has to be deciphered before
    // the content.
    sosDecipher(reinterpret_cast<const unsigned char*>(file.constData()) + 16,
        reinterpret_cast<unsigned char*>(content.data()), whole, *key, vector);
    content.truncate(length);
    SOSBuffer headers;
    sosBufferSet(&headers, content.constData(), length);
    // A wrong candidate can still yield digits by chance; the missing Username header gives it
    // away.
    if (sosHeaderValue(headers, "Username").isNull())
        return {};
    return content;
}

// The bytes of a value made of two leading characters and lower-case hex pairs.
bool hexBytes(const QByteArray& value, int count, QByteArray* out)
{
    // The two leading characters are skipped unread. A count of 7 needs 2 + 14 = 16 characters,
    // and further ones are ignored.
    if (value.size() < 2 + 2 * count)
        return false;
    for (int i = 2; i < 2 + 2 * count; ++i) {
        const char c = value[i];
        // Refused here because fromHex passes over characters that are not hex digits, which would
        // give fewer bytes than count.
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    *out = QByteArray::fromHex(value.mid(2, 2 * count));
    return true;
}

void addHeaderNumber(SOSMessage* message, const char* name, int value)
{
    sosAddHeader(message, name, QByteArray::number(value).constData());
}

const char* text(const QByteArray& value)
{
    return value.isNull() ? "" : value.constData();
}

int unexpectedAfterLogin(const SOSMessage& reply)
{
    if (reply.code == 403) {
        sosSetError("Login Failed.  Could not authenticate user name and password.\n");
        return -1;
    }
    sosSetError("Unexpected server message after login.  Expected a 300 Success, but got a %d "
                "(%s)\nServer Message Body = %s.\n",
        reply.code, sosCodeName(reply.code), reply.body.constData());
    return -1;
}

int plainLogin(int socket, SOSConnection* connection)
{
    SOSMessage login;
    sosMessageInit(&login);
    login.code = 100;
    sosAddHeader(&login, "Protocol-Version", "2.0");
    sosAddHeader(&login, "Database", text(connection->database));
    sosAddHeader(&login, "Username", text(connection->userName));
    sosAddHeader(&login, "Password", text(connection->password));
    if (sosSendMessage(socket, &login, connection) < 0)
        return -1;
    SOSMessage reply;
    if (sosReceiveReply(socket, &reply, connection) < 0)
        return -1;
    return reply.code == 300 ? 0 : unexpectedAfterLogin(reply);
}

int secureLogin(int socket, SOSConnection* connection, const SOSMessage& greeting)
{
    if (connection->homeFolder.isEmpty()) {
        sosSetError("Unable to find key file: no SOSHome directory specified\n");
        return -1;
    }
    connection->seed[2] = clockTicks();
    connection->seed[3] = static_cast<std::uint32_t>(std::time(nullptr));
    if (sosLoadKeyFile(connection) < 0)
        return -1;
    const int n = connection->keyLength;
    // The greeting's body is the challenge and must cover the key length, 16 or 7; bytes beyond it
    // are dropped.
    if (greeting.body.size() < n) {
        sosSetError("Unexpected server message.  The secure challenge holds %d bytes, fewer than "
                    "the key's %d.\n",
            static_cast<int>(greeting.body.size()), n);
        return -1;
    }
    const QByteArray challenge = greeting.body.left(n);

    SOSMessage offer;
    sosMessageInit(&offer);
    offer.code = 100;
    sosAddHeader(&offer, "Protocol-Version", "2.0");
    sosAddHeader(&offer, "Username", text(connection->userName));
    addHeaderNumber(&offer, "Key Length", n);
    if (sosSendMessage(socket, &offer, connection) < 0)
        return -1;

    // The login goes out with the file's key still in connection->key. Putting in the session key
    // sooner would use one the server has not received yet.
    connection->secure = true;
    connection->seed[4] = clockTicks();
    connection->seed[5] = static_cast<std::uint32_t>(std::time(nullptr));
    // Seed words 2 to 5 have to be set before this call, and the session key drawn after it.
    sosSeedRandom(connection);
    QByteArray sessionKey(n, '\0');
    sosRandomBytes(reinterpret_cast<unsigned char*>(sessionKey.data()), n);

    SOSMessage login;
    sosMessageInit(&login);
    login.code = 100;
    sosAddHeader(&login, "Protocol-Version", "2.0");
    sosAddHeader(&login, "Username", text(connection->userName));
    sosAddHeader(&login, "Password", text(connection->password));
    sosAddHeader(&login, "Database", text(connection->database));
    addHeaderNumber(&login, "Key Length", n);
    // The first half returns the challenge and the second hands over the session key. With n = 16
    // the body is 32 bytes.
    login.body = challenge + sessionKey;
    login.bodyLength = 2 * n;
    const int sent = sosSendMessage(socket, &login, connection);

    // Cleared before the send result is checked, so a failed send does not leave it set. The reply
    // is received with it off, and it is turned on again afterwards.
    connection->secure = false;
    connection->key
        = sosNewCipher(reinterpret_cast<const unsigned char*>(sessionKey.constData()), n);
    sessionKey.fill('\0');
    if (sent < 0)
        return -1;
    SOSMessage reply;
    if (sosReceiveReply(socket, &reply, connection) < 0)
        return -1;
    connection->secure = true;
    return reply.code == 300 ? 0 : unexpectedAfterLogin(reply);
}

} // namespace

QByteArray sosNormalizeServerName(const QByteArray& server)
{
    if (server.isEmpty())
        return server;
    for (const char c : server) {
        if (c != '.' && (c < '0' || c > '9'))
            return server;
    }
    QByteArray out;
    const QList<QByteArray> groups = server.split('.');
    for (const QByteArray& group : groups) {
        if (group.size() > 3)
            return server;
        out += QByteArray(3 - group.size(), '0') + group;
    }
    return out.left(12);
}

QByteArray sosServerPart(const QByteArray& server)
{
    QByteArray part = sosNormalizeServerName(server);
    const qsizetype dot = part.indexOf('.');
    if (dot >= 0)
        part.truncate(dot);
    return part.toLower();
}

QByteArray sosKeyFilePath(const SOSConnection& connection)
{
    if (connection.homeFolder.isEmpty()) {
        sosSetError("Unable to find key file: no SOSHome directory specified\n");
        return {};
    }
    // The part ends before the first dot, so ".." comes out empty and is refused below.
    const QByteArray part = sosServerPart(connection.server);
    // The name becomes part of a path in the home folder; it must not lead out of it.
    if (part.isEmpty() || part.contains('/') || part.contains('\0')) {
        sosSetError("Server name cannot name a key file: %s\n", text(connection.server));
        return {};
    }
    QByteArray path = connection.homeFolder;
    if (!path.endsWith('/'))
        path += '/';
    return path + part + ".key";
}

int sosLoadKeyFile(SOSConnection* connection)
{
    const QByteArray path = sosKeyFilePath(*connection);
    if (path.isEmpty())
        return -1;
    // Lowered before the digests below are made from it; it stays lowered even when a later step
    // fails.
    connection->userName = connection->userName.toLower();
    const QByteArray user = connection->userName.isNull() ? QByteArray("") : connection->userName;
    QByteArray bytes;
    QString why;
    if (!readOwnFile(QFile::decodeName(path), &bytes, &why, kMaxKeyFile)) {
        // Depends on the wording of readOwnFile's message, so a change there alters which error is
        // reported here.
        if (why.startsWith(QLatin1String("it is larger than")))
            sosSetError("Bad key file\n");
        else
            sosSetError("Unable to open key file: %s\n", path.constData());
        return -1;
    }
    // The file may be enciphered with all 16 digest bytes or with the first 7, so both are tried.
    const QByteArray digest = md5(sosServerPart(connection->server) + user);
    QByteArray content = openKeyFile(bytes, digest);
    if (content.isNull())
        content = openKeyFile(bytes, digest.left(7));
    if (content.isNull()) {
        sosSetError("Unable to decrypt user key: %s\n", path.constData());
        return -1;
    }
    SOSBuffer headers;
    sosBufferSet(&headers, content.constData(), static_cast<int>(content.size()));
    const QByteArray keyValue = sosHeaderValue(headers, "Key");
    // Two leading characters and 32 hex digits make 34 for a 16-byte key; 2 and 14 make 16 for a
    // 7-byte one. Other sizes give 0, which is refused below.
    const int length = keyValue.size() == 34 ? 16 : keyValue.size() == 16 ? 7 : 0;
    QByteArray key;
    if (length == 0 || sosHeaderInt(headers, "Key-Format") != 1
        || !hexBytes(keyValue, length, &key)) {
        sosSetError("Incompatible key format\n");
        return -1;
    }
    QByteArray hash;
    // Ties the key to the user: Hash must equal the first length bytes of the MD5 of key and
    // lowered name.
    if (!hexBytes(sosHeaderValue(headers, "Hash"), length, &hash)
        || md5(key + user).left(length) != hash) {
        sosSetError("Bad key file\n");
        return -1;
    }
    // Set only after the checks have passed, so a failure leaves the record's earlier key and
    // keyLength in place.
    connection->key = sosNewCipher(reinterpret_cast<const unsigned char*>(key.constData()), length);
    connection->keyLength = length;
    return 0;
}

namespace {

SOSPlainLoginConsent& plainLoginConsent()
{
    // One hook serves the whole process. A function-local static is built on first use, so setting
    // it during start-up does not depend on initialization order.
    static SOSPlainLoginConsent consent;
    return consent;
}

} // namespace

void sosSetPlainLoginConsent(SOSPlainLoginConsent consent)
{
    plainLoginConsent() = std::move(consent);
}

int sosLogin(int socket, SOSConnection* connection)
{
    SOSMessage greeting;
    if (sosReceiveReply(socket, &greeting, connection) < 0)
        return -1;
    const QByteArray version = sosHeaderValue(greeting.headers, "Protocol-Version");
    bool ok = false;
    const double number = version.trimmed().toDouble(&ok);
    // A missing or unreadable version leaves ok false and is refused like a low one: 1.9 fails,
    // 2.0 passes.
    if (!ok || number < 2.0) {
        sosSetError(
            "Incompatible protocol version: Expected %s, Received %s", "2.0", text(version));
        return -1;
    }
    if (greeting.code == 200) {
        // A server that offers only a plain login while a key file exists for it is not to
        // be trusted with the password in the clear.
        const QByteArray path
            = connection->homeFolder.isEmpty() ? QByteArray() : sosKeyFilePath(*connection);
        if (!path.isEmpty() && QFile::exists(QFile::decodeName(path))) {
            sosSetError("Server asked for a plain login, but a key file exists for it.\n");
            return -1;
        }
        // The hook is tested before the call because calling an empty std::function throws.
        if (plainLoginConsent() && !plainLoginConsent()(connection->server)) {
            sosSetError("The server asked for the password in clear text; it was not sent.\n");
            return -1;
        }
        return plainLogin(socket, connection);
    }
    if (greeting.code == 250)
        return secureLogin(socket, connection, greeting);
    sosSetError("Unexpected server message.  Expected a 200 Challenge, but got a %d (%s)\n",
        greeting.code, sosCodeName(greeting.code));
    return -1;
}
