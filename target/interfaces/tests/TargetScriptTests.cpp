#include "TargetTestSupport.h"

#include "core/ProjectElement.h"
#include "core/PropertyClass.h"
#include "target/interfaces/TargetScriptHost.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using Lines = std::vector<std::string>;

// Runs text against the target and answers the texts the script posted with
// TargetInterface.message.
Lines runScript(TestTarget& target, const QString& text, QString* error = nullptr)
{
    Lines posted;
    auto connection
        = QObject::connect(&target, qOverload<const QString&>(&TargetInterface::message),
            [&](const QString& t) { posted.push_back(t.toStdString()); });
    const TargetScriptResult result = runTargetScript(target, text);
    QObject::disconnect(connection);
    if (error)
        *error = result.errorText;
    else
        EXPECT_TRUE(result.completed) << result.errorText.toStdString();
    return posted;
}

// A host with one active project whose Common configuration holds the script properties.
class FakeHost : public TargetScriptHost {
public:
    FakeHost()
        : resetScript(QStringLiteral("target_reset_script"), PropertyClass::String,
            QStringLiteral("Target Options"), QStringLiteral("Reset Script"),
            QStringLiteral("The script that is executed when the target is reset."))
        , attachScript(QStringLiteral("target_attach_script"), PropertyClass::String,
              QStringLiteral("Target Options"), QStringLiteral("Attach Script"),
              QStringLiteral("The script that is executed when the target is attached to."))
    {
        project = std::make_unique<ProjectElement>(QStringLiteral("project"));
        common = new ProjectElement(QStringLiteral("configuration"));
        common->setName(QStringLiteral("Common"));
        project->appendChild(common);
        setTargetScriptHost(this);
    }
    ~FakeHost() override { setTargetScriptHost(nullptr); }

    ProjectElement* activeProject() override { return project.get(); }
    QString activeConfiguration() override { return configuration; }
    const PropertyClass* projectProperty(const QString& name) override
    {
        if (name == resetScript.name())
            return &resetScript;
        if (name == attachScript.name())
            return &attachScript;
        return nullptr;
    }
    ProjectElement* buildFileOfKind(ProjectElement*, const QString&, const QString& kind) override
    {
        return kind == QStringLiteral("Reset Script") ? scriptFile.get() : nullptr;
    }
    bool runScript(TargetInterface* target, const QString& text) override
    {
        ranTexts.push_back(text.toStdString());
        const TargetScriptResult result = runTargetScript(*target, text);
        lastError = result.errorText.toStdString();
        return result.completed;
    }

    void setScriptFile(const QString& path)
    {
        scriptFile = std::make_unique<ProjectElement>(QStringLiteral("file"));
        scriptFile->setAbsoluteFilePath(path);
    }

    PropertyClass resetScript;
    PropertyClass attachScript;
    std::unique_ptr<ProjectElement> project;
    ProjectElement* common;
    std::unique_ptr<ProjectElement> scriptFile;
    QString configuration = QStringLiteral("Debug");
    Lines ranTexts;
    std::string lastError;
};

} // namespace

TEST(TargetScript, PeeksAndPokesTheDataMemory)
{
    TestTarget target;
    const Lines posted = runScript(target, QStringLiteral(R"(
        TargetInterface.pokeByte(0x200, 0x1FF);
        TargetInterface.message(TargetInterface.peekByte(0x200));
        TargetInterface.pokeUint16(0x202, 0x12345);
        TargetInterface.message(TargetInterface.peekUint16(0x202));
        TargetInterface.pokeUint32(0x204, 0xFFFFFFFF);
        TargetInterface.message(TargetInterface.peekUint32(0x204));
        TargetInterface.pokeBytes(0x300, [1, 2, 300]);
        var b = TargetInterface.peekBytes(0x300, 4);
        TargetInterface.message(b.length + ":" + b[0] + "," + b[1] + "," + b[2] + "," + b[3]);
        TargetInterface.pokeMultUint16(0x400, [0x1234, 0xABCD]);
        var w = TargetInterface.peekMultUint16(0x400, 2);
        TargetInterface.message(w[0] + "," + w[1] + "," + TargetInterface.peekByte(0x400));
        TargetInterface.pokeMultUint32(0x500, [0x11223344]);
        TargetInterface.message(TargetInterface.peekMultUint32(0x500, 1)[0]);
    )"));
    EXPECT_EQ(posted,
        (Lines { "255", std::to_string(0x2345), "4294967295", "4:1,2,44,255", "4660,43981,52",
            std::to_string(0x11223344) }));
    EXPECT_EQ(target.memory.bytes[0x200], 0xFF);
    EXPECT_EQ(target.memory.bytes[0x201], 0xFF);
    EXPECT_EQ(target.memory.callsOf("W 300"), Lines { "W 300 3" });
}

TEST(TargetScript, AddressesOutsideTheMemoryAreErrors)
{
    TestTarget target;
    target.memory.addRange(0x200, 0x2FF);
    const Lines posted = runScript(target, QStringLiteral(R"(
        function attempt(f) { try { f(); return "read"; } catch (e) { return e.message; } }
        TargetInterface.message(attempt(function () { TargetInterface.peekUint16(0x2FE); }));
        TargetInterface.message(attempt(function () { TargetInterface.peekUint16(0x2FF); }));
        TargetInterface.message(attempt(function () { TargetInterface.peekUint16(0x10000); }));
        TargetInterface.message(attempt(function () { TargetInterface.peekByte(0x1FF); }));
        TargetInterface.message(attempt(function () { TargetInterface.pokeUint32(0x2FD, 1); }));
        TargetInterface.message(attempt(function () { TargetInterface.peekBytes(0x2F0, 17); }));
    )"));
    EXPECT_EQ(posted,
        (Lines { "read", "line 4: address 0x2FF is outside the target's memory",
            "line 5: address 0x10000 is outside the target's memory",
            "line 6: address 0x1FF is outside the target's memory",
            "line 7: address 0x2FD is outside the target's memory",
            "line 8: address 0x2F0 is outside the target's memory" }));
}

TEST(TargetScript, ResetsRunsErasesAndWaits)
{
    TestTarget target;
    runScript(target,
        QStringLiteral(
            "TargetInterface.reset(); TargetInterface.go(); TargetInterface.eraseBytes(0x1000, 2);"
            "TargetInterface.delay(1);"));
    EXPECT_EQ(target.resets, 1);
    EXPECT_EQ(target.runs, 1);
    EXPECT_EQ(target.memory.calls, (Lines { "beginErase", "E 1000 2", "endErase" }));
}

TEST(TargetScript, DelayRefusesANegativeCount)
{
    TestTarget target;
    const Lines posted = runScript(target, QStringLiteral(R"(
        function attempt(ms) {
            try { TargetInterface.delay(ms); return "waited"; }
            catch (e) { return e.name + ": " + e.message; }
        }
        TargetInterface.message(attempt(-1));
        TargetInterface.message(attempt(-4294967296));
        TargetInterface.message(attempt(-0.5));
        TargetInterface.message(attempt(0));
    )"));
    EXPECT_EQ(posted,
        (Lines {
            "RangeError: line 3: delay: bad argument -1: the count of milliseconds is negative",
            "RangeError: line 3: delay: bad argument -4294967296: the count of milliseconds is "
            "negative",
            "waited", "waited" }));
}

TEST(TargetScript, ReadBinary)
{
    QTemporaryDir dir;
    const QString full = dir.filePath(QStringLiteral("bytes.bin"));
    const QString empty = dir.filePath(QStringLiteral("empty.bin"));
    {
        QFile f(full);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("\x00\xFF\x0A\x0D", 4));
        QFile e(empty);
        ASSERT_TRUE(e.open(QIODevice::WriteOnly));
    }
    TestTarget target;
    const Lines posted = runScript(target,
        QStringLiteral("var a = TargetInterface.readBinary('%1'); var t = a.length + ':';"
                       "for (var i = 0; i < a.length; i++) t += (i ? ',' : '') + a[i];"
                       "TargetInterface.message(t);"
                       "TargetInterface.message(TargetInterface.readBinary('%2').length);"
                       "TargetInterface.message(typeof TargetInterface.readBinary('%3'));")
            .arg(full, empty, dir.filePath(QStringLiteral("missing.bin"))));
    EXPECT_EQ(posted, (Lines { "4:0,255,10,13", "0", "undefined" }));
}

TEST(TargetScript, ErrorsReachTheCaller)
{
    TestTarget target;
    QString error;
    runScript(target, QStringLiteral("throw new Error('no such peripheral');"), &error);
    EXPECT_TRUE(error.contains(QStringLiteral("no such peripheral"))) << error.toStdString();
    EXPECT_TRUE(error.startsWith(QStringLiteral("Uncaught exception: ")));

    // A failing memory operation leaves the script as the target's own exception.
    try {
        runTargetScript(target, QStringLiteral("TargetInterface.peekByte(0x200000);"));
        FAIL() << "no exception";
    } catch (const HException& e) {
        EXPECT_EQ(e.message, "cannot access target memory at 200000");
    }
    // The script can catch the engine's own errors; the target stays usable.
    const Lines posted = runScript(target,
        QStringLiteral("try { TargetInterface.pokeBytes(0x100, 5); } catch (e) { "
                       "TargetInterface.message('caught'); }"
                       "TargetInterface.pokeByte(0x100, 7); "
                       "TargetInterface.message(TargetInterface.peekByte(0x100));"));
    EXPECT_EQ(posted, (Lines { "caught", "7" }));
    runScript(target, QStringLiteral("new TargetInterface.peekByte(1);"), &error);
    EXPECT_FALSE(error.isEmpty());
}

TEST(TargetScript, ResetScriptRunsWithTheTargetScriptFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("reset.js"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("function Reset() { TargetInterface.pokeUint16(0x120, 0x5A80); }\n");
    }
    FakeHost host;
    TestTarget target;
    SignalLog log(target);

    // No property: no script, no message.
    EXPECT_TRUE(target.reset(false));
    EXPECT_TRUE(log.lines.empty());
    EXPECT_TRUE(host.ranTexts.empty());

    host.common->setProperty(QStringLiteral("target_reset_script"), QStringLiteral("Reset()"));
    host.setScriptFile(path);
    EXPECT_TRUE(target.reset(false));
    EXPECT_EQ(target.memory.bytes[0x120], 0x80);
    EXPECT_EQ(target.memory.bytes[0x121], 0x5A);
    EXPECT_EQ(log.lines,
        (Lines { "message: Executing reset script Reset()",
            "message: Loading target script file " + path.toStdString() }));

    // A property without a script file runs alone, after an empty prefix.
    host.scriptFile.reset();
    host.common->setProperty(QStringLiteral("target_reset_script"),
        QStringLiteral("TargetInterface.pokeByte(0x130, 1)"));
    EXPECT_TRUE(target.reset(false));
    EXPECT_EQ(host.ranTexts.back(), "\nTargetInterface.pokeByte(0x130, 1)");
    EXPECT_EQ(target.memory.bytes[0x130], 1);
}

TEST(TargetScript, FailingResetAndAttachScripts)
{
    FakeHost host;
    TestTarget target;
    host.common->setProperty(
        QStringLiteral("target_reset_script"), QStringLiteral("throw new Error('reset refused')"));
    EXPECT_FALSE(target.reset(false));
    EXPECT_NE(host.lastError.find("reset refused"), std::string::npos);

    host.common->setProperty(QStringLiteral("target_attach_script"),
        QStringLiteral("TargetInterface.message('attached')"));
    SignalLog log(target);
    EXPECT_TRUE(target.attach());
    EXPECT_EQ(log.lines,
        (Lines { "message: Executing attach script TargetInterface.message('attached')",
            "message: attached" }));

    // A missing script file stops the reset with its path; the target stays usable.
    const QString missing = QDir::temp().filePath(QStringLiteral("no-such-dir-orv/reset.js"));
    host.setScriptFile(missing);
    try {
        target.reset(false);
        FAIL() << "no exception";
    } catch (const HException& e) {
        EXPECT_EQ(e.message, "Cannot open " + missing.toStdString());
    }
    // One that is there and no regular file is named with the cause, and not waited on.
    QTemporaryDir folder;
    const QString fifo = folder.filePath(QStringLiteral("reset.js"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    host.setScriptFile(fifo);
    try {
        target.reset(false);
        FAIL() << "no exception";
    } catch (const HException& e) {
        EXPECT_EQ(e.message, "Cannot open " + fifo.toStdString() + ": it is not a regular file");
    }
    host.scriptFile.reset();
    host.common->setProperty(QStringLiteral("target_reset_script"),
        QStringLiteral("TargetInterface.pokeByte(0x140, 2)"));
    EXPECT_TRUE(target.reset(false));
    EXPECT_EQ(target.memory.bytes[0x140], 2);

    // Without an active configuration no project script runs.
    host.configuration.clear();
    host.ranTexts.clear();
    EXPECT_TRUE(target.reset(false));
    EXPECT_TRUE(host.ranTexts.empty());
}

TEST(TargetScript, ActiveProjectPropertyValueExpandsOnRequest)
{
    FakeHost host;
    TestTarget target;
    host.common->setProperty(
        QStringLiteral("target_reset_script"), QStringLiteral("$(NoSuchMacro:abc)"));
    EXPECT_EQ(target.activeProjectPropertyValue(&host.resetScript, false),
        QStringLiteral("$(NoSuchMacro:abc)"));
    EXPECT_EQ(target.activeProjectPropertyValue(&host.resetScript, true), QStringLiteral("abc"));
    setTargetScriptHost(nullptr);
    EXPECT_EQ(target.activeProjectPropertyValue(&host.resetScript, false), QString());
    setTargetScriptHost(&host);
}

TEST(TargetScript, ResetScriptThatResetsDoesNotRunItselfAgain)
{
    FakeHost host;
    TestTarget target;
    host.common->setProperty(QStringLiteral("target_reset_script"),
        QStringLiteral("TargetInterface.pokeByte(0x150, TargetInterface.peekByte(0x150) + 1);"
                       "TargetInterface.reset();"));
    target.memory.bytes[0x150] = 0;
    EXPECT_TRUE(target.reset(false));
    EXPECT_EQ(target.resets, 2);
    EXPECT_EQ(target.memory.bytes[0x150], 1);
    EXPECT_EQ(host.ranTexts.size(), 1u);
    // The next reset runs the script again.
    EXPECT_TRUE(target.reset(false));
    EXPECT_EQ(target.memory.bytes[0x150], 2);
}
