#include "cli/Brunmar.h"
#include "tools/support/StandardOutput.h"

#include <QCoreApplication>

#include <iostream>

int main(int argc, char** argv)
{
    StandardOutputCheck output(argc > 0 ? argv[0] : "brunmar");
    QCoreApplication app(argc, argv);
    return output.finish(brunmarMain(argc, argv, std::cout, std::cerr));
}
