#pragma once

#include <QString>

// What the solution model asks of the program's one build-system object. The build
// system implements it; each program sets theBuildSystem at start-up.
class BuildSystem {
public:
    BuildSystem() = default;
    BuildSystem(const BuildSystem&) = delete;
    BuildSystem& operator=(const BuildSystem&) = delete;
    virtual ~BuildSystem() = default;

    // Creates the directory that is to hold filePath, with every missing directory
    // above it. A directory that cannot be created is not reported.
    virtual void makeFileDirectory(const QString& filePath) = 0;
};

// The program's one build-system object; null until start-up sets it.
extern BuildSystem* theBuildSystem;
