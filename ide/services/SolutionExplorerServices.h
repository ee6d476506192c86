#pragma once

#include <QString>

class ProjectElement;

// The project explorer as the main window sees it: the solution is opened and closed
// through it, so that its tree never holds rows of a solution that is gone.
class SolutionExplorerServices {
public:
    // Opens the solution and shows it; false after the explorer reported why it could not.
    virtual bool openSolution(const QString& path) = 0;
    // Reads the solution file without opening it; false after the explorer reported why it
    // could not be opened. The open solution and its tree stay as they are.
    virtual bool checkSolution(const QString& path) = 0;
    // Closes the open solution and empties the tree.
    virtual void closeSolution() = 0;
    // The project shown in bold; null when none is.
    virtual ProjectElement* activeProject() const = 0;
    // Chooses an active project of the open solution.
    virtual void setActiveProject() = 0;
    // Makes the named project active, or chooses one when the solution has none of that
    // name; the choice is announced as any other.
    virtual void setActiveProject(const QString& name) = 0;
    // The main window builds in this configuration now: the Properties window shows its
    // values and the rows show its outputs.
    virtual void activeConfigurationChanged(const QString& configuration) = 0;

protected:
    ~SolutionExplorerServices() = default;
};
