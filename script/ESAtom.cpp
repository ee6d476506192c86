// The process-wide atom store and the constant values. Both are made during static
// initialisation, before any context exists, and are shared by every context.
#include "script/ESContext.h"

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

// The element index a text names: canonical decimal digits of a value below 2^31 - 1.
int32_t elementIndexOf(QStringView text)
{
    const qsizetype n = text.size();
    if (n == 0 || n > 10 || (n > 1 && text[0] == u'0'))
        return -1;
    int64_t value = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value < 2147483647 ? int32_t(value) : -1;
}

// Short texts are hashed whole; of a long one a fixed number of its characters, so that
// interning the result of appending to a long string does not read all of it again.
size_t textHash(QStringView text)
{
    const size_t n = size_t(text.size());
    const char16_t* p = text.utf16();
    uint64_t h = 0xcbf29ce484222325ull ^ (uint64_t(n) * 0x9E3779B97F4A7C15ull);
    auto add = [&h](char16_t c) { h = (h ^ c) * 0x100000001b3ull; };
    if (n <= 128) {
        for (size_t i = 0; i < n; ++i)
            add(p[i]);
    } else {
        for (size_t i = 0; i < 32; ++i)
            add(p[i]);
        const size_t step = (n - 64) / 64 + 1;
        for (size_t i = 32; i < n - 32; i += step)
            add(p[i]);
        for (size_t i = n - 32; i < n; ++i)
            add(p[i]);
    }
    h ^= h >> 29;
    h *= 0xbf58476d1ce4e5b9ull;
    h ^= h >> 32;
    return size_t(h);
}

// An open-addressing set of atoms keyed by their text.
class AtomTable {
public:
    ESAtom* find(QStringView text, size_t hash) const
    {
        if (entries.empty())
            return nullptr;
        const size_t mask = entries.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            ESAtom* a = entries[i];
            if (!a)
                return nullptr;
            if (a->hash == hash && QStringView(a->text) == text)
                return a;
        }
    }

    void insert(ESAtom* atom)
    {
        if (2 * (count + 1) > entries.size())
            grow();
        place(atom);
        ++count;
    }

    // Removes by shifting the following entries of the run back, so no tombstones remain.
    void erase(ESAtom* atom)
    {
        const size_t mask = entries.size() - 1;
        size_t i = atom->hash & mask;
        while (entries[i] != atom)
            i = (i + 1) & mask;
        entries[i] = nullptr;
        --count;
        for (size_t j = (i + 1) & mask; entries[j]; j = (j + 1) & mask) {
            ESAtom* moved = entries[j];
            const size_t home = moved->hash & mask;
            // The entry stays when its home lies cyclically in (i, j].
            const bool stays = i <= j ? (home > i && home <= j) : (home > i || home <= j);
            if (!stays) {
                entries[i] = moved;
                entries[j] = nullptr;
                i = j;
            }
        }
    }

    template <typename F> void forEach(F f) const
    {
        for (ESAtom* a : entries)
            if (a)
                f(a);
    }

    void clear()
    {
        entries.clear();
        count = 0;
    }

private:
    void place(ESAtom* atom)
    {
        const size_t mask = entries.size() - 1;
        size_t i = atom->hash & mask;
        while (entries[i])
            i = (i + 1) & mask;
        entries[i] = atom;
    }

    void grow()
    {
        std::vector<ESAtom*> old;
        old.swap(entries);
        entries.assign(old.empty() ? 1024 : old.size() * 2, nullptr);
        for (ESAtom* a : old)
            if (a)
                place(a);
    }

    std::vector<ESAtom*> entries;
    size_t count = 0;
};

struct AtomStore {
    AtomTable names;
    // The atoms that live until the program ends, by index.
    std::vector<ESAtom*> table;
    ESAtom* indexCache[100] = {};
    uint64_t nextOrder = 0;
    uint32_t epoch = 1;
    bool released = false;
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

void keepForGood(AtomStore& s, ESAtom* atom)
{
    atom->owner = nullptr;
    atom->index = uint32_t(s.table.size());
    s.table.push_back(atom);
}

ESAtom* makeAtom(AtomStore& s, QString&& text, size_t hash)
{
    auto* atom = new ESAtom(ESAtom::noIndex, QString());
    atom->text = std::move(text);
    atom->hash = hash;
    atom->elementIndex = elementIndexOf(atom->text);
    atom->order = s.nextOrder++;
    s.names.insert(atom);
    return atom;
}

} // namespace

ESAtom::ESAtom(uint32_t i, const QString& t)
    : index(i)
    , text(t)
    , elementIndex(elementIndexOf(t))
{
}

ESAtom* ESContext::intern(const QString& text)
{
    AtomStore& s = store();
    const size_t hash = textHash(text);
    if (ESAtom* found = s.names.find(text, hash)) {
        // The caller may keep the pointer anywhere, so the atom must stay.
        if (found->owner)
            keepForGood(s, found);
        return found;
    }
    ESAtom* atom = makeAtom(s, QString(text), hash);
    keepForGood(s, atom);
    return atom;
}

ESAtom* ESContext::internText(QString text)
{
    AtomStore& s = store();
    const size_t hash = textHash(text);
    if (ESAtom* found = s.names.find(text, hash)) {
        // An atom that two contexts use cannot be freed by either collector alone.
        if (found->owner && found->owner != this)
            keepForGood(s, found);
        return found;
    }
    const size_t bytes = sizeof(ESAtom) + size_t(text.size()) * 2 + 32;
    ESAtom* atom = makeAtom(s, std::move(text), hash);
    atom->owner = this;
    ownedAtoms.push_back(atom);
    noteAllocation(bytes);
    return atom;
}

ESAtom* ESContext::findAtom(const QString& text)
{
    return store().names.find(text, textHash(text));
}

void ESContext::freeAtom(ESAtom* atom)
{
    store().names.erase(atom);
    delete atom;
}

uint32_t ESContext::nextCollectionEpoch()
{
    AtomStore& s = store();
    if (++s.epoch == 0)
        s.epoch = 1;
    return s.epoch;
}

bool ESContext::atomsReleased()
{
    return store().released;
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

ESAtom* ESContext::indexName(uint32_t index)
{
    if (index < 100 && store().indexCache[index])
        return store().indexCache[index];
    return internText(QString::number(index));
}

ESAtom* ESContext::existingIndexName(uint32_t index)
{
    if (index < 100 && store().indexCache[index])
        return store().indexCache[index];
    return findAtom(QString::number(index));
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
    s.names.forEach([](ESAtom* a) { delete a; });
    s.names.clear();
    s.table.clear();
    s.released = true;
}
