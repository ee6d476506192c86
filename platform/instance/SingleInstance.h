#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

// Keeps a program to one running instance per user and identifier. The first instance
// holds a lock and listens on a local socket; a later one finds the lock taken and hands
// its message to the first over that socket. Both ends talk only to a peer of the same
// user: the socket and the lock live in the user's runtime folder (a folder of the
// temporary one without it), are open to the user alone, and every connection's peer
// credentials are checked.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString& identifier, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Another instance holds the identifier. Asked once, at construction: the answer
    // stays for the object's lifetime.
    bool isRunning() const { return !owner; }

    // Sends the message to the running instance and waits, at most the time, until it has
    // taken it. False when no instance of this user answers.
    bool sendMessage(const QString& message, int timeoutMilliseconds);

    // Starts taking messages; the first instance calls it once it is ready for them.
    bool listen();
    // Stops taking messages and removes the socket and the lock file, for a first instance
    // that replaces its process by another program, whose end no destructor would see.
    void release();

    // The socket and lock paths, for the checks and the messages of a caller.
    const QString& socketPath() const { return serverPath; }
    const QString& lockPath() const { return lockFile; }

signals:
    void messageReceived(const QString& message);

private:
    void acceptConnection();
    void readMessage(QLocalSocket* socket);

    QString serverPath;
    QString lockFile;
    int lockFd = -1;
    bool owner = false;
    QLocalServer* server = nullptr;
};
