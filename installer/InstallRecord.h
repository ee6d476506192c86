#pragma once

#include <QByteArray>
#include <QString>

class InstallConfigurationItem;

// The installation record (IConf.xml): the whole tree of items, one element per item named
// by its class, its stored properties as attributes, its children inside it. Written
// after an installation, modification or repair; read back at a maintenance start.

// The record's text: "<!DOCTYPE Install>", the element "configuration" and the tree.
QByteArray installRecordText(InstallConfigurationItem* root);
// Writes the record to the expansion of the template, replacing the file only by a
// complete one. False when it cannot be written, with the reason in error.
bool writeInstallRecord(
    InstallConfigurationItem* root, const QString& fileTemplate, QString* error = nullptr);

// Applies a record to the tree, each item's properties before its children. True when the
// whole tree matched; reading stops at the first element that names another class or is
// missing, the items before it keeping what was read. Text that is not well-formed XML
// changes nothing and gives false with the parser's message in error.
bool readInstallRecordText(InstallConfigurationItem* root, const QByteArray& text, QString* error);
bool readInstallRecord(
    InstallConfigurationItem* root, const QString& fileTemplate, QString* error = nullptr);
