#include "tools/objutils/CompilerDriver.h"

#include "core/HException.h"
#include "platform/BreakSignals.h"
#include "platform/PipedProcess.h"
#include "platform/ProgramPath.h"
#include "tools/support/SameFile.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <random>
#include <unistd.h>

namespace {

// What the break handler needs, kept where a signal handler can reach it. The driver
// changes it only while the break signals are held back.
struct BreakState {
    const std::vector<std::string>* temporaries = nullptr;
    volatile sig_atomic_t verbose = 0;
    volatile sig_atomic_t noRun = 0;
    volatile sig_atomic_t child = 0;
};
BreakState breakState;

extern "C" void onBreak(int)
{
    platform::writeStandardErrorFromSignalHandler("\nUSER BREAK\n");
    // The running translator might still write the file after it was removed.
    platform::terminateChildFromSignalHandler(static_cast<pid_t>(breakState.child));
    if (const std::vector<std::string>* names = breakState.temporaries) {
        for (const std::string& name : *names) {
            if (breakState.verbose) {
                platform::writeStandardErrorFromSignalHandler("del ");
                platform::writeStandardErrorFromSignalHandler(name.c_str());
                platform::writeStandardErrorFromSignalHandler("\n");
            }
            if (!breakState.noRun)
                platform::removeFileFromSignalHandler(name.c_str());
        }
    }
    platform::exitFromSignalHandler(1);
}

std::string baseName(const std::string& file)
{
    const size_t slash = file.rfind('/');
    std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.resize(dot);
    return name;
}

std::string base36(unsigned value)
{
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string text;
    do {
        text.insert(text.begin(), digits[value % 36]);
        value /= 36;
    } while (value != 0);
    return text;
}

void appendAll(std::vector<std::string>& to, const std::vector<std::string>& words)
{
    to.insert(to.end(), words.begin(), words.end());
}

} // namespace

std::string commandLineText(const std::vector<std::string>& words)
{
    std::string text;
    for (size_t i = 0; i < words.size(); ++i) {
        if (i > 0)
            text += ' ';
        if (i > 0 && words[i].find(' ') != std::string::npos)
            text += '"' + words[i] + '"';
        else
            text += words[i];
    }
    return text;
}

TrovicDriver::TrovicDriver(
    TrovicSettings& settings, Diagnostics& diagnostics, std::ostream& out, std::ostream& err)
    : settings(settings)
    , diagnostics(diagnostics)
    , out(out)
    , err(err)
{
    platform::BreakSignalsBlocked blocked;
    breakState.temporaries = &temporaries;
    breakState.verbose = settings.verbose;
    breakState.noRun = settings.noRun;
}

TrovicDriver::~TrovicDriver()
{
    platform::BreakSignalsBlocked blocked;
    if (breakState.temporaries == &temporaries)
        breakState.temporaries = nullptr;
}

int TrovicDriver::run()
{
    breakState.verbose = settings.verbose;
    breakState.noRun = settings.noRun;
    if (settings.compileOnly && settings.outputFile && settings.inputs.size() != 1) {
        ++diagnostics.warnings;
        err << diagnostics.programName << ": warning: -o " << *settings.outputFile
            << " ignored: conflicts with -c" << std::endl;
        settings.outputFile.reset();
    }
    // An object, archive or executable written over a source would lose the source, and
    // two objects of one name (a.s and sub/a.s under -c) would keep only the last.
    if (refuseOverwrites())
        return 1;
    if (settings.javaCard) {
        settings.options['t'].push_back("-jc");
        settings.classPath = settings.libDir + "/libjavacard.jar:" + settings.libDir
            + "/libjavacardapplet.jar:" + settings.classPath;
    }
    for (char letter : { 'j', 't' })
        appendAll(settings.options[letter], { "-classpath", settings.classPath });

    for (const TrovicInput& input : settings.inputs) {
        if (settings.noRun || ::access(input.file.c_str(), R_OK) == 0)
            result |= translate(input.file, std::string(), true, input.kind);
        else
            diagnostics.error() << "can't find '" << input.file << "'" << std::endl;
    }
    if (result == 0 && !settings.compileOnly && !objects.empty())
        result = settings.archive ? archiveObjects() : link();
    deleteTemporaries();
    return result == 0 && diagnostics.errors == 0 ? 0 : 1;
}

std::string TrovicDriver::linkOutputName(const std::string& base) const
{
    const std::string extension
        = settings.outputFormat.substr(std::min<size_t>(2, settings.outputFormat.size()));
    if (settings.outputFile)
        return *settings.outputFile;
    return (base.empty() ? std::string("a") : base) + "." + extension;
}

bool TrovicDriver::refuseOverwrites()
{
    // The names translate and link give, worked out before anything runs.
    std::vector<std::string> outputs;
    std::vector<std::string> translated;
    std::string firstBase = settings.outputBase;
    for (const TrovicInput& input : settings.inputs) {
        if (input.kind == kindNone)
            continue;
        if (firstBase.empty())
            firstBase = baseName(input.file);
        // A source named twice makes the same object twice, and loses nothing.
        const auto same
            = [&input](const std::string& file) { return namesSameFile(input.file, file); };
        if (!settings.compileOnly || input.kind == kindObject
            || std::any_of(translated.begin(), translated.end(), same))
            continue;
        translated.push_back(input.file);
        outputs.push_back(
            settings.outputFile ? *settings.outputFile : baseName(input.file) + ".hzo");
    }
    if (!settings.compileOnly && settings.archive && settings.outputFile)
        outputs.push_back(*settings.outputFile);
    else if (!settings.compileOnly && !settings.archive)
        outputs.push_back(linkOutputName(firstBase));

    std::vector<std::string> inputs = settings.indirectFiles;
    for (const TrovicInput& input : settings.inputs)
        inputs.push_back(input.file);
    if (!settings.compileOnly && !settings.archive && !settings.noStartup)
        inputs.push_back(settings.libDir + "/" + settings.startupName + ".hzo");
    const std::string refusal = sameFileRefusal(outputs, inputs);
    if (!refusal.empty())
        diagnostics.error() << refusal << std::endl;
    return !refusal.empty();
}

bool TrovicDriver::refuseOverwrite(const std::string& output)
{
    std::vector<std::string> files = objects;
    for (const TrovicInput& input : settings.inputs)
        files.push_back(input.file);
    const std::string* input = inputOverwrittenBy(output, files);
    if (input)
        diagnostics.error() << overwriteRefusal(output, *input) << std::endl;
    return input != nullptr;
}

void TrovicDriver::addObject(const std::string& file)
{
    if (std::find(objects.begin(), objects.end(), file) == objects.end())
        objects.push_back(file);
}

int TrovicDriver::translate(const std::string& file, std::string base, bool topLevel, int kind)
{
    if (base.empty())
        base = baseName(file);
    if (kind != kindNone && settings.outputBase.empty())
        settings.outputBase = base;

    // Only the kinds that run a translator with an output need an object name.
    std::string objectName;
    if (kind == kindC || kind == kindBasic || kind == kindForth || kind == kindAssembly
        || kind == kindClass) {
        if (settings.compileOnly)
            objectName = settings.outputFile ? *settings.outputFile : base + ".hzo";
        else
            objectName = temporaryName(".hzo");
    }

    auto& options = settings.options;
    std::vector<std::string> command;
    switch (kind) {
    case kindC:
        command = { settings.toolPaths['c'] };
        appendAll(command, options['c']);
        appendAll(command, settings.userIncludes);
        appendAll(command, settings.systemIncludes);
        appendAll(command, settings.defines);
        break;
    case kindBasic:
    case kindForth:
        command = { settings.toolPaths[kind == kindBasic ? 'b' : 'f'] };
        appendAll(command, options[kind == kindBasic ? 'b' : 'f']);
        appendAll(command, settings.systemIncludes);
        appendAll(command, settings.userIncludes);
        appendAll(command, settings.defines);
        break;
    case kindAssembly:
        command = { settings.toolPaths['a'] };
        appendAll(command, options['a']);
        appendAll(command, settings.systemIncludes);
        appendAll(command, settings.userIncludes);
        if (topLevel) {
            if (settings.debugSeen)
                command.push_back("-g");
            appendAll(command, settings.defines);
        }
        break;
    case kindJava: {
        command = { settings.toolPaths['j'] };
        appendAll(command, options['j']);
        command.push_back(file);
        const int status = runCommand(command);
        if (status != 0)
            return status;
        return translate(base + ".class", base, false, kindClass);
    }
    case kindClass:
        command = { settings.toolPaths['t'] };
        appendAll(command, options['t']);
        break;
    default:
        addObject(file);
        return 0;
    }
    appendAll(command, { file, "-o", objectName });
    const int status = runCommand(command);
    if (status == 0)
        translate(objectName, base, false, kindObject);
    return status;
}

int TrovicDriver::link()
{
    std::vector<std::string> command { settings.toolPaths['l'] };
    if (!settings.noStartup)
        command.push_back(settings.libDir + "/" + settings.startupName + ".hzo");
    command.push_back("-L" + settings.libDir);
    appendAll(command, settings.options['l']);
    command.push_back(settings.outputFormat);
    appendAll(command, objects);
    command.push_back("-o");
    command.push_back(linkOutputName(settings.outputBase));
    // The name made from the first input and the format can be an object named on the
    // command line (-Fhzo with x.hzo).
    if (refuseOverwrite(command.back()))
        return 1;
    return runCommand(command);
}

int TrovicDriver::archiveObjects()
{
    if (!settings.outputFile) {
        diagnostics.error() << "-o option required with -ar" << std::endl;
        return 0;
    }
    std::vector<std::string> command { settings.librarianPath, "-c", *settings.outputFile };
    appendAll(command, objects);
    return runCommand(command);
}

std::string TrovicDriver::temporaryName(const std::string& suffix)
{
    // The name keeps the driver's prefix, process and counter; six random characters
    // make it unpredictable, and mkstemps creates it exclusively, so no other file (or
    // a link planted under that name) is ever written through it.
    std::string name = settings.tempDir + "/trovic" + std::to_string(::getpid())
        + base36(tempCounter) + "XXXXXX" + suffix;
    ++tempCounter;
    platform::BreakSignalsBlocked blocked;
    if (settings.noRun) {
        // Nothing is created; the name only shows what a real run would use.
        static const char letters[]
            = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        std::random_device seed;
        std::uniform_int_distribution<size_t> pick(0, sizeof letters - 2);
        const size_t at = name.size() - suffix.size() - 6;
        for (size_t i = 0; i < 6; ++i)
            name[at + i] = letters[pick(seed)];
        temporaries.push_back(name);
        return name;
    }
    const int fd = ::mkstemps(name.data(), static_cast<int>(suffix.size()));
    if (fd < 0) {
        const int cause = errno;
        throw HException(
            "can't create a temporary file in " + settings.tempDir + ": " + std::strerror(cause));
    }
    ::close(fd);
    temporaries.push_back(name);
    return name;
}

void TrovicDriver::deleteTemporaries()
{
    platform::BreakSignalsBlocked blocked;
    for (const std::string& name : temporaries) {
        if (settings.verbose)
            err << "del " << name << '\n';
        if (!settings.noRun)
            std::remove(name.c_str());
    }
    err.flush();
    temporaries.clear();
}

int TrovicDriver::runCommand(const std::vector<std::string>& words)
{
    if (settings.verbose)
        err << commandLineText(words) << std::endl;
    if (settings.noRun)
        return 0;

    platform::PipedProcess process;
    {
        platform::BreakSignalsBlocked blocked;
        if (!process.start(words)) {
            err << diagnostics.programName << ": " << process.errorText() << std::endl;
            return -1;
        }
        breakState.child = process.processId();
    }
    // Output is passed on in small pieces as soon as it is there, so the user sees the
    // translator's messages while it runs.
    char buffer[127];
    auto relay = [&](platform::PipedProcess::Stream stream, std::ostream& to) {
        std::ptrdiff_t n;
        while ((n = process.readAvailable(stream, buffer, sizeof buffer)) > 0) {
            to.write(buffer, n);
            to.flush();
        }
    };
    bool endedBefore = false;
    for (;;) {
        relay(platform::PipedProcess::Output, out);
        relay(platform::PipedProcess::Error, err);
        if (endedBefore)
            break;
        endedBefore = process.waitFor(100);
    }
    {
        platform::BreakSignalsBlocked blocked;
        breakState.child = 0;
    }
    return process.exitCode();
}

int runTrovic(int argc, const char* const* argv)
{
    Diagnostics diagnostics(argc > 0 ? argv[0] : "trovic", std::cerr);
    if (argc <= 1) {
        printTrovicBanner(std::cerr);
        printTrovicUsage(std::cerr);
        return 0;
    }
    platform::installBreakHandler(onBreak);

    TrovicSettings settings;
    settings.tempDir = trovicTempDirectory();
    const std::string programPath = platform::programPath();
    if (programPath.empty()) {
        std::cerr << diagnostics.programName << ": fatal: can't find trovic.exe, abort."
                  << std::endl;
        return 1;
    }
    initialiseTrovicSettings(settings, programPath);
    TrovicArgParse options(diagnostics, settings, std::cerr);
    try {
        options.parse(argc - 1, argv + 1);
    } catch (const TrovicHelpShown&) {
        return 0;
    }

    settings.indirectFiles = options.indirectFiles();
    TrovicDriver driver(settings, diagnostics, std::cout, std::cerr);
    try {
        return driver.run();
    } catch (const HException& e) {
        driver.deleteTemporaries();
        std::cerr << diagnostics.programName << ": fatal: " << e.message << std::endl;
    } catch (...) {
        driver.deleteTemporaries();
        std::cerr << diagnostics.programName << ": fatal: unknown exception" << std::endl;
    }
    return 1;
}
