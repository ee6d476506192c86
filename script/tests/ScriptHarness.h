#pragma once

#include "script/BuiltinScript.h"
#include "script/ESContext.h"

#include <QString>
#include <QStringList>

#include <memory>

// A fresh context with the Script object, whose Echo lines are collected.
class ScriptHarness {
public:
    ScriptHarness()
        : script([this](const QString& text) { echoed << text; })
        , context(ESContext::create())
    {
        script.defineMethods(context.get(), 0, nullptr);
        context->evaluate(QStringLiteral("var print = Script.Echo;"));
    }

    ESCompletion run(const QString& text)
    {
        echoed.clear();
        return context->evaluate(text);
    }

    // The printed text of a completed script's value.
    QString valueOf(const QString& text)
    {
        const ESCompletion c = run(text);
        if (c.type != ESCompletionNormal)
            return QStringLiteral("throw: ") + messageOf(c.value);
        return context->toString(c.value);
    }

    // The message of a thrown Error object, or the text of another thrown value.
    QString messageOf(const ESValue& v)
    {
        if (v.type == ESTypeObject)
            return context->toString(context->get(v.object, ESContext::intern("message")));
        return context->toString(v);
    }

    QString errorOf(const QString& text)
    {
        const ESCompletion c = run(text);
        if (c.type != ESCompletionThrow)
            return QStringLiteral("(no error)");
        return messageOf(c.value);
    }

    QStringList echoed;
    BuiltinScript script;
    std::unique_ptr<ESContext> context;
};
