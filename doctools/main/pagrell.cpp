#include "doctools/Pagrell.h"

#include <iostream>

int main(int argc, char** argv)
{
    return pagrellMain(argc, argv, std::cout, std::cerr);
}
