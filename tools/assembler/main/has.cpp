/*
 * Runs the assembler and exits with what the standard output check makes of its status.
 */
#include "tools/assembler/AssemblerDriver.h"
#include "tools/support/StandardOutput.h"

#include <iostream>

int main(int argc, char** argv)
{
    StandardOutputCheck output(argc > 0 ? argv[0] : "has");
    return output.finish(runAssembler(argc, argv, std::cerr));
}
