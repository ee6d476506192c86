// Directives that select sections, set the location, control linking and control the
// assembly itself.

#include "tools/assembler/AssemblerCore.h"

#include "objfmt/ZelkExpr.h"

#include <cstdio>

namespace {

// The same number as ABS in the RSEG table and as the position of .ASECT in sectNames; the three
// must agree.
constexpr uint32_t absoluteType = 5;

bool atEndOfLine(int token)
{
    return token == TokenNewline || token == TokenEnd;
}

// An alignment given as a power of two; the exponent wraps as a shift count does.
uint32_t powerOfTwo(int64_t exponent)
{
    // Masking keeps the shift defined for every exponent: 3 gives 8, 32 gives 1 again and -1 gives
    // 2^31.
    return 1u << (static_cast<uint64_t>(exponent) & 31);
}

// True when the current token is the string operand the directive needs; false after the
// message otherwise.
bool stringOperand(Assembler& as)
{
    // The token stays current on success, so the caller reads tokenText() first and calls
    // nextToken() after that.
    if (as.reader.token() == TokenString)
        return true;
    as.error() << "string expected for " << as.keyword << std::endl;
    return false;
}

// The optional alignment expression after ASEG and RSEG.
void trailingAlignment(Assembler& as)
{
    as.skipBlanks();
    if (atEndOfLine(as.reader.token()))
        return;
    // The operand is an exponent, so 4 asks for an alignment of 16. When it is not an absolute
    // constant, nothing is emitted and the section stays selected.
    ZelkExpr* expression = as.expressions.parseExpression();
    int64_t exponent = 0;
    if (as.expressions.requireAbsoluteValue(expression, as.keyword, exponent))
        as.emitItem(new ZelkAlignInsn(powerOfTwo(exponent)));
}

class HAsOptDirective : public HAsParser {
public:
    using HAsParser::HAsParser;
    void action() override
    {
        as.rejectLabel();
        as.noOptimise = false;
    }
};

class HAsNooptDirective : public HAsParser {
public:
    using HAsParser::HAsParser;
    void action() override
    {
        as.rejectLabel();
        as.noOptimise = true;
    }
};

// CODE, DATA, BSS, RODATA and VECTORS: one of the default sections by its role.
class HAsFixedSectionDirective : public HAsParser {
public:
    // Takes a pointer to the member that holds the section name, not the name itself. The name is
    // looked up each time the directive runs, so a name changed after registration is still
    // honoured.
    HAsFixedSectionDirective(Assembler& assembler, std::string Assembler::*name, uint32_t type)
        : HAsParser(assembler)
        , name(name)
        , type(type)
    {
    }
    void action() override
    {
        as.rejectLabel();
        as.selectSection(as.*name, type);
    }

private:
    std::string Assembler::*name;
    uint32_t type;
};

// The type is fixed by the directive's spelling at registration; the source line supplies just the
// name. Without a string the previous section stays selected.
class HAsSectDirective : public HAsParser {
public:
    HAsSectDirective(Assembler& assembler, uint32_t type)
        : HAsParser(assembler)
        , type(type)
    {
    }
    void action() override
    {
        as.rejectLabel();
        if (as.reader.token() != TokenString) {
            as.error() << "string expected after " << as.keyword << std::endl;
            return;
        }
        as.selectSection(as.reader.tokenText(), type);
        as.reader.nextToken(1);
    }

private:
    uint32_t type;
};

// Selects the absolute section, then takes an optional origin and an optional alignment exponent:
// ASEG 0x1000 4 emits an origin of 4096, then an alignment of 16.
class HAsASegDirective : public HAsParser {
public:
    using HAsParser::HAsParser;
    void action() override
    {
        as.rejectLabel();
        as.selectSection(absoluteSectionName, absoluteType);
        // Just an integer token is accepted as the origin here; with anything else the directive
        // ends with the section selected and that token still current.
        if (as.reader.token() != TokenInteger)
            return;
        as.emitItem(new ZelkOriginInsn(static_cast<uint32_t>(as.reader.tokenValue())));
        as.reader.nextToken(1);
        trailingAlignment(as);
    }
};

// Reads a name, an optional colon and type word, and an optional alignment exponent: RSEG
// TABLE:CONST 2 selects TABLE with type 4 and aligns to 4.
class HAsRSegDirective : public HAsParser {
public:
    using HAsParser::HAsParser;
    void action() override
    {
        as.rejectLabel();
        if (as.reader.token() != TokenIdentifier) {
            as.error() << "identifier expected after " << as.keyword << std::endl;
            return;
        }
        // Copied, because the tokens read next replace the reader's text before the section is
        // selected.
        const std::string name = as.reader.tokenText();
        as.reader.nextToken(1);
        // Type 0 stands when no type is given and also after either error below, so the section is
        // selected in all three cases and later lines have somewhere to go.
        uint32_t type = 0;
        if (as.reader.token() == TokenColon) {
            as.reader.nextToken(1);
            if (as.reader.token() != TokenIdentifier) {
                as.error() << "identifier expected after ':' in " << as.keyword << std::endl;
            } else {
                // The words are compared exactly as read. The numbers are those passed to the
                // handlers in registerSectionDirectives(), so a change must be made in both
                // places.
                static const std::pair<const char*, uint32_t> types[] = { { "CODE", 1 },
                    { "DATA", 2 }, { "BSS", 3 }, { "CONST", 4 }, { "ABS", 5 }, { "UNTYPED", 0 } };
                bool known = false;
                for (const auto& [word, value] : types) {
                    if (as.reader.tokenText() == word) {
                        type = value;
                        known = true;
                    }
                }
                if (!known)
                    as.error() << "unsupported section type after " << as.keyword << std::endl;
                as.reader.nextToken(1);
            }
        }
        as.selectSection(name, type);
        trailingAlignment(as);
    }
};

class HAsOrgDirective : public HAsParser {
public:
    using HAsParser::HAsParser;
    void action() override
    {
        // Comes first, so that the label and the origin item both have a section even when ORG
        // opens the source.
        if (!as.currentSection)
            as.selectSection(absoluteSectionName, absoluteType);
        as.defineLabel();
        ZelkExpr* expression = as.expressions.parseExpression();
        int64_t value = 0;
        if (!as.expressions.requireAbsoluteValue(expression, as.keyword, value))
            return;
        // Past the MSP430X's 1 MB no offset can be placed; a negative one would wrap.
        if (value < 0 || value > 0xFFFFF) {
            as.error() << "origin out of range for " << as.keyword << std::endl;
            return;
        }
        as.emitItem(new ZelkOriginInsn(static_cast<uint32_t>(value)));
    }
};

// The operand has two meanings. An integer is an exponent, so ALIGN 3 gives 8; a type name stands
// for its size, so a type of 8 bytes gives 8 as well. An unknown or sizeless type falls back to 1.
class HAsAlignDirective : public HAsParser {
public:
    using HAsParser::HAsParser;
    void action() override
    {
        as.defineLabel();
        uint32_t alignment;
        if (as.reader.token() == TokenInteger) {
            alignment = powerOfTwo(as.reader.tokenValue());
            as.reader.nextToken(1);
        } else {
            ZelkType* type = as.expressions.parseType();
            alignment = type && type->size > 0 ? static_cast<uint32_t>(type->size) : 1;
        }
        as.emitItem(new ZelkAlignInsn(alignment));
    }
};

// Equals ALIGN 1, since the item takes the alignment itself and not the exponent.
class HAsEvenDirective : public HAsParser {
public:
    using HAsParser::HAsParser;
    void action() override
    {
        as.defineLabel();
        as.emitItem(new ZelkAlignInsn(2));
    }
};

class HAsBreakDirective : public HAsParser {
public:
    using HAsParser::HAsParser;
    void action() override
    {
        // Must come before currentSection is used below, as no section may have been selected yet.
        if (!as.requireSection())
            return;
        as.rejectLabel();
        as.currentSection->newFragment();
    }
};

class HAsKeepDirective : public HAsParser {
public:
    using HAsParser::HAsParser;
    void action() override
    {
        if (!as.requireSection())
            return;
        as.rejectLabel();
        // Keeps the type bits and sets the keep bit; any other flag is cleared. Repeating the
        // directive changes nothing more.
        as.currentSection->flags = (as.currentSection->flags & sectionTypeMask) | sectionKeepBit;
    }
};

class HAsInitDirective : public HAsParser {
public:
    using HAsParser::HAsParser;
    void action() override
    {
        as.rejectLabel();
        if (!stringOperand(as))
            return;
        as.emitItem(new ZelkInitInsn(as.intern(as.reader.tokenText())));
        as.reader.nextToken(1);
    }
};

class HAsPriorityDirective : public HAsParser {
public:
    using HAsParser::HAsParser;
    void action() override
    {
        as.rejectLabel();
        ZelkExpr* expression = as.expressions.parseExpression();
        int64_t value = 0;
        // The value is taken modulo 2^32 and read as signed, so both -1 and 0xFFFFFFFF store -1. A
        // later directive replaces the value.
        if (as.expressions.requireAbsoluteValue(expression, as.keyword, value))
            as.module()->linkOrderPriority = static_cast<int32_t>(static_cast<uint32_t>(value));
    }
};

class HAsAttributeDirective : public HAsParser {
public:
    using HAsParser::HAsParser;
    void action() override
    {
        as.rejectLabel();
        if (!stringOperand(as))
            return;
        // A copy, since the value string will take the name's place in the reader. The attribute
        // is set once both strings have been read, so a malformed line leaves the module's
        // attributes unchanged.
        const std::string name = as.reader.tokenText();
        as.reader.nextToken(1);
        as.skipBlanks();
        if (as.reader.token() != TokenComma) {
            as.error() << "comma expected" << std::endl;
            return;
        }
        as.reader.nextToken(1);
        as.skipBlanks();
        if (!stringOperand(as))
            return;
        as.module()->setAttribute(as.intern(name), as.intern(as.reader.tokenText()));
        as.reader.nextToken(1);
    }
};

class HAsIncludeLibDirective : public HAsParser {
public:
    using HAsParser::HAsParser;
    void action() override
    {
        as.rejectLabel();
        if (!stringOperand(as))
            return;
        as.module()->addLibrary(as.intern(as.reader.tokenText()));
        as.reader.nextToken(1);
    }
};

// One flag tracks the block, so it holds a single level. A nested LINKIF is reported but still
// emits its item, and the first ENDLINKIF clears the flag; a second one is then reported as well.
class HAsLinkIfParser : public HAsParser {
public:
    using HAsParser::HAsParser;
    void action() override
    {
        if (as.linkIfOpen)
            as.error() << "cannot nest LINKIF blocks" << std::endl;
        as.rejectLabel();
        as.linkIfOpen = true;
        // The condition goes into the item without a demand for an absolute value here, unlike the
        // operands of ORG and PRIORITY.
        as.emitItem(new ZelkLinkIf(as.expressions.parseExpression()));
    }
};

class HAsEndLinkIfParser : public HAsParser {
public:
    using HAsParser::HAsParser;
    void action() override
    {
        if (!as.linkIfOpen)
            as.error() << "ENDLINKIF without LINKIF" << std::endl;
        as.rejectLabel();
        as.linkIfOpen = false;
        as.emitItem(new ZelkEndLinkIf);
    }
};

class HAsEndDirective : public HAsParser {
public:
    using HAsParser::HAsParser;
    void action() override
    {
        as.rejectLabel();
        as.endFlag = true;
    }
};

class HAsErrorDirective : public HAsParser {
public:
    using HAsParser::HAsParser;
    void action() override
    {
        as.rejectLabel();
        // The first word was read as a token already; the message carries it too.
        std::string text;
        const int token = as.reader.token();
        if (token == TokenIdentifier)
            text = as.reader.tokenText();
        else if (token == TokenString)
            text = "\"" + as.reader.tokenText() + "\"";
        // restOfLine() starts at the character right after the token, so the spacing between the
        // words of the message survives.
        if (token != TokenNewline && token != TokenEnd)
            text += as.reader.restOfLine();
        // restOfLine() includes the newline; trimming it keeps the message on one line.
        while (!text.empty() && (text.back() == '\n' || text.back() == ' ' || text.back() == '\t'))
            text.pop_back();
        as.error() << "error encountered " << text << std::endl;
    }
};

class HAsFileDirective : public HAsParser {
public:
    using HAsParser::HAsParser;
    void action() override
    {
        as.rejectLabel();
        if (!stringOperand(as))
            return;
        as.emitItem(new ZelkFilename(as.intern(as.reader.tokenText())));
        as.reader.nextToken(1);
    }
};

class HAsLine2Directive : public HAsParser {
public:
    using HAsParser::HAsParser;
    void action() override
    {
        as.rejectLabel();
        if (as.reader.token() != TokenInteger) {
            as.error() << "line number expected for line directive" << std::endl;
            return;
        }
        const int32_t line = as.reader.tokenValue();
        if (line < 1) {
            as.error() << "line number expected for line directive" << std::endl;
            return;
        }
        as.reader.nextToken(1);
        if (as.reader.token() != TokenString) {
            as.error() << "file name expected for line directive" << std::endl;
            return;
        }
        const std::string name = as.reader.tokenText();
        as.currentFile = new ZelkFilename(as.intern(name));
        as.reader.setLocus(name, line - 1);
        as.reader.nextToken(1);
    }
};

// INCLUDE and INCLUDEBIN: a quoted name or one in angle brackets. False (after the
// message) when there is none; the rest of the line is discarded either way.
bool readIncludeName(Assembler& as, std::string& name, bool& angleForm)
{
    angleForm = false;
    if (as.reader.token() == TokenLess) {
        // angleString() takes raw characters from where the reader stands, so it must run before
        // another token is read.
        as.reader.angleString();
        angleForm = true;
    }
    if (as.reader.token() != TokenString) {
        as.error() << "invalid INCLUDE directive" << std::endl;
        as.skipRestOfLine();
        return false;
    }
    name = as.reader.tokenText();
    // The line has to be used up before a file is opened: the reader has one line buffer for all
    // its sources, and a leftover would be lost when the new file's first line is read.
    as.skipRestOfLine();
    return true;
}

class HAsIncludeDirective : public HAsParser {
public:
    using HAsParser::HAsParser;
    void action() override
    {
        as.rejectLabel();
        std::string name;
        bool angleForm = false;
        if (readIncludeName(as, name, angleForm))
            as.reader.openInclude(name, angleForm);
    }
};

// Emits each byte of a file as one-byte data. The name is tried as given first. After that a
// quoted name is looked for along userSearch, a name in angle brackets along systemSearch and then
// userSearch.
class HAsIncludeBinDirective : public HAsParser {
public:
    using HAsParser::HAsParser;
    void action() override
    {
        as.rejectLabel();
        std::string name;
        bool angleForm = false;
        if (!readIncludeName(as, name, angleForm))
            return;
        FileHandle file = openInputFile(name, true);
        if (!file && angleForm)
            file = as.reader.systemSearch.find(name, true);
        if (!file)
            file = as.reader.userSearch.find(name, true);
        if (!file) {
            as.error() << "can't open file '" << name << "'" << std::endl;
            return;
        }
        int c;
        // getc() gives 0 to 255 or EOF; the int keeps a byte of 0xFF apart from EOF.
        while ((c = std::getc(file.get())) != EOF) {
            if (as.dataJoinsRuns())
                as.emitDataValue(static_cast<uint32_t>(c), 1);
            else
                as.emitItem(new ZelkDefBytesInsn(newConstExpr(c), 1));
        }
    }
};

} // namespace

// Ties the directive names to handlers. Names that mean the same share one handler object, which
// works because a handler keeps no state between calls of action(). The last argument tells
// whether the directive also runs inside skipped blocks.
void registerSectionDirectives(Assembler& as)
{
    as.registerDirective(".OPT", as.makeHandler<HAsOptDirective>(), false);
    as.registerDirective(".NOOPT", as.makeHandler<HAsNooptDirective>(), false);
    auto* code = as.makeHandler<HAsFixedSectionDirective>(&Assembler::codeSectionName, 1u);
    as.registerDirective(".TEXT", code, false);
    as.registerDirective(".CODE", code, false);
    as.registerDirective(
        ".DATA", as.makeHandler<HAsFixedSectionDirective>(&Assembler::dataSectionName, 2u), false);
    auto* zeroed = as.makeHandler<HAsFixedSectionDirective>(&Assembler::zeroedSectionName, 3u);
    as.registerDirective(".BSS", zeroed, false);
    as.registerDirective(".ZDATA", zeroed, false);
    auto* constants = as.makeHandler<HAsFixedSectionDirective>(&Assembler::constSectionName, 4u);
    as.registerDirective(".RODATA", constants, false);
    as.registerDirective(".CONST", constants, false);
    as.registerDirective(".VECTORS",
        as.makeHandler<HAsFixedSectionDirective>(&Assembler::vectorSectionName, 1u), false);
    as.registerDirective(".ALIGN", as.makeHandler<HAsAlignDirective>(), false);
    as.registerDirective(".END", as.makeHandler<HAsEndDirective>(), false);
    auto* breakHandler = as.makeHandler<HAsBreakDirective>();
    as.registerDirective(".SEGEND", breakHandler, false);
    as.registerDirective(".BREAK", breakHandler, false);
    as.registerDirective(".ERROR", as.makeHandler<HAsErrorDirective>(), false);
    as.registerDirective(".FILE", as.makeHandler<HAsFileDirective>(), false);
    // Line numbers must stay right inside skipped blocks too.
    as.registerDirective(".LINE", as.makeHandler<HAsLine2Directive>(), true);
    static const char* const sectNames[]
        = { ".SECT", ".PSECT", ".DSECT", ".USECT", ".CSECT", ".ASECT" };
    // The index is the type: .SECT gets 0, .PSECT 1 and so on to .ASECT with 5. Reordering the
    // names would change the types without any message.
    for (uint32_t type = 0; type < 6; ++type)
        as.registerDirective(sectNames[type], as.makeHandler<HAsSectDirective>(type), false);
    as.registerDirective(".ASEG", as.makeHandler<HAsASegDirective>(), false);
    as.registerDirective(".RSEG", as.makeHandler<HAsRSegDirective>(), false);
    as.registerDirective(".EVEN", as.makeHandler<HAsEvenDirective>(), false);
    as.registerDirective(".ORG", as.makeHandler<HAsOrgDirective>(), false);
    as.registerDirective(".INCLUDELIB", as.makeHandler<HAsIncludeLibDirective>(), false);
    as.registerDirective(".INCLUDEBIN", as.makeHandler<HAsIncludeBinDirective>(), false);
    as.registerDirective(".ATTR", as.makeHandler<HAsAttributeDirective>(), false);
    as.registerDirective(".PRIORITY", as.makeHandler<HAsPriorityDirective>(), false);
    as.registerDirective(".INCLUDE", as.makeHandler<HAsIncludeDirective>(), false);
    // A skipped block must not change the section or emit anything: these three stay
    // inactive there like every other directive that changes the module.
    auto* keep = as.makeHandler<HAsKeepDirective>();
    as.registerDirective(".KEEP", keep, false);
    as.registerDirective(".ROOT", keep, false);
    as.registerDirective(".INIT", as.makeHandler<HAsInitDirective>(), false);
    as.registerDirective(".LINKIF", as.makeHandler<HAsLinkIfParser>(), false);
    as.registerDirective(".ENDLINKIF", as.makeHandler<HAsEndLinkIfParser>(), false);
}
