// Start-up's tests run in the IDE's own application object, with settings and a runtime
// folder of their own, so that no test meets the user's settings or a running IDE.

#include "ide/main/tests/ProgramTestMain.h"

int main(int argc, char** argv)
{
    return runProgramTests(argc, argv);
}
