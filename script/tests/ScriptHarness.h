#pragma once

#include "script/BuiltinScript.h"
#include "script/ESContext.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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

// Runs the script in the other ECMAScript engines that are installed (duk, mujs) and expects
// each to print exactly what ours printed; skips the test when neither is installed.
inline void expectOtherEnginesPrint(const QString& script, const QString& ours)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("script.js"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(script.toUtf8());
    file.close();
    int engines = 0;
    for (const char* name : { "duk", "mujs" }) {
        const QString program = QStandardPaths::findExecutable(QLatin1String(name));
        if (program.isEmpty())
            continue;
        ++engines;
        QProcess process;
        process.start(program, { path });
        ASSERT_TRUE(process.waitForFinished(20000));
        EXPECT_EQ(
            QString::fromUtf8(process.readAllStandardOutput()).toStdString(), ours.toStdString())
            << name;
    }
    if (engines == 0)
        GTEST_SKIP() << "neither duk nor mujs is installed";
}
