/*
 * Shows a property grid with a description of its current row below, and holds the function that
 * makes the grid. The panel gets its grid through makePropertyGrid, which may return null; the
 * panel then keeps its title and description but has nothing to select. Row changes in the grid
 * arrive in propertySelected, which rewrites the description from the value's definition.
 */
#include "ide/widgets/PropertiesChooserDialog.h"

#include "core/PropertyValue.h"
#include "ide/widgets/PropertyGrid.h"
#include "ide/widgets/VindleLabel.h"

#include <QBoxLayout>
#include <QTreeWidget>

namespace {

PropertyGridMaker& gridMaker()
{
    // Built on first use, so a maker can be installed even while other static objects are being
    // made.
    static PropertyGridMaker maker;
    return maker;
}

} // namespace

void setPropertyGridMaker(PropertyGridMaker maker)
{
    gridMaker() = std::move(maker);
}

PropertyGridInterface* makePropertyGrid(QWidget* parent)
{
    return gridMaker() ? gridMaker()(parent) : nullptr;
}

PropertiesChooserDialog::PropertiesChooserDialog(QWidget* parent, PropertyValueList* values)
    : QWidget(parent)
    , grid(makePropertyGrid(this))
    , description(new VindleLabel(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->setSpacing(5);
    auto* title = new QLabel(tr("&Property values:"), this);
    layout->addWidget(title);
    QTreeWidget* view = grid ? grid->gridView() : nullptr;
    if (view) {
        title->setBuddy(view);
        layout->addWidget(view);
    }
    description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    description->setFixedHeight(50);
    description->setTextFormat(Qt::RichText);
    description->setScaledContents(false);
    description->setFrameStyle(QFrame::Box | QFrame::Plain);
    if (view)
        description->setFocusProxy(view);
    layout->addWidget(description);
    if (view) {
        // Connected before the values go in, so a row that becomes current during the fill gets
        // its description too.
        connect(view, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { propertySelected(current); });
        grid->setPropertyValues(values, nullptr);
    }
}

PropertiesChooserDialog::~PropertiesChooserDialog()
{
    // The grid clears its rows when QWidget deletes the children, after this class is gone:
    // the change of current row must reach no slot of it.
    if (QTreeWidget* view = grid ? grid->gridView() : nullptr)
        disconnect(view, nullptr, this, nullptr);
}

void PropertiesChooserDialog::propertySelected(QTreeWidgetItem* item)
{
    // Group rows edit no value, so the row type is checked first; they and a null item end in the
    // (No Property) text.
    PropertyValue* value = item && item->type() == PropertyGridInterface::propertyRowType
        ? grid->rowValue(item)
        : nullptr;
    const PropertyClass* definition = value ? value->propertyClass() : nullptr;
    if (!definition) {
        description->setText(QStringLiteral("<b>(No Property)</b>"));
        return;
    }
    description->setText(QStringLiteral("<b>") + definition->shortName() + QStringLiteral("</b><p>")
        + definition->description());
}
