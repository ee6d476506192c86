// The collector: a mark-and-sweep over the context's roots, and the holders through which
// C++ code keeps script values.
#include "script/ESCode.h"
#include "script/ESContext.h"
#include "script/ESNativeError.h"
#include "script/ESText.h"

#include <algorithm>

namespace {

// Marks what the roots reach, with explicit work lists so that long chains of objects or
// deeply nested functions do not exhaust the native stack.
class Marker {
public:
    explicit Marker(uint32_t e)
        : epoch(e)
    {
    }

    void value(const ESValue& v)
    {
        switch (v.type) {
        case ESTypeObject:
            object(v.object);
            break;
        case ESTypeAtom:
            v.atom->mark = epoch;
            break;
        case ESTypeString:
            if (v.string) {
                ESTextCell* cell = ESTextCell::of(v.string);
                cell->mark = epoch;
                if (cell->buffer)
                    cell->buffer->mark = epoch;
            }
            break;
        default:
            break;
        }
    }

    void object(ESObject* o)
    {
        if (o && !o->marked) {
            o->marked = true;
            objects.push_back(o);
        }
    }

    void code(ESCode* c)
    {
        if (c && c->mark != epoch) {
            c->mark = epoch;
            codes.push_back(c);
        }
    }

    void record(ESFunctionRecord* r)
    {
        if (r) {
            code(r->code);
            object(r->scope);
        }
    }

    void drain()
    {
        while (!objects.empty() || !codes.empty()) {
            while (!objects.empty()) {
                ESObject* o = objects.back();
                objects.pop_back();
                object(o->prototype);
                value(o->value);
                record(o->callRecord);
                if (o->constructRecord != o->callRecord)
                    record(o->constructRecord);
                for (const ESSlot& s : o->properties) {
                    if (s.atom)
                        s.atom->mark = epoch;
                    value(s.value);
                }
                for (const ESValue& e : o->elements)
                    value(e);
            }
            while (!codes.empty()) {
                ESCode* c = codes.back();
                codes.pop_back();
                for (ESAtom* a : c->atoms)
                    a->mark = epoch;
                for (const ESSlot& s : c->variables)
                    if (s.atom)
                        s.atom->mark = epoch;
                for (ESCode* f : c->functions)
                    code(f);
            }
        }
    }

    const uint32_t epoch;

private:
    std::vector<ESObject*> objects;
    std::vector<ESCode*> codes;
};

} // namespace

void ESContext::collectGarbage()
{
    collectionPending = false;
    Marker mark(nextCollectionEpoch());

    mark.value(accumulator);
    mark.value(second);
    for (int i = 0; i < depth && i < stackSize; ++i)
        mark.value(stack[i]);
    mark.object(scopeChain);
    mark.object(globalObject);
    mark.object(thisObject);
    for (ESObject* p : { objectPrototype, functionPrototype, stringPrototype, numberPrototype,
             booleanPrototype, arrayPrototype, datePrototype })
        mark.object(p);
    for (ESNativeError* e : { errorClass, evalErrorClass, referenceErrorClass, rangeErrorClass,
             syntaxErrorClass, typeErrorClass })
        if (e) {
            mark.object(e->prototypeObject);
            mark.object(e->constructorObject);
        }
    mark.value(globalText);
    for (const Handler& h : handlers) {
        mark.object(h.scopeChain);
        mark.value(h.accumulator);
    }
    for (const Frame& f : frames) {
        mark.object(f.function);
        mark.object(f.thisObject);
        mark.object(f.callerThis);
        mark.object(f.callerScope);
    }
    for (const ESCode* c : runningCodes)
        mark.code(const_cast<ESCode*>(c));
    for (const ESValue* v : localRoots)
        mark.value(*v);
    for (const std::vector<ESValue>* values : vectorRoots)
        for (const ESValue& v : *values)
            mark.value(v);
    for (const ESHeldValue* h = heldValues; h; h = h->next)
        mark.value(h->held);
    mark.drain();

    // Objects: the unmarked ones go back to the pool. Batches that end up wholly free
    // are given back, but for one, which the next allocations take from.
    size_t bytes = 0;
    size_t used = 0;
    freeList = nullptr;
    bool keptEmptyBatch = false;
    std::vector<std::unique_ptr<ESObject[]>> keptBatches;
    keptBatches.reserve(batches.size());
    for (auto& batch : batches) {
        size_t inBatch = 0;
        for (int i = 0; i < objectBatchSize; ++i) {
            ESObject* o = &batch[i];
            if (!o->inUse)
                continue;
            if (o->marked) {
                o->marked = false;
                ++inBatch;
                bytes += sizeof(ESObject) + o->storageBytes();
                if (o->callRecord)
                    bytes += sizeof(ESFunctionRecord);
            } else {
                releaseObject(o);
            }
        }
        if (inBatch == 0) {
            if (keptEmptyBatch)
                continue;
            keptEmptyBatch = true;
        }
        used += inBatch;
        keptBatches.push_back(std::move(batch));
    }
    batches = std::move(keptBatches);
    // Free objects of the earlier batches are taken first.
    for (size_t b = batches.size(); b-- > 0;)
        for (int i = objectBatchSize - 1; i >= 0; --i) {
            ESObject* o = &batches[b][i];
            if (!o->inUse) {
                o->freeNext = freeList;
                freeList = o;
            }
        }
    usedObjects = used;

    // Code blocks that no function and no running code can reach any more.
    codeBlocks.erase(std::remove_if(codeBlocks.begin(), codeBlocks.end(),
                         [&](const std::unique_ptr<ESCode>& c) { return c->mark != mark.epoch; }),
        codeBlocks.end());

    // Strings: the atoms this context made that it no longer uses, unless another context
    // or the host has since interned them for good.
    size_t keep = 0;
    for (ESAtom* a : ownedAtoms) {
        if (a->owner != this)
            continue;
        if (a->mark != mark.epoch) {
            freeAtom(a);
            continue;
        }
        bytes += sizeof(ESAtom) + size_t(a->text.capacity()) * 2 + 32;
        ownedAtoms[keep++] = a;
    }
    ownedAtoms.resize(keep);
    if (ownedAtoms.capacity() > 2 * keep + 1024)
        ownedAtoms.shrink_to_fit();
    textCells.erase(
        std::remove_if(textCells.begin(), textCells.end(),
            [&](const std::unique_ptr<ESTextCell>& t) { return t->mark != mark.epoch; }),
        textCells.end());
    for (const auto& t : textCells)
        bytes += sizeof(ESTextCell) + 32 + size_t(t->text.capacity()) * 2;
    textBuffers.erase(
        std::remove_if(textBuffers.begin(), textBuffers.end(),
            [&](const std::unique_ptr<ESTextBuffer>& b) { return b->mark != mark.epoch; }),
        textBuffers.end());
    for (const auto& b : textBuffers)
        bytes += sizeof(ESTextBuffer) + 32 + size_t(b->text.capacity()) * 2;

    liveBytes = bytes;
    allocatedSinceCollection = 0;
    ++collectionCount;
}

void ESHeldValue::link()
{
    if (!owner)
        return;
    previous = nullptr;
    next = owner->heldValues;
    if (next)
        next->previous = this;
    owner->heldValues = this;
}

void ESHeldValue::unlink()
{
    if (!owner)
        return;
    if (previous)
        previous->next = next;
    else
        owner->heldValues = next;
    if (next)
        next->previous = previous;
    previous = next = nullptr;
}

ESHeldValue::ESHeldValue(ESContext* context, const ESValue& value)
    : owner(context)
    , held(context ? value : ESValue())
{
    link();
}

ESHeldValue::ESHeldValue(const ESHeldValue& other)
    : owner(other.owner)
    , held(other.held)
{
    link();
}

ESHeldValue& ESHeldValue::operator=(const ESHeldValue& other)
{
    if (this != &other)
        reset(other.owner, other.held);
    return *this;
}

ESHeldValue::~ESHeldValue()
{
    unlink();
}

void ESHeldValue::reset(ESContext* context, const ESValue& value)
{
    if (context != owner) {
        unlink();
        owner = context;
        link();
    }
    held = context ? value : ESValue();
}
