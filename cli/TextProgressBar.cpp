#include "cli/TextProgressBar.h"

#include <cstdio>
#include <string>
#include <utility>

TextProgressBar::TextProgressBar(int width, std::ostream& out, Clock clock)
    : width(width)
    , out(out)
    , clock(clock ? std::move(clock) : Clock([](const QElapsedTimer& timer) {
        return timer.isValid() ? double(timer.nsecsElapsed()) / 1e6 : 0.0;
    }))
{
}

void TextProgressBar::clearLine()
{
    out << '\r' << std::string(size_t(width > 1 ? width - 1 : 0), ' ') << '\r';
}

void TextProgressBar::draw()
{
    if (taskDescription.isEmpty())
        return;
    int filled = 0;
    int percent = 0;
    if (step != 0 && steps != 0) {
        filled = int(double(step) / double(steps) * double(barLength));
        percent = int(double(step) / double(steps) * 100.0);
    }
    const int cells = barLength > 0 ? barLength : 0;
    if (filled > cells)
        filled = cells;
    if (filled < 0)
        filled = 0;
    char number[16];
    std::snprintf(number, sizeof number, "%3d%% ", percent);
    out << '\r' << taskDescription.toStdString() << " [" << std::string(size_t(filled), '*')
        << std::string(size_t(cells - filled), '.') << "] " << number;
}

void TextProgressBar::progress(
    int newStep, int newSteps, const char* taskdesc, const char* unitText)
{
    if (taskdesc) {
        taskDescription = QString::fromLocal8Bit(taskdesc);
        barLength = width - int(taskDescription.size()) - 10;
        timer.start();
    }
    if (unitText)
        units = QString::fromLocal8Bit(unitText);
    if (newSteps != -1)
        steps = newSteps;
    if (newStep != -1)
        step = newStep;
    draw();
    if (step == steps && !taskDescription.isEmpty()) {
        clearLine();
        const double elapsed = clock(timer);
        char line[512];
        const std::string description = taskDescription.toStdString();
        if (elapsed > 1000)
            std::snprintf(line, sizeof line, "%s completed in %0.1f seconds", description.c_str(),
                elapsed / 1000);
        else
            std::snprintf(line, sizeof line, "%s completed in %0.1f milliseconds",
                description.c_str(), elapsed);
        out << line;
        // A task done within the timer's resolution has no rate to tell.
        if (!units.isEmpty() && elapsed > 0) {
            std::snprintf(line, sizeof line, " (%0.1f %s/sec)", double(step) / (elapsed / 1000),
                units.toStdString().c_str());
            out << line;
        }
        out << '\n';
        units = QString();
        taskDescription = QString();
    }
    out << std::flush;
}

void TextProgressBar::message(const QString& text)
{
    clearLine();
    out << text.toStdString() << '\n';
    draw();
    out << std::flush;
}
