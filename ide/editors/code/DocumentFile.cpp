#include "ide/editors/code/DocumentFile.h"

#include "core/FileUtils.h"
#include "ide/editors/code/QCodeBuffer.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>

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
    if (n <= 1)
        return path + QStringLiteral(".bak");
    return path + QStringLiteral(".bak.") + QString::number(n);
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
        QTemporaryFile scratch(oldest + QStringLiteral(".XXXXXX"));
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

bool writeInPlace(const QString& path, const QByteArray& bytes, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *error = file.errorString();
        return false;
    }
    if (file.write(bytes) != bytes.size() || !file.flush()
        || file.error() != QFileDevice::NoError) {
        *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace

bool writeDocumentFile(
    const QString& path, const QByteArray& bytes, QString* error, AtomicFile::Failure* failure)
{
    QString cause;
    AtomicFile::Failure step = AtomicFile::Failure::None;
    const auto report = [&](bool written) {
        if (error)
            *error = written ? QString() : cause;
        if (failure)
            *failure = written ? AtomicFile::Failure::None : step;
        return written;
    };

    AtomicFile file(path);
    const QString target = file.target();
    const QFileInfo targetInfo(target);
    if (!file.open(QIODevice::WriteOnly)) {
        cause = file.errorString();
        step = AtomicFile::Failure::Open;
        if (targetInfo.isFile() && targetInfo.isWritable()
            && !QFileInfo(targetInfo.absolutePath()).isWritable()) {
            // Nothing can be made beside the file: it is rewritten where it stands.
            step = AtomicFile::Failure::Write;
            return report(writeInPlace(target, bytes, &cause));
        }
        return report(false);
    }
    if (file.write(bytes) != bytes.size()) {
        cause = file.errorString();
        step = AtomicFile::Failure::Write;
        return report(false);
    }
    BackupRotation rotation(target, backupDepth(), BackupRotation::KeepFile);
    const bool committed
        = file.commit([&rotation](const QString&, QString* why) { return rotation.rotate(why); });
    if (!committed) {
        rotation.rollBack();
        cause = file.errorString();
        step = file.failure();
        return report(false);
    }
    rotation.finish();
    return report(true);
}

QString documentWriteWarning(const QString& path, const QString& error, AtomicFile::Failure failure)
{
    if (failure == AtomicFile::Failure::Write && !error.isEmpty())
        return QStringLiteral("Can't save %1: %2").arg(path, error);
    return QStringLiteral("Can't open %1 for writing").arg(path);
}
