/*
 * Joins a command's words with single spaces for display only: inner quotes stay unescaped, so the
 * text cannot reliably be split back into words.
 */
#include "core/Builder.h"

#include "core/Path.h"

namespace {

QString quotedWhenBlank(const QString& word)
{
    return word.contains(u' ') ? u'"' + word + u'"' : word;
}

} // namespace

QString Builder::commandLineText(const QStringList& command)
{
    QString text;
    for (qsizetype i = 0; i < command.size(); ++i) {
        if (i > 0)
            text += u' ';
        text += quotedWhenBlank(i == 0 ? nativePath(command.at(i)) : command.at(i));
    }
    return text;
}
