#pragma once

#include <QMap>
#include <QString>

class QWidget;

// The installation directory with "/" separators: the core's installDirectory() of the
// running program, kept once it is known. Start-up and tests may name another one.
QString vindleDir();
void setVindleDir(const QString& directory);

// Where a package member is installed: the installation directory, "/" and the member's
// name. Empty for a name that could reach outside the installation: empty, absolute, with a
// ".." component, or leading through a symbolic link to a place outside it.
QString packageMemberDestination(const QString& installation, const QString& memberName);

// Adds (add set) or removes one "include" registration in a list file below the
// installation directory; with create a missing list is started empty. Failures ask in
// a box whether to go on: the result is false when the user cancelled.
bool updateIncludeList(QWidget* parent, bool add, const QString& directory, const QString& listName,
    const QString& rootTag, const QString& entryPath, bool create);

// The "Installed Packages" pages: the list of the installed packages and one page per
// package, all built from the installation's packages/installed_packages.xml on the first
// request after a clear. Every text a package supplies is shown as text, never as markup.
class InstalledPackagesPages {
public:
    void clear() { built = false; }
    // The page of a title (the list is "Installed Packages"); empty for an unknown title.
    QString page(const QString& title);

private:
    void build();

    bool built = false;
    QMap<QString, QString> pages;
};
