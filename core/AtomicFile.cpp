/*
 * Puts a Qt face on platform::AtomicSave, which does the saving and speaks std::string, and adds
 * file helpers beside it. Paths cross over through nativeString and fromNative, the save's error
 * words through takeSaveError. A save goes through open, write and commit; cancel, or destruction
 * without a commit, gives it up. replaceFileContents runs that whole course and keepBackupOf falls
 * back on it when no hard link can be made. appendToOwnFile works on a descriptor of its own
 * instead, because the old content stays in place.
 */
#include "core/AtomicFile.h"

#include "platform/AtomicSave.h"

#include <QFile>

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

std::string nativeString(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

QString fromNative(const std::string& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}

// The two sides name the same steps and kinds in the same order.
static_assert(int(AtomicFile::Failure::Refused) == int(platform::AtomicSave::Failure::Refused));
// Comparing the last enumerators stops the build when an entry is added or dropped on one side
// only. The casts in the constructor and in failure() rely on equal numbers.
static_assert(int(AtomicFile::Kind::Output) == int(platform::AtomicSave::Kind::Output));

} // namespace

QString nameWithSuffix(const QString& path, const QString& suffix)
{
    return fromNative(platform::saveNameWithSuffix(nativeString(path), nativeString(suffix)));
}

QString ownFileRefusal(const QString& path)
{
    return QString::fromStdString(platform::ownFileRefusalWords(nativeString(path)));
}

QString temporaryPrefix(const QString& target)
{
    return fromNative(platform::saveTemporaryPrefix(nativeString(target)));
}

void removeStaleTemporaries(const QString& target)
{
    platform::removeStaleSaveTemporaries(nativeString(target));
}

QString systemErrorText(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

AtomicFile::AtomicFile(const QString& path, Kind kind)
    : save_(std::make_unique<platform::AtomicSave>(
        nativeString(path), static_cast<platform::AtomicSave::Kind>(kind)))
{
}

AtomicFile::Failure AtomicFile::failure() const
{
    // A mode refused by open() never reaches the save, so it is remembered here and takes
    // precedence over the save's own state.
    return modeFailure_ != Failure::None ? modeFailure_ : static_cast<Failure>(save_->failure());
}

bool AtomicFile::ownerKept() const
{
    return save_->ownerKept();
}

bool AtomicFile::isDirect() const
{
    return save_->isDirect();
}

void AtomicFile::setSyncToDisk(bool sync)
{
    save_->setSyncToDisk(sync);
}

// Defined here because the header only forward-declares AtomicSave, and unique_ptr needs the
// complete type to delete it.
AtomicFile::~AtomicFile() = default;

QString AtomicFile::target() const
{
    return fromNative(save_->target());
}

void AtomicFile::takeSaveError()
{
    setErrorString(QString::fromLocal8Bit(save_->errorText().c_str()));
}

bool AtomicFile::open(OpenMode mode)
{
    if (isOpen() || (mode & ReadWrite) != WriteOnly || (mode & Append)) {
        modeFailure_ = Failure::Open;
        setErrorString(QStringLiteral("Invalid open mode"));
        return false;
    }
    // Cleared so that an earlier refused mode does not hide the result of this attempt.
    modeFailure_ = Failure::None;
    if (!save_->open()) {
        takeSaveError();
        return false;
    }
    // Of the caller's flags only Text is passed on; Truncate, for example, changes nothing, as the
    // content is replaced whole anyway.
    return QIODevice::open((mode & Text) | WriteOnly | Unbuffered);
}

qint64 AtomicFile::readData(char*, qint64)
{
    return -1;
}

qint64 AtomicFile::writeData(const char* data, qint64 size)
{
    // All or nothing: the result is the full size or -1, never a shorter count.
    if (!save_->write(data, static_cast<std::size_t>(size))) {
        takeSaveError();
        return -1;
    }
    return size;
}

void AtomicFile::cancel()
{
    save_->cancel();
    if (isOpen())
        QIODevice::close();
}

bool AtomicFile::commit(const BeforeReplace& beforeReplace)
{
    platform::AtomicSave::BeforeReplace before;
    // The wrapper turns the target into a QString and the cause into local 8-bit text, which
    // takeSaveError decodes again. It holds beforeReplace by reference and so is good only during
    // this call.
    if (beforeReplace)
        before = [&beforeReplace](const std::string& target, std::string* error) {
            QString cause;
            if (beforeReplace(fromNative(target), &cause))
                return true;
            *error = cause.toLocal8Bit().toStdString();
            return false;
        };
    const bool committed = save_->commit(before);
    if (!committed)
        takeSaveError();
    // The device closes after a failed commit too, so nothing more can be written without a new
    // open().
    if (isOpen())
        QIODevice::close();
    return committed;
}

bool AtomicFile::restrictToOwner()
{
    if (save_->restrictToOwner())
        return true;
    takeSaveError();
    return false;
}

bool replaceFileContents(const QString& path, QByteArrayView bytes, QString* error,
    AtomicFile::Failure* failure, AtomicFile::Kind kind)
{
    AtomicFile file(path, kind);
    // The first step that fails skips the rest. Without a commit, the destructor of file removes
    // the temporary.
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
        const QString scratch = nameWithSuffix(
            backup, QLatin1Char('.') + QString::fromLatin1(platform::saveRandomPart()));
        // The link shares the file's data, so the backup keeps the old content only if the file is
        // later replaced, not written in place.
        if (::link(source.constData(), nativeName(scratch).constData()) == 0) {
            if (std::rename(nativeName(scratch).constData(), nativeName(backup).constData()) == 0)
                return true;
            // Saved before unlink, which may set errno itself.
            const int code = errno;
            ::unlink(nativeName(scratch).constData());
            if (error)
                *error = systemErrorText(code);
            return false;
        }
        // The scratch name is taken: the next round draws another. After 100 such rounds the copy
        // below is made instead.
        if (errno == EEXIST)
            continue;
        // These four codes mean that no link can be made here, though a copy still may; any other
        // error ends the attempt.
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
    // A failed read leaves no words in out, so its own text goes first. The error is taken before
    // cancel() touches out.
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
    // O_NOFOLLOW makes the open fail on a symbolic link, and O_NONBLOCK makes it fail at once on a
    // FIFO without a reader.
    const int fd = ::open(native.constData(),
        O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
        // Kept first, because the look at the path in ownFileRefusal may change errno.
        const int code = errno;
        const QString refusal = ownFileRefusal(path);
        return failed(refusal.isEmpty() ? systemErrorText(code) : refusal);
    }
    struct stat status { };
    // Asks about the open descriptor, so the answer concerns the very file that receives the
    // bytes, even if the name changes meanwhile.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_nlink > 1) {
        ::close(fd);
        return failed(S_ISREG(status.st_mode)
                ? QStringLiteral("it has another hard link, which is left alone")
                : QStringLiteral("it is a device, FIFO or socket, not a regular file"));
    }
    qsizetype done = 0;
    // A write may take only part: of 10 bytes, 4 may go first and the next round sends the other
    // 6. Empty input skips the loop but still creates the file.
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
    // Closing can report a write error as well, so success is given only after it.
    if (::close(fd) != 0)
        return failed(systemErrorText(errno));
    return true;
}
