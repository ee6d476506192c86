#pragma once

#include "script/ESClass.h"

#include <QString>
#include <QStringList>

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
    bool loadFile(ESContext* context, const QString& path);

    QStringList loadPaths;
};

// The ECMAScript readings of parseInt and parseFloat, on a text already converted.
double esParseInt(const QString& text, int32_t radix);
double esParseFloat(const QString& text);
