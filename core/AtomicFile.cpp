#include "core/AtomicFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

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

// A name beside the target that nothing holds, opened for writing. The kernel applies the
// umask to the mode, as it does for any created file.
int createBeside(const QString& target, QString* name)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString candidate = target + QStringLiteral(".")
            + QString::number(QRandomGenerator::global()->generate() & 0xFFFFFF, 36);
        const int fd = ::open(
            nativeName(candidate).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            *name = candidate;
            return fd;
        }
        if (errno != EEXIST)
            return -1;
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

} // namespace

QString systemErrorText(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

AtomicFile::AtomicFile(const QString& path)
    : path_(path)
    , target_(resolvedTarget(path))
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
    struct stat existing { };
    const bool exists = ::stat(nativeName(target_).constData(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode)) {
        fail(Failure::Open, systemErrorText(EISDIR));
        return false;
    }
    descriptor_ = createBeside(target_, &temporary_);
    if (descriptor_ < 0) {
        fail(Failure::Open, systemErrorText(errno));
        return false;
    }
    if (exists) {
        // The replacement is the same file to its users: its owner (where this process may
        // give it) and its permissions, without set-user-ID or set-group-ID bits.
        if (::fchown(descriptor_, existing.st_uid, existing.st_gid) != 0)
            (void)::fchown(descriptor_, static_cast<uid_t>(-1), existing.st_gid);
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
    // Some file systems only report a full disk when the data reaches it.
    if (::fsync(descriptor_) != 0) {
        fail(Failure::Write, systemErrorText(errno));
        discard();
        return false;
    }
    const int closed = ::close(descriptor_);
    descriptor_ = -1;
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
    QIODevice::close();
    syncDirectory(directoryOf(target_));
    return true;
}

bool AtomicFile::restrictToOwner()
{
    if (descriptor_ < 0 || ::fchmod(descriptor_, S_IRUSR | S_IWUSR) != 0) {
        fail(Failure::Write,
            descriptor_ < 0 ? QStringLiteral("File not open") : systemErrorText(errno));
        return false;
    }
    return true;
}

bool replaceFileContents(
    const QString& path, QByteArrayView bytes, QString* error, AtomicFile::Failure* failure)
{
    AtomicFile file(path);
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
        const QString scratch = backup + QStringLiteral(".")
            + QString::number(QRandomGenerator::global()->generate() & 0xFFFFFF, 36);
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
