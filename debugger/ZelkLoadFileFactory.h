#pragma once

#include "objfmt/LoadFiles.h"

// The load-file factory of the IDE and the loader: executables of the object format
// besides the external formats.
class ZelkLoadFileFactory : public LoadFileFactory {
public:
    // The one factory, made on first use and kept for the life of the program.
    static ZelkLoadFileFactory& instance();

    // "hzx" gives a ZelkLoadFile; other formats go to the base factory.
    std::unique_ptr<LoadFileInterface> create(const char* path, const char* format) override;
    // "hzx" for a name that contains ".hzx" anywhere (a backup copy with a further
    // extension is still an executable); otherwise the base factory's answer.
    const char* formatOf(const char* path) override;

private:
    ZelkLoadFileFactory();
};
