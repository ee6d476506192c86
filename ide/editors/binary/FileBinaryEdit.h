#pragma once

#include "ide/editors/binary/BinaryEditInterface.h"

#include <functional>

// A file's bytes held in memory and written back on save. A file that may not be written
// is read-only, and read-only data never changes its length.
class FileBinaryEdit : public BinaryEditInterface {
public:
    // An empty path is an untitled document; otherwise the file is read when it is a
    // regular file that fits the editor's 32-bit addresses.
    explicit FileBinaryEdit(const Path& path);
    ~FileBinaryEdit() override;

    // Whether a file may be written. Tests replace it: they run with rights that can
    // write any file. An empty function restores the file system's answer.
    static void setWritableCheck(std::function<bool(const Path&)> check);
    static bool isWritable(const Path& path);
    // A file the store can hold: a regular file below 4 GiB.
    static bool isLoadable(const QString& fileName);

    bool canRead() const override { return true; }
    bool canWrite() const override { return true; }
    bool canResize() const override { return true; }

    std::uint32_t size() const override;
    void readByte(std::uint32_t address, int& value, bool& ok) const override;
    bool writeByte(std::uint32_t address, int value) override;
    bool insertByte(std::uint32_t address, int value) override;
    bool removeByte(std::uint32_t address) override;
    bool save() override;
    bool saveAs(const Path& path) override;
    Path path() const override { return filePath; }
    void setPath(const Path& path, bool flag) override;
    bool toggleReadOnly() override;
    bool setReadOnly(bool flag) override;
    bool isReadOnly() const override { return readOnly; }
    bool setFixedSize(bool flag) override;
    bool isFixedSize() const override { return fixedSize; }
    bool resize(std::uint32_t count) override;
    int count(int value) const override;
    int find(int value, std::uint32_t from) const override;
    void setData(const std::shared_ptr<QByteArray>& array) override;
    bool isModified() const override { return modified; }

    const QByteArray& byteArray() const { return *bytes; }
    // Why the last save or save under a name failed, as the system words it ("No space
    // left on device"); empty after a success or when the file was not tried.
    QString writeError() const { return writeError_; }
    // Where the last save kept the file's previous content, when it rewrote the file in
    // place (its folder takes no new file); empty otherwise.
    QString keptCopy() const { return keptCopy_; }

private:
    bool write(const Path& path);

    std::shared_ptr<QByteArray> bytes;
    Path filePath;
    bool readOnly = false;
    bool fixedSize = false;
    bool modified = false;
    QString writeError_;
    QString keptCopy_;
};
