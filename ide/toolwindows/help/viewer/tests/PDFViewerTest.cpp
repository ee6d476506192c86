#include "ide/toolwindows/help/viewer/PDFViewer.h"

#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfView>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

const QString fixture = QStringLiteral(ORV_HELP_PDF);

} // namespace

TEST(PDFViewer, OpensAtAPageAndReusesTheViewOfAnOpenFile)
{
    QWidget window;
    bool made = false;
    PDFViewer* viewer = showPdfDocument(&window, fixture, &made);
    EXPECT_TRUE(made);
    EXPECT_EQ(viewer->fileName(), fixture);
    EXPECT_EQ(viewer->windowTitle(), "Board.Guide.PDF");
    ASSERT_EQ(viewer->document()->pageCount(), 3);
    viewer->setCurrentPage(3);
    EXPECT_EQ(viewer->view()->pageNavigator()->currentPage(), 2) << "pages count from 1";
    viewer->setCurrentPage(9);
    EXPECT_EQ(viewer->view()->pageNavigator()->currentPage(), 2) << "no such page";
    viewer->setNamedDest(QStringLiteral("chapter"));

    EXPECT_EQ(showPdfDocument(&window, fixture, &made), viewer);
    EXPECT_FALSE(made);
    PDFViewer* other = showPdfDocument(&window, QStringLiteral("/no/such.pdf"), &made);
    EXPECT_TRUE(made);
    EXPECT_NE(other, viewer);
    EXPECT_EQ(other->document()->pageCount(), 0) << "an unreadable file shows nothing";
}
