#include "doctools/Sorvex.h"

#include <iostream>

int main(int argc, char** argv)
{
    return sorvexMain(argc, argv, std::cout);
}
