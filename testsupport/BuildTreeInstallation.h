#pragma once

#include <QString>

namespace testsupport {

// Lays out an installation of the build tree in a folder of the test's own, for a test that
// runs the real program: the program finds its files beside it as in the build tree, and
// what it writes into its installation (the help cache beside the manual) lands there, never
// in the build tree. The programs and libraries of bin/ are hard links where the file system
// allows one, copies otherwise; the other files are copies. False with the cause in error.
bool installBuildTree(const QString& buildTree, const QString& folder, QString* error);

} // namespace testsupport
