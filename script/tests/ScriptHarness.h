#pragma once

#include "script/BuiltinScript.h"
#include "script/ESContext.h"
#include "testsupport/Oracles.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>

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

    // The Echo lines as another engine prints them: each ends in a newline.
    QString echoedText() const { return echoed.join(QLatin1Char('\n')) + QLatin1Char('\n'); }

    // The printed text of a completed script's value.
    QString valueOf(const QString& text)
    {
        const ESCompletion c = run(text);
        if (c.type != ESCompletionNormal)
            return QStringLiteral("throw: ") + messageOf(c.value);
        return context->toString(c.value);
    }

    // The message of a thrown Error object, or the text of another thrown value.
    QString messageOf(const ESValue& v) { return context->thrownText(v); }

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

// A script and the text its completion value prints.
struct ScriptCase {
    const char* script;
    const char* printed;
};

// Runs each script, after the prelude, in a fresh context and expects its printed value.
template <std::size_t N>
void expectEachPrints(const ScriptCase (&cases)[N], const char* prelude = "")
{
    for (const ScriptCase& c : cases) {
        ScriptHarness h;
        EXPECT_EQ(h.valueOf(QString::fromUtf8(prelude) + QString::fromUtf8(c.script)).toStdString(),
            std::string(c.printed))
            << c.script;
    }
}

// Runs the scripts in turn in one context, each seeing what the earlier ones left.
template <std::size_t N> void expectEachPrints(ScriptHarness& h, const ScriptCase (&cases)[N])
{
    for (const ScriptCase& c : cases)
        EXPECT_EQ(h.valueOf(QString::fromUtf8(c.script)).toStdString(), std::string(c.printed))
            << c.script;
}

// Runs the script in the other ECMAScript engines that are installed (duk, mujs) and expects
// each to print exactly what ours printed. Without either the test is skipped; one that is
// missing fails it when every checker is required.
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
        if (program.isEmpty()) {
            testsupport::noteMissingOracle(name);
            continue;
        }
        ++engines;
        QProcess process;
        process.start(program, { path });
        ASSERT_TRUE(process.waitForFinished(20000));
        EXPECT_EQ(
            QString::fromUtf8(process.readAllStandardOutput()).toStdString(), ours.toStdString())
            << name;
    }
    ORV_REQUIRE_ORACLE(engines > 0, "neither duk nor mujs");
}
