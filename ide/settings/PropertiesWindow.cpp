#include "ide/settings/PropertiesWindow.h"

#include "core/EnvironmentSettings.h"
#include "core/PropertyValue.h"
#include "ide/images/EmbeddedImages.h"
#include "ide/settings/PropertyListView.h"
#include "ide/widgets/VindleHost.h"
#include "ide/widgets/VindleLabel.h"

#include <QComboBox>
#include <QLayout>
#include <QMetaMethod>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QToolButton* toggleButton(QToolBar* bar, const QPixmap* image, const QString& tip,
    const QString& statusText, const QString& help)
{
    auto* button = new QToolButton(bar);
    button->setCheckable(true);
    if (image)
        button->setIcon(QIcon(*image));
    button->setToolTip(tip);
    // The main window shows a widget's status tip in its status bar while the mouse is on it.
    button->setStatusTip(statusText);
    button->setWhatsThis(help);
    bar->addWidget(button);
    return button;
}

// The receiver's slot valueChanged(PropertyListViewItem*); none for a receiver that hears
// of edits another way, as the kit's object property views do.
QMetaMethod receiverSlot(const QObject* receiver)
{
    if (!receiver)
        return {};
    const QMetaObject* meta = receiver->metaObject();
    const int index = meta->indexOfSlot("valueChanged(PropertyListViewItem*)");
    return index < 0 ? QMetaMethod() : meta->method(index);
}

PropertyValue* detailsSetting()
{
    EnvironmentSettings* settings = EnvironmentSettings::current();
    return settings ? settings->propertyViewDetails : nullptr;
}

} // namespace

PropertiesWindow::PropertiesWindow(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("$ide_properties_window"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    toolBar = new QToolBar(QStringLiteral("Properties Toolbar"), this);
    toolBar->setObjectName(QStringLiteral("properties-tool-bar"));
    toolBar->setMovable(false);
    toolBar->layout()->setSpacing(0);
    toolBar->layout()->setContentsMargins(1, 1, 1, 1);
    categorized = toggleButton(toolBar, categorizedViewIcon(), QStringLiteral("Categorized View"),
        QStringLiteral("Displays properties organized by category."),
        QStringLiteral("<b>Category&nbsp;View</b><p>Displays properties organized by category."));
    categorized->setChecked(true);
    connect(categorized, &QToolButton::clicked, this, &PropertiesWindow::sortGrouped);
    alphabetic = toggleButton(toolBar, alphabeticViewIcon(), QStringLiteral("Alphabetic View"),
        QStringLiteral("Displays properties alphabetically."),
        QStringLiteral("<b>Alphabetic&nbsp;View</b><p>Displays properties alphabetically."));
    connect(alphabetic, &QToolButton::clicked, this, &PropertiesWindow::sortAlphabetic);
    toolBar->addSeparator();
    details = toggleButton(toolBar, propertyDescriptionIcon(),
        QStringLiteral("Property Description"),
        QStringLiteral("Toggles the display of property descriptions on or off."),
        QStringLiteral(
            "<b>Details&nbsp;View</b><p>Toggles the display of property descriptions on or off."));
    details->setText(QStringLiteral("Property Description"));
    connect(details, &QToolButton::toggled, this, &PropertiesWindow::showDetails);
    toolBar->addSeparator();
    choice = new QComboBox(toolBar);
    // The chooser takes the tool bar's spare width. A tool bar lays out by size hints and
    // gives a widget that ignores its width none, so the chooser expands from a hint of a
    // few characters instead: a long set name neither hides it nor widens the dock.
    choice->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    choice->setMinimumContentsLength(8);
    choice->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    toolBar->addWidget(choice);
    connect(choice, &QComboBox::textActivated, this, &PropertiesWindow::selectPropertySet);
    layout->addWidget(toolBar);

    grid = new PropertyListView(this);
    layout->addWidget(grid, 100);
    connect(grid, &PropertyListView::valueChanged, this, &PropertiesWindow::valueChanged);

    description = new VindleLabel(this);
    description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    description->setFixedHeight(60);
    description->setTextFormat(Qt::RichText);
    // A long description wraps inside the pane instead of running past its edge.
    description->setWordWrap(true);
    description->setScaledContents(false);
    description->setFrameStyle(QFrame::Box | QFrame::Plain);
    description->setFocusProxy(grid);
    layout->addWidget(description);
    connect(grid, qOverload<QTreeWidgetItem*>(&PropertyListView::selectionChanged), this,
        &PropertiesWindow::propertySelected);

    setFocusProxy(grid);
    toolBar->setFocusProxy(grid);

    bool on = true;
    if (PropertyValue* setting = detailsSetting()) {
        on = setting->toBool();
        setting->setValue(on);
    }
    details->setChecked(on);
    description->setVisible(on);
    description->setText(QStringLiteral("<b>(No Property)</b>"));

    registerGuiObject(this, QStringLiteral("PropertiesWindow"));
}

PropertiesWindow::~PropertiesWindow()
{
    // No row may outlive the lists it shows.
    grid->setProperties(nullptr, nullptr);
    for (const PropertySet& set : std::as_const(sets))
        release(set.list);
}

void PropertiesWindow::release(PropertyValueList* list)
{
    if (list && list->isTransient())
        delete list;
}

void PropertiesWindow::build(PropertyValueList* list, PropertyOperations* operations)
{
    if (categorized->isChecked())
        grid->setGroupedProperties(list, operations);
    else
        grid->setProperties(list, operations);
}

void PropertiesWindow::disconnectReceiver(QObject* receiver)
{
    if (const QMetaMethod slot = receiverSlot(receiver); slot.isValid())
        disconnect(this, QMetaMethod::fromSignal(&PropertiesWindow::valueChanged), receiver, slot);
}

void PropertiesWindow::connectReceiver(QObject* receiver)
{
    for (const PropertySet& set : std::as_const(sets))
        disconnectReceiver(set.receiver);
    if (const QMetaMethod slot = receiverSlot(receiver); slot.isValid())
        connect(this, QMetaMethod::fromSignal(&PropertiesWindow::valueChanged), receiver, slot);
}

void PropertiesWindow::show(PropertySet& set)
{
    shown = set.list;
    choice->setCurrentIndex(set.position);
    build(set.list, set.operations);
    connectReceiver(set.receiver);
}

void PropertiesWindow::addPropertySet(const QString& key, QObject* receiver, const QString& name,
    PropertyValueList* list, bool showIt, PropertyOperations* operations)
{
    PropertyValueList* old = nullptr;
    auto it = sets.find(key);
    if (it == sets.end()) {
        PropertySet set;
        set.name = name;
        set.list = list;
        set.receiver = receiver;
        set.operations = operations;
        set.position = choice->count();
        choice->addItem(name);
        it = sets.insert(key, set);
    } else if (it->list != list) {
        old = it->list;
        it->name = name;
        it->list = list;
        it->receiver = receiver;
        it->operations = operations;
        choice->setItemText(it->position, name);
        // The grid must not keep rows of a list that is about to go; it shows the new one.
        if (!showIt && old && (old == shown || old == grid->propertyList())) {
            shown = list;
            build(list, operations);
            connectReceiver(receiver);
        }
    }
    if (showIt)
        show(*it);
    if (old && old != list)
        release(old);
}

void PropertiesWindow::removePropertySet(const QString& key)
{
    auto it = sets.find(key);
    if (it == sets.end())
        return;
    const PropertySet set = *it;
    choice->removeItem(set.position);
    for (PropertySet& other : sets)
        if (other.position > set.position)
            --other.position;
    sets.erase(it);
    if (set.list && (grid->propertyList() == set.list || shown == set.list)) {
        build(nullptr, nullptr);
        shown = nullptr;
    }
    disconnectReceiver(set.receiver);
    release(set.list);
    if (!sets.isEmpty())
        show(sets.first());
}

void PropertiesWindow::replacePropertySetValues(
    const QString& key, PropertyValueList* list, PropertyOperations* operations)
{
    auto it = sets.find(key);
    if (it == sets.end())
        return;
    PropertyValueList* old = it->list;
    it->list = list;
    it->operations = operations;
    // Only the shown set's rows are in the grid; refreshing with another set's list would
    // put that set's values under the shown set's name.
    if (old && (old == shown || old == grid->propertyList())) {
        grid->updateProperties(list, false, operations);
        shown = list;
    }
    if (old != list)
        release(old);
}

void PropertiesWindow::showPropertySet(const QString& key)
{
    auto it = sets.find(key);
    if (it != sets.end())
        show(*it);
}

const PropertySet* PropertiesWindow::currentPropertySet() const
{
    const QString name = choice->currentText();
    for (const PropertySet& set : sets)
        if (set.name == name)
            return &set;
    return nullptr;
}

const PropertySet* PropertiesWindow::propertySet(const QString& key) const
{
    auto it = sets.constFind(key);
    return it == sets.constEnd() ? nullptr : &*it;
}

void PropertiesWindow::selectPropertySet(const QString& name)
{
    for (PropertySet& set : sets) {
        if (set.name == name) {
            show(set);
            return;
        }
    }
}

void PropertiesWindow::sortGrouped()
{
    const PropertySet* set = currentPropertySet();
    shown = set ? set->list : nullptr;
    grid->setGroupedProperties(shown, set ? set->operations : nullptr);
    categorized->setChecked(true);
    alphabetic->setChecked(false);
}

void PropertiesWindow::sortAlphabetic()
{
    const PropertySet* set = currentPropertySet();
    shown = set ? set->list : nullptr;
    grid->setProperties(shown, set ? set->operations : nullptr);
    categorized->setChecked(false);
    alphabetic->setChecked(true);
}

void PropertiesWindow::showDetails(bool on)
{
    if (PropertyValue* setting = detailsSetting())
        setting->setValue(on);
    details->setChecked(on);
    description->setVisible(on);
}

void PropertiesWindow::propertySelected(QTreeWidgetItem* item)
{
    auto* row = dynamic_cast<PropertyListViewItem*>(item);
    if (row && row->propertyValue() && row->propertyValue()->propertyClass()) {
        const PropertyClass* definition = row->propertyValue()->propertyClass();
        description->setText(QStringLiteral("<b>") + definition->shortName()
            + QStringLiteral("</b><p>") + definition->description());
    } else {
        description->setText(QStringLiteral("<b>(No Property)</b>"));
    }
}

void PropertiesWindow::redrawProperties()
{
    grid->viewport()->update();
}

void PropertiesWindow::redrawPropertyListProperties(PropertyValueList* list)
{
    if (list == shown)
        grid->viewport()->update();
}
