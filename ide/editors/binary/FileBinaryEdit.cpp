#include "ide/editors/binary/FileBinaryEdit.h"

#include "core/FileUtils.h"
#include "ide/editors/code/DocumentFile.h"

#include <QFile>
#include <QFileInfo>
#include <QtDebug>

#include <algorithm>
#include <climits>
#include <cstring>

BinaryEditInterface::~BinaryEditInterface() = default;

namespace {

std::function<bool(const Path&)>& writableCheck()
{
    static std::function<bool(const Path&)> check;
    return check;
}

// The largest store the 32-bit addresses reach.
constexpr qint64 maximumBytes = qint64(0xFFFFFFFFu);

} // namespace

void FileBinaryEdit::setWritableCheck(std::function<bool(const Path&)> check)
{
    writableCheck() = std::move(check);
}

bool FileBinaryEdit::isWritable(const Path& path)
{
    if (writableCheck())
        return writableCheck()(path);
    return path.isWritable();
}

bool FileBinaryEdit::isLoadable(const QString& fileName)
{
    // A FIFO or a device would block the GUI thread in the read, and a longer file could
    // not be addressed: neither is opened.
    const QFileInfo info(fileName);
    return info.isFile() && info.size() <= maximumBytes;
}

FileBinaryEdit::FileBinaryEdit(const Path& path)
    : bytes(std::make_shared<QByteArray>())
    , filePath(path)
{
    if (path.toString().isEmpty())
        return;
    readOnly = fixedSize = !isWritable(path);
    const QString name = path.toString();
    if (!isLoadable(name))
        return;
    QFile file(name);
    if (file.open(QIODevice::ReadOnly))
        *bytes = file.readAll();
}

FileBinaryEdit::~FileBinaryEdit() = default;

std::uint32_t FileBinaryEdit::size() const
{
    return static_cast<std::uint32_t>(bytes->size());
}

void FileBinaryEdit::readByte(std::uint32_t address, int& value, bool& ok) const
{
    if (address < size()) {
        value = static_cast<unsigned char>(bytes->at(address));
        ok = true;
    } else {
        value = 0;
        ok = false;
    }
}

bool FileBinaryEdit::writeByte(std::uint32_t address, int value)
{
    if (readOnly || address >= size())
        return false;
    (*bytes)[address] = static_cast<char>(value & 0xFF);
    modified = true;
    return true;
}

bool FileBinaryEdit::insertByte(std::uint32_t address, int value)
{
    if (fixedSize)
        return false;
    if (address >= size()) {
        if (!resize(address + 1))
            return false;
        (*bytes)[address] = static_cast<char>(value & 0xFF);
    } else {
        if (size() == 0xFFFFFFFFu)
            return false;
        bytes->insert(address, static_cast<char>(value & 0xFF));
    }
    modified = true;
    return true;
}

bool FileBinaryEdit::removeByte(std::uint32_t address)
{
    if (fixedSize) {
        if (address < size() && !readOnly) {
            (*bytes)[address] = 0;
            modified = true;
        }
        return true;
    }
    if (bytes->isEmpty() || address >= size())
        return false;
    bytes->remove(address, 1);
    modified = true;
    return true;
}

bool FileBinaryEdit::write(const Path& path)
{
    // The bytes reach the file through a temporary beside it, and the old file becomes
    // the first backup only once they are complete: a failed save loses nothing.
    DocumentWrite result;
    const bool written = writeDocumentFile(path.toString(), *bytes, &result);
    writeError_ = result.error;
    keptCopy_ = result.keptCopy;
    if (!written) {
        qWarning().noquote() << documentWriteWarning(path.toString(), writeError_, result.failure);
        return false;
    }
    modified = false;
    return true;
}

bool FileBinaryEdit::save()
{
    writeError_.clear();
    keptCopy_.clear();
    if (readOnly || !isWritable(filePath))
        return false;
    return write(filePath);
}

bool FileBinaryEdit::saveAs(const Path& path)
{
    writeError_.clear();
    keptCopy_.clear();
    if (!confirmOverwrite(path.toString(), QIODevice::WriteOnly))
        return false;
    if (!write(path))
        return false;
    filePath = path;
    readOnly = false;
    return true;
}

void FileBinaryEdit::setPath(const Path& path, bool)
{
    filePath = path;
}

bool FileBinaryEdit::toggleReadOnly()
{
    return setReadOnly(!readOnly);
}

bool FileBinaryEdit::setReadOnly(bool flag)
{
    readOnly = flag;
    if (flag)
        fixedSize = true;
    return flag;
}

bool FileBinaryEdit::setFixedSize(bool flag)
{
    if (readOnly) {
        fixedSize = true;
        return true;
    }
    fixedSize = flag;
    return flag;
}

bool FileBinaryEdit::resize(std::uint32_t count)
{
    if (fixedSize)
        return false;
    const qsizetype old = bytes->size();
    bytes->resize(count);
    if (count > old)
        std::memset(bytes->data() + old, 0, count - old);
    modified = true;
    return bytes->size() == qsizetype(count);
}

int FileBinaryEdit::count(int value) const
{
    const qsizetype n = bytes->count(static_cast<char>(value & 0xFF));
    return static_cast<int>(std::min<qsizetype>(n, INT_MAX));
}

int FileBinaryEdit::find(int value, std::uint32_t from) const
{
    if (from >= size())
        return -1;
    const char* start = bytes->constData();
    const void* hit = std::memchr(start + from, value & 0xFF, size() - from);
    if (!hit)
        return -1;
    const qsizetype index = static_cast<const char*>(hit) - start;
    return index > INT_MAX ? -1 : static_cast<int>(index);
}

void FileBinaryEdit::setData(const std::shared_ptr<QByteArray>& array)
{
    if (!array || array == bytes)
        return;
    bytes = array;
}
