/*
 * Checks how a file type turns an action on a path into a call on its handler, and how the type
 * map picks a type for a path. RecordingHandler stands at the end of that route: it logs the
 * action and path, keeps the type and node, and answers from its list of accepted actions.
 * SelfViewingType cuts the route short by overriding one action. The map tests compare addresses,
 * because the map hands back the registered objects themselves. The provider of standard images is
 * shared by the whole process, so a test that depends on it sets it first.
 */
#include "core/gui/FileType.h"
#include "core/Path.h"
#include "core/StandardImages.h"
#include "core/gui/tests/GuiApplicationScope.h"
#include "ide/images/EmbeddedImages.h"

#include <QImage>
#include <QPixmap>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

const QString dataDir = QStringLiteral(ORV_TEST_DATA "/filetypes/");

// Records each call and answers with the action's name in `accepted`.
class RecordingHandler : public FileTypeHandler {
public:
    QStringList calls;
    // While this is empty the handler declines each action, yet the call is still logged.
    QStringList accepted;
    ProjectFile* lastNode = nullptr;
    FileType* lastType = nullptr;

    bool onFileView(FileType* t, const Path& p, ProjectFile* n) override
    {
        return record("view", t, p, n);
    }
    bool onFileOpen(FileType* t, const Path& p, ProjectFile* n) override
    {
        return record("open", t, p, n);
    }
    bool onFileEdit(FileType* t, const Path& p, ProjectFile* n) override
    {
        return record("edit", t, p, n);
    }
    bool onFileLoad(FileType* t, const Path& p, ProjectFile* n) override
    {
        return record("load", t, p, n);
    }
    bool onFileRun(FileType* t, const Path& p, ProjectFile* n) override
    {
        return record("run", t, p, n);
    }
    bool onFileCompile(FileType* t, const Path& p, ProjectFile* n) override
    {
        return record("compile", t, p, n);
    }
    bool onFileBuild(FileType* t, const Path& p, ProjectFile* n) override
    {
        return record("build", t, p, n);
    }

private:
    // Logs before answering, so calls also shows the actions that were declined. The entry is the
    // action, a space and the path, such as "run a.c".
    bool record(const char* action, FileType* t, const Path& p, ProjectFile* n)
    {
        calls.append(QString(action) + " " + p.toString());
        lastType = t;
        lastNode = n;
        return accepted.contains(action);
    }
};

// A type that does its own viewing, as the HTML type does.
class SelfViewingType : public FileType {
public:
    using FileType::FileType;
    // Counts the calls that reached the override, which never passes them on to the handler.
    int views = 0;
    bool view(const Path&, ProjectFile*) override
    {
        ++views;
        return true;
    }
};

} // namespace

TEST(FileType, DefaultActionRunsTheFirstSharedAction)
{
    GuiApplicationScope gui;
    struct Case {
        quint32 capabilities;
        quint32 defaultActions;
        const char* expected; // null: no handler call
    };
    // An action qualifies only when its bit is in both masks, and the first one in a fixed order
    // wins, not the lowest bit. 0x03 with 0x03 shares two bits and gives "open"; 0x7F with 0x7D
    // lacks 0x02 and gives "view". 0x04 with 0x10 shares nothing, so the handler is not called.
    const Case cases[] = {
        { 0x04, 0x04, "edit" },
        { 0x14, 0x04, "edit" },
        { 0x14, 0x10, "run" },
        { 0x0E, 0x04, "edit" },
        { 0x03, 0x03, "open" },
        { 0x7F, 0x7D, "view" },
        { 0x7F, 0x78, "load" },
        { 0x60, 0x60, "compile" },
        { 0x40, 0x40, "build" },
        { 0x04, 0x10, nullptr },
        { 0x00, 0x7F, nullptr },
        { 0x7F, 0x00, nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.capabilities << "/" << c.defaultActions);
        RecordingHandler handler;
        // With each action accepted, a false result can only mean that no action was chosen.
        handler.accepted
            = QStringList { "view", "open", "edit", "load", "run", "compile", "build" };
        FileType type("Test", false, c.capabilities, c.defaultActions, true, &handler, nullptr);
        const bool done = type.defaultAction(Path("/src/main.c"), nullptr);
        if (c.expected) {
            EXPECT_TRUE(done);
            // Comparing the whole list also proves that no second action was tried after the
            // first.
            EXPECT_EQ(handler.calls, QStringList { QString(c.expected) + " /src/main.c" });
            EXPECT_EQ(handler.lastType, &type);
        } else {
            EXPECT_FALSE(done);
            EXPECT_TRUE(handler.calls.isEmpty());
        }
    }
}

TEST(FileType, ForwardingReportsTheHandlersAnswer)
{
    GuiApplicationScope gui;
    RecordingHandler handler;
    handler.accepted = QStringList { "run" };
    // A made-up address that must never be dereferenced: the handler stores it and the test
    // compares it, nothing more.
    auto* node = reinterpret_cast<ProjectFile*>(0x1000);
    FileType type("C Source File", false, 0x14, 0x04, true, &handler, nullptr);
    EXPECT_TRUE(type.run(Path("a.c"), node));
    EXPECT_EQ(handler.lastNode, node);
    EXPECT_FALSE(type.edit(Path("a.c"), nullptr));
    // The masks 0x14 and 0x04 share only the edit bit. The handler declines edit, and the type
    // does not go on to run, although the handler would accept that.
    EXPECT_FALSE(type.defaultAction(Path("a.c"), nullptr));
    // The handler's own defaults decline what it does not implement.
    EXPECT_FALSE(type.other(Path("a.c"), nullptr));
    // The call to other() leaves no entry, as RecordingHandler does not override that action. The
    // second edit comes from defaultAction.
    EXPECT_EQ(handler.calls, QStringList({ "run a.c", "edit a.c", "edit a.c" }));

    // A base handler with no overrides: a full set of capabilities does not help when the handler
    // implements none of them.
    FileTypeHandler plain;
    FileType declined("Plain", false, 0x7F, 0x7F, false, &plain, nullptr);
    EXPECT_FALSE(declined.defaultAction(Path("x"), nullptr));
    EXPECT_FALSE(declined.open(Path("x"), nullptr));
}

TEST(FileType, WithoutHandlerEveryActionFails)
{
    GuiApplicationScope gui;
    FileType type("Orphan", true, 0x7F, 0x7F, false, nullptr, nullptr);
    const Path p("x.bin");
    EXPECT_FALSE(type.defaultAction(p, nullptr));
    EXPECT_FALSE(type.open(p, nullptr));
    EXPECT_FALSE(type.other(p, nullptr));
    EXPECT_FALSE(type.view(p, nullptr));
    EXPECT_FALSE(type.edit(p, nullptr));
    EXPECT_FALSE(type.load(p, nullptr));
    EXPECT_FALSE(type.run(p, nullptr));
    EXPECT_FALSE(type.compile(p, nullptr));
    EXPECT_FALSE(type.build(p, nullptr));
}

TEST(FileType, DefaultActionUsesASubclassOverride)
{
    GuiApplicationScope gui;
    RecordingHandler handler;
    // 0x05 in both masks leaves view and edit to choose from, and view comes first. The handler
    // accepts nothing here, so the true result must come from the override, reached by a virtual
    // call.
    SelfViewingType type("HTML File", false, 0x05, 0x05, true, &handler, nullptr);
    EXPECT_TRUE(type.defaultAction(Path("index.html"), nullptr));
    EXPECT_EQ(type.views, 1);
    EXPECT_TRUE(handler.calls.isEmpty());
}

TEST(FileType, FieldsAndIcon)
{
    GuiApplicationScope gui;
    // Needed for the default icon that the plain type falls back to below; without a provider that
    // icon is null.
    installEmbeddedImages();
    QPixmap own(16, 16);
    own.fill(Qt::red);
    FileType type("Load File", true, 0x0E, 0x04, false, nullptr, &own);
    EXPECT_EQ(type.description(), "Load File");
    EXPECT_TRUE(type.binary());
    EXPECT_FALSE(type.addsToRecentFiles());
    EXPECT_EQ(type.capabilities(), 0x0Eu);
    // QPixmap has no equality operator, so the pixels are compared through images.
    EXPECT_EQ(type.icon().toImage(), own.toImage());
    // Bits are added to those already there: 0x0E with 0x10 gives 0x1E.
    type.addCapabilities(0x10);
    EXPECT_EQ(type.capabilities(), 0x1Eu);
    type.setDescription("Hex File");
    EXPECT_EQ(type.description(), "Hex File");

    // No icon is passed in, which makes icon() fall back to the standard file icon.
    FileType plain("Text", false, 0, 0, true, nullptr, nullptr);
    EXPECT_FALSE(plain.icon().isNull());
    EXPECT_EQ(plain.icon().toImage(), defaultFileIcon()->toImage());
}

TEST(FileType, WithoutInstalledImagesTheDefaultIconIsNull)
{
    GuiApplicationScope gui;
    // Takes the provider away for the rest of the process, not just for this test. A later test
    // that needs images has to install them again.
    setStandardImageProvider(nullptr);
    FileType plain("Text", false, 0, 0, true, nullptr, nullptr);
    EXPECT_TRUE(plain.icon().isNull());
    FileTypeMap map;
    EXPECT_TRUE(map.icon(Path("x.unknown")).isNull());
}

TEST(FileType, ExtensionKey)
{
    // The key is the lower-case text after the last dot of the file name alone. "archive.tar.GZ"
    // gives "gz", the dot in "/src.dir/Makefile" belongs to the folder and does not count, and a
    // trailing dot gives an empty key.
    const struct {
        const char* path;
        const char* key;
    } cases[] = {
        { "/src/Main.C", "c" },
        { "startup.S43", "s43" },
        { "/src/archive.tar.GZ", "gz" },
        { "/src/Makefile", "" },
        { "/src.dir/Makefile", "" },
        { "/src/trailing.", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileType::extensionKey(Path(c.path)), c.key) << c.path;
}

TEST(FileTypeMap, FindsByExtensionAndDocumentType)
{
    GuiApplicationScope gui;
    FileType c("C Source File", false, 0x04, 0x04, true, nullptr, nullptr);
    FileType none("No Extension", false, 0x04, 0x04, true, nullptr, nullptr);
    FileType xml("XML File", false, 0x04, 0x04, true, nullptr, nullptr);
    FileType board("Memory Map File", false, 0x04, 0x04, true, nullptr, nullptr);
    FileType placement("Section Placement File", false, 0x04, 0x04, true, nullptr, nullptr);
    FileTypeMap map;
    map.insert("c", &c);
    map.insert("xml", &xml);
    // Document types share one key space with extensions. They keep their capitals, while an
    // extension is looked up in lower case.
    map.insert("Board_Memory_Definition_File", &board);
    map.insert("Linker_Placement_File", &placement);

    EXPECT_EQ(map.find(Path("/src/Main.C")), &c);
    EXPECT_EQ(map.find(Path("/src/main.h")), nullptr);
    EXPECT_EQ(map.find(Path("/src/Makefile")), nullptr);
    // The empty key stands for files without an extension; until it is registered such a file has
    // no type.
    map.insert("", &none);
    EXPECT_EQ(map.find(Path("/src/Makefile")), &none);

    EXPECT_EQ(map.find(Path(dataDir + "board.xml")), &board);
    EXPECT_EQ(map.find(Path(dataDir + "placement.xml")), &placement);
    // Document types are matched only inside files named .xml.
    EXPECT_EQ(map.find(Path(dataDir + "board.XML")), &xml);
    // Where no registered document type is found, the lookup falls back to the plain "xml" entry
    // instead of failing.
    const char* fallbacks[]
        = { "broken_board.xml", "unregistered.xml", "plain.xml", "missing.xml" };
    for (const char* name : fallbacks)
        EXPECT_EQ(map.find(Path(dataDir + name)), &xml) << name;
}

TEST(FileTypeMap, XmlFileWithoutXmlEntry)
{
    GuiApplicationScope gui;
    FileType board("Memory Map File", false, 0x04, 0x04, true, nullptr, nullptr);
    FileTypeMap map;
    map.insert("Board_Memory_Definition_File", &board);
    // A document type is found even though "xml" itself is not registered.
    EXPECT_EQ(map.find(Path(dataDir + "board.xml")), &board);
    // With no document type recognised and no "xml" entry to fall back to, the result is null.
    EXPECT_EQ(map.find(Path(dataDir + "broken_board.xml")), nullptr);
}

TEST(FileTypeMap, IconOfUnregisteredFileIsTheDefault)
{
    GuiApplicationScope gui;
    installEmbeddedImages();
    QPixmap own(16, 16);
    own.fill(Qt::blue);
    FileType c("C Source File", false, 0x04, 0x04, true, nullptr, &own);
    FileTypeMap map;
    map.insert("c", &c);
    // Comparing addresses shows that the map returns a reference to the type's own icon and makes
    // no copy.
    EXPECT_EQ(&map.icon(Path("x.c")), &c.icon());
    EXPECT_EQ(&map.icon(Path("x.unknown")), defaultFileIcon());
}
