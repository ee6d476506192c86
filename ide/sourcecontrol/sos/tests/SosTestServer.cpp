/*
 * Plays the server's side with blocking Qt sockets on a thread of its own. The constructor returns
 * once the listening port is known; the thread then accepts its connections in turn and hands each
 * to the script as a SosTestPeer. Reads give up after a bounded wait and return what they have, so
 * callers check sizes. Joining the thread is what lets a test read what its script stored.
 */
#include "ide/sourcecontrol/sos/tests/SosTestServer.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace {
constexpr int kWaitMs = 5000;
}

QByteArray SosTestPeer::read(int count)
{
    QByteArray got;
    while (got.size() < count) {
        if (socket_->bytesAvailable() == 0 && !socket_->waitForReadyRead(kWaitMs))
            break;
        got += socket_->read(count - got.size());
    }
    return got;
}

QByteArray SosTestPeer::readPlainRequest()
{
    QByteArray head;
    // Reading byte by byte stops exactly at the empty line, so no part of the body is taken from
    // the socket before its length is known.
    while (!head.endsWith("\r\n\r\n")) {
        const QByteArray byte = read(1);
        if (byte.isEmpty())
            return head;
        head += byte;
    }
    SOSBuffer headers;
    sosBufferSet(&headers, head.constData(), static_cast<int>(head.size()));
    return head + read(sosContentLength(headers));
}

QByteArray SosTestPeer::readSecureBlock(const SOSKeySchedule& key)
{
    QByteArray vector = read(8);
    QByteArray field = read(16);
    if (vector.size() != 8 || field.size() != 16)
        return {};
    unsigned char chain[8];
    std::memcpy(chain, vector.constData(), 8);
    char text[17] = {};
    sosDecipher(reinterpret_cast<const unsigned char*>(field.constData()),
        reinterpret_cast<unsigned char*>(text), 16, key, chain);
    const int length = std::atoi(text);
    // Content is padded to whole blocks of 8 bytes, and empty content still takes one: 0 gives 8,
    // 8 gives 8, and 13 gives 20 / 8 * 8 = 16.
    const int padded = length == 0 ? 8 : (length + 7) / 8 * 8;
    const QByteArray cipher = read(padded);
    if (cipher.size() != padded)
        return {};
    QByteArray plain(padded, '\0');
    sosDecipher(reinterpret_cast<const unsigned char*>(cipher.constData()),
        reinterpret_cast<unsigned char*>(plain.data()), padded, key, chain);
    return plain.left(length);
}

void SosTestPeer::write(const QByteArray& bytes)
{
    socket_->write(bytes);
    socket_->waitForBytesWritten(kWaitMs);
}

void SosTestPeer::writeSecureBlock(const QByteArray& content, const SOSKeySchedule& key)
{
    unsigned char chain[8] = { 1, 2, 3, 4, 5, 6, 7, 8 };
    QByteArray block(reinterpret_cast<const char*>(chain), 8);
    char field[17];
    // The length is left-aligned and filled with blanks to 16 characters, the size the reader
    // expects; the 17th byte holds the terminator and is not sent.
    std::snprintf(field, sizeof field, "%-16d", static_cast<int>(content.size()));
    SOSBuffer length = sosEncipher(field, 16, key, chain);
    SOSBuffer body = sosEncipher(content.constData(), static_cast<int>(content.size()), key, chain);
    block.append(length.data.get(), length.length);
    block.append(body.data.get(), body.length);
    write(block);
}

void SosTestPeer::close()
{
    socket_->disconnectFromHost();
    if (socket_->state() != QAbstractSocket::UnconnectedState)
        socket_->waitForDisconnected(kWaitMs);
}

SosTestServer::SosTestServer(std::function<void(SosTestPeer&)> script)
    : SosTestServer(1, [script = std::move(script)](SosTestPeer& peer, int) { script(peer); })
{
}

SosTestServer::SosTestServer(int connections, std::function<void(SosTestPeer&, int index)> script)
{
    // Qt takes the first thread that makes a QObject for its main thread. That must be the
    // test's own thread: otherwise the data Qt keeps for it is held only in thread-local
    // storage until the process ends, and the leak checker reports it.
    QThread::currentThread();
    std::promise<std::uint16_t> listening;
    auto port = listening.get_future();
    // The promise can be captured by reference because the constructor waits for its value below.
    // For the same reason a failed listen must set a value too, or the constructor would never
    // return.
    thread_ = std::thread([script = std::move(script), connections, &listening]() mutable {
        QTcpServer server;
        if (!server.listen(QHostAddress::LocalHost, 0)) {
            listening.set_value(0);
            return;
        }
        listening.set_value(server.serverPort());
        for (int index = 0; index < connections; ++index) {
            if (!server.waitForNewConnection(kWaitMs))
                return;
            std::unique_ptr<QTcpSocket> socket(server.nextPendingConnection());
            SosTestPeer peer(socket.get());
            script(peer, index);
            peer.close();
        }
    });
    port_ = port.get();
}

SosTestServer::~SosTestServer()
{
    join();
}

void SosTestServer::join()
{
    // Makes a second call harmless: the destructor joins again after a test that already did, and
    // destroying a thread still joinable would end the process.
    if (thread_.joinable())
        thread_.join();
}
