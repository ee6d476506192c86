#include "objfmt/ZelkType.h"

#include "core/HException.h"
#include "objfmt/ZelkExpr.h"
#include "objfmt/ZelkLinkContext.h"
#include "objfmt/ZelkWriter.h"

#include <algorithm>
#include <climits>

namespace {

constexpr uint32_t maxTextDepth = 200;

std::string typeName(ZelkType* type)
{
    if (!type)
        return "?";
    const InternedString* name = type->name();
    return name ? name->str() : std::string();
}

std::string symbolTypeName(ZelkSymbol* symbol)
{
    return typeName(symbol ? symbol->objectType : nullptr);
}

uint32_t nestingOf(const ZelkType* type)
{
    return type ? type->nesting : 0;
}

} // namespace

const InternedString* ZelkType::name()
{
    if (objectName)
        return objectName;
    // The state of the type texts being computed right now, innermost last. A type met again
    // while its own text is being computed prints as "{...}"; a text that met such a type
    // from outside itself depends on where it was asked and is not kept.
    ZelkLinkContext& context = currentLinkContext();
    uint32_t& textDepth = context.typeTextDepth;
    uint32_t& lowestHit = context.typeTextLowestHit;
    uint32_t& activeStructs = context.typeTextActiveStructs;
    if (busy && (isStruc() || activeStructs <= busyStructCount)) {
        // No structure lies between this type and its own reference: stop here.
        lowestHit = std::min(lowestHit, busyDepth);
        return internCString("{...}", 2);
    }
    if (textDepth >= maxTextDepth) {
        lowestHit = 0;
        return internCString("...", 2);
    }
    const bool savedBusy = busy;
    const uint32_t savedDepth = busyDepth;
    const uint32_t savedStructCount = busyStructCount;
    busy = true;
    busyDepth = ++textDepth;
    busyStructCount = activeStructs;
    if (isStruc())
        ++activeStructs;
    const uint32_t outerLowest = lowestHit;
    lowestHit = UINT32_MAX;

    const std::string text = computeText();

    const uint32_t ownLowest = lowestHit;
    lowestHit = std::min(outerLowest, ownLowest);
    if (isStruc())
        --activeStructs;
    --textDepth;
    const uint32_t ownDepth = busyDepth;
    busy = savedBusy;
    busyDepth = savedDepth;
    busyStructCount = savedStructCount;

    const InternedString* interned = internStdString(text, 2);
    if (ownLowest >= ownDepth)
        objectName = interned;
    return interned;
}

void ZelkType::writeNamePart(ZelkWriter& writer)
{
    if (!objectName)
        return;
    writer.writeName(objectName);
    writer.writeTag(ZelkTag::setName);
}

// ---------------------------------------------------------------------------------------

std::string ZelkSimpleType::computeText()
{
    return (kind == typeTagInt ? "INT(" : "UNSIGNED(") + std::to_string(size) + ")";
}

void ZelkSimpleType::encode(ZelkWriter& writer)
{
    if (written)
        return;
    if (kind < typeTagChar || kind > typeTagUnsigned)
        throw HException("can't write object file: simple type of unknown kind");
    written = true;
    writer.writeLiteral(static_cast<uint64_t>(static_cast<int64_t>(size)));
    writer.writeTag(static_cast<unsigned char>(kind));
    writeNamePart(writer);
    writeAlias(writer);
}

std::string ZelkFloatType::computeText()
{
    return "FLOAT(" + std::to_string(size) + ")";
}

void ZelkFloatType::encode(ZelkWriter& writer)
{
    if (written)
        return;
    written = true;
    writer.writeLiteral(static_cast<uint64_t>(static_cast<int64_t>(size)));
    writer.writeTag(ZelkTag::floatType);
    writeNamePart(writer);
    writeAlias(writer);
}

void ZelkUntypedType::encode(ZelkWriter& writer)
{
    if (written)
        return;
    written = true;
    writer.writeLiteral(static_cast<uint64_t>(static_cast<int64_t>(size)));
    writer.writeTag(ZelkTag::untyped);
    writeNamePart(writer);
    writeAlias(writer);
}

// ---------------------------------------------------------------------------------------

ZelkQualifiedType::ZelkQualifiedType(ZelkType* base, uint32_t qualifier)
    : ZelkType(base->size)
    , base(base)
    , qualifier(qualifier)
{
    nesting = 1 + base->nesting;
    objectName = base->name();
}

std::string ZelkQualifiedType::computeText()
{
    return typeName(base);
}

void ZelkQualifiedType::encode(ZelkWriter& writer)
{
    if (written)
        return;
    ZelkWriter::NestingGuard guard(writer);
    if (qualifier < ZelkTag::memSpaceFirst || qualifier > ZelkTag::memSpaceLast)
        throw HException("can't write object file: unknown memory space qualifier");
    // What the record refers to is defined first; through a structure it may define us.
    base->encode(writer);
    if (written)
        return;
    written = true;
    writer.writeReference(base);
    writer.writeTag(static_cast<unsigned char>(qualifier));
    writeNamePart(writer);
    writeAlias(writer);
}

ZelkArrayType::ZelkArrayType(ZelkType* element, int32_t count)
    : ZelkType(
        static_cast<int32_t>(static_cast<uint32_t>(element->size) * static_cast<uint32_t>(count)))
    , element(element)
    , count(count)
{
    nesting = 1 + element->nesting;
}

std::string ZelkArrayType::computeText()
{
    return typeName(element) + "[" + std::to_string(count) + "]";
}

void ZelkArrayType::encode(ZelkWriter& writer)
{
    if (written)
        return;
    ZelkWriter::NestingGuard guard(writer);
    element->encode(writer);
    if (written)
        return;
    written = true;
    writer.writeReference(element);
    writer.writeLiteral(static_cast<uint64_t>(static_cast<int64_t>(count)));
    writer.writeTag(ZelkTag::array);
    writeNamePart(writer);
    writeAlias(writer);
}

ZelkCountedArrayType::ZelkCountedArrayType(ZelkType* element, int32_t number, ZelkType* countType)
    : ZelkType(element->size)
    , countType(countType)
    , number(number)
    , element(element)
{
    nesting = 1 + std::max(element->nesting, nestingOf(countType));
}

std::string ZelkCountedArrayType::computeText()
{
    return typeName(countType) + "::[" + typeName(element) + "]";
}

void ZelkCountedArrayType::encode(ZelkWriter& writer)
{
    if (written)
        return;
    ZelkWriter::NestingGuard guard(writer);
    if (!countType)
        throw HException("can't write object file: counted array without a count type");
    element->encode(writer);
    countType->encode(writer);
    if (written)
        return;
    written = true;
    writer.writeReference(countType);
    writer.writeReference(element);
    writer.writeLiteral(static_cast<uint64_t>(static_cast<int64_t>(number)));
    writer.writeTag(ZelkTag::countedArray);
    writeNamePart(writer);
    writeAlias(writer);
}

std::string ZelkPtrType::computeText()
{
    return typeName(target) + "*";
}

void ZelkPtrType::encode(ZelkWriter& writer)
{
    if (written)
        return;
    ZelkWriter::NestingGuard guard(writer);
    written = true;
    writer.writeLiteral(static_cast<uint64_t>(static_cast<int64_t>(size)));
    writer.writeTag(ZelkTag::forwardType);
    writeNamePart(writer);
    writeAlias(writer);
    // A pointer that was never bound is read back as one.
    if (!target)
        return;
    target->encode(writer);
    writer.writeReference(this);
    writer.writeReference(target);
    writer.writeTag(ZelkTag::ptr);
    if (representation != pointerRepDefault) {
        if (representation != pointerRepAlternate)
            throw HException("can't write object file: unknown pointer representation");
        writer.writeTag(ZelkTag::ptrRepAlternate);
    }
}

// ---------------------------------------------------------------------------------------

ZelkStrucType::ZelkStrucType(const InternedString* name)
    : ZelkType(0)
{
    objectName = name;
}

ZelkField* ZelkStrucType::findField(const InternedString* name)
{
    for (ZelkField* field : fields) {
        if (field->objectName == name)
            return field;
    }
    return nullptr;
}

std::string ZelkStrucType::computeText()
{
    std::string text = "{ ";
    bool first = true;
    for (ZelkField* field : fields) {
        if (!first)
            text += "; ";
        first = false;
        text += typeName(field->objectType);
        text += ' ';
        if (field->objectName)
            text += field->objectName->str();
    }
    text += " }";
    return text;
}

void ZelkStrucType::encode(ZelkWriter& writer)
{
    if (written)
        return;
    ZelkWriter::NestingGuard guard(writer);
    written = true;
    writer.writeLiteral(static_cast<uint64_t>(static_cast<int64_t>(size)));
    writer.writeTag(ZelkTag::struc);
    writer.writeTag(ZelkTag::dup);
    writeAlias(writer);
    writeNamePart(writer);
    for (ZelkField* field : fields)
        field->encode(writer);
    writer.writeTag(ZelkTag::drop);
}

// ---------------------------------------------------------------------------------------

std::string ZelkFunctionType::computeText()
{
    std::string text = "(";
    bool first = true;
    for (ZelkSymbol* input : inputs) {
        if (!first)
            text += ", ";
        first = false;
        text += symbolTypeName(input);
    }
    text += ")";
    if (!outputs.empty()) {
        text += "->(";
        first = true;
        for (ZelkSymbol* output : outputs) {
            if (!first)
                text += ", ";
            first = false;
            text += symbolTypeName(output);
        }
        text += ")";
    }
    return text;
}

void ZelkFunctionType::encodeParameterSymbols(ZelkWriter& writer)
{
    for (ZelkSymbol* input : inputs)
        input->encode(writer);
    for (ZelkSymbol* output : outputs)
        output->encode(writer);
}

void ZelkFunctionType::encodeParameters(ZelkWriter& writer)
{
    for (ZelkSymbol* input : inputs) {
        input->encode(writer);
        writer.writeReference(input);
        writer.writeTag(ZelkTag::paramIn);
    }
    for (ZelkSymbol* output : outputs) {
        output->encode(writer);
        writer.writeReference(output);
        writer.writeTag(ZelkTag::paramOut);
    }
}

void ZelkFunctionType::encode(ZelkWriter& writer)
{
    if (written)
        return;
    ZelkWriter::NestingGuard guard(writer);
    encodeParameterSymbols(writer);
    if (written)
        return;
    written = true;
    for (int32_t number : numbers)
        writer.writeLiteral(static_cast<uint64_t>(static_cast<int64_t>(number)));
    writer.writeTag(ZelkTag::function);
    encodeParameters(writer);
    writeNamePart(writer);
    writeAlias(writer);
}

ZelkMemberFunctionType::ZelkMemberFunctionType(ZelkType* classType)
    : classType(classType)
{
    nesting = 1 + nestingOf(classType);
}

std::string ZelkMemberFunctionType::computeText()
{
    return typeName(classType) + "::" + ZelkFunctionType::computeText();
}

void ZelkMemberFunctionType::encode(ZelkWriter& writer)
{
    if (written)
        return;
    ZelkWriter::NestingGuard guard(writer);
    if (!classType)
        throw HException("can't write object file: member function without a class");
    classType->encode(writer);
    encodeParameterSymbols(writer);
    if (written)
        return;
    written = true;
    writer.writeReference(classType);
    writer.writeTag(ZelkTag::member);
    encodeParameters(writer);
    writeNamePart(writer);
    writeAlias(writer);
}

// ---------------------------------------------------------------------------------------

ZelkStaticField::ZelkStaticField(const InternedString* name, ZelkType* type, ZelkExpr* value)
    : value(value)
{
    objectName = name;
    objectType = type;
}

void ZelkStaticField::mark(uint8_t v)
{
    markValue = v;
    markReachable(value, v);
}

void ZelkStaticField::encode(ZelkWriter& writer)
{
    if (written)
        return;
    ZelkWriter::NestingGuard guard(writer);
    if (!objectType)
        throw HException("can't write object file: field without a type");
    written = true;
    objectType->encode(writer);
    writer.writeRequiredName(objectName, "field");
    value->encode(writer);
    writer.writeReference(objectType);
    writer.writeTag(ZelkTag::staticField);
}

ZelkDynamicField::ZelkDynamicField(const InternedString* name, ZelkType* type)
{
    objectName = name;
    objectType = type;
}

void ZelkDynamicField::encode(ZelkWriter& writer)
{
    if (written)
        return;
    ZelkWriter::NestingGuard guard(writer);
    if (!objectType)
        throw HException("can't write object file: field without a type");
    written = true;
    objectType->encode(writer);
    writer.writeRequiredName(objectName, "field");
    writer.writeLiteral(static_cast<uint64_t>(static_cast<int64_t>(bitOffset)));
    writer.writeLiteral(static_cast<uint64_t>(static_cast<int64_t>(bitWidth)));
    writer.writeReference(objectType);
    writer.writeTag(ZelkTag::dynamicField);
}
