#include "ide/editors/code/DocumentFile.h"

#include "core/FileUtils.h"
#include "ide/editors/code/QCodeBuffer.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QTemporaryFile>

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

BackupRotation::BackupRotation(const QString& path, int depth)
    : path_(path)
    , depth_(depth)
{
}

BackupRotation::~BackupRotation()
{
    // Neither finished nor rolled back: the caller failed between the two, so the old
    // state is the one to keep.
    if (!moves_.empty())
        rollBack();
}

bool BackupRotation::rotate()
{
    if (depth_ <= 0)
        return true;
    // Every name of the chain must be a file that can be renamed; a directory is left
    // alone rather than moved along with the backups.
    for (int n = 1; n <= depth_; ++n) {
        if (QFileInfo(backupName(n, path_)).isDir())
            return false;
    }
    if (QFileInfo(path_).isDir())
        return false;

    const QString oldest = backupName(depth_, path_);
    if (nameTaken(oldest)) {
        // The oldest backup waits under a reserved name until the new file stands.
        QTemporaryFile scratch(oldest + QStringLiteral(".XXXXXX"));
        scratch.setAutoRemove(false);
        if (!scratch.open())
            return false;
        const QString scratchName = scratch.fileName();
        scratch.close();
        if (!renameReplacing(oldest, scratchName)) {
            QFile::remove(scratchName);
            return false;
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
            rollBack();
            return false;
        }
        moves_.push_back({ from, to });
    }
    if (nameTaken(path_)) {
        const QString first = backupName(1, path_);
        if (!renameReplacing(path_, first)) {
            rollBack();
            return false;
        }
        moves_.push_back({ path_, first });
    }
    return true;
}

void BackupRotation::rollBack()
{
    for (auto move = moves_.rbegin(); move != moves_.rend(); ++move)
        renameReplacing(move->to, move->from);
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

bool writeInPlace(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    if (file.write(bytes) != bytes.size())
        return false;
    return file.flush() && file.error() == QFileDevice::NoError;
}

} // namespace

bool writeDocumentFile(const QString& path, const QByteArray& bytes)
{
    QString target = path;
    const QFileInfo info(path);
    if (info.isSymLink()) {
        target = info.canonicalFilePath();
        if (target.isEmpty())
            target = info.symLinkTarget();
    }
    const QFileInfo targetInfo(target);
    if (targetInfo.isDir())
        return false;

    QSaveFile file(target);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) {
        if (targetInfo.exists() && targetInfo.isWritable()
            && !QFileInfo(targetInfo.absolutePath()).isWritable())
            return writeInPlace(target, bytes);
        return false;
    }
    if (file.write(bytes) != bytes.size() || !file.flush()
        || file.error() != QFileDevice::NoError) {
        file.cancelWriting();
        file.commit();
        return false;
    }
    BackupRotation rotation(target);
    if (!rotation.rotate()) {
        file.cancelWriting();
        file.commit();
        return false;
    }
    if (!commitSaveFile(file)) {
        rotation.rollBack();
        return false;
    }
    rotation.finish();
    return true;
}
