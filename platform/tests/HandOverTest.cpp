/*
 * Tests private folders and process replacement against the real system. A replacement that
 * succeeds never returns, so those cases run in a forked child and are judged by its output and
 * exit code. Calls that are expected to fail can also run in the test process itself.
 */
#include "platform/PrivateDirectory.h"
#include "platform/ReplaceProcess.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct TempDir {
    std::filesystem::path path;
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "orvhandXXXXXX").string();
        // mkdtemp writes the chosen name over the X's, so the pattern must be a mutable string.
        path = ::mkdtemp(pattern.data());
    }
    ~TempDir() { std::filesystem::remove_all(path); }
};

// Runs replaceProcess in a child whose standard output is a pipe; the child's output and
// exit code come back. A replacement that fails ends the child with 99.
std::pair<std::string, int> replacedChild(const std::string& program,
    const std::vector<std::string>& arguments, const std::string& directory)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return { "no pipe", -1 };
    const pid_t pid = ::fork();
    // Descriptor 1 stays open across the replacement, so the new program writes into the pipe.
    // _exit skips the exit handlers and buffers copied from the parent.
    if (pid == 0) {
        ::dup2(fds[1], 1);
        ::close(fds[0]);
        ::close(fds[1]);
        platform::replaceProcess(program, arguments, directory);
        ::_exit(99);
    }
    ::close(fds[1]);
    std::string output;
    char buffer[256];
    // Zero means that all write ends are closed, which is why the parent closed its own first.
    // Reading before waitpid keeps a child from blocking on a full pipe.
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        output.append(buffer, size_t(n));
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child ended by a signal gives -1.
    return { output, WIFEXITED(status) ? WEXITSTATUS(status) : -1 };
}

TEST(PrivateDirectory, EachCallMakesANewFolderOnlyTheUserMayEnter)
{
    TempDir parent;
    const std::string first = platform::makePrivateDirectory(parent.path.string(), "KV-");
    const std::string second = platform::makePrivateDirectory(parent.path.string() + "/", "KV-");
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_NE(first, second);
    EXPECT_EQ(std::filesystem::path(first).parent_path(), parent.path);
    EXPECT_EQ(std::filesystem::path(first).filename().string().rfind("KV-", 0), 0u);
    struct stat status;
    ASSERT_EQ(::stat(first.c_str(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    // The mask takes in the set-id and sticky bits, so the mode must be exactly 0700.
    EXPECT_EQ(status.st_mode & 07777, 0700u);
    EXPECT_EQ(status.st_uid, ::getuid());
    EXPECT_TRUE(platform::makePrivateDirectory(parent.path.string() + "/missing", "KV-").empty());
}

TEST(ReplaceProcess, ArgumentsArriveWholeInTheWorkingDirectory)
{
    TempDir folder;
    // A shell would split or expand this text. printf reuses "%s|" for each argument, so two
    // arguments give two bar-ended pieces.
    const std::string tricky = "\"quoted\" name's $HOME ; *";
    EXPECT_EQ(replacedChild("/usr/bin/printf", { "printf", "%s|", "a b", tricky }, ""),
        std::make_pair("a b|" + tricky + "|", 0));
    // The temporary path may hold symbolic links, which pwd -P resolves.
    const std::string canonical = std::filesystem::canonical(folder.path).string();
    EXPECT_EQ(replacedChild("/bin/pwd", { "pwd", "-P" }, folder.path.string()),
        std::make_pair(canonical + "\n", 0));
}

TEST(ReplaceProcess, NothingIsSearchedAndAFailureComesBack)
{
    // A bare name is not looked up on PATH.
    EXPECT_EQ(replacedChild("printf", { "printf", "x" }, "").second, 99);
    const std::string error
        = platform::replaceProcess("/nonexistent/program", { "program" }, std::string());
    EXPECT_EQ(error.rfind("cannot start /nonexistent/program: ", 0), 0u) << error;
    // The folder is entered before the program starts; otherwise the test process would become
    // /bin/true.
    EXPECT_EQ(platform::replaceProcess("/bin/true", { "true" }, "/nonexistent/folder")
                  .rfind("cannot enter /nonexistent/folder: ", 0),
        0u);
}

} // namespace
