#pragma once

#include "core/Path.h"
#include "debugger/SymbolInformation.h"

#include <map>
#include <memory>
#include <set>
#include <vector>

class ZelkModule;
class ZelkScope;
class ZelkSymbol;

// The sections and symbols of a file of the object format. The file is read on the first
// question and described once; the records live as long as the interface.
class ZelkObjectFileInterface : public ObjectFileInterface {
public:
    explicit ZelkObjectFileInterface(const Path& file);

    uint32_t codeSize() override;
    uint32_t dataSize() override;
    void firstSymbol() override;
    SymbolInformation* nextSymbol() override;

private:
    // Throws the object-format cache's HException when the file cannot be read; the next
    // question then tries again.
    void load();
    void describeScope(ZelkScope* scope);
    void describe(ZelkSymbol* symbol, int isLocal);
    void collectFunctionScopes(ZelkScope* scope);

    Path file;
    bool loaded = false;
    ZelkModule* module = nullptr;
    std::vector<std::unique_ptr<SymbolInformation>> records;
    size_t position = 0;
    uint32_t code = 0;
    uint32_t data = 0;
    std::set<const ZelkSymbol*> described;
    // The scope of each function, whose labels give the function's extent.
    std::map<const ZelkSymbol*, ZelkScope*> functionScopes;
};
