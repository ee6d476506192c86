#include "core/ProductIdentity.h"

const char* productName() { return "Orvane for MSP430"; }
const char* productShortName() { return "Orvane"; }
// Part of the settings key prefix: changing it would lose every stored setting.
const char* makerName() { return "Tavolen Associates Limited"; }
const char* releaseNumber() { return "1.4"; }
const char* desktopEntryId()
{
    return "orvane";
}
const char* platformName() { return "MSP430"; }
const char* assemblerSourceExtension() { return "s43"; }
const char* hexWordFormat() { return "%04x"; }
const char* defaultCodeSectionName() { return "CODE"; }
const char* defaultConstSectionName() { return "CONST"; }
const char* defaultInitialisedDataSectionName() { return "IDATA0"; }
const char* defaultUninitialisedDataSectionName() { return "UDATA0"; }
const char* defaultVectorSectionName() { return "INTVEC"; }
