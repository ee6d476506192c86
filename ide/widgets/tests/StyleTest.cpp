/*
 * Checks the application-wide style by painting ordinary Qt widgets and sampling single pixels,
 * and by asking the style directly for metrics, part rectangles and pictures. Colours come from
 * the style's own constants or from the widget's palette, so most tests depend on the VindleStyle
 * already being installed on the application. Widget states are set through attributes and
 * properties, without a real pointer. The last test replaces the shared style and puts it back,
 * which the others rely on if they run after it.
 */
#include "ide/widgets/VindleStyle.h"

#include "ide/widgets/VindleIconFactory.h"
#include "ide/widgets/VindleListView.h"
#include "ide/widgets/tests/WidgetTestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QStatusBar>
#include <QStyleFactory>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QColor hoverBlue(VindleStyle::hoverBlue);
const QColor onGrey(VindleStyle::onGrey);
const QColor pressedBlue(VindleStyle::pressedBlue);
const QColor outlineBlue(VindleStyle::outlineBlue);

// Counts the pixels of one colour in an area. QRect's bottom and right are the last row and column
// inside it, hence the inclusive loops; each comparison adds 0 or 1.
int countColour(const QImage& image, const QRect& area, const QColor& colour)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            count += pixelColour(image, x, y).rgb() == colour.rgb();
    }
    return count;
}

// One combination of the flags a tool button is painted from; the name just labels a failure.
struct ButtonState {
    const char* name;
    bool underMouse;
    bool down;
    bool checked;
};

// Puts the button into exactly the given state and paints it. All three flags are written each
// time, so nothing carries over from the previous case. The mouse flag is set by attribute, which
// makes the result independent of where the real pointer is.
QImage paintedButton(QToolButton& button, const ButtonState& state)
{
    button.setAttribute(Qt::WA_UnderMouse, state.underMouse);
    button.setDown(state.down);
    button.setChecked(state.checked);
    return grabImage(&button);
}

} // namespace

TEST(VindleStyle, AutoRaiseButtonsLightUpByState)
{
    ASSERT_TRUE(qobject_cast<VindleStyle*>(QApplication::style()));
    QToolButton button;
    button.setAutoRaise(true);
    // Qt ignores setChecked on a button that is not checkable, and the two "on" cases would then
    // paint as hovered and idle.
    button.setCheckable(true);
    button.setToolButtonStyle(Qt::ToolButtonTextOnly);
    button.setText(QStringLiteral("Build"));
    button.setFixedSize(60, 24);
    showAndActivate(&button);
    const QColor brightText = button.palette().color(QPalette::Active, QPalette::BrightText);
    const QColor buttonText = button.palette().color(QPalette::ButtonText);
    // If both text colours were equal, counting their pixels below could not tell which one was
    // used.
    ASSERT_NE(brightText.rgb(), buttonText.rgb());

    struct Case {
        ButtonState state;
        QColor fill;
        bool outlined;
    };
    // Pressed and checked share a fill while the mouse is over the button; a checked button
    // without the mouse turns grey but keeps the outline.
    const Case cases[] = {
        { { "hovered", true, false, false }, hoverBlue, true },
        { { "pressed", true, true, false }, pressedBlue, true },
        { { "on under the mouse", true, false, true }, pressedBlue, true },
        { { "on, mouse away", false, false, true }, onGrey, true },
        { { "idle", false, false, false }, QColor(), false },
    };
    for (const Case& c : cases) {
        const QImage image = paintedButton(button, c.state);
        const QColor corner = pixelColour(image, 0, 0);
        const QColor inside = pixelColour(image, 2, 2);
        if (c.outlined) {
            EXPECT_EQ(colourName(corner), colourName(outlineBlue)) << c.state.name;
            EXPECT_EQ(colourName(inside), colourName(c.fill)) << c.state.name;
        } else {
            // An idle button has no colour of its own to expect, so both sample points are checked
            // against all four lit colours.
            for (const QColor& lit : { hoverBlue, onGrey, pressedBlue, outlineBlue }) {
                EXPECT_NE(colourName(corner), colourName(lit)) << c.state.name;
                EXPECT_NE(colourName(inside), colourName(lit)) << c.state.name;
            }
        }
        // Light text on the pressed blue; the normal text colour otherwise.
        const bool bright = c.state.underMouse && (c.state.down || c.state.checked);
        // Leaves out three pixels on each side, which keeps the outline out of the count: for 60
        // by 24 the area is columns 3 to 56 and rows 3 to 20.
        const QRect label = image.rect().adjusted(3, 3, -3, -3);
        EXPECT_EQ(countColour(image, label, brightText) > 0, bright) << c.state.name;
        EXPECT_EQ(countColour(image, label, buttonText) > 0, !bright) << c.state.name;
    }
}

TEST(VindleStyle, ClipboardRingButtonsShowOnlyTheirOutlineAndAWideIndicator)
{
    QMenu menu;
    menu.addAction(QStringLiteral("fragment"));
    QToolButton ring;
    ring.setObjectName(QStringLiteral("clipboard-ring"));
    QToolButton plain;
    // Both buttons get the same menu, text, size and hover state. The object name is the one
    // difference, so whatever differs in the images comes from it.
    for (QToolButton* button : { &ring, &plain }) {
        button->setAutoRaise(true);
        button->setMenu(&menu);
        button->setPopupMode(QToolButton::MenuButtonPopup);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setText(QStringLiteral("int x;"));
        button->setFixedSize(90, 24);
        button->setAttribute(Qt::WA_UnderMouse);
    }
    QStyle* style = QApplication::style();
    EXPECT_EQ(style->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, &ring), 15);
    EXPECT_EQ(style->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, &plain), 10);
    // Without a widget there is no name to look at, and the ordinary width has to come back.
    EXPECT_EQ(style->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, nullptr), 10);

    const QImage ringImage = grabImage(&ring);
    const QImage plainImage = grabImage(&plain);
    EXPECT_EQ(colourName(pixelColour(ringImage, 0, 0)), colourName(outlineBlue));
    EXPECT_NE(colourName(pixelColour(ringImage, 2, 2)), colourName(hoverBlue));
    EXPECT_EQ(colourName(pixelColour(plainImage, 2, 2)), colourName(hoverBlue));
    // The menu part is filled on both; the ring's is 15 pixels wide.
    for (const QImage* image : { &ringImage, &plainImage })
        EXPECT_EQ(colourName(pixelColour(*image, 86, 4)), colourName(hoverBlue));
    // Column 77 tells the two widths apart: a part 15 pixels wide covers 75 to 89, one of 10
    // pixels only 80 to 89. Column 73 lies outside both and must stay unfilled on the ring.
    EXPECT_EQ(colourName(pixelColour(ringImage, 90 - 13, 4)), colourName(hoverBlue));
    EXPECT_NE(colourName(pixelColour(ringImage, 90 - 17, 4)), colourName(hoverBlue));
}

TEST(VindleStyle, MenuEntriesHaveTheIconColumnAndTheirSizes)
{
    QMenu menu;
    QAction* check = menu.addAction(QStringLiteral("Show &Toolbar"));
    check->setCheckable(true);
    QAction* save = menu.addAction(QStringLiteral("&Save"));
    save->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    QAction* separator = menu.addSeparator();
    menu.addAction(QStringLiteral("Close"));
    menu.popup(QPoint(40, 40));
    // The entries are measured and painted after the popup is on screen; an unexposed menu would
    // make the pixel checks meaningless.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    const QImage image = grabImage(&menu);
    const QColor button = roleColour(&menu, QPalette::Button);
    const QColor base = roleColour(&menu, QPalette::Base);
    // The icon column is told from the text area by these two colours, so they have to differ.
    ASSERT_NE(button.rgb(), base.rgb());

    const QRect saveRect = menu.actionGeometry(save);
    EXPECT_GE(saveRect.height(), 22);
    EXPECT_GE(menu.actionGeometry(check).height(), 22);
    // A checkable menu without icons: an icon column 23 pixels wide.
    const int y = saveRect.top() + 1;
    // Offsets 0 to 22 make up the 23 pixels: 22 is the last column in the button colour and 23 the
    // first in the base colour. Sampling one row below the entry's top avoids the text.
    EXPECT_EQ(colourName(pixelColour(image, saveRect.left() + 22, y)), colourName(button));
    EXPECT_EQ(colourName(pixelColour(image, saveRect.left() + 23, y)), colourName(base));

    const QRect line = menu.actionGeometry(separator);
    EXPECT_EQ(line.height(), 3);
    // Of the three rows the middle one carries the line: with the top at 50, 50 + 3 / 2 gives 51.
    // The line starts at column 29, clear of the icon column.
    const int lineY = line.top() + line.height() / 2;
    EXPECT_EQ(colourName(pixelColour(image, 28, lineY)), colourName(base));
    EXPECT_EQ(colourName(pixelColour(image, 29, lineY)), colourName(button));

    // The shortcut ends 26 pixels before the entry's right edge.
    int rightmost = -1;
    for (int x = saveRect.left(); x <= saveRect.right(); ++x) {
        for (int row = saveRect.top() + 2; row < saveRect.bottom() - 2; ++row) {
            if (pixelColour(image, x, row).rgb() != base.rgb())
                rightmost = x;
        }
    }
    // For an entry at 0 that is 150 wide, end is 124 and the last inked column must be 121, 122 or
    // 123; the slack covers the blank edge of the last glyph.
    const int end = saveRect.left() + saveRect.width() - 26;
    EXPECT_LT(rightmost, end);
    EXPECT_GE(rightmost, end - 3);
    menu.hide();
}

TEST(VindleStyle, TreeBranchesFollowTheListsOptions)
{
    VindleListView list;
    list.setHeaderHidden(true);
    list.resize(300, 200);
    auto* root = new VindleListViewItem(&list, { QStringLiteral("Solution") });
    auto* closed = new VindleListViewItem(root, { QStringLiteral("closed") });
    // The child is needed though it is never seen: without one the closed item would have no box
    // to paint.
    new VindleListViewItem(closed, { QStringLiteral("hidden") });
    auto* open = new VindleListViewItem(root, { QStringLiteral("open") });
    new VindleListViewItem(open, { QStringLiteral("shown") });
    auto* leaf = new VindleListViewItem(root, { QStringLiteral("leaf") });
    root->setExpanded(true);
    open->setExpanded(true);
    list.setShowFocus(false);
    showAndActivate(&list);
    const QColor dark = roleColour(&list, QPalette::Dark);
    const QColor text = roleColour(&list, QPalette::Text);
    const QColor button = roleColour(&list, QPalette::Button);
    const int indent = list.indentation();

    struct Case {
        int option;
        bool flag;
    };
    // Covers connectors alone, neither, and both together, all on the same list, so each change of
    // option has to show in the next image.
    for (const Case& c : { Case { 1, false }, Case { 0, false }, Case { 1, true } }) {
        list.setPaintOption(c.option);
        list.setPaintFlag(c.flag);
        // Grabs the viewport and not the whole list, because visualItemRect answers in viewport
        // coordinates.
        const QImage image = list.viewport()->grab().toImage();
        for (VindleListViewItem* child : { closed, open }) {
            const QRect row = list.visualItemRect(child);
            // Children of the root have their box one indentation further right than the root's.
            // The box is nine pixels square about this centre: with an indentation of 20 it spans
            // columns 26 to 34.
            const int cx = indent + 10;
            const int cy = row.top() + row.height() / 2;
            EXPECT_EQ(colourName(pixelColour(image, cx - 4, cy - 4)), colourName(dark));
            EXPECT_EQ(colourName(pixelColour(image, cx + 4, cy + 4)), colourName(dark));
            EXPECT_EQ(colourName(pixelColour(image, cx - 2, cy)), colourName(text));
            EXPECT_EQ(colourName(pixelColour(image, cx + 2, cy)), colourName(text));
            // A plus for the closed child, a minus for the open one.
            EXPECT_EQ(pixelColour(image, cx, cy - 2).rgb() == text.rgb(), child == closed);
        }
        // Dotted connectors down the root's branch column, between the boxes.
        const QRect leafRow = list.visualItemRect(leaf);
        int dots = 0;
        // The scan runs from the closed child's row through the open child and its visible child
        // down to the leaf, so it crosses both boxes.
        for (int y = list.visualItemRect(closed).top(); y <= leafRow.bottom(); ++y)
            dots += pixelColour(image, indent + 10, y).rgb() == dark.rgb();
        // Without connectors only the two boxes' top and bottom edges cross the column.
        if (c.option == 1)
            EXPECT_GT(dots, 4);
        else
            EXPECT_EQ(dots, 4);
        // The paint flag underlines every row in the branch column.
        EXPECT_EQ(pixelColour(image, 3, leafRow.bottom()).rgb() == button.rgb(), c.flag);
    }
}

TEST(VindleStyle, StatusBarPanesAreFramedByTheSetting)
{
    const auto settings = makeSettings();
    QStatusBar bar;
    bar.setSizeGripEnabled(false);
    auto* first = new QLabel(QStringLiteral("Ready"));
    auto* pane = new QLabel(QStringLiteral("Ln 12, Col 4"));
    bar.addWidget(first);
    bar.addPermanentWidget(pane);
    bar.resize(300, 24);
    showAndActivate(&bar);
    const QColor mid = roleColour(&bar, QPalette::Mid);
    // The frame is switched on first and then off on the same shown bar, which also proves that an
    // existing frame disappears.
    for (const bool framed : { true, false }) {
        settings->statusBarFramePanes->setValue(framed);
        const QImage image = grabImage(&bar);
        // The bar frames a pane two pixels out from its widget.
        const int y = pane->y() + pane->height() / 2;
        // With the pane at x = 200 the frame is at 198, one free column away from the widget.
        EXPECT_EQ(pixelColour(image, pane->x() - 2, y).rgb() == mid.rgb(), framed);
        // The first pane never has a frame.
        EXPECT_NE(
            colourName(pixelColour(image, first->geometry().right() + 2, y)), colourName(mid));
    }
}

TEST(VindleStyle, SplitterHandlesAreNarrowAndNotDrawn)
{
    QSplitter splitter;
    splitter.addWidget(new QLabel(QStringLiteral("left")));
    splitter.addWidget(new QLabel(QStringLiteral("right")));
    splitter.resize(200, 50);
    showAndActivate(&splitter);
    EXPECT_EQ(splitter.handleWidth(), 4);
    const QImage image = grabImage(&splitter);
    // QSplitter hides the handle with index 0; the one between the two labels is 1.
    QWidget* handle = splitter.handle(1);
    const QPoint centre = handle->geometry().center();
    EXPECT_EQ(colourName(pixelColour(image, centre.x(), centre.y())),
        colourName(roleColour(&splitter, QPalette::Window)));
}

TEST(VindleStyle, FlatComboBoxesTakeTheirArrowWidth)
{
    QToolBar toolBar;
    // The parent decides here: this combo box and the ordinary one differ only in lying in a tool
    // bar or in a plain widget, while the one in between is recognised by its object name.
    auto* inBar = new QComboBox(&toolBar);
    QComboBox property;
    property.setObjectName(QStringLiteral("<prop>"));
    QWidget dialog;
    auto* ordinary = new QComboBox(&dialog);
    struct Case {
        QComboBox* combo;
        QRect arrow;
        QRect field;
    };
    QStyle* style = QApplication::style();
    for (QComboBox* combo : { inBar, &property, ordinary })
        combo->resize(100, 20);
    // In a tool bar the field and the arrow fill the rectangle: 88 + 12 = 100. The named box keeps
    // a border one pixel wide: the field covers columns 1 to 83 and the arrow 84 to 98, leaving
    // columns 0 and 99 and rows 0 and 19 free.
    const Case cases[] = {
        { inBar, QRect(88, 0, 12, 20), QRect(0, 0, 88, 20) },
        { &property, QRect(84, 1, 15, 18), QRect(1, 1, 83, 18) },
    };
    for (const Case& c : cases) {
        QStyleOptionComboBox option;
        option.initFrom(c.combo);
        // Set by hand after initFrom so that the expected numbers hold whatever size the widget
        // really has.
        option.rect = QRect(0, 0, 100, 20);
        EXPECT_EQ(
            style->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, c.combo),
            c.arrow);
        EXPECT_EQ(style->subControlRect(
                      QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, c.combo),
            c.field);
    }
    // A combo box of a dialog keeps the Windows style's parts.
    const std::unique_ptr<QStyle> windows(QStyleFactory::create(QStringLiteral("Windows")));
    QStyleOptionComboBox option;
    option.initFrom(ordinary);
    option.rect = QRect(0, 0, 100, 20);
    option.editable = true;
    for (const QStyle::SubControl part : { QStyle::SC_ComboBoxArrow, QStyle::SC_ComboBoxEditField })
        EXPECT_EQ(style->subControlRect(QStyle::CC_ComboBox, &option, part, ordinary),
            windows->subControlRect(QStyle::CC_ComboBox, &option, part, ordinary));
}

TEST(VindleStyle, MessageBoxPicturesAreTheStylesOwn)
{
    QStyle* style = QApplication::style();
    const std::pair<QStyle::StandardPixmap, QSize> pictures[] = {
        { QStyle::SP_MessageBoxInformation, QSize(32, 32) },
        { QStyle::SP_MessageBoxWarning, QSize(31, 32) },
        { QStyle::SP_MessageBoxCritical, QSize(32, 32) },
    };
    for (const auto& [which, size] : pictures) {
        const QPixmap picture = style->standardPixmap(which);
        EXPECT_EQ(picture.size(), size);
        // A transparent corner shows that the picture has an alpha channel and no filled
        // background.
        EXPECT_EQ(qAlpha(picture.toImage().pixel(0, 0)), 0);
        // value(0) gives an invalid size when the icon has none, so a missing picture fails the
        // comparison without reading past the list.
        EXPECT_EQ(style->standardIcon(which).availableSizes().value(0), size);
    }
}

TEST(VindleStyle, AProgramPathWithNostyleKeepsTheDefaultStyle)
{
    // Replaces the style of the whole application, not just of this test. The checks that follow
    // are expectations, not assertions, so a failure does not skip the second install below.
    installVindleLook(QStringLiteral("/home/user/nostyle/bin/orvane"));
    EXPECT_FALSE(qobject_cast<VindleStyle*>(QApplication::style()));
    QToolButton button;
    button.setAutoRaise(true);
    button.setText(QStringLiteral("Build"));
    button.setFixedSize(60, 24);
    // Hovered and auto-raised is the state in which the VindleStyle would paint both blues, so
    // their absence is telling.
    button.setAttribute(Qt::WA_UnderMouse);
    const QImage image = grabImage(&button);
    EXPECT_NE(colourName(pixelColour(image, 2, 2)), colourName(hoverBlue));
    EXPECT_NE(colourName(pixelColour(image, 0, 0)), colourName(outlineBlue));

    // Puts the usual style back; tests that run later in the same process need it.
    installVindleLook(QStringLiteral("/opt/orvane/bin/orvane"));
    EXPECT_TRUE(qobject_cast<VindleStyle*>(QApplication::style()));
}
