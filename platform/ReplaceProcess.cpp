#include "platform/ReplaceProcess.h"

#include "platform/SpawnSupport.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace platform {

std::string replaceProcess(const std::string& program, const std::vector<std::string>& arguments,
    const std::string& workingDirectory)
{
    if (program.empty() || arguments.empty())
        return "no program given";
    if (!workingDirectory.empty() && ::chdir(workingDirectory.c_str()) != 0)
        return "cannot enter " + workingDirectory + ": " + std::strerror(errno);
    std::vector<char*> argv = detail::argumentVector(arguments);
    ::execv(program.c_str(), argv.data());
    return "cannot start " + program + ": " + std::strerror(errno);
}

} // namespace platform
