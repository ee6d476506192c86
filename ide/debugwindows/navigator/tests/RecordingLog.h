/*
 * Turns each progress or diagnostic call of a scan into one line of text, in call order, so a test
 * can compare the whole report as a list.
 */
#pragma once

#include "buildsystem/DiagnosticParser.h"
#include "ide/debugwindows/navigator/SourceBrowserParser.h"

#include <QStringList>

// Keeps what a scan reports, as lines a test compares.
class RecordingLog : public SourceBrowserLog {
public:
    void beginGroup(const QString& text, int flags) override
    {
        // The flags are written in hexadecimal, so 16 reads 0x10.
        lines.append(QStringLiteral("begin %1 0x%2").arg(text).arg(flags, 0, 16));
    }
    void endGroup(const QString& text) override
    {
        // A null text gives "end" alone, while an empty but non-null one gives "end " with its
        // trailing space.
        lines.append(text.isNull() ? QStringLiteral("end") : QStringLiteral("end ") + text);
    }
    void addResult(const DiagnosticData& d, int flags) override
    {
        lines.append(QStringLiteral("%1:%2:%3: %4 (%5, %6)")
                         .arg(d.path.toString())
                         .arg(d.line)
                         .arg(d.column)
                         .arg(d.message)
                         .arg(d.severity)
                         .arg(flags));
    }

    QStringList lines;
};
