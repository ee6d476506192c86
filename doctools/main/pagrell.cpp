/*
 * Runs pagrell on the standard streams; the output check returns the exit status.
 */
#include "doctools/Pagrell.h"
#include "tools/support/StandardOutput.h"

#include <iostream>

int main(int argc, char** argv)
{
    StandardOutputCheck output(argc > 0 ? argv[0] : "pagrell");
    return output.finish(pagrellMain(argc, argv, std::cout, std::cerr));
}
