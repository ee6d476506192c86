/*
 * Checks that object-tree folders and the standard-image lookup hand out the embedded pictures,
 * and that pictures which must be told apart differ in their pixels. Each test opens with a
 * GuiApplicationScope, because a QPixmap needs a GUI application to exist. The tests that go
 * through folders or standardImage then call installEmbeddedImages before their first lookup.
 * Sharing is checked by comparing addresses, so a picture made afresh at each call would fail even
 * with equal pixels.
 */
#include "ide/images/EmbeddedImages.h"

#include "core/ObjectTreeObject.h"
#include "core/StandardImages.h"
#include "core/gui/tests/GuiApplicationScope.h"

#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

#include <utility>

TEST(ObjectTreeFolder, DefaultNameAndFolderIcons)
{
    GuiApplicationScope gui;
    installEmbeddedImages();
    ObjectTreeFolder folder;
    EXPECT_EQ(folder.objectName(), "Folder");
    EXPECT_STREQ(folder.typeName(), "Folder");

    // Declared after its parent so that it is destroyed first: a QObject parent deletes the
    // children it still has, and this one lives on the stack.
    ObjectTreeFolder targets(&folder, "Targets");
    EXPECT_EQ(targets.parent(), &folder);
    EXPECT_STREQ(targets.typeName(), "Targets");

    const QPixmap* closed = folder.pixmap(false);
    const QPixmap* open = folder.pixmap(true);
    // Asserted, not just expected, since the pointers are dereferenced below.
    ASSERT_NE(closed, nullptr);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(closed->size(), QSize(16, 16));
    EXPECT_EQ(open->size(), QSize(16, 16));
    // QPixmap has no equality operator, so the pixels are compared as QImage.
    EXPECT_NE(closed->toImage(), open->toImage());
    // Made once and shared by every folder.
    EXPECT_EQ(targets.pixmap(true), open);
    EXPECT_EQ(closed, &closedFolderImage());

    ASSERT_NE(defaultFileIcon(), nullptr);
    EXPECT_EQ(defaultFileIcon()->size(), QSize(16, 16));
    EXPECT_EQ(defaultFileIcon(), defaultFileIcon());
}

TEST(EmbeddedImages, EveryStandardImageIsSuppliedOnceAndKept)
{
    GuiApplicationScope gui;
    installEmbeddedImages();
    EXPECT_EQ(standardImage(StandardImage::DefaultFile), defaultFileIcon());
    EXPECT_EQ(standardImage(StandardImage::OpenFolder), &openFolderImage());
    const std::pair<StandardImage, StandardImage> pairs[] = {
        { StandardImage::TargetConnected, StandardImage::TargetDisconnected },
        { StandardImage::SimulatorConnected, StandardImage::SimulatorDisconnected },
    };
    for (const auto& [connected, disconnected] : pairs) {
        const QPixmap* on = standardImage(connected);
        const QPixmap* off = standardImage(disconnected);
        ASSERT_NE(on, nullptr);
        ASSERT_NE(off, nullptr);
        EXPECT_EQ(on->size(), QSize(16, 16));
        EXPECT_NE(on->toImage(), off->toImage());
        EXPECT_EQ(standardImage(connected), on);
    }
    // The loop compares only within a pair; this catches targets and simulators being given the
    // same picture.
    EXPECT_NE(standardImage(StandardImage::TargetConnected)->toImage(),
        standardImage(StandardImage::SimulatorConnected)->toImage());
}

TEST(PrintImages, SizesOfThePageSetupAndPreviewPictures)
{
    GuiApplicationScope gui;
    EXPECT_EQ(pageSetupPortraitIcon().size(), QSize(17, 15));
    EXPECT_EQ(pageSetupLandscapeIcon().size(), QSize(17, 15));
    EXPECT_EQ(pageSetupPaperIcon().size(), QSize(20, 16));
    EXPECT_EQ(&pageSetupPaperIcon(), &pageSetupPaperIcon());
    const QPixmap* arrows[] = { &printPreviewFirstIcon(), &printPreviewPreviousIcon(),
        &printPreviewNextIcon(), &printPreviewLastIcon() };
    for (const QPixmap* arrow : arrows) {
        EXPECT_EQ(arrow->size(), QSize(16, 16));
        for (const QPixmap* other : arrows) {
            if (other != arrow) {
                EXPECT_NE(arrow->toImage(), other->toImage());
            }
        }
    }
}
