// The About dialog: caption, release line over the picture, and the licence page only when
// the installation carries the file.

#include "ide/settings/AboutDialog.h"

#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBrowser>

#include <gtest/gtest.h>

TEST(AboutDialog, CaptionReleaseAndOnePageWithoutLicence)
{
    // The folder is empty, so there is no html/license.htm in it and the dialog is expected to
    // build the About tab alone.
    QTemporaryDir install;
    AboutDialog dialog(install.path(), nullptr, nullptr, true, {});
    EXPECT_EQ(dialog.objectName(), QStringLiteral("about-dialog"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("About Orvane for MSP430"));
    EXPECT_EQ(AboutLabel::releaseLine(), QStringLiteral("Release 1.4 Build 3"));
    auto* tabs = dialog.findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 1);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("About"));
    auto* picture = dialog.findChild<AboutLabel*>();
    ASSERT_NE(picture, nullptr);
    EXPECT_FALSE(picture->pixmap().isNull());
    auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("window-ok-button"));
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(ok->isDefault());
    // A dialog's result starts as Rejected, so Accepted below can only come from this click; the
    // dialog need not be shown for it.
    ok->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST(AboutDialog, LicencePageShowsTheFile)
{
    QTemporaryDir install;
    // Opening a file for writing does not create missing folders, so html has to exist first.
    ASSERT_TRUE(QDir(install.path()).mkpath(QStringLiteral("html")));
    QFile licence(install.filePath(QStringLiteral("html/license.htm")));
    ASSERT_TRUE(licence.open(QIODevice::WriteOnly));
    licence.write("<html><body><p>Use &amp; enjoy</p></body></html>");
    // Closing writes out the buffered bytes; the dialog built next would otherwise find an
    // incomplete file.
    licence.close();
    AboutDialog dialog(install.path(), nullptr, "named", true, {});
    EXPECT_EQ(dialog.objectName(), QStringLiteral("named"));
    auto* tabs = dialog.findChild<QTabWidget*>();
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("License"));
    auto* text = dialog.findChild<QTextBrowser*>(QStringLiteral("about-dialog-license"));
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->isReadOnly());
    // The file is shown as HTML, not as source: the tags are gone and &amp; reads as a plain
    // ampersand.
    EXPECT_EQ(text->toPlainText(), QStringLiteral("Use & enjoy"));
}

TEST(AboutDialog, ReleaseLineIsDrawnInTheBottomLeftCorner)
{
    // A plain black picture: any light pixel in the lower-left area comes from the text.
    for (int points : { 7, 14 }) {
        SCOPED_TRACE(points);
        AboutLabel label;
        QPixmap black(300, 200);
        black.fill(Qt::black);
        label.setPixmap(black);
        label.setFont(QFont(QStringLiteral("Verdana"), points));
        label.resize(300, 200);
        const QImage image = label.grab().toImage();
        const QFontMetrics metrics(label.font());
        // The text may fill two lines plus a margin of 5 pixels at the bottom. With a line spacing
        // of 12, for example, the band starts at y = 200 - 24 - 5 = 171, and a larger font moves
        // it up.
        const int top = 200 - 2 * metrics.lineSpacing() - 5;
        int whiteBelow = 0;
        int whiteAbove = 0;
        // The whole width is scanned, so the check separates rows above the band from rows inside
        // it and does not look at the horizontal position.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y).lightness() > 160)
                    (y >= top ? whiteBelow : whiteAbove)++;
        EXPECT_GT(whiteBelow, 0);
        // A single light pixel above the band means that the text was placed too high or needs
        // more than two lines.
        EXPECT_EQ(whiteAbove, 0);
    }
}
