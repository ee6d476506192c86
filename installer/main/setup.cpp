// The installer: installs the build tree into a prefix, and removes it again.
#include "installer/InstallApplication.h"

int main(int argc, char** argv)
{
    return installerMain(argc, argv);
}
