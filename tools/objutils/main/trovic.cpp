#include "tools/objutils/CompilerDriver.h"

int main(int argc, char** argv)
{
    return runTrovic(argc, argv);
}
