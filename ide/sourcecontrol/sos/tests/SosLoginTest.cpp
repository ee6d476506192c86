#include "ide/sourcecontrol/sos/SosLogin.h"
#include "ide/sourcecontrol/sos/tests/SosTestServer.h"

#include <QList>

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>

namespace {

const QByteArray kHome = ORV_TEST_DATA "/home";

// The + 4 keeps the empty line in the result. Without an empty line indexOf gives -1, so just the
// first three bytes come back and the longer prefixes the tests look for cannot match.
QByteArray headerBlock(const QByteArray& request)
{
    return request.left(request.indexOf("\r\n\r\n") + 4);
}

struct LoginRun {
    int result = 0;
    QByteArray error;
    QList<QByteArray> requests;
};

// Logs in against a server that greets with the greeting, then answers every plain request
// with the next reply.
LoginRun plainRun(const QByteArray& greeting, const QList<QByteArray>& replies,
    const char* user = "Bob", const QByteArray& server = "sos.example")
{
    LoginRun run;
    SosTestServer peer([&](SosTestPeer& p) {
        p.write(greeting);
        for (const QByteArray& reply : replies) {
            // One entry is added per reply even if the client sent nothing, so the size of
            // requests counts replies and an unsent request shows up as an empty entry.
            run.requests << p.readPlainRequest();
            p.write(reply);
        }
    });
    SOSConnection connection;
    connection.server = server;
    connection.userName = user;
    connection.password = "secret";
    connection.database = "db";
    connection.homeFolder = kHome;
    const int socket = sosConnect("127.0.0.1", peer.port());
    run.result = sosLogin(socket, &connection);
    run.error = sosLastError();
    ::close(socket);
    // The script appends to run.requests through a reference, so it must have ended before run is
    // returned. Closing the socket first lets a script that still reads see the end of the stream
    // instead of waiting out its time limit.
    peer.join();
    return run;
}

TEST(SosLogin, PlainLoginChecksTheVersionAndAnswersTheChallenge)
{
    const LoginRun ok
        = plainRun("200 Challenge\r\nProtocol-Version:2.1\r\n\r\n", { "300 Success\r\n\r\n" });
    EXPECT_EQ(ok.result, 0) << ok.error.constData();
    ASSERT_EQ(ok.requests.size(), 1);
    // The user name goes as typed.
    EXPECT_TRUE(headerBlock(ok.requests[0])
                    .startsWith("100\r\nProtocol-Version:2.0\r\nDatabase:db\r\nUsername:Bob\r\n"
                                "Password:secret\r\nMessage-ID:"));

    struct Case {
        QByteArray greeting;
        QList<QByteArray> replies;
        const char* error;
    };
    // An empty reply list ends the script right after the greeting, so the first three cases must
    // fail on the greeting alone. The last two fail on the answer to the login request.
    const Case failures[] = {
        { "200 Challenge\r\nProtocol-Version:1.9\r\n\r\n", {},
            "Incompatible protocol version: Expected 2.0, Received 1.9" },
        { "200 Challenge\r\n\r\n", {}, "Incompatible protocol version: Expected 2.0, Received " },
        { "300 Success\r\nProtocol-Version:2.0\r\n\r\n", {},
            "Unexpected server message.  Expected a 200 Challenge, but got a 300 (Success)\n" },
        { "200 Challenge\r\nProtocol-Version:2.0\r\n\r\n", { "403 AuthorizationFailed\r\n\r\n" },
            "Login Failed.  Could not authenticate user name and password.\n" },
        { "200 Challenge\r\nProtocol-Version:2.0\r\n\r\n",
            { "420 FailedDatabaseOpen\r\nContent-Length:4\r\n\r\nnope" },
            "Unexpected server message after login.  Expected a 300 Success, but got a 420 "
            "(FailedDatabaseOpen)\nServer Message Body = nope.\n" },
    };
    for (const Case& c : failures) {
        const LoginRun run = plainRun(c.greeting, c.replies);
        EXPECT_LT(run.result, 0) << c.error;
        EXPECT_EQ(run.error, c.error);
    }
}

TEST(SosLogin, APasswordGoesInClearOnlyWhereTheUserAgreed)
{
    QList<QByteArray> asked;
    bool agree = false;
    // The callback sees agree by reference, so changing it further down changes the next answer
    // without installing the callback again.
    sosSetPlainLoginConsent([&](const QByteArray& server) {
        asked << server;
        return agree;
    });
    const LoginRun refused = plainRun("200 Challenge\r\nProtocol-Version:2.0\r\n\r\n",
        { "300 Success\r\n\r\n" }, "Bob", "plain.example");
    EXPECT_LT(refused.result, 0);
    EXPECT_EQ(refused.error,
        QByteArray("The server asked for the password in clear text; it was not sent.\n"));
    ASSERT_EQ(refused.requests.size(), 1);
    EXPECT_FALSE(refused.requests[0].contains("secret"));
    EXPECT_EQ(asked, QList<QByteArray> { "plain.example" });

    agree = true;
    const LoginRun sent = plainRun("200 Challenge\r\nProtocol-Version:2.0\r\n\r\n",
        { "300 Success\r\n\r\n" }, "Bob", "plain.example");
    EXPECT_EQ(sent.result, 0) << sent.error.constData();
    ASSERT_EQ(sent.requests.size(), 1);
    EXPECT_TRUE(sent.requests[0].contains("Password:secret"));
    // The callback refers to asked and agree, which end with this test, so an empty one takes its
    // place.
    sosSetPlainLoginConsent({});
}

TEST(SosLogin, PlainChallengeIsRefusedWhenTheServerHasAKeyFile)
{
    // This name has a key file for bob in the fixture home, as the KeyFiles test shows, so the
    // login has to stop at the greeting and no reply is scripted.
    const LoginRun run
        = plainRun("200 Challenge\r\nProtocol-Version:2.0\r\n\r\n", {}, "bob", "10.1.2.3");
    EXPECT_LT(run.result, 0);
    EXPECT_EQ(run.error, "Server asked for a plain login, but a key file exists for it.\n");
}

TEST(SosLogin, ServerNames)
{
    const std::pair<QByteArray, QByteArray> normalized[] = {
        { "10.1.2.3", "010001002003" },
        { "192.168.1.5", "192168001005" },
        { "1.2.3.4.5", "001002003004" },
        { "1..2", "001000002" },
        { "1234.1", "1234.1" },
        { "Host.Example.com", "Host.Example.com" },
    };
    for (const auto& [name, expected] : normalized)
        EXPECT_EQ(sosNormalizeServerName(name), expected) << name.constData();
    // A host name is cut at its first dot and put in lower case, whereas an address keeps all its
    // parts in padded form.
    EXPECT_EQ(sosServerPart("Host.Example.com"), "host");
    EXPECT_EQ(sosServerPart("10.1.2.3"), "010001002003");
}

TEST(SosLogin, KeyFiles)
{
    struct Case {
        QByteArray server;
        QByteArray user;
        int keyLength; // 0: the load fails with the error
        QByteArray error;
    };
    // The first two rows also cover the mapping to a file name: Bob is looked up in lower case,
    // and Seven.example.com leads to the file for seven. The last row must be refused before its
    // slashes can become part of a path.
    const Case cases[] = {
        { "10.1.2.3", "Bob", 16, {} },
        { "Seven.example.com", "bob", 7, {} },
        { "10.1.2.3", "alice", 0, "Unable to decrypt user key: " + kHome + "/010001002003.key\n" },
        { "badhash", "bob", 0, "Bad key file\n" },
        { "nokey", "bob", 0, "Unable to open key file: " + kHome + "/nokey.key\n" },
        { "../x/y", "bob", 0, "Server name cannot name a key file: ../x/y\n" },
    };
    for (const Case& c : cases) {
        SOSConnection connection;
        connection.server = c.server;
        connection.userName = c.user;
        connection.homeFolder = kHome;
        const int result = sosLoadKeyFile(&connection);
        if (c.keyLength) {
            EXPECT_EQ(result, 0) << c.server.constData() << ": " << sosLastError();
            EXPECT_EQ(connection.keyLength, c.keyLength);
            EXPECT_TRUE(connection.key);
            EXPECT_EQ(connection.userName, c.user.toLower());
        } else {
            EXPECT_LT(result, 0) << c.server.constData();
            EXPECT_EQ(QByteArray(sosLastError()), c.error);
        }
    }
}

TEST(SosLogin, SecureLoginHandsOverAConnectionKeyThatEnciphersWhatFollows)
{
    struct Case {
        QByteArray server;
        QByteArray fileKey; // the key the key file holds
    };
    const Case cases[] = {
        { "10.1.2.3", QByteArray::fromHex("00112233445566778899aabbccddeeff") },
        { "seven", QByteArray::fromHex("0badc0ffee1234") },
    };
    for (const Case& c : cases) {
        const int n = static_cast<int>(c.fileKey.size());
        // The client uses as much of the 20 byte challenge as its key is long: 16 bytes give
        // "challenge-bytes-", 7 give "challen".
        const QByteArray challenge = QByteArray("challenge-bytes-0123").left(n);
        QByteArray offer, loginText, loginBody, after;
        SosTestServer server([&](SosTestPeer& p) {
            p.write("250 SecureChallenge\r\nProtocol-Version:2.0\r\nContent-Length:20\r\n\r\n"
                    "challenge-bytes-0123");
            offer = p.readPlainRequest();
            auto fileKey
                = sosNewCipher(reinterpret_cast<const unsigned char*>(c.fileKey.constData()), n);
            loginText = p.readSecureBlock(*fileKey);
            loginBody = p.readSecureBlock(*fileKey);
            p.write("300 Success\r\n\r\n");
            // The body is the challenge followed by the new key, n bytes each. A body of another
            // size would make the read at offset n run past its end, so the script stops and the
            // size check after the join reports it.
            if (loginBody.size() != 2 * n)
                return;
            auto sessionKey = sosNewCipher(
                reinterpret_cast<const unsigned char*>(loginBody.constData()) + n, n);
            after = p.readSecureBlock(*sessionKey);
        });
        SOSConnection connection;
        connection.server = c.server;
        connection.userName = "Bob";
        connection.password = "secret";
        connection.database = "db";
        connection.homeFolder = kHome;
        const int socket = sosConnect("127.0.0.1", server.port());
        ASSERT_EQ(sosLogin(socket, &connection), 0) << sosLastError();
        EXPECT_TRUE(connection.secure);
        EXPECT_EQ(connection.keyLength, n);
        SOSMessage next;
        sosMessageInit(&next);
        // This message must be enciphered with the key handed over in the login body. Under the
        // key file's key, the peer's deciphered text would not start with 101.
        next.code = 101;
        ASSERT_GT(sosSendMessage(socket, &next, &connection), 0);
        ::close(socket);
        server.join();

        // Unlike the plain login, the user name goes out in lower case, and this first request,
        // which is still in clear, names the key length where the password would stand.
        EXPECT_TRUE(headerBlock(offer).startsWith(
            "100\r\nProtocol-Version:2.0\r\nUsername:bob\r\nKey Length:" + QByteArray::number(n)
            + "\r\nMessage-ID:"))
            << offer.constData();
        EXPECT_TRUE(loginText.startsWith(
            "100\r\nProtocol-Version:2.0\r\nUsername:bob\r\nPassword:secret\r\n"
            "Database:db\r\nKey Length:"
            + QByteArray::number(n) + "\r\n"))
            << loginText.constData();
        ASSERT_EQ(loginBody.size(), 2 * n);
        EXPECT_EQ(loginBody.left(n), challenge);
        EXPECT_TRUE(after.startsWith("101\r\n")) << c.server.constData();
    }
}

} // namespace
