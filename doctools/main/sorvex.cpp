/*
 * Runs sorvex, whose messages go to standard output; the check returns the status.
 */
#include "doctools/Sorvex.h"
#include "tools/support/StandardOutput.h"

#include <iostream>

int main(int argc, char** argv)
{
    StandardOutputCheck output(argc > 0 ? argv[0] : "sorvex");
    return output.finish(sorvexMain(argc, argv, std::cout));
}
