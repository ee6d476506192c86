/*
 * Does the program's work on files given by path: asking before an overwrite, copying, changing
 * modes and times, packing and unpacking, and finding its own directories. New content is written
 * through AtomicFile and takes the destination's name at commit, so modes and times are set after
 * that. Whole-file reads go through readOwnFile. Questions to the user pass through one
 * replaceable handler, with fixed answers while none is set. A compressed file is an eight-byte
 * header followed by a qCompress block, and both are checked before anything is unpacked.
 */
#include "core/FileUtils.h"

#include "core/AtomicFile.h"
#include "core/OwnFolder.h"

#include "core/Path.h"
#include "core/XmlNesting.h"
#include "platform/ProgramPath.h"

#include <QDomDocument>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>
#include <vector>
#include <zlib.h>

namespace {

// While this is null, ask() answers by itself, so code that runs without a window never waits for
// a user.
QTx::MessageBoxHandler messageBoxHandler = nullptr;

// Without a handler the request's default is the answer. For confirmOverwrite this means that an
// existing file is not overwritten, while a missing directory is created.
QTx::MessageBoxAnswer ask(const QTx::MessageBoxRequest& request)
{
    if (messageBoxHandler)
        return messageBoxHandler(request);
    if (request.buttons == QTx::MessageBoxRequest::Ok)
        return QTx::MessageBoxAnswer::Ok;
    return request.yesIsDefault ? QTx::MessageBoxAnswer::Yes : QTx::MessageBoxAnswer::No;
}

// Magic, then version, lowest byte first. The shifts fix the order whatever the machine's own byte
// order: a value of 0x11223344 would be stored as 44 33 22 11.
const unsigned char compressedFileHeader[8] = {
    compressedFileMagic & 0xFF,
    (compressedFileMagic >> 8) & 0xFF,
    (compressedFileMagic >> 16) & 0xFF,
    (compressedFileMagic >> 24) & 0xFF,
    compressedFileVersion & 0xFF,
    (compressedFileVersion >> 8) & 0xFF,
    (compressedFileVersion >> 16) & 0xFF,
    (compressedFileVersion >> 24) & 0xFF,
};

// The length is given because the header may hold zero bytes, at which a plain C string would end.
QByteArray headerBytes()
{
    return QByteArray(reinterpret_cast<const char*>(compressedFileHeader), 8);
}

mode_t currentUmask()
{
    // umask() has no form that just reads: it returns the old mask while setting a new one, so the
    // second call puts the old one back.
    mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// Inflates the body of a qCompress block without trusting its length field for the
// allocation; the length must match what the stream really holds.
bool uncompressBody(const QByteArray& body, QByteArray& out)
{
    if (body.size() < 4)
        return false;
    const auto* bytes = reinterpret_cast<const unsigned char*>(body.constData());
    // qCompress puts the unpacked length before the zlib stream, highest byte first: 00 00 01 00
    // announces 256 bytes.
    const std::uint32_t expected = (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16)
        | (std::uint32_t(bytes[2]) << 8) | std::uint32_t(bytes[3]);
    out.clear();
    // A block of the length alone, with no stream behind it, stands for empty data and is accepted
    // just when that length is zero.
    if (body.size() == 4)
        return expected == 0;

    z_stream stream {};
    if (inflateInit(&stream) != Z_OK)
        return false;
    stream.next_in = const_cast<Bytef*>(bytes + 4);
    stream.avail_in = static_cast<uInt>(body.size() - 4);
    char chunk[65536];
    int rc;
    do {
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof chunk;
        // A truncated stream ends the loop as well: with the input used up and no output to give,
        // inflate returns Z_BUF_ERROR, which is neither of the two codes accepted below.
        rc = inflate(&stream, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END)
            break;
        out.append(chunk, static_cast<qsizetype>(sizeof chunk - stream.avail_out));
        // Output is cut off at most one chunk past the announced length, so a small stream that
        // expands enormously cannot fill the memory.
        if (static_cast<std::uint64_t>(out.size()) > expected)
            break;
    } while (rc != Z_STREAM_END);
    inflateEnd(&stream);
    // Both tests are needed: a stream can end properly with 300 bytes where 256 were announced,
    // and a broken one can stop at exactly 256. After a false result, out may hold part of the
    // data.
    return rc == Z_STREAM_END && static_cast<std::uint64_t>(out.size()) == expected;
}

} // namespace

namespace QTx {

void setMessageBoxHandler(MessageBoxHandler handler)
{
    messageBoxHandler = handler;
}

// The question comes first because opening for writing can already empty the file. After a refusal
// QFile::open is not called, so the file object holds no error that explains the false.
bool QCheckedFile::open(OpenMode mode)
{
    if (!confirmOverwrite(fileName(), mode))
        return false;
    return QFile::open(mode);
}

} // namespace QTx

// True means the caller may go on to write. Two separate questions can come up, one for an
// existing file and one for a missing directory, and a No to either gives false.
bool confirmOverwrite(const QString& fileName, QIODevice::OpenMode mode)
{
    using QTx::MessageBoxAnswer;
    using QTx::MessageBoxRequest;
    // ReadWrite contains the WriteOnly bit, so it is asked about too; a ReadOnly open passes
    // without a question.
    if (!(mode & QIODevice::WriteOnly))
        return true;
    QFileInfo info(fileName);
    if (info.exists()) {
        MessageBoxRequest request;
        request.icon = MessageBoxRequest::Warning;
        request.caption = QStringLiteral("Warning");
        request.text = QStringLiteral("The file \"") + fileName
            + QStringLiteral("\" already exists.\n") + QStringLiteral("Do you want to overwrite \"")
            + fileName + QStringLiteral("\"?");
        request.buttons = MessageBoxRequest::YesNo;
        request.yesIsDefault = false;
        if (ask(request) != MessageBoxAnswer::Yes)
            return false;
    }
    // For a bare file name this is ".", the current directory, so the second question normally
    // does not arise.
    const QString directory = info.path();
    QDir dir(directory);
    if (!dir.exists()) {
        MessageBoxRequest request;
        request.icon = MessageBoxRequest::Warning;
        request.caption = QStringLiteral("Directory does not exist");
        request.text = QStringLiteral("The directory \"") + directory
            + QStringLiteral("\" does not exist.  Do you want to create it?");
        request.buttons = MessageBoxRequest::YesNo;
        request.yesIsDefault = true;
        if (ask(request) != MessageBoxAnswer::Yes)
            return false;
        if (!makePath(dir)) {
            MessageBoxRequest error;
            error.icon = MessageBoxRequest::Critical;
            error.caption = QStringLiteral("Error");
            error.text
                = QStringLiteral("Cannot create directory \"") + directory + QStringLiteral(".\"");
            error.buttons = MessageBoxRequest::Ok;
            ask(error);
            return false;
        }
    }
    return true;
}

// Climbs by recursion to the nearest directory that exists and creates the missing ones on the way
// back: with just /a present, /a/b/c makes /a/b first and then /a/b/c. A failure for the parent
// needs no check of its own, since mkdir then fails for the child.
bool makePath(const QDir& dir)
{
    if (dir.exists())
        return true;
    if (dir.isRoot())
        return false;
    const QString absolute = dir.absolutePath();
    const qsizetype slash = absolute.lastIndexOf(QLatin1Char('/'));
    // For /a the last slash is at 0 and the parent is the root; cutting there would leave an empty
    // text, which QDir takes as the current directory.
    const QString parentText = slash > 0 ? absolute.left(slash) : QStringLiteral("/");
    QDir parent(parentText, QString(), QDir::IgnoreCase, QDir::AllEntries);
    // The comparison stops the recursion should a path ever come out as its own parent.
    if (!parent.exists() && parent.absolutePath() != absolute)
        makePath(parent);
    return QDir().mkdir(absolute);
}

// Copies through the caller's buffer. The source is opened and examined before the destination is
// touched, so a missing source leaves an existing destination as it was. Each path out has to
// close the source descriptor by hand.
bool copyFileContents(
    const char* source, const char* destination, char* buffer, std::size_t size, QString* error)
{
    // The system's words for the step that failed, taken before anything else can change errno.
    auto failed = [error](int code) {
        if (error)
            *error = systemErrorText(code);
        return false;
    };
    // A size of zero must be refused: read() would return 0, which the loop takes for the end of
    // the file, and the copy would come out empty.
    if (!source || !destination || !buffer || size == 0)
        return failed(EINVAL);
    int in = ::open(source, O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return failed(errno);
    struct stat sourceStatus;
    if (::fstat(in, &sourceStatus) != 0) {
        // Kept before close(), which may set errno itself.
        const int code = errno;
        ::close(in);
        return failed(code);
    }
    // An existing destination must be writable, as if it were opened for writing.
    if (::access(destination, F_OK) == 0 && ::access(destination, W_OK) != 0) {
        const int code = errno;
        ::close(in);
        return failed(code);
    }
    // The copy goes through the one save path: made beside the destination and renamed over
    // it once complete, so a failed or killed copy never leaves a half-written destination,
    // and a temporary that a killed copy left is removed by the next copy to the same name.
    // As cp does, a link at the destination is followed and a device is written directly.
    AtomicFile out(QFile::decodeName(destination), AtomicFile::Kind::Output);
    // A copy is simply made again: it needs no sync, as a plain copy has none.
    out.setSyncToDisk(false);
    auto outFailed = [&out, error] {
        if (error)
            *error = out.errorString();
        return false;
    };
    if (!out.open(QIODevice::WriteOnly)) {
        ::close(in);
        return outFailed();
    }
    for (;;) {
        ssize_t n = ::read(in, buffer, size);
        // A signal arrived before any data was read; nothing is lost by reading again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int code = errno;
            ::close(in);
            out.cancel();
            return failed(code);
        }
        if (n > 0 && out.write(buffer, n) != n) {
            ::close(in);
            // The error text is fetched before cancel(), while it still describes the failed
            // write.
            outFailed();
            out.cancel();
            return false;
        }
        if (n == 0)
            break;
    }
    ::close(in);
    const bool direct = out.isDirect();
    if (!out.commit())
        return outFailed();
    if (direct)
        return true;
    // The copy takes the source's permissions less the umask, and its times.
    const QByteArray target = QFile::encodeName(out.target());
    // utimensat takes the access time first, then the modification time.
    const timespec times[2] = { sourceStatus.st_atim, sourceStatus.st_mtim };
    // A source mode of 0666 under a umask of 022 becomes 0644. If either call fails the result is
    // false, although the complete content already stands at the destination.
    if (::chmod(target.constData(), sourceStatus.st_mode & 07777 & ~currentUmask()) != 0
        || ::utimensat(AT_FDCWD, target.constData(), times, 0) != 0)
        return failed(errno);
    return true;
}

bool copyFile(const QString& source, const QString& destination, QString* error)
{
    QFileInfo sourceInfo(source);
    if (!sourceInfo.exists()) {
        if (error)
            *error = systemErrorText(ENOENT);
        return false;
    }
    QString target = destination;
    // A directory as destination receives the file under its own name: /a/x.txt copied to /b
    // becomes /b/x.txt.
    if (QFileInfo(destination).isDir())
        target = destination + QLatin1Char('/') + sourceInfo.fileName();
    std::vector<char> buffer(131072);
    return copyFileContents(QFile::encodeName(nativePath(source)).constData(),
        QFile::encodeName(nativePath(target)).constData(), buffer.data(), buffer.size(), error);
}

bool removeFile(const QString& path)
{
    const QByteArray name = QFile::encodeName(nativePath(path));
    struct stat status;
    if (::stat(name.constData(), &status) != 0)
        return false;
    // The owner's write permission is added before the unlink, so a file whose mode this process
    // may not change is not removed.
    if (::chmod(name.constData(), (status.st_mode & 07777) | S_IWUSR) != 0)
        return false;
    return ::unlink(name.constData()) == 0;
}

// Changes the owner's write bit and no other: made read-only, 0644 becomes 0444, but 0664 becomes
// 0464. The file must be readable by this process, since its mode is taken from an open
// descriptor.
bool setFileWritable(const QString& path, bool writable)
{
    const QByteArray name = QFile::encodeName(path);
    int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat status;
    const bool known = ::fstat(fd, &status) == 0;
    ::close(fd);
    if (!known)
        return false;
    mode_t mode = status.st_mode & 07777;
    mode = writable ? (mode | S_IWUSR) : (mode & ~mode_t(S_IWUSR));
    return ::chmod(name.constData(), mode) == 0;
}

bool fileIsWritable(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status;
    if (::stat(name.constData(), &status) != 0 || ::access(name.constData(), W_OK) != 0)
        return false;
    // Root passes access() whatever the mode bits say, so for root at least one write bit is
    // required as well; a 0444 file then counts as read-only for root too.
    return ::geteuid() != 0 || (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
}

std::uint32_t fileModificationTime(const QString& path)
{
    struct stat status;
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return 0;
    struct tm broken;
    if (!::gmtime_r(&status.st_mtime, &broken))
        return 0;
    // The UTC calendar fields are read back as local time, which shifts the value by the zone's
    // standard offset: two hours ahead of UTC, the result is st_mtime minus 7200.
    time_t local = ::mktime(&broken);
    // Covers mktime's -1 and times before 1970, which the unsigned result would turn into huge
    // values. Zero is thus also the answer for a failure.
    if (local < 0)
        return 0;
    return static_cast<std::uint32_t>(local);
}

bool writeFileWithTime(
    const QString& path, std::size_t size, const char* data, bool readOnly, std::uint32_t time)
{
    // Replacing rather than rewriting: a read-only file of an earlier installation needs
    // no deleting first, and the name never holds half a file.
    AtomicFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // An empty file skips the write, so data may be null when size is 0.
    if (size > 0 && file.write(data, static_cast<qint64>(size)) != static_cast<qint64>(size))
        return false;
    if (!file.commit())
        return false;
    const QByteArray name = QFile::encodeName(file.target());
    // Set after the commit, since writing the content would itself move the modification time.
    const timeval times[2] = { { static_cast<time_t>(time), 0 }, { static_cast<time_t>(time), 0 } };
    if (::utimes(name.constData(), times) != 0)
        return false;
    return setFileWritable(file.target(), !readOnly);
}

QString applicationFilePath()
{
    return QFile::decodeName(QByteArray::fromStdString(platform::programPath()));
}

QString applicationDirectory()
{
    return QFileInfo(applicationFilePath()).absolutePath();
}

QString tempDirectory()
{
    // The first variable with a non-empty value wins, in this order; one that is set but empty is
    // passed over. Whether the directory exists is not checked.
    for (const char* variable : { "TMP", "TEMP", "TMPDIR" }) {
        const QByteArray value = qgetenv(variable);
        if (!value.isEmpty())
            return QFile::decodeName(value);
    }
    return QStringLiteral("/tmp");
}

QString formatDateTime(const QDateTime& dateTime)
{
    if (!dateTime.isValid())
        return QStringLiteral("(not available)");
    const QDate date = dateTime.date();
    const QTime time = dateTime.time();
    // Day comes before month, and %02d is a minimum width, so the year keeps its four digits:
    // 05/03/2024 09:07 is the fifth of March.
    return QString::asprintf("%02d/%02d/%02d %02d:%02d", date.day(), date.month(), date.year(),
        time.hour(), time.minute());
}

QString installDirectory(const QString& programPath)
{
    // The last match counts: /opt/bin/app/bin/ide gives /opt/bin/app. A path without /bin/ comes
    // back whole, program name included.
    const qsizetype bin = programPath.lastIndexOf(QStringLiteral("/bin/"));
    return bin >= 0 ? programPath.left(bin) : programPath;
}

QString installDirectory()
{
    return installDirectory(applicationFilePath());
}

// The compressed files are packages and their staging's copies, found by name: they may be
// large, but a package is read whole all the same.
constexpr qint64 largestPackage = qint64(1) << 30;

// An empty result covers every failure alike: a file that was not read, XML that is nested too
// deeply or malformed, and a document without a doctype.
QString xmlDocumentType(const QString& fileName)
{
    // Asked of any file a project holds or a folder lists, before anything is opened: a
    // FIFO or device among them is no document of a type.
    QByteArray bytes;
    if (!readOwnFile(fileName, &bytes))
        return QString();
    QDomDocument document;
    // The nesting is tested first, so the parser is not run on a document that exceeds the limit.
    if (!xmlNestingWithin(bytes) || !document.setContent(bytes))
        return QString();
    const QDomDocumentType type = document.doctype();
    return type.isNull() ? QString() : type.name();
}

bool isCompressedFile(const QString& path)
{
    QByteArray bytes;
    if (!readOwnFile(path, &bytes, nullptr, largestPackage))
        return false;
    // Magic and version must both match, so a file of another version counts as not compressed.
    // The body is not looked at; damage there shows up in decompressFile.
    return bytes.startsWith(headerBytes());
}

bool compressFile(const QString& source, const QString& destination)
{
    QByteArray data;
    if (!readOwnFile(source, &data, nullptr, largestPackage))
        return false;
    const QByteArray compressed = qCompress(data);
    AtomicFile out(destination, AtomicFile::Kind::Output);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    const QByteArray header = headerBytes();
    if (out.write(header) != header.size() || out.write(compressed) != compressed.size()) {
        out.cancel();
        return false;
    }
    return out.commit();
}

// The refusal text can come from the read alone. A wrong header or a damaged body also returns
// false but puts no text there, so callers must go by the result.
bool decompressFile(const QString& source, const QString& destination, QString* refusal)
{
    QByteArray file;
    if (!readOwnFile(source, &file, refusal, largestPackage) || !file.startsWith(headerBytes()))
        return false;
    const QByteArray body = file.mid(headerBytes().size());
    QByteArray data;
    // Everything is unpacked and verified in memory before the destination is opened, so a damaged
    // package leaves an existing destination untouched.
    if (!uncompressBody(body, data))
        return false;
    AtomicFile out(destination, AtomicFile::Kind::Output);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    if (out.write(data) != data.size()) {
        out.cancel();
        return false;
    }
    return out.commit();
}
