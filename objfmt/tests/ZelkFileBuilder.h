/*
 * Provides tests with Zelk files in two ways: as bytes put together by hand, and as a module built
 * from objects that can be written out and read back. ZelkBytes appends operands before the tag
 * that uses them, and its calls chain because they return the builder. readZelk() and writeZelk()
 * convert between bytes and modules. buildRichModule() makes its objects with the module's own
 * pool as the current one, then places items in sections at running addresses.
 */
#pragma once

#include "objfmt/ZelkExpr.h"
#include "objfmt/ZelkInsn.h"
#include "objfmt/ZelkMSP430Insn.h"
#include "objfmt/ZelkObject.h"
#include "objfmt/ZelkReader.h"
#include "objfmt/ZelkType.h"
#include "objfmt/ZelkWriter.h"

#include <cstdint>
#include <string>
#include <vector>

// Hand-made Zelk files: a string pool and records, byte by byte.
class ZelkBytes {
public:
    explicit ZelkBytes(const std::string& pool = std::string())
    {
        // The pool comes first in the file: its length, the tag, then the raw characters. For "ab"
        // that is 2, 38, 'a', 'b'.
        lit(pool.size()).tag(38);
        bytes.insert(bytes.end(), pool.begin(), pool.end());
    }
    ZelkBytes& lit(uint64_t value)
    {
        // Values below 8 are their own single byte. Larger ones become 8, the number of bytes, and
        // the bytes with the highest first: 300 gives 8, 2, 1, 44.
        if (value < 8)
            return tag(static_cast<int>(value));
        unsigned n = 0;
        // The bound has to be tested before the shift, because shifting a 64-bit value by 64 is
        // undefined. A value that uses all eight bytes stops here with n at 8.
        while (n < 8 && (value >> (8 * n)))
            ++n;
        tag(8).tag(static_cast<int>(n));
        // The test decrements after comparing, so the body sees n - 1 down to 0 and the unsigned
        // index is not used after it wraps.
        for (unsigned i = n; i-- > 0;)
            tag(static_cast<int>((value >> (8 * i)) & 0xFF));
        return *this;
    }
    ZelkBytes& tag(int byte)
    {
        // Only the low eight bits are kept, so a larger number has to go through lit().
        bytes.push_back(static_cast<unsigned char>(byte));
        return *this;
    }
    // A counted string of the pool.
    ZelkBytes& string(uint32_t offset, uint32_t length) { return lit(offset).lit(length).tag(35); }
    // NULL NULL NULL SCOPE_MODULE DROP: a module that the rest of the file may use.
    ZelkBytes& module() { return tag(9).tag(9).tag(9).tag(74).tag(79); }

    std::vector<unsigned char> bytes;
};

inline ZelkModule* readZelk(const std::vector<unsigned char>& file, bool info = false)
{
    // The reader works on pointers into the vector, which must stay alive and unchanged while it
    // reads.
    ZelkMSP430Reader reader(file.data(), file.data() + file.size(), true);
    return info ? reader.readInfo(false) : reader.read(false);
}

inline std::vector<unsigned char> writeZelk(ZelkModule* module)
{
    ZelkWriter writer;
    writer.writeModule(module);
    return writer.finish();
}

// A module that uses every kind of node the format has.
inline ZelkModule* buildRichModule()
{
    auto in = [](const char* text) { return internCString(text, 2); };
    auto* module = new ZelkModule;
    // Whatever draws on the current pool from here on draws on the module's. The previous pool is
    // put back at the end, and a return added in between would have to do the same.
    ObjectPool* saved = setCurrentPool(module->pool);

    module->addLibrary(in("libc.hza"));
    module->setAttribute(in("dependencies"), in("main.s;board.h"));
    module->linkOrderPriority = 3;

    auto* file = new ZelkFilename(in("main.s"));
    ZelkSection* code = module->newSection(in("CODE"));
    code->flags = 5;
    ZelkSection* idata = module->newSection(in("IDATA0"));
    ZelkSection* cdata = module->newSection(in("CDATA0"));

    auto* start = new ZelkMarker;
    auto* loop = new ZelkMarker;
    auto* end = new ZelkMarker;
    auto* anonymous = new ZelkMarker;

    // Types.
    auto* int2 = new ZelkSimpleType(typeTagInt, 2);
    auto* byte = new ZelkSimpleType(typeTagUnsigned, 1);
    auto* character = new ZelkSimpleType(typeTagChar, 1);
    auto* real = new ZelkFloatType(4);
    auto* untyped = new ZelkUntypedType(0);
    auto* array = new ZelkArrayType(int2, 10);
    auto* counted = new ZelkCountedArrayType(byte, 4, int2);
    auto* node = new ZelkStrucType(nullptr);
    // The structure is made first and still empty, so that the pointer can refer to it and then
    // become the type of its first field. This gives the module a cyclic type.
    auto* toNode = new ZelkPtrType(node, 2);
    toNode->representation = pointerRepAlternate;
    node->addField(new ZelkStaticField(in("next"), toNode, newConstExpr(0)));
    auto* bits = new ZelkDynamicField(in("flags"), byte);
    // The flags start right after the two-byte pointer, at bit 16, and take three bits of the
    // remaining space in the four-byte structure.
    bits->bitOffset = 16;
    bits->bitWidth = 3;
    node->addField(bits);
    node->size = 4;
    auto* named = new ZelkStrucType(in("struct point"));
    named->addField(new ZelkStaticField(in("x"), int2, newConstExpr(0)));
    named->size = 2;
    auto* qualified = new ZelkQualifiedType(array, 107);
    // A pointer without a target, so that a null type reference occurs too.
    auto* unbound = new ZelkPtrType(nullptr, 4);
    (void)node->name(); // its text becomes its name in the file

    // Scopes and symbols.
    auto* mainSymbol = new ZelkSymbol(in("main"));
    mainSymbol->setValue(new ZelkMarkerExpr(start));
    auto* function = new ZelkFunctionType;
    function->numbers[0] = 1;
    function->numbers[1] = -2;
    function->numbers[2] = 3;
    auto* argument = new ZelkSymbol(in("argc"));
    argument->objectType = int2;
    argument->setValue(new ZelkRegisterExpr(15));
    auto* result = new ZelkSymbol(in("result"));
    result->objectType = byte;
    function->addParamIn(argument);
    function->addParamOut(result);
    mainSymbol->objectType = function;
    mainSymbol->locus = new ZelkLocus(12, file, locusKindSymbol);
    module->addPublic(mainSymbol);
    mainSymbol->setScope(module);

    auto* functionScope = new ZelkScope(module, new ZelkMarkerExpr(start), new ZelkMarkerExpr(end));
    functionScope->scopeKind = scopeKindFunction;
    functionScope->functionSymbol = mainSymbol;
    // Scopes nest three deep: the module, the function between its start and end markers, and a
    // block without bounds of its own.
    auto* block = new ZelkScope(functionScope, nullptr, nullptr);
    argument->setScope(functionScope);
    result->setScope(functionScope);
    auto* counter = new ZelkSymbol(in("counter"));
    counter->objectType = qualified;
    counter->setValue(newConstExpr(0x200));
    counter->setScope(block);

    auto* limit = new ZelkSymbol(in("LIMIT"));
    // The expression refers to a symbol in an inner block, and with counter at 0x200 its value is
    // 0x210.
    limit->setValue(makeBinaryExpr(opAdd, new ZelkSymbolExpr(counter), newConstExpr(16)));
    limit->setScope(module);
    auto* patchable = new ZelkSymbol(in("config"));
    // The symbol holds two values at once, 7 as defined and 9 as the patch, and is listed in
    // patchList as well.
    patchable->setValue(newConstExpr(7));
    patchable->codelet = 4;
    patchable->patchable = true;
    patchable->patched = true;
    patchable->patchValue = 9;
    module->patchList.push_back(patchable);
    // This symbol gets neither value, type nor scope, which leaves it merely a public name to be
    // resolved elsewhere.
    auto* external = new ZelkSymbol(in("printf"));
    module->addPublic(external);
    auto* loopSymbol = new ZelkSymbol(in("loop"));
    loopSymbol->setValue(new ZelkMarkerExpr(loop));
    loopSymbol->setScope(functionScope);
    auto* typed = new ZelkSymbol(in("table"));
    typed->objectType = counted;
    typed->setScope(module);
    auto* others = new ZelkSymbol(in("misc"));
    others->objectType = new ZelkMemberFunctionType(named);
    others->setScope(module);
    for (ZelkType* type :
        std::initializer_list<ZelkType*> { character, real, untyped, unbound, toNode }) {
        // Each type hangs on a symbol, which connects it to the module. The symbol's name is "t"
        // and the type's text, such as "tFLOAT(4)".
        auto* holder = new ZelkSymbol(internStdString("t" + type->name()->str(), 2));
        holder->objectType = type;
        holder->setScope(module);
    }

    // Code.
    code->newFragment();
    int32_t address = 0x4400;
    // The order inside matters: the item gets its address before its bytes are computed, and its
    // length is read only afterwards to advance the address. Passing false leaves the bytes
    // uncomputed. The address is captured by reference and runs on across fragments and sections
    // until it is set anew.
    auto add = [&](ZelkSection* section, ZelkInsn* item, bool compute = true) {
        section->addInsn(item);
        item->setAddress(address);
        if (compute)
            item->computeBytes();
        address += item->byteCount();
        return item;
    };
    add(code, start);
    auto* locus = new ZelkLocus(13, file, locusKindItem);
    add(code, locus);
    auto* move = new ZelkMSP430Insn(0x4035, new ZelkSymbolExpr(limit), nullptr);
    move->locus = locus;
    move->stackAdjustment = 0;
    add(code, move);
    add(code, loop);
    auto* call = new ZelkMSP430Insn(0x12B0, new ZelkSymbolExpr(external), nullptr);
    call->callWord = 0x1234;
    // The target has no value, so there is nothing to compute the operand from.
    add(code, call, false);
    auto* decrement = new ZelkMSP430Insn(0x8315, nullptr, nullptr);
    decrement->stackAdjustment = 2;
    add(code, decrement);
    // The loop marker was added further up and has its address, so this backward reference can be
    // computed at once.
    add(code, new ZelkMSP430Insn(0x2000, new ZelkMarkerExpr(loop), nullptr));
    auto* extended = new ZelkMSP430Insn(0x18004256, newConstExpr(0x10045), nullptr);
    add(code, extended);
    add(code, new ZelkMSP430Insn(0x4130, nullptr, nullptr));
    add(code, anonymous);
    add(code, new ZelkResetLocusInsn);
    add(code, end);
    // A second fragment of the same section begins, while the address simply runs on from the code
    // before it.
    code->newFragment();
    auto* data = new ZelkDefBytesInsn(newConstExpr(65), 1);
    data->instrumentation = 77;
    add(code, data);
    // Both markers were added above, so their distance is known when these three bytes are
    // computed.
    add(code,
        new ZelkDefBytesInsn(
            makeBinaryExpr(opSubtract, new ZelkMarkerExpr(end), new ZelkMarkerExpr(start)), 3));
    add(code,
        new ZelkDefAddrInsn(new ZelkBinaryExpr(opWordAddress, new ZelkMarkerExpr(loop), nullptr)));
    // How far this advances the address depends on where the previous item ended, so inserting an
    // item above can shift everything below.
    add(code, new ZelkAlignInsn(4));
    add(code, new ZelkFillInsn(3, 0xFF));
    add(code, new ZelkSpaceInsn(newConstExpr(6)));
    add(code, new ZelkSpaceInsn(new ZelkSymbolExpr(counter)), false);
    add(code, new ZelkLinkIf(new ZelkSymbolExpr(mainSymbol)));
    add(code, new ZelkEndLinkIf);
    add(code, new ZelkLocalInsn(new ZelkSymbolExpr(loopSymbol)));
    add(code, new ZelkOriginInsn(0x5000));

    // Data restarts at an address of its own, away from the code that began at 0x4400.
    address = 0x200;
    add(idata, new ZelkDefBytesInsn(newConstExpr(0x1234), 2));
    auto* init = new ZelkInitInsn(in("IDATA0"));
    init->module = module;
    // Added directly and not through the helper, so it gets no address from it and its bytes are
    // not computed.
    cdata->addInsn(init);

    setCurrentPool(saved);
    return module;
}
