#pragma once

#include <QObject>

// The breakpoints window as far as a session's start asks it: the enabled user breakpoints.
class CountingBreakpoints : public QObject {
    Q_OBJECT

public slots:
    int refreshStates() { return enabled; }

public:
    int enabled = 0;
};
