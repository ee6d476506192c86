// Structures, unions, fields and procedures.

#include "tools/assembler/AssemblerCore.h"

#include "objfmt/ZelkExpr.h"
#include "objfmt/ZelkType.h"

#include <algorithm>
#include <climits>

namespace {

// Opens a structure or union. The flag chosen at registration goes into the pushed scope, where
// the field directive reads it to place fields one after another or on top of each other.
class HAsStrucDirective : public HAsParser {
public:
    HAsStrucDirective(Assembler& assembler, bool isUnion)
        : HAsParser(assembler)
        , isUnion(isUnion)
    {
    }
    void action() override
    {
        // The innermost scope has to be the module itself, so this refuses a structure inside an
        // open procedure as well as one inside another structure.
        if (as.scopes.back() != as.module()) {
            as.error() << "structures must be declared at outermost level" << std::endl;
            as.skipRestOfLine();
            return;
        }
        if (!as.requireNameLabel())
            return;
        // The type is filled in field by field while its scope is open. Its name is given to the
        // expression parser only when the closing directive calls defineType.
        auto* type = new ZelkStrucType(as.pendingLabel);
        as.scopes.push_back(new HAsStrucScope(type, isUnion));
    }

private:
    bool isUnion;
};

// Adds one field to the open structure. The scope's offset is the number of bits used so far, and
// the labelled type gives the field both its name and its width.
class HAsFieldDirective : public HAsParser {
public:
    using HAsParser::HAsParser;
    void action() override
    {
        HAsStrucScope* structure = as.openStructure();
        if (!structure) {
            as.error() << "misplaced " << as.keyword << " directive: not within structure"
                       << std::endl;
            as.skipRestOfLine();
            return;
        }
        ZelkType* type = as.labelledType();
        if (!type)
            return;
        // A negative type size counts as zero. The product and the sum below are formed in 64
        // bits, so that a huge type reaches the limit check instead of wrapping around.
        const int64_t bits = int64_t(std::max<int32_t>(type->size, 0)) * 8;
        const int64_t start = structure->isUnion ? 0 : structure->offset;
        // Offsets are counted in bits in 32 bits.
        if (start + bits > INT32_MAX) {
            // A refused field leaves the offset, the size and the field list as they were, so
            // later fields are still laid out from the last good position.
            as.error() << "structure " << structure->type->objectName->str() << " too large"
                       << std::endl;
            return;
        }
        auto* field = new ZelkDynamicField(as.pendingLabel, type);
        field->bitOffset = static_cast<int32_t>(start);
        field->bitWidth = static_cast<int32_t>(bits);
        structure->type->addField(field);
        // A union keeps the width of its widest field, a structure the running sum: fields of 16
        // and then 8 bits leave 16 in a union and 24 in a structure.
        if (structure->isUnion)
            structure->offset = std::max(structure->offset, static_cast<int32_t>(bits));
        else
            structure->offset = static_cast<int32_t>(start + bits);
        // The size is brought up to date after each field, in bytes rounded up: 24 bits give (24 +
        // 7) / 8 = 3.
        structure->type->size = static_cast<int32_t>((int64_t(structure->offset) + 7) / 8);
    }
};

class HAsEndstrucDirective : public HAsParser {
public:
    using HAsParser::HAsParser;
    void action() override
    {
        HAsStrucScope* structure = as.openStructure();
        if (!structure) {
            as.error() << "misplaced " << as.keyword << " directive" << std::endl;
            as.skipRestOfLine();
            return;
        }
        if (as.colonLabelRejected())
            return;
        // The label on the closing line is optional. A different name is reported, but the type is
        // still defined under the opening name and the scope is closed, so that later lines are
        // not taken as part of the structure.
        const InternedString* name = structure->type->objectName;
        if (as.pendingLabel && as.pendingLabel != name)
            as.error() << "structure name " << as.pendingLabel->str() << " doesn't match "
                       << name->str() << " given before" << std::endl;
        as.expressions.defineType(name, structure->type);
        as.scopes.pop_back();
    }
};

// Starts a procedure in a fragment of its own and pushes a function scope, which stays innermost
// until the matching end directive pops it.
class HAsProcParser : public HAsParser {
public:
    using HAsParser::HAsParser;
    void action() override
    {
        if (!as.requireSection())
            return;
        // A label written with a colon on this line ("main:: proc") was defined before the
        // directive ran, at the end of the fragment before the procedure: it moves to the
        // procedure's first byte, where the form without a colon puts it.
        ZelkMarker* colonLabel = nullptr;
        if (as.labelSymbol) {
            // Only a marker that is still the last item of the fragment may move. If anything
            // follows it, or the symbol's value is not a marker, the label goes through
            // defineLabel below.
            auto* value = dynamic_cast<ZelkMarkerExpr*>(as.labelSymbol->value.get());
            ZelkFragment* before = as.currentSection->currentFragment;
            if (value && before && !before->items.empty()
                && before->items.back() == value->marker) {
                colonLabel = value->marker;
                before->items.pop_back();
            }
        }
        // The order matters: the alignment comes first in the new fragment and the label after it,
        // so that the label names the aligned address and not the padding before it.
        as.currentSection->newFragment();
        as.emitItem(new ZelkAlignInsn(2));
        if (colonLabel)
            as.currentSection->addInsn(colonLabel);
        else
            as.defineLabel();
        if (as.openStructure()) {
            as.error() << "misplaced PROC: can't nest a PROC in a STRUC" << std::endl;
            as.skipRestOfLine();
            return;
        }
        // The scope refers to both markers from the start, but they become items of the section
        // only under source-level debug: this one here, the end marker when the procedure is
        // closed.
        auto* start = new ZelkMarker;
        auto* end = new ZelkMarker;
        auto* scope
            = new ZelkScope(as.scopes.back(), new ZelkMarkerExpr(start), new ZelkMarkerExpr(end));
        auto* type = new ZelkFunctionType;
        // A procedure without a label still gets its scope, but no function symbol is attached to
        // it.
        if (as.labelSymbol) {
            as.labelSymbol->objectType = type;
            scope->functionSymbol = as.labelSymbol;
        }
        scope->scopeKind = scopeKindFunction;
        if (as.debugInfo)
            as.emitItem(start);
        as.scopes.push_back(scope);
    }
};

class HAsEndprocParser : public HAsParser {
public:
    using HAsParser::HAsParser;
    void action() override
    {
        as.rejectLabel();
        // The module is tested first because popping it would leave no outermost scope for the
        // rest of the source. Block scopes are closed here too, not just those that a procedure
        // opened.
        ZelkScope* scope = as.scopes.back();
        if (scope == as.module()
            || (scope->scopeKind != scopeKindFunction && scope->scopeKind != scopeKindBlock)) {
            as.error() << "misplaced " << as.keyword << std::endl;
            as.skipRestOfLine();
            return;
        }
        // The end marker has to be emitted before the scope is popped, while the current position
        // is still the end of the body.
        if (as.debugInfo) {
            if (auto* end = dynamic_cast<ZelkMarkerExpr*>(scope->endLabel))
                as.emitItem(end->marker);
        }
        as.scopes.pop_back();
    }
};

} // namespace

void registerStructureDirectives(Assembler& as)
{
    as.registerDirective(".STRUC", as.makeHandler<HAsStrucDirective>(false), false);
    as.registerDirective(".UNION", as.makeHandler<HAsStrucDirective>(true), false);
    as.registerDirective(".FIELD", as.makeHandler<HAsFieldDirective>(), false);
    // One handler serves both names. It takes its wording from the keyword in use and does not
    // look at the scope's union flag.
    auto* endStruc = as.makeHandler<HAsEndstrucDirective>();
    as.registerDirective(".ENDSTRUC", endStruc, false);
    as.registerDirective(".ENDUNION", endStruc, false);
    as.registerDirective(".PROC", as.makeHandler<HAsProcParser>(), false);
    as.registerDirective(".ENDPROC", as.makeHandler<HAsEndprocParser>(), false);
}
