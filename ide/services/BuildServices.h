#pragma once

// What the IDE build log tells the main window: the counts of the build in progress, shown
// in the status bar.
class BuildStatusServices {
public:
    virtual void setBuildErrorCounts(int errors, int warnings, int notes) = 0;

protected:
    ~BuildStatusServices() = default;
};
