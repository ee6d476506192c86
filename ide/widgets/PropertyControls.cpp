/*
 * Ties actions, combo boxes and check boxes to settings that they change directly, with no accept
 * step, and keeps the table of file types. A write made elsewhere comes back through a change
 * signal, on which the control reads its setting again. The settings are not owned and are used
 * without null checks, so they must exist as long as the control.
 */
#include "ide/widgets/PropertyControls.h"

#include "core/EnvironmentSettings.h"
#include "core/PropertyValue.h"
#include "ide/widgets/FindDialog.h"
#include "ide/widgets/PropertyGrid.h"

// The definition must not be null either, as its texts are read at once. The setting is not
// compared with the value text here; a later settingChanged or setOn does that.
PropertyValueAction::PropertyValueAction(PropertyValue* setting, const QString& valueText,
    const QString& menuText, const QKeySequence& key, QObject* parent, const char* name)
    : VindleAction(setting->propertyClass()->shortName(), menuText, key, parent, name, true)
    , value(setting)
    , text_(valueText)
{
    setStatusTip(value->propertyClass()->description());
    // A user's choice reaches the setting as setOn does.
    connect(this, &QAction::toggled, this, [this](bool on) {
        if (on)
            value->setValue(text_);
    });
    // Only the settings object current at this moment is followed.
    if (EnvironmentSettings* settings = EnvironmentSettings::current())
        connect(settings, &EnvironmentSettings::settingChanged, this,
            &PropertyValueAction::settingChanged);
}

void PropertyValueAction::setOn(bool on)
{
    setChecked(on);
    // An action that is on already emits no toggled, so the text is written here as well.
    if (on)
        value->setValue(text_);
}

void PropertyValueAction::settingChanged()
{
    if (value->value() == text_)
        setOn(true);
}

PropertyHistoryComboBox::PropertyHistoryComboBox(EnvironmentPropertyValue* history, QWidget* parent)
    : QComboBox(parent)
    , setting(history)
{
    setEditable(true);
    // Return puts typed text into the box alone; the setting gets it through addCurrentToHistory.
    setInsertPolicy(QComboBox::InsertAtTop);
    setDuplicatesEnabled(false);
    connect(setting, &EnvironmentPropertyValue::changed, this,
        &PropertyHistoryComboBox::propertyChanged);
    propertyChanged();
}

void PropertyHistoryComboBox::propertyChanged()
{
    clear();
    addItems(setting->toStringList());
    setCurrentIndex(0);
}

void PropertyHistoryComboBox::addCurrentToHistory()
{
    EnvironmentSettings::addToHistory(setting, currentText());
}

PropertyCheckBox::PropertyCheckBox(PropertyValue* setting, const QString& text, QWidget* parent)
    : QCheckBox(text, parent)
    , value(setting)
{
    setWhatsThis(value->propertyClass()->description());
    connect(this, &QCheckBox::stateChanged, this, &PropertyCheckBox::stateChanged);
    if (auto* environment = dynamic_cast<EnvironmentPropertyValue*>(value))
        connect(environment, &EnvironmentPropertyValue::changed, this,
            &PropertyCheckBox::propertyChanged);
    propertyChanged();
}

void PropertyCheckBox::stateChanged(int state)
{
    // Qt::Unchecked is 0; any other state counts as true.
    value->setValue(state != 0);
}

void PropertyCheckBox::propertyChanged()
{
    // Without the blocker setChecked would emit stateChanged and write the value back.
    const QSignalBlocker blocker(this);
    setChecked(value->toBool());
}

const QMap<QString, int>& FileFilterTable::table()
{
    // QMap sorts by key, which fixes the order of the filter lists and of the search in
    // filterName. A row with flag 0 matches no mask.
    static const QMap<QString, int> rows {
        { QStringLiteral("All Files|*"), 1 },
        { QStringLiteral("Assembly Source Files|asm;s;inc"), 1 },
        { QStringLiteral("C Header Files|h"), 1 },
        { QStringLiteral("C Source Files|c"), 1 },
        { QStringLiteral("C++ Header Files|hpp;hxx"), 1 },
        { QStringLiteral("C++ Source Files|cpp;cxx"), 1 },
        { QStringLiteral("Java Source Files|java"), 1 },
        { QStringLiteral("Library Files|hza"), 0 },
        { QStringLiteral("Object Files|hzo"), 0 },
        { QStringLiteral("Script Files|js;jse;scr"), 1 },
        { QStringLiteral("Source Files|c;cpp;cxx;h;hpp;hxx"), 1 },
        { QStringLiteral("Text Files|txt;log"), 1 },
        { QStringLiteral("VHDL Files|vhd;vhdl;bsd;bsdl"), 1 },
        { QStringLiteral("Web Files|htm;html;css"), 1 },
        { QStringLiteral("XML Files|xml;xsd;xsl;xslt"), 1 },
    };
    return rows;
}

QStringList FileFilterTable::filters(int mask)
{
    QStringList result;
    const QMap<QString, int>& rows = table();
    for (auto it = rows.begin(); it != rows.end(); ++it)
        if (it.value() & mask)
            result << it.key();
    return result;
}

QStringList FileFilterTable::allFilters()
{
    return table().keys();
}

QString FileFilterTable::filterName(const QString& extension)
{
    const QMap<QString, int>& rows = table();
    for (auto it = rows.begin(); it != rows.end(); ++it) {
        // The first match in key order wins: "cpp" gives "C++ Source Files", which sorts before
        // "Source Files", while "CPP" gives "Other Files".
        const QString& filter = it.key();
        const qsizetype bar = filter.indexOf(QLatin1Char('|'));
        if (filter.mid(bar + 1).split(QLatin1Char(';')).contains(extension))
            return filter.left(bar);
    }
    return QStringLiteral("Other Files");
}
