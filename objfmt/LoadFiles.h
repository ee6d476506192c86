#pragma once

// Load files: program images as lists of sections (a start address with a run of
// bytes) for download, verify, upload and the memory window, and the readers of the
// external formats: raw binary, Intel hex, a plain hex listing, TI text and
// Motorola S-records.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ZelkModule;

class LoadFileSectionInterface {
public:
    virtual ~LoadFileSectionInterface() = default;
    virtual const char* name() const = 0;
    virtual uint32_t address() const = 0;
    virtual uint32_t size() const = 0;
    // Null for a section that has an extent but no contents (or no bytes at all).
    virtual const uint8_t* data() const = 0;
};

// A section over bytes that its creator keeps alive; it owns only its name.
class StandardLoadFileSection : public LoadFileSectionInterface {
public:
    StandardLoadFileSection(const char* name, uint32_t address, uint32_t size, const uint8_t* data);
    StandardLoadFileSection(const StandardLoadFileSection&) = delete;
    StandardLoadFileSection& operator=(const StandardLoadFileSection&) = delete;

    const char* name() const override { return sectionName.c_str(); }
    uint32_t address() const override { return sectionAddress; }
    uint32_t size() const override { return sectionSize; }
    const uint8_t* data() const override { return sectionData; }

protected:
    std::string sectionName;
    uint32_t sectionAddress;
    uint32_t sectionSize;
    const uint8_t* sectionData;
};

// A section that owns a buffer and grows at its end while a text file is read.
class ExpandingLoadFileSection : public StandardLoadFileSection {
public:
    ExpandingLoadFileSection(const char* name, uint32_t address);

    // Grows the section by n bytes and answers the first of them (the old end). The
    // pointer stays valid until the next call. Throws HException when the section
    // cannot grow.
    uint8_t* extend(uint32_t n);

private:
    std::vector<uint8_t> buffer;
};

// The sections of one load file. The first list is the target's memory and owns its
// sections; the second is a second memory space whose sections belong to whoever
// added them.
class LoadFileSections {
public:
    using List = std::vector<LoadFileSectionInterface*>;

    LoadFileSections() = default;
    LoadFileSections(const LoadFileSections&) = delete;
    LoadFileSections& operator=(const LoadFileSections&) = delete;
    virtual ~LoadFileSections();

    void addSection(std::unique_ptr<LoadFileSectionInterface> section);
    void addSection2(LoadFileSectionInterface* section);
    void clear();

    // The first section of the first list that holds the whole range, or null.
    LoadFileSectionInterface* find(uint32_t address, uint32_t length) const;

    uint64_t totalSize() const;
    uint64_t totalSize2() const;

    const List& list() const { return first; }
    const List& list2() const { return second; }

private:
    friend class LoadFileInterface;
    List first;
    List second;
};

class LoadFileInterface {
public:
    LoadFileInterface() = default;
    LoadFileInterface(const LoadFileInterface&) = delete;
    LoadFileInterface& operator=(const LoadFileInterface&) = delete;
    virtual ~LoadFileInterface() = default;

    virtual bool hasStartAddress() const = 0;
    virtual void setStartAddress(uint32_t address) = 0;
    virtual uint32_t startAddress() const = 0;
    // False when the file carries no load addresses of its own: setLoadAddress must
    // then be called before the sections are read.
    virtual bool hasAddresses() const = 0;
    virtual void setLoadAddress(uint32_t address) = 0;
    virtual ZelkModule* module() const { return nullptr; }

    // Merges the first list into one section "Contiguous section" whose gaps hold the
    // fill byte; later sections overwrite earlier ones where they overlap.
    void makeContiguous(uint8_t fill);
    void sortSections();

    // Reads the sections on first use; throws HException when they cannot be read.
    LoadFileSections& sections();

protected:
    virtual bool readSections() = 0;

    LoadFileSections sectionLists;
    bool sectionsRead = false;
};

class BinaryLoadFile : public LoadFileInterface {
public:
    explicit BinaryLoadFile(const char* path);

    bool hasStartAddress() const override { return false; }
    void setStartAddress(uint32_t address) override { start = address; }
    uint32_t startAddress() const override { return start; }
    bool hasAddresses() const override { return false; }
    void setLoadAddress(uint32_t address) override;

protected:
    bool readSections() override;

private:
    std::vector<uint8_t> bytes;
    uint32_t loadAddress = 0;
    uint32_t start = 0;
};

// The text formats are read whole by their constructors.
class TextLoadFile : public LoadFileInterface {
public:
    bool hasStartAddress() const override { return startGiven; }
    void setStartAddress(uint32_t address) override { start = address; }
    uint32_t startAddress() const override { return start; }
    bool hasAddresses() const override { return true; }
    void setLoadAddress(uint32_t) override { }

protected:
    bool readSections() override { return true; }

    uint32_t start = 0;
    bool startGiven = false;
};

class IntelHexLoadFile : public TextLoadFile {
public:
    explicit IntelHexLoadFile(const char* path);
};

// Lines of an eight-digit address followed by groups of a space and two hex digits.
class HexLoadFile : public TextLoadFile {
public:
    explicit HexLoadFile(const char* path);
    bool hasStartAddress() const override { return false; }
};

class TIHexLoadFile : public TextLoadFile {
public:
    explicit TIHexLoadFile(const char* path);
    bool hasStartAddress() const override { return false; }
};

class SRecordLoadFile : public TextLoadFile {
public:
    explicit SRecordLoadFile(const char* path);
};

struct LoadFileFormat {
    const char* name;
    const char* filter;
    const char* description;
};

// Names the load-file formats, guesses one from a path and creates its reader. A
// derived factory puts its own formats at the front of the list and answers them
// before it hands a call on.
class LoadFileFactory {
public:
    LoadFileFactory();
    virtual ~LoadFileFactory() = default;

    // A new reader of the named format on path, or null for an unknown name; errors
    // of the file itself are thrown as HException.
    virtual std::unique_ptr<LoadFileInterface> create(const char* path, const char* format);
    // The format its extension selects, or null.
    virtual const char* formatOf(const char* path);

    const std::vector<LoadFileFormat>& formats() const { return formatList; }

protected:
    std::vector<LoadFileFormat> formatList;
};
