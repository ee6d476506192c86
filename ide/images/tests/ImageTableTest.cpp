/*
 * Holds the compiled image list, the PNG files in ORV_IMAGE_DIR and the text descriptions in
 * ORV_IMAGE_DESCRIPTIONS to one another. The list is expanded into a table of names and functions,
 * which the tests walk to check size, content, sharing and lookup by name. The file tests then
 * compare that table with the directory and the descriptions, so adding or removing an image means
 * changing all three together, along with the count and any unusual size recorded here.
 */
#include "ide/images/EmbeddedImages.h"

#include "core/gui/tests/GuiApplicationScope.h"
#include "testsupport/Oracles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QProcess>
#include <QSet>
#include <QSize>
#include <QString>
#include <QTextStream>

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

// Keeps a function instead of a pixmap, so building the table makes no image and a test can call
// the same accessor twice to compare addresses.
struct Accessor {
    const char* name;
    const QPixmap* (*get)();
};

// With the overload below, lets one macro wrap accessors that return a pointer and those that
// return a reference.
const QPixmap* pointer(const QPixmap* pixmap)
{
    return pixmap;
}

// The address outlives this call only because the accessors return references to pixmaps that are
// kept; a temporary would leave it dangling.
const QPixmap* pointer(const QPixmap& pixmap)
{
    return &pixmap;
}

const std::vector<Accessor>& accessors()
{
    // The included list becomes the initializer: an entry for editCutIcon turns into the string
    // "editCutIcon" and a lambda that calls editCutIcon(). The lambdas capture nothing, which is
    // what lets them convert to the plain function pointer in Accessor. Entries keep the order of
    // the list, and the last test relies on that.
    static const std::vector<Accessor> table = {
#define ORV_EMBEDDED_IMAGE(name) { #name, [] { return pointer(name()); } },
#define ORV_EMBEDDED_IMAGE_REF(name) ORV_EMBEDDED_IMAGE(name)
#include "ide/images/EmbeddedImageList.h"
#undef ORV_EMBEDDED_IMAGE
#undef ORV_EMBEDDED_IMAGE_REF
    };
    return table;
}

// Every image that is not 16x16, with the size its users lay out for.
const std::map<QString, QSize>& otherSizes()
{
    static const std::map<QString, QSize> sizes = {
        { "splashImage", { 590, 309 } },
        { "productIcon32", { 32, 32 } },
        { "productIcon48", { 48, 48 } },
        { "productIcon128", { 128, 128 } },
        { "productIcon256", { 256, 256 } },
        { "helpHeaderBanner", { 426, 97 } },
        { "helpProgressImage", { 101, 118 } },
        { "tipOfTheDayImage", { 23, 40 } },
        { "newAssemblyFileImage", { 32, 32 } },
        { "newCFileImage", { 32, 32 } },
        { "newHeaderFileImage", { 32, 32 } },
        { "newIncludeFileImage", { 32, 32 } },
        { "newJavaScriptFileImage", { 32, 32 } },
        { "newMiscFileImage", { 32, 32 } },
        { "newProjectFolderImage", { 32, 32 } },
        { "newProjectBoardImage", { 32, 32 } },
        { "newEmptySolutionImage", { 32, 32 } },
        { "newCppFileImage", { 26, 32 } },
        { "codeEditorMarginIcon1", { 20, 20 } },
        { "pageSetupPaperIcon", { 20, 16 } },
        { "pageSetupPortraitIcon", { 17, 15 } },
        { "pageSetupLandscapeIcon", { 17, 15 } },
        { "groupByDeviceIcon", { 16, 17 } },
        { "simulatorConnectedIcon", { 16, 17 } },
        { "buildLogMarkerIcon", { 16, 10 } },
        { "buildLogWarningIcon", { 16, 10 } },
        { "buildLogErrorIcon", { 16, 10 } },
        { "findResultIcon", { 16, 10 } },
        { "buildLogOccurrenceIcon", { 16, 10 } },
        { "buildLogGroupIcon", { 16, 10 } },
        { "buildLogSuccessIcon", { 16, 10 } },
        { "buildLogNoteIcon", { 16, 10 } },
        { "helpHeaderIcon", { 14, 14 } },
        { "callStackFrameIcon", { 13, 13 } },
        { "breakpointIcon", { 13, 13 } },
        { "breakpointState3Icon", { 13, 13 } },
        { "breakpointState4Icon", { 13, 13 } },
        { "callStackSelectedFrameIcon2", { 13, 13 } },
        { "callStackTopFrameIcon2", { 13, 13 } },
        { "codeEditorMarginIcon2", { 10, 11 } },
        { "dockHeaderButtonIcon1", { 8, 7 } },
        { "dockHeaderButtonIcon2", { 8, 7 } },
        { "dockHeaderCollapseIcon", { 7, 8 } },
        { "dockHeaderCollapseIcon2", { 7, 8 } },
        { "dockHeaderExpandIcon", { 7, 8 } },
        { "dockHeaderExpandIcon2", { 7, 8 } },
        { "externalFileMarkIcon", { 7, 7 } },
    };
    return sizes;
}

QSize expectedSize(const QString& name)
{
    // A name without an entry is taken to be 16x16: breakpointIcon gives 13x13 and editCutIcon the
    // default. A new image of another size therefore needs its own entry.
    const auto it = otherSizes().find(name);
    return it == otherSizes().end() ? QSize(16, 16) : it->second;
}

bool drawsSomething(const QImage& image)
{
    // Converting first gives every pixel an alpha value whatever the source format; an image
    // without an alpha channel counts as fully opaque. A null image has no rows, so the result is
    // false.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(argb.pixel(x, y)) != 0)
                return true;
    return false;
}

QString pngDirectory()
{
    return QStringLiteral(ORV_IMAGE_DIR);
}

} // namespace

TEST(ImageTable, EveryNamedImageIsMadeOnceAtItsSize)
{
    GuiApplicationScope gui;
    // The exact count has to be changed whenever an image is added to the list or removed from it.
    ASSERT_EQ(accessors().size(), 435u);
    QSet<QString> names;
    for (const Accessor& accessor : accessors()) {
        SCOPED_TRACE(accessor.name);
        names.insert(accessor.name);
        const QPixmap* first = accessor.get();
        ASSERT_NE(first, nullptr);
        EXPECT_FALSE(first->isNull());
        EXPECT_EQ(first->size(), expectedSize(accessor.name));
        // A second call must return the same address, and so must the lookup by name, or the image
        // would exist more than once.
        EXPECT_EQ(accessor.get(), first);
        EXPECT_EQ(embeddedImage(accessor.name), first);
        EXPECT_TRUE(drawsSomething(first->toImage()));
    }
    // The set drops duplicates, so reaching the full count proves that no name is listed twice.
    EXPECT_EQ(names.size(), 435);
    // Checks the other direction: a size left behind for a renamed or removed image is never
    // looked up above and would go unnoticed.
    for (const auto& [name, size] : otherSizes())
        EXPECT_TRUE(names.contains(name)) << qPrintable(name);
}

TEST(ImageTable, LookupByNameFindsOnlyImageNames)
{
    GuiApplicationScope gui;
    EXPECT_EQ(embeddedImage("editCutIcon"), editCutIcon());
    EXPECT_EQ(embeddedImage("dockHeaderButtonIcon1"), &dockHeaderButtonIcon1());
    // Matching is exact: wrong case, a trailing space or a mere prefix finds nothing. Neither do
    // functions outside the list, such as defaultFileIcon, although it returns the same pixmap as
    // the listed fileIcon.
    for (const char* unknown : { "", "editcuticon", "EditCutIcon", "editCutIcon ", "editCut",
             "defaultFileIcon", "messageBoxWarningImage", "embeddedImage" })
        EXPECT_EQ(embeddedImage(unknown), nullptr) << unknown;
}

TEST(ImageTable, ExistingAccessorsShowTheNamedImages)
{
    GuiApplicationScope gui;
    EXPECT_EQ(defaultFileIcon(), fileIcon());
    EXPECT_EQ(&closedFolderImage(), folderClosedIcon());
    EXPECT_EQ(&openFolderImage(), folderOpenIcon());
    EXPECT_EQ(&targetImage(true), targetConnectedIcon());
    // These are checked by size and content only, not tied to a listed name. The warning picture
    // is 31 wide, unlike its two 32-wide neighbours.
    const std::pair<const QPixmap*, QSize> others[] = {
        { &targetImage(false), { 16, 16 } },
        { &simulatorImage(true), { 16, 16 } },
        { &simulatorImage(false), { 16, 16 } },
        { &defaultLinkImage(), { 16, 16 } },
        { &messageBoxInformationImage(), { 32, 32 } },
        { &messageBoxWarningImage(), { 31, 32 } },
        { &messageBoxCriticalImage(), { 32, 32 } },
    };
    for (const auto& [image, size] : others) {
        EXPECT_FALSE(image->isNull());
        EXPECT_EQ(image->size(), size);
        EXPECT_TRUE(drawsSomething(image->toImage()));
    }
}

// The checked-in files are what the program's bytes are: each is a well-formed PNG that a
// strict reader decodes as PNG, one file per image.
TEST(ImageTable, EveryImageFileIsAValidPng)
{
    GuiApplicationScope gui;
    const QDir dir(pngDirectory());
    const QStringList files = dir.entryList({ "*.png" }, QDir::Files, QDir::Name);
    // A lower bound, because images described as extra have a file but no accessor.
    ASSERT_GE(files.size(), 435);
    for (const Accessor& accessor : accessors())
        EXPECT_TRUE(files.contains(QString(accessor.name) + ".png")) << accessor.name;
    qint64 total = 0;
    for (const QString& file : files) {
        SCOPED_TRACE(qPrintable(file));
        QImageReader reader(dir.filePath(file), "PNG");
        // Keeps the reader to the PNG format named above, so a file of another format with a .png
        // name fails instead of being decoded by its content.
        reader.setDecideFormatFromContent(false);
        const QImage image = reader.read();
        EXPECT_FALSE(image.isNull()) << qPrintable(reader.errorString());
        total += QFileInfo(dir.filePath(file)).size();
    }
    // The whole set stays small enough to compile into every GUI program.
    EXPECT_LT(total, 600 * 1024);

    ORV_REQUIRE_PROGRAM("pngcheck");
    QStringList arguments { "-q" };
    for (const QString& file : files)
        arguments << dir.filePath(file);
    QProcess pngcheck;
    pngcheck.start("pngcheck", arguments);
    // Also fails if the program could not be started or runs longer than 60 seconds; the exit code
    // means something only once it has finished.
    ASSERT_TRUE(pngcheck.waitForFinished(60000));
    EXPECT_EQ(pngcheck.exitCode(), 0) << pngcheck.readAllStandardOutput().toStdString();
}

// The checked-in files are redrawn from the descriptions: after an edit, the list of names
// and the PNG files must have been written again, with no file left of a removed image.
TEST(ImageTable, FilesAndNamesFollowTheDescriptions)
{
    QFile file(QStringLiteral(ORV_IMAGE_DESCRIPTIONS));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QStringList named, all;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        // The words before the first colon are the head, and runs of spaces count as one. A line
        // "sampleIcon x extra: rest" gives sampleIcon, x and extra, so sampleIcon.png is expected
        // on disk but sampleIcon is not expected in the compiled list.
        const QStringList head = line.section(':', 0, 0).split(' ', Qt::SkipEmptyParts);
        ASSERT_GE(head.size(), 2) << qPrintable(line);
        all << head[0] + ".png";
        if (!head.contains("extra"))
            named << head[0];
    }
    QStringList listed;
    // Only the names are read and no accessor is called, so this test needs no GUI application.
    for (const Accessor& accessor : accessors())
        listed << accessor.name;
    // Neither list is sorted, so the compiled names must also follow the order of the
    // descriptions.
    EXPECT_EQ(listed, named);
    QStringList files = QDir(pngDirectory()).entryList({ "*.png" }, QDir::Files);
    // Directory order says nothing about the descriptions, so both sides are sorted first.
    // Equality then rules out a missing file, a leftover file and a name described twice.
    files.sort();
    all.sort();
    EXPECT_EQ(files, all);
}
