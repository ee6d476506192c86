#include "ide/editors/code/DocumentFile.h"

#include "core/AtomicFile.h"
#include "core/FileUtils.h"
#include "core/OwnFolder.h"
#include "ide/editors/code/QCodeBuffer.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int depthSetting = 1;

// A byte order mark is kept as a character, so that it is written back; a sequence cut
// off by the end of the bytes is an error, not one to finish later.
constexpr QStringConverter::Flags decoderFlags
    = QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless;

bool isUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8, decoderFlags);
    const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

QString decodeLine(const char* data, qsizetype size, DocumentEncoding encoding)
{
    if (encoding == DocumentEncoding::Latin1)
        return QString::fromLatin1(data, size);
    QStringDecoder decoder(QStringConverter::Utf8, decoderFlags);
    return decoder.decode(QByteArrayView(data, size));
}

// True when something (also a dangling link) has the name.
bool nameTaken(const QString& name)
{
    const QFileInfo info(name);
    return info.exists() || info.isSymLink();
}

bool renameReplacing(const QString& from, const QString& to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

} // namespace

DocumentText decodeDocument(const QByteArray& bytes)
{
    DocumentText result;
    result.encoding = isUtf8(bytes) ? DocumentEncoding::Utf8 : DocumentEncoding::Latin1;
    const char* data = bytes.constData();
    const qsizetype size = bytes.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < size; ++i) {
        if (data[i] != '\n' && data[i] != '\r')
            continue;
        result.lines << decodeLine(data + start, i - start, result.encoding);
        if (data[i] == '\r' && i + 1 < size && data[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    result.lines << decodeLine(data + start, size - start, result.encoding);
    return result;
}

QByteArray encodeDocument(const QStringList& lines, DocumentEncoding encoding, int* badLine)
{
    if (badLine)
        *badLine = -1;
    QByteArray bytes;
    for (qsizetype n = 0; n < lines.size(); ++n) {
        if (n > 0)
            bytes += '\n';
        const QString& line = lines[n];
        if (encoding == DocumentEncoding::Utf8) {
            bytes += line.toUtf8();
            continue;
        }
        for (QChar c : line) {
            if (c.unicode() > 0xFF) {
                if (badLine)
                    *badLine = int(n);
                return QByteArray();
            }
        }
        bytes += line.toLatin1();
    }
    return bytes;
}

QByteArray encodeDocument(const QCodeBuffer& buffer, DocumentEncoding encoding, int* badLine)
{
    QStringList lines;
    lines.reserve(buffer.lineCount());
    for (int n = 0; n < buffer.lineCount(); ++n)
        lines << buffer.lineText(n);
    return encodeDocument(lines, encoding, badLine);
}

QString backupName(int n, const QString& path)
{
    // A name at the file system's limit has backups of a shorter name of their own.
    if (n <= 1)
        return nameWithSuffix(path, QStringLiteral(".bak"));
    return nameWithSuffix(path, QStringLiteral(".bak.") + QString::number(n));
}

int backupDepth()
{
    return depthSetting;
}

void setBackupDepth(int depth)
{
    depthSetting = qMax(depth, 0);
}

BackupRotation::BackupRotation(const QString& path, int depth, Mode mode)
    : path_(path)
    , depth_(depth)
    , mode_(mode)
{
}

BackupRotation::~BackupRotation()
{
    // Neither finished nor rolled back: the caller failed between the two, so the old
    // state is the one to keep.
    if (!moves_.empty())
        rollBack();
}

bool BackupRotation::rotate(QString* error)
{
    if (depth_ <= 0)
        return true;
    const auto failed = [&](const QString& cause) {
        if (error)
            *error = cause;
        return false;
    };
    // Every name of the chain must be a file that can be renamed; a directory is left
    // alone rather than moved along with the backups.
    for (int n = 1; n <= depth_; ++n) {
        if (QFileInfo(backupName(n, path_)).isDir())
            return failed(backupName(n, path_) + QStringLiteral(" is a directory"));
    }
    if (QFileInfo(path_).isDir())
        return failed(systemErrorText(EISDIR));

    const QString oldest = backupName(depth_, path_);
    if (nameTaken(oldest)) {
        // The oldest backup waits under a reserved name until the new file stands.
        QTemporaryFile scratch(nameWithSuffix(oldest, QStringLiteral(".XXXXXX")));
        scratch.setAutoRemove(false);
        if (!scratch.open())
            return failed(scratch.errorString());
        const QString scratchName = scratch.fileName();
        scratch.close();
        if (!renameReplacing(oldest, scratchName)) {
            const int code = errno;
            QFile::remove(scratchName);
            return failed(systemErrorText(code));
        }
        moves_.push_back({ oldest, scratchName });
        dropped_ = scratchName;
    }
    for (int n = depth_ - 1; n >= 1; --n) {
        const QString from = backupName(n, path_);
        if (!nameTaken(from))
            continue;
        const QString to = backupName(n + 1, path_);
        if (!renameReplacing(from, to)) {
            const int code = errno;
            rollBack();
            return failed(systemErrorText(code));
        }
        moves_.push_back({ from, to });
    }
    if (nameTaken(path_)) {
        const QString first = backupName(1, path_);
        if (mode_ == KeepFile) {
            QString cause;
            if (!keepBackupOf(path_, first, &cause)) {
                rollBack();
                return failed(cause);
            }
            moves_.push_back({ path_, first, true });
        } else {
            if (!renameReplacing(path_, first)) {
                const int code = errno;
                rollBack();
                return failed(systemErrorText(code));
            }
            moves_.push_back({ path_, first });
        }
    }
    return true;
}

void BackupRotation::rollBack()
{
    for (auto move = moves_.rbegin(); move != moves_.rend(); ++move) {
        if (move->made)
            QFile::remove(move->to);
        else
            renameReplacing(move->to, move->from);
    }
    moves_.clear();
    dropped_.clear();
}

void BackupRotation::finish()
{
    if (!dropped_.isEmpty())
        QFile::remove(dropped_);
    moves_.clear();
    dropped_.clear();
}

bool makeBackup(const QString& path)
{
    BackupRotation rotation(path);
    if (!rotation.rotate())
        return false;
    rotation.finish();
    return true;
}

namespace {

bool readWhole(int fd, QByteArray* bytes)
{
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        bytes->append(buffer, n);
    }
}

bool writeWholeAt(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.constData() + done, size_t(bytes.size() - done), done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// The kept copies of a document: the base name (inPlaceCopyName) for the first, then the
// base followed by "." and a number for each later in-place save that began from a whole
// file. While such a save rewrites the document, a marker beside them (the base followed
// by ".saving") names the copy that holds the last whole content: a marker that is still
// there at the next save means the previous one was cut short and may have left the file
// mixed, so that copy is kept and no copy is made of the possibly mixed file.
QString keptCopyNumbered(const QString& base, int number)
{
    return number == 0 ? base : base + QLatin1Char('.') + QString::number(number);
}

QString savingMarkerOf(const QString& base)
{
    return base + QStringLiteral(".saving");
}

// The numbers of the copies of base that exist, lowest first.
QList<int> keptCopyNumbers(const QString& base)
{
    const QFileInfo info(base);
    const QString start = info.fileName();
    QList<int> numbers;
    const QStringList names
        = QDir(info.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        if (!name.startsWith(start))
            continue;
        if (name == start) {
            numbers << 0;
            continue;
        }
        bool isNumber = false;
        const int number = name.mid(start.size() + 1).toInt(&isNumber);
        if (isNumber && number > 0 && name.mid(start.size() + 1) == QString::number(number))
            numbers << number;
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

// The copy a marker names, when the marker is there and the copy too.
QString copyOfCutSave(const QString& base)
{
    QByteArray named;
    if (!readOwnFile(savingMarkerOf(base), &named, nullptr, 64))
        return QString();
    bool isNumber = false;
    const int number = QString::fromLatin1(named.trimmed()).toInt(&isNumber);
    if (!isNumber || number < 0)
        return QString();
    const QString copy = keptCopyNumbered(base, number);
    return QFileInfo(copy).isFile() ? copy : QString();
}

// Once a save has completed and is synced, the file is whole again: only the copy that
// holds the content before it stays.
void dropOtherCopies(const QString& base, const QString& kept)
{
    ::unlink(QFile::encodeName(savingMarkerOf(base)).constData());
    for (const int number : keptCopyNumbers(base)) {
        const QString copy = keptCopyNumbered(base, number);
        if (copy != kept)
            ::unlink(QFile::encodeName(copy).constData());
    }
}

bool writeOwnCopy(const QString& path, const QByteArray& bytes, QString* error)
{
    AtomicFile file(path);
    const bool written = file.open(QIODevice::WriteOnly) && file.restrictToOwner()
        && file.write(bytes) == bytes.size() && file.commit();
    if (!written)
        *error = path + QStringLiteral(": ") + file.errorString();
    return written;
}

// Keeps the old content whole before the file is rewritten: the copy that holds the last
// whole content of the file, made now unless a cut save left one. Empty on failure, with
// why in error.
QString keepWholeContent(
    const QString& path, const QByteArray& old, bool* cutBefore, QString* error)
{
    const QString base = inPlaceCopyName(path);
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // The copy holds the user's text: it is theirs alone, in a folder of theirs alone.
    const QString refusal = makeOwnFolder(dataHome, QStringLiteral("orvane/kept"), true);
    if (!refusal.isEmpty()) {
        *error = refusal;
        return QString();
    }
    QString copy = copyOfCutSave(base);
    *cutBefore = !copy.isEmpty();
    if (*cutBefore)
        return copy;
    const QList<int> numbers = keptCopyNumbers(base);
    const int number = numbers.isEmpty() ? 0 : numbers.last() + 1;
    copy = keptCopyNumbered(base, number);
    if (!writeOwnCopy(copy, old, error)
        || !writeOwnCopy(savingMarkerOf(base), QByteArray::number(number), error))
        return QString();
    return copy;
}

// The old content first goes whole to a copy on disk; only then is the file itself
// rewritten. Room for a longer text is claimed before its first byte is written, so a
// full disk usually fails with the file untouched; a write that still fails puts the
// old bytes back where they were.
bool writeInPlace(const QString& path, const QByteArray& bytes, DocumentWrite* result)
{
    result->failure = AtomicFile::Failure::Write;
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        result->error = systemErrorText(errno);
        result->failure = AtomicFile::Failure::Open;
        return false;
    }
    struct stat status { };
    QByteArray old;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || !readWhole(fd, &old)) {
        result->error = systemErrorText(errno ? errno : EIO);
        result->failure = AtomicFile::Failure::Open;
        ::close(fd);
        return false;
    }
    bool cutBefore = false;
    QString copyError;
    const QString copy = keepWholeContent(path, old, &cutBefore, &copyError);
    if (copy.isEmpty()) {
        result->error = copyError.isEmpty() ? systemErrorText(EACCES) : copyError;
        result->failure = AtomicFile::Failure::Open;
        result->folderUnwritable = true;
        ::close(fd);
        return false;
    }
    result->keptCopy = copy;
    result->keptFromCutSave = cutBefore;
    const QString base = inPlaceCopyName(path);
    const auto failed = [&](int code) {
        result->error = systemErrorText(code);
        return false;
    };
    bool ok = true;
    int code = 0;
    if (bytes.size() > old.size()) {
        code = ::posix_fallocate(fd, 0, bytes.size());
        if (code != 0 && code != EOPNOTSUPP && code != EINVAL)
            ok = false;
        code = ok ? 0 : code;
    }
    if (ok && !writeWholeAt(fd, bytes)) {
        ok = false;
        code = errno ? errno : EIO;
    }
    if (ok && (::ftruncate(fd, bytes.size()) != 0 || ::fsync(fd) != 0)) {
        ok = false;
        code = errno;
    }
    if (!ok) {
        // The old bytes fit where they stood before; put back whole and synced, the file
        // is as it was, and the copy of a cut save still holds the last whole content.
        const bool restored
            = writeWholeAt(fd, old) && ::ftruncate(fd, old.size()) == 0 && ::fsync(fd) == 0;
        ::close(fd);
        if (restored && !cutBefore)
            ::unlink(QFile::encodeName(savingMarkerOf(base)).constData());
        return failed(code);
    }
    if (::close(fd) != 0)
        return failed(errno);
    dropOtherCopies(base, copy);
    return true;
}

bool hasOtherNames(const QString& file)
{
    struct stat status { };
    return ::stat(QFile::encodeName(file).constData(), &status) == 0 && S_ISREG(status.st_mode)
        && status.st_nlink > 1;
}

bool folderTakesFiles(const QString& file)
{
    return ::access(QFile::encodeName(QFileInfo(file).absolutePath()).constData(), W_OK) == 0;
}

} // namespace

QString inPlaceCopyName(const QString& path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const QString tag = QString::fromLatin1(
        QCryptographicHash::hash(QFile::encodeName(absolute), QCryptographicHash::Sha1)
            .toHex()
            .left(8));
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/orvane/kept");
    // Room is left for the longest name beside it: the marker of a save in progress.
    const QString marker = QStringLiteral(".saving");
    return nameWithSuffix(
        folder + QLatin1Char('/') + QFileInfo(absolute).fileName(), QLatin1Char('-') + tag + marker)
        .chopped(marker.size());
}

bool writeDocumentFile(const QString& path, const QByteArray& bytes, DocumentWrite* result)
{
    *result = DocumentWrite();
    const auto report = [&](bool written, const QString& cause, AtomicFile::Failure step) {
        if (!written) {
            result->error = cause;
            result->failure = step;
        }
        return written;
    };

    AtomicFile file(path, AtomicFile::Kind::Document);
    const QString target = file.target();
    const QFileInfo targetInfo(target);
    if (!file.open(QIODevice::WriteOnly)) {
        if (file.failure() != AtomicFile::Failure::Refused && targetInfo.isFile()
            && fileIsWritable(target) && !folderTakesFiles(target)) {
            // Nothing can be made beside the file: it is rewritten where it stands.
            return writeInPlace(target, bytes, result);
        }
        return report(false, file.errorString(), file.failure());
    }
    if ((!file.ownerKept() || hasOtherNames(target)) && fileIsWritable(target)) {
        // Another user's file that this user may write: a replacement would be this
        // user's, so the file keeps its owner by being rewritten. A file with several hard
        // links is rewritten too, so that every name of it has the new text.
        file.cancel();
        return writeInPlace(target, bytes, result);
    }
    if (file.write(bytes) != bytes.size())
        return report(false, file.errorString(), AtomicFile::Failure::Write);
    BackupRotation rotation(target, backupDepth(), BackupRotation::KeepFile);
    const bool committed
        = file.commit([&rotation](const QString&, QString* why) { return rotation.rotate(why); });
    if (!committed) {
        rotation.rollBack();
        return report(false, file.errorString(), file.failure());
    }
    rotation.finish();
    return true;
}

bool writeDocumentFile(
    const QString& path, const QByteArray& bytes, QString* error, AtomicFile::Failure* failure)
{
    DocumentWrite result;
    const bool written = writeDocumentFile(path, bytes, &result);
    if (error)
        *error = result.error;
    if (failure)
        *failure = result.failure;
    return written;
}

QString documentWriteWarning(const QString& path, const QString& error, AtomicFile::Failure failure)
{
    if ((failure == AtomicFile::Failure::Write || failure == AtomicFile::Failure::Refused)
        && !error.isEmpty())
        return QStringLiteral("Can't save %1: %2").arg(path, error);
    return QStringLiteral("Can't open %1 for writing").arg(path);
}
