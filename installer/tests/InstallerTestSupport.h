#pragma once

#include <QString>

#include <ostream>

// Failures print texts as texts.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

// The folder every test of this program writes into: XDG_CONFIG_HOME, XDG_DATA_HOME and
// DESTDIR point inside it from before the first test, so a run as root never touches the
// machine's own folders.
QString testRoot();
