/*
 * Turns the fields of a connection record into numbered requests and brings the project cache and
 * the working file in line with the replies. sosTransaction carries out the exchange; the commands
 * built on it then branch on reply.code. A command's non-negative result is a code in the server's
 * numbering, refusals included, so a caller has to compare it with the one it expects. The cache
 * may be null, which turns off its updates and shortcuts. sosNeedsGet relies on the time and
 * version that recordWorkingFile stored together earlier.
 */
#include "ide/sourcecontrol/sos/SosCommands.h"

#include "core/FileUtils.h"

#include <QFile>

#include <cstdio>

namespace {

// Keeps what follows the last slash of either kind. Without a slash both searches give -1, so
// mid(0) returns the whole name.
QByteArray fileField(const QByteArray& file)
{
    const qsizetype slash = std::max(file.lastIndexOf('/'), file.lastIndexOf('\\'));
    return file.mid(slash + 1);
}

// A path that starts with a slash is used as it is; another is joined to the working folder. Both
// "/w" and "/w/" with "a.c" give "/w/a.c".
QString workingFile(const SOSConnection& connection)
{
    QByteArray path = connection.file;
    if (!connection.workingFolder.isEmpty() && !path.startsWith('/'))
        path
            = connection.workingFolder + (connection.workingFolder.endsWith('/') ? "" : "/") + path;
    return QFile::decodeName(path);
}

// Returns the server's code, not a negative value, so a caller can tell a refusal from a failed
// exchange.
int serverError(const SOSMessage& reply)
{
    sosSetError("Error:  Server response = %d %s\n", reply.code, sosCodeName(reply.code));
    return reply.code;
}

void progress(const char* format, const QByteArray& value)
{
    std::printf(format, value.constData());
    std::fflush(stdout);
}

// Writes the working file's time and a version into its record.
void recordWorkingFile(const SOSConnection& connection, SOSFile* record, int version)
{
    const std::uint32_t time = fileModificationTime(workingFile(connection));
    // At a time of 0 the record keeps its old pair, so the stored time and version still belong
    // together.
    if (time != 0) {
        record->localTime = static_cast<int>(time);
        record->localVersion = version;
    }
}

void setPermission(const SOSConnection& connection)
{
    setFileWritable(workingFile(connection), connection.leaveWritable);
}

// The cache record of the record's project and file, when there is a cache.
SOSFile* cacheRecord(SOSProject* cache, const SOSConnection& connection)
{
    return cache ? sosFileRecord(cache, connection.project, fileField(connection.file)) : nullptr;
}

} // namespace

// Clears the message, then fills it from the record. A null field leaves its header out, while an
// empty but non-null one is still sent with an empty value, so callers must keep the two apart.
void sosBuildRequest(int command, const SOSConnection& connection, SOSMessage* message)
{
    sosMessageClear(message);
    message->code = command;
    auto add = [message](const char* name, const QByteArray& value) {
        if (!value.isNull())
            sosAddHeader(message, name, value.constData());
    };
    add("Project", connection.project);
    if (!connection.file.isNull())
        add("File", fileField(connection.file));
    add("Version", connection.version);
    add("Log", connection.log);
    add("Label", connection.label);
    if (connection.recursive)
        sosAddHeader(message, "Recursive", "Yes");
    if (connection.permanent)
        sosAddHeader(message, "Permanent", "Yes");
    add("Name", connection.name);
    if (connection.useCompression) {
        sosAddHeader(message, "Use-Compression", "YES");
        message->compress = true;
    }
    add("Share-Project", connection.shareProject);
    if (connection.branchAfterShare)
        sosAddHeader(message, "Branch After Share", "YES");
}

// Returns the negative result of a failed send or receive. Otherwise reply holds a message whose
// code the caller still has to judge, because a refusal counts as a completed exchange.
int sosTransaction(int socket, int command, SOSConnection* connection, bool sendFile,
    bool receiveFile, SOSMessage* reply)
{
    sosMessageClear(reply);
    SOSMessage request;
    sosBuildRequest(command, *connection, &request);
    const int sent = sendFile ? sosSendFileMessage(socket, &request, connection->file.constData(),
                         connection->workingFolder.constData(), connection)
                              : sosSendMessage(socket, &request, connection);
    if (sent < 0)
        return sent;
    // sosBuildRequest adds no Message-ID, so the header can be read only after the send; earlier
    // there would be nothing to match replies against.
    const QByteArray id = sosHeaderValue(request.headers, "Message-ID").trimmed();
    for (;;) {
        const int result = receiveFile
            ? sosReceiveResponse(socket, reply, connection, connection->file.constData(),
                connection->workingFolder.constData(), true)
            : sosReceiveReply(socket, reply, connection);
        // A reply with no Response-To is accepted as the answer. For an id of 12, a reply to 11
        // makes the loop read again.
        const QByteArray to = sosHeaderValue(reply->headers, "Response-To");
        // A late reply to an earlier request is passed over.
        if (result < 0 || to.isNull() || to.trimmed() == id)
            return result;
    }
}

int sosCreateProject(int socket, SOSProject* cache, SOSConnection* connection)
{
    SOSMessage reply;
    if (const int result = sosTransaction(socket, 103, connection, false, false, &reply);
        result < 0)
        return result;
    if (reply.code == 300) {
        if (cache)
            sosFindProject(cache, connection->project);
        progress("Project successfully created: %s\n", connection->project);
    } else if (reply.code == 409) {
        sosSetError("Project not created:  Already Exists\n");
    } else {
        serverError(reply);
    }
    return reply.code;
}

int sosAddFile(int socket, SOSProject* cache, SOSConnection* connection)
{
    SOSMessage reply;
    if (const int result = sosTransaction(socket, 104, connection, true, false, &reply); result < 0)
        return result;
    // Both codes count as added. A new file is recorded as version 1, with the time of the copy
    // just sent.
    if (reply.code == 300 || reply.code == 303) {
        if (SOSFile* record = cacheRecord(cache, *connection))
            recordWorkingFile(*connection, record, 1);
        progress("File successfully added: %s\n", connection->file);
    } else if (reply.code == 409) {
        sosSetError("File not added:  Already Exists\n");
    } else {
        sosSetError("Error adding file: %s\tServer response = %d %s\n",
            connection->file.constData(), reply.code, sosCodeName(reply.code));
    }
    return reply.code;
}

// Says whether the working file must be fetched. The local tests come first and the server is
// asked only when they all pass; a failed query gives true.
bool sosNeedsGet(int socket, const SOSConnection& connection, SOSProject* cache,
    const QByteArray& project, const QByteArray& file, const QByteArray& workingFolder)
{
    if (!cache)
        return true;
    SOSFile* record = sosFileRecord(cache, project, fileField(file));
    if (!record || record->localVersion == -1 || record->localTime == 0)
        return true;
    // The query uses a record of its own with just the fields named here, so the caller's version,
    // label or log does not get into it.
    SOSConnection copy;
    copy.server = connection.server;
    copy.project = project;
    copy.file = file;
    copy.workingFolder = workingFolder;
    copy.secure = connection.secure;
    copy.useCompression = connection.useCompression;
    const std::uint32_t time = fileModificationTime(workingFile(copy));
    // Equality is tested, not order, so a file older than the recorded time counts as changed too.
    if (time == 0 || static_cast<int>(time) != record->localTime)
        return true;
    if (connection.key)
        copy.key = std::make_unique<SOSKeySchedule>(*connection.key);
    SOSMessage reply;
    if (sosTransaction(socket, 112, &copy, false, false, &reply) < 0)
        return true;
    // Fills in the lock holder only when none is known; a name already recorded is kept.
    if (record->lockedBy.isEmpty())
        record->lockedBy = sosHeaderValue(reply.headers, "Locked-By");
    // With a localVersion of 4, a reply of Version 5 gives true and one of 4 gives false.
    return sosHeaderInt(reply.headers, "Version") != record->localVersion;
}

int sosGetFile(int socket, SOSProject* cache, SOSConnection* connection)
{
    if (!sosNeedsGet(socket, *connection, cache, connection->project, connection->file,
            connection->workingFolder)) {
        // Nothing is transferred, yet the write permission is still set, since leaveWritable may
        // have changed since the last call. The result equals that of a real fetch.
        setPermission(*connection);
        return 203;
    }
    SOSMessage reply;
    if (const int result = sosTransaction(socket, 105, connection, false, true, &reply); result < 0)
        return result;
    if (reply.code != 203)
        return serverError(reply);
    if (SOSFile* record = cacheRecord(cache, *connection)) {
        // Recorded only when the received file has a time on disk. Read after the transfer, it is
        // the one sosNeedsGet compares with next time.
        if (fileModificationTime(workingFile(*connection)) != 0) {
            recordWorkingFile(*connection, record, sosHeaderInt(reply.headers, "Version"));
            record->lockedBy = sosHeaderValue(reply.headers, "Locked-By");
        }
    }
    setPermission(*connection);
    return 203;
}

int sosCheckOutFile(int socket, SOSProject* cache, SOSConnection* connection)
{
    SOSFile* record = cacheRecord(cache, *connection);
    const QByteArray where = connection->workingFolder.isEmpty()
        ? connection->file
        : connection->workingFolder + "/" + connection->file;
    // This user already holds the lock, so the server is not asked. Case is ignored because
    // sosLoadKeyFile lowers the user name, while a Locked-By header may spell it otherwise.
    if (record && !record->lockedBy.isEmpty()
        && record->lockedBy.compare(connection->userName, Qt::CaseInsensitive) == 0) {
        progress("File already locked: %s\n", where);
        return 304;
    }
    SOSMessage reply;
    if (const int result = sosTransaction(socket, 106, connection, false, false, &reply);
        result < 0)
        return result;
    if (reply.code != 304)
        return serverError(reply);
    if (record)
        record->lockedBy = connection->userName;
    progress("Checked out file: %s\n", where);
    return 304;
}

int sosUndoCheckOut(int socket, SOSProject* cache, SOSConnection* connection)
{
    (void)cache;
    SOSMessage reply;
    if (const int result = sosTransaction(socket, 107, connection, false, false, &reply);
        result < 0)
        return result;
    if (reply.code != 300 && reply.code != 302)
        return serverError(reply);
    progress("Unlocked file %s, now replacing local copy ...\n", connection->file);
    return reply.code;
}

int sosCheckInFile(int socket, SOSProject* cache, SOSConnection* connection)
{
    SOSMessage reply;
    if (const int result = sosTransaction(socket, 110, connection, true, false, &reply); result < 0)
        return result;
    if (reply.code == 300 || reply.code == 301) {
        // The server numbers the new version, so it is taken from the reply and stored with the
        // file's current time.
        if (SOSFile* record = cacheRecord(cache, *connection))
            recordWorkingFile(*connection, record, sosHeaderInt(reply.headers, "Version"));
        setPermission(*connection);
        progress("File %s successfully checked in.\n", connection->file);
    } else if (reply.code == 402) {
        sosSetError("File Not Checked In:  You do not have this file checked out.\n");
    } else {
        serverError(reply);
    }
    return reply.code;
}

// An empty file name deletes the whole project, so a caller that means a single file must have set
// it.
int sosDelete(int socket, SOSProject* cache, SOSConnection* connection)
{
    SOSMessage reply;
    if (const int result = sosTransaction(socket, 113, connection, false, false, &reply);
        result < 0)
        return result;
    if (reply.code != 300)
        return serverError(reply);
    if (!connection->file.isEmpty()) {
        if (cache) {
            SOSProject* project = sosFindProject(cache, connection->project);
            SOSFile* record
                = sosLookupFile(cache, connection->project, fileField(connection->file));
            if (project && record)
                sosRemoveFileRecord(project, record);
        }
        std::fputs("File successfully deleted.\n", stdout);
    } else {
        if (cache) {
            SOSProject* project = sosFindProject(cache, connection->project);
            // A project without a parent has nothing to be taken out of, so its cache entry stays.
            if (project && project->parent)
                sosRemoveSubproject(project->parent, project);
        }
        std::fputs("Project successfully deleted.\n", stdout);
    }
    return reply.code;
}

int sosQuery(int socket, SOSProject* cache, SOSConnection* connection, int expected)
{
    SOSMessage reply;
    if (const int result
        = sosTransaction(socket, connection->command, connection, false, false, &reply);
        result < 0)
        return result;
    if (reply.code != expected)
        return serverError(reply);
    if (cache) {
        SOSProject* project = sosFindProject(cache, connection->project);
        // Only the file query, 112, fails when no project is found; 101 and 102 skip the merge and
        // still return the reply code.
        if (connection->command == 112 && !project)
            return -1;
        if (project && connection->command == 101) {
            // The body's first line is not passed on: "3\r\nabc" merges "abc", the 2 stepping over
            // the line end. Without a line end an empty text is merged.
            const qsizetype firstLine = reply.body.indexOf("\r\n");
            sosMergeProjectTree(
                firstLine < 0 ? QByteArray() : reply.body.mid(firstLine + 2), project);
        } else if (project && connection->command == 102) {
            sosMergeFileList(reply.body.constData(), reply.bodyLength, project);
        } else if (project && connection->command == 112) {
            SOSFile* record = sosFindOrAddFile(project, fileField(connection->file));
            const int version = sosHeaderInt(reply.headers, "Version");
            // A negative number leaves the known serverVersion as it was, whereas the lock holder
            // below is replaced in either case.
            if (version >= 0)
                record->serverVersion = version;
            record->lockedBy = sosHeaderValue(reply.headers, "Locked-By");
        }
    }
    return reply.code;
}
