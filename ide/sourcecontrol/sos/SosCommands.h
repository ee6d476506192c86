#pragma once

#include "ide/sourcecontrol/sos/SosCache.h"
#include "ide/sourcecontrol/sos/SosClient.h"

// The commands the provider uses. Each builds its request from the connection record's
// fields, pairs the reply with it through the Message-ID, updates the cache (when one is
// given) and the working file, and returns the reply code, or a negative value when the
// exchange itself failed.

void sosBuildRequest(int command, const SOSConnection& connection, SOSMessage* message);
int sosTransaction(int socket, int command, SOSConnection* connection, bool sendFile,
    bool receiveFile, SOSMessage* reply);

int sosCreateProject(int socket, SOSProject* cache, SOSConnection* connection);
int sosAddFile(int socket, SOSProject* cache, SOSConnection* connection);
// 203 when the working file is current or was fetched.
int sosGetFile(int socket, SOSProject* cache, SOSConnection* connection);
// 304 when the check out was taken.
int sosCheckOutFile(int socket, SOSProject* cache, SOSConnection* connection);
int sosUndoCheckOut(int socket, SOSProject* cache, SOSConnection* connection);
int sosCheckInFile(int socket, SOSProject* cache, SOSConnection* connection);
int sosDelete(int socket, SOSProject* cache, SOSConnection* connection);
// The record's command (101, 102 or 112); the cache takes the reply only when its code is
// the expected one.
int sosQuery(int socket, SOSProject* cache, SOSConnection* connection, int expected);
bool sosNeedsGet(int socket, const SOSConnection& connection, SOSProject* cache,
    const QByteArray& project, const QByteArray& file, const QByteArray& workingFolder);
