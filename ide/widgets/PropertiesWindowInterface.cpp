/*
 * Holds the one installed window, unowned; null until set and after removal.
 */
#include "ide/widgets/PropertiesWindowInterface.h"

namespace {

PropertiesWindowInterface* installed = nullptr;

} // namespace

PropertiesWindowInterface* propertiesWindow()
{
    return installed;
}

void setPropertiesWindow(PropertiesWindowInterface* window)
{
    installed = window;
}
