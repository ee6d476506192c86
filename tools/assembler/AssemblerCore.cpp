/*
 * Turns source text into items of one module. The statement loop takes a label, looks up the next
 * word among the directives and then the macros, and hands the line to a handler, which calls back
 * here to define symbols, choose sections and emit items. The label, its symbol, the location
 * marker and the keyword are shared through members that hold for one statement. Directives must
 * be registered and registerOperatorWords called before assembleSource, since the latter opens the
 * module scope that symbol lookup and the final checks rely on.
 */
#include "tools/assembler/AssemblerCore.h"

#include "objfmt/ZelkExpr.h"
#include "tools/assembler/AsciiCase.h"
#include "tools/assembler/HasArgParse.h"

namespace {

const char* sectionTypeDirective(uint32_t type)
{
    static const char* const names[]
        = { ".SECT", ".PSECT", ".DSECT", ".USECT", ".CSECT", ".ASECT" };
    return type < 6 ? names[type] : "?";
}

// The first character of a name: a letter or "_".
bool isWordStart(int c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

} // namespace

Assembler::Assembler(Diagnostics& diagnostics, SourceReader& reader)
    : diagnostics(diagnostics)
    , reader(reader)
    , expressions(reader, *this)
{
    // The module has to exist before its pool can be made current, and the pool has to be current
    // before further nodes are made. The pool in use until now is kept for the destructor to put
    // back.
    zelkModule = new ZelkModule;
    // Every node of this assembly lives in the module's pool and goes with it.
    savedPool = setCurrentPool(zelkModule->pool);
    zelkModule->objectName = nullptr;
    reader.setHooks(this);
}

Assembler::~Assembler()
{
    // The order matters: the reader lets go of this object first, the table of plain handler
    // pointers empties before the handlers themselves, and the earlier pool is current again
    // before the module's pool is released.
    reader.setHooks(nullptr);
    handlerTable.clear();
    handlers.clear();
    setCurrentPool(savedPool);
    releaseModulePool(zelkModule);
}

const InternedString* Assembler::intern(const std::string& text) const
{
    return internStdString(text, 2);
}

// Enters a dotted name under up to four spellings: ".WORD" is found as ".WORD", ".word", "WORD"
// and "word", but not as ".Word". A spelling registered twice keeps the later handler.
void Assembler::registerDirective(const std::string& name, HAsParser* handler, bool runWhenInactive)
{
    const HandlerEntry entry { handler, runWhenInactive };
    handlerTable[name] = entry;
    handlerTable[lowerCase(name)] = entry;
    if (!name.empty() && name[0] == '.') {
        handlerTable[name.substr(1)] = entry;
        handlerTable[lowerCase(name.substr(1))] = entry;
    }
}

void Assembler::registerDirectives()
{
    expressions.registerTypes();
    registerSectionDirectives(*this);
    registerDataDirectives(*this);
    registerControlFlowDirectives(*this);
    registerStructureDirectives(*this);
}

void Assembler::registerMSP430Mnemonics()
{
    registerMSP430Parsers(*this);
}

// Besides the operator words this sets the state a run starts from: an empty section name in the
// settings falls back to its default, and the scope stack holds just the module. Calling it while
// a structure is open would drop that structure from the stack.
void Assembler::registerOperatorWords(const AssemblerSettings& settings)
{
    expressions.registerOperatorWords();
    codeSectionName = settings.codeSection.empty() ? "CODE" : settings.codeSection;
    dataSectionName = settings.dataSection.empty() ? "IDATA0" : settings.dataSection;
    constSectionName = settings.constSection.empty() ? "CONST" : settings.constSection;
    vectorSectionName = settings.vectorSection.empty() ? "INTVEC" : settings.vectorSection;
    zeroedSectionName = settings.zeroedSection.empty() ? "UDATA0" : settings.zeroedSection;
    debugInfo = settings.debugInfo;
    noOptimise = true;
    endFlag = false;
    scopes.clear();
    scopes.push_back(zelkModule);
}

// ---- symbols ----

ZelkSymbol* Assembler::lookupModuleSymbol(const InternedString* name)
{
    return findModuleSymbol(zelkModule, name);
}

ZelkSymbol* Assembler::moduleSymbol(const InternedString* name)
{
    if (ZelkSymbol* symbol = lookupModuleSymbol(name))
        return symbol;
    return newModuleSymbol(zelkModule, name);
}

ZelkSymbol* Assembler::findSymbol(const InternedString* name)
{
    // Only the module's table ever receives symbols; the walk keeps the order in which
    // open scopes would be searched.
    for (auto scope = scopes.rbegin(); scope != scopes.rend(); ++scope) {
        auto found = (*scope)->symbols.find(name);
        if (found != (*scope)->symbols.end()) {
            // An entry of another kind under this name does not end the search; it goes on in the
            // next scope outward.
            if (auto* symbol = dynamic_cast<ZelkSymbol*>(found->second))
                return symbol;
        }
    }
    return nullptr;
}

// A name that is already in the module takes the new value without a message and keeps its type.
void Assembler::predefineSymbol(const std::string& name, int32_t value)
{
    ZelkSymbol* symbol = moduleSymbol(intern(name));
    ZelkType* type = symbol->objectType;
    symbol->value = newConstExpr(static_cast<int64_t>(value));
    symbol->objectType = type;
}

void Assembler::defineRegisterName(const std::string& name, int registerNumber)
{
    auto* value = new ZelkRegisterExpr(registerNumber);
    // Both spellings get a symbol of their own that shares one register expression. For a name
    // already in small letters the second pass replaces the first symbol under the same key. The
    // table is written directly, so an earlier symbol of that name is replaced too.
    for (const std::string& form : { name, lowerCase(name) }) {
        const InternedString* key = intern(form);
        auto* symbol = new ZelkSymbol(key);
        symbol->value = value;
        symbol->ownerScope = zelkModule;
        zelkModule->symbols[key] = symbol;
    }
}

void Assembler::undefineSymbol(const InternedString* name)
{
    zelkModule->symbols.erase(name);
}

// Writes value only when it returns Found. A result that belongs to a section is NotAbsolute,
// because its number is an offset and not a final value; so is one that fails to evaluate.
Assembler::SymbolLookup Assembler::symbolValue(const std::string& name, int64_t& value)
{
    ZelkSymbol* symbol = lookupModuleSymbol(intern(name));
    if (!symbol)
        return SymbolLookup::Missing;
    ZelkValue result;
    symbol->evaluate(result);
    if (result.error || result.section)
        return SymbolLookup::NotAbsolute;
    value = result.value;
    return SymbolLookup::Found;
}

ZelkSymbol* Assembler::replaceSymbol(const InternedString* name, ZelkExpr* value)
{
    ZelkSymbol* symbol = newModuleSymbol(zelkModule, name);
    symbol->setValue(value);
    return symbol;
}

// A label's type is held twice, in the symbol and in the marker expression that is its value, and
// the two must agree.
void Assembler::setSymbolType(ZelkSymbol* symbol, ZelkType* type)
{
    symbol->objectType = type;
    if (auto* marker = dynamic_cast<ZelkMarkerExpr*>(symbol->value.get()))
        marker->objectType = type;
}

void Assembler::attachSymbolLocus(ZelkSymbol* symbol)
{
    if (debugInfo && currentFile)
        symbol->locus = new ZelkLocus(reader.currentLine(), currentFile, locusKindSymbol);
}

// Looks at the innermost scope only. The kind test is what makes the static_cast valid.
HAsStrucScope* Assembler::openStructure()
{
    if (scopes.empty() || scopes.back()->scopeKind != HAsStrucScope::kind)
        return nullptr;
    return static_cast<HAsStrucScope*>(scopes.back());
}

// ---- sections and items ----

bool Assembler::requireSection()
{
    if (currentSection)
        return true;
    error() << "no section selected" << std::endl;
    return false;
}

// Only reports; the caller goes on with the statement.
void Assembler::rejectLabel()
{
    if (pendingLabel || labelSymbol)
        error() << keyword << " must not have a label" << std::endl;
}

// assembleSource treats a name followed by ":" as a location label before it reads the keyword, so
// the name can't also serve as the one this directive is to define.
bool Assembler::colonLabelRejected()
{
    if (!pendingLabelHadColon)
        return false;
    error() << "label must not have ':' for " << keyword << std::endl;
    return true;
}

bool Assembler::requireNameLabel()
{
    if (colonLabelRejected())
        return false;
    if (pendingLabel)
        return true;
    error() << "label needed for " << keyword << std::endl;
    return false;
}

ZelkType* Assembler::labelledType()
{
    if (colonLabelRejected())
        return nullptr;
    if (!pendingLabel) {
        error() << "label required for " << keyword << std::endl;
        // The type is read and dropped, so that endStatement doesn't report it as stray characters
        // on top of this error.
        expressions.parseType();
        return nullptr;
    }
    return expressions.parseType();
}

// With debug information on, the source position goes into the section just ahead of the item it
// describes. Without a section the item is not added anywhere.
void Assembler::emitItem(ZelkInsn* item)
{
    if (!requireSection())
        return;
    if (debugInfo && currentFile)
        currentSection->addInsn(new ZelkLocus(reader.currentLine(), currentFile, locusKindItem));
    if (noOptimise)
        item->callWord |= itemDoNotOptimise;
    currentSection->addInsn(item);
}

void Assembler::emitData(ZelkExpr* value, uint32_t size)
{
    uint32_t element = 0;
    if (dataJoinsRuns() && ZelkDataRun::joinable(value, size, element))
        emitDataValue(element, size);
    else
        emitItem(new ZelkDefBytesInsn(value, size));
}

// Extends the run at the end of the section if size and flags match and it has room; otherwise
// starts another. Values of 2, 2 and 1 bytes give one run of two elements and a new run for the
// byte. A label between two values is an item too, so it ends the run and keeps its own place.
void Assembler::emitDataValue(uint32_t value, uint32_t size)
{
    if (!requireSection())
        return;
    const uint32_t flags = noOptimise ? itemDoNotOptimise : 0;
    ZelkFragment* fragment = currentSection->currentFragment;
    ZelkDataRun* run = fragment && !fragment->items.empty()
        ? zelkCast<ZelkDataRun>(fragment->items.back())
        : nullptr;
    if (!run || run->elementSize != size || run->callWord != flags || !run->hasRoom()) {
        run = new ZelkDataRun(size);
        run->callWord = flags;
        currentSection->addInsn(run);
    }
    run->append(value);
}

// Made on the first request in a statement and shared by later ones, until assembleSource clears
// it. It goes to the end of the section as it stands, so an item emitted afterwards starts at its
// address.
ZelkMarker* Assembler::locationMarker()
{
    if (!location) {
        location = new ZelkMarker;
        emitItem(location);
    }
    return location;
}

// Can be called again within a statement: once the label is defined, the same symbol comes back. A
// symbol that was only referred to so far has no value and is filled in here, so the earlier
// references reach this label. A second definition is reported, yet still replaces the value.
ZelkSymbol* Assembler::defineLabel()
{
    if (!requireSection())
        return nullptr;
    if (labelSymbol)
        return labelSymbol;
    if (!pendingLabel)
        return nullptr;
    ZelkSymbol* symbol = findSymbol(pendingLabel);
    if (!symbol)
        symbol = moduleSymbol(pendingLabel);
    else if (symbol->value)
        error() << pendingLabel->str() << " already defined" << std::endl;
    attachSymbolLocus(symbol);
    auto* marker = new ZelkMarker;
    if (debugInfo)
        marker->objectName = pendingLabel;
    marker->definingSymbol = symbol;
    // Marker and symbol point at each other. The value refers to the marker and not to a number,
    // since the address isn't settled yet.
    symbol->setValue(new ZelkMarkerExpr(marker));
    if (noOptimise)
        marker->callWord |= itemDoNotOptimise;
    currentSection->addInsn(marker);
    labelSymbol = symbol;
    return symbol;
}

// Makes the section current in every case, even after a conflict. Type 0 counts as undecided: a
// section first selected with 0 and then with 2 becomes type 2. Going from 2 to 0 or to 3 is a
// conflict, and the section keeps type 2.
void Assembler::selectSection(const std::string& name, uint32_t type)
{
    const InternedString* key = intern(name);
    ZelkSection* section = zelkModule->findSection(key);
    if (!section) {
        section = zelkModule->newSection(key);
        section->flags = type;
        currentSection = section;
        return;
    }
    currentSection = section;
    const uint32_t old = section->flags & sectionTypeMask;
    if (old == 0 && type != 0) {
        section->flags = (section->flags & ~sectionTypeMask) | type;
        return;
    }
    if (old == type)
        return;
    error() << "conflicting section type for " << name << ": declared as "
            << sectionTypeDirective(old) << ", redeclared as " << sectionTypeDirective(type)
            << std::endl;
}

void Assembler::setSourceFile(const std::string& path)
{
    std::string name = path;
    for (char& c : name) {
        if (c == '\\')
            c = '/';
    }
    // Paths on this host are case-sensitive, so the name keeps its case.
    currentFile = new ZelkFilename(internStdString(name, 2));
    // Before the first section is selected the name is only remembered, for the source positions
    // made later.
    if (currentSection)
        currentSection->addInsn(currentFile);
}

// ---- reading ----

void Assembler::skipBlanks()
{
    while (reader.token() == TokenBlank)
        reader.nextToken(1);
}

void Assembler::skipRestOfLine()
{
    if (reader.token() != TokenNewline)
        reader.skipLine();
}

// One skipping entry at any depth is enough, so an IF inside a skipped block can't switch assembly
// back on. Whoever changes the conditionals must call this afterwards.
void Assembler::updateActive()
{
    active = true;
    for (const ConditionalEntry& entry : conditionals) {
        if (entry.flags & conditionalSkipping)
            active = false;
    }
}

void Assembler::pushConditional(uint8_t flags)
{
    conditionals.push_back({ flags, reader.currentName(), reader.currentLine() });
    updateActive();
}

// Writes to the stream itself, because the message has to name the place of the IF and not the
// place where reading stopped.
void Assembler::checkOpenConditionals()
{
    for (const ConditionalEntry& entry : conditionals) {
        diagnostics.errors++;
        diagnostics.stream << entry.sourceName << "(" << entry.line
                           << "): error: IF without matching ENDIF" << std::endl;
    }
    conditionals.clear();
    updateActive();
}

// Tracks per section whether the next address is odd. After an alignment to 2 it is known to be
// even; one byte of data makes it odd, and an instruction there is reported; three bytes more make
// it even again. The item must be the last in its fragment, otherwise nothing is checked.
void Assembler::checkInstructionAddress(ZelkInsn* item)
{
    ZelkFragment* fragment = item->fragment;
    if (!fragment || fragment->items.empty() || fragment->items.back() != item)
        return;
    AddressParity& parity = instructionParity[fragment->section];
    auto next = fragment->items.begin();
    // Goes on behind the item checked last, so nothing is counted twice. The saved iterator must
    // therefore stay valid while items are appended, and its item must not be removed. A new
    // fragment starts from its beginning with the parity unknown.
    if (parity.fragment == fragment)
        next = std::next(parity.last);
    else
        parity = AddressParity { fragment, {}, false, false };
    // The link may drop a fragment, move what the optimizer may move and what a LINKIF
    // holds, and starts a section where it likes: only what none of that can shift counts.
    auto fixed
        = [](ZelkInsn* insn) { return (insn->callWord & itemDoNotOptimise) == itemDoNotOptimise; };
    const bool absolute
        = fragment->section->name() && fragment->section->name()->str() == absoluteSectionName;
    for (; next != fragment->items.end(); ++next) {
        ZelkInsn* before = *next;
        // The item itself is not counted, now or on the next call, which starts behind it; an
        // instruction can't change the parity anyway. Markers take no space.
        if (before == item || zelkCast<ZelkMarker>(before))
            continue;
        if (!fixed(before)) {
            parity.known = false;
            continue;
        }
        switch (before->objectKind) {
        case ZelkKind::origin:
            // An origin gives a real address only in the absolute section; elsewhere the start it
            // counts from is still open.
            parity.known = absolute;
            parity.odd = (static_cast<ZelkOriginInsn*>(before)->origin & 1) != 0;
            break;
        case ZelkKind::align: {
            const uint32_t alignment = static_cast<ZelkAlignInsn*>(before)->alignment;
            // Alignment to 4 leaves an even address. Alignment to 3 may leave either, so the
            // parity is lost; 0 and 1 change nothing.
            if (alignment != 0 && alignment % 2 == 0) {
                parity.known = true;
                parity.odd = false;
            } else if (alignment > 1) {
                parity.known = false;
            }
            break;
        }
        case ZelkKind::msp430Insn:
            break; // every instruction is a whole number of words
        case ZelkKind::defBytes:
        case ZelkKind::defAddr:
        case ZelkKind::fill:
        case ZelkKind::dataRun:
            // An odd size flips the parity and an even one keeps it. If the parity is unknown it
            // stays so.
            parity.odd = parity.odd != ((before->byteCount() & 1) != 0);
            break;
        case ZelkKind::space: {
            int64_t size = 0;
            if (evaluateAbsolute(static_cast<ZelkSpaceInsn*>(before)->size, size))
                parity.odd = parity.odd != ((size & 1) != 0);
            else
                parity.known = false;
            break;
        }
        default:
            parity.known = false;
            break;
        }
    }
    if (fixed(item) && parity.known && parity.odd)
        error() << "instruction at an odd address" << std::endl;
    parity.last = std::prev(fragment->items.end());
}

namespace {

// The first word of a line as the body collectors see it: it ends at a blank, a tab, a
// ";" or the end of the line.
std::string firstWord(const std::string& line)
{
    size_t start = 0;
    while (start < line.size() && (line[start] == ' ' || line[start] == '\t'))
        ++start;
    size_t end = start;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != ';'
        && line[end] != '\n' && line[end] != '\r')
        ++end;
    return line.substr(start, end - start);
}

} // namespace

// Returns false at the end of the text and leaves line as it was.
bool Assembler::readWholeLine(std::string& line)
{
    // After the directive's line was used up, the next character starts the next line.
    reader.nextChar();
    if (reader.currentChar() == -1) {
        reader.restOfLine();
        return false;
    }
    line = reader.restOfLine();
    return true;
}

// Starts at depth 1 for the loop whose directive was just read. An inner LOOP raises it to 2, its
// ENDLOOP brings it back to 1 and the next one to 0, which ends the body. The closing line stays
// in the body, unlike in collectMacroBody. False means the text ran out first.
bool Assembler::collectLoopBody(std::string& body)
{
    int depth = 1;
    std::string line;
    while (readWholeLine(line)) {
        body += line;
        if (!body.empty() && body.back() != '\n')
            body += '\n';
        std::string word = firstWord(line);
        if (!word.empty() && word[0] == '.')
            word.erase(0, 1);
        // Only the forms the statement loop recognises count: all capitals or all small
        // letters, so that every level opened here is closed by a directive that runs.
        if (word != upperCase(word) && word != lowerCase(word))
            continue;
        word = upperCase(word);
        if (word == "ENDLOOP" || word == "ENDR") {
            if (--depth == 0)
                return true;
        } else if (word == "LOOP" || word == "REPT" || word == "REPTI" || word == "REPTC") {
            ++depth;
        }
    }
    return false;
}

// Keeps no depth, so the first ENDM ends the body, and that line is left out of it.
bool Assembler::collectMacroBody(std::string& body)
{
    std::string line;
    while (readWholeLine(line)) {
        std::string word = firstWord(line);
        if (!word.empty() && word[0] == '.')
            word.erase(0, 1);
        if (word == "ENDM" || word == "endm" || word == "ENDMACRO" || word == "endmacro")
            return true;
        body += line;
        if (!body.empty() && body.back() != '\n')
            body += '\n';
    }
    return false;
}

void Assembler::assembleSource()
{
    reader.nextToken(0);
    while (reader.token() != TokenEnd && !endFlag) {
        // A limit of 0 means none. With a limit of 3 the fourth pass leaves the loop before it
        // reads anything, and the final checks still run.
        if (statementLimit && ++statementCount > statementLimit)
            break;
        pendingLabel = nullptr;
        pendingLabelHadColon = false;
        labelSymbol = nullptr;
        location = nullptr;

        bool keywordFound = false;
        // A word at the very start of a line is a label, unless it begins with a dot or is one of
        // the two words named below. In skipped text no label is taken, so the first word is
        // looked up as a directive at once.
        if (active && reader.token() == TokenIdentifier) {
            const std::string& first = reader.tokenText();
            if (first[0] == '.' || first == "sfrb" || first == "sfrw") {
                keywordFound = true;
            } else {
                pendingLabel = intern(first);
                reader.nextToken(2);
                if (reader.token() == TokenColon) {
                    pendingLabelHadColon = true;
                    defineLabel();
                    reader.nextToken(2);
                } else if (reader.token() == TokenDoubleColon) {
                    pendingLabelHadColon = true;
                    if (ZelkSymbol* symbol = defineLabel())
                        zelkModule->addPublic(symbol);
                    reader.nextToken(2);
                }
            }
        } else {
            while (reader.token() == TokenBlank)
                reader.nextToken(2);
            if (reader.token() == TokenHash)
                reader.nextToken(1);
        }

        if (!keywordFound) {
            while (reader.token() == TokenBlank)
                reader.nextToken(2);
            if (reader.token() == TokenAssign) {
                auto set = handlerTable.find("SET");
                if (set != handlerTable.end() && active) {
                    // The statement is SET written another way; messages name SET.
                    keyword.assign("SET");
                    reader.nextToken(1);
                    set->second.handler->action();
                } else {
                    skipRestOfLine();
                }
                endStatement();
                continue;
            }
            if (reader.token() != TokenIdentifier) {
                // A label alone on its line marks the current place. One with a colon has been
                // defined above already.
                if (active && pendingLabel && !labelSymbol)
                    defineLabel();
                endStatement();
                continue;
            }
        }

        std::string word = reader.tokenText();
        auto found = handlerTable.find(word);
        // A dot word ends at its second dot, as the operator words do (".EQ."); the dotted
        // directive spellings (".DS.W", ".DC.B") go on with the letters written after it.
        if (found == handlerTable.end() && word.size() > 1 && word.front() == '.'
            && word.back() == '.' && isWordStart(reader.currentChar())) {
            reader.nextToken(1);
            if (reader.token() == TokenIdentifier) {
                word += reader.tokenText();
                found = handlerTable.find(word);
            }
        }
        if (found != handlerTable.end()) {
            // A handler that runs when inactive sees its line in skipped text too, which lets a
            // directive there end the skipping.
            if (active || found->second.runWhenInactive) {
                keyword = word;
                reader.nextToken(1);
                found->second.handler->action();
            } else {
                skipRestOfLine();
            }
        } else if (!active) {
            skipRestOfLine();
        } else if (auto macro = macros.find(word); macro != macros.end()) {
            // Held by a local, so a redefinition inside the expansion cannot free it.
            std::shared_ptr<AssemblerMacro> held = macro->second;
            const std::string arguments = reader.restOfLine();
            // Directives are looked up first, so a macro can't take the place of one. The
            // expansion is pushed onto the reader and assembled by this same loop, with messages
            // placed by the macro's file and line.
            std::string expansion = reader.instantiateMacro(*held, arguments);
            if (!expansion.empty())
                reader.pushText(expansion, held->fileName, held->line);
        } else {
            error() << "unknown mnemonic or directive " << word << std::endl;
            skipRestOfLine();
        }
        endStatement();
    }
    endOfSourceChecks();
}

// Leaves the first token of the next line current, as the loop expects. Blanks are passed over and
// "*" starts a comment. Anything else gives one error, and the rest of the line is dropped so that
// it can't cause more.
void Assembler::endStatement()
{
    for (;;) {
        const int kind = reader.token();
        if (kind == TokenNewline) {
            reader.nextToken(0);
            return;
        }
        if (kind == TokenEnd || kind == TokenMultiply) {
            skipRestOfLine();
            if (reader.token() == TokenNewline)
                reader.nextToken(0);
            return;
        }
        if (kind == TokenBlank) {
            reader.nextToken(1);
            continue;
        }
        error() << "characters after end of statement" << std::endl;
        skipRestOfLine();
        reader.nextToken(0);
        return;
    }
}

void Assembler::endOfSourceChecks()
{
    // A symbol may be exported before it is defined, so this can only be judged once all
    // statements are read.
    for (const auto& [name, symbol] : zelkModule->publics) {
        if (!symbol->value)
            error() << "symbol '" << name->str() << "' is marked for export but isn't defined"
                    << std::endl;
    }
    if (scopes.empty() || scopes.back() != zelkModule)
        error() << "unclosed structure at end of file" << std::endl;
    // Reading may have stopped early, at the end flag or the statement limit, with source still
    // waiting in the reader.
    reader.abandonSource();
}
