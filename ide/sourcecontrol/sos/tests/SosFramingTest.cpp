#include "ide/sourcecontrol/sos/SosClient.h"
#include "ide/sourcecontrol/sos/tests/SosTestServer.h"

#include "testsupport/Oracles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include <cstring>

namespace {

QByteArray headersOf(const SOSMessage& message)
{
    return QByteArray(sosBufferText(message.headers), message.headers.length);
}

// Runs python3 with the script; its standard input is given, its standard output returned.
QByteArray python(const QString& script, const QByteArray& input = {})
{
    QProcess process;
    process.start("python3", { "-c", script });
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(20000);
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().constData();
    return process.readAllStandardOutput();
}

struct Client {
    SOSConnection connection;
    int socket = -1;
    explicit Client(std::uint16_t port) { socket = sosConnect("127.0.0.1", port); }
    ~Client()
    {
        if (socket >= 0)
            ::close(socket);
    }
};

TEST(SosFraming, RequestCarriesItsHeadersThenMessageIdAndLengthAndRepliesRoundTrip)
{
    QByteArray first, second;
    SosTestServer server([&](SosTestPeer& peer) {
        first = peer.readPlainRequest();
        peer.write("300 Success\r\ncontent-length : 5\r\n\r\nhello");
        second = peer.readPlainRequest();
        peer.write("401 NoSuchFileOrProject\r\n\r\n");
    });
    Client client(server.port());
    ASSERT_GE(client.socket, 0) << sosLastError();
    sosSetMessageId(41);

    SOSMessage request;
    sosMessageInit(&request);
    request.code = 103;
    sosAddHeader(&request, "Project", "$/a");
    sosAddHeader(&request, "Use-Compression", "YES");
    ASSERT_GT(sosSendMessage(client.socket, &request, &client.connection), 0);
    SOSMessage reply;
    ASSERT_GE(sosReceiveReply(client.socket, &reply, &client.connection), 0) << sosLastError();
    EXPECT_EQ(reply.code, 300);
    EXPECT_STREQ(sosBufferText(reply.text), "300 Success");
    EXPECT_EQ(reply.body, "hello");

    SOSMessage next;
    sosMessageInit(&next);
    next.code = 103;
    sosAddHeader(&next, "Project", "$/a");
    ASSERT_GT(sosSendMessage(client.socket, &next, &client.connection), 0);
    ASSERT_EQ(sosReceiveReply(client.socket, &reply, &client.connection), 0);
    EXPECT_EQ(reply.code, 401);
    EXPECT_TRUE(reply.body.isEmpty());
    server.join();

    EXPECT_EQ(first,
        "103\r\nProject:$/a\r\nUse-Compression:YES\r\nMessage-ID:41\r\n"
        "Content-Length:0\r\n\r\n");
    EXPECT_EQ(second, "103\r\nProject:$/a\r\nMessage-ID:42\r\nContent-Length:0\r\n\r\n");
    // The Message-ID stays in the request, where a transaction reads it back.
    EXPECT_TRUE(headersOf(request).contains("Message-ID:41\r\n"));
}

TEST(SosFraming, CompressedBodiesInflateWithAnIndependentZlibBothWays)
{
    ORV_REQUIRE_PROGRAM("python3");
    const QByteArray text = QByteArray("line of a source file\r\n").repeated(40);
    QByteArray request;
    SosTestServer server([&](SosTestPeer& peer) {
        request = peer.readPlainRequest();
        QByteArray packed = python("import sys,zlib; sys.stdout.buffer.write("
                                   "zlib.compress(sys.stdin.buffer.read()))",
            text);
        peer.write(
            "203 File\r\nUse-Compression:YES\r\nOriginal-Size:" + QByteArray::number(text.size())
            + "\r\nContent-Length:" + QByteArray::number(packed.size()) + "\r\n\r\n" + packed);
    });
    Client client(server.port());
    ASSERT_GE(client.socket, 0);
    SOSMessage message;
    sosMessageInit(&message);
    message.code = 104;
    message.body = text;
    message.bodyLength = static_cast<int>(text.size());
    message.compress = true;
    ASSERT_GT(sosSendMessage(client.socket, &message, &client.connection), 0);
    SOSMessage reply;
    ASSERT_GT(sosReceiveReply(client.socket, &reply, &client.connection), 0) << sosLastError();
    EXPECT_EQ(reply.body, text);
    server.join();

    const int split = static_cast<int>(request.indexOf("\r\n\r\n")) + 4;
    const QByteArray head = request.left(split);
    const QByteArray body = request.mid(split);
    const qsizetype original = head.indexOf("Original-Size:" + QByteArray::number(text.size()));
    ASSERT_GE(original, 0) << head.constData();
    EXPECT_LT(original, head.indexOf("Message-ID:"));
    EXPECT_TRUE(head.contains("Content-Length:" + QByteArray::number(body.size()) + "\r\n"));
    EXPECT_LT(body.size(), text.size());
    EXPECT_EQ(
        python("import sys,zlib; sys.stdout.buffer.write(zlib.decompress(sys.stdin.buffer.read()))",
            body),
        text);
}

TEST(SosFraming, HeaderLookup)
{
    SOSBuffer headers;
    sosBufferSet(&headers,
        "300 x\r\ncontent-length : 5\r\nContent-Type:a\r\nName:first\r\nName:second\r\n\r\n", -1);
    EXPECT_EQ(sosHeaderValue(headers, "Content-Length"), " 5");
    EXPECT_EQ(sosContentLength(headers), 5);
    EXPECT_EQ(sosHeaderValue(headers, "name"), "first");
    EXPECT_TRUE(sosHeaderValue(headers, "Content").isNull());
    EXPECT_TRUE(sosHeaderValue(headers, "Missing").isNull());
    EXPECT_EQ(sosHeaderInt(headers, "Missing"), -1);
    SOSBuffer none;
    EXPECT_EQ(sosContentLength(none), 0);
}

TEST(SosFraming, CodeNames)
{
    const std::pair<int, const char*> cases[] = {
        { 106, "Unknown Server Number" },
        { 107, "Unknown Server Number" },
        { 199, "Unknown Server Number" },
        { 304, "FileLocked" },
        { 0, "UnRecognizedCommand" },
        { 250, "SecureChallenge" },
        { 411, "UnathorizedUser" },
    };
    for (const auto& [code, name] : cases)
        EXPECT_STREQ(sosCodeName(code), name) << code;
}

QByteArray hex(const QByteArray& bytes)
{
    return bytes.toHex();
}

TEST(SosCipher, PublishedVectors)
{
    // Key, plain text, cipher text from the cipher's published table.
    const char* cases[][3] = {
        { "0000000000000000", "0000000000000000", "4ef997456198dd78" },
        { "ffffffffffffffff", "ffffffffffffffff", "51866fd5b85ecb8a" },
        { "3000000000000000", "1000000000000001", "7d856f9a613063f2" },
        { "0123456789abcdef", "1111111111111111", "61f9c3802281b096" },
        { "fedcba9876543210", "0123456789abcdef", "0aceab0fc6a0a28d" },
    };
    for (const auto& c : cases) {
        const QByteArray key = QByteArray::fromHex(c[0]);
        const QByteArray plain = QByteArray::fromHex(c[1]);
        auto schedule = sosNewCipher(reinterpret_cast<const unsigned char*>(key.constData()), 8);
        ASSERT_TRUE(schedule);
        unsigned char zero[8] = {};
        SOSBuffer out = sosEncipher(plain.constData(), 8, *schedule, zero);
        EXPECT_EQ(hex(QByteArray(out.data.get(), out.length)), c[2]) << c[0];
    }
}

TEST(SosCipher, ChainsLikeAnIndependentBlowfishCbcAndPadsWithSpaces)
{
    ORV_REQUIRE_PROGRAM("python3");
    const QByteArray key = "sixteen byte key";
    const QByteArray vector = QByteArray::fromHex("0102030405060708");
    const QByteArray plain = "Username:bob\r\nKey:0011\r\n"; // 24 bytes: whole blocks
    auto schedule = sosNewCipher(reinterpret_cast<const unsigned char*>(key.constData()), 16);
    unsigned char chain[8];
    std::memcpy(chain, vector.constData(), 8);
    // Two calls continue one chain.
    SOSBuffer a = sosEncipher(plain.constData(), 16, *schedule, chain);
    SOSBuffer b = sosEncipher(plain.constData() + 16, 8, *schedule, chain);
    const QByteArray ours = QByteArray(a.data.get(), a.length) + QByteArray(b.data.get(), b.length);
    const QByteArray theirs = python(
        "import sys\n"
        "from cryptography.hazmat.decrepit.ciphers.algorithms import Blowfish\n"
        "from cryptography.hazmat.primitives.ciphers import Cipher, modes\n"
        "e = Cipher(Blowfish(b'sixteen byte key'), modes.CBC(bytes(range(1,9)))).encryptor()\n"
        "sys.stdout.write((e.update(b'Username:bob\\r\\nKey:0011\\r\\n') + e.finalize()).hex())\n");
    EXPECT_EQ(hex(ours), theirs.trimmed());
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(chain), 8), ours.right(8));

    // Padding: 0 to 8 bytes give one block, 9 give two; the pad is spaces.
    for (int length = 0; length <= 9; ++length) {
        unsigned char v[8] = {};
        SOSBuffer out = sosEncipher("123456789", length, *schedule, v);
        EXPECT_EQ(out.length, length <= 8 ? 8 : 16) << length;
        unsigned char d[8] = {};
        QByteArray back(out.length, '\0');
        sosDecipher(reinterpret_cast<unsigned char*>(out.data.get()),
            reinterpret_cast<unsigned char*>(back.data()), out.length, *schedule, d);
        EXPECT_EQ(back, QByteArray("123456789", length) + QByteArray(out.length - length, ' '));
    }
}

TEST(SosFraming, SecureMessagesAreTwoBlocksAndRepliesDecipher)
{
    const QByteArray keyBytes = "0123456";
    auto serverKey = sosNewCipher(reinterpret_cast<const unsigned char*>(keyBytes.constData()), 7);
    QByteArray text, body, empty;
    SosTestServer server([&](SosTestPeer& peer) {
        text = peer.readSecureBlock(*serverKey);
        body = peer.readSecureBlock(*serverKey);
        peer.writeSecureBlock("300 Success\r\nContent-Length:9\r\n\r\n", *serverKey);
        peer.writeSecureBlock("123456789", *serverKey);
        empty = peer.readSecureBlock(*serverKey);
    });
    Client client(server.port());
    ASSERT_GE(client.socket, 0);
    client.connection.secure = true;
    client.connection.key
        = sosNewCipher(reinterpret_cast<const unsigned char*>(keyBytes.constData()), 7);
    sosSetMessageId(7);
    SOSMessage message;
    sosMessageInit(&message);
    message.code = 110;
    message.body = "payload";
    message.bodyLength = 7;
    ASSERT_GT(sosSendMessage(client.socket, &message, &client.connection), 0);
    SOSMessage reply;
    ASSERT_EQ(sosReceiveReply(client.socket, &reply, &client.connection), 9) << sosLastError();
    EXPECT_EQ(reply.code, 300);
    EXPECT_EQ(reply.body, "123456789");
    SOSMessage bye;
    sosMessageInit(&bye);
    bye.code = 199;
    ASSERT_GT(sosSendMessage(client.socket, &bye, &client.connection), 0);
    server.join();
    EXPECT_EQ(text, "110\r\nMessage-ID:7\r\nContent-Length:7\r\n\r\n");
    EXPECT_EQ(body, "payload");
    EXPECT_EQ(empty, "199\r\nMessage-ID:8\r\nContent-Length:0\r\n\r\n");
}

// Each reply is broken in its own way; the client fails with a clear text and never hangs.
TEST(SosFraming, MalformedRepliesFailWithTheirText)
{
    struct Case {
        const char* name;
        QByteArray reply;
        const char* error;
    };
    const Case cases[] = {
        { "dropped before a reply", "", "Net error during attempt to read headers. (RH1)" },
        { "body cut short", "300 Success\r\nContent-Length:10\r\n\r\nabcd",
            "Read different number of bytes in message body than expected.\n"
            "Expected Body Length: 10\tActual bytes read: 4\n" },
        { "oversized body", "300 Success\r\nContent-Length:2000000000\r\n\r\n",
            "larger than the client accepts" },
        { "headers without end", QByteArray("300 Success\r\nX:") + QByteArray(70000, 'a'),
            "longer than 65536" },
        { "body that does not inflate",
            "300 Success\r\nUse-Compression:YES\r\nOriginal-Size:5\r\nContent-Length:3\r\n\r\nxyz",
            "Net error during attempt to read message body." },
        { "original size too large",
            "300 "
            "Success\r\nUse-Compression:YES\r\nOriginal-Size:2000000000\r\nContent-Length:"
            "3\r\n\r\nxyz",
            "Net error during attempt to read message body." },
    };
    for (const auto& c : cases) {
        SosTestServer server([&](SosTestPeer& peer) { peer.write(c.reply); });
        Client client(server.port());
        ASSERT_GE(client.socket, 0);
        SOSMessage reply;
        sosSetError("none");
        EXPECT_LT(sosReceiveReply(client.socket, &reply, &client.connection), 0) << c.name;
        if (c.error) {
            EXPECT_NE(std::strstr(sosLastError(), c.error), nullptr)
                << c.name << ": " << sosLastError();
        }
        ::shutdown(client.socket, SHUT_RDWR);
        server.join();
    }
}

TEST(SosFraming, ABadContentLengthClosesTheConnectionWithAMessage)
{
    for (const char* length : { "-5", "abc", " 12x", "" }) {
        SosTestServer server([&](SosTestPeer& peer) {
            peer.write(QByteArray("300 Success\r\nContent-Length:") + length
                + "\r\n\r\n300 Success\r\nContent-Length:0\r\n\r\n");
        });
        Client client(server.port());
        ASSERT_GE(client.socket, 0);
        SOSMessage reply;
        EXPECT_LT(sosReceiveReply(client.socket, &reply, &client.connection), 0) << length;
        EXPECT_NE(std::strstr(sosLastError(), "bad Content-Length"), nullptr)
            << length << ": " << sosLastError();
        // The bytes after it are never read as a reply: the connection is closed.
        EXPECT_TRUE(client.connection.broken) << length;
        char byte = 0;
        EXPECT_EQ(::recv(client.socket, &byte, 1, MSG_DONTWAIT), 0) << length;
        server.join();
    }
}

TEST(SosFraming, ASilentServerTimesOutAndAWaitCanBeCancelled)
{
    sosSetTimeout(1000);
    int calls = 0;
    sosSetWaitHook([&calls](int) {
        ++calls;
        return true;
    });
    {
        SosTestServer server(
            [](SosTestPeer&) { std::this_thread::sleep_for(std::chrono::milliseconds(2500)); });
        Client client(server.port());
        ASSERT_GE(client.socket, 0);
        const auto begun = std::chrono::steady_clock::now();
        SOSMessage reply;
        EXPECT_LT(sosReceiveReply(client.socket, &reply, &client.connection), 0);
        const auto took = std::chrono::steady_clock::now() - begun;
        EXPECT_LT(took, std::chrono::milliseconds(2000));
        EXPECT_GE(took, std::chrono::milliseconds(900));
        EXPECT_NE(std::strstr(sosLastError(), "timed out after 1 s"), nullptr) << sosLastError();
        EXPECT_GT(calls, 10);
        server.join();
    }
    sosSetTimeout(30000);
    sosSetWaitHook([](int waited) { return waited < 200; });
    {
        SosTestServer server(
            [](SosTestPeer&) { std::this_thread::sleep_for(std::chrono::milliseconds(1500)); });
        Client client(server.port());
        ASSERT_GE(client.socket, 0);
        const auto begun = std::chrono::steady_clock::now();
        SOSMessage reply;
        EXPECT_LT(sosReceiveReply(client.socket, &reply, &client.connection), 0);
        EXPECT_LT(std::chrono::steady_clock::now() - begun, std::chrono::milliseconds(1000));
        EXPECT_NE(std::strstr(sosLastError(), "The wait for the server was cancelled."), nullptr)
            << sosLastError();
        server.join();
    }
    sosSetWaitHook({});
}

TEST(SosFraming, WrongKeyFailsTheSecureReply)
{
    const QByteArray right = "0123456789abcdef";
    auto serverKey = sosNewCipher(reinterpret_cast<const unsigned char*>(right.constData()), 16);
    SosTestServer server(
        [&](SosTestPeer& peer) { peer.writeSecureBlock("300 Success\r\n\r\n", *serverKey); });
    Client client(server.port());
    client.connection.secure = true;
    const QByteArray wrong = "fedcba9876543210";
    client.connection.key
        = sosNewCipher(reinterpret_cast<const unsigned char*>(wrong.constData()), 16);
    SOSMessage reply;
    EXPECT_LT(sosReceiveReply(client.socket, &reply, &client.connection), 0);
    EXPECT_EQ(reply.code, 0);
    server.join();
}

TEST(SosFraming, FileBodiesReplaceTheFileOnlyWhenWhole)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + "/work/sub";
    const QByteArray content = QByteArray("0123456789").repeated(120); // several pieces
    {
        SosTestServer server([&](SosTestPeer& peer) {
            peer.write("203 File\r\nContent-Length:" + QByteArray::number(content.size())
                + "\r\n\r\n" + content);
        });
        Client client(server.port());
        SOSMessage reply;
        EXPECT_EQ(sosReceiveResponse(client.socket, &reply, &client.connection, "a.c",
                      folder.toUtf8().constData(), false),
            0)
            << sosLastError();
        server.join();
    }
    QFile file(folder + "/a.c");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), content);
    file.close();
    {
        SosTestServer server(
            [&](SosTestPeer& peer) { peer.write("203 File\r\nContent-Length:5000\r\n\r\nshort"); });
        Client client(server.port());
        SOSMessage reply;
        EXPECT_LT(sosReceiveResponse(client.socket, &reply, &client.connection, "a.c",
                      folder.toUtf8().constData(), false),
            0);
        server.join();
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), content);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST(SosFraming, FileRequestsStreamTheFile)
{
    QTemporaryDir dir;
    const QByteArray content = QByteArray("abcdefgh").repeated(300);
    QFile file(dir.path() + "/b.c");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    QByteArray request;
    SosTestServer server([&](SosTestPeer& peer) { request = peer.readPlainRequest(); });
    Client client(server.port());
    SOSMessage message;
    sosMessageInit(&message);
    message.code = 104;
    EXPECT_GT(sosSendFileMessage(client.socket, &message, "b.c", dir.path().toUtf8().constData(),
                  &client.connection),
        0);
    server.join();
    EXPECT_TRUE(request.endsWith("\r\n\r\n" + content));
    EXPECT_TRUE(request.contains("Content-Length:2400\r\n"));

    SOSMessage missing;
    sosMessageInit(&missing);
    EXPECT_LT(sosSendFileMessage(client.socket, &missing, "none.c", dir.path().toUtf8().constData(),
                  &client.connection),
        0);
    EXPECT_NE(std::strstr(sosLastError(), "Could not open file"), nullptr);
}

TEST(SosFraming, ConnectFailures)
{
    EXPECT_EQ(sosConnect("127.0.0.1", 0), -1);
    EXPECT_NE(std::strstr(sosLastError(), "Couldn't convert port to network byte order."), nullptr);
    EXPECT_EQ(sosConnect("name.invalid", 2000), -1);
    EXPECT_NE(std::strstr(sosLastError(), "Can't get server host entry"), nullptr);
}

} // namespace

namespace {

TEST(SosFraming, ABodyThatCannotBeWrittenIsStillReadAndTheReasonKept)
{
    QTemporaryDir dir;
    QFile blocker(dir.path() + "/plain");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QByteArray folder = (dir.path() + "/plain/sub").toUtf8();
    SosTestServer server([&](SosTestPeer& peer) {
        peer.write("203 File\r\nContent-Length:4\r\n\r\nbody300 Success\r\n\r\n");
    });
    const int socket = sosConnect("127.0.0.1", server.port());
    SOSConnection connection;
    SOSMessage reply;
    EXPECT_LT(sosReceiveResponse(socket, &reply, &connection, "a.c", folder.constData(), false), 0);
    EXPECT_NE(std::strstr(sosLastError(), "Could not create directory"), nullptr) << sosLastError();
    EXPECT_EQ(sosReceiveReply(socket, &reply, &connection), 0);
    EXPECT_EQ(reply.code, 300);
    ::close(socket);
    server.join();
}

} // namespace
