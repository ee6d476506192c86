#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <functional>
#include <iostream>

// The progress of a long target operation as one self-overwriting console line, with
// messages printed above it without losing the bar.
class TextProgressBar : public QObject {
    Q_OBJECT
public:
    // The clock gives the milliseconds since the task began; by default those of a timer
    // started with each task, to the nanosecond, so that a short task still has a rate.
    using Clock = std::function<double(const QElapsedTimer&)>;
    explicit TextProgressBar(int width, std::ostream& out = std::cout, Clock clock = {});

    // "\r", width - 1 blanks, "\r".
    void clearLine();
    // The bar line; nothing while no task runs.
    void draw();

public slots:
    // A null taskdesc or units, and a step or steps of -1, keep the current value. A step
    // equal to the total ends the task with a summary line.
    void progress(int step, int steps, const char* taskdesc, const char* units);
    void message(const QString& text);

private:
    int width;
    int steps = 0;
    int step = 0;
    QString taskDescription;
    QString units;
    int barLength = 0;
    QElapsedTimer timer;
    std::ostream& out;
    Clock clock;
};
