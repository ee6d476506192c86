#pragma once

#include <QString>

#include <cstdint>

// One section or symbol of an object file or executable, with the texts that list
// columns show.
class SymbolInformation {
public:
    enum Kind : int {
        TypedData = 4097,
        Section = 4098,
        Untyped = 4099,
        NoSection = 4100,
        Function = 4101,
    };

    SymbolInformation(int kind, const QString& name, uint32_t address, uint32_t size,
        const QString& typeName, const QString& sectionName, const QString& fileName, int line,
        int isLocal);
    virtual ~SymbolInformation() = default;

    virtual uint32_t address() const { return address_; }
    virtual uint32_t endAddress() const { return endAddress_; }
    virtual uint32_t size() const { return size_; }
    virtual int line() const { return line_; }
    virtual int kind() const { return kind_; }
    // 1 for a symbol found through a scope; 0 for sections and public symbols.
    virtual int isLocal() const { return isLocal_; }
    // The address as eight hexadecimal digits.
    virtual QString valueText() const;
    // Null for size 0, else the size in decimal with digit-group commas.
    virtual QString sizeText() const;
    virtual QString addressText() const;
    // Null for size 0.
    virtual QString endAddressText() const;
    // "start-end"; the start alone for an empty symbol; null for an empty section and for
    // a symbol without a section.
    virtual QString rangeText() const;
    virtual QString fileName() const { return fileName_; }
    virtual QString name() const { return name_; }
    virtual QString typeName() const { return typeName_; }
    virtual QString sectionName() const { return sectionName_; }

private:
    uint32_t address_;
    uint32_t size_;
    uint32_t endAddress_;
    int line_;
    int kind_;
    int isLocal_;
    QString fileName_;
    QString name_;
    QString typeName_;
    QString sectionName_;
};

// The sections and symbols of an object file or executable, for windows that list them
// without starting the debugger.
class ObjectFileInterface {
public:
    virtual ~ObjectFileInterface() = default;
    // Bytes of code and constants.
    virtual uint32_t codeSize() = 0;
    // Bytes of initialised and uninitialised data.
    virtual uint32_t dataSize() = 0;
    // Rewinds the iteration of nextSymbol.
    virtual void firstSymbol() = 0;
    // The next record, owned by the interface; null at the end.
    virtual SymbolInformation* nextSymbol() = 0;
};
