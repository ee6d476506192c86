/*
 * Checks four widgets against live Qt objects: a toolbar's show or hide setting per workspace, a
 * link action, a label made of segments, and a list box used alone and inside a combo box. The
 * toolbar tests share a fixture holding the settings, the host and the main window. A toolbar gets
 * its defaults from setWorkspaceVisibility, later changes pass through the host's workspace state,
 * and the results are read back from the settings. The other tests build what they need locally.
 */
#include "ide/widgets/VindleToolBar.h"

#include "ide/images/EmbeddedImages.h"
#include "ide/widgets/VindleHost.h"
#include "ide/widgets/tests/WidgetTestSupport.h"
#include "testsupport/DeadWire.h"

#include <QComboBox>
#include <QMainWindow>
#include <QSignalSpy>
#include <QStringListModel>
#include <QStyle>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Lives at file scope because a Qt message handler is a plain function and can't carry state of
// its own. It keeps its content between tests, so a test clears it before use.
QStringList warnings;

void collectWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // Installing this handler replaces the earlier one, so every message is passed on here before
    // the warnings are picked out.
    testsupport::reportToDeadWireGuard(type, context, message);
    if (type == QtWarningMsg)
        warnings << message;
}

QString visibility(EnvironmentSettings& settings, int workspace, QObject* toolBar)
{
    // A toolbar without an entry for the workspace yields a null pointer, reported as "(none)" so
    // that a failed comparison differs visibly from "Hide".
    PropertyValue* value = settings.dockVisibilities(workspace).value(toolBar);
    return value ? value->stringValue() : QStringLiteral("(none)");
}

QString visibilityKey(EnvironmentSettings& settings, int workspace, QObject* toolBar)
{
    PropertyValue* value = settings.dockVisibilities(workspace).value(toolBar);
    return value ? value->propertyClass()->name() : QString();
}

class ToolBarTest : public ::testing::Test {
protected:
    VindleToolBar* makeToolBar(const QString& caption)
    {
        // The window is the parent and deletes the toolbar. The caption has to be set before
        // setWorkspaceVisibility, because it becomes the last part of the setting's name.
        auto* bar = new VindleToolBar(&window, "toolbar");
        bar->setWindowTitle(caption);
        window.addToolBar(bar);
        return bar;
    }

    // Neither the settings nor the host is handed to a toolbar, so both must exist before one is
    // made. Members are destroyed in reverse order: the window goes first with its toolbars, then
    // the host, then the settings.
    std::unique_ptr<EnvironmentSettings> settings = makeSettings();
    TestHost host;
    QMainWindow window;
};

} // namespace

TEST_F(ToolBarTest, TheWorkspaceListGivesTheDefaultVisibilities)
{
    struct Case {
        const char* list;
        const char* editing;
        const char* debug;
        const char* fullScreen;
    };
    // A workspace missing from the list defaults to "Hide", so "fullscreen" hides the toolbar in
    // the other two and an empty list hides it in all three.
    const Case cases[] = {
        { "edit,debug", "Show", "Show", "Hide" },
        { "fullscreen", "Hide", "Hide", "Show" },
        { "", "Hide", "Hide", "Hide" },
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case needs its own caption, "Build 0", "Build 1" and so on, since toolbars with the
        // same caption would use the same setting names.
        VindleToolBar* bar = makeToolBar(QStringLiteral("Build %1").arg(n++));
        bar->setWorkspaceVisibility(QString::fromLatin1(c.list));
        EXPECT_EQ(visibility(*settings, 1, bar), c.editing) << c.list;
        EXPECT_EQ(visibility(*settings, 2, bar), c.debug) << c.list;
        EXPECT_EQ(visibility(*settings, 4, bar), c.fullScreen) << c.list;
    }
    VindleToolBar* edit = makeToolBar(QStringLiteral("Edit"));
    edit->setWorkspaceVisibility(QStringLiteral("edit,debug"));
    EXPECT_EQ(visibilityKey(*settings, 1, edit), "Environment/Workspace/Editing/Toolbars/Edit");
    EXPECT_EQ(visibilityKey(*settings, 2, edit), "Environment/Workspace/Debug/Toolbars/Edit");
    EXPECT_EQ(visibilityKey(*settings, 4, edit), "Environment/Workspace/Full Screen/Toolbars/Edit");
}

TEST_F(ToolBarTest, AnUnknownWorkspaceNameWarnsAndMarksNothing)
{
    VindleToolBar* bar = makeToolBar(QStringLiteral("Standard"));
    // The handler is swapped in for the one call and the previous one put back before any check,
    // so that messages from elsewhere don't enter the list.
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectWarnings);
    // Names are matched with their case: "edit" is a workspace name, "Edit" is not.
    bar->setWorkspaceVisibility(QStringLiteral("Edit"));
    qInstallMessageHandler(previous);
    EXPECT_EQ(warnings,
        QStringList({ "VindleToolBar::setWorkspaceVisibility: bad workspace name Edit" }));
    // The settings are still defined after a bad name; they hold "Hide" rather than being absent,
    // which would read "(none)".
    for (const int workspace : { 1, 2, 4 })
        EXPECT_EQ(visibility(*settings, workspace, bar), "Hide");
}

TEST_F(ToolBarTest, TheUsersChangeIsStoredOutsideAWorkspaceSwitch)
{
    VindleToolBar* bar = makeToolBar(QStringLiteral("Debug Location"));
    bar->setWorkspaceVisibility(QStringLiteral("edit,debug"));
    // The toolbar has to be on screen first, otherwise hide() would be no change from visible to
    // hidden.
    showAndActivate(&window);

    // While the main window applies a workspace nothing is stored.
    host.workspace = 2;
    host.switching = true;
    bar->hide();
    EXPECT_EQ(visibility(*settings, 2, bar), "Show");
    // Shown again while switching is still on, so that the next hide() is a real change and this
    // show() isn't stored either.
    bar->show();

    host.switching = false;
    bar->hide();
    EXPECT_EQ(visibility(*settings, 2, bar), "Hide");
    // The change belongs to the current workspace, 2; workspace 1 keeps its default.
    EXPECT_EQ(visibility(*settings, 1, bar), "Show");

    // The program's next start reads it back.
    EnvironmentSettings next;
    next.defineProperties(QStringLiteral("/opt/orvane"));
    // A plain object with a windowTitle property is enough here, because the caption ties it to
    // the stored setting. Both defaults passed below are true, so the "Hide" for workspace 2 can
    // come only from what was stored.
    QObject sameCaption;
    sameCaption.setProperty("windowTitle", QStringLiteral("Debug Location"));
    next.defineToolBarVisibilities(&sameCaption, true, true, false);
    EXPECT_EQ(visibility(next, 2, &sameCaption), "Hide");
    EXPECT_EQ(visibility(next, 1, &sameCaption), "Show");
}

TEST(QuickLinkAction, WithoutAnIconShowsTheLinkImageAndReportsItsUrl)
{
    // Declared before the actions so that it is destroyed after them. A parent that went first
    // would try to delete its children, which live on the stack.
    QObject links;
    QuickLinkAction link(QStringLiteral("https://example.org/msp430"),
        QStringLiteral("MSP430 pages"), QIcon(), QStringLiteral("&MSP430 Pages"), QKeySequence(),
        &links, "QuickLink1");
    EXPECT_EQ(link.icon().pixmap(QSize(16, 16)).toImage(), defaultLinkImage().toImage());
    EXPECT_EQ(findGuiObject(QStringLiteral("QuickLink1")), &link);
    QSignalSpy selected(&link, &QuickLinkAction::urlSelected);
    link.trigger();
    // Stops the test here if nothing was emitted, as the next line reads the first emission.
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.at(0).at(0).toString(), "https://example.org/msp430");

    QPixmap own(16, 16);
    // A new pixmap's content is undefined until it is filled, so the comparison below needs this.
    own.fill(Qt::green);
    QuickLinkAction withIcon(QStringLiteral("https://example.org"), QString(), QIcon(own),
        QStringLiteral("Home"), QKeySequence(), &links, "QuickLink2");
    EXPECT_EQ(withIcon.icon().pixmap(QSize(16, 16)).toImage(), own.toImage());
}

TEST(TextIconLabel, SegmentsLineUpAndIndicesBeyondThreeAreIgnored)
{
    TextIconLabel label;
    QPixmap icon(16, 16);
    icon.fill(Qt::blue);
    label.setIcon(0, QIcon(icon));
    label.setText(0, QStringLiteral("main.c"));
    label.setText(2, QStringLiteral("Ln 4"));
    const QFontMetrics metrics(label.font());
    // Segment 0 takes 16 for its icon plus its text and 2 pixels, segment 2 its text and 2 pixels.
    // The empty segments 1 and 3 add nothing, not even the gap.
    const QSize expected(16 + metrics.horizontalAdvance(QStringLiteral("main.c")) + 2
            + metrics.horizontalAdvance(QStringLiteral("Ln 4")) + 2,
        std::max(16, metrics.lineSpacing()));
    EXPECT_EQ(label.sizeHint(), expected);
    // Valid indices run from 0 to 3. Both ends are tried, and the unchanged size hint shows that
    // no segment was touched.
    label.setText(5, QStringLiteral("ignored"));
    label.setText(-1, QStringLiteral("ignored"));
    label.setIcon(4, QIcon(icon));
    EXPECT_EQ(label.sizeHint(), expected);
    EXPECT_TRUE(label.text(5).isEmpty());

    label.resize(expected);
    const QImage image = grabImage(&label);
    // The icon covers columns 2 to 17: blue at x = 2 and x = 17, no longer blue at x = 18.
    EXPECT_EQ(colourName(pixelColour(image, 2, 0)), colourName(QColor(Qt::blue)));
    EXPECT_EQ(colourName(pixelColour(image, 17, 15)), colourName(QColor(Qt::blue)));
    EXPECT_NE(colourName(pixelColour(image, 18, 8)), colourName(QColor(Qt::blue)));
}

TEST(VindleListBox, WidensToItsLongestItemWhenShown)
{
    QStringListModel shortTexts({ QStringLiteral("r4"), QStringLiteral("r5") });
    VindleListBox shortItems;
    shortItems.setModel(&shortTexts);
    // A larger minimum set beforehand survives showing, because the short texts plus 20 pixels
    // need less than 150.
    shortItems.setMinimumWidth(150);
    shortItems.show();
    EXPECT_EQ(shortItems.minimumWidth(), 150);

    const QString longest = QStringLiteral("MSP430F449 (60KB flash, 2KB RAM)");
    QStringListModel longTexts({ QStringLiteral("MSP430F149"), longest });
    VindleListBox longItems;
    longItems.setModel(&longTexts);
    longItems.show();
    EXPECT_EQ(longItems.minimumWidth(), longItems.fontMetrics().horizontalAdvance(longest) + 20);
    EXPECT_EQ(longItems.frameStyle(), QFrame::Box | QFrame::Plain);
}

TEST(VindleListBox, AsABoxsListItShowsTheBoxsItemsAndWidensItsPopup)
{
    QWidget window;
    auto* box = new QComboBox(&window);
    // The combo box takes ownership of the view and gives it its own model, so the items added
    // below appear in it.
    box->setView(new VindleListBox(box));
    const QString longest = QStringLiteral("A configuration with a rather long name");
    box->addItems({ QStringLiteral("Debug"), QStringLiteral("Release"), longest });
    // Much narrower than the longest text, so the popup can't get its width from the box.
    box->resize(60, box->sizeHint().height());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    box->showPopup();
    QAbstractItemView* list = box->view();
    ASSERT_TRUE(QTest::qWaitFor([list] { return list->isVisible(); }));
    ASSERT_EQ(list->model()->rowCount(), 3);
    EXPECT_EQ(list->model()->index(1, 0).data().toString(), QStringLiteral("Release"));
    // Every row has its place in the popup, which is as wide as the longest text wants.
    const int rowHeight = list->sizeHintForRow(0);
    EXPECT_GT(rowHeight, 4);
    QWidget* popup = list->window();
    EXPECT_GE(popup->height(), 3 * rowHeight);
    const int wanted = list->fontMetrics().horizontalAdvance(longest) + 20;
    // Polled rather than read once, since the popup's layout may settle after it becomes visible.
    EXPECT_TRUE(QTest::qWaitFor([&] { return list->width() >= wanted; })) << list->width();
    box->hidePopup();
}
