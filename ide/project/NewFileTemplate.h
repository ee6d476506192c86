#pragma once

#include "core/MacroTable.h"

#include <QObject>
#include <QPixmap>
#include <QString>

class ProjectElement;
class ProjectItem;

// One entry of the New File dialog: its category, name, description, extension and icon,
// and how it creates the file. Owned by its QObject parent.
class NewFileTemplate : public QObject {
public:
    NewFileTemplate(QObject* parent, const QString& group, const QString& name,
        const QString& description, const QString& extension, const QPixmap& icon);

    virtual QString group() const { return group_; }
    virtual QString name() const { return name_; }
    virtual QString description() const { return description_; }
    virtual QString extension() const { return extension_; }
    virtual QPixmap icon() const { return icon_; }
    // Without an item: an empty file at path, opened. With an item: the file added to the
    // project under it and written from the installation's text for the template, its
    // macros expanded (the build macros over macros), then opened. The new file element,
    // or null when none was added.
    virtual ProjectElement* create(ProjectItem* item, const QString& path, MacroMap macros);

private:
    QString group_;
    QString name_;
    QString description_;
    QString extension_;
    QPixmap icon_;
};

// The text of the "template" element of $(VindleDir)/bin/templates.xml whose "reference"
// is reference; a null text when there is none. The file is read once per run (again
// while a read fails).
QString templateText(const QString& reference);
// Forgets the read file, so the next templateText reads it again.
void resetTemplateTexts();
