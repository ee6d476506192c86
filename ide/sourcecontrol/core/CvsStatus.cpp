/*
 * Turns the text output of two cvs commands into a map of file states for one directory.
 * parseCvsStatus builds an entry from two lines, the one with the name and state and a later one
 * with the repository path, and inserts it once both are read. parseCvsEditors then marks entries
 * of the same map as checked out. It has to run second: it creates no entries, and an insert by
 * parseCvsStatus replaces an older entry together with its mark.
 */
#include "ide/sourcecontrol/core/CvsStatus.h"

#include "core/Path.h"

namespace {

struct StateWord {
    const char* text;
    bool different;
    bool old;
};

// Tested in this order; the first word the status text holds wins.
constexpr StateWord stateWords[] = {
    { "Up-to-date", false, false },
    { "Locally Modified", true, false },
    { "File had conflicts on merge", true, false },
    { "Needs Merge", true, true },
    { "Needs Checkout", false, true },
    { "Needs Patch", false, true },
};

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

} // namespace

QStringList parseCvsStatus(CVSDirectoryStatus& files, const QList<QByteArray>& lines)
{
    QStringList problems;
    // True from a recognised "File:" line until its repository line is found; the name and the
    // status wait in the next two variables meanwhile.
    bool pending = false;
    QString pendingName;
    CVSFileStatus pendingStatus;
    const QString revisionMark = QStringLiteral("   Repository revision:");

    for (qsizetype number = 0; number < lines.size(); ++number) {
        const QString line = QString::fromLocal8Bit(lines[number]);
        const qsizetype fileAt = line.indexOf(QLatin1String("File:"));
        // The last "Status:" is taken, so a file name that contains this word stays whole.
        const qsizetype statusAt = fileAt < 0 ? -1 : line.lastIndexOf(QLatin1String("Status:"));
        if (fileAt >= 0 && statusAt > fileAt) {
            // The name starts after "File:" and one blank and runs up to the blanks
            // before "Status:".
            qsizetype end = statusAt;
            // For "File: a.c   Status: Up-to-date" end moves from 12 back to 9, and the name is
            // the 3 characters from index 6.
            while (end > fileAt + 6 && isBlank(line[end - 1]))
                --end;
            const QString name
                = fileAt + 6 < end ? line.mid(fileAt + 6, end - fileAt - 6) : QString();
            const QString state = line.mid(statusAt + 8);
            const StateWord* word = nullptr;
            for (const StateWord& candidate : stateWords) {
                if (state.contains(QLatin1String(candidate.text))) {
                    word = &candidate;
                    break;
                }
            }
            if (name.isEmpty()) {
                problems.append(QStringLiteral("line %1: \"File:\" names no file").arg(number + 1));
            } else if (word) {
                if (pending)
                    problems.append(
                        QStringLiteral("the status of \"%1\" ends before its repository revision")
                            .arg(pendingName));
                pending = true;
                pendingName = name;
                pendingStatus = CVSFileStatus();
                pendingStatus.different = word->different;
                pendingStatus.old = word->old;
            }
        }
        if (pending && line.contains(revisionMark)) {
            const qsizetype tab = line.lastIndexOf(QLatin1Char('\t'));
            // The path is what follows the last tab. Without a tab the record stays pending, to be
            // completed by a later line or reported as broken off.
            if (tab >= 0) {
                pendingStatus.repositoryPath = line.mid(tab + 1);
                files.insert(pendingName, pendingStatus);
                pending = false;
            }
        }
    }
    if (pending)
        problems.append(QStringLiteral("the status of \"%1\" ends before its repository revision")
                            .arg(pendingName));
    return problems;
}

void parseCvsEditors(
    const QString& directory, CVSDirectoryStatus& files, const QList<QByteArray>& lines)
{
    const Path here(directory);
    for (const QByteArray& bytes : lines) {
        // Dropping empty pieces leaves an editor line that opens with a tab one piece short, so
        // the size test below skips it.
        const QStringList pieces
            = QString::fromLocal8Bit(bytes).split(QLatin1Char('\t'), Qt::SkipEmptyParts);
        // File, user, date, host, the editor's working directory. Further editors of a
        // file begin with a tab and so start with the user, which names no file.
        if (pieces.size() < 5)
            continue;
        const auto entry = files.find(pieces[0]);
        if (entry != files.end() && Path(pieces[4]) == here)
            entry->checkedOut = true;
    }
}
