/*
 * Checks how FontCombo maintains its recent families above the full list, previews a family from
 * the keyboard and takes a font from the font chooser, then how PropertiesChooserDialog describes
 * the selected row. The combo tests use made-up family names, so the rows do not depend on the
 * installed fonts. Recent entries are copies of rows in the full list and are told apart by item
 * roles. The chooser test supplies its own grid through a maker hook.
 */
#include "ide/widgets/FontCombo.h"

#include "core/PropertyValue.h"
#include "ide/widgets/DialogHooks.h"
#include "ide/widgets/PropertiesChooserDialog.h"
#include "ide/widgets/PropertyGrid.h"
#include "ide/widgets/VindleLabel.h"
#include "ide/widgets/tests/WidgetTestSupport.h"

#include <QAbstractItemView>
#include <QFontDatabase>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Eight names, more than the six recent places, so that the oldest can drop out.
const QStringList families
    = { "Mono A", "Mono B", "Mono C", "Mono D", "Mono E", "Mono F", "Mono G", "Mono H" };

QStringList recentEntries(const FontCombo& combo)
{
    QStringList entries;
    for (int i = 0; i < combo.count(); ++i) {
        if (combo.itemData(i, FontCombo::RecentRole).toBool())
            entries << combo.itemText(i);
    }
    return entries;
}

// Counts the marks instead of finding the first, so a mark left behind on an old row is noticed.
int lastRecentMarks(const FontCombo& combo)
{
    int marks = 0;
    for (int i = 0; i < combo.count(); ++i)
        marks += combo.itemData(i, FontCombo::LastRecentRole).toBool() ? 1 : 0;
    return marks;
}

// Activates the entry of the family in the full list, below the recent ones.
void activate(FontCombo& combo, const QString& family)
{
    // findText() returns the first match, which is the recent copy if there is one. The loop goes
    // on to the last row with that text: with only "Mono A" recent, it is found at 0 and activated
    // at 1.
    const int index = combo.findText(family, Qt::MatchExactly);
    int last = index;
    for (int i = index; i < combo.count(); ++i) {
        if (combo.itemText(i) == family)
            last = i;
    }
    emit combo.activated(last);
}

} // namespace

TEST(FontCombo, KeepsSixRecentFamiliesAtTheTop)
{
    FontCombo combo;
    combo.setFonts(families);
    QSignalSpy fonts(&combo, &FontCombo::fontSelected);
    QSignalSpy names(&combo, &FontCombo::familySelected);
    // Activates A to G. The seventh pushes out A, the oldest, and leaves G to B.
    for (const QString& family : families.mid(0, 7))
        activate(combo, family);
    EXPECT_EQ(combo.recentFonts(),
        (QStringList { "Mono G", "Mono F", "Mono E", "Mono D", "Mono C", "Mono B" }));
    EXPECT_EQ(recentEntries(combo), combo.recentFonts());
    // Six recent copies over the full list of eight; the recent families are not taken out of the
    // list below.
    EXPECT_EQ(combo.count(), 6 + 8);
    EXPECT_TRUE(combo.itemData(5, FontCombo::LastRecentRole).toBool());
    EXPECT_EQ(lastRecentMarks(combo), 1);
    EXPECT_EQ(combo.currentIndex(), 0);
    EXPECT_EQ(combo.currentText(), "Mono G");
    EXPECT_EQ(fonts.count(), 7);
    EXPECT_EQ(names.count(), 7);
    EXPECT_EQ(names.last().at(0).toString(), "Mono G");
    EXPECT_EQ(combo.selectedFont().family(), "Mono G");

    // A recent family moves to the top, once.
    emit combo.activated(3);
    EXPECT_EQ(combo.recentFonts(),
        (QStringList { "Mono D", "Mono G", "Mono F", "Mono E", "Mono C", "Mono B" }));
    EXPECT_EQ(recentEntries(combo), combo.recentFonts());

    // Emptying the recent list must also remove the copied rows and the mark, leaving just the
    // eight families.
    combo.setRecentFonts({});
    EXPECT_TRUE(recentEntries(combo).isEmpty());
    EXPECT_EQ(lastRecentMarks(combo), 0);
    EXPECT_EQ(combo.count(), 8);
}

TEST(FontCombo, ArrowKeysInTheOpenListPreviewTheFamilyAndTheMouseDoesNot)
{
    FontCombo combo;
    combo.setFonts(families);
    combo.setEditText("Typed");
    showAndActivate(&combo);
    combo.showPopup();
    QAbstractItemView* list = combo.view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
    QSignalSpy highlights(&combo, qOverload<int>(&QComboBox::highlighted));
    // Start on row 1, "Mono B", so that Down leads to row 2, "Mono C". This step may itself emit
    // highlighted, so the spy is cleared before the key is pressed.
    list->setCurrentIndex(list->model()->index(1, 0));
    highlights.clear();
    QTest::keyClick(list, Qt::Key_Down);
    ASSERT_EQ(highlights.count(), 1);
    EXPECT_EQ(combo.lineEdit()->text(), "Mono C");

    const QRect row = list->visualRect(list->model()->index(5, 0));
    QTest::mouseMove(list->viewport(), row.center());
    // The second signal comes from the mouse. Waiting for it shows that the hover did reach the
    // list, so the unchanged text below is not just a late event.
    EXPECT_TRUE(QTest::qWaitFor([&] { return highlights.count() == 2; }, 1000));
    EXPECT_EQ(list->currentIndex().row(), 5);
    EXPECT_EQ(combo.lineEdit()->text(), "Mono C");
    combo.hidePopup();
}

TEST(FontCombo, TheFontDialogAddsAFamilyOnlyWhenConfirmed)
{
    FontCombo combo;
    combo.setFonts(families);
    // Selecting a font from code does not make it recent, as the empty list after the cancelled
    // dialog confirms.
    combo.setSelectedFont(QFont("Mono B", 10));
    QSignalSpy names(&combo, &FontCombo::familySelected);
    bool confirm = false;
    QFont asked;
    // Captures confirm by reference, so the same chooser plays the cancelled call first and the
    // confirmed one later.
    setFontChooser([&](bool* ok, const QFont& initial, QWidget*) {
        asked = initial;
        *ok = confirm;
        return confirm ? QFont("Mono H", 12) : initial;
    });
    combo.chooseFont();
    EXPECT_EQ(asked.family(), "Mono B");
    EXPECT_TRUE(combo.recentFonts().isEmpty());
    EXPECT_EQ(names.count(), 0);
    confirm = true;
    combo.chooseFont();
    EXPECT_EQ(combo.recentFonts(), QStringList("Mono H"));
    ASSERT_EQ(names.count(), 1);
    EXPECT_EQ(names.at(0).at(0).toString(), "Mono H");
    EXPECT_EQ(combo.selectedFont().pointSize(), 12);
    setFontChooser({});
}

TEST(FontCombo, ListsOnlyFixedPitchFamiliesInRowsOf20Pixels)
{
    FontCombo combo;
    // Looks at the families the combo lists by itself, before setFonts() replaces them with
    // made-up names.
    for (int i = 0; i < combo.count(); ++i)
        EXPECT_TRUE(QFontDatabase::isFixedPitch(combo.itemText(i))) << i;
    combo.setFonts(families);
    EXPECT_EQ(combo.view()->sizeHintForRow(0), 20);
    EXPECT_EQ(combo.insertPolicy(), QComboBox::NoInsert);
    EXPECT_EQ(combo.maxVisibleItems(), 12);
    EXPECT_GE(combo.view()->minimumWidth(), 270);
}

namespace {

// The grid as the Properties window would be: a group row over one row per value.
class GridDouble : public QTreeWidget, public PropertyGridInterface {
public:
    explicit GridDouble(QWidget* parent)
        : QTreeWidget(parent)
    {
    }
    QTreeWidget* gridView() override { return this; }
    void setPropertyValues(PropertyValueList* values, QObject*) override
    {
        auto* group = new QTreeWidgetItem(this, QStringList("(Miscellaneous)"));
        for (PropertyValue* value : *values) {
            auto* row = new QTreeWidgetItem(
                group, QStringList(value->propertyClass()->shortName()), propertyRowType);
            rows[row] = value;
        }
    }
    // Gives null for a row without a value, such as the group row; the dialog then shows "(No
    // Property)".
    PropertyValue* rowValue(QTreeWidgetItem* row) const override { return rows.value(row); }

    QHash<QTreeWidgetItem*, PropertyValue*> rows;
};

} // namespace

TEST(PropertiesChooserDialog, DescribesTheSelectedProperty)
{
    setPropertyGridMaker([](QWidget* parent) { return new GridDouble(parent); });
    PropertyClass definition("P/Heap", PropertyClass::String, "G", "Heap Size", "Bytes of heap.");
    PropertyValueList values(false);
    values.append(new SimplePropertyValue(&definition, "256"));
    PropertiesChooserDialog chooser(nullptr, &values);
    // The cast holds because the maker installed above builds nothing but GridDouble.
    auto* grid = static_cast<GridDouble*>(chooser.propertyGrid());
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(chooser.descriptionLabel()->text(), "");
    EXPECT_EQ(chooser.descriptionLabel()->height(), 50);
    EXPECT_EQ(chooser.descriptionLabel()->focusProxy(), grid);
    QTreeWidgetItem* group = grid->topLevelItem(0);
    grid->setCurrentItem(group->child(0));
    EXPECT_EQ(chooser.descriptionLabel()->text(), "<b>Heap Size</b><p>Bytes of heap.");
    grid->setCurrentItem(group);
    EXPECT_EQ(chooser.descriptionLabel()->text(), "<b>(No Property)</b>");
    QLabel* label = nullptr;
    for (QLabel* child : chooser.findChildren<QLabel*>()) {
        // The description is a VindleLabel and so a QLabel as well; skipping that class leaves the
        // caption above the grid.
        if (!qobject_cast<VindleLabel*>(child))
            label = child;
    }
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "&Property values:");
    // The ampersand in the caption gives keyboard access to the grid only through this buddy.
    EXPECT_EQ(label->buddy(), grid);
    setPropertyGridMaker({});
}
