#include "tools/objutils/Librarian.h"
#include "tools/support/StandardOutput.h"

#include <iostream>

int main(int argc, char** argv)
{
    StandardOutputCheck output(argc > 0 ? argv[0] : "bundra");
    return output.finish(runBundra(argc, argv, std::cout, std::cerr));
}
