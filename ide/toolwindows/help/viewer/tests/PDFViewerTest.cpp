/*
 * Checks the PDF viewer against real documents: opening a file or reusing its open viewer, moving
 * by page number, and moving by named destination. Pages passed to the viewer count from 1 while
 * the navigator reports them from 0, so expected positions are one lower than the numbers asked
 * for. One test reads a fixture, the other has groff build a PDF and then queries its destinations
 * both through the viewer and directly.
 */
#include "ide/toolwindows/help/viewer/PDFViewer.h"

#include <QFile>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfView>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// The macro must expand to a string literal naming a three-page file called Board.Guide.PDF, as
// the first test checks both.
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

    // The window's children are searched by exact path, so the same string gives back the viewer
    // made above.
    EXPECT_EQ(showPdfDocument(&window, fixture, &made), viewer);
    EXPECT_FALSE(made);
    PDFViewer* other = showPdfDocument(&window, QStringLiteral("/no/such.pdf"), &made);
    EXPECT_TRUE(made);
    EXPECT_NE(other, viewer);
    EXPECT_EQ(other->document()->pageCount(), 0) << "an unreadable file shows nothing";
}

TEST(PDFViewer, FollowsANamedDestinationToItsPage)
{
    // Three pages, each with a named destination, made by groff.
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("Named.pdf"));
    QProcess groff;
    groff.setStandardOutputFile(pdf);
    groff.start(QStringLiteral("groff"), { QStringLiteral("-Tpdf"), QStringLiteral("-mspdf") });
    ASSERT_TRUE(groff.waitForStarted()) << "groff is needed";
    // Each .bp starts a new page, which puts intro, wiring and timers on pages 1, 2 and 3.
    groff.write(".pdfhref M -N intro -- Introduction\nIntroduction.\n.bp\n"
                ".pdfhref M -N wiring -- Wiring\nWiring.\n.bp\n"
                ".pdfhref M -N timers -- Timers\nTimers.\n");
    // groff reads its input to the end, so without this it would keep waiting and never finish.
    groff.closeWriteChannel();
    ASSERT_TRUE(groff.waitForFinished());
    ASSERT_EQ(groff.exitCode(), 0);

    QWidget window;
    PDFViewer* viewer = showPdfDocument(&window, pdf);
    ASSERT_EQ(viewer->document()->pageCount(), 3);
    // Pages here are the navigator's, from 0. The unknown name comes last and expects 1, the page
    // wiring left, because a failed lookup must not move the view.
    const struct {
        const char* name;
        int page;
    } steps[] = { { "timers", 2 }, { "intro", 0 }, { "wiring", 1 }, { "no-such-name", 1 } };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        viewer->setNamedDest(QString::fromLatin1(step.name));
        EXPECT_EQ(viewer->view()->pageNavigator()->currentPage(), step.page);
    }
    viewer->setCurrentPage(1);
    EXPECT_EQ(viewer->view()->pageNavigator()->currentPage(), 0);

    // The names are read by a program of their own: a file that is no PDF, or is not there,
    // has none, and a name is only ever a whole name.
    QFile text(folder.filePath(QStringLiteral("-dests.pdf")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a PDF\n");
    text.close();
    EXPECT_EQ(namedDestinationPage(text.fileName(), QStringLiteral("intro")), 0);
    EXPECT_EQ(
        namedDestinationPage(folder.filePath(QStringLiteral("none.pdf")), QStringLiteral("intro")),
        0);
    // A mere prefix of "timers" must not match.
    EXPECT_EQ(namedDestinationPage(pdf, QStringLiteral("timer")), 0);
    EXPECT_EQ(namedDestinationPage(pdf, QString()), 0);
    EXPECT_EQ(namedDestinationPage(pdf, QStringLiteral("wiring")), 2);
}
