#pragma once

#include "ide/sourcecontrol/sos/SosClient.h"

// The answer to a SourceOffSite server's greeting: a plain login with user name and
// password, or a secure one that proves the user's key file and hands the server a fresh
// connection key, after which every block in both directions is enciphered.

// 0 when logged in; negative with the last-error text set otherwise.
int sosLogin(int socket, SOSConnection* connection);
// Asked before a password goes to the server in the clear (a plain login), with the
// server's name; false keeps the password back and fails the login. Without a hook the
// password is sent.
using SOSPlainLoginConsent = std::function<bool(const QByteArray& server)>;
void sosSetPlainLoginConsent(SOSPlainLoginConsent consent);
// 0 when the record holds the key file's key schedule and length; -1 otherwise. Lowers
// the record's user name, as the key file and the server know it.
int sosLoadKeyFile(SOSConnection* connection);
// A dotted decimal address becomes its groups, each padded to three digits and run
// together (at most four groups); any other name comes back as it is.
QByteArray sosNormalizeServerName(const QByteArray& server);
// The name the server's key file and cache folder are known by: the normalized name up to
// its first dot, in lower case.
QByteArray sosServerPart(const QByteArray& server);
// The key file's path for the record's server, or an empty text (with the last-error
// text set) when no home folder is set or the server name cannot name a file.
QByteArray sosKeyFilePath(const SOSConnection& connection);
