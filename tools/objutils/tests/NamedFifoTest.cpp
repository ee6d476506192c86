// A FIFO named on a tool's command line, where the tool needs a regular file (it reads an
// indirect file, an object or an archive whole, or seeks in it), is refused at once with
// the cause: the tool never waits for a writer that is not coming.
#include "tools/objutils/tests/ObjectFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace objtest;

namespace {

// A tool ends by itself long before this; one still running then waits on the FIFO.
constexpr auto givenUp = std::chrono::seconds(30);

struct FifoOutcome {
    Outcome outcome;
    bool waited = false;
};

// Runs the tool; once it has run for givenUp, a writer comes and goes on the FIFO each
// round, so that a tool waiting on it goes on and the test ends.
FifoOutcome runBesideFifo(const std::vector<std::string>& arguments, const std::string& fifo)
{
    FifoOutcome result;
    const auto started = std::chrono::steady_clock::now();
    result.outcome = run(arguments, [&] {
        if (std::chrono::steady_clock::now() - started <= givenUp)
            return;
        const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer >= 0) {
            result.waited = true;
            ::close(writer);
        }
    });
    return result;
}

TEST(NamedFifoTest, EveryToolRefusesAFifoAtOnceWithTheCause)
{
    ScratchFolder folder;
    const WorkingFolder inside(folder.root);
    writeFile("a.s", "        .CODE\nstart:: mov.w #1, r4\n        ret\n        END\n");
    Outcome made = run({ binary("has"), "-o", "a.hzo", "a.s" });
    ASSERT_EQ(made.status, 0) << made.err;
    ASSERT_EQ(::mkfifo("pipe", 0600), 0);
    ASSERT_EQ(::mkfifo("libpipe.hza", 0600), 0);

    const std::string notRegular = "it is not a regular file";
    const struct {
        std::vector<std::string> words;
        std::string fifo;
        int status;
        std::string said;
    } cases[] = {
        { { "dumrik", "pipe" }, "pipe", 1,
            "dumrik: fatal: can't read file pipe: " + notRegular + " [pipe]\n" },
        { { "dumrik", "@pipe", "a.hzo" }, "pipe", 1,
            "dumrik: indirect file pipe is not a regular file\n" },
        { { "bundra", "-t", "pipe" }, "pipe", 1,
            "bundra: fatal: can't open pipe for reading: " + notRegular + "\n" },
        { { "bundra", "-c", "pipe", "a.hzo" }, "pipe", 1,
            "bundra: fatal: can't open pipe for reading: " + notRegular + "\n" },
        { { "bundra", "-c", "lib.hza", "a.hzo", "pipe" }, "pipe", 1,
            "bundra: can't open pipe for reading: " + notRegular + "\n" },
        { { "has", "@pipe", "-o", "x.hzo" }, "pipe", 1,
            "has: indirect file pipe is not a regular file\n" },
        { { "has", "-o", "x.hzo", "pipe" }, "pipe", 1, "can't open input file 'pipe'" },
        { { "ostrel", "-TCODE=4000", "-estart", "-L.", "-lpipe", "-o", "x.hzx", "a.hzo" },
            "libpipe.hza", 0,
            "ostrel: warning: can't open archive file ./libpipe.hza: " + notRegular + "\n" },
        { { "hex", "@pipe" }, "pipe", 1, "hex: indirect file pipe is not a regular file\n" },
        { { "trovic", "@pipe" }, "pipe", 1, "trovic: indirect file pipe is not a regular file\n" },
        { { "pagrell", "@pipe" }, "pipe", 99, "pagrell: indirect file pipe is not a regular file" },
        { { "sorvex", "pipe", "x.htm" }, "pipe", 10, "Can't open pipe: " + notRegular + "\n" },
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const std::string& word : c.words)
            shown += word + " ";
        std::vector<std::string> command = c.words;
        command.front() = binary(command.front());
        const FifoOutcome result = runBesideFifo(command, c.fifo);
        EXPECT_FALSE(result.waited) << shown << "waited for a writer on " << c.fifo;
        EXPECT_EQ(result.outcome.status, c.status) << shown << result.outcome.err;
        // The program names itself as it was started, by its full path, before these words.
        const std::string said = result.outcome.err + result.outcome.out;
        EXPECT_NE(said.find(c.said), std::string::npos) << shown << "\n" << said;
    }
    EXPECT_FALSE(std::filesystem::exists("lib.hza"));
    EXPECT_FALSE(std::filesystem::exists("x.hzo"));
    EXPECT_FALSE(std::filesystem::exists("x.htm"));
}

} // namespace
