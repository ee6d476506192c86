/*
 * Points HOME and the XDG folders of a process environment below one given folder.
 */
#include "testsupport/ChildHome.h"

namespace testsupport {

// Replaces inherited values in the given object only, so it must be called before that environment
// is handed to the process. It creates no folders.
void giveHome(QProcessEnvironment& environment, const QString& home)
{
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    environment.insert(QStringLiteral("XDG_STATE_HOME"), home + QStringLiteral("/.local/state"));
}

} // namespace testsupport
