#include "tools/objutils/Librarian.h"

#include <iostream>

int main(int argc, char** argv)
{
    return runBundra(argc, argv, std::cout, std::cerr);
}
