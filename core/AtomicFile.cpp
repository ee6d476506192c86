#include "core/AtomicFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int randomLength = 6;

QByteArray nativeName(const QString& path)
{
    return QFile::encodeName(path);
}

QString directoryOf(const QString& path)
{
    return QFileInfo(path).absolutePath();
}

// What a symbolic link at path names (also when that does not exist yet); the path itself
// otherwise.
QString resolvedTarget(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isSymLink())
        return path;
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    return info.symLinkTarget();
}

QString randomPart()
{
    QString part = QString::number(QRandomGenerator::global()->generate() % 2176782336u, 36);
    return part.rightJustified(randomLength, QLatin1Char('0'));
}

long nameLimitOf(const QString& directory)
{
    const long limit = ::pathconf(nativeName(directory).constData(), _PC_NAME_MAX);
    return limit > 0 ? limit : NAME_MAX;
}

// A name beside the target that nothing holds, created new and locked for writing. The
// kernel applies the umask to the mode, as it does for any created file. A temporary
// that another save's sweep took between its creation and the lock is left to that sweep.
int createBeside(const QString& target, QString* name)
{
    const QString prefix = temporaryPrefix(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString candidate = prefix + randomPart();
        const QByteArray native = nativeName(candidate);
        const int fd = ::open(
            native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno != EEXIST)
                return -1;
            continue;
        }
        struct stat held { };
        struct stat named { };
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0
            && ::lstat(native.constData(), &named) == 0 && held.st_ino == named.st_ino
            && held.st_dev == named.st_dev) {
            *name = candidate;
            return fd;
        }
        ::close(fd);
    }
    errno = EEXIST;
    return -1;
}

// A rename is only on disk once its folder is; a folder that cannot be synced (some file
// systems refuse) leaves the rename to the next sync.
void syncDirectory(const QString& directory)
{
    const int fd = ::open(nativeName(directory).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

bool isStream(mode_t mode)
{
    return S_ISCHR(mode) || S_ISBLK(mode) || S_ISFIFO(mode) || S_ISSOCK(mode);
}

} // namespace

QString nameWithSuffix(const QString& path, const QString& suffix)
{
    const QFileInfo info(path);
    const QString directory = info.path();
    QString name = info.fileName();
    const long limit = nameLimitOf(directory);
    if (nativeName(name + suffix).size() <= limit)
        return path + suffix;
    const QString tag = QLatin1Char('~')
        + QString::fromLatin1(
            QCryptographicHash::hash(nativeName(name), QCryptographicHash::Sha1).toHex().left(8));
    while (!name.isEmpty() && nativeName(name + tag + suffix).size() > limit)
        name.chop(name.size() >= 2 && name.at(name.size() - 1).isLowSurrogate() ? 2 : 1);
    return QDir(directory).filePath(name + tag + suffix);
}

QString ownFileRefusal(const QString& path)
{
    struct stat status { };
    if (::lstat(nativeName(path).constData(), &status) != 0)
        return QString();
    if (S_ISLNK(status.st_mode))
        return QStringLiteral("it is a symbolic link, which is left alone");
    if (isStream(status.st_mode))
        return QStringLiteral("it is a device, FIFO or socket, not a regular file");
    if (S_ISREG(status.st_mode) && status.st_nlink > 1)
        return QStringLiteral("it has another hard link, which is left alone");
    return QString();
}

QString temporaryPrefix(const QString& target)
{
    const QString marker = QStringLiteral(".orvtmp-");
    const QString whole = nameWithSuffix(target, marker + QString(randomLength, QLatin1Char('0')));
    return whole.left(whole.size() - randomLength);
}

void removeStaleTemporaries(const QString& target)
{
    const QString prefix = temporaryPrefix(target);
    const QFileInfo prefixInfo(prefix);
    const QString start = prefixInfo.fileName();
    QDir directory(prefixInfo.path());
    const QStringList names
        = directory.entryList({ start + QString(randomLength, QLatin1Char('?')) },
            QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        if (!name.startsWith(start) || name.size() != start.size() + randomLength)
            continue;
        const QByteArray native = nativeName(directory.filePath(name));
        const int fd = ::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat held { };
        struct stat named { };
        // Unlocked means no save writes it; the name is checked to still be this file
        // while the lock keeps any new save off it.
        if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0
            && ::lstat(native.constData(), &named) == 0 && named.st_ino == held.st_ino
            && named.st_dev == held.st_dev)
            ::unlink(native.constData());
        ::close(fd);
    }
}

QString systemErrorText(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

AtomicFile::AtomicFile(const QString& path, Kind kind)
    : path_(path)
    , target_(kind == Kind::Own ? path : resolvedTarget(path))
    , kind_(kind)
{
}

AtomicFile::~AtomicFile()
{
    discard();
}

bool AtomicFile::open(OpenMode mode)
{
    if (isOpen() || (mode & ReadWrite) != WriteOnly || (mode & Append)) {
        fail(Failure::Open, QStringLiteral("Invalid open mode"));
        return false;
    }
    failure_ = Failure::None;
    ownerKept_ = true;
    direct_ = false;
    const QByteArray native = nativeName(target_);
    struct stat existing { };
    bool exists = false;
    if (kind_ == Kind::Own) {
        // The name itself is looked at: what a link names is never this file.
        const QString refusal = ownFileRefusal(target_);
        if (!refusal.isEmpty()) {
            fail(Failure::Refused, refusal);
            return false;
        }
        exists = ::lstat(native.constData(), &existing) == 0;
    } else {
        exists = ::stat(native.constData(), &existing) == 0;
    }
    if (exists && S_ISDIR(existing.st_mode)) {
        fail(Failure::Open, systemErrorText(EISDIR));
        return false;
    }
    if (exists && isStream(existing.st_mode)) {
        if (kind_ != Kind::Output) {
            fail(Failure::Refused,
                QStringLiteral("it is a device, FIFO or socket, not a regular file"));
            return false;
        }
        // A device or pipe takes the bytes as they come; replacing it by a file would
        // break whatever else uses it.
        descriptor_ = ::open(native.constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (descriptor_ < 0) {
            fail(Failure::Open, systemErrorText(errno));
            return false;
        }
        direct_ = true;
        return QIODevice::open((mode & Text) | WriteOnly | Unbuffered);
    }
    removeStaleTemporaries(target_);
    descriptor_ = createBeside(target_, &temporary_);
    if (descriptor_ < 0) {
        fail(Failure::Open, systemErrorText(errno));
        return false;
    }
    if (exists) {
        // The replacement is the same file to its users: its owner (where this process may
        // give it) and its permissions, without set-user-ID or set-group-ID bits.
        if (::fchown(descriptor_, existing.st_uid, existing.st_gid) != 0) {
            ownerKept_ = false;
            if (::fchown(descriptor_, static_cast<uid_t>(-1), existing.st_gid) == 0)
                ownerKept_ = existing.st_uid == ::geteuid();
        }
        ::fchmod(descriptor_, existing.st_mode & 0777);
    }
    return QIODevice::open((mode & Text) | WriteOnly | Unbuffered);
}

qint64 AtomicFile::readData(char*, qint64)
{
    return -1;
}

qint64 AtomicFile::writeData(const char* data, qint64 size)
{
    if (descriptor_ < 0 || failure_ != Failure::None)
        return -1;
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::write(descriptor_, data + done, static_cast<size_t>(size - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(Failure::Write, systemErrorText(errno));
            return -1;
        }
        done += n;
    }
    return done;
}

void AtomicFile::fail(Failure step, const QString& cause)
{
    if (failure_ == Failure::None)
        failure_ = step;
    setErrorString(cause);
}

void AtomicFile::discard()
{
    if (descriptor_ >= 0) {
        ::close(descriptor_);
        descriptor_ = -1;
    }
    if (!temporary_.isEmpty()) {
        ::unlink(nativeName(temporary_).constData());
        temporary_.clear();
    }
    if (isOpen())
        QIODevice::close();
}

void AtomicFile::cancel()
{
    discard();
}

bool AtomicFile::commit(const BeforeReplace& beforeReplace)
{
    if (descriptor_ < 0) {
        if (failure_ == Failure::None)
            fail(Failure::Open, QStringLiteral("File not open"));
        discard();
        return false;
    }
    if (failure_ != Failure::None) {
        discard();
        return false;
    }
    if (direct_) {
        const int closed = ::close(descriptor_);
        descriptor_ = -1;
        if (closed != 0) {
            fail(Failure::Write, systemErrorText(errno));
            discard();
            return false;
        }
        QIODevice::close();
        return true;
    }
    // Some file systems only report a full disk when the data reaches it.
    if (sync_ && ::fsync(descriptor_) != 0) {
        fail(Failure::Write, systemErrorText(errno));
        discard();
        return false;
    }
    // The lock stays on a second descriptor until the rename, so that no other save takes
    // the temporary for one a killed save left; the close is still checked first.
    const int lock = ::dup(descriptor_);
    const int closed = ::close(descriptor_);
    descriptor_ = lock;
    if (closed != 0) {
        fail(Failure::Write, systemErrorText(errno));
        discard();
        return false;
    }
    if (beforeReplace) {
        QString cause;
        if (!beforeReplace(target_, &cause)) {
            fail(Failure::Write, cause);
            discard();
            return false;
        }
    }
    if (std::rename(nativeName(temporary_).constData(), nativeName(target_).constData()) != 0) {
        fail(Failure::Write, systemErrorText(errno));
        discard();
        return false;
    }
    temporary_.clear();
    if (descriptor_ >= 0)
        ::close(descriptor_);
    descriptor_ = -1;
    QIODevice::close();
    if (sync_)
        syncDirectory(directoryOf(target_));
    return true;
}

bool AtomicFile::restrictToOwner()
{
    // A device or FIFO written directly keeps the permissions it has.
    if (direct_)
        return true;
    if (descriptor_ < 0 || ::fchmod(descriptor_, S_IRUSR | S_IWUSR) != 0) {
        fail(Failure::Write,
            descriptor_ < 0 ? QStringLiteral("File not open") : systemErrorText(errno));
        return false;
    }
    return true;
}

bool replaceFileContents(const QString& path, QByteArrayView bytes, QString* error,
    AtomicFile::Failure* failure, AtomicFile::Kind kind)
{
    AtomicFile file(path, kind);
    const bool written = file.open(QIODevice::WriteOnly)
        && file.write(bytes.data(), bytes.size()) == bytes.size() && file.commit();
    if (error)
        *error = written ? QString() : file.errorString();
    if (failure)
        *failure = file.failure();
    return written;
}

bool keepBackupOf(const QString& path, const QString& backup, QString* error)
{
    const QByteArray source = nativeName(path);
    // The link is made under a free name first: a rename is the only way to replace an
    // existing backup without a moment in which it is gone.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString scratch = nameWithSuffix(backup, QLatin1Char('.') + randomPart());
        if (::link(source.constData(), nativeName(scratch).constData()) == 0) {
            if (std::rename(nativeName(scratch).constData(), nativeName(backup).constData()) == 0)
                return true;
            const int code = errno;
            ::unlink(nativeName(scratch).constData());
            if (error)
                *error = systemErrorText(code);
            return false;
        }
        if (errno == EEXIST)
            continue;
        if (errno != EPERM && errno != EXDEV && errno != EMLINK && errno != EOPNOTSUPP) {
            if (error)
                *error = systemErrorText(errno);
            return false;
        }
        break;
    }

    // No links here: a whole copy, put in place as any other replaced file.
    const int in = ::open(source.constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        if (error)
            *error = systemErrorText(errno);
        return false;
    }
    AtomicFile out(backup);
    QString readError;
    bool ok = out.open(QIODevice::WriteOnly);
    char buffer[1 << 16];
    while (ok) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            readError = systemErrorText(errno);
            ok = false;
            break;
        }
        if (n == 0)
            break;
        ok = out.write(buffer, n) == n;
    }
    ::close(in);
    ok = ok && out.commit();
    if (!ok && error)
        *error = readError.isEmpty() ? out.errorString() : readError;
    if (!ok)
        out.cancel();
    return ok;
}

bool appendToOwnFile(const QString& path, QByteArrayView bytes, QString* error)
{
    const auto failed = [error](const QString& cause) {
        if (error)
            *error = cause;
        return false;
    };
    const QByteArray native = nativeName(path);
    const int fd = ::open(native.constData(),
        O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int code = errno;
        const QString refusal = ownFileRefusal(path);
        return failed(refusal.isEmpty() ? systemErrorText(code) : refusal);
    }
    struct stat status { };
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_nlink > 1) {
        ::close(fd);
        return failed(S_ISREG(status.st_mode)
                ? QStringLiteral("it has another hard link, which is left alone")
                : QStringLiteral("it is a device, FIFO or socket, not a regular file"));
    }
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int code = errno;
            ::close(fd);
            return failed(systemErrorText(code));
        }
        done += n;
    }
    if (::fsync(fd) != 0) {
        const int code = errno;
        ::close(fd);
        return failed(systemErrorText(code));
    }
    if (::close(fd) != 0)
        return failed(systemErrorText(errno));
    return true;
}
