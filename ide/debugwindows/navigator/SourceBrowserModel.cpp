/*
 * Keeps the tree of declarations: nodes are entered by kind, found by name or signature, and taken
 * out again by file. A container owns its variables, functions and namespaces, while its class and
 * structure entries are plain pointers to nodes held in the root's adopted list. A function sits
 * in three indexes at once, which addObject fills and removeMethod empties together. removeFile is
 * the way back: it clears places, takes out nodes left without one, then has forget drop the
 * remaining pointers before the nodes are freed.
 */
#include "ide/debugwindows/navigator/SourceBrowserModel.h"

#include <QSet>
#include <QVarLengthArray>
#include <QtDebug>

#include <algorithm>
#include <atomic>

// The counter starts at 0 and the value before the addition is raised by one, so the first node
// gets 1. Relaxed order is enough, since the number has to be unique but orders no other memory.
quint64 SourceBrowserObject::nextSerial()
{
    static std::atomic<quint64> last { 0 };
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

// A plain node equals nothing, not even itself; the kinds that can be compared override this.
bool SourceBrowserObject::matches(const SourceBrowserObject*) const
{
    return false;
}

// The result also becomes the scope of whatever addObject enters below this node: scope "N" and
// name "C" give "N.C", and a member f of it then answers "N.C.f".
QString SourceBrowserObject::qualifiedName() const
{
    return scope.isEmpty() ? name : scope + QLatin1Char('.') + name;
}

bool SourceBrowserVariable::matches(const SourceBrowserObject* other) const
{
    // Functions pass this cast too, because their class derives from the variable's. A null other
    // fails it and gives false.
    return dynamic_cast<const SourceBrowserVariable*>(other) && other->name == name;
}

namespace {

// Whether simplified() would leave the text as it is: single blanks between words only.
bool isSimplified(QStringView text)
{
    // Must come first: front() and back() need at least one character.
    if (text.isEmpty())
        return true;
    if (text.front().isSpace() || text.back().isSpace())
        return false;
    bool blank = false;
    for (const QChar c : text) {
        if (!c.isSpace()) {
            blank = false;
            continue;
        }
        // A second blank in a row, or a tab or line break in place of a blank, is what
        // simplified() would rewrite.
        if (blank || c != QLatin1Char(' '))
            return false;
        blank = true;
    }
    return true;
}

} // namespace

// Puts the name back where the declarator had it. Type "int ( *)(char )" with position 7 and name
// "fp" is cut after "int ( *" and gives "int ( *fp)(char )". A position at the end of the type, or
// -1, puts the name behind it.
QString SourceBrowserArgument::text() const
{
    const bool inside = namePosition >= 0 && namePosition < type.size();
    QString text;
    text.reserve(type.size() + name.size() + 1);
    if (inside)
        text += QStringView(type).left(namePosition);
    else
        (text += type) += QLatin1Char(' ');
    // Takes back the blank just added after a pointer or reference sign: "char * " becomes "char
    // *", and the name s then gives "char *s".
    if (text.endsWith(QLatin1String("* ")) || text.endsWith(QLatin1String("& ")))
        text.chop(1);
    text += name;
    if (inside)
        text += QStringView(type).mid(namePosition);
    // An argument without a name still ends in the added blank, "int ", so it takes the slower way
    // and comes out as "int".
    return isSimplified(text) ? text : text.simplified();
}

// Builds the argument texts first so that the result is allocated once. The size is an upper
// bound, as a separator is counted for the last argument as well: "f(int a, char *s)" has 17
// characters and 19 are reserved.
QString SourceBrowserMethod::displayName() const
{
    QVarLengthArray<QString, 4> texts;
    qsizetype size = name.size() + 2;
    for (const SourceBrowserArgument& argument : arguments) {
        texts.append(argument.text());
        size += texts.back().size() + 2;
    }
    QString text;
    text.reserve(size);
    text += name;
    text += QLatin1Char('(');
    for (qsizetype i = 0; i < texts.size(); ++i) {
        if (i)
            text += QLatin1String(", ");
        text += texts[i];
    }
    text += QLatin1Char(')');
    return text;
}

// The counts are compared before the types, so the loop can index both lists with i. The return
// type takes no part, which lets a definition find its declaration by name and arguments.
bool SourceBrowserMethod::matches(const SourceBrowserObject* other) const
{
    const auto* method = dynamic_cast<const SourceBrowserMethod*>(other);
    if (!method || method->name != name || method->arguments.size() != arguments.size())
        return false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments[i].type != method->arguments[i].type)
            return false;
    }
    return true;
}

void SourceBrowserMethod::copyFrom(const SourceBrowserMethod* other)
{
    type = other->type;
    namePosition = other->namePosition;
    isStatic = other->isStatic;
    isConst = other->isConst;
    isVirtual = other->isVirtual;
    // Appends to the arguments already there, so this method must start without any if it is to
    // end with just those of the other.
    arguments.append(other->arguments);
}

SourceBrowserContainer::SourceBrowserContainer() = default;

// Classes and structures are left alone here. They belong to the adopted list, whose own
// destruction frees them on the root; deleting them through the dictionaries as well would free
// them twice.
SourceBrowserContainer::~SourceBrowserContainer()
{
    qDeleteAll(variables_);
    qDeleteAll(methods_);
    qDeleteAll(namespaces_);
}

bool SourceBrowserContainer::addObject(SourceBrowserObject* node)
{
    // Only the cast the kind asks for: nodes are entered by the thousand.
    const bool holder = node->kind == Class || node->kind == Structure || node->kind == Namespace;
    auto* container = holder ? dynamic_cast<SourceBrowserContainer*>(node) : nullptr;
    auto* method = node->kind == Variable || node->kind == Method
        ? dynamic_cast<SourceBrowserMethod*>(node)
        : nullptr;
    // Stays null when the node is really a function, so a function whose kind says Variable is
    // refused below.
    auto* variable
        = node->kind == Variable && !method ? dynamic_cast<SourceBrowserVariable*>(node) : nullptr;
    const bool known = (holder && container) || (node->kind == Variable && variable)
        || (node->kind == Method && method);
    // The refusal comes before the first change, so a refused node goes back to the caller with
    // its scope untouched.
    if (!known) {
        qDebug("Problem in SourceBrowserContainer::addObject");
        return false;
    }
    // A container without a name or scope leaves the node's scope as it came; the parser relies on
    // this when it enters a class in the root with a scope already set.
    const QString qualified = qualifiedName();
    if (!qualified.isEmpty())
        node->scope = qualified;
    switch (node->kind) {
    case Class:
        // The same class met again (a reopened namespace) is named once.
        if (!classes_.contains(node->name, container))
            classes_.insert(node->name, container);
        break;
    case Structure:
        if (!structures_.contains(node->name, container))
            structures_.insert(node->name, container);
        break;
    case Namespace:
        // There is no check for a second entry here. The container deletes what this dictionary
        // holds, so the caller must first look the name up, as the parser does, and never enter
        // one node twice.
        namespaces_.insert(node->name, container);
        break;
    case Variable:
        variables_.insert(node->name, variable);
        break;
    case Method:
        methods_.append(method);
        methodsByName[method->name].append(method);
        // The key is the text at this moment. Name and arguments must not change while the
        // function is entered, or removeMethod would look under another key and leave a dangling
        // pointer behind.
        methodsBySignature.insert(method->displayName(), method);
        break;
    }
    return true;
}

// Call it once for a node: each entry frees its node, so a second one would free it again.
void SourceBrowserContainer::adopt(SourceBrowserContainer* node)
{
    adopted.emplace_back(node);
}

// Looks only among the functions of that name and answers the first equal one in the order added,
// or null.
SourceBrowserMethod* SourceBrowserContainer::findEqualMethod(
    const SourceBrowserMethod* method) const
{
    for (SourceBrowserMethod* m : methodsByName.value(method->name)) {
        if (m->matches(method))
            return m;
    }
    return nullptr;
}

// A function this container does not hold is neither removed nor deleted. Both keys are read from
// the function itself, so the delete has to come last.
void SourceBrowserContainer::removeMethod(SourceBrowserMethod* method)
{
    if (!methods_.removeOne(method))
        return;
    methodsBySignature.remove(method->displayName(), method);
    const auto named = methodsByName.find(method->name);
    if (named != methodsByName.end()) {
        named->removeOne(method);
        // No empty list stays behind under a name whose last overload went.
        if (named->isEmpty())
            methodsByName.erase(named);
    }
    delete method;
}

QList<SourceBrowserMethod*> SourceBrowserContainer::methodsNamed(const QString& name) const
{
    return methodsByName.value(name);
}

SourceBrowserVariable* SourceBrowserContainer::findVariable(const QString& name) const
{
    return variables_.value(name);
}

bool SourceBrowserContainer::hasClass(const QString& name) const
{
    return classes_.contains(name);
}

SourceBrowserContainer* SourceBrowserContainer::findClass(const QString& name) const
{
    return classes_.value(name);
}

SourceBrowserContainer* SourceBrowserContainer::findStructure(const QString& name) const
{
    return structures_.value(name);
}

SourceBrowserContainer* SourceBrowserContainer::findNamespace(const QString& name) const
{
    return namespaces_.value(name);
}

// The key is the whole display text with argument names, "f(int a, char *s)"; the same function
// with other argument names is found by findEqualMethod, not here.
SourceBrowserMethod* SourceBrowserContainer::findMethodBySignature(const QString& displayName) const
{
    return methodsBySignature.value(displayName);
}

void SourceBrowserContainer::addBaseClass(std::unique_ptr<SourceBrowserBaseClass> base)
{
    baseClasses_.push_back(std::move(base));
}

namespace {

enum class Verdict { Keep, Remove };

// Decides whether a node outlives the file. One declared in a.h and defined in a.cpp loses its
// definition place when a.cpp goes and stays; when a.h goes next, no other place is left and the
// verdict is Remove. A node that does not mention the path is kept as it is.
Verdict forgetPlace(SourceBrowserObject* node, const QString& path)
{
    if (node->declarationFile == path) {
        if (node->definitionFile.isEmpty() || node->definitionFile == path)
            return Verdict::Remove;
        node->declarationFile.clear();
        node->declarationLine = node->declarationEndLine = -1;
    } else if (node->definitionFile == path) {
        if (node->declarationFile.isEmpty())
            return Verdict::Remove;
        node->definitionFile.clear();
        node->definitionLine = node->definitionEndLine = -1;
    }
    return Verdict::Keep;
}

// Removes the entries whose node the verdict removes; owned ones are deleted, the others
// are handed to gone.
template <typename T>
bool forgetEntries(QMultiMap<QString, T*>& map, const QString& path, bool owned,
    QList<SourceBrowserContainer*>* gone)
{
    bool removed = false;
    for (auto it = map.begin(); it != map.end();) {
        if (forgetPlace(it.value(), path) == Verdict::Keep) {
            ++it;
            continue;
        }
        T* node = it.value();
        // erase() answers the entry after the removed one, so the loop must not step on by itself;
        // the node was read first because the iterator is invalid from here.
        it = map.erase(it);
        removed = true;
        // The test for the type is made at compile time, since a variable could not be appended to
        // a list of containers.
        if (owned)
            delete node;
        else if constexpr (std::is_same_v<T, SourceBrowserContainer>)
            gone->append(node);
    }
    return removed;
}

} // namespace

void SourceBrowserContainer::removeFile(const QString& path)
{
    bool removed = false;
    // A copy, because removeMethod takes entries out of methods_ while the loop runs.
    const QList<SourceBrowserMethod*> functions = methods_;
    for (SourceBrowserMethod* m : functions) {
        if (forgetPlace(m, path) == Verdict::Remove) {
            removeMethod(m);
            removed = true;
        }
    }
    QList<SourceBrowserContainer*> gone;
    removed |= forgetEntries(variables_, path, true, &gone);
    // Classes and structures are only noted in gone: other containers may still point to them, and
    // forget needs them alive while it looks for those pointers.
    removed |= forgetEntries(structures_, path, false, &gone);
    removed |= forgetEntries(classes_, path, false, &gone);
    removed |= forgetEntries(namespaces_, path, true, &gone);
    if (declarationFile == path) {
        // Both lines read the dictionaries that reset() empties, so they have to run before it.
        removed |= !variables_.isEmpty() || !structures_.isEmpty();
        gone.append(structures_.values());
        reset();
    } else if (definitionFile == path) {
        definitionFile.clear();
        definitionLine = definitionEndLine = -1;
    }
    // The walk over the whole tree is spared when nothing was taken out.
    if (removed)
        forget(gone);
}

// Variables are deleted but structures merely dropped from the dictionary, as the root owns them.
// Functions, classes and namespaces stay.
void SourceBrowserContainer::reset()
{
    qDeleteAll(variables_);
    variables_.clear();
    structures_.clear();
    baseClasses_.clear();
    declarationFile.clear();
    declarationLine = declarationEndLine = -1;
}

// The check of seen lets a container named in several places be walked once and ends the recursion
// should containers name each other in a ring.
void SourceBrowserContainer::collect(QSet<SourceBrowserContainer*>& seen)
{
    if (seen.contains(this))
        return;
    seen.insert(this);
    for (auto* map : { &classes_, &structures_, &namespaces_ }) {
        for (SourceBrowserContainer* c : std::as_const(*map))
            c->collect(seen);
    }
}

void SourceBrowserContainer::dropReferences(const QList<SourceBrowserContainer*>& gone)
{
    if (gone.isEmpty())
        return;
    const QSet<SourceBrowserContainer*> goneSet(gone.begin(), gone.end());
    QSet<SourceBrowserContainer*> containers;
    // The walk also enters nodes of gone that some container still names, so they must not have
    // been freed yet.
    collect(containers);
    for (SourceBrowserContainer* c : std::as_const(containers)) {
        for (auto* map : { &c->classes_, &c->structures_ }) {
            for (auto it = map->begin(); it != map->end();)
                it = goneSet.contains(it.value()) ? map->erase(it) : std::next(it);
        }
    }
}

void SourceBrowserContainer::forget(const QList<SourceBrowserContainer*>& gone)
{
    // The nodes taken off the root go from every container that still names them, and
    // whatever no container names any more (a structure of a namespace that went) is
    // freed with them.
    dropReferences(gone);
    // A second walk is needed: only now, with the pointers to the gone nodes erased, does it miss
    // them.
    QSet<SourceBrowserContainer*> reachable;
    collect(reachable);
    // The order in which the nodes are freed does not matter, because a container's destructor
    // never touches the classes and structures it names.
    std::erase_if(adopted, [&](const std::unique_ptr<SourceBrowserContainer>& node) {
        return !reachable.contains(node.get());
    });
}
