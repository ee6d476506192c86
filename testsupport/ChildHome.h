#pragma once

#include <QProcessEnvironment>
#include <QString>

namespace testsupport {

// Gives a program a test starts a home of the test's own: HOME, and the user's XDG folders
// (configuration, data, cache, state) below it where the XDG rules put them by default. A
// program given only HOME still writes its cache (a window manager's log, say) to the
// XDG_CACHE_HOME it inherits, which is the home of whoever runs the test.
void giveHome(QProcessEnvironment& environment, const QString& home);

} // namespace testsupport
