#pragma once

#include "buildsystem/StandardProjectSystem.h"

// The project system of the object-format tool chain: its file extensions and the
// tool chain's properties in the node property lists.
class ZelkProjectSystem : public StandardProjectSystem {
public:
    QString objectFileExtension() const override { return QStringLiteral(".hzo"); }
    QString libraryFileExtension() const override { return QStringLiteral(".hza"); }
    QString executableFileExtension() const override { return QStringLiteral(".hzx"); }
    QString assemblerFileExtension() const override;

    void addCProperties(PropertyClassList& list) override;
    void addBasicProperties(PropertyClassList& list) override;
    void addAssemblerProperties(PropertyClassList& list) override;
    void addLinkerProperties(PropertyClassList& list) override;
    void addLibrarianProperties(PropertyClassList& list) override;
};
