#pragma once

#include "script/ESClass.h"

#include <QString>
#include <QStringList>

#include <functional>

// The class of the global object: the global constants and functions, and the list of
// folders in which load looks for script files.
class ESNativeGlobal : public ESClass {
public:
    ESNativeGlobal()
        : ESClass("global")
    {
        ordinaryElements = true;
    }

    void defineClass(ESContext* context);
    void call(ESContext* context, ESObject* function, ESObject* thisObject, int argc,
        ESValue* args) override;
    ESObject* construct(
        ESContext* context, ESObject* constructor, int argc, ESValue* args) override;

    void addLoadPath(const QString& folder) { loadPaths.append(folder); }
    // True when the file opened and its script ran to its end. A file that opens but does
    // not compile, or throws, answers false and says why on the error output.
    bool loadFile(ESContext* context, const QString& path);

    // Where load says why a file failed: one line per failure. Without one, standard error.
    using ErrorOutput = std::function<void(const QString&)>;
    void setErrorOutput(ErrorOutput output) { errorOutput = std::move(output); }

    QStringList loadPaths;

private:
    enum class LoadOutcome { NotOpened, Ran, Failed };
    LoadOutcome runFile(ESContext* context, const QString& path);
    void reportError(const QString& text) const;

    ErrorOutput errorOutput;
};

// The ECMAScript readings of parseInt and parseFloat, on a text already converted.
double esParseInt(const QString& text, int32_t radix);
double esParseFloat(const QString& text);
