#include "tools/support/SameFile.h"

#include <sys/stat.h>

bool namesSameFile(const std::string& a, const std::string& b)
{
    struct stat first;
    struct stat second;
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0
        && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

const std::string* inputOverwrittenBy(
    const std::string& output, const std::vector<std::string>& inputs)
{
    for (const std::string& input : inputs) {
        if (namesSameFile(output, input))
            return &input;
    }
    return nullptr;
}

std::string overwriteRefusal(const std::string& output, const std::string& input)
{
    return "output file " + output + " is the input file " + input + "; nothing written";
}
