#include "tools/objutils/CodeExtractor.h"
#include "tools/support/StandardOutput.h"

#include <iostream>

int main(int argc, char** argv)
{
    StandardOutputCheck output(argc > 0 ? argv[0] : "hex");
    return output.finish(runHex(argc, argv, std::cerr));
}
