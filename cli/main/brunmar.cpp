#include "cli/Brunmar.h"

#include <QCoreApplication>

#include <iostream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return brunmarMain(argc, argv, std::cout, std::cerr);
}
