#include "tools/support/SameFile.h"

#include <filesystem>
#include <system_error>

#include <sys/stat.h>

namespace {

// Where a write of the name lands: the links on the way and the name's own link chain
// followed, so far as they lead to something; the rest as written, made plain.
std::string canonicalName(const std::string& name)
{
    namespace fs = std::filesystem;
    std::error_code failure;
    fs::path path = fs::absolute(name, failure);
    if (failure)
        return name;
    // A link under a name that does not exist yet leads to where the file will be made. The
    // bound ends a loop of links, which no write gets through anyway.
    for (int hop = 0; hop < 40 && fs::is_symlink(fs::symlink_status(path, failure)); ++hop) {
        const fs::path target = fs::read_symlink(path, failure);
        if (failure)
            break;
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    const fs::path canonical = fs::weakly_canonical(path, failure);
    return (failure ? path.lexically_normal() : canonical).string();
}

bool writtenDirectly(const std::string& name)
{
    struct stat status;
    return ::stat(name.c_str(), &status) == 0 && !S_ISREG(status.st_mode)
        && !S_ISDIR(status.st_mode);
}

} // namespace

bool namesSameFile(const std::string& a, const std::string& b)
{
    if (a.empty() || b.empty())
        return false;
    struct stat first;
    struct stat second;
    if (::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0)
        return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    return canonicalName(a) == canonicalName(b);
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

std::string sameOutputRefusal(const std::string& output, const std::string& other)
{
    return "output file " + output + " is the output file " + other + "; nothing written";
}

std::string sameFileRefusal(
    const std::vector<std::string>& outputs, const std::vector<std::string>& inputs)
{
    for (size_t i = 0; i < outputs.size(); ++i) {
        const std::string& output = outputs[i];
        if (const std::string* input = inputOverwrittenBy(output, inputs))
            return overwriteRefusal(output, *input);
        if (writtenDirectly(output))
            continue;
        for (size_t j = 0; j < i; ++j) {
            if (namesSameFile(output, outputs[j]))
                return sameOutputRefusal(output, outputs[j]);
        }
    }
    return {};
}
