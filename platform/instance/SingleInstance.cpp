#include "platform/instance/SingleInstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QtEndian>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A message is its length (32 bits, big-endian) and its UTF-8 bytes; the receiver answers
// with one byte once it has taken it. Longer messages are refused unread.
constexpr quint32 maximumMessageSize = 1u << 20;
constexpr char acknowledgement = 'A';

// The user's runtime folder when it is really this user's and private, else the
// temporary folder, where the user id in the names keeps users apart.
QString instanceFolder()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty()) {
        struct stat status;
        if (::stat(runtime.constData(), &status) == 0 && S_ISDIR(status.st_mode)
            && status.st_uid == ::getuid() && (status.st_mode & 077) == 0)
            return QFile::decodeName(runtime);
    }
    return QDir::tempPath();
}

bool peerIsThisUser(qintptr descriptor)
{
    struct ucred credentials { };
    socklen_t size = sizeof credentials;
    if (::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return false;
    return credentials.uid == ::getuid();
}

QByteArray framed(const QString& message)
{
    const QByteArray body = message.toUtf8();
    QByteArray frame(4, '\0');
    qToBigEndian(quint32(body.size()), frame.data());
    return frame + body;
}

} // namespace

SingleInstance::SingleInstance(const QString& identifier, QObject* parent)
    : QObject(parent)
{
    const QByteArray digest
        = QCryptographicHash::hash(identifier.toUtf8(), QCryptographicHash::Sha256)
              .toHex()
              .left(24);
    const QString base = instanceFolder() + QStringLiteral("/single-instance-")
        + QString::number(::getuid()) + QLatin1Char('-') + QString::fromLatin1(digest);
    serverPath = base + QStringLiteral(".socket");
    lockFile = base + QStringLiteral(".lock");

    // The lock is held for the process's lifetime and given up by the system when it ends,
    // however it ends; it is not passed on to programs this one starts.
    const QByteArray name = QFile::encodeName(lockFile);
    lockFd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    struct stat status;
    if (lockFd >= 0 && (::fstat(lockFd, &status) != 0 || status.st_uid != ::getuid())) {
        // Someone else's file under this user's name: there is no instance of ours to
        // talk to, and nothing of theirs is used.
        ::close(lockFd);
        lockFd = -1;
        owner = true;
        serverPath.clear();
        return;
    }
    owner = lockFd < 0 || ::flock(lockFd, LOCK_EX | LOCK_NB) == 0;
}

SingleInstance::~SingleInstance()
{
    if (server) {
        server->close();
        QLocalServer::removeServer(serverPath);
    }
    if (lockFd >= 0)
        ::close(lockFd);
}

void SingleInstance::release()
{
    if (!owner)
        return;
    if (server) {
        server->close();
        QLocalServer::removeServer(serverPath);
    }
    if (lockFd >= 0 && !lockFile.isEmpty())
        QFile::remove(lockFile);
}

bool SingleInstance::listen()
{
    if (!owner || serverPath.isEmpty())
        return false;
    if (server)
        return true;
    // A socket left by an instance that ended without closing it: the lock shows that
    // nobody listens on it any more.
    QLocalServer::removeServer(serverPath);
    server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(serverPath)) {
        delete server;
        server = nullptr;
        return false;
    }
    connect(server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnection);
    return true;
}

void SingleInstance::acceptConnection()
{
    while (QLocalSocket* socket = server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!peerIsThisUser(socket->socketDescriptor())) {
            socket->abort();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readMessage(socket); });
        readMessage(socket);
    }
}

void SingleInstance::readMessage(QLocalSocket* socket)
{
    if (socket->bytesAvailable() < 4)
        return;
    char header[4];
    socket->peek(header, 4);
    const quint32 size = qFromBigEndian<quint32>(header);
    if (size > maximumMessageSize) {
        socket->abort();
        return;
    }
    if (socket->bytesAvailable() < qint64(4 + size))
        return;
    socket->read(4);
    const QString message = QString::fromUtf8(socket->read(size));
    socket->write(&acknowledgement, 1);
    socket->flush();
    emit messageReceived(message);
}

bool SingleInstance::sendMessage(const QString& message, int timeoutMilliseconds)
{
    if (owner || serverPath.isEmpty())
        return false;
    const QByteArray frame = framed(message);
    if (quint32(frame.size() - 4) > maximumMessageSize)
        return false;
    QDeadlineTimer deadline(timeoutMilliseconds);
    // The first instance may still be starting: it holds the lock before it listens.
    while (true) {
        QLocalSocket socket;
        socket.connectToServer(serverPath);
        if (socket.waitForConnected(int(qMax<qint64>(deadline.remainingTime(), 0)))) {
            if (!peerIsThisUser(socket.socketDescriptor()))
                return false;
            socket.write(frame);
            while (socket.bytesToWrite() > 0)
                if (!socket.waitForBytesWritten(int(qMax<qint64>(deadline.remainingTime(), 0))))
                    return false;
            while (socket.bytesAvailable() < 1)
                if (!socket.waitForReadyRead(int(qMax<qint64>(deadline.remainingTime(), 0))))
                    return false;
            char answer = 0;
            return socket.read(&answer, 1) == 1 && answer == acknowledgement;
        }
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
}
