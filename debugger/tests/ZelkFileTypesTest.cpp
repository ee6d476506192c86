#include "objfmt/tests/ExecutableFixture.h"

#include "core/HException.h"
#include "core/gui/tests/GuiApplicationScope.h"
#include "debugger/SymbolInformation.h"
#include "debugger/ZelkFileTypes.h"
#include "debugger/ZelkLoadFileFactory.h"
#include "debugger/ZelkOrvaneWindowHooks.h"
#include "objfmt/ZelkLoadFile.h"

#include <QFile>

#include <cstring>

namespace {

class ZelkFileTypesTest : public ExecutableFixture { };

TEST_F(ZelkFileTypesTest, FactoryKnowsExecutables)
{
    ZelkLoadFileFactory& factory = ZelkLoadFileFactory::instance();
    EXPECT_EQ(&factory, &ZelkLoadFileFactory::instance());
    ASSERT_FALSE(factory.formats().empty());
    EXPECT_STREQ(factory.formats().front().name, "hzx");
    EXPECT_STREQ(factory.formats().front().filter, "*.hzx");
    EXPECT_STREQ(factory.formats().front().description, "Halvex Executable");
    EXPECT_EQ(factory.formats().size(), LoadFileFactory().formats().size() + 1);

    struct Case {
        const char* path;
        const char* format;
    };
    const Case cases[] = {
        { "/p/app.hzx", "hzx" },
        { "/p/app.hzx.bak", "hzx" },
        { "/p/app.hex", "ihex" },
        { "/p/app.srec", "srec" },
        { "/p/app.hzo", nullptr },
        { "/p/app", nullptr },
    };
    for (const Case& c : cases) {
        const char* format = factory.formatOf(c.path);
        if (c.format)
            EXPECT_STREQ(format, c.format) << c.path;
        else
            EXPECT_EQ(format, nullptr) << c.path;
    }

    bytes(section("CODE", codeSection), 0xF000, { 1, 2 });
    const Path file = write("app.hzx");
    std::unique_ptr<LoadFileInterface> load = factory.create(file.ascii(), "hzx");
    ASSERT_TRUE(load);
    EXPECT_NE(dynamic_cast<ZelkLoadFile*>(load.get()), nullptr);
    EXPECT_EQ(load->startAddress(), 0xF000u);
    EXPECT_EQ(factory.create(file.ascii(), "nosuch"), nullptr);
    EXPECT_THROW(
        factory.create((dir.path() + "/none.hzx").toLatin1().constData(), "hzx"), HException);
}

class Host : public FileTypeHandler, public ObjectListingHost {
public:
    void openObjectListing(const Path& path, const QString& caption) override
    {
        opened.append(path.toString() + " as " + caption);
    }
    bool onFileRun(FileType*, const Path& path, ProjectFile*) override
    {
        opened.append("run " + path.toString());
        return true;
    }
    QStringList opened;
};

TEST_F(ZelkFileTypesTest, FileTypesOpenListingsAndRunExecutables)
{
    GuiApplicationScope app;
    Host host;
    FileTypeMap map;
    const auto types = registerZelkFileTypes(map, &host);
    ASSERT_EQ(types.size(), 2u);
    FileType* object = map.value("hzo");
    FileType* executable = map.value("hzx");
    ASSERT_TRUE(object && executable);
    EXPECT_EQ(object->description(), "Halvex Object File");
    EXPECT_EQ(executable->description(), "Halvex Executable File");
    EXPECT_FALSE(object->binary());
    EXPECT_EQ(object->capabilities(), 0x02u);
    EXPECT_EQ(executable->capabilities(), 0x12u);
    EXPECT_EQ(object->defaultActions(), 0x02u);
    EXPECT_EQ(executable->defaultActions(), 0x02u);
    EXPECT_TRUE(object->addsToRecentFiles());
    EXPECT_EQ(object->handler(), &host);

    EXPECT_TRUE(object->defaultAction(Path("/p/Debug/main.hzo"), nullptr));
    EXPECT_TRUE(executable->defaultAction(Path("/p/Debug/app.hzx"), nullptr));
    EXPECT_TRUE(executable->run(Path("/p/Debug/app.hzx"), nullptr));
    EXPECT_EQ(host.opened,
        QStringList({ "/p/Debug/main.hzo as main.hzo", "/p/Debug/app.hzx as app.hzx",
            "run /p/Debug/app.hzx" }));

    // A handler that cannot show listings decides itself.
    FileTypeHandler plain;
    ZelkObjectFileType lone(&plain);
    EXPECT_FALSE(lone.open(Path("/p/main.hzo"), nullptr));
}

TEST_F(ZelkFileTypesTest, ObjectFileInterfaceOnlyForObjectFormatFiles)
{
    EXPECT_TRUE(createZelkObjectFileInterface(Path("/p/main.hzo")));
    EXPECT_TRUE(createZelkObjectFileInterface(Path("/p/app.hzx")));
    EXPECT_FALSE(createZelkObjectFileInterface(Path("/p/app.hex")));
    EXPECT_FALSE(createZelkObjectFileInterface(Path("/p/app.hzx.bak")));
}

TEST_F(ZelkFileTypesTest, LoadFileSummaries)
{
    // 1200 bytes of code and constants, 300 of data and zeroed data.
    fill(section("CODE", codeSection), 0xC000, 1000, 0x43);
    fill(section("CONST", constSection), 0xE000, 200, 1);
    fill(section("IDATA0", dataSection), 0x200, 100, 0);
    fill(section("UDATA0", 3), 0x300, 200, 0);
    fill(section("ABS", 5), 0x20, 2, 0);
    EXPECT_EQ(loadFileSummary(write("app.hzx")), ": 1200 bytes code, 300 bytes data");
    EXPECT_THROW(loadFileSummary(Path(dir.path() + "/none.hzx")), HException);
}

TEST_F(ZelkFileTypesTest, SummaryOfAbsoluteOnlyAndEmptyFiles)
{
    fill(section("ABS", 5), 0x20, 2, 0);
    EXPECT_TRUE(loadFileSummary(write("abs.hzo")).isNull());
    auto* empty = new ZelkModule;
    ZelkWriter writer;
    writer.writeModule(empty);
    const std::string file = dir.path().toStdString() + "/empty.hzo";
    writer.saveToFile(file);
    releaseModulePool(empty);
    EXPECT_EQ(loadFileSummary(Path(file.c_str())), ": 0 bytes code, 0 bytes data");
}

} // namespace
