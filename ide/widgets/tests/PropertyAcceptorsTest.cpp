/*
 * Checks the editor widgets that connect a property value to a control. Each is built from a
 * value, shows it, and changes only itself until accept() writes the control's state back. Most
 * tests build a definition, then a value pointing at it, then the editor pointing at the value, so
 * destruction runs the other way round. The path tests also replace the file chooser with a
 * recording function, so that no real dialog opens.
 */
#include "ide/widgets/PropertyAcceptors.h"

#include "core/EnvironmentSettings.h"
#include "core/ProductIdentity.h"
#include "core/PropertyValue.h"
#include "ide/widgets/DialogHooks.h"
#include "ide/widgets/FontCombo.h"
#include "ide/widgets/OptionsWidget.h"
#include "ide/widgets/tests/WidgetTestSupport.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <vector>

namespace {

// The smallest page that can be created: the tests add properties themselves, so there is nothing
// to initialise.
class Page : public OptionsWidget {
public:
    void initialize() override { }
};

// Walks through all descendants as QObjects and picks the acceptors by dynamic_cast across to the
// interface. The page still owns them, so the pointers are good only while it lives.
std::vector<PropertyAcceptorInterface*> acceptorsOf(QWidget* page)
{
    std::vector<PropertyAcceptorInterface*> found;
    for (QObject* child : page->findChildren<QObject*>()) {
        if (auto* acceptor = dynamic_cast<PropertyAcceptorInterface*>(child))
            found.push_back(acceptor);
    }
    return found;
}

// Looks into the user's settings store itself. A value object would answer with its default, which
// hides whether anything was written.
bool stored(const QString& key)
{
    QSettings store(QSettings::IniFormat, QSettings::UserScope, QString::fromUtf8(makerName()),
        QString::fromUtf8(productName()));
    return store.contains(key);
}

} // namespace

TEST(PropertyAcceptors, ShowTheValueAndWriteOnlyWhenAccepted)
{
    PropertyClass textClass("T/Text", PropertyClass::String, "G", "Name", "The name.");
    SimplePropertyValue text(&textClass, "first");
    PropertyClass flagClass("T/Flag", PropertyClass::Boolean, "G", "Show Line Numbers", "Lines.");
    SimplePropertyValue flag(&flagClass, "No");
    PropertyClass sizeClass(
        "T/Size", PropertyClass::RangedInteger, 1, 16, "G", "Tab Size", "Tab width.", 4);
    // With nothing stored, the value falls back to the definition's last argument, 4, which the
    // spin box shows below.
    SimplePropertyValue size(&sizeClass, QString());

    QWidget parent;
    StringLineEditPropertyAcceptor edit(&parent, &text);
    BooleanCheckBoxPropertyAcceptor box(&parent, &flag);
    IntegerSpinBoxPropertyAcceptor spin(&parent, &size);
    EXPECT_EQ(edit.text(), "first");
    EXPECT_EQ(edit.whatsThis(), "The name.");
    EXPECT_FALSE(box.isChecked());
    // The label takes the property name with only its first word capitalised.
    EXPECT_EQ(box.text(), "Show line numbers");
    EXPECT_EQ(spin.value(), 4);
    EXPECT_EQ(spin.minimum(), 1);
    EXPECT_EQ(spin.maximum(), 16);

    edit.setText("second");
    box.setChecked(true);
    spin.setValue(8);
    // Cancelling the dialog is not calling accept: every value stays.
    EXPECT_EQ(text.value(), "first");
    EXPECT_FALSE(flag.toBool());
    EXPECT_EQ(size.toInt(), 4);

    edit.accept();
    box.accept();
    spin.accept();
    EXPECT_EQ(text.value(), "second");
    EXPECT_TRUE(flag.toBool());
    EXPECT_EQ(size.toInt(), 8);
}

TEST(PropertyAcceptors, ConfirmingAnUntouchedPageWritesNoSetting)
{
    auto settings = makeSettings();
    EnvironmentPropertyValue* browser = settings->externalWebBrowser;
    EnvironmentPropertyValue* findUp = settings->findSearchUp;
    // Both settings must start without a stored entry, or a write could not be told from what was
    // there before.
    browser->remove();
    findUp->remove();
    const QString key = browser->propertyClass()->name();
    ASSERT_FALSE(stored(key));
    // Created after the removals, so that only changes made from here on are counted.
    QSignalSpy writes(settings.get(), &EnvironmentSettings::settingChanged);
    {
        Page page;
        page.addStringProperty(browser);
        page.addBooleanProperty(findUp);
        const auto acceptors = acceptorsOf(&page);
        ASSERT_EQ(acceptors.size(), 2u);
        // The field shows the default, so accept() has text in hand and still must not store it.
        EXPECT_EQ(page.findChild<StringLineEditPropertyAcceptor*>()->text(), "explorer");
        for (PropertyAcceptorInterface* acceptor : acceptors)
            acceptor->accept();
    }
    // Read after the page is destroyed, which also covers a write made during its destruction.
    EXPECT_EQ(writes.count(), 0);
    EXPECT_FALSE(stored(key));
    EXPECT_EQ(browser->value(), "explorer");
}

TEST(PropertyAcceptors, AComboShowsTheStoredChoiceOrElseTheFirst)
{
    const QStringList choices = { "Multiple Windows", "Tabbed Windows", "Single Window" };
    // The default is the second choice on purpose: it shows that an unknown stored text leads to
    // the first entry and not to the default.
    PropertyClass definition("T/Style", PropertyClass::Enumeration, choices, "G", "Interface Style",
        "How documents are shown.", "Tabbed Windows");
    struct Case {
        QString stored;
        QString shown;
    };
    for (const Case& c : { Case { "Single Window", "Single Window" },
             Case { "Floating Windows", "Multiple Windows" } }) {
        SimplePropertyValue value(&definition, c.stored);
        StringComboBoxPropertyAcceptor combo(nullptr, &value);
        EXPECT_FALSE(combo.isEditable());
        EXPECT_EQ(combo.count(), 3);
        EXPECT_EQ(combo.currentText(), c.shown) << c.stored.toStdString();
        combo.accept();
        // Accepting writes what is shown, so the unknown "Floating Windows" is replaced by
        // "Multiple Windows".
        EXPECT_EQ(value.value(), c.shown);
    }
}

TEST(PropertyAcceptors, AListEditStoresNoEmptyElements)
{
    PropertyClass definition("T/Paths", PropertyClass::StringList, "G", "Paths", "Folders.");
    SimplePropertyValue value(&definition, QString());
    value.setValue(QStringList { "/usr/include", "/opt/include" });
    StringListEditPropertyAcceptor edit(nullptr, &value);
    EXPECT_EQ(edit.toPlainText(), "/usr/include\n/opt/include");
    // Split at the line breaks this gives six pieces, four of them empty; only "/a" and "/b" may
    // be stored, in that order.
    edit.setPlainText("\n/a\n\n\n/b\n");
    edit.accept();
    EXPECT_EQ(value.toStringList(), (QStringList { "/a", "/b" }));
}

TEST(PropertyAcceptors, ASpinBoxShowsTheSpecialTextAtItsMinimum)
{
    PropertyClass definition(
        "T/Backups", PropertyClass::RangedInteger, 0, 9, "G", "Backup Depth", "Copies.", 0);
    // Set on the definition before the spin box is built from it.
    definition.setSpecialValueText("None");
    SimplePropertyValue value(&definition, "3");
    IntegerSpinBoxPropertyAcceptor spin(nullptr, &value);
    spin.setValue(0);
    EXPECT_EQ(spin.text(), "None");
    // The special text is for display only; the number is what gets written.
    spin.accept();
    EXPECT_EQ(value.value(), "0");
}

TEST(PropertyAcceptors, ARadioGroupWithNoMatchLeavesTheValue)
{
    const QStringList choices = { "Using Dialog", "On Status Bar" };
    PropertyClass definition("T/Errors", PropertyClass::Enumeration, choices, "G",
        "Error Display Mode", "Where errors go.", "On Status Bar");
    for (bool vertical : { false, true }) {
        // The stored text matches no choice. Unlike the combo box, the group then selects nothing,
        // not even the default, and accepting leaves the value as it was.
        SimplePropertyValue value(&definition, "Nowhere");
        StringRadioButtonGroupPropertyAcceptor group(nullptr, &value, vertical);
        EXPECT_EQ(group.title(), "Error display mode");
        const auto buttons = group.findChildren<QRadioButton*>();
        ASSERT_EQ(buttons.size(), 2);
        EXPECT_EQ(buttons[0]->text(), "Using Dialog");
        EXPECT_FALSE(buttons[0]->isChecked() || buttons[1]->isChecked());
        group.accept();
        EXPECT_EQ(value.value(), "Nowhere");

        // Showing the group runs its layout, without which the y positions compared below would
        // mean nothing.
        group.show();
        buttons[1]->click();
        group.accept();
        EXPECT_EQ(value.value(), "On Status Bar");
        // The buttons sit in a layout nested as the first item of the group's own.
        const QLayout* inner = group.layout()->itemAt(0)->layout();
        ASSERT_NE(inner, nullptr);
        EXPECT_EQ(qobject_cast<const QVBoxLayout*>(inner) != nullptr, vertical);
        // Buttons side by side share one y; stacked buttons do not.
        EXPECT_EQ(buttons[0]->y() == buttons[1]->y(), !vertical);
    }
}

TEST(PropertyAcceptors, ACheckListItemWritesItsState)
{
    PropertyClass definition("T/On", PropertyClass::Boolean, "G", "On", "Switch.");
    SimplePropertyValue value(&definition, "Yes");
    QTreeWidget list;
    // The tree owns the group and the group owns the item, so both are deleted with the list.
    auto* group = new QTreeWidgetItem(&list, QStringList("Group"));
    auto* item = new BooleanCheckListItemPropertyAcceptor(group, "Enabled", &value);
    EXPECT_EQ(item->text(0), "Enabled");
    EXPECT_EQ(item->checkState(0), Qt::Checked);
    item->setCheckState(0, Qt::Unchecked);
    item->accept();
    EXPECT_FALSE(value.toBool());
}

TEST(PropertyAcceptors, AFontAcceptorFallsBackToCourier)
{
    PropertyClass definition("T/Font", PropertyClass::FixedPitchFont, "G", "Font", "The font.");
    SimplePropertyValue value(&definition, QString());
    FontComboPropertyAcceptor editor(nullptr, &value);
    // The expected family and size are read from a QFont made here, so the test does not depend on
    // how the platform resolves them.
    const QFont fallback(QStringLiteral("Courier New,courier"));
    EXPECT_EQ(editor.fontCombo()->currentText(), fallback.family());
    EXPECT_EQ(editor.sizeSpinBox()->value(), fallback.pointSize());
    EXPECT_EQ(editor.sizeSpinBox()->suffix(), " pt");
    // Typed as text, so the font need not be in the list.
    editor.fontCombo()->setEditText("DejaVu Sans Mono");
    editor.sizeSpinBox()->setValue(11);
    editor.accept();
    const QFont font = value.toFont(QFont());
    EXPECT_EQ(font.family(), "DejaVu Sans Mono");
    EXPECT_EQ(font.pointSize(), 11);

    // A second editor on the same value shows that the stored form can be read back.
    FontComboPropertyAcceptor again(nullptr, &value);
    EXPECT_EQ(again.fontCombo()->currentText(), "DejaVu Sans Mono");
    EXPECT_EQ(again.sizeSpinBox()->value(), 11);
}

// Fixture for path editors. The chooser function is global to the program, so it is installed for
// a test and removed again afterwards.
class PathEdit : public ::testing::Test {
protected:
    // The installed function captures this fixture and must not outlive it.
    ~PathEdit() override { setFileChooser({}); }

    // Declared before value, which takes its address; members are initialised in the order of
    // declaration.
    PropertyClass definition { "T/Dir", PropertyClass::DirectoryName, "G", "Output Directory",
        "The output directory." };
    SimplePropertyValue value { &definition, "/work/out" };
    std::vector<FileChooserRequest> requests;
    QString answer;

    // Installs a chooser that logs each request and returns the given answer. A plain QString()
    // plays the part of a cancelled dialog.
    void answerWith(const QString& chosen)
    {
        answer = chosen;
        setFileChooser([this](const FileChooserRequest& request) {
            requests.push_back(request);
            return answer;
        });
    }
};

TEST_F(PathEdit, BrowseReplacesTheTextUnlessCancelled)
{
    for (bool directory : { true, false }) {
        // The fixture outlives both rounds, so the log is emptied here and the value is put back
        // at the end.
        requests.clear();
        PathEditPropertyAcceptor editor(directory, false, "*.hzx", "Choose", nullptr, &value);
        answerWith(QString());
        editor.browseButton()->click();
        EXPECT_EQ(editor.lineEdit()->text(), "/work/out");
        answerWith("/work/other");
        // Called directly this time; the button and the method must both reach the chooser.
        editor.browse();
        EXPECT_EQ(editor.lineEdit()->text(), "/work/other");
        // Browsing changes only the text field; the value waits for accept().
        EXPECT_EQ(value.value(), "/work/out");
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_EQ(requests[0].kind,
            directory ? FileChooserRequest::ExistingDirectory : FileChooserRequest::OpenFile);
        EXPECT_EQ(requests[0].caption, "Choose");
        // The dialog starts from the path currently in the field.
        EXPECT_EQ(requests[0].start, "/work/out");
        EXPECT_EQ(requests[0].filter, "*.hzx");
        EXPECT_EQ(requests[0].parent, &editor);
        editor.accept();
        EXPECT_EQ(value.value(), "/work/other");
        value.setValue("/work/out");
    }
}

TEST_F(PathEdit, OpenHandsTheTextToTheMainWindowAsItStands)
{
    // The editor is not told about the host, so the host must exist before a file is opened.
    TestHost host;
    PathEditPropertyAcceptor editor(false, true, QString(), "Choose", nullptr, &value);
    ASSERT_NE(editor.openButton(), nullptr);
    editor.openButton()->click();
    editor.lineEdit()->clear();
    editor.open();
    // The empty text is handed over as well: open() does not filter what the field holds.
    EXPECT_EQ(host.openedFiles, (QStringList { "/work/out", "" }));
    EXPECT_EQ(host.openedAddToRecent, (QList<bool> { true, true }));
}

TEST_F(PathEdit, DisablingReachesTheEditorsButNotTheAcceptor)
{
    PathEditPropertyAcceptor editor(false, true, QString(), "Choose", nullptr, &value);
    editor.setEnabled(false);
    // A plain QWidget::setEnabled(false) would disable the composite itself; here only its parts
    // are switched off.
    EXPECT_TRUE(editor.isEnabled());
    EXPECT_FALSE(editor.lineEdit()->isEnabled());
    EXPECT_FALSE(editor.browseButton()->isEnabled());
    EXPECT_FALSE(editor.openButton()->isEnabled());
}
