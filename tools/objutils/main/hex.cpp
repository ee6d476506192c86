#include "tools/objutils/CodeExtractor.h"

#include <iostream>

int main(int argc, char** argv)
{
    return runHex(argc, argv, std::cerr);
}
