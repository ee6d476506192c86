#pragma once

#include "ide/sourcecontrol/sos/SosClient.h"

#include <QByteArray>

#include <functional>
#include <future>
#include <memory>
#include <thread>

class QTcpSocket;

// One accepted connection, seen from the server's side. Every wait is bounded, so that a
// client that stops short fails its test instead of hanging it.
class SosTestPeer {
public:
    explicit SosTestPeer(QTcpSocket* socket)
        : socket_(socket)
    {
    }
    // Exactly count bytes, or fewer when the client closed or went quiet.
    QByteArray read(int count);
    // A plain request: the header block up to its empty line and Content-Length bytes.
    QByteArray readPlainRequest();
    // One enciphered block's content.
    QByteArray readSecureBlock(const SOSKeySchedule& key);
    void write(const QByteArray& bytes);
    // An enciphered block, as the client expects one.
    void writeSecureBlock(const QByteArray& content, const SOSKeySchedule& key);
    void close();

private:
    QTcpSocket* socket_;
};

// A server on 127.0.0.1 that accepts one connection (or a given number in turn), runs its script on
// its own thread (the client blocks the test's thread) and closes when the script ends.
class SosTestServer {
public:
    explicit SosTestServer(std::function<void(SosTestPeer&)> script);
    // Accepts that many connections one after the other; the script learns which it serves.
    SosTestServer(int connections, std::function<void(SosTestPeer&, int index)> script);
    ~SosTestServer();
    std::uint16_t port() const { return port_; }
    // Waits for the script to end.
    void join();

private:
    std::thread thread_;
    std::uint16_t port_ = 0;
};
