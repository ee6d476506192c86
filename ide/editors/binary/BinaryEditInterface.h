#pragma once

#include "core/Path.h"

#include <QByteArray>

#include <cstdint>
#include <memory>

// The byte store that the binary editor edits. Addresses and sizes are unsigned 32-bit
// byte offsets; every change goes through these operations, so a store decides itself
// whether it is writable and whether its length may change.
class BinaryEditInterface {
public:
    BinaryEditInterface() = default;
    virtual ~BinaryEditInterface();
    BinaryEditInterface(const BinaryEditInterface&) = delete;
    BinaryEditInterface& operator=(const BinaryEditInterface&) = delete;

    // Whether the store can be read, written and resized at all; the editor asks its
    // own flags below instead, so these only describe the kind of store.
    virtual bool canRead() const = 0;
    virtual bool canWrite() const = 0;
    virtual bool canResize() const = 0;

    virtual std::uint32_t size() const = 0;
    // ok is false (and value 0) for an address past the end.
    virtual void readByte(std::uint32_t address, int& value, bool& ok) const = 0;
    virtual bool writeByte(std::uint32_t address, int value) = 0;
    virtual bool insertByte(std::uint32_t address, int value) = 0;
    virtual bool removeByte(std::uint32_t address) = 0;
    virtual bool save() = 0;
    virtual bool saveAs(const Path& path) = 0;
    virtual Path path() const = 0;
    virtual void setPath(const Path& path, bool flag) = 0;
    virtual bool toggleReadOnly() = 0;
    virtual bool setReadOnly(bool flag) = 0;
    virtual bool isReadOnly() const = 0;
    virtual bool setFixedSize(bool flag) = 0;
    virtual bool isFixedSize() const = 0;
    virtual bool resize(std::uint32_t count) = 0;
    virtual int count(int value) const = 0;
    virtual int find(int value, std::uint32_t from) const = 0;
    // The store shares the array: later changes by its owner are seen here.
    virtual void setData(const std::shared_ptr<QByteArray>& array) = 0;
    virtual bool isModified() const = 0;
};
