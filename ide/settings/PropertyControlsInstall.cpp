/*
 * Hands the widget kit two factories that create the property grid and the bound check box.
 */
#include "ide/settings/PropertyControlsInstall.h"

#include "ide/settings/PropertyListView.h"
#include "ide/widgets/FindDialog.h"
#include "ide/widgets/PropertyControls.h"
#include "ide/widgets/PropertyGrid.h"

// Code that recognises property rows by propertyRowType would miss this grid's rows if the numbers
// differed.
static_assert(PropertyListViewItem::itemType == PropertyGridInterface::propertyRowType);

void installPropertyControls()
{
    setPropertyGridMaker(
        [](QWidget* parent) -> PropertyGridInterface* { return new PropertyListView(parent); });
    setPropertyCheckBoxMaker([](PropertyValue* setting, const QString& text, QWidget* parent) {
        return static_cast<QCheckBox*>(new PropertyCheckBox(setting, text, parent));
    });
}
