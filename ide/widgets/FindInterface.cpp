/*
 * Keeps the one installed dialog factory in a function-local static; callers get an empty function
 * until one is set.
 */
#include "ide/widgets/FindInterface.h"

#include <utility>

namespace {

FindDialogFactory& installedFactory()
{
    static FindDialogFactory factory;
    return factory;
}

} // namespace

void setFindDialogFactory(FindDialogFactory factory)
{
    installedFactory() = std::move(factory);
}

const FindDialogFactory& findDialogFactory()
{
    return installedFactory();
}
