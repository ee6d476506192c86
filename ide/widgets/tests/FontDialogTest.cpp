/*
 * Checks FontDialog through its child widgets, which are looked up by object name: which families
 * it lists, how a given font picks rows, and how typed sizes, scripts and keys change the
 * selection. Lists and edit fields are compared separately, since a field may show a size that its
 * list does not have. The expectations rely on the DejaVu families being installed. For getFont()
 * a runner stands in for the modal loop and acts as the user. The last test covers splitFontName()
 * by itself.
 */
#include "ide/widgets/FontDialog.h"

#include "ide/widgets/tests/WidgetTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Names the missing widget in the failure. It uses EXPECT because ASSERT needs a function that
// returns void.
template <class T> T* child(const FontDialog& dialog, const char* name)
{
    T* widget = dialog.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

QStringList families(const FontDialog& dialog)
{
    QStringList names;
    const auto* list = child<QListWidget>(dialog, "font family II");
    for (int i = 0; i < list->count(); ++i)
        names << list->item(i)->text();
    return names;
}

// An empty string means that no row is current.
QString current(const FontDialog& dialog, const char* list)
{
    const QListWidgetItem* item = child<QListWidget>(dialog, list)->currentItem();
    return item ? item->text() : QString();
}

QString editText(const FontDialog& dialog, const char* edit)
{
    return child<QLineEdit>(dialog, edit)->text();
}

// Restores exec() after each test.
class FontDialogTest : public ::testing::Test {
protected:
    void TearDown() override { FontDialog::setRunner(nullptr); }
};

} // namespace

TEST_F(FontDialogTest, FixedPitchOnlyListsTheMonospacedFamilies)
{
    const QStringList fixed = families(FontDialog(true));
    EXPECT_TRUE(fixed.contains("DejaVu Sans Mono")) << fixed.join(", ").toStdString();
    EXPECT_FALSE(fixed.contains("DejaVu Sans"));
    EXPECT_FALSE(fixed.contains("DejaVu Serif"));
    const QStringList all = families(FontDialog(false));
    EXPECT_TRUE(all.contains("DejaVu Sans"));
    EXPECT_TRUE(all.contains("DejaVu Sans Mono"));
    // Compares the order as well as the names.
    EXPECT_EQ(all, QFontDatabase::families());
}

TEST_F(FontDialogTest, OpeningOnAFontSelectsTheNearestEntries)
{
    struct Case {
        QFont font;
        const char* family;
        const char* style; // null: any style of the family
        const char* listedSize;
        const char* shownSize;
    };
    // A weight other than normal shows that the style is chosen to fit the font, not just taken
    // from the first row.
    QFont bold(QStringLiteral("DejaVu Sans Mono"), 10);
    bold.setBold(true);
    // For 13 points the list moves up to 14 while the field and the chosen font stay at 13. For
    // 100 the list stops at 72, its last entry, and again the font keeps its own size.
    const Case cases[] = {
        // Between two listed sizes the larger is selected; the field keeps the font's own.
        { QFont(QStringLiteral("DejaVu Sans"), 13), "DejaVu Sans", nullptr, "14", "13" },
        { bold, "DejaVu Sans Mono", "Bold", "10", "10" },
        // Above every listed size: the last entry.
        { QFont(QStringLiteral("DejaVu Serif"), 100), "DejaVu Serif", nullptr, "72", "100" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family);
        FontDialog dialog;
        dialog.setFont(c.font);
        EXPECT_EQ(current(dialog, "font family II"), c.family);
        EXPECT_EQ(editText(dialog, "font family I"), c.family);
        const QString style = current(dialog, "font style II");
        // Style names differ between families, so without a required style it is enough that the
        // family offers the one selected.
        EXPECT_TRUE(QFontDatabase::styles(c.family).contains(style)) << style.toStdString();
        if (c.style) {
            EXPECT_EQ(style, c.style);
        }
        EXPECT_EQ(editText(dialog, "font style I"), style);
        EXPECT_EQ(current(dialog, "font size II"), c.listedSize);
        EXPECT_EQ(editText(dialog, "font size I"), c.shownSize);
        const QFont chosen = dialog.selectedFont();
        EXPECT_EQ(chosen.family(), c.family);
        EXPECT_EQ(QString::number(chosen.pointSize()), c.shownSize);
        EXPECT_EQ(chosen.weight(), c.font.weight());
        // selectedFont() is the choice; QWidget::font() is the font the dialog draws itself with,
        // which must not grow to 100 points.
        EXPECT_FALSE(chosen.italic());
        // The dialog's own font is not the one chosen.
        EXPECT_NE(dialog.QWidget::font().pointSize(), 100);
    }
}

TEST_F(FontDialogTest, AnUnknownFamilyFallsBackToAListedOne)
{
    FontDialog dialog;
    dialog.setFont(QFont(QStringLiteral("No Such Family"), 11));
    // Which family replaces the unknown one depends on the system, so the test only asks that it
    // be a listed one.
    const QString family = current(dialog, "font family II");
    EXPECT_TRUE(QFontDatabase::families().contains(family)) << family.toStdString();
    EXPECT_EQ(families(dialog), QFontDatabase::families()) << "the temporary entry is gone";
    EXPECT_EQ(editText(dialog, "font size I"), "11");
}

TEST_F(FontDialogTest, TypedSizesBelowOnePointReadAsTwelve)
{
    struct Case {
        const char* typed;
        int points;
    };
    // Text that is not a number leaves the size in force.
    const Case cases[] = { { "20", 20 }, { "0", 12 }, { "-3", 12 }, { "abc", 13 }, { "", 13 } };
    // Each case starts at 13 points, a size no valid entry here yields, so a result of 13 means
    // the text was ignored.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        FontDialog dialog;
        dialog.setFont(QFont(QStringLiteral("DejaVu Sans"), 13));
        // Created after setFont(), so it holds only signals caused by the editing below.
        QSignalSpy highlighted(&dialog, &FontDialog::fontHighlighted);
        auto* size = child<QLineEdit>(dialog, "font size I");
        size->clear();
        QTest::keyClicks(size, QString::fromLatin1(c.typed));
        EXPECT_EQ(dialog.selectedFont().pointSize(), c.points);
        // Keys arrive one at a time: "20" is first read as "2". So only the last signal is
        // compared, and no signal is required where the size stays at 13.
        if (c.points != 13) {
            ASSERT_FALSE(highlighted.isEmpty());
            EXPECT_EQ(highlighted.last().at(0).value<QFont>().pointSize(), c.points);
            EXPECT_EQ(child<QLineEdit>(dialog, "r/w sample text")->font().pointSize(), c.points);
        }
    }
}

TEST_F(FontDialogTest, TheScriptChoosesTheSampleText)
{
    FontDialog dialog;
    dialog.setFont(QFont(QStringLiteral("DejaVu Sans"), 12));
    auto* scripts = child<QComboBox>(dialog, "font encoding");
    const int greek = scripts->findText(QFontDatabase::writingSystemName(QFontDatabase::Greek));
    ASSERT_GE(greek, 0);
    scripts->setCurrentIndex(greek);
    // setCurrentIndex() does not emit activated(), the signal of a user's choice, so the slot is
    // called directly.
    dialog.scriptHighlighted(greek);
    auto* sample = child<QLineEdit>(dialog, "r/w sample text");
    EXPECT_EQ(sample->text(), QFontDatabase::writingSystemSample(QFontDatabase::Greek));

    // Another family keeps the script and writes its sample again.
    sample->setText(QStringLiteral("typed"));
    auto* list = child<QListWidget>(dialog, "font family II");
    // families() reads the list from top to bottom, so an index in it is also the row.
    list->setCurrentRow(families(dialog).indexOf("DejaVu Serif"));
    EXPECT_EQ(sample->text(), QFontDatabase::writingSystemSample(QFontDatabase::Greek));
    EXPECT_EQ(dialog.selectedFont().family(), "DejaVu Serif");
}

TEST_F(FontDialogTest, KeysInAnEditFieldMoveTheListBelowItAndClicksFocusTheField)
{
    FontDialog dialog;
    dialog.setFont(QFont(QStringLiteral("DejaVu Sans"), 12));
    // Focus can only be checked in an active window.
    showAndActivate(&dialog);
    EXPECT_TRUE(child<QLineEdit>(dialog, "font family I")->hasFocus());
    auto* sizeEdit = child<QLineEdit>(dialog, "font size I");
    auto* sizes = child<QListWidget>(dialog, "font size II");
    sizeEdit->setFocus();
    // Positions are relative to this row, so the test does not depend on where 12 points stands in
    // the list.
    const int row = sizes->currentRow();
    QTest::keyClick(sizeEdit, Qt::Key_Down);
    EXPECT_EQ(sizes->currentRow(), row + 1);
    EXPECT_EQ(sizeEdit->text(), sizes->currentItem()->text());
    EXPECT_EQ(dialog.selectedFont().pointSize(), sizes->currentItem()->text().toInt());
    QTest::keyClick(sizeEdit, Qt::Key_Up);
    EXPECT_EQ(sizes->currentRow(), row);
    // Other keys edit the field.
    QTest::keyClick(sizeEdit, Qt::Key_End);
    QTest::keyClick(sizeEdit, Qt::Key_1);
    EXPECT_EQ(sizeEdit->text(), sizes->currentItem()->text() + "1");

    auto* styles = child<QListWidget>(dialog, "font style II");
    // Item views take mouse events on their viewport, and visualItemRect() is in its coordinates.
    QTest::mouseClick(
        styles->viewport(), Qt::LeftButton, {}, styles->visualItemRect(styles->item(0)).center());
    EXPECT_TRUE(child<QLineEdit>(dialog, "font style I")->hasFocus());
}

TEST_F(FontDialogTest, GetFontReturnsTheChoiceOrTheStartingFont)
{
    const QFont start(QStringLiteral("DejaVu Sans Mono"), 13);
    // The runner's return value serves as the dialog's result. The underline is really switched on
    // before the rejection, so getFont() has a changed font to discard.
    FontDialog::setRunner([](FontDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Select Font");
        QTest::mouseClick(child<QCheckBox>(dialog, "underline on/off"), Qt::LeftButton);
        EXPECT_TRUE(dialog.selectedFont().underline());
        return int(QDialog::Rejected);
    });
    // Starts as true so that the rejected call has to write false; the accepted call below then
    // has to turn it back.
    bool ok = true;
    EXPECT_EQ(FontDialog::getFont(&ok, start), start);
    EXPECT_FALSE(ok);

    FontDialog::setRunner([](FontDialog& dialog) {
        QTest::mouseClick(child<QCheckBox>(dialog, "underline on/off"), Qt::LeftButton);
        // Connected after the underline click, so the one signal expected belongs to the accept
        // button.
        QSignalSpy selected(&dialog, &FontDialog::fontSelected);
        QTest::mouseClick(child<QPushButton>(dialog, "accept font selection"), Qt::LeftButton);
        EXPECT_EQ(selected.size(), 1);
        // Returns what the button click left as the result, so the test also covers that the
        // button accepts the dialog.
        return dialog.result();
    });
    const QFont chosen = FontDialog::getFont(&ok, start, true);
    EXPECT_TRUE(ok);
    EXPECT_EQ(chosen.family(), "DejaVu Sans Mono");
    EXPECT_EQ(chosen.pointSize(), 13);
    EXPECT_TRUE(chosen.underline());
}

TEST(SplitFontName, FoundryAndFamilyInEitherWriting)
{
    struct Case {
        const char* name;
        const char* foundry;
        const char* family;
    };
    // Both parts come back in lower case, and the space before the bracket is dropped: "Courier
    // [Adobe]" gives "adobe" and "courier". A name without a foundry sets that part to empty.
    const Case cases[] = {
        { "Courier [Adobe]", "adobe", "courier" },
        { "adobe-courier", "adobe", "courier" },
        { "Courier[Adobe]", "adobe", "courier" },
        { "DejaVu Sans", "", "dejavu sans" },
        // "]" before "[": both stay as they were.
        { "Odd ]name[", "kept", "kept too" },
    };
    for (const Case& c : cases) {
        // Filled in beforehand to tell a part that was emptied, as the foundry of "DejaVu Sans",
        // from one left untouched.
        QString foundry = QStringLiteral("kept");
        QString family = QStringLiteral("kept too");
        splitFontName(QString::fromLatin1(c.name), foundry, family);
        EXPECT_EQ(foundry, c.foundry) << c.name;
        EXPECT_EQ(family, c.family) << c.name;
    }
}
