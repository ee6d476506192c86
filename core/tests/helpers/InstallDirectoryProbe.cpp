// Prints the installation directory as a program in the build tree's bin/ sees it.
#include "core/FileUtils.h"

#include <cstdio>

int main()
{
    std::printf("%s\n", installDirectory().toUtf8().constData());
    return 0;
}
