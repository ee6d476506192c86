#pragma once

#include <QByteArray>

#include <memory>
#include <vector>

class QFile;

// The local cache of one server's database: its tree of projects and, for each file, the
// version and the time of the working copy last written. It is kept in a text file under
// the home folder between logins.

struct SOSFile {
    QByteArray name;
    int serverVersion = 0;
    int localVersion = -1; // unknown
    int localTime = 0; // unknown; UTC broken down and read back as local time
    QByteArray lockedBy; // empty when nobody has the file checked out
};

struct SOSProject {
    QByteArray name; // the root is "$/"
    bool flagA = false;
    bool flagB = false;
    QByteArray note; // null when none
    std::vector<std::unique_ptr<SOSFile>> files;
    std::vector<std::unique_ptr<SOSProject>> subprojects;
    SOSProject* parent = nullptr;
};

std::unique_ptr<SOSProject> sosNewProject(const QByteArray& name);
std::unique_ptr<SOSFile> sosNewFileRecord(const QByteArray& name);
// The project of a path such as "$/a/b", made with any missing ancestors; null when the
// path does not start with the root's name. Names compare exactly.
SOSProject* sosFindProject(SOSProject* root, const QByteArray& path);
SOSProject* sosFindSubproject(SOSProject* project, const QByteArray& name);
SOSProject* sosAddSubproject(SOSProject* project, const QByteArray& name);
SOSFile* sosFindOrAddFile(SOSProject* project, const QByteArray& name);
SOSFile* sosFileRecord(SOSProject* root, const QByteArray& path, const QByteArray& name);
SOSFile* sosLookupFile(SOSProject* root, const QByteArray& path, const QByteArray& name);
void sosRemoveFileRecord(SOSProject* project, SOSFile* file);
void sosRemoveSubproject(SOSProject* parent, SOSProject* project);
void sosFreeProject(SOSProject* project);

// Merges the body of a project-tree reply (after its first line) and of a file-list reply.
void sosMergeProjectTree(const QByteArray& listing, SOSProject* project);
void sosMergeFileList(const char* listing, int length, SOSProject* project);

// The time convention of the cache: the seconds broken down as UTC and read back as local.
int sosCacheTime(long long seconds);

// The database's cache file, the folders and the index made as needed; empty when they
// cannot be made or the server name cannot name a folder.
QByteArray sosCacheFilePath(
    const QByteArray& home, const QByteArray& server, const QByteArray& database);
bool sosMigrateCache(const QByteArray& home, const QByteArray& server, const QByteArray& newPath);
// The tree as saved (null when none or unreadable) and the file the save replaces, handed
// out when the session may keep its cache there; isNew is set when the file was made now
// or is empty.
std::unique_ptr<SOSProject> sosOpenCache(const QByteArray& home, const QByteArray& server,
    const QByteArray& database, std::unique_ptr<QFile>* file, bool* isNew);
void sosSaveCache(const SOSProject& root, const QByteArray& rootPath, std::unique_ptr<QFile>* file);
