#pragma once

#include "core/Path.h"

#include <QList>
#include <QString>

class ProjectElement;
class QWidget;
struct DiagnosticData;

// What the IDE code editor asks of windows built above the editors: the breakpoint, watch,
// memory and quick-watch windows, the source navigator's scanner, the project explorer with
// its source-control provider, and the build log. Each is installed once by whoever makes
// the window; an absent one answers as if that window had nothing to say.

class EditorBreakpoints {
public:
    virtual ~EditorBreakpoints() = default;
    // 1 when the line (from 1) has no breakpoint, else the margin marker kind.
    virtual int breakpointState(const Path& path, int line, int mode) = 0;
    // Kinds: 1 remove, 2 set or enable, 3 disable.
    virtual void setBreakpoint(const Path& path, int line, int mode, int kind) = 0;
    virtual void setExpressionBreakpoint(const QString& path, int line, const QString& expression)
        = 0;
};

class EditorWatches {
public:
    virtual ~EditorWatches() = default;
    virtual void addWatch(const QString& path, int line, const QString& expression) = 0;
    virtual void removeWatch(const QString& path, int line, const QString& expression) = 0;
    virtual QWidget* window() = 0;
    // Runs the quick-watch dialog modally over the parent.
    virtual void quickWatch(
        QWidget* parent, const QString& path, int line, const QString& expression)
        = 0;
    virtual void locateMemory(const QString& address, const QString& size) = 0;
    virtual QWidget* memoryWindow() = 0;
};

// A function the declaration scanner found: its display name and definition line (from 0).
struct EditorFunction {
    QString name;
    int line = -1;
};

// Where the source navigator has a symbol; lines from 0, -1 when unknown.
struct EditorSymbol {
    QString definitionFile;
    int definitionLine = -1;
    QString declarationFile;
    int declarationLine = -1;
};

class EditorSourceNavigator {
public:
    virtual ~EditorSourceNavigator() = default;
    virtual QList<EditorFunction> functions(const QString& text, const QString& fileName) = 0;
    virtual bool findSymbol(const QString& word, EditorSymbol& symbol) = 0;
};

class EditorProject {
public:
    virtual ~EditorProject() = default;
    virtual bool solutionOpen() const = 0;
    // The project explorer's current item's project element; null when there is none.
    virtual ProjectElement* currentElement() const = 0;
    // The file of the current item's element; empty when there is none.
    virtual Path currentElementFile() const = 0;
    virtual bool currentItemUnderSourceControl() const = 0;
    virtual bool sourceControlActive() const = 0;
    virtual bool sourceControlSupportsCheckOut() const = 0;
    // Checks the current item out; false when that failed.
    virtual bool checkOutCurrentItem() = 0;
    virtual QString currentConfiguration() const = 0;
};

class EditorBuildLog {
public:
    virtual ~EditorBuildLog() = default;
    virtual QList<DiagnosticData> diagnostics() const = 0;
};

namespace EditorNeighbours {
EditorBreakpoints* breakpoints();
void setBreakpoints(EditorBreakpoints* neighbour);
EditorWatches* watches();
void setWatches(EditorWatches* neighbour);
EditorSourceNavigator* sourceNavigator();
void setSourceNavigator(EditorSourceNavigator* neighbour);
EditorProject* project();
void setProject(EditorProject* neighbour);
EditorBuildLog* buildLog();
void setBuildLog(EditorBuildLog* neighbour);
} // namespace EditorNeighbours
