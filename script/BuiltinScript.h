#pragma once

#include "script/ESClass.h"
#include "script/ESContext.h"

#include <QString>

#include <functional>

// The smallest host: the Script object (also named WScript) with Echo and the
// Arguments array.
class BuiltinScript : public ESClass {
public:
    using Output = std::function<void(const QString&)>;

    // Echo hands its text to the output; without one it goes to standard output as a line.
    explicit BuiltinScript(Output output = Output());
    ~BuiltinScript() override = default;

    void defineMethods(ESContext* context, int argc, const char* const* argv);
    void call(ESContext* context, ESObject* function, ESObject* thisObject, int argc,
        ESValue* args) override;

    ESObject* arguments = nullptr;

private:
    Output output;
    // Keeps the arguments array while this object points to it, even when a script
    // removes it from the Script object.
    ESHeldValue heldArguments;
};
