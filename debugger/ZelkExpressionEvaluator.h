#pragma once

#include "debugger/DebugExpressionParser.h"
#include "objfmt/ObjectPool.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class DebugMarkerType;
class MyMarker;
class VariableListBuilder;
class ZelkSymbol;
class ZelkType;

// Gives debug expressions their meaning on a program of the object format: symbols,
// registers, types and target memory. The debugger derives from it and supplies the
// target access and the look-ups of symbols and types.
class ZelkExpressionEvaluator : public DebugExpressionParser {
public:
    ZelkExpressionEvaluator(bool bigEndian, int intSize, std::unique_ptr<ExpressionLexer> lexer);
    ~ZelkExpressionEvaluator() override;

    std::shared_ptr<MarkerType> lookupScopedIdentifier(const QStringList& names) override;
    std::shared_ptr<MarkerType> lookupIdentifier(const char* name) override;
    std::shared_ptr<MarkerType> lookupRegister(const char* name) override;
    bool isTypeName(const char* name) override;
    DebugValue cast(const BaseType& type, const DebugValue& value) override;
    DebugValue scopedMember(
        const std::shared_ptr<MarkerType>& location, const QStringList& names) override;
    DebugValue member(const std::shared_ptr<MarkerType>& location, const char* name) override;
    DebugValue index(const std::shared_ptr<MarkerType>& location, int32_t index) override;
    DebugValue addressOf(const std::shared_ptr<MarkerType>& location) override;
    DebugValue sizeOf(const std::shared_ptr<MarkerType>& location) override;
    DebugValue assign(MarkerType* location, const DebugValue& value) override;
    DebugValue valueOf(MarkerType* location) override;

    // ---- Supplied by the debugger
    // The symbol of that name in the current frame's scopes, then among the globals.
    virtual ZelkSymbol* findSymbol(const char* name);
    virtual ZelkType* findType(const char* name);
    // Subtracted from the frame register's value for frame-relative addresses.
    virtual uint32_t currentFrameSize();
    virtual uint64_t locationRegisterValue(int number);
    // The register that indexing a register location selects.
    virtual int indexedRegister(int number, int32_t index);
    virtual bool addressLess(uint64_t a, uint64_t b);

    // A new location wrapped in a marker value. A null type is the default type; a size of
    // 0 is the type's size.
    DebugValue makeLocation(ZelkType* type, uint64_t address, uint32_t space, uint32_t offset = 0,
        uint32_t size = 0, uint32_t bitPosition = 0, uint32_t bitSize = 0);
    std::shared_ptr<MyMarker> newLocation(ZelkType* type, uint64_t address, uint32_t space,
        uint32_t offset = 0, uint32_t size = 0, uint32_t bitPosition = 0, uint32_t bitSize = 0);
    ZelkType* typeOf(const BaseType& description);
    // The value at the newest buffer's cursor, and its encoding there.
    DebugValue decode(ZelkType* type);
    void encode(ZelkType* type, const DebugValue& value);

    // ---- Value display: the rows of a location or a symbol, walked over the location's
    // type and handed to the builder, which decides how far each row is expanded.
    bool addLocationRows(const QString& name, const QString& fullName, const MyMarker& location,
        VariableListBuilder* builder);
    // False, with nothing added, when the symbol has no location.
    bool addSymbolRows(ZelkSymbol* symbol, VariableListBuilder* builder);

    // The location that a symbol's value names: a register, a frame slot or an address in
    // a memory space, and with acceptConstants the value itself. Null when the symbol has
    // no value or the value does not evaluate to one of these.
    std::shared_ptr<MyMarker> symbolLocation(ZelkSymbol* symbol, bool acceptConstants);
    // The memory space that a type's qualifier selects, and the type it qualifies.
    static void memorySpaceOf(ZelkType* type, uint32_t& space, ZelkType*& unqualified);

    // A built-in type by its C name ("unsigned short", "double", ...), or null.
    ZelkType* builtinType(const char* name) const;
    ZelkType* defaultType() const { return defaultValueType; }

    // Set while a register layout is in use: bit fields are then placed from the most
    // significant bit of the whole register, and structures encode as integers. The
    // debugger clears it before each evaluation.
    bool registerMode() const { return registerLayoutMode; }
    void setRegisterMode(bool on) { registerLayoutMode = on; }

private:
    // The walk behind addLocationRows; it reads the location buffers as the evaluator does.
    class ValueDisplayWalk;

    MyMarker& locationOf(const std::shared_ptr<MarkerType>& location);
    MyMarker& locationOf(MarkerType* location);
    void followPointer(MyMarker& location);
    ZelkType* unsignedTypeOfSize(int size) const;
    ZelkType* structLayout(const class StructType& description);
    ZelkType* registerLayout(const class RegisterType& description);

    ZelkType* pointerTo(ZelkType* target);

    // Types made for casts and addresses are kept once per shape, so that a watch
    // evaluated at every stop does not grow the pool.
    ObjectPool typePool;
    std::map<ZelkType*, ZelkType*> pointerTypes;
    std::map<std::pair<ZelkType*, int32_t>, ZelkType*> arrayTypes;
    std::map<std::string, ZelkType*> structLayouts;
    // Register layouts are kept by their text: the register window maps the same layouts
    // at every stop, and locations that windows keep must never see their type freed.
    ObjectPool registerLayoutPool;
    std::map<QString, ZelkType*> registerLayouts;
    std::map<std::string, ZelkType*> builtins;
    ZelkType* defaultValueType = nullptr;
    bool registerLayoutMode = false;
};
