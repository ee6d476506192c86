/*
 * Checks the text that each kind of type gives as its name, along with sizes and field lookup.
 * name() builds the text from the types a type refers to and keeps it as an interned string, so
 * the order in which types are asked can matter. The later tests tie structures and pointers into
 * cycles, where "{...}" stands for a type whose text is still being built.
 */
#include "ModelFixture.h"
#include "objfmt/ZelkType.h"

class TypeTest : public ModelTest {
protected:
    static std::string text(ZelkType* type) { return type->name()->str(); }
    // Member initialisers run after ModelTest's constructor but before any SetUp(), so these types
    // can rely only on what the constructor has prepared.
    ZelkType* int2 = new ZelkSimpleType(typeTagInt, 2);
    ZelkType* byte = new ZelkSimpleType(typeTagUnsigned, 1);
};

TEST_F(TypeTest, BaseTypes)
{
    EXPECT_EQ(text(int2), "INT(2)");
    // A character type has no text of its own; it reads like an unsigned type of the same size.
    EXPECT_EQ(text(new ZelkSimpleType(typeTagChar, 1)), "UNSIGNED(1)");
    EXPECT_EQ(text(byte), "UNSIGNED(1)");
    EXPECT_EQ(text(new ZelkFloatType(4)), "FLOAT(4)");
    EXPECT_EQ(text(new ZelkUntypedType(0)), "VOID");
    EXPECT_EQ(int2->size, 2);
    EXPECT_TRUE(int2->isSimple());
    EXPECT_FALSE((new ZelkUntypedType(0))->isSimple());
    // The text is computed once and then kept as the name.
    EXPECT_EQ(int2->name(), int2->objectName);
}

TEST_F(TypeTest, CompositeSizesAndTexts)
{
    auto* array = new ZelkArrayType(int2, 10);
    EXPECT_EQ(array->size, 20);
    EXPECT_EQ(text(array), "INT(2)[10]");
    EXPECT_EQ(array->elementType(), int2);
    // Each array appends its own count after the element's text, so the outermost comes last:
    // three arrays of ten INT(2), 3 * 20 = 60 bytes.
    EXPECT_EQ(text(new ZelkArrayType(array, 3)), "INT(2)[10][3]");
    EXPECT_EQ((new ZelkArrayType(array, 3))->size, 60);

    auto* counted = new ZelkCountedArrayType(byte, 7, int2);
    // The size is that of the count's type, one byte; neither the elements nor the 7 enters into
    // it.
    EXPECT_EQ(counted->size, 1);
    EXPECT_EQ(text(counted), "INT(2)::[UNSIGNED(1)]");

    EXPECT_EQ(text(new ZelkPtrType(int2, 2)), "INT(2)*");

    auto* structure = new ZelkStrucType(nullptr);
    structure->addField(new ZelkStaticField(name("a"), int2, constant(0)));
    auto* b = new ZelkDynamicField(name("b"), new ZelkPtrType(byte, 2));
    b->bitOffset = 16;
    b->bitWidth = 16;
    structure->addField(b);
    structure->size = 4;
    // A semicolon separates fields and does not follow the last one. Bit offsets and widths leave
    // no trace in the text, nor do static offsets.
    EXPECT_EQ(text(structure), "{ INT(2) a; UNSIGNED(1)* b }");
    EXPECT_EQ(text(new ZelkStrucType(nullptr)), "{  }");

    auto* qualified = new ZelkQualifiedType(array, 107);
    EXPECT_EQ(qualified->size, 20);
    // The qualifier adds nothing to the text, and interning makes the two names the same pointer.
    EXPECT_EQ(qualified->name(), array->name());
}

TEST_F(TypeTest, FunctionTexts)
{
    auto* function = new ZelkFunctionType;
    EXPECT_EQ(text(function), "()");
    auto* withParameters = new ZelkFunctionType;
    ZelkSymbol* p = symbol("p");
    p->objectType = int2;
    ZelkSymbol* q = symbol("q");
    q->objectType = byte;
    withParameters->addParamIn(p);
    withParameters->addParamIn(q);
    // Only the parameters' types are printed, not the symbols' names. The arrow appears once there
    // is an output parameter.
    EXPECT_EQ(text(withParameters), "(INT(2), UNSIGNED(1))");
    auto* withResult = new ZelkFunctionType;
    withResult->addParamIn(p);
    withResult->addParamOut(q);
    EXPECT_EQ(text(withResult), "(INT(2))->(UNSIGNED(1))");
    auto* structure = new ZelkStrucType(name("Point"));
    auto* member = new ZelkMemberFunctionType(structure);
    member->addParamIn(p);
    EXPECT_EQ(text(member), "Point::(INT(2))");
    EXPECT_TRUE(member->isFunction());
    EXPECT_TRUE(member->isMemberFunction());
    EXPECT_FALSE(function->isMemberFunction());
}

TEST_F(TypeTest, AGivenNameWinsOverTheText)
{
    auto* structure = new ZelkStrucType(nullptr);
    // The name is given before name() is first called, as that call would keep the field text
    // instead.
    structure->objectName = name("struct point");
    structure->addField(new ZelkStaticField(name("x"), int2, constant(0)));
    EXPECT_EQ(text(structure), "struct point");
    EXPECT_EQ(text(new ZelkPtrType(structure, 2)), "struct point*");
}

TEST_F(TypeTest, FindFieldComparesIdentity)
{
    auto* structure = new ZelkStrucType(nullptr);
    auto* field = new ZelkStaticField(name("x"), int2, constant(0));
    structure->addField(field);
    EXPECT_EQ(structure->findField(name("x")), field);
    EXPECT_EQ(structure->findField(name("y")), nullptr);
    const InternedString lookalike { 0, "x", 1, nullptr };
    // The text and length match, but the record lies at another address, so names passed to
    // findField() must come from the interning table.
    EXPECT_EQ(structure->findField(&lookalike), nullptr);
    EXPECT_EQ(int2->findField(name("x")), nullptr);
}

namespace {

// An unnamed structure { next: pointer to itself; v: INT(2) } and its pointer.
struct SelfReference {
    ZelkStrucType* structure;
    ZelkPtrType* pointer;
};

SelfReference makeSelfReference(ZelkType* int2)
{
    auto* structure = new ZelkStrucType(nullptr);
    // Structure and pointer need each other, so the pointer starts without a target and is
    // completed once the structure exists.
    auto* pointer = new ZelkPtrType(nullptr, 2);
    pointer->target = structure;
    structure->addField(new ZelkStaticField(internCString("next", 2), pointer, newConstExpr(0)));
    structure->addField(new ZelkStaticField(internCString("v", 2), int2, newConstExpr(2)));
    return { structure, pointer };
}

} // namespace

TEST_F(TypeTest, ASelfReferenceIsPrintedOnceAndStably)
{
    const SelfReference first = makeSelfReference(int2);
    EXPECT_EQ(text(first.structure), "{ {...}* next; INT(2) v }");
    // While the structure was being printed, its field read "{...}*". That shortened text must not
    // stay as the pointer's name, or it would turn up here.
    EXPECT_EQ(text(first.pointer), "{ {...}* next; INT(2) v }*");

    // Asking the pointer first gives the same texts.
    const SelfReference second = makeSelfReference(int2);
    EXPECT_EQ(text(second.pointer), "{ {...}* next; INT(2) v }*");
    EXPECT_EQ(text(second.structure), "{ {...}* next; INT(2) v }");
    EXPECT_EQ(second.structure->name(), first.structure->name());
}

TEST_F(TypeTest, MutuallyReferringStructuresTerminate)
{
    auto* a = new ZelkStrucType(nullptr);
    auto* b = new ZelkStrucType(nullptr);
    auto* toA = new ZelkPtrType(a, 2);
    auto* toB = new ZelkPtrType(b, 2);
    a->addField(new ZelkStaticField(name("b"), toB, constant(0)));
    b->addField(new ZelkStaticField(name("a"), toA, constant(0)));
    // The order of these checks matters. Asked first, b would start the cycle itself and read "{ {
    // {...}* b }* a }".
    EXPECT_EQ(text(a), "{ { {...}* a }* b }");
    // b's text takes a's kept text, in which the inner reference is to a.
    EXPECT_EQ(text(b), "{ { { {...}* a }* b }* a }");
    EXPECT_EQ(text(toA), "{ { {...}* a }* b }*");
}

TEST_F(TypeTest, APointerToItselfTerminates)
{
    auto* pointer = new ZelkPtrType(nullptr, 2);
    pointer->target = pointer;
    EXPECT_EQ(text(pointer), "{...}*");
}
