/*
 * Builds the modal search dialog for a text view and runs one search for each press of its default
 * button. The option boxes write into the shared settings, and the search reads the settings, not
 * the boxes, so the settings carry the options from one to the other. The text field and the boxes
 * come from the installed makers, else from plain widgets made here; the constructor consults the
 * makers, so they must be set before a dialog is made. A found text joins the history, a missing
 * one brings up a message box.
 */
#include "ide/widgets/FindDialog.h"

#include "core/EnvironmentSettings.h"
#include "core/TextUtils.h"
#include "ide/widgets/DialogHooks.h"
#include "ide/widgets/FindInterface.h"
#include "ide/widgets/VindleMessageBox.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

FindStringFieldMaker& fieldMaker()
{
    // A static inside the function is built at the first call, so a maker can be installed at any
    // point of start-up.
    static FindStringFieldMaker maker;
    return maker;
}

PropertyCheckBoxMaker& checkBoxMaker()
{
    static PropertyCheckBoxMaker maker;
    return maker;
}

EnvironmentSettings* settings()
{
    return EnvironmentSettings::current();
}

// The history combo box when the program installed none.
class PlainFindStringField : public QComboBox, public FindStringField {
public:
    explicit PlainFindStringField(QWidget* parent)
        : QComboBox(parent)
    {
        setEditable(true);
        // Return must not add the typed text to the list by itself; the entries mirror the history
        // setting.
        setInsertPolicy(QComboBox::NoInsert);
        if (history())
            addItems(history()->toStringList());
        // Adding entries to an empty combo box makes the first one current and shows it, so the
        // field is emptied again.
        setEditText(QString());
    }

    QComboBox* comboBox() override { return this; }

    void addCurrentToHistory() override
    {
        // Read before clear(), which also wipes the edit field.
        const QString text = currentText();
        EnvironmentSettings::addToHistory(history(), text);
        // Without the blocker the emptied field would reach findStringChanged() and switch the
        // button off for a moment.
        const QSignalBlocker blocker(this);
        clear();
        if (history())
            addItems(history()->toStringList());
        setEditText(text);
    }

private:
    static EnvironmentPropertyValue* history()
    {
        // Null without settings, so callers test it before reading the list.
        return settings() ? settings()->findHistory : nullptr;
    }
};

QCheckBox* makeCheckBox(PropertyValue* setting, const QString& text, QWidget* parent)
{
    // An installed maker does the whole job, including the binding to the setting.
    if (checkBoxMaker())
        return checkBoxMaker()(setting, text, parent);
    auto* box = new QCheckBox(text, parent);
    if (setting) {
        // Set before the connection is made, so showing the stored value does not write it back.
        box->setChecked(setting->toBool());
        // The box is the context object, so the connection ends with it. The setting is held by
        // plain pointer and must outlive the box.
        QObject::connect(
            box, &QCheckBox::toggled, box, [setting](bool on) { setting->setValue(on); });
    }
    return box;
}

bool settingOn(PropertyValue* setting)
{
    return setting && setting->toBool();
}

} // namespace

void setFindStringFieldMaker(FindStringFieldMaker maker)
{
    fieldMaker() = std::move(maker);
}

void setPropertyCheckBoxMaker(PropertyCheckBoxMaker maker)
{
    checkBoxMaker() = std::move(maker);
}

FindDialog::FindDialog(FindInterface* view, QWidget* parent, const char* name)
    : QDialog(parent,
        Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowContextHelpButtonHint | Qt::WindowCloseButtonHint)
    , view(view)
    , field(fieldMaker() ? fieldMaker()(this) : new PlainFindStringField(this))
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setModal(true);
    setWindowTitle(tr("Find"));
    setFocusPolicy(Qt::StrongFocus);
    QComboBox* combo = field->comboBox();

    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(7, 7, 7, 7);
    outer->setSpacing(4);
    auto* fields = new QVBoxLayout;
    auto* textRow = new QHBoxLayout;
    auto* label = new QLabel(tr("Fi&nd what:"), this);
    label->setBuddy(combo);
    textRow->addWidget(label);
    textRow->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    textRow->addWidget(combo);
    fields->addLayout(textRow);
    fields->addSpacing(10);
    EnvironmentSettings* environment = settings();
    // The order matches optionTexts and the index of optionCheckBox(): 0 case, 1 whole word, 2
    // regular expression, 3 up. Missing settings give null, and the plain box is then unbound.
    PropertyValue* const optionSettings[4] = {
        environment ? environment->findMatchCase : nullptr,
        environment ? environment->findMatchWholeWord : nullptr,
        environment ? environment->findUseRegExp : nullptr,
        environment ? environment->findSearchUp : nullptr,
    };
    const QString optionTexts[4] = { tr("Match &case"), tr("Match &whole word only"),
        tr("Regular &expression"), tr("Search &up") };
    for (int i = 0; i < 4; ++i) {
        options[i] = makeCheckBox(optionSettings[i], optionTexts[i], this);
        fields->addWidget(options[i]);
    }
    outer->addLayout(fields);

    auto* buttons = new QVBoxLayout;
    findNext = new QPushButton(tr("&Find Next"), this);
    findNext->setDefault(true);
    findNext->setWhatsThis(tr("Starts the find operation."));
    connect(findNext, &QPushButton::clicked, this, &FindDialog::findClicked);
    buttons->addWidget(findNext);
    auto* cancel = new QPushButton(tr("&Cancel"), this);
    cancel->setWhatsThis(tr("Cancels the find operation and closes this dialog box."));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    buttons->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    outer->addLayout(buttons);

    connect(combo, &QComboBox::editTextChanged, this, &FindDialog::findStringChanged);
    // The signal reports later edits only, so the first state is set by hand: an empty field
    // starts with the button off. The button must exist by now.
    findStringChanged(combo->currentText());
    setFocusProxy(combo);
    combo->setFocus();
}

FindDialog::~FindDialog() = default;

QCheckBox* FindDialog::optionCheckBox(int index) const
{
    return index >= 0 && index < 4 ? options[index] : nullptr;
}

void FindDialog::findStringChanged(const QString& text)
{
    findNext->setEnabled(!text.isEmpty());
}

void FindDialog::findClicked()
{
    const QString text = field->comboBox()->currentText();
    EnvironmentSettings* environment = settings();
    // Without settings all four options read as false, whatever the boxes show.
    const bool regExp = environment && settingOn(environment->findUseRegExp);
    const bool matchCase = environment && settingOn(environment->findMatchCase);
    const bool searchUp = environment && settingOn(environment->findSearchUp);
    const bool wholeWord = environment && settingOn(environment->findMatchWholeWord);
    const QRegularExpression pattern = makeFindRegExp(text, regExp, matchCase);
    // A null view counts as not found. After a match the dialog stays open, so the next press
    // searches on.
    if (view && view->findText(pattern, searchUp, wholeWord)) {
        field->addCurrentToHistory();
        return;
    }
    VindleMessageBox box(tr("Find"),
        tr("Cannot find the string ") + QLatin1Char('"') + text + QLatin1Char('"'),
        VindleMessageBox::Information, VindleMessageBox::Ok, 0, 0, nullptr, this);
    runModalDialog(&box);
}

void installFindDialog()
{
    setFindDialogFactory(
        [](FindInterface* view, QWidget* parent) { return new FindDialog(view, parent); });
}
