// The process-wide atom store and the constant values. Both are made during static
// initialisation, before any context exists, and are shared by every context.
#include "script/ESContext.h"

#include <QHash>

#include <cmath>
#include <cstring>
#include <vector>

const ESValue esUndefinedValue(ESTypeUndefined, 0.0);
const ESValue esTrueValue(ESTypeBoolean, 1.0);
const ESValue esFalseValue(ESTypeBoolean, 0.0);
const double esNaN = std::sqrt(-2.0);
const double esInfinity = std::exp(1e100);

ESAtom* esAtomLength = nullptr;
ESAtom* esAtomPrototype = nullptr;
ESAtom* esAtomNull = nullptr;
ESAtom* esAtomTrue = nullptr;
ESAtom* esAtomFalse = nullptr;
ESAtom* esAtomEval = nullptr;
ESAtom* esAtomArguments = nullptr;
ESAtom* esAtomCallee = nullptr;
ESAtom* esAtomConstructor = nullptr;
ESAtom* esAtomIndex = nullptr;

bool esIsNaN(double x)
{
    uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return ((bits >> 52) & 0x7FF) == 0x7FF && (bits & 0xFFFFFFFFFFFFFull) != 0;
}

bool esIsFinite(double x)
{
    uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return ((bits >> 52) & 0x7FF) != 0x7FF;
}

namespace {

struct AtomStore {
    QHash<QString, ESAtom*> names;
    std::vector<ESAtom*> table;
    ESAtom* indexCache[100] = {};
};

AtomStore& store()
{
    static AtomStore atoms;
    return atoms;
}

// Interns the index texts at start-up and frees every atom at exit.
struct AtomLifetime {
    AtomLifetime() { ESContext::internIndexAtoms(); }
    ~AtomLifetime() { ESContext::releaseAtoms(); }
};
AtomLifetime atomLifetime;

} // namespace

ESAtom* ESContext::intern(const QString& text)
{
    AtomStore& s = store();
    auto it = s.names.constFind(text);
    if (it != s.names.constEnd())
        return it.value();
    auto* atom = new ESAtom(uint32_t(s.table.size()), text);
    s.table.push_back(atom);
    s.names.insert(text, atom);
    return atom;
}

ESAtom* ESContext::atomAt(uint32_t index)
{
    AtomStore& s = store();
    return index < s.table.size() ? s.table[index] : nullptr;
}

uint32_t ESContext::atomCount()
{
    return uint32_t(store().table.size());
}

ESAtom* ESContext::indexAtom(uint32_t index)
{
    if (index < 100 && store().indexCache[index])
        return store().indexCache[index];
    return intern(QString::number(index));
}

ESAtom* ESContext::indexAtom(int32_t index)
{
    if (index >= 0)
        return indexAtom(uint32_t(index));
    return intern(QString::number(index));
}

void ESContext::internIndexAtoms()
{
    AtomStore& s = store();
    for (int i = 0; i < 100; ++i)
        s.indexCache[i] = intern(QString::number(i));
}

void ESContext::releaseAtoms()
{
    AtomStore& s = store();
    for (ESAtom*& a : s.indexCache)
        a = nullptr;
    for (ESAtom* a : s.table)
        delete a;
    s.table.clear();
    s.names.clear();
}
