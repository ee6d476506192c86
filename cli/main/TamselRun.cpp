// The loader's run, as the library that the tamsel program loads for every command line
// other than the usage text.

#include "cli/System.h"

#include <QCoreApplication>

extern "C" __attribute__((visibility("default"))) int tamselRun(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return tamselMain(argc, argv);
}
