/*
 * Drives the property list view as a user would and checks its rows, in-place editors, painting
 * and context menu. Each test fills a PropertyValueList from a fixture, hands it to a view inside
 * a small window, and looks at rows found by their text. Making a row current opens its editor,
 * whose key presses go straight to the value and raise valueChanged; write counters and spies tell
 * one write from several. Rebuilding with setProperties or setGroupedProperties may replace rows,
 * so they are looked up again, while updateProperties keeps rows whose definition is still listed.
 * The lists and fixtures are declared before the grid and therefore outlive it.
 */
#include "ide/settings/PropertyListView.h"
#include "ide/settings/PropertyEditor.h"
#include "ide/settings/tests/PropertyTestSupport.h"

#include "ide/widgets/DialogHooks.h"
#include "ide/widgets/QPathListEdit.h"
#include "testsupport/DeadWire.h"

#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

QStringList topLevelTexts(const QTreeWidget& view)
{
    QStringList texts;
    for (int i = 0; i < view.topLevelItemCount(); ++i)
        texts << view.topLevelItem(i)->text(0);
    return texts;
}

// Covers direct children only; rows nested deeper need a call on their own parent.
QStringList childTexts(const QTreeWidgetItem* item)
{
    QStringList texts;
    for (int i = 0; i < item->childCount(); ++i)
        texts << item->child(i)->text(0);
    return texts;
}

// Walks the whole tree depth first, closed branches included, and returns the first row whose
// first column matches exactly, or null. Sub-properties must be asked for with their four-space
// indent, as in "    Core". The const_cast is there because the iterator takes a non-const tree.
QTreeWidgetItem* findRow(const QTreeWidget& view, const QString& text)
{
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(&view)); *it; ++it)
        if ((*it)->text(0) == text)
            return *it;
    return nullptr;
}

struct Grid {
    QWidget window;
    // Owned by the window, which deletes it as a child widget. The window has to stay declared
    // first, because the constructor passes its address to the view.
    PropertyListView* view;
    Grid()
        : view(new PropertyListView(&window, "grid"))
    {
        (new QVBoxLayout(&window))->addWidget(view);
    }
};

} // namespace

TEST(PropertyListView, GroupsSortedCategoriesAndNestsSubPropertiesUnderTheirParents)
{
    PropertyFixture fixture;
    // The properties are added out of order, so the sorted results below cannot come from
    // insertion order.
    fixture.addString(QStringLiteral("Zoom"), QStringLiteral("Zeta"));
    // No category is given, so the row lands under "(Miscellaneous)".
    fixture.addString(QStringLiteral("Loose"));
    fixture.addString(QStringLiteral("Build"), QStringLiteral("Alpha"));
    fixture.addString(QStringLiteral("Apple"), QStringLiteral("Alpha"));
    fixture.addString(QStringLiteral("Apple\\Core"), QStringLiteral("Alpha"));
    // Its parent is not in the list: no row, but its category still shows (empty).
    fixture.addString(QStringLiteral("Orphan\\Child"), QStringLiteral("Lonely"));
    fixture.addString(QStringLiteral("Hash"), QStringLiteral("#Hash"));
    PropertyValueList list(false);
    fixture.fill(list);

    Grid grid;
    grid.view->setGroupedProperties(&list, nullptr);
    // The order follows character codes: "#" comes before "(", and both come before letters.
    // "Lonely" is listed although it has no row beneath it.
    EXPECT_EQ(topLevelTexts(*grid.view),
        QStringList({ "#Hash", "(Miscellaneous)", "Alpha", "Lonely", "Zeta" }));
    EXPECT_EQ(grid.view->topLevelItem(0)->type(), PropertyGroup::itemType);
    QTreeWidgetItem* alpha = findRow(*grid.view, "Alpha");
    EXPECT_EQ(childTexts(alpha), QStringList({ "Apple", "Build" }));
    QTreeWidgetItem* apple = findRow(*grid.view, "Apple");
    EXPECT_EQ(apple->type(), PropertyListViewItem::itemType);
    // A sub-property shows only the part after the backslash, indented by four spaces:
    // "Apple\Core" becomes "    Core".
    EXPECT_EQ(childTexts(apple), QStringList({ "    Core" }));
    EXPECT_EQ(findRow(*grid.view, "    Child"), nullptr);
    EXPECT_EQ(findRow(*grid.view, "Lonely")->childCount(), 0);
    EXPECT_TRUE(alpha->isExpanded()) << "a category seen first opens";
    EXPECT_FALSE(apple->isExpanded()) << "a parent row seen first stays closed";
    EXPECT_EQ(grid.view->currentItem(), findRow(*grid.view, "Hash"))
        << "the first category's first row becomes current";

    grid.view->setProperties(&list, nullptr);
    EXPECT_FALSE(grid.view->isGrouped());
    // The flat list has no categories, yet sub-properties still nest and the orphan still gets no
    // row.
    EXPECT_EQ(
        topLevelTexts(*grid.view), QStringList({ "Apple", "Build", "Hash", "Loose", "Zoom" }));
    EXPECT_EQ(childTexts(findRow(*grid.view, "Apple")), QStringList({ "    Core" }));
}

TEST(PropertyListView, OpenStatesSurviveRebuildsInEitherMode)
{
    PropertyFixture fixture;
    fixture.addString(QStringLiteral("Apple"), QStringLiteral("Alpha"));
    fixture.addString(QStringLiteral("Apple\\Core"), QStringLiteral("Alpha"));
    fixture.addString(QStringLiteral("Build"), QStringLiteral("Beta"));
    PropertyValueList list(false);
    fixture.fill(list);
    Grid grid;
    grid.view->setGroupedProperties(&list, nullptr);
    // Both states are the opposite of what a new row gets, open for a category and closed for a
    // parent row, so a rebuild that forgot them would show.
    findRow(*grid.view, "Alpha")->setExpanded(false);
    findRow(*grid.view, "Apple")->setExpanded(true);

    grid.view->setGroupedProperties(&list, nullptr);
    EXPECT_FALSE(findRow(*grid.view, "Alpha")->isExpanded());
    EXPECT_TRUE(findRow(*grid.view, "Beta")->isExpanded());
    EXPECT_TRUE(findRow(*grid.view, "Apple")->isExpanded());
    // The flat list has no category rows, so the closed state of "Alpha" checked at the end must
    // be kept somewhere other than in the rows.
    grid.view->setProperties(&list, nullptr);
    EXPECT_TRUE(findRow(*grid.view, "Apple")->isExpanded());
    grid.view->setGroupedProperties(&list, nullptr);
    EXPECT_FALSE(findRow(*grid.view, "Alpha")->isExpanded());
}

TEST(PropertyListView, APressNearTheLeftEdgeTogglesACategory)
{
    PropertyFixture fixture;
    fixture.addString(QStringLiteral("Apple"), QStringLiteral("Alpha"));
    PropertyValueList list(false);
    fixture.fill(list);
    Grid grid;
    showActive(grid.window);
    grid.view->setGroupedProperties(&list, nullptr);
    QTreeWidgetItem* alpha = findRow(*grid.view, "Alpha");
    // qOverload picks the signal that carries the row, since the name selectionChanged is
    // overloaded.
    QSignalSpy selected(
        grid.view, qOverload<QTreeWidgetItem*>(&PropertyListView::selectionChanged));
    const QRect rect = grid.view->visualItemRect(alpha);
    // The press goes to the viewport because visualItemRect answers in viewport coordinates. Eight
    // pixels from the left is near enough to the edge to count as a press on the category's
    // toggle.
    QTest::mouseClick(grid.view->viewport(), Qt::LeftButton, {}, QPoint(8, rect.center().y()));
    EXPECT_FALSE(alpha->isExpanded());
    ASSERT_FALSE(selected.isEmpty());
    EXPECT_EQ(selected.last().at(0).value<QTreeWidgetItem*>(), alpha);
    // The same rectangle still fits: closing the category hides rows below it and does not move
    // the category itself.
    QTest::mouseClick(grid.view->viewport(), Qt::LeftButton, {}, QPoint(8, rect.center().y()));
    EXPECT_TRUE(alpha->isExpanded());

    // On a row without children the same press only makes the row current.
    QTreeWidgetItem* apple = findRow(*grid.view, "Apple");
    // Makes the category current first, so that "Apple" becoming current can only be the work of
    // the press.
    grid.view->setCurrentItem(alpha);
    const QRect appleRect = grid.view->visualItemRect(apple);
    QTest::mouseClick(grid.view->viewport(), Qt::LeftButton, {}, QPoint(8, appleRect.center().y()));
    EXPECT_EQ(grid.view->currentItem(), apple);
    EXPECT_TRUE(alpha->isExpanded());
}

TEST(PropertyListView, RowTextsFollowTheValueAndRefuseToBeSet)
{
    PropertyFixture fixture;
    auto* ranged = new PropertyClass(QStringLiteral("Test/Depth"), PropertyClass::RangedInteger, 0,
        9, QString(), QStringLiteral("Depth"), QString(), 0);
    // The special text stands in for the lowest value of the range 0 to 9: a stored "0" reads
    // "Off", while "3" reads "3".
    ranged->setSpecialValueText(QStringLiteral("Off"));
    TestValue* depth = fixture.add(ranged, QStringLiteral("0"));
    PropertyValueList list(false);
    fixture.fill(list);
    Grid grid;
    grid.view->setProperties(&list, nullptr);
    auto* row = dynamic_cast<PropertyListViewItem*>(grid.view->topLevelItem(0));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->text(1), "Off");
    // Writes to the value directly, with no call on the view; the row must read its text from the
    // value when asked.
    depth->setStringValue(QStringLiteral("3"));
    EXPECT_EQ(row->text(1), "3");

    // Static because a message handler is a plain function pointer: the lambda cannot capture, so
    // it can reach only variables of static storage.
    static QString warning;
    const auto previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& message) {
            // Installing a handler replaces the former one, so the message is passed on by hand to
            // keep the guard informed.
            testsupport::reportToDeadWireGuard(type, context, message);
            warning = message;
        });
    row->setText(1, QStringLiteral("7"));
    // QTreeWidgetItem::setText is not virtual, so this call goes past the row's own setText and
    // arrives through the virtual setData. The text must hold out on that way too.
    static_cast<QTreeWidgetItem*>(row)->setText(0, QStringLiteral("Other"));
    // The former handler goes back before the checks, so later messages cannot overwrite the
    // captured one.
    qInstallMessageHandler(previous);
    EXPECT_EQ(warning, "Can't set text in PropertyListViewItem::setText()");
    EXPECT_EQ(row->text(1), "3");
    EXPECT_EQ(row->text(0), "Depth");
}

// A summary is built from the text form of a QFont: family, point size, then the style words that
// apply. Normal weight and upright style add nothing, so the plain case ends after "10pt".
TEST(PropertyListView, FontSummaries)
{
    struct Case {
        int weight;
        bool italic;
        const char* expected;
    };
    const Case cases[] = {
        { QFont::Bold, true, "Courier, 10pt, Bold Italic" },
        { QFont::Bold, false, "Courier, 10pt, Bold" },
        { QFont::Normal, true, "Courier, 10pt, Italic" },
        { QFont::Normal, false, "Courier, 10pt" },
    };
    for (const Case& c : cases) {
        QFont font(QStringLiteral("Courier"), 10);
        font.setWeight(QFont::Weight(c.weight));
        font.setItalic(c.italic);
        EXPECT_EQ(PropertyListViewItem::fontSummary(font.toString()), c.expected);
    }
}

TEST(PropertyListView, TypingWritesEveryKeystrokeAndARefreshKeepsTheEditor)
{
    PropertyFixture fixture;
    TestValue* name = fixture.addString(QStringLiteral("Name"), QStringLiteral("General"));
    fixture.addString(QStringLiteral("Other"), QStringLiteral("General"));
    PropertyValueList list(false);
    fixture.fill(list);
    Grid grid;
    showActive(grid.window);
    grid.view->setGroupedProperties(&list, nullptr);
    auto* row = dynamic_cast<PropertyListViewItem*>(findRow(*grid.view, "Name"));
    // The rebuild makes the first row of the first category current, and that alone opens the
    // editor used below.
    ASSERT_EQ(grid.view->currentItem(), row);
    QLineEdit* edit = row->lineEdit();
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->isVisible());
    EXPECT_TRUE(edit->hasFocus());
    // A line edit sits inside the Value cell, clear of the grid lines.
    const QRect cell = grid.view->visualItemRect(row);
    const int columnStart = grid.view->header()->sectionViewportPosition(1);
    const int columnWidth = grid.view->header()->sectionSize(1);
    // The box starts two pixels into the column and is two narrower, so it ends on the column's
    // right edge: a column at 100 with width 80 gives 102 to 180. One pixel less in height leaves
    // the lower grid line visible.
    EXPECT_EQ(row->editorBox()->geometry(),
        QRect(columnStart + 2, cell.top(), columnWidth - 2, cell.height() - 1));
    EXPECT_EQ(row->editorBox()->parentWidget(), grid.view->viewport());

    QSignalSpy changed(grid.view, &PropertyListView::valueChanged);
    QTest::keyClicks(edit, QStringLiteral("abc"));
    EXPECT_EQ(name->value(), "abc");
    // Three keys make three writes and three signals; the value does not wait for Return or for
    // the focus to leave.
    EXPECT_EQ(name->writes, 3);
    EXPECT_EQ(changed.count(), 3);
    EXPECT_EQ(changed.at(0).at(0).value<PropertyListViewItem*>(), row);

    // A new list with the same definitions keeps the row, its editor and what it holds.
    PropertyValueList second(false);
    // Fresh values over the same property classes: the class is what lets the view match a new
    // value to an existing row.
    for (const auto& value : fixture.values)
        second.append(new TestValue(value->propertyClass(), QStringLiteral("new")));
    grid.view->updateProperties(&second, false, nullptr);
    EXPECT_EQ(findRow(*grid.view, "Name"), row);
    EXPECT_EQ(row->propertyValue(), second.at(0));
    EXPECT_EQ(row->lineEdit(), edit);
    // The value behind the row now holds "new", but the open editor keeps the typed text, so a
    // refresh does not disturb someone who is typing.
    EXPECT_EQ(edit->text(), "abc");
    EXPECT_TRUE(edit->hasFocus());
    // Resizing makes the view lay out its columns again; processEvents delivers pending events
    // before the editor is checked. The editor must be moved, not rebuilt.
    grid.window.resize(500, 320);
    QApplication::processEvents();
    EXPECT_EQ(row->lineEdit(), edit);
    EXPECT_TRUE(edit->hasFocus());

    // A list without "Other" drops its row; a new definition gets a row of its own.
    PropertyClass extra(QStringLiteral("Test/Extra\\Part"), PropertyClass::String,
        QStringLiteral("Second"), QStringLiteral("Extra\\Part"), QString());
    TestValue extraValue(&extra);
    PropertyValueList third(false);
    // This value now sits in two lists at once, which is why the third list is cleared before the
    // values are deleted at the end.
    third.append(second.at(0));
    third.append(&extraValue);
    grid.view->updateProperties(&third, false, nullptr);
    EXPECT_EQ(findRow(*grid.view, "Other"), nullptr);
    EXPECT_EQ(topLevelTexts(*grid.view), QStringList({ "General", "Second" }));
    // "Extra" itself has no row, and here the sub-property still gets one directly under its
    // category. setGroupedProperties, by contrast, leaves out a child whose parent is not listed.
    EXPECT_EQ(childTexts(findRow(*grid.view, "Second")), QStringList({ "    Part" }));
    // A null list changes nothing here: both categories stay in place.
    grid.view->updateProperties(nullptr, true, nullptr);
    EXPECT_EQ(grid.view->topLevelItemCount(), 2);
    // The view is handed a null list before the values behind its rows are deleted.
    grid.view->setProperties(nullptr, nullptr);
    // The lists ask each value whether to delete it when they go: the values the test made
    // leave both lists before they are deleted.
    third.clear();
    qDeleteAll(second);
    second.clear();
}

TEST(PropertyListView, EditorsByTypeAndReadOnlyRows)
{
    PropertyFixture fixture;
    TestValue* flag = fixture.add(new PropertyClass(QStringLiteral("Test/Flag"),
        PropertyClass::Boolean, QString(), QStringLiteral("A Flag"), QString()));
    auto* ranged = new PropertyClass(QStringLiteral("Test/Depth"), PropertyClass::RangedInteger, 0,
        9, QString(), QStringLiteral("B Depth"), QString(), 0);
    ranged->setSpecialValueText(QStringLiteral("Off"));
    TestValue* depth = fixture.add(ranged, QStringLiteral("0"));
    TestValue* fixed
        = fixture.add(new PropertyClass(QStringLiteral("Test/Font"), PropertyClass::FixedPitchFont,
                          QString(), QStringLiteral("C Font"), QString()),
            QFont(QStringLiteral("Courier"), 10).toString());
    fixture.add(new PropertyClass(QStringLiteral("Test/Dir"), PropertyClass::DirectoryName,
        QString(), QStringLiteral("D Dir"), QString()));
    TestValue* locked = fixture.addString(QStringLiteral("E Locked"));
    // Set before the view is filled and the row made current, so no editor should ever open for
    // it.
    locked->setReadOnly(true);
    PropertyValueList list(false);
    fixture.fill(list);
    Grid grid;
    showActive(grid.window);
    grid.view->setProperties(&list, nullptr);
    QSignalSpy changed(grid.view, &PropertyListView::valueChanged);

    // Making the row current is the step that opens its editor; the lookup alone would not. The
    // letters at the start of the names keep the rows in a known order.
    auto rowOf = [&](const char* text) {
        auto* row = dynamic_cast<PropertyListViewItem*>(findRow(*grid.view, text));
        grid.view->setCurrentItem(row);
        return row;
    };
    PropertyListViewItem* row = rowOf("A Flag");
    // A QPointer turns null when its object is deleted, which the check after the next row change
    // relies on.
    QPointer<QComboBox> combo = row->comboBox();
    ASSERT_TRUE(combo->isVisible());
    const QRect cell = grid.view->visualItemRect(row);
    // A combo box gets one pixel more to the left and at the top, over the grid lines, and keeps
    // the cell's right and bottom edges: a column at 100 with width 80 gives 99 to 180.
    EXPECT_EQ(row->editorBox()->geometry(),
        QRect(grid.view->header()->sectionViewportPosition(1) - 1, cell.top() - 1,
            grid.view->header()->sectionSize(1) + 1, cell.height() + 1));
    EXPECT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->itemText(1), "Yes");
    EXPECT_EQ(flag->writes, 0) << "loading an editor writes nothing";
    // One step down from the first entry reaches "Yes", and the change is written at once.
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(flag->value(), "Yes");
    EXPECT_EQ(changed.count(), 1);

    row = rowOf("B Depth");
    // A spin box contains a line edit of its own, so a count of two would mean that the row had
    // made a text editor as well.
    EXPECT_EQ(row->editorBox()->findChildren<QLineEdit*>().size(), 1) << "the spin box's own";
    QSpinBox* spin = row->spinBox();
    EXPECT_EQ(spin->text(), "Off");
    // One step up from the special text "Off", which stands for 0, stores the plain number "1".
    QTest::keyClick(spin, Qt::Key_Up);
    EXPECT_EQ(depth->value(), "1");
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(combo, nullptr) << "the former row's editor went with it";

    row = rowOf("C Font");
    ASSERT_NE(row->dialogButton(), nullptr);
    EXPECT_EQ(row->dialogButton()->width(), 16);
    QLineEdit* fontEdit = row->lineEdit();
    // The line edit shows the summary and not the stored font text, so typing into it must not be
    // possible; a write from here would replace the stored font with its summary.
    EXPECT_TRUE(fontEdit->isReadOnly());
    EXPECT_EQ(fontEdit->text(), "Courier, 10pt");
    QTest::keyClicks(fontEdit, QStringLiteral("x"));
    EXPECT_EQ(fixed->writes, 0);

    row = rowOf("D Dir");
    // A directory is edited as plain text, so there is no dialog button beside the line edit.
    EXPECT_EQ(row->dialogButton(), nullptr);
    EXPECT_NE(row->lineEdit(), nullptr);

    row = rowOf("E Locked");
    EXPECT_EQ(grid.view->currentItem(), row);
    // The row can be current like any other, but a read-only value gets no editor.
    EXPECT_EQ(row->editorBox(), nullptr);
    // Editor boxes are direct children of the viewport, so an empty result shows that none of the
    // former rows left one behind.
    EXPECT_EQ(
        grid.view->viewport()->findChildren<QFrame*>(QString(), Qt::FindDirectChildrenOnly).size(),
        0);
}

TEST(PropertyListView, ThePathListDialogWritesTheListOnlyWhenAccepted)
{
    PropertyFixture fixture;
    TestValue* paths
        = fixture.add(new PropertyClass(QStringLiteral("Test/Paths"), PropertyClass::StringList,
                          QString(), QStringLiteral("Paths"), QString()),
            QStringLiteral("a;b"));
    PropertyValueList list(false);
    fixture.fill(list);
    Grid grid;
    showActive(grid.window);
    grid.view->setProperties(&list, nullptr);
    auto* row = dynamic_cast<PropertyListViewItem*>(grid.view->topLevelItem(0));
    grid.view->setCurrentItem(row);
    QSignalSpy changed(grid.view, &PropertyListView::valueChanged);

    QStringList shown;
    // The runner takes the place of the blocking dialog loop: it receives the dialog ready to be
    // shown, and what it returns counts as the user's answer.
    setModalDialogRunner([&](QDialog* dialog) {
        auto* pathDialog = qobject_cast<PropertyPathEditDialog*>(dialog);
        shown = pathDialog->paths();
        EXPECT_EQ(dialog->windowTitle(), "Paths");
        EXPECT_EQ(dialog->size(), QSize(500, 300));
        return int(QDialog::Rejected);
    });
    row->dialogButton()->click();
    // The stored text "a;b" is split at the semicolon into two paths.
    EXPECT_EQ(shown, QStringList({ "a", "b" }));
    EXPECT_EQ(paths->writes, 0);
    EXPECT_EQ(changed.count(), 0);

    setModalDialogRunner([](QDialog* dialog) {
        auto* pathDialog = qobject_cast<PropertyPathEditDialog*>(dialog);
        // Empties the list before accepting, so the write must store an empty text and not skip
        // the change.
        pathDialog->pathListEdit()->editor()->clear();
        return int(QDialog::Accepted);
    });
    row->dialogButton()->click();
    // An empty runner removes the replacement. It refers to no local variable, but left in place
    // it would accept dialogs of later tests.
    setModalDialogRunner({});
    EXPECT_EQ(paths->value(), "");
    // The rejected run added nothing, so the single write belongs to the accepted one.
    EXPECT_EQ(paths->writes, 1);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(row->lineEdit()->hasFocus()) << "the editor is shown again";
    EXPECT_EQ(row->lineEdit()->text(), "");
}

TEST(PropertyListView, ValueCellsShowColourSwatchesAndFollowTheReadOnlyAndInheritedFlags)
{
    PropertyFixture fixture;
    auto colour = [&](const char* shortName, const char* text) {
        return fixture.add(
            new PropertyClass(QStringLiteral("Test/") + shortName, PropertyClass::Colour, QString(),
                QString::fromLatin1(shortName), QString()),
            QString::fromLatin1(text));
    };
    colour("A Red", "#ff0000");
    colour("B Broken", "not a colour");
    TestValue* locked = fixture.addString(QStringLiteral("C Locked"), QString(), "text");
    locked->setReadOnly(true);
    TestValue* own = fixture.addString(QStringLiteral("D Own"), QString(), "text");
    own->inherited = false;
    PropertyValueList list(false);
    fixture.fill(list);
    Grid grid;
    grid.view->setProperties(&list, nullptr);

    QPalette palette = grid.view->palette();
    // Unusual colours, unlike the white fill below, so a matching pixel can only have been painted
    // from the palette handed to paintCell.
    palette.setColor(QPalette::Base, QColor(0x12, 0x34, 0x56));
    palette.setColor(QPalette::Mid, QColor(0x80, 0x80, 0x10));
    // Paints one cell into an image of its own, so pixels can be checked without showing the
    // window. Flags are read while painting, so a changed value needs only another call.
    auto paint = [&](const char* text, int column) {
        auto* row = dynamic_cast<PropertyListViewItem*>(findRow(*grid.view, text));
        QImage image(200, grid.view->fontMetrics().height() + 2, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        row->paintCell(&painter, palette, column, image.width());
        return image;
    };
    // The point (4, 4) lies inside the swatch, which is filled with the colour that the value
    // names.
    EXPECT_EQ(paint("A Red", 1).pixelColor(4, 4), QColor(Qt::red));
    // A text that is no colour gets no swatch, so the same point shows the cell's background.
    EXPECT_EQ(paint("B Broken", 1).pixelColor(4, 4), palette.color(QPalette::Base));
    // Looks for an exact match anywhere in the image, because the place of the glyphs depends on
    // the font.
    auto hasColour = [](const QImage& image, const QColor& colour) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) == colour)
                    return true;
        return false;
    };
    EXPECT_TRUE(hasColour(paint("C Locked", 1), palette.color(QPalette::Mid)));
    EXPECT_FALSE(hasColour(paint("D Own", 1), palette.color(QPalette::Mid)));
    // Bold text covers more of its cell than the same text in the normal weight.
    auto inked = [](const QImage& image) {
        int count = 0;
        // Counting starts at column 20, which leaves the left part of the cell out of the measure.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 20; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                // Dark means every channel is below 60. The background 0x12, 0x34, 0x56 is 18, 52,
                // 86, so its blue keeps it out of the count and only the text is measured.
                count += pixel.red() < 60 && pixel.green() < 60 && pixel.blue() < 60;
            }
        return count;
    };
    // A read-only text is drawn in the Mid colour, whose red of 128 would never count as dark.
    // With the flag off, the two rows differ only in the inherited flag.
    locked->setReadOnly(false);
    EXPECT_GT(inked(paint("D Own", 1)), inked(paint("C Locked", 1)));
}

TEST(PropertyListView, TheContextMenuOffersTheListsOperationsOnTheRowsValue)
{
    // Stands in for the owner of the list: it offers two fixed operations and records which value
    // was asked about and which operation ran. perform writes the value itself, so the view has
    // only to announce the change.
    struct Operations : PropertyOperations {
        QStringList operations(PropertyValue* value) override
        {
            asked = value;
            return { "Use &Inherited Value", "&Open" };
        }
        void perform(PropertyValue* value, const QString& operation) override
        {
            performed << operation;
            value->setValue(QStringLiteral("inherited"));
        }
        PropertyValue* asked = nullptr;
        QStringList performed;
    } operations;
    PropertyFixture fixture;
    TestValue* name = fixture.addString(QStringLiteral("Name"), QString(), "own");
    PropertyValueList list(false);
    fixture.fill(list);
    Grid grid;
    showActive(grid.window);
    grid.view->setProperties(&list, &operations);
    auto* row = dynamic_cast<PropertyListViewItem*>(grid.view->topLevelItem(0));
    grid.view->setCurrentItem(row);
    // The editor must be open at this point, or its absence after the operation would prove
    // nothing.
    ASSERT_NE(row->editorBox(), nullptr);
    QSignalSpy changed(grid.view, &PropertyListView::valueChanged);

    QStringList shown;
    // Armed before the menu opens, because the request below does not return until the menu
    // closes; the timer then fires inside the menu's own event loop.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction* action : menu->actions())
            shown << action->text();
        // The first Down highlights the first entry and the second moves on to "&Open", which
        // Return then chooses.
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    grid.view->contextMenuRequested(row, grid.view->mapToGlobal(QPoint(5, 5)), 1);
    EXPECT_EQ(shown, QStringList({ "Use &Inherited Value", "&Open" }));
    EXPECT_EQ(operations.asked, name);
    EXPECT_EQ(operations.performed, QStringList({ "&Open" }));
    // The operation wrote the value once, and the view reports that as one change.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(row->editorBox(), nullptr) << "the editor goes before the operation";

    // Without operations, or on a category, there is no menu at all.
    grid.view->setGroupedProperties(&list, nullptr);
    // No timer is armed this time, so a menu that did open would hold the test at this call.
    grid.view->contextMenuRequested(
        grid.view->topLevelItem(0)->child(0), grid.view->mapToGlobal(QPoint(5, 5)), 1);
    grid.view->setGroupedProperties(&list, &operations);
    // The operations are present now, but the item is a category and has no value to ask about.
    grid.view->contextMenuRequested(
        grid.view->topLevelItem(0), grid.view->mapToGlobal(QPoint(5, 5)), 0);
    // Both totals still stand at the one operation chosen from the first menu.
    EXPECT_EQ(operations.performed.size(), 1);
    EXPECT_EQ(changed.count(), 1);
}
