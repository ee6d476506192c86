#pragma once

#include "core/SmallXmlPP.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

// One node of a memory map or section placement file: an XML element whose tag gives its
// kind, with the start address computed from its "start" attribute and its parent's.
class MemoryMapElement : public XMLElement {
public:
    enum Kind : int {
        NoKind = -1,
        MemorySegment = 0,
        Register = 1,
        ProgramSection = 2,
        Root = 3,
        RegisterGroup = 4,
        BitField = 5,
        Processor = 6,
    };

    explicit MemoryMapElement(const char* tagName);
    explicit MemoryMapElement(Kind kind);
    // The tag, kind, address and attributes of other; no children, no import element.
    MemoryMapElement(const MemoryMapElement& other);
    // Also destroys the Import element this top element stands for, if any.
    ~MemoryMapElement() override;

    // Forgets the parent, next sibling and first child links without destroying anything.
    void unlink();

    Kind kind() const { return elementKind; }
    QString kindName() const;
    static QString kindName(int kind);
    static Kind kindFromName(const QString& tag);
    void setKindFromName(const QString& text);

    // Absent attributes read as empty texts.
    QString attributeText(const char* name) const;
    void setAttribute(const QString& name, const QString& value);
    using XMLElement::setAttribute;
    // An empty text removes the attribute, any other sets it.
    void setOrRemove(const char* name, const QString& value);

    QString name() const { return attributeText("name"); }
    void setName(const QString& text) { setAttribute(QStringLiteral("name"), text); }
    QString start() const { return attributeText("start"); }
    bool hasStart() const { return !start().isEmpty(); }
    void setStart(const QString& text);
    void setStart(std::uint32_t value);
    std::uint32_t address() const { return elementAddress; }
    QString addressSymbol() const { return attributeText("address_symbol"); }
    bool hasAddressSymbol() const { return !addressSymbol().isEmpty(); }
    void setAddressSymbol(const QString& text) { setOrRemove("address_symbol", text); }
    QString size() const { return attributeText("size"); }
    bool hasSize() const { return !size().isEmpty(); }
    std::uint32_t sizeValue() const;
    void setSize(const QString& text);
    void setSize(std::uint32_t value);
    QString sizeSymbol() const { return attributeText("size_symbol"); }
    bool hasSizeSymbol() const { return !sizeSymbol().isEmpty(); }
    void setSizeSymbol(const QString& text) { setOrRemove("size_symbol", text); }
    QString alignment() const { return attributeText("alignment"); }
    void setAlignment(const QString& text);
    void setAlignment(std::uint32_t value);
    QString runIn() const { return attributeText("runin"); }
    void setRunIn(const QString& text) { setOrRemove("runin", text); }
    QString access() const { return attributeText("access"); }
    void setAccess(const QString& text) { setAttribute(QStringLiteral("access"), text); }
    void setEndian(const QString& text) { setAttribute(QStringLiteral("endian"), text); }
    QString inputSections() const { return attributeText("inputsections"); }
    void setInputSections(const QString& text)
    {
        setAttribute(QStringLiteral("inputsections"), text);
    }
    QString load() const { return attributeText("load"); }
    void setLoad(const QString& text) { setAttribute(QStringLiteral("load"), text); }
    bool isLoaded() const;

    // The address from the start text: a number, "a+b", or "+n" relative to base.
    void computeAddress(std::uint32_t base);
    // The register's description for the debugger: its size and its fields.
    QString registerExpression() const;

    MemoryMapElement* parentElement() const;
    MemoryMapElement* firstChildElement() const;
    MemoryMapElement* nextElement() const;

    // Set only on the top element of an imported file: the Import element it replaced,
    // owned by this element while it stands in the tree in its place.
    XMLElement* importElement = nullptr;

private:
    Kind elementKind = NoKind;
    std::uint32_t elementAddress = 0;
};

using MemoryMapElementList = QList<MemoryMapElement*>;

// A memory map or section placement document: read through the XML preprocessor, with
// the top-level Import elements replaced by the files they name, every address computed,
// and written back with the imports as they were.
class MemoryMap : public XMLPP2 {
public:
    MemoryMap();
    ~MemoryMap() override;

    XMLElement* createElement(char* name) override;
    void warning(const QString& text) override;

    // definitions: name=value items separated by ';', for the preprocessor.
    bool load(const QString& path, const QString& definitions = QString());
    // Text that is already preprocessed; false when it yields no top element.
    bool setContent(const QString& text);
    bool save(const QString& path);

    MemoryMapElement* root() const;
    bool isReadOnly() const { return readOnly; }
    bool isReadOnly(const MemoryMapElement*) const { return readOnly; }
    bool isUpToDate() const;
    QString errorMessage() const { return QString::fromLatin1(errorText); }
    // Why the last load failed, in words for the user: the file could not be read, held
    // no element, or what the parser found wrong and on which line.
    const QString& failureReason() const { return failure; }

    static MemoryMapElement* findElement(
        MemoryMapElement* element, const QString& name, MemoryMapElement::Kind kind);
    MemoryMapElement* findSegment(const QString& name) const;
    MemoryMapElementList memorySegments(bool reversed) const;
    static MemoryMapElementList programSections(MemoryMapElement* element, bool inDocumentOrder);
    static MemoryMapElement* cloneElement(const MemoryMapElement* element);
    static void computeAddresses(MemoryMapElement* element, std::uint32_t base);

    // A document from the program's cache, loaded again when its file or an imported
    // file changed; null when it cannot be loaded. The cache owns it.
    static MemoryMap* shared(const QString& path);
    // The same; when it cannot be loaded, reason says why.
    static MemoryMap* shared(const QString& path, QString& reason);
    // Forgets every cached document.
    static void clearShared();

    QString definitions;
    QString filePath;
    QString documentType;
    QDateTime fileTime;
    bool readOnly = false;

private:
    // Reads and preprocesses one file into root; the old root is destroyed first.
    bool readFile(const QString& expandedPath);
    void resolveImports();
    // Puts the Import elements back in the places of the files they brought in, or the
    // files in again.
    void swapImports(bool restore);

    QString failure;
    // The imported top elements taken out of the tree while it is written.
    std::vector<std::pair<MemoryMapElement*, XMLElement*>> swapped;
};
