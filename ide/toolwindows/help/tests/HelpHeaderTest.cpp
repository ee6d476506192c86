/*
 * Feeds a help header paths of title and address pairs, then moves and clicks the mouse over the
 * link rectangles it reports. The last pair gets no link, so three pairs give two. The rectangles
 * come from the header itself, so they must be fetched after the path is set.
 */
#include "ide/toolwindows/help/HelpHeader.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

TEST(HelpHeader, ThreePairsShowTwoLinksAndMovingBetweenThemHighlightsOnce)
{
    HelpHeader header;
    header.resize(420, header.height());
    header.show();
    header.setTitle(QStringLiteral("Wiring the board"));
    header.setPath({ "Guide", "/h/guide.htm", "Board", "/h/board.htm", "Wiring", "/h/wiring.htm" });
    const QList<QRect> links = header.links();
    ASSERT_EQ(links.size(), 2);
    EXPECT_EQ(links[0].left(), 10);
    EXPECT_GT(
        links[1].left(), links[0].right() + QFontMetrics(header.font()).horizontalAdvance(">"))
        << "\" > \" stands between them";

    QSignalSpy highlighted(&header, &HelpHeader::linkHighlighted);
    QSignalSpy clicked(&header, &HelpHeader::linkClicked);
    QTest::mouseMove(&header, links[0].center());
    QTest::mouseMove(&header, links[1].center());
    ASSERT_EQ(highlighted.count(), 2);
    EXPECT_EQ(highlighted.at(1).at(0).toString(), "/h/board.htm") << "one signal per move";
    QTest::mouseClick(&header, Qt::LeftButton, {}, links[0].center());
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.at(0).at(0).toString(), "/h/guide.htm");
    // This point lies right of both links but inside the header; leaving a link is reported as a
    // null address.
    QTest::mouseMove(&header, QPoint(400, links[0].center().y()));
    EXPECT_TRUE(highlighted.last().at(0).toString().isNull());
    if (const QString shots = qEnvironmentVariable("ORV_HELP_SHOTS"); !shots.isEmpty())
        header.grab().save(shots + "/help-header.png");
}

TEST(HelpHeader, ShortPathsRepeatTheirFirstPairAndEmptyUrlsAreNoLinks)
{
    HelpHeader header;
    header.setPath({ "Page", "/h/page.htm" });
    // One pair is doubled to reach two, which leaves one link. An empty path is filled up to four
    // null strings.
    EXPECT_EQ(header.path(), (QStringList { "Page", "/h/page.htm", "Page", "/h/page.htm" }));
    EXPECT_EQ(header.links().size(), 1);
    header.setPath({});
    EXPECT_EQ(header.path(), QStringList(4, QString()));
    header.show();
    header.setPath({ "Book", "", "Page", "/h/page.htm" });
    QSignalSpy highlighted(&header, &HelpHeader::linkHighlighted);
    // The pair without an address still has a rectangle to point at, but hovering over it
    // highlights nothing.
    QTest::mouseMove(&header, header.links()[0].center());
    EXPECT_EQ(highlighted.count(), 0);
    EXPECT_EQ(header.highlightedLink(), -1);
}
