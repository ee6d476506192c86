#pragma once

#include <QString>

// Receives the steps of a build. The solution model only hands it message lines (why a
// target is out of date); the IDE's builder shows them in the build log, the command-line
// build tool's builder prints them, and this base ignores them.
class Builder {
public:
    Builder() = default;
    Builder(const Builder&) = delete;
    Builder& operator=(const Builder&) = delete;
    virtual ~Builder() = default;

    virtual void message(const QString& text) { (void)text; }
};
