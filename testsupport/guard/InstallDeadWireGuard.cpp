// Linked into every test program as an object of its own, so that the guard is installed
// before main runs, whichever main the program has.

#include "testsupport/DeadWire.h"

namespace {

const bool guardInstalled = (testsupport::installDeadWireGuard(), true);

} // namespace
