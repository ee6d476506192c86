#include "ide/sourcecontrol/sos/SosCommands.h"
#include "ide/sourcecontrol/sos/tests/SosTestServer.h"

#include "core/FileUtils.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <unistd.h>
#include <utime.h>

#include <cstring>
#include <functional>

namespace {

// A server that answers each plain request with the next reply of its script and records
// the requests; the client runs the commands given while it does.
QList<QByteArray> exchange(
    const QList<QByteArray>& replies, const std::function<void(int socket)>& commands)
{
    QList<QByteArray> requests;
    SosTestServer server([&](SosTestPeer& peer) {
        for (const QByteArray& reply : replies) {
            const QByteArray request = peer.readPlainRequest();
            if (request.isEmpty())
                return;
            requests << request;
            peer.write(reply);
        }
    });
    const int socket = sosConnect("127.0.0.1", server.port());
    commands(socket);
    ::close(socket);
    server.join();
    return requests;
}

int code(const QByteArray& request)
{
    return request.left(request.indexOf("\r\n")).toInt();
}

struct SosCommand : ::testing::Test {
    QTemporaryDir dir;
    SOSConnection connection;
    std::unique_ptr<SOSProject> root = sosNewProject("$/");
    void SetUp() override
    {
        connection.userName = "Bob";
        connection.project = "$/p";
        connection.file = "f.c";
        connection.workingFolder = dir.path().toUtf8();
        connection.useCompression = true;
    }
    QString path() const { return dir.path() + "/f.c"; }
    void writeWorking(const QByteArray& bytes)
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
};

TEST(SosCommands, RequestHeadersFollowTheFieldsInTheirOrder)
{
    SOSConnection c;
    c.project = "$/a";
    c.file = "src/dir\\x.c";
    c.version = "3";
    c.log = "why";
    c.label = "L1";
    c.recursive = true;
    c.name = "n";
    c.useCompression = true;
    c.branchAfterShare = true;
    SOSMessage message;
    sosBuildRequest(105, c, &message);
    EXPECT_EQ(QByteArray(sosBufferText(message.headers)),
        "Project:$/a\r\nFile:x.c\r\nVersion:3\r\nLog:why\r\nLabel:L1\r\nRecursive:Yes\r\nName:n\r\n"
        "Use-Compression:YES\r\nBranch After Share:YES\r\n");
    EXPECT_TRUE(message.compress);
}

TEST_F(SosCommand, ALateReplyToAnEarlierRequestIsSkipped)
{
    sosSetMessageId(50);
    int result = 0;
    exchange({ "409 x\r\nResponse-To:49\r\n\r\n300 Success\r\nResponse-To:50\r\n\r\n" },
        [&](int socket) { result = sosCreateProject(socket, root.get(), &connection); });
    EXPECT_EQ(result, 300);
    EXPECT_EQ(sosFindSubproject(root.get(), "p")->name, "p");
}

TEST_F(SosCommand, AddingAnExistingFileLeavesTheCache)
{
    writeWorking("int x;\n");
    int result = 0;
    exchange({ "409 FileOrProjectAlreadyExists\r\n\r\n" },
        [&](int socket) { result = sosAddFile(socket, root.get(), &connection); });
    EXPECT_EQ(result, 409);
    EXPECT_STREQ(sosLastError(), "File not added:  Already Exists\n");
    EXPECT_TRUE(root->subprojects.empty());

    exchange({ "303 FileAdded\r\n\r\n" },
        [&](int socket) { result = sosAddFile(socket, root.get(), &connection); });
    EXPECT_EQ(result, 303);
    SOSFile* record = sosLookupFile(root.get(), "$/p", "f.c");
    ASSERT_TRUE(record);
    EXPECT_EQ(record->localVersion, 1);
    EXPECT_EQ(static_cast<std::uint32_t>(record->localTime), fileModificationTime(path()));
}

TEST_F(SosCommand, GetTransfersOnlyWhatIsNotCurrent)
{
    const QByteArray body = "int y;\n";
    const QByteArray fileReply = "203 File\r\nVersion:4\r\nContent-Length:"
        + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    int result = 0;
    QList<QByteArray> sent = exchange(
        { fileReply }, [&](int socket) { result = sosGetFile(socket, root.get(), &connection); });
    EXPECT_EQ(result, 203);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(code(sent[0]), 105);
    EXPECT_FALSE(QFile::permissions(path()) & QFileDevice::WriteOwner);

    // Current: one file-information request and no transfer.
    sent = exchange({ "205 FileInfo\r\nVersion:4\r\n\r\n" },
        [&](int socket) { result = sosGetFile(socket, root.get(), &connection); });
    EXPECT_EQ(result, 203);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(code(sent[0]), 112);

    // Touched: the time differs, so it transfers without asking first.
    const struct utimbuf earlier {
        1000000, 1000000
    };
    ASSERT_EQ(::utime(QFile::encodeName(path()).constData(), &earlier), 0);
    sent = exchange(
        { fileReply }, [&](int socket) { result = sosGetFile(socket, root.get(), &connection); });
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(code(sent[0]), 105);

    // A newer version on the server transfers after the question.
    sent = exchange({ "205 FileInfo\r\nVersion:5\r\n\r\n", fileReply },
        [&](int socket) { result = sosGetFile(socket, root.get(), &connection); });
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(code(sent[1]), 105);
}

TEST_F(SosCommand, CheckOut)
{
    SOSFile* record = sosFileRecord(root.get(), "$/p", "f.c");
    struct Case {
        QByteArray lockedBy;
        QByteArray reply; // empty: nothing may be sent
        int result;
        QByteArray lockedAfter;
    };
    const Case cases[] = {
        { "bob", {}, 304, "bob" },
        { "bobby", "304 FileLocked\r\n\r\n", 304, "Bob" },
        { "", "410 FileOrProjectAlreadyLocked\r\n\r\n", 410, "" },
    };
    for (const Case& c : cases) {
        record->lockedBy = c.lockedBy;
        int result = 0;
        const auto sent
            = exchange(c.reply.isEmpty() ? QList<QByteArray> {} : QList<QByteArray> { c.reply },
                [&](int socket) { result = sosCheckOutFile(socket, root.get(), &connection); });
        EXPECT_EQ(result, c.result) << c.lockedBy.constData();
        EXPECT_EQ(sent.size(), c.reply.isEmpty() ? 0 : 1);
        EXPECT_EQ(record->lockedBy, c.lockedAfter);
    }
    EXPECT_STREQ(sosLastError(), "Error:  Server response = 410 FileOrProjectAlreadyLocked\n");
}

TEST_F(SosCommand, RefusedCheckInLeavesTheFileAlone)
{
    writeWorking("int z;\n");
    int result = 0;
    exchange({ "402 FileOrProjectNotLocked\r\n\r\n" },
        [&](int socket) { result = sosCheckInFile(socket, root.get(), &connection); });
    EXPECT_EQ(result, 402);
    EXPECT_STREQ(sosLastError(), "File Not Checked In:  You do not have this file checked out.\n");
    EXPECT_TRUE(QFile::permissions(path()) & QFileDevice::WriteOwner);
    EXPECT_EQ(sosLookupFile(root.get(), "$/p", "f.c"), nullptr);
}

TEST_F(SosCommand, QueriesMergeOnlyTheExpectedReply)
{
    SOSFile* record = sosFileRecord(root.get(), "$/p", "f.c");
    record->lockedBy = "ann";
    connection.command = 112;
    int result = 0;
    exchange({ "401 NoSuchFileOrProject\r\n\r\n" },
        [&](int socket) { result = sosQuery(socket, root.get(), &connection, 205); });
    EXPECT_EQ(result, 401);
    EXPECT_EQ(record->lockedBy, "ann");
    exchange({ "205 FileInfo\r\nVersion:7\r\n\r\n" },
        [&](int socket) { result = sosQuery(socket, root.get(), &connection, 205); });
    EXPECT_EQ(record->serverVersion, 7);
    EXPECT_TRUE(record->lockedBy.isEmpty());

    connection.command = 102;
    const QByteArray list = "a.c\r\n2\r\nd\r\n\r\n";
    exchange(
        { "202 FileList\r\nContent-Length:" + QByteArray::number(list.size()) + "\r\n\r\n" + list },
        [&](int socket) { result = sosQuery(socket, root.get(), &connection, 202); });
    EXPECT_EQ(result, 202);
    ASSERT_TRUE(sosLookupFile(root.get(), "$/p", "a.c"));
}

TEST_F(SosCommand, DeletingAProjectRemovesItsTree)
{
    sosFileRecord(root.get(), "$/p/q", "x.c");
    connection.file = QByteArray();
    int result = 0;
    exchange({ "300 Success\r\n\r\n" },
        [&](int socket) { result = sosDelete(socket, root.get(), &connection); });
    EXPECT_EQ(result, 300);
    EXPECT_TRUE(root->subprojects.empty());
}

} // namespace
