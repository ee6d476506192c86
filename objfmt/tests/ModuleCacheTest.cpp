/*
 * Checks that loading a module file twice gives the same module until the file's modification time
 * changes, and what happens to the old module's state then. Tests serialise a small module, write
 * it with a chosen time and load it, telling one load from another by the name of its section.
 * Line mappings live in a global table keyed by module pointer, so a record that counts its own
 * destruction shows when the cache drops a module.
 */
#include "ModelFixture.h"
#include "ZelkFileBuilder.h"
#include "core/HException.h"
#include "core/Path.h"
#include "objfmt/ZelkModuleCache.h"

#include <QString>

#include <filesystem>
#include <fstream>

namespace {

// Bumps a counter owned by the test, which therefore has to outlive the record in the global
// table.
class CountedRecord : public ModuleLineMappingRecord {
public:
    explicit CountedRecord(int& destroyed)
        : destroyed(destroyed)
    {
    }
    ~CountedRecord() override { ++destroyed; }
    int& destroyed;
};

} // namespace

class ModuleCacheTest : public ModelTest {
protected:
    // The base set-up runs first because it installs the pool that nodes are built in. The
    // directory is named after the running test and emptied, so files from an earlier run cannot
    // be loaded.
    void SetUp() override
    {
        ModelTest::SetUp();
        directory = std::filesystem::path(ORV_BUILD_DIR) / "objfmt-cache-test"
            / testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(directory);
        std::filesystem::create_directories(directory);
        file = directory / "program.hzx";
    }

    // Setting the time explicitly makes two writes in quick succession differ, whatever the file
    // system's clock resolution.
    void writeFile(const std::vector<unsigned char>& bytes, int secondsFromNow)
    {
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                static_cast<std::streamsize>(bytes.size()));
        std::filesystem::last_write_time(file,
            std::filesystem::file_time_type::clock::now() + std::chrono::seconds(secondsFromNow));
    }
    // The bytes are a copy, so the module's pool can be released before they are written out.
    std::vector<unsigned char> moduleWithSection(const char* sectionName)
    {
        auto* module = new ZelkModule;
        module->newSection(name(sectionName))->addInsn(new ZelkFillInsn(2, 1));
        std::vector<unsigned char> bytes = writeZelk(module);
        releaseModulePool(module);
        return bytes;
    }
    Path path() const { return Path(QString::fromStdString(file.string())); }

    std::filesystem::path directory;
    std::filesystem::path file;
};

TEST_F(ModuleCacheTest, SameFileSameModuleUntilItChanges)
{
    writeFile(moduleWithSection("FIRST"), -100);
    ZelkModule* first = loadZelkModule(path());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(loadZelkModule(path()), first);
    ASSERT_NE(first->findSection(name("FIRST")), nullptr);

    int destroyed = 0;
    moduleLineMappings[first] = std::make_unique<CountedRecord>(destroyed);
    writeFile(moduleWithSection("SECOND"), -50);
    ZelkModule* second = loadZelkModule(path());
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->findSection(name("SECOND")), nullptr);
    EXPECT_EQ(destroyed, 1);
    // The old pointer serves only as a key here; its module is gone once the reload has happened.
    EXPECT_EQ(moduleLineMappings.count(first), 0u);
    EXPECT_EQ(loadZelkModule(path()), second);

    // An older time is a change too.
    writeFile(moduleWithSection("THIRD"), -500);
    ZelkModule* third = loadZelkModule(path());
    EXPECT_NE(third->findSection(name("THIRD")), nullptr);
}

TEST_F(ModuleCacheTest, MissingFile)
{
    const Path missing(QString::fromStdString((directory / "nothing.hzx").string()));
    try {
        loadZelkModule(missing);
        FAIL();
    } catch (const HException& e) {
        EXPECT_EQ(e.message, std::string("Can't access ") + missing.ascii());
    }
}

TEST_F(ModuleCacheTest, AFailedReadLeavesNoEntryAndRestoresThePool)
{
    writeFile(moduleWithSection("GOOD"), -100);
    ZelkModule* good = loadZelkModule(path());
    int destroyed = 0;
    moduleLineMappings[good] = std::make_unique<CountedRecord>(destroyed);

    // A file that leaves an operand behind: the read fails inside the module's pool.
    std::vector<unsigned char> broken = moduleWithSection("BROKEN");
    broken.push_back(1);
    writeFile(broken, -40);
    EXPECT_THROW(loadZelkModule(path()), HException);
    EXPECT_EQ(destroyed, 1);
    // setCurrentPool returns the pool it replaces, so passing the test's own pool checks that it
    // was current without changing anything.
    EXPECT_EQ(setCurrentPool(&pool), &pool);
    // Unchanged since the failure, it is read (and fails) again rather than answered from a
    // released module.
    EXPECT_THROW(loadZelkModule(path()), HException);

    writeFile(moduleWithSection("FIXED"), -20);
    ZelkModule* fixed = loadZelkModule(path());
    ASSERT_NE(fixed, nullptr);
    EXPECT_NE(fixed->findSection(name("FIXED")), nullptr);
}

TEST_F(ModuleCacheTest, AFileWithoutAModuleIsCachedAsNone)
{
    writeFile({}, -100);
    // An empty file is no error: the result is null, whereas a missing or broken file throws.
    EXPECT_EQ(loadZelkModule(path()), nullptr);
    EXPECT_EQ(loadZelkModule(path()), nullptr);
    writeFile(moduleWithSection("LATER"), -50);
    ZelkModule* later = loadZelkModule(path());
    ASSERT_NE(later, nullptr);
    EXPECT_NE(later->findSection(name("LATER")), nullptr);
}
