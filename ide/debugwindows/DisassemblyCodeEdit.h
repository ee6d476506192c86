#pragma once

#include "ide/editors/ide/VindleCodeEdit.h"
#include "ide/editors/languages/CodeEditParser.h"

#include <QString>

#include <cstdint>

class CodeTextBlock;
class VindlePopupMenu;

// The disassembly cache entry of a document: its lines, and which address each line shows.
using DisassemblyCacheEntry = CodeTextBlock;

// The hexadecimal digits of the addresses in a disassembly's margin: an MSP430X address has
// 20 bits.
inline constexpr int disassemblyAddressDigits = 5;

// Colours the lines of code in disassembly (those that begin with a no-break space) as
// "Disassembly"; every other line is plain text.
class DisassemblyCodeEditParser : public CodeEditParser {
public:
    QChar* parseLine(const QChar* text, QChar* out) override;

    bool plain = false;
};

// The same for a source file interleaved with its code: lines that are not code go to the
// source language's parser (not owned), or stay plain without one.
class IntermixedCodeEditParser : public CodeEditParser {
public:
    explicit IntermixedCodeEditParser(CodeEditParser* language)
        : languageParser(language)
    {
    }
    QChar* parseLine(const QChar* text, QChar* out) override;

    bool plain = false;
    CodeEditParser* languageParser;
};

// The one disassembly view: an address range of the target as the debugger disassembles
// it, read-only, growing by 256 bytes whenever the user scrolls past either end.
class DisassemblyCodeEdit : public VindleCodeEdit {
    Q_OBJECT

public:
    DisassemblyCodeEdit(QWidget* parent, const QString& context);
    ~DisassemblyCodeEdit() override;

    // Shows the range that the path names, with the caret on the located address and,
    // when asked, the execution point marked at the execution address.
    void locate(
        const Path& range, uint32_t address, bool showExecutionPoint, uint32_t executionAddress);
    void refresh(bool moveCaret);
    // The debugger's disassembly settings changed: the cache goes and the range is read again.
    void refreshSettings();

    Path path() const override { return Path(QStringLiteral("disassembly")); }
    void setBreakpointAtLine(int line, int kind) override;
    void addContextMenuItems(VindlePopupMenu* menu) override;
    void needMoreLines() override { nextLine(); }
    int lineNumberDigits() const override { return disassemblyAddressDigits; }

    uint32_t lowAddress() const { return low; }
    uint32_t highAddress() const { return high; }
    QString modeName() const { return disassemblyMode; }

public slots:
    void lineUp() override;
    void pageUp() override;
    void nextLine();
    void prevLine();
    void changeMode(int index);

private:
    bool isAtBottom() const;
    // At the top, low moves 256 bytes down and the range is read again; true when it did.
    void extendUpwards();

    QString context;
    uint32_t executionAddress = 0;
    uint32_t locatedAddress = 0;
    uint32_t low = 0;
    uint32_t high = 0;
    QString disassemblyMode;
    bool showExecutionPoint = false;
    DisassemblyCodeEditParser* ownParser = nullptr;
};

// A source file shown with the instructions of each line interleaved.
class IntermixedCodeEdit : public VindleCodeEdit {
    Q_OBJECT

public:
    explicit IntermixedCodeEdit(QWidget* parent);
    ~IntermixedCodeEdit() override;

    void setPath(const Path& path, bool hasFile) override;
    void setBreakpointAtLine(int line, int kind) override;
    int lineNumberDigits() const override { return disassemblyAddressDigits; }

private:
    IntermixedCodeEditParser* ownParser = nullptr;
};

// A document of disassembly that another part of the IDE produced: the lines and their
// addresses come from a cache entry that a subclass makes, fills and owns. Breakpoints are
// set by address, as expression breakpoints "0x<address>".
class DisassemblyCodeEdit2 : public VindleCodeEdit {
    Q_OBJECT

public:
    DisassemblyCodeEdit2(QWidget* parent, const Path& path);
    ~DisassemblyCodeEdit2() override;

    int addressOfLine(int line) const override;
    int lineMarkerKind(int line, const QCodeLine* record) const override;
    void setBreakpointAtLine(int line, int kind) override;
    int lineNumberDigits() const override { return disassemblyAddressDigits; }
    // Puts the caret at the start of the line that shows the address.
    void showAddress(uint32_t address);

    DisassemblyCacheEntry* entry() const { return cacheEntry; }

protected:
    DisassemblyCacheEntry* cacheEntry = nullptr;

private:
    // The address the cache records for the line (from 0).
    bool lineAddress(int line, uint32_t& address) const;

    DisassemblyCodeEditParser* ownParser = nullptr;
};

// "0x" and the address in lower-case hexadecimal: the text of a breakpoint set by address.
QString addressBreakpointText(uint32_t address);
