#pragma once

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstdint>

namespace QTx {

// The questions that confirmOverwrite asks. The core library shows no windows itself: a
// program with a GUI installs a handler that shows a message box parented to its main
// window. Without a handler every question takes its default button, as pressing Enter
// would.
struct MessageBoxRequest {
    enum Icon { Warning, Critical };
    enum Buttons { YesNo, Ok };
    Icon icon = Warning;
    QString caption;
    QString text;
    Buttons buttons = Ok;
    // For YesNo: whether Yes is the default button (No is then the escape button).
    bool yesIsDefault = false;
};
enum class MessageBoxAnswer { Yes, No, Ok };
using MessageBoxHandler = MessageBoxAnswer (*)(const MessageBoxRequest&);
void setMessageBoxHandler(MessageBoxHandler handler);

// A file whose open for writing asks before it replaces an existing file and offers to
// create a missing directory.
class QCheckedFile : public QFile {
public:
    explicit QCheckedFile(const QString& name)
        : QFile(name)
    {
    }
    ~QCheckedFile() override = default;

    using QFile::open;
    bool open(OpenMode mode) override;
};

} // namespace QTx

// True when a file may be opened with the mode: always for reading; for writing after the
// user agreed to replace an existing file and a missing directory could be made.
bool confirmOverwrite(const QString& fileName, QIODevice::OpenMode mode);

// Creates the directory and any missing parents.
bool makePath(const QDir& dir);

// Copies the file, or into a directory under the source's name, keeping the source's
// times and its permissions less the umask. The destination is replaced only by a
// complete copy. False with the system's words for the cause in error.
bool copyFile(const QString& source, const QString& destination, QString* error = nullptr);
bool copyFileContents(const char* source, const char* destination, char* buffer, std::size_t size,
    QString* error = nullptr);

// Deletes a file, read-only or not.
bool removeFile(const QString& path);
// Sets or clears the owner's write permission.
bool setFileWritable(const QString& path, bool writable);
// Whether this user may write the existing file (what a link names): as the system allows,
// except that a file without any write permission is read-only also to the superuser,
// whom the system lets write anything. False for a file that is not there.
bool fileIsWritable(const QString& path);

// The modification time as packages record it: the UTC clock reading read back as local
// time. 0 when the file cannot be looked at.
std::uint32_t fileModificationTime(const QString& path);
// Writes the whole file, then gives it the time as its access and modification time and,
// with readOnly, clears the owner's write permission. False unless every byte was
// written; an existing file is then left as it was.
bool writeFileWithTime(
    const QString& path, std::size_t size, const char* data, bool readOnly, std::uint32_t time);

QString applicationFilePath();
QString applicationDirectory();
// TMP, TEMP, then TMPDIR: the first one set to a non-empty text; "/tmp" otherwise.
QString tempDirectory();
// "dd/mm/yyyy hh:mm", or "(not available)".
QString formatDateTime(const QDateTime& dateTime);

// The installation directory: the program path cut before its last "/bin/", or the whole
// path when it has none.
QString installDirectory(const QString& programPath);
// Of the running program.
QString installDirectory();

// The name of the document type an XML file declares; the null text when it declares
// none or cannot be read or parsed.
QString xmlDocumentType(const QString& fileName);

// Compressed files: the 8-byte header (magic, version 1, both little-endian) and the
// whole source in qCompress form (its length as 32-bit big-endian, then a zlib stream).
constexpr std::uint32_t compressedFileMagic = 0xB231F47A;
constexpr std::uint32_t compressedFileVersion = 1;
bool isCompressedFile(const QString& path);
bool compressFile(const QString& source, const QString& destination);
// False, creating no destination, when the source has no header or its body is damaged,
// or cannot be read (refusal then holds the read path's words for why).
bool decompressFile(const QString& source, const QString& destination, QString* refusal = nullptr);
