#include "tools/linker/HMSP430Linker.h"

#include <iostream>

int main(int argc, char** argv)
{
    return ostrelMain(argc, argv, std::cout, std::cerr);
}
