// Runs script files through the engine for tests and checks: Script.Echo writes lines
// to standard output, an uncaught exception is reported on standard error.
//
//   esrun [-list] file [arguments...]
#include "script/BuiltinScript.h"
#include "script/ESCompiler.h"
#include "script/ESContext.h"

#include <QFile>

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

// The exit status tells callers what happened: 0 when the script finished, 1 for an uncaught
// script exception, 2 for bad usage or a file that cannot be opened, 3 for a fatal engine error or
// exhausted memory.
int main(int argc, char** argv)
{
    int first = 1;
    if (first < argc && std::strcmp(argv[first], "-list") == 0) {
        // The bit is added with OR, so other bits of the word survive.
        esDebugWord |= 2;
        ++first;
    }
    if (first >= argc) {
        std::fprintf(stderr, "usage: esrun [-list] file [arguments...]\n");
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[first]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "esrun: fatal: cannot open '%s'\n", argv[first]);
        return 2;
    }
    const QString text = QString::fromUtf8(file.readAll());
    std::unique_ptr<ESContext> context(ESContext::create());
    BuiltinScript script;
    // The script sees only what follows its file name: for "esrun -list a.js x y", argc is 5 and
    // first is 2, so it gets 2 arguments starting at x.
    script.defineMethods(context.get(), argc - first - 1, argv + first + 1);
    // Script exceptions arrive as a completion; only engine failures arrive as C++ exceptions.
    try {
        const ESCompletion completion = context->evaluate(text);
        if (completion.type == ESCompletionThrow) {
            const QString message = context->thrownText(completion.value);
            std::fprintf(stderr, "Uncaught exception: %s\n", message.toLocal8Bit().constData());
            return 1;
        }
    } catch (const ESFatalError& e) {
        std::fprintf(stderr, "esrun: fatal: %s\n", e.message.c_str());
        return 3;
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "esrun: fatal: out of memory\n");
        return 3;
    }
    return 0;
}
