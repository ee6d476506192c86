#include "tools/objutils/ObjectDumper.h"

#include <iostream>

int main(int argc, char** argv)
{
    return runDumrik(argc, argv, std::cout, std::cerr);
}
