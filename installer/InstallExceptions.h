#pragma once

#include <QString>

// The installer's failures, thrown by value. The message of an InstallException may hold
// $(Name) references: whoever shows it expands them, so a message made before the user
// changed a folder still names the folder as it is now.
class InstallException {
public:
    explicit InstallException(const QString& message)
        : text(message)
    {
    }
    const QString& message() const { return text; }

private:
    QString text;
};

// The user chose to terminate in a prompt during an operation. Where the prompt told of a
// failure (a component that could not be installed), the failure is kept: the last page
// then says what failed rather than that the user cancelled.
class InstallUserCancelException {
public:
    InstallUserCancelException() = default;
    explicit InstallUserCancelException(const QString& failure)
        : text(failure)
    {
    }
    const QString& failure() const { return text; }

private:
    QString text;
};

// Ends the installer; whatever runs unwinds without a message.
class InstallShutdownException { };

// The installer's end, once asked for (InstallApplication::quit). An operation running at
// that moment is inside the event processing of its progress page; it unwinds with
// InstallShutdownException at its next event point, never across the event loop.
inline bool& installShutdownFlag()
{
    static bool requested = false;
    return requested;
}

// Called by the operations right after each step that lets pending events run.
inline void installEventPoint()
{
    if (installShutdownFlag())
        throw InstallShutdownException();
}
