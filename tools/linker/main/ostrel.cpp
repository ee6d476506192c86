/*
 * Passes ostrelMain's status through the output check, which gives the exit status.
 */
#include "tools/linker/HMSP430Linker.h"
#include "tools/support/StandardOutput.h"

#include <iostream>

int main(int argc, char** argv)
{
    // With argc 0, argv[0] is null.
    StandardOutputCheck output(argc > 0 ? argv[0] : "ostrel");
    return output.finish(ostrelMain(argc, argv, std::cout, std::cerr));
}
