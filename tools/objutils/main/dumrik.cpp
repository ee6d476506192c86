#include "tools/objutils/ObjectDumper.h"
#include "tools/support/StandardOutput.h"

#include <iostream>

int main(int argc, char** argv)
{
    StandardOutputCheck output(argc > 0 ? argv[0] : "dumrik");
    return output.finish(runDumrik(argc, argv, std::cout, std::cerr));
}
