/*
 * Exercises the object model in memory: scopes and symbols, module tables, numbered alias and
 * marker tables, marking, and pool release. Tests create nodes directly and compare the resulting
 * links by pointer, which works for names because equal text interns to one pointer. Marking
 * spreads from a symbol through its value to the symbols used there, and from an item to its
 * fragment, with the mark number identifying the pass.
 */
#include "ModelFixture.h"
#include "core/HException.h"
#include "objfmt/ZelkLinkContext.h"
#include "objfmt/ZelkType.h"

#include <vector>

class NodeTest : public ModelTest { };

TEST_F(NodeTest, ScopesKeepTheLaterOfTwoNames)
{
    auto* scope = new ZelkScope;
    ZelkSymbol* first = symbol("x");
    ZelkSymbol* second = symbol("x");
    first->setScope(scope);
    second->setScope(scope);
    EXPECT_EQ(scope->symbols.size(), 1u);
    EXPECT_EQ(scope->symbols[name("x")], second);

    // The displaced symbol still has its first owner, and a symbol with an owner ignores a further
    // setScope: neither its owner nor the other scope changes.
    auto* other = new ZelkScope;
    first->setScope(other);
    EXPECT_EQ(first->ownerScope, scope);
    EXPECT_TRUE(other->symbols.empty());
}

TEST_F(NodeTest, ChildScopesJoinTheirParent)
{
    auto* module = new ZelkModule;
    // A scope joins its parent either through this constructor or later through setScope, as block
    // does. A nameless scope appears among the children but not in the symbol table.
    auto* function = new ZelkScope(module, nullptr, nullptr);
    auto* block = new ZelkScope;
    block->setScope(function);
    EXPECT_EQ(module->children.size(), 1u);
    EXPECT_EQ(function->children.front(), block);
    EXPECT_EQ(block->ownerScope, function);
    EXPECT_TRUE(function->symbols.empty());
    EXPECT_EQ(module->scopeKind, scopeKindModule);
    EXPECT_EQ(function->scopeKind, scopeKindBlock);
    releaseModulePool(module);
}

TEST_F(NodeTest, ModuleTables)
{
    auto* module = new ZelkModule;
    ZelkSection* older = module->newSection(name("CODE"));
    // A repeated section name makes a second section, and lookup finds the newer one; a repeated
    // library name is dropped.
    ZelkSection* newer = module->newSection(name("CODE"));
    EXPECT_NE(older, newer);
    EXPECT_EQ(module->findSection(name("CODE")), newer);
    EXPECT_EQ(module->findSection(name("DATA")), nullptr);
    module->addLibrary(name("libc"));
    module->addLibrary(name("libc"));
    EXPECT_EQ(module->libraries.size(), 1u);
    module->setAttribute(name("dependencies"), name("a.s;b.h"));
    EXPECT_EQ(module->attribute(name("dependencies")), name("a.s;b.h"));
    EXPECT_EQ(module->attribute(name("other")), nullptr);
    EXPECT_EQ(module->linkOrderPriority, 10);
    releaseModulePool(module);
}

TEST_F(NodeTest, AliasTable)
{
    ZelkAliasTable table;
    ZelkSymbol* s = symbol("s");
    table.define(2, s);
    // The table grows to the highest number plus one: defining 2 gives size 3, defining 5 gives
    // size 6.
    EXPECT_EQ(table.size(), 3u);
    table.define(5, s);
    EXPECT_EQ(table.size(), 6u);
    EXPECT_EQ(table.lookup(5), s);
    try {
        table.define(5, s);
        FAIL();
    } catch (const HException& e) {
        EXPECT_EQ(e.message, "bad object file: alias defined more than once");
    }
    // 3 is an empty slot inside the table and 7 lies past its end; both give the same error.
    for (uint32_t missing : { 3u, 7u }) {
        try {
            table.lookup(missing);
            FAIL();
        } catch (const HException& e) {
            EXPECT_EQ(e.message, "bad object file: alias not defined");
        }
    }
    table.define(4, nullptr); // an empty slot may be defined later
    table.define(4, s);
    EXPECT_EQ(table.lookup(4), s);

    // The constructor argument is an exclusive limit, so number 10 is already refused.
    ZelkAliasTable small(10);
    EXPECT_THROW(small.define(10, s), HException);
}

TEST_F(NodeTest, MarkerTableMakesOnlyTheNamedEntry)
{
    ZelkMarkerTable table;
    ZelkMarker* three = table.get(3);
    EXPECT_EQ(table.size(), 4u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(table.at(i), nullptr);
    EXPECT_EQ(table.get(3), three);
    EXPECT_EQ(three->address, -1);
    EXPECT_EQ(three->markerNumber, -1);
}

TEST_F(NodeTest, MarkingCallsTheUndefinedSymbolHookOncePerPass)
{
    int calls = 0;
    ZelkLinkContext context;
    // mark takes no context argument; the hook is reached through the context this object makes
    // current, so it must live as long as the marking.
    ZelkLinkContextScope current(context);
    context.undefinedSymbolHook = [&calls](ZelkSymbol*) { ++calls; };
    ZelkSymbol* undefined = symbol("u");
    ZelkSymbol* user = symbol("user");
    // The value names the undefined symbol twice, yet one pass reports it once. Repeating pass 1
    // adds nothing, while pass 2 reports it again.
    user->setValue(makeBinaryExpr(opAdd, ref(undefined), ref(undefined)));
    user->mark(1);
    EXPECT_EQ(calls, 1);
    user->mark(1);
    EXPECT_EQ(calls, 1);
    user->mark(2);
    EXPECT_EQ(calls, 2);
}

TEST_F(NodeTest, MarkingAnItemKeepsItsFragment)
{
    auto* section = new ZelkSection(name("CODE"));
    auto* kept = new ZelkDefBytesInsn(constant(1), 1);
    auto* neighbour = new ZelkDefBytesInsn(constant(2), 1);
    section->addInsn(kept);
    section->addInsn(neighbour);
    // Items added from here on belong to the new fragment, so marking kept reaches neighbour but
    // neither other nor the section itself.
    ZelkFragment* second = section->newFragment();
    auto* other = new ZelkDefBytesInsn(constant(3), 1);
    section->addInsn(other);
    EXPECT_EQ(other->fragment, second);
    kept->mark(7);
    EXPECT_EQ(neighbour->markValue, 7);
    EXPECT_NE(other->markValue, 7);
    EXPECT_NE(section->markValue, 7);
}

TEST_F(NodeTest, SymbolTakesTheTypeOfItsValue)
{
    auto* value = constant(4);
    ZelkType* type = new ZelkSimpleType(typeTagInt, 2);
    // The type has to be on the value before setValue, which is when the symbol picks it up.
    value->objectType = type;
    ZelkSymbol* s = symbol("s");
    s->setValue(value);
    EXPECT_EQ(s->objectType, type);
}

TEST_F(NodeTest, ReleasingAModulePoolFreesItsNodes)
{
    auto* module = new ZelkModule;
    // Sections and items now come from the module's own pool. The module itself was created before
    // the switch, so its pool field can still be read after the release.
    ObjectPool* saved = setCurrentPool(module->pool);
    for (int i = 0; i < 1000; ++i)
        module->newSection(internStdString("S" + std::to_string(i), 2))
            ->addInsn(new ZelkFillInsn(1, 0));
    // Restored before the release, or the current pool would be one that has been freed.
    setCurrentPool(saved);
    EXPECT_GT(module->pool->chunkCapacity(), 0u);
    releaseModulePool(module);
    EXPECT_EQ(module->pool, nullptr);
}

TEST_F(NodeTest, MarkingFollowsChainsOfAnyLength)
{
    std::vector<ZelkSymbol*> chain { symbol("m0") };
    for (int i = 1; i < 200000; ++i) {
        auto* next = new ZelkSymbol(internStdString("m" + std::to_string(i), 2));
        // Each symbol's value is its predecessor plus 1, so marking the last must travel 199999
        // links to m0. One nested call per link could exhaust the stack.
        next->setValue(makeBinaryExpr(opAdd, ref(chain.back()), constant(1)));
        chain.push_back(next);
    }
    chain.back()->mark(9);
    for (ZelkSymbol* s : chain)
        ASSERT_EQ(s->markValue, 9);
}
