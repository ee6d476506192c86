#pragma once

class ProjectElement;

// The project the user builds and debugs, as the explorer shows it in bold; the windows
// that show a target's state read it.
class ActiveProjectServices {
public:
    // Null when no project is active.
    virtual ProjectElement* activeProject() const = 0;

protected:
    ~ActiveProjectServices() = default;
};
