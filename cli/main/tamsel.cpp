#include "cli/System.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return tamselMain(argc, argv);
}
