#pragma once

#include <QObject>

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

class DebugIOTerminal;
class TargetMemoryInterface;

// Carries out the requests of a target program's run-time library on the host: console
// output and input through the debug I/O terminal, host files, formatted output and
// input, error and exit reports, the host time and 64-bit division. The program leaves a
// request in target memory and stops; the debugger notices the stop and calls serve, and
// the result goes back into target memory. Only the memory interfaces are used, so every
// kind of target is served alike.
//
// Host files are named by the target program. They are opened only inside the working
// folder of the program that serves the target: absolute names and names that climb out
// of it are refused like a failed open.
class TargetIOServer : public QObject {
    Q_OBJECT

public:
    // Handles 0, 1 and 2 are the terminal; 3 up to fileSlotCount - 1 are host files.
    static constexpr int fileSlotCount = 200;
    static constexpr int firstFileHandle = 3;

    TargetIOServer(QObject* parent, DebugIOTerminal* terminal);
    ~TargetIOServer() override;

    // One request: operation is the program's request code, commWordAddress the address
    // of its communication word, which holds the parameter (or the address of the
    // parameter block) and receives the result. The parameter block and the texts are
    // read from dataMemory; the formats of the program-memory forms from programMemory.
    // Failures of the memory interfaces propagate as HException.
    void serve(TargetMemoryInterface* dataMemory, TargetMemoryInterface* programMemory,
        int operation, uint32_t commWordAddress);

    // Closes every host file the program opened.
    void closeAllFiles();

signals:
    void errorOccurred(const char* text);
    void debugBreakOccurred();
    void inputRequested();
    void outputUpdated();
    void exitOccurred(int code);

private:
    class Request;

    std::optional<int64_t> carryOut(Request& request, int operation);
    std::FILE* file(int64_t handle) const;
    int64_t openFile(const std::string& name, const std::string& mode);
    int64_t closeFile(int64_t handle);
    void writeTerminal(const std::string& text);
    // The first completed input line as bytes, or nothing after asking for input.
    std::optional<std::string> takeInputLine();
    // One input character as the program sees it, or -2 after asking for input.
    int64_t takeInputCharacter();
    int64_t printToTerminal(Request& request, const std::string& format);
    int64_t printToFile(Request& request, std::FILE* file, const std::string& format);
    int64_t scanTerminal(Request& request, const std::string& format);
    int64_t scanFile(Request& request, std::FILE* file, const std::string& format);
    int64_t readNumber(Request& request, int operation);
    int64_t fileRead(Request& request);
    int64_t fileWrite(Request& request);

    DebugIOTerminal* terminal;
    std::array<std::FILE*, fileSlotCount> files {};
};
