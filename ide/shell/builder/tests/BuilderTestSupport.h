#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <ostream>

class QWidget;

// Collects the warnings issued while it lives, in order; other messages pass on.
class WarningCapture {
public:
    WarningCapture();
    ~WarningCapture();
    WarningCapture(const WarningCapture&) = delete;
    WarningCapture& operator=(const WarningCapture&) = delete;

    QStringList take();

private:
    QtMessageHandler previous;
};

// The menu tree of a menu bar, menu or tool bar as one line: entries separated by "|",
// "-" for a separator, "~" first for a menu with a tear-off handle, "[name]" for a
// widget, and a submenu or drop-down as its text with its own tree in braces.
QString dumpMenuTree(QWidget* widget);

QString fixture(const char* name);

// Readable texts in the tests' failure reports.
QT_BEGIN_NAMESPACE
void PrintTo(const QString& text, std::ostream* out);
void PrintTo(const QStringList& texts, std::ostream* out);
QT_END_NAMESPACE
