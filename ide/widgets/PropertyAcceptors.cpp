/*
 * Gives each kind of property value an editor. The constructors copy the value and what its
 * definition offers, such as choices, range and help text, into a widget; from then on the user
 * changes the widget alone, until accept stores its state in the value. A null value is allowed
 * throughout: the editor comes up with blank or default content and accept does nothing. The
 * helpers at the top carry that rule, turning a missing value or definition into empty results.
 */
#include "ide/widgets/PropertyAcceptors.h"

#include "core/Path.h"
#include "core/PropertyValue.h"
#include "ide/widgets/DialogHooks.h"
#include "ide/widgets/FontCombo.h"
#include "ide/widgets/KitImages.h"
#include "ide/widgets/VindleHost.h"

#include <QBoxLayout>
#include <QRadioButton>
#include <QToolButton>

namespace {

const PropertyClass* definitionOf(const PropertyValue* value)
{
    return value ? value->propertyClass() : nullptr;
}

QString longDescription(const PropertyValue* value)
{
    const PropertyClass* definition = definitionOf(value);
    return definition ? definition->description() : QString();
}

QStringList allowedValues(const PropertyValue* value)
{
    const PropertyClass* definition = definitionOf(value);
    return definition ? definition->enumerates() : QStringList();
}

} // namespace

// A name such as "Use TABS" becomes "Use tabs". Without a definition the result is a null text,
// which leaves a check box or group without a caption.
QString capitalisedShortText(const PropertyValue* value)
{
    const PropertyClass* definition = definitionOf(value);
    if (!definition)
        return QString();
    const QString& text = definition->shortName();
    return text.left(1) + text.mid(1).toLower();
}

StringLineEditPropertyAcceptor::StringLineEditPropertyAcceptor(
    QWidget* parent, PropertyValue* value)
    : QLineEdit(parent)
    , PropertyAcceptorInterface(value)
{
    if (value)
        setText(value->value());
    setWhatsThis(longDescription(value));
}

void StringLineEditPropertyAcceptor::accept()
{
    if (bound)
        bound->setValue(text());
}

StringComboBoxPropertyAcceptor::StringComboBoxPropertyAcceptor(
    QWidget* parent, PropertyValue* value)
    : QComboBox(parent)
    , PropertyAcceptorInterface(value)
{
    setEditable(false);
    const QStringList choices = allowedValues(value);
    addItems(choices);
    if (value) {
        const QString stored = value->value();
        // addItems has made the first choice current; the loop moves away from it only for an
        // exact, case-sensitive match.
        for (int i = 0; i < choices.size(); ++i) {
            if (choices.at(i) == stored)
                setCurrentIndex(i);
        }
    }
    setWhatsThis(longDescription(value));
}

void StringComboBoxPropertyAcceptor::accept()
{
    // With no choices the index is -1, and the stored value stays as it is instead of turning
    // empty.
    if (bound && currentIndex() >= 0)
        bound->setValue(currentText());
}

StringRadioButtonGroupPropertyAcceptor::StringRadioButtonGroupPropertyAcceptor(
    QWidget* parent, PropertyValue* value, bool vertical)
    : QGroupBox(capitalisedShortText(value), parent)
    , PropertyAcceptorInterface(value)
{
    auto* boxLayout = new QVBoxLayout(this);
    boxLayout->setSpacing(6);
    boxLayout->setContentsMargins(11, 11, 11, 11);
    // The casts give both branches one type, which the conditional operator needs.
    QBoxLayout* buttons = vertical ? static_cast<QBoxLayout*>(new QVBoxLayout)
                                   : static_cast<QBoxLayout*>(new QHBoxLayout);
    buttons->setAlignment(Qt::AlignTop);
    boxLayout->addLayout(buttons);
    const QString stored = value ? value->value() : QString();
    for (const QString& choice : allowedValues(value)) {
        // Each button is a direct child of the group box: that makes the buttons exclude one
        // another and lets accept find them.
        auto* button = new QRadioButton(choice, this);
        buttons->addWidget(button);
        if (choice == stored)
            button->setChecked(true);
    }
    setWhatsThis(longDescription(value));
}

// When no button is checked, as after a stored text that matched none, the loop ends and the value
// keeps its old text.
void StringRadioButtonGroupPropertyAcceptor::accept()
{
    if (!bound)
        return;
    for (QRadioButton* button : findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly)) {
        if (button->isChecked()) {
            bound->setValue(button->text());
            return;
        }
    }
}

StringListEditPropertyAcceptor::StringListEditPropertyAcceptor(
    QWidget* parent, PropertyValue* value)
    : QTextEdit(parent)
    , PropertyAcceptorInterface(value)
{
    setAcceptRichText(false);
    if (value)
        setPlainText(value->toStringList().join(QLatin1Char('\n')));
    setWhatsThis(longDescription(value));
}

void StringListEditPropertyAcceptor::accept()
{
    if (bound)
        bound->setValue(toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts));
}

BooleanCheckBoxPropertyAcceptor::BooleanCheckBoxPropertyAcceptor(
    QWidget* parent, PropertyValue* value)
    : QCheckBox(capitalisedShortText(value), parent)
    , PropertyAcceptorInterface(value)
{
    setChecked(value && value->toBool());
    setWhatsThis(longDescription(value));
}

void BooleanCheckBoxPropertyAcceptor::accept()
{
    if (bound)
        bound->setValue(isChecked());
}

BooleanCheckListItemPropertyAcceptor::BooleanCheckListItemPropertyAcceptor(
    QTreeWidgetItem* parent, const QString& text, PropertyValue* value)
    : QTreeWidgetItem(parent, QStringList(text))
    , PropertyAcceptorInterface(value)
{
    setFlags(flags() | Qt::ItemIsUserCheckable);
    // Setting a state is what makes the check box appear; the flag alone only lets the user toggle
    // it.
    setCheckState(0, value && value->toBool() ? Qt::Checked : Qt::Unchecked);
}

void BooleanCheckListItemPropertyAcceptor::accept()
{
    if (bound)
        bound->setValue(checkState(0) == Qt::Checked);
}

IntegerSpinBoxPropertyAcceptor::IntegerSpinBoxPropertyAcceptor(
    QWidget* parent, PropertyValue* value)
    : QSpinBox(parent)
    , PropertyAcceptorInterface(value)
{
    if (const PropertyClass* definition = definitionOf(value)) {
        // The range goes in before the value, because a spin box clamps to the range it has: under
        // Qt's default of 0 to 99 a stored 200 would become 99.
        setRange(definition->minimum(), definition->maximum());
        // Qt shows the special text in place of the number while the box is at its minimum.
        if (!definition->specialValueText().isEmpty())
            setSpecialValueText(definition->specialValueText());
    }
    setSingleStep(1);
    if (value)
        setValue(value->toInt());
    setWhatsThis(longDescription(value));
}

void IntegerSpinBoxPropertyAcceptor::accept()
{
    if (bound)
        bound->setValue(QSpinBox::value());
}

FontComboPropertyAcceptor::FontComboPropertyAcceptor(QWidget* parent, PropertyValue* value)
    : QFrame(parent)
    , PropertyAcceptorInterface(value)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    combo = new FontCombo(this);
    row->addWidget(combo, 100);
    size = new QSpinBox(this);
    // A stored size outside these limits is clamped: 48 shows as 36.
    size->setRange(6, 36);
    size->setSuffix(QStringLiteral(" pt"));
    row->addWidget(size, 0);
    const QFont fallback(QStringLiteral("Courier New,courier"));
    const QFont shown = value ? value->toFont(fallback) : fallback;
    combo->setEditText(shown.family());
    size->setValue(shown.pointSize());
    setWhatsThis(longDescription(value));
}

void FontComboPropertyAcceptor::accept()
{
    // The font is built from the family and size alone, so its other attributes take Qt's
    // defaults.
    if (bound)
        bound->setValue(QFont(combo->currentText(), size->value()));
}

PathEditPropertyAcceptor::PathEditPropertyAcceptor(bool directoryMode, bool showOpen,
    const QString& filter, const QString& caption, QWidget* parent, PropertyValue* value)
    : QWidget(parent)
    , PropertyAcceptorInterface(value)
    , directoryMode(directoryMode)
    , filter(filter)
    , caption(caption)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    edit = new QLineEdit(value ? value->value() : QString(), this);
    row->addWidget(edit, 10);
    browseButton_ = new QToolButton(this);
    browseButton_->setIcon(kitImage(KitImage::DiskExplorer));
    browseButton_->setText(tr("Browse"));
    browseButton_->setToolTip(tr("Browse"));
    connect(browseButton_, &QToolButton::clicked, this, &PathEditPropertyAcceptor::browse);
    row->addWidget(browseButton_);
    // Without an Open button openButton_ stays null, which setEnabled checks for.
    if (showOpen) {
        openButton_ = new QToolButton(this);
        openButton_->setIcon(kitImage(KitImage::Open));
        openButton_->setText(tr("Open"));
        openButton_->setToolTip(tr("Open"));
        connect(openButton_, &QToolButton::clicked, this, &PathEditPropertyAcceptor::open);
        row->addWidget(openButton_);
    }
    setWhatsThis(longDescription(value));
}

void PathEditPropertyAcceptor::accept()
{
    if (bound)
        bound->setValue(edit->text());
}

// Hides QWidget::setEnabled, which is not virtual: a call through a QWidget pointer acts on the
// whole widget instead of these parts.
void PathEditPropertyAcceptor::setEnabled(bool enabled)
{
    edit->setEnabled(enabled);
    browseButton_->setEnabled(enabled);
    if (openButton_)
        openButton_->setEnabled(enabled);
}

// Starts the file chooser at the path now in the line edit and puts the answer there; the property
// value changes only in accept.
void PathEditPropertyAcceptor::browse()
{
    FileChooserRequest request;
    request.kind
        = directoryMode ? FileChooserRequest::ExistingDirectory : FileChooserRequest::OpenFile;
    request.parent = this;
    request.caption = caption;
    request.start = edit->text();
    request.filter = filter;
    // An empty result means that nothing was chosen, and the typed path stays.
    const QString chosen = chooseFile(request);
    if (!chosen.isEmpty())
        edit->setText(chosen);
}

// Opens the path as typed, even when accept has not stored it yet; without a host the click does
// nothing.
void PathEditPropertyAcceptor::open()
{
    if (VindleHost* host = vindleHost())
        host->openFile(Path(edit->text()), true);
}
