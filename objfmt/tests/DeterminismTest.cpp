#include "ModelFixture.h"
#include "ZelkFileBuilder.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// The same model must give the same file in every process, whatever the process did
// before. Each run below is a separate process (this test program started again for the one
// helper test), so interned names land at addresses of their own each time; the "warm" runs
// first intern the model's names in the reverse of the order the model enters them, as a
// tool that met them earlier would.

namespace {

const char* const modeVariable = "ORV_ZELK_HELPER_MODE"; // "build" or "reread"
const char* const warmVariable = "ORV_ZELK_HELPER_WARM";
const char* const inputVariable = "ORV_ZELK_HELPER_INPUT";
const char* const outputVariable = "ORV_ZELK_HELPER_OUTPUT";

const char* const modelNames[] = { "libc.hza", "dependencies", "main.s;board.h", "main.s", "CODE",
    "IDATA0", "CDATA0", "next", "flags", "struct point", "x", "main", "argc", "result", "counter",
    "LIMIT", "config", "printf", "loop", "table", "misc", "ZETA", "ALPHA", "MIDDLE", "zeta_public",
    "alpha_public", "version", "author", "libm.hza", "libz.hza" };

std::vector<unsigned char> fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

void saveBytes(const std::string& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(
        reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The rich model, with more sections, publics, attributes and libraries than it has, each
// entered in an order that is neither alphabetical nor the order of first interning.
ZelkModule* buildModel()
{
    auto in = [](const char* text) { return internCString(text, 2); };
    ZelkModule* module = buildRichModule();
    ObjectPool* saved = setCurrentPool(module->pool);
    for (const char* sectionName : { "ZETA", "ALPHA", "MIDDLE" }) {
        ZelkSection* section = module->newSection(in(sectionName));
        section->flags = 1;
        auto* fill = new ZelkFillInsn(2, static_cast<uint32_t>(sectionName[0]));
        section->addInsn(fill);
        fill->setAddress(0x1000 + sectionName[1]);
    }
    for (const char* publicName : { "zeta_public", "alpha_public" }) {
        auto* symbol = new ZelkSymbol(in(publicName));
        symbol->setValue(newConstExpr(publicName[0]));
        module->addPublic(symbol);
        symbol->setScope(module);
    }
    module->setAttribute(in("version"), in("2"));
    module->setAttribute(in("author"), in("x"));
    module->addLibrary(in("libz.hza"));
    module->addLibrary(in("libm.hza"));
    setCurrentPool(saved);
    return module;
}

// Runs the helper in a process of its own and returns the file it wrote.
std::vector<unsigned char> runHelper(
    const QString& directory, const char* mode, bool warm, const std::string& input = {})
{
    static int run = 0;
    const QString output = directory + QStringLiteral("/out%1.hzo").arg(++run);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(modeVariable), QString::fromLatin1(mode));
    environment.insert(QString::fromLatin1(warmVariable), warm ? QStringLiteral("1") : QString());
    environment.insert(QString::fromLatin1(inputVariable), QString::fromStdString(input));
    environment.insert(QString::fromLatin1(outputVariable), output);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(QString::fromStdString(std::filesystem::read_symlink("/proc/self/exe").string()),
        { QStringLiteral("--gtest_also_run_disabled_tests"),
            QStringLiteral("--gtest_filter=ZelkHelper.DISABLED_WriteForAnotherProcess") });
    EXPECT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardOutput().toStdString();
    return fileBytes(output.toStdString());
}

} // namespace

// Not a test of its own: the process that the tests below start.
TEST(ZelkHelper, DISABLED_WriteForAnotherProcess)
{
    const char* mode = std::getenv(modeVariable);
    if (!mode || !*mode)
        GTEST_SKIP() << "run by ZelkDeterminismTest only";
    const char* warm = std::getenv(warmVariable);
    if (warm && *warm) {
        for (size_t i = std::size(modelNames); i-- > 0;)
            internCString(modelNames[i], 2);
    }
    ZelkModule* module = nullptr;
    if (std::string(mode) == "build") {
        module = buildModel();
    } else {
        module = readZelk(fileBytes(std::getenv(inputVariable)));
        ASSERT_NE(module, nullptr);
    }
    saveBytes(std::getenv(outputVariable), writeZelk(module));
}

TEST(ZelkDeterminismTest, TheSameModelGivesTheSameBytesInEveryProcess)
{
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const std::vector<unsigned char> first = runHelper(directory.path(), "build", false);
    ASSERT_GT(first.size(), 100u);
    EXPECT_EQ(runHelper(directory.path(), "build", false), first);
    EXPECT_EQ(runHelper(directory.path(), "build", true), first);

    // A file read and written again: the same bytes in every process, and the file's own.
    const std::string input = directory.path().toStdString() + "/input.hzo";
    saveBytes(input, first);
    const std::vector<unsigned char> reread = runHelper(directory.path(), "reread", false, input);
    EXPECT_EQ(runHelper(directory.path(), "reread", true, input), reread);
    // What a file gains on its first reading (types named by their text) it keeps.
    saveBytes(input, reread);
    EXPECT_EQ(runHelper(directory.path(), "reread", true, input), reread);
}

class ZelkOrderTest : public ModelTest { };

TEST_F(ZelkOrderTest, AModuleKeepsTheOrderInWhichItsContentsWereEntered)
{
    // Names interned in one order, entered in another.
    for (const char* text : { "A", "B", "C", "D" })
        name(text);
    auto* module = new ZelkModule;
    ObjectPool* saved = setCurrentPool(module->pool);
    for (const char* text : { "C", "A", "D", "B" })
        module->newSection(name(text))->addInsn(new ZelkFillInsn(1, 0));
    ZelkSection* replacement = module->newSection(name("A")); // replaces A in its place
    for (const char* text : { "D", "B" }) {
        auto* symbol = new ZelkSymbol(name(text));
        symbol->setValue(newConstExpr(1));
        module->addPublic(symbol);
        symbol->setScope(module);
    }
    module->setAttribute(name("D"), name("1"));
    module->setAttribute(name("A"), name("2"));
    module->addLibrary(name("C"));
    module->addLibrary(name("B"));
    module->addLibrary(name("C"));
    setCurrentPool(saved);

    auto keys = [](const auto& container) {
        std::string text;
        for (const auto& entry : container) {
            if constexpr (requires { entry.first; })
                text += entry.first->str();
            else
                text += entry->str();
        }
        return text;
    };
    EXPECT_EQ(keys(module->sections), "CADB");
    EXPECT_EQ(module->findSection(name("A")), replacement);
    EXPECT_EQ(keys(module->publics), "DB");
    EXPECT_EQ(keys(module->symbols), "DB");
    EXPECT_EQ(keys(module->attributes), "DA");
    EXPECT_EQ(keys(module->libraries), "CB");

    // The file keeps the order, and so does the model read from it.
    ZelkModule* read = readZelk(writeZelk(module));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(keys(read->sections), "CADB");
    EXPECT_EQ(keys(read->publics), "DB");
    EXPECT_EQ(keys(read->symbols), "DB");
    EXPECT_EQ(keys(read->attributes), "DA");
    EXPECT_EQ(keys(read->libraries), "CB");
    releaseModulePool(read);
    releaseModulePool(module);
}

TEST_F(ZelkOrderTest, OrderedMapOperations)
{
    PoolOrderedMap<const InternedString*, int> map;
    map[name("b")] = 1;
    map.emplace(name("a"), 2);
    EXPECT_FALSE(map.emplace(name("b"), 9).second); // an existing key keeps its value
    map[name("c")] = 3;
    EXPECT_EQ(map.at(name("b")), 1);
    EXPECT_EQ(map.erase(name("b")), 1u);
    EXPECT_EQ(map.erase(name("b")), 0u);
    map[name("b")] = 4; // entered again: now last
    map.erase(map.find(name("a")));
    std::string order;
    for (const auto& [key, value] : map)
        order += key->str() + std::to_string(value);
    EXPECT_EQ(order, "c3b4");

    PoolOrderedMap<const InternedString*, int> copy = map;
    copy[name("c")] = 5;
    EXPECT_EQ(map.at(name("c")), 3);
    EXPECT_EQ(copy.begin()->second, 5);
    EXPECT_EQ(copy.count(name("b")), 1u);
    EXPECT_EQ(copy.find(name("a")), copy.end());
    EXPECT_THROW(copy.at(name("a")), std::out_of_range);
    copy.clear();
    EXPECT_TRUE(copy.empty());
    EXPECT_EQ(map.size(), 2u);
}
