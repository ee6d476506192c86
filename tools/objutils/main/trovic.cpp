#include "tools/objutils/CompilerDriver.h"
#include "tools/support/StandardOutput.h"

int main(int argc, char** argv)
{
    StandardOutputCheck output(argc > 0 ? argv[0] : "trovic");
    return output.finish(runTrovic(argc, argv));
}
