// Links run in one process, one after another and at the same time on several threads,
// give what each gives alone in the ostrel program: the model's hooks, the locus of an
// undefined reference and the section that a copy reads all belong to one link.

#include "tools/linker/tests/LinkerTestSupport.h"

#include "objfmt/ZelkExpr.h"
#include "objfmt/ZelkInsn.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <latch>
#include <map>
#include <thread>

using namespace linkertest;

namespace {

struct Job {
    std::string name;
    std::vector<std::string> words;
    // Files the link writes (or would write had it succeeded).
    std::vector<std::string> outputs;
};

struct Outcome {
    int status = -1;
    // Standard output, then standard error; each job writes to only one of them.
    std::string text;
    // Each output file's bytes; a file that was not written is absent.
    std::map<std::string, std::string> files;

    bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& outcome, std::ostream* os)
{
    *os << "status " << outcome.status << ", text \"" << outcome.text << "\", files";
    for (const auto& [name, bytes] : outcome.files)
        *os << ' ' << name << " (" << bytes.size() << " bytes)";
}

class SeveralLinks : public ::testing::Test {
protected:
    void SetUp() override
    {
        writeSampleProgram(dir, "main.hzo", "func.hzo");

        ModuleBuilder copies;
        copies.section("IDATA", 0x12).data(constant(0x1122), 2).data(constant(0x3344), 2);
        copies.section("ICOPY", 0x14);
        copies.current->addInsn(new ZelkInitInsn(internStdString("IDATA", 2)));
        copies.save(dir.path("copies.hzo"));

        ModuleBuilder undefined;
        undefined.section("CODE", 1);
        undefined.label("start");
        auto* file = new ZelkFilename(internStdString("prog.s", 2));
        undefined.current->addInsn(file);
        undefined.current->addInsn(new ZelkLocus(7, file, locusKindItem));
        undefined.insn(0x12B0, symbolRef(undefined.external("missing")), nullptr, 1);
        undefined.current->addInsn(new ZelkLocus(9, file, locusKindItem));
        undefined.insn(0x12B0, symbolRef(undefined.external("absent")), nullptr, 1);
        undefined.save(dir.path("undefined.hzo"));

        const std::string main = dir.path("main.hzo");
        const std::string func = dir.path("func.hzo");
        jobs = {
            { "optimised executable and map",
                { main, func, "-TCODE,CONST=4000", "-Ox", "-M" + dir.path("a.map"), "-o",
                    dir.path("a.hzx") },
                { dir.path("a.hzx"), dir.path("a.map") } },
            { "Intel hex", { main, func, "-TCODE,CONST=4000", "-Fhex", "-o", dir.path("b.hex") },
                { dir.path("b.hex") } },
            { "section copy",
                { dir.path("copies.hzo"), "-TIDATA,ICOPY=200", "-Fbin", "-o", dir.path("c.bin") },
                { dir.path("c.bin") } },
            { "undefined references",
                { dir.path("undefined.hzo"), "-TCODE=4000", "-o", dir.path("d.hzx") },
                { dir.path("d.hzx") } },
            { "partial link", { main, func, "-r", "-o", dir.path("e.hzo") },
                { dir.path("e.hzo") } },
        };
        for (const Job& job : jobs) {
            std::vector<std::string> arguments { ostrelPath() };
            arguments.insert(arguments.end(), job.words.begin(), job.words.end());
            const RunResult alone = runProgram(arguments);
            // The program names itself as it was started; in the process it is "ostrel".
            std::string text = alone.out;
            for (size_t at; (at = text.find(ostrelPath())) != std::string::npos;)
                text.replace(at, ostrelPath().size(), "ostrel");
            expected.push_back({ alone.status, text, collect(job) });
        }
        // The cases show what they are meant to: outputs where the link succeeds, the
        // located errors where it does not.
        for (size_t i = 0; i < jobs.size(); ++i) {
            const bool fails = jobs[i].name == "undefined references";
            ASSERT_EQ(expected[i].status, fails ? 10 : 0) << jobs[i].name << expected[i].text;
            ASSERT_EQ(expected[i].files.size(), fails ? 0 : jobs[i].outputs.size()) << jobs[i].name;
        }
        ASSERT_EQ(expected[3].text,
            "prog.s(7): error: undefined symbol 'missing'\n"
            "prog.s(9): error: undefined symbol 'absent'\n")
            << expected[3].text;
    }

    // Reads what the job wrote and removes it, so the next run starts without it.
    static std::map<std::string, std::string> collect(const Job& job)
    {
        std::map<std::string, std::string> files;
        for (const std::string& path : job.outputs) {
            if (!std::filesystem::exists(path))
                continue;
            files[std::filesystem::path(path).filename().string()] = readFile(path);
            std::filesystem::remove(path);
        }
        return files;
    }

    static Outcome linkInProcess(const Job& job)
    {
        const RunResult r = link(job.words);
        return { r.status, r.out + r.err, collect(job) };
    }

    ScratchDir dir;
    std::vector<Job> jobs;
    std::vector<Outcome> expected;
};

TEST_F(SeveralLinks, OneAfterAnotherEachGivesWhatItGivesAlone)
{
    // Twice through, so every link follows one of each other kind.
    for (int round = 0; round < 2; ++round) {
        for (size_t i = 0; i < jobs.size(); ++i)
            EXPECT_EQ(linkInProcess(jobs[i]), expected[i]) << jobs[i].name << ", round " << round;
    }
}

TEST_F(SeveralLinks, AtTheSameTimeEachGivesWhatItGivesAlone)
{
    constexpr int rounds = 8;
    for (int round = 0; round < rounds; ++round) {
        std::vector<Outcome> outcomes(jobs.size());
        std::latch start(static_cast<std::ptrdiff_t>(jobs.size()));
        std::vector<std::thread> threads;
        for (size_t i = 0; i < jobs.size(); ++i) {
            threads.emplace_back([&, i] {
                start.arrive_and_wait();
                outcomes[i] = linkInProcess(jobs[i]);
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        for (size_t i = 0; i < jobs.size(); ++i)
            EXPECT_EQ(outcomes[i], expected[i]) << jobs[i].name << ", round " << round;
    }
}

} // namespace
