/*
 * Keeps a tree of projects and files in memory, merges server listings into it and stores it
 * between sessions as CR LF text under the home folder. sosOpenCache gets the path from
 * sosCacheFilePath, tries sosMigrateCache when no file is there, and parses the text with Lines
 * and readEntry. sosSaveCache writes the same layout with writeEntry, so reader and writer must
 * change together. The listing merges fill in server versions and locks, while local versions and
 * times come from the saved text. Parents own their children, so a raw pointer handed out dies
 * with its record or with any removed ancestor.
 */
#include "ide/sourcecontrol/sos/SosCache.h"

#include "core/AtomicFile.h"
#include "core/OwnFolder.h"
#include "ide/sourcecontrol/sos/SosLogin.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>

#include <algorithm>
#include <cstring>
#include <ctime>

namespace {

// First line of the current layout. A text without it is read as the older one, whose times
// readEntry still has to convert.
const QByteArray kVersionLine = "$$$Version 3.0$$$";

// Lines ended by CR LF; the cursor tells whether a line was there at all.
class Lines {
public:
    explicit Lines(const QByteArray& text)
        : text_(text)
    {
    }
    bool next(QByteArray* line)
    {
        // Text that ends with CR LF yields no extra empty line: "a\r\n" gives "a" and then false.
        if (at_ >= text_.size())
            return false;
        qsizetype end = text_.indexOf("\r\n", at_);
        if (end < 0) {
            *line = text_.mid(at_);
            at_ = text_.size();
        } else {
            *line = text_.mid(at_, end - at_);
            at_ = end + 2;
        }
        return true;
    }

private:
    // Held by reference, so the text must outlive the cursor.
    const QByteArray& text_;
    qsizetype at_ = 0;
};

// Cuts the normalized name at its first dot, so "srv.lan" becomes "srv". A dot in first place is
// left alone, as cutting there would leave nothing.
QByteArray cacheServerPart(const QByteArray& server)
{
    QByteArray part = sosNormalizeServerName(server);
    const qsizetype dot = part.indexOf('.');
    if (dot > 0)
        part.truncate(dot);
    return part;
}

// Accepts only what stays a single path component, because server names and index lines are joined
// to folder paths.
bool nameIsSafe(const QByteArray& name)
{
    return !name.isEmpty() && !name.contains('/') && !name.contains('\0') && name != "."
        && name != "..";
}

// A home of "/" gives "/servers", not "//servers".
QByteArray join(const QByteArray& folder, const QByteArray& name)
{
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

// Text that is not a number gives 0.
int toInt(const QByteArray& line)
{
    return line.trimmed().toInt();
}

// Strips the flag marks in the order writeEntry puts them: "$$$$$x" sets both flags and leaves
// "x". The three-dollar mark must be tested first, since the shorter one matches its start too.
// The root's "$/" matches neither.
void readHead(QByteArray head, SOSProject* project, bool setB)
{
    if (head.startsWith("$$$")) {
        project->flagA = true;
        head.remove(0, 3);
    }
    if (head.startsWith("$$")) {
        project->flagB = setB;
        head.remove(0, 2);
    }
    project->name = head;
}

// Reads a project's subprojects and files; false when the text ends inside the entry.
bool readEntry(Lines& lines, SOSProject* project, bool older)
{
    // One open project; files turns true once the blank line after its subprojects has been read.
    struct Level {
        SOSProject* project;
        bool files;
    };
    // An explicit stack, so that deep nesting in the text does not use up the call stack.
    std::vector<Level> stack { { project, false } };
    QByteArray line;
    while (!stack.empty()) {
        Level& level = stack.back();
        if (!lines.next(&line))
            return false;
        if (!level.files) {
            if (line.isEmpty()) {
                level.files = true;
                continue;
            }
            auto sub = sosNewProject({});
            readHead(line, sub.get(), true);
            QByteArray note;
            if (!lines.next(&note))
                return false;
            if (!note.isEmpty())
                sub->note = note;
            sub->parent = level.project;
            // Taken before the move empties sub. The push below may relocate the stack, so level
            // must not be used after it.
            SOSProject* raw = sub.get();
            level.project->subprojects.push_back(std::move(sub));
            stack.push_back({ raw, false });
            continue;
        }
        // The blank line after the files closes the project. Closing the root ends the loop, and
        // any text after it is not read.
        if (line.isEmpty()) {
            stack.pop_back();
            continue;
        }
        // A file takes four lines: name, version, time and one that is read but not used.
        QByteArray version, time, spare;
        if (!lines.next(&version) || !lines.next(&time) || !lines.next(&spare))
            return false;
        // A name listed twice lands in one record, and the later lines win.
        SOSFile* file = sosFindOrAddFile(level.project, line);
        // An empty line stands for unknown, which is -1 for the version and 0 for the time;
        // writeEntry writes it back the same way.
        file->localVersion = version.isEmpty() ? -1 : toInt(version);
        file->localTime = time.isEmpty() ? 0 : toInt(time);
        if (older && file->localTime != 0)
            file->localTime = sosCacheTime(file->localTime);
    }
    return true;
}

// Writes head, note, subprojects, blank line, files, blank line. A project "a" without note or
// children becomes "a" and three empty lines. Server version and lock holder are not saved.
void writeEntry(const SOSProject& project, QByteArray* out)
{
    *out += QByteArray(project.flagA ? "$$$" : "") + (project.flagB ? "$$" : "") + project.name
        + "\r\n";
    *out += project.note + "\r\n";
    for (const auto& sub : project.subprojects)
        writeEntry(*sub, out);
    *out += "\r\n";
    for (const auto& file : project.files) {
        *out += file->name + "\r\n";
        *out += (file->localVersion == -1 ? QByteArray() : QByteArray::number(file->localVersion))
            + "\r\n";
        *out
            += (file->localTime == 0 ? QByteArray() : QByteArray::number(file->localTime)) + "\r\n";
        *out += "0\r\n";
    }
    *out += "\r\n";
}

} // namespace

std::unique_ptr<SOSProject> sosNewProject(const QByteArray& name)
{
    auto project = std::make_unique<SOSProject>();
    project->name = name;
    return project;
}

std::unique_ptr<SOSFile> sosNewFileRecord(const QByteArray& name)
{
    auto file = std::make_unique<SOSFile>();
    file->name = name;
    return file;
}

// Looks at direct children only, by exact name.
SOSProject* sosFindSubproject(SOSProject* project, const QByteArray& name)
{
    for (const auto& sub : project->subprojects) {
        if (sub->name == name)
            return sub.get();
    }
    return nullptr;
}

// Does not look for an existing child of that name; callers here try sosFindSubproject first.
SOSProject* sosAddSubproject(SOSProject* project, const QByteArray& name)
{
    auto sub = sosNewProject(name);
    sub->parent = project;
    project->subprojects.push_back(std::move(sub));
    return project->subprojects.back().get();
}

// For "$/a/b" the text after the first slash is walked as "a", then "b". A path without a slash
// means the root.
SOSProject* sosFindProject(SOSProject* root, const QByteArray& path)
{
    if (!root || !path.startsWith(root->name))
        return nullptr;
    const qsizetype slash = path.indexOf('/');
    if (slash < 0)
        return root;
    SOSProject* project = root;
    for (const QByteArray& name : path.mid(slash + 1).split('/')) {
        // "$/a/" ends in an empty component: the project before it is meant.
        if (name.isEmpty())
            continue;
        SOSProject* sub = sosFindSubproject(project, name);
        project = sub ? sub : sosAddSubproject(project, name);
    }
    return project;
}

SOSFile* sosFindOrAddFile(SOSProject* project, const QByteArray& name)
{
    for (const auto& file : project->files) {
        if (file->name == name)
            return file.get();
    }
    project->files.push_back(sosNewFileRecord(name));
    return project->files.back().get();
}

// Makes the file record, and the projects leading to it, when they are missing.
SOSFile* sosFileRecord(SOSProject* root, const QByteArray& path, const QByteArray& name)
{
    SOSProject* project = sosFindProject(root, path);
    return project ? sosFindOrAddFile(project, name) : nullptr;
}

// Never adds a file record, but sosFindProject still adds the missing projects of the path.
SOSFile* sosLookupFile(SOSProject* root, const QByteArray& path, const QByteArray& name)
{
    SOSProject* project = sosFindProject(root, path);
    if (!project)
        return nullptr;
    for (const auto& file : project->files) {
        if (file->name == name)
            return file.get();
    }
    return nullptr;
}

// Matches by address and frees the record, so file dangles afterwards. A file of another project
// changes nothing.
void sosRemoveFileRecord(SOSProject* project, SOSFile* file)
{
    std::erase_if(project->files, [file](const auto& f) { return f.get() == file; });
}

// Frees the whole subtree; pointers to anything in it become invalid.
void sosRemoveSubproject(SOSProject* parent, SOSProject* project)
{
    std::erase_if(parent->subprojects, [project](const auto& p) { return p.get() == project; });
}

// Empties the project but keeps the object itself, with its name, flags and note.
void sosFreeProject(SOSProject* project)
{
    project->files.clear();
    project->subprojects.clear();
}

void sosMergeProjectTree(const QByteArray& listing, SOSProject* project)
{
    // Iterative: the nesting comes from the server and may be of any depth.
    std::vector<SOSProject*> stack { project };
    Lines lines(listing);
    QByteArray line;
    // A name goes one level down and an empty line one level up: "a", "b", "", "" gives a with
    // child b. Projects the listing lacks are kept.
    while (!stack.empty() && lines.next(&line)) {
        if (line.isEmpty()) {
            stack.pop_back();
            continue;
        }
        SOSProject* current = stack.back();
        SOSProject* sub = sosFindSubproject(current, line);
        stack.push_back(sub ? sub : sosAddSubproject(current, line));
    }
}

// Reads records of four fields, each ended by CR and one more byte. A record cut off by the end is
// dropped, and those before it stay merged.
void sosMergeFileList(const char* listing, int length, SOSProject* project)
{
    int at = 0;
    auto field = [&](QByteArray* out) {
        const void* cr = std::memchr(listing + at, '\r', static_cast<size_t>(length - at));
        if (!cr)
            return false;
        const int end = static_cast<int>(static_cast<const char*>(cr) - listing);
        *out = QByteArray(listing + at, end - at);
        // The limit keeps the cursor inside the listing when it ends right at a CR.
        at = std::min(end + 2, length);
        return true;
    };
    while (at < length) {
        QByteArray name, version, date, lockedBy;
        if (!field(&name) || !field(&version) || !field(&date) || !field(&lockedBy))
            return;
        // Only the server version and the lock holder are updated; the date is read just to step
        // over it.
        SOSFile* file = sosFindOrAddFile(project, name);
        file->serverVersion = toInt(version);
        file->lockedBy = lockedBy.isNull() ? QByteArray("") : lockedBy;
    }
}

// In a zone two hours ahead of UTC, 7200 breaks down to 02:00, which read as local time gives 0.
// Times are comparable only when both went through this conversion.
int sosCacheTime(long long seconds)
{
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm broken {};
    gmtime_r(&t, &broken);
    return static_cast<int>(std::mktime(&broken));
}

QByteArray sosCacheFilePath(
    const QByteArray& home, const QByteArray& server, const QByteArray& database)
{
    const QByteArray part = cacheServerPart(server);
    if (home.isEmpty() || !nameIsSafe(part))
        return {};
    const QByteArray folder = join(join(home, "servers"), part);
    // The program's own folders below the chosen home: never reached through a link.
    if (!makeOwnFolder(
            QFile::decodeName(home), QStringLiteral("servers/") + QFile::decodeName(part))
             .isEmpty())
        return {};
    const QString index = QFile::decodeName(join(folder, "index.sos"));
    QList<QByteArray> lines;
    QByteArray text;
    QString unread;
    // A FIFO, device or link there is never waited on nor written through: no cache then.
    if (!readOwnFile(index, &text, &unread) && !unread.isEmpty())
        return {};
    if (!ownFileRefusal(index).isEmpty())
        return {};
    {
        Lines reader(text);
        QByteArray line;
        while (reader.next(&line))
            lines << line;
    }
    // The index holds pairs of lines, a database and its file name. A pair whose file name is not
    // a plain component is passed over.
    for (int i = 0; i + 1 < lines.size(); i += 2) {
        if (lines[i].compare(database, Qt::CaseInsensitive) == 0 && nameIsSafe(lines[i + 1]))
            return join(folder, lines[i + 1]);
    }
    // The new number follows the last entry: "database7.sos" leads to "database8.sos". An empty
    // index, or one with an odd number of lines, starts from 0.
    int number = 0;
    if (lines.size() >= 2 && lines.size() % 2 == 0) {
        const QByteArray last = lines.last();
        qsizetype at = 0;
        while (at < last.size() && !(last[at] >= '0' && last[at] <= '9'))
            ++at;
        // The bound keeps number below 1000000000, so that adding 1 still fits an int.
        while (at < last.size() && last[at] >= '0' && last[at] <= '9' && number < 100000000)
            number = number * 10 + (last[at++] - '0');
    }
    const QByteArray name = "database" + QByteArray::number(number + 1) + ".sos";
    // The name counts only once it is in the index; otherwise the next login could not find the
    // file again.
    if (!appendToOwnFile(index, database + "\r\n" + name + "\r\n"))
        return {};
    return join(folder, name);
}

// Takes over the older cache, which is named after the server alone, dropping its first line and
// keeping the rest as it is.
bool sosMigrateCache(const QByteArray& home, const QByteArray& server, const QByteArray& newPath)
{
    if (!nameIsSafe(server))
        return false;
    const QString olderName = QFile::decodeName(join(home, server + ".sos"));
    QByteArray text;
    if (!readOwnFile(olderName, &text))
        return false;
    const qsizetype firstLine = text.indexOf("\r\n");
    // The program's own cache file: never written through a link, and whole or not at all.
    AtomicFile moved(QFile::decodeName(newPath), AtomicFile::Kind::Own);
    if (!moved.open(QIODevice::WriteOnly))
        return false;
    const QByteArray rest = firstLine < 0 ? QByteArray() : text.mid(firstLine + 2);
    if (moved.write(rest) != rest.size() || !moved.commit())
        return false;
    // Removed only after the commit, so a failed move leaves the older cache in place.
    QFile::remove(olderName);
    return true;
}

// A null result has three meanings. With no file there is no cache this session; with a file and
// isNew set the cache starts empty; with a file but isNew unset the text was damaged, and the next
// save replaces it.
std::unique_ptr<SOSProject> sosOpenCache(const QByteArray& home, const QByteArray& server,
    const QByteArray& database, std::unique_ptr<QFile>* file, bool* isNew)
{
    *isNew = false;
    file->reset();
    const QByteArray path = sosCacheFilePath(home, server, database);
    if (path.isEmpty())
        return nullptr;
    auto open = std::make_unique<QFile>(QFile::decodeName(path));
    // The program's own file: a link, second hard link or node in its place is left alone, and
    // the session goes without a cache.
    if (!ownFileRefusal(open->fileName()).isEmpty())
        return nullptr;
    if (!open->exists() && !sosMigrateCache(home, server, path)) {
        if (!open->open(QIODevice::WriteOnly))
            return nullptr;
        *file = std::move(open);
        *isNew = true;
        return nullptr;
    }
    // Read the way the program reads its own files: never waited on, never through a link
    // put there since, and at most as large as any the program writes. The save replaces
    // the file whole, so one this user may not write is not used at all.
    QByteArray text;
    if (!readOwnRecord(open->fileName(), &text) || !QFileInfo(open->fileName()).isWritable())
        return nullptr;
    *file = std::move(open);
    if (text.isEmpty()) {
        *isNew = true;
        return nullptr;
    }
    Lines lines(text);
    QByteArray line;
    // Cannot fail, as the text is not empty here. In the older layout this line is skipped.
    lines.next(&line);
    bool older = true;
    if (line == kVersionLine) {
        older = false;
        // The line after the version must not be empty, but its value is not used.
        if (!lines.next(&line) || line.isEmpty())
            return nullptr;
    }
    QByteArray head, note;
    if (!lines.next(&head) || !lines.next(&note))
        return nullptr;
    auto root = sosNewProject({});
    // The root's two-dollar mark is stripped but not recorded in flagB.
    readHead(head, root.get(), false);
    if (!note.isEmpty())
        root->note = note;
    if (!readEntry(lines, root.get(), older))
        return nullptr;
    return root;
}

// Does nothing without a file. The handle is given up here, so a second save with the same pointer
// does nothing either.
void sosSaveCache(const SOSProject& root, const QByteArray& rootPath, std::unique_ptr<QFile>* file)
{
    if (!*file)
        return;
    QByteArray out
        = kVersionLine + "\r\n" + (rootPath.isEmpty() ? QByteArray("$/") : rootPath) + "\r\n";
    writeEntry(root, &out);
    const QString path = (*file)->fileName();
    (*file)->close();
    file->reset();
    // Whole or not at all, and never through a link put in the file's place since it was
    // opened.
    AtomicFile saved(path, AtomicFile::Kind::Own);
    if (saved.open(QIODevice::WriteOnly) && saved.write(out) == out.size())
        saved.commit();
}
