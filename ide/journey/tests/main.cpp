// The journey runs in the IDE's own application object, with settings and a runtime folder
// of its own, so that it meets neither the user's settings nor a running IDE.

#include "ide/main/tests/ProgramTestMain.h"

int main(int argc, char** argv)
{
    return runProgramTests(argc, argv);
}
