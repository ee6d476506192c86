/*
 * Checks how an OptionsWidget page arranges what is added to it, by reading the Qt layouts back as
 * short words such as "indent", "filler" or a widget's test name. The tests call the page's add
 * functions and compare the output of describe() or describeLayout() with the expected words.
 * Names come from a map filled by the tests or by Boxes, and a widget missing from it shows up
 * under its class name.
 */
#include "ide/widgets/OptionsWidget.h"

#include "core/PropertyValue.h"
#include "ide/widgets/PropertyAcceptors.h"
#include "ide/widgets/tests/WidgetTestSupport.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace {

// Adds nothing of its own, so a test sees just the items it put on the page and can count how
// often initialize() ran.
class Page : public OptionsWidget {
public:
    void initialize() override { ++initializations; }
    int initializations = 0;
};

// What a layout item is: a named widget, the indent, the filler or a fixed space.
std::string describe(QLayoutItem* item, const std::map<QWidget*, std::string>& names)
{
    // QGridLayout::itemAtPosition() gives null for an empty cell, so "-" stands for a cell that
    // holds nothing.
    if (!item)
        return "-";
    if (QWidget* widget = item->widget()) {
        const auto found = names.find(widget);
        return found != names.end() ? found->second : widget->metaObject()->className();
    }
    if (QSpacerItem* spacer = item->spacerItem()) {
        if (spacer->sizePolicy().horizontalPolicy() == QSizePolicy::Expanding
            && spacer->sizeHint() == QSize(0, 0))
            return "filler";
        if (spacer->sizeHint() == QSize(20, 0)
            && spacer->sizePolicy().horizontalPolicy() == QSizePolicy::Fixed)
            return "indent";
        // Only the height is reported, so a vertical gap of 10 pixels reads "space10". A
        // horizontal spacer that is neither filler nor indent is also told by its height, not its
        // width.
        return "space" + std::to_string(spacer->sizeHint().height());
    }
    if (item->layout())
        return "layout";
    return "?";
}

std::vector<std::string> describeLayout(
    QLayout* layout, const std::map<QWidget*, std::string>& names)
{
    std::vector<std::string> parts;
    for (int i = 0; i < layout->count(); ++i)
        parts.push_back(describe(layout->itemAt(i), names));
    return parts;
}

// Five check boxes, box0 to box4 in creation order. The parent widget owns them and this struct
// keeps raw pointers, so it must not be used after the parent is gone.
struct Boxes {
    explicit Boxes(QWidget* parent)
    {
        for (int i = 0; i < 5; ++i) {
            auto* box = new QCheckBox(parent);
            widgets.push_back(box);
            names[box] = "box" + std::to_string(i);
        }
    }
    std::vector<QWidget*> widgets;
    std::map<QWidget*, std::string> names;
};

} // namespace

TEST(OptionsWidget, GridsPlaceEditorsRowByRowOrColumnByColumn)
{
    struct Case {
        const char* name;
        bool columns;
        int size;
        bool filler;
        // The cell of each of the five boxes, then the extra items: (row, column, what).
        std::vector<std::tuple<int, int, std::string>> cells;
    };
    // In a grid, box i lands in row i / size, column 1 + i % size: with size 2, box3 is at row 1,
    // column 2. Column mode swaps the two: with size 3, box4 is at row 4 % 3 = 1, column 1 + 4 / 3
    // = 2. Column 0 is left to the indent, which in column mode is missing from row 1. A filler
    // follows a full row, so the third row, with box4 alone, has none.
    const Case cases[] = {
        { "beginGrid(2, false)", false, 2, false,
            { { 0, 1, "box0" }, { 0, 2, "box1" }, { 1, 1, "box2" }, { 1, 2, "box3" },
                { 2, 1, "box4" }, { 0, 0, "indent" }, { 1, 0, "indent" }, { 2, 0, "indent" },
                { 0, 3, "-" }, { 2, 2, "-" } } },
        { "beginGrid(2, true)", false, 2, true,
            { { 0, 1, "box0" }, { 0, 2, "box1" }, { 1, 1, "box2" }, { 1, 2, "box3" },
                { 2, 1, "box4" }, { 0, 3, "filler" }, { 1, 3, "filler" }, { 2, 3, "-" },
                { 2, 0, "indent" } } },
        { "beginColumns(3, false)", true, 3, false,
            { { 0, 1, "box0" }, { 1, 1, "box1" }, { 2, 1, "box2" }, { 0, 2, "box3" },
                { 1, 2, "box4" }, { 0, 0, "indent" }, { 1, 0, "-" }, { 2, 2, "-" } } },
    };
    for (const Case& c : cases) {
        Page page;
        Boxes boxes(&page);
        if (c.columns)
            page.beginColumns(c.size, c.filler);
        else
            page.beginGrid(c.size, c.filler);
        QGridLayout* grid = page.currentGrid();
        ASSERT_NE(grid, nullptr);
        for (QWidget* box : boxes.widgets) {
            page.addWidget(box, 0);
            // A null widget is ignored and does not move the next cell.
            page.addWidget(nullptr, 0);
        }
        for (const auto& [row, column, what] : c.cells)
            EXPECT_EQ(describe(grid->itemAtPosition(row, column), boxes.names), what)
                << c.name << " cell " << row << "," << column;
        page.endGrid();
        EXPECT_EQ(page.currentGrid(), nullptr);
    }
}

TEST(OptionsWidget, RowsOutsideAGridGiveTheirSlackToTheRight)
{
    struct Case {
        const char* name;
        std::vector<int> present;
        std::vector<std::string> items;
    };
    // Number i in present fills w[i], named w(i + 1) after its place in the addRow() call. The
    // filler goes in at the first null: with only w[2] set, w[1] is null, so the row reads label,
    // filler, w3 and the field is pushed to the right. Later nulls add nothing, and with all four
    // given the filler comes last.
    const Case cases[] = {
        { "label, editor", { 1 }, { "indent", "label", "w2", "filler" } },
        { "label, null, field", { 2 }, { "indent", "label", "filler", "w3" } },
        { "all four", { 1, 2, 3, 4 }, { "indent", "label", "w2", "w3", "w4", "w5", "filler" } },
        { "label alone", {}, { "indent", "label", "filler" } },
    };
    for (const Case& c : cases) {
        Page page;
        std::map<QWidget*, std::string> names;
        auto* label = new QLabel(&page);
        names[label] = "label";
        QWidget* w[5] = {};
        for (int i : c.present) {
            w[i] = new QWidget(&page);
            names[w[i]] = "w" + std::to_string(i + 1);
        }
        page.addRow(label, w[1], w[2], w[3], w[4]);
        ASSERT_EQ(page.pageLayout()->count(), 1) << c.name;
        EXPECT_EQ(describeLayout(page.pageLayout()->itemAt(0)->layout(), names), c.items) << c.name;
    }
}

TEST(OptionsWidget, OnlyLaterHeadingsHaveAGapAbove)
{
    Page page;
    page.addHeading("General");
    page.addHeading("Printing");
    // The 10 pixel gap comes with the second heading and goes in front of it, so the first heading
    // sits at the top of the page.
    const std::vector<std::string> expected = { "layout", "space10", "layout" };
    EXPECT_EQ(describeLayout(page.pageLayout(), {}), expected);
    QLayout* heading = page.pageLayout()->itemAt(0)->layout();
    ASSERT_EQ(heading->count(), 3);
    auto* title = qobject_cast<QLabel*>(heading->itemAt(0)->widget());
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), "General");
    auto* line = qobject_cast<QFrame*>(heading->itemAt(2)->widget());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->frameShape(), QFrame::HLine);
    EXPECT_EQ(line->frameShadow(), QFrame::Sunken);
}

TEST(OptionsWidget, AddPropertyChoosesTheEditorByType)
{
    struct Case {
        PropertyClass::Type type;
        const char* editor;
    };
    const Case cases[] = {
        { PropertyClass::Boolean, "BooleanCheckBoxPropertyAcceptor" },
        { PropertyClass::RangedInteger, "IntegerSpinBoxPropertyAcceptor" },
        { PropertyClass::String, "StringLineEditPropertyAcceptor" },
        { PropertyClass::FileName, "StringLineEditPropertyAcceptor" },
        { PropertyClass::DirectoryName, "StringLineEditPropertyAcceptor" },
        { PropertyClass::StringList, "StringListEditPropertyAcceptor" },
        { PropertyClass::Enumeration, "StringComboBoxPropertyAcceptor" },
        { PropertyClass::FixedPitchFont, "FontComboPropertyAcceptor" },
        { PropertyClass::Integer, nullptr },
        { PropertyClass::Address, nullptr },
        { PropertyClass::Font, nullptr },
        { PropertyClass::Colour, nullptr },
    };
    for (const Case& c : cases) {
        PropertyClass definition("Test/Tab Size", c.type, "Group", "Tab Size", "Long text.");
        SimplePropertyValue value(&definition, QString());
        Page page;
        page.addProperty(&value);
        std::vector<std::string> editors;
        for (QObject* child : page.children()) {
            if (dynamic_cast<PropertyAcceptorInterface*>(child))
                editors.push_back(child->metaObject()->className());
        }
        if (!c.editor) {
            EXPECT_EQ(page.pageLayout()->count(), 0) << c.type;
            EXPECT_TRUE(editors.empty()) << c.type;
            continue;
        }
        EXPECT_EQ(editors, std::vector<std::string> { c.editor }) << c.type;
        auto* label = page.findChild<QLabel*>();
        const bool labelled = c.type == PropertyClass::RangedInteger
            || c.type == PropertyClass::String || c.type == PropertyClass::FileName
            || c.type == PropertyClass::DirectoryName || c.type == PropertyClass::Enumeration;
        EXPECT_EQ(label != nullptr, labelled) << c.type;
        if (label) {
            // The label is made from "Tab Size": the second word is put in lower case, then a
            // colon and four spaces are added.
            EXPECT_EQ(label->text(), "Tab size:    ");
        }
    }
}

// Where addProperty() gives a DirectoryName a line editor and a label made from its name,
// addPathProperty() shows the description as the label and puts a path editor in the row below.
// That second row has no filler, so nothing competes with the editor for the width.
TEST(OptionsWidget, APathPropertyHasItsDescriptionInARowOfItsOwn)
{
    PropertyClass definition(
        "Test/Folder", PropertyClass::DirectoryName, "Group", "Folder", "The output folder.");
    SimplePropertyValue value(&definition, "/tmp");
    Page page;
    page.addPathProperty(&value, true, false);
    ASSERT_EQ(page.pageLayout()->count(), 2);
    std::map<QWidget*, std::string> names;
    auto* label = page.findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "The output folder.");
    names[label] = "label";
    auto* editor = page.findChild<PathEditPropertyAcceptor*>();
    ASSERT_NE(editor, nullptr);
    names[editor] = "editor";
    EXPECT_EQ(describeLayout(page.pageLayout()->itemAt(0)->layout(), names),
        (std::vector<std::string> { "indent", "label", "filler" }));
    EXPECT_EQ(describeLayout(page.pageLayout()->itemAt(1)->layout(), names),
        (std::vector<std::string> { "indent", "editor" }));
    EXPECT_EQ(editor->openButton(), nullptr);
}

TEST(OptionsWidget, APageIsBuiltOnceOnFirstShow)
{
    Page page;
    EXPECT_FALSE(page.initialized);
    initializeWidget(&page);
    // The second call must change nothing: the flag is false on a new page and true afterwards,
    // and initialize() has run just once.
    initializeWidget(&page);
    EXPECT_EQ(page.initializations, 1);
    EXPECT_TRUE(page.initialized);
    // A widget that is not an OptionsWidget must be accepted too; this part passes if the call
    // simply returns.
    QWidget plain;
    initializeWidget(&plain);
}
