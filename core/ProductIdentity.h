#pragma once

// Fixed texts that name the product and its defaults, spelled in one place.
// Each returns a static NUL-terminated text that the caller never frees.
const char* productName();
const char* productShortName();
const char* makerName();
const char* releaseNumber();
// The IDE's desktop entry is "<id>.desktop"; the IDE names it as its desktop file, so the
// desktop matches its windows with the entry the installer writes.
const char* desktopEntryId();
const char* platformName();
const char* assemblerSourceExtension();
const char* hexWordFormat();
const char* defaultCodeSectionName();
const char* defaultConstSectionName();
const char* defaultInitialisedDataSectionName();
const char* defaultUninitialisedDataSectionName();
const char* defaultVectorSectionName();
