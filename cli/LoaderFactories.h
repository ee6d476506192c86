#pragma once

#include "objfmt/LoadFiles.h"
#include "target/factory/MSP430TargetFactory.h"

// The class name of the target factory's entry with that short name (exact, table
// order), or null.
const char* targetClassNameOfShortName(const char* shortName);

// The load-file formats of the loader: the object format's executable first, then the
// external formats.
class LoaderLoadFileFactory : public LoadFileFactory {
public:
    LoaderLoadFileFactory();
    static LoaderLoadFileFactory& instance();

    std::unique_ptr<LoadFileInterface> create(const char* path, const char* format) override;
    const char* formatOf(const char* path) override;
};
