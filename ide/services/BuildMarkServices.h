#pragma once

#include <QStringList>

class ProjectElement;

// What the IDE's builder tells the project explorer while a build runs, so the explorer
// can show each element's outputs and sizes when its step ends.
class BuildMarkServices {
public:
    // The build of the element begins; a project's build forgets every output reported
    // before.
    virtual void beginBuild(ProjectElement* element) = 0;
    // Files a command of the element's step writes.
    virtual void setOutputFiles(ProjectElement* element, const QStringList& files) = 0;
    virtual void endBuild(ProjectElement* element) = 0;
    // The whole build of the element is over: what it showed no marks for (a row made since
    // its element was last built, say) shows the outputs that are there now.
    virtual void buildEnded(ProjectElement* element) { (void)element; }
    // A clean is about to remove the outputs shown beneath first and its following
    // siblings.
    virtual void clearBuildMarks(ProjectElement* first) { (void)first; }

protected:
    ~BuildMarkServices() = default;
};
