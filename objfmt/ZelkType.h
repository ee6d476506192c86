#pragma once

#include "objfmt/ZelkObject.h"

#include <cstdint>
#include <string>

class ZelkField;

// Record tags that types carry.
enum : uint32_t {
    typeTagChar = 57,
    typeTagInt = 58,
    typeTagUnsigned = 59,
    pointerRepDefault = 110,
    pointerRepAlternate = 111,
};

class ZelkType : public ZelkObject {
public:
    explicit ZelkType(int32_t size)
        : size(size)
    {
    }

    // The name given by the format, or else the type's text, computed once and kept.
    const InternedString* name() override;
    void mark(uint8_t v) override { markValue = v; }

    virtual ZelkField* findField(const InternedString*) { return nullptr; }
    virtual bool isSimple() const { return false; }
    virtual bool isFloat() const { return false; }
    virtual bool isArray() const { return false; }
    virtual bool isCountedArray() const { return false; }
    virtual bool isStruc() const { return false; }
    virtual bool isPtr() const { return false; }
    virtual bool isQualified() const { return false; }
    virtual bool isFunction() const { return false; }
    virtual bool isMemberFunction() const { return false; }
    virtual ZelkType* elementType() const { return nullptr; }
    virtual void encode(ZelkWriter& writer) = 0;

    // How many types this one is built of inside one another (pointers end the count).
    uint32_t nesting = 0;
    int32_t size;

protected:
    virtual std::string computeText() = 0;
    // NAME: the name part of a type's record sequence, when the name is set.
    void writeNamePart(ZelkWriter& writer);

private:
    bool busy = false;
    uint32_t busyDepth = 0;
    uint32_t busyStructCount = 0;
};

class ZelkSimpleType : public ZelkType {
public:
    ZelkSimpleType(uint32_t kind, int32_t size)
        : ZelkType(size)
        , kind(kind)
    {
    }
    bool isSimple() const override { return true; }
    void encode(ZelkWriter& writer) override;
    uint32_t kind;

protected:
    std::string computeText() override;
};

class ZelkFloatType : public ZelkType {
public:
    explicit ZelkFloatType(int32_t size)
        : ZelkType(size)
    {
    }
    bool isFloat() const override { return true; }
    void encode(ZelkWriter& writer) override;

protected:
    std::string computeText() override;
};

class ZelkUntypedType : public ZelkType {
public:
    explicit ZelkUntypedType(int32_t size)
        : ZelkType(size)
    {
    }
    void encode(ZelkWriter& writer) override;

protected:
    std::string computeText() override { return "VOID"; }
};

class ZelkQualifiedType : public ZelkType {
public:
    ZelkQualifiedType(ZelkType* base, uint32_t qualifier);
    bool isQualified() const override { return true; }
    void encode(ZelkWriter& writer) override;
    ZelkType* base;
    uint32_t qualifier;

protected:
    std::string computeText() override;
};

class ZelkArrayType : public ZelkType {
public:
    ZelkArrayType(ZelkType* element, int32_t count);
    bool isArray() const override { return true; }
    ZelkType* elementType() const override { return element; }
    void encode(ZelkWriter& writer) override;
    ZelkType* element;
    int32_t count;

protected:
    std::string computeText() override;
};

class ZelkCountedArrayType : public ZelkType {
public:
    ZelkCountedArrayType(ZelkType* element, int32_t number, ZelkType* countType);
    bool isCountedArray() const override { return true; }
    ZelkType* elementType() const override { return element; }
    void encode(ZelkWriter& writer) override;
    ZelkType* countType;
    int32_t number;
    ZelkType* element;

protected:
    std::string computeText() override;
};

class ZelkPtrType : public ZelkType {
public:
    ZelkPtrType(ZelkType* target, int32_t size)
        : ZelkType(size)
        , target(target)
    {
    }
    bool isPtr() const override { return true; }
    void encode(ZelkWriter& writer) override;
    ZelkType* target;
    uint32_t representation = pointerRepDefault;

protected:
    std::string computeText() override;
};

class ZelkStrucType : public ZelkType {
public:
    explicit ZelkStrucType(const InternedString* name);
    ~ZelkStrucType() override { fields.clear(); }
    bool isStruc() const override { return true; }
    ZelkField* findField(const InternedString* name) override;
    void addField(ZelkField* field) { fields.push_back(field); }
    void encode(ZelkWriter& writer) override;
    PoolList<ZelkField*> fields;

protected:
    std::string computeText() override;
};

class ZelkFunctionType : public ZelkType {
public:
    ZelkFunctionType()
        : ZelkType(0)
    {
    }
    ~ZelkFunctionType() override
    {
        inputs.clear();
        outputs.clear();
    }
    bool isFunction() const override { return true; }
    void addParamIn(ZelkSymbol* symbol) { inputs.push_back(symbol); }
    void addParamOut(ZelkSymbol* symbol) { outputs.push_back(symbol); }
    void encode(ZelkWriter& writer) override;
    PoolList<ZelkSymbol*> inputs;
    PoolList<ZelkSymbol*> outputs;
    // The saved-register mask (bit r: the entry code saved register r), the saved-register
    // offset (bytes from the return address's stack slot to the first saved register) and
    // a third number that the format carries along.
    int32_t numbers[3] = { 0, 0, 0 };
    uint32_t savedRegisterMask() const { return uint32_t(numbers[0]); }
    int32_t savedRegisterOffset() const { return numbers[1]; }

protected:
    std::string computeText() override;
    void encodeParameters(ZelkWriter& writer);
    void encodeParameterSymbols(ZelkWriter& writer);
};

class ZelkMemberFunctionType : public ZelkFunctionType {
public:
    explicit ZelkMemberFunctionType(ZelkType* classType);
    bool isMemberFunction() const override { return true; }
    void encode(ZelkWriter& writer) override;
    ZelkType* classType;

protected:
    std::string computeText() override;
};

class ZelkField : public ZelkObject {
public:
    virtual void encode(ZelkWriter& writer) = 0;
};

class ZelkStaticField : public ZelkField {
public:
    ZelkStaticField(const InternedString* name, ZelkType* type, ZelkExpr* value);
    void mark(uint8_t v) override;
    void encode(ZelkWriter& writer) override;
    ZelkExpr* value;
};

class ZelkDynamicField : public ZelkField {
public:
    ZelkDynamicField(const InternedString* name, ZelkType* type);
    void mark(uint8_t v) override { markValue = v; }
    void encode(ZelkWriter& writer) override;
    int32_t bitOffset = 0;
    int32_t bitWidth = 0;
};

// Types nested deeper than this inside one another are refused by the reader.
constexpr uint32_t maxTypeNesting = 1000;
