#include "tools/assembler/AssemblerDriver.h"

#include <iostream>

int main(int argc, char** argv)
{
    return runAssembler(argc, argv, std::cerr);
}
