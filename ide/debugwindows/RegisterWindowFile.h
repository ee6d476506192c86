#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

// The register groups of the installation's register file: a "Root" element holding
// "RegisterGroup" elements (attribute "name") whose "Register" elements (attributes
// "name" and "expr") belong to the group last started. A name that starts two groups is
// one group holding the registers of both. Elements of any other tag are passed over with
// their children.
struct RegisterFileGroups {
    // Each group name once, in the order first met.
    QStringList order;
    // (register name, debug expression) pairs by group name.
    QMap<QString, QList<QPair<QString, QString>>> groups;
};

// False, with nothing read, when the text is not a well-formed XML document.
bool readRegisterFile(const QByteArray& text, RegisterFileGroups& result);
