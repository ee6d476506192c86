/*
 * Shows appended text in a fixed-pitch font; both overloads end in appendText(), which gets the
 * text without the colour.
 */
#include "ide/widgets/OutputLog.h"

OutputLog::OutputLog(QWidget* parent, const char* name)
    : TextLogWidget(parent, name)
{
    QFont font(QStringLiteral("Courier New"), 10);
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    setFont(font);
}

void OutputLog::append(const QString& text)
{
    append(text, Qt::black);
}

void OutputLog::append(const QString& text, QColor)
{
    appendText(text);
}
