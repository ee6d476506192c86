/*
 * Carries out numbered I/O requests of a program under debug, on host files and on a terminal. For
 * each request serve builds a Request around the target memories and the address of the
 * communication word, carryOut selects the operation, and a returned value is written back into
 * that word; an empty optional leaves it alone. Parameters sit either in the word itself or in a
 * block it points to, which is read strictly in order because each read moves a cursor. Open files
 * outlive requests and are found by handle. Typed input is never waited for: the request answers
 * -2 after inputRequested is emitted.
 */
#include "target/debugio/TargetIOServer.h"

#include "core/NumberFormat.h"
#include "target/debugio/DebugIOTerminal.h"
#include "target/debugio/TargetPrintf.h"
#include "target/interfaces/TargetMemoryInterface.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr size_t textLimit = 1023; // longest text taken from the target
constexpr size_t terminalBufferSize = 1024;
// File data passes through a local buffer of this size, however much the target asks for.
constexpr uint32_t transferChunk = 256;

// Moves the value's top bit up to bit 63 and shifts back arithmetically, which copies the sign
// down. With 2 bytes the shift is 48 and 0xFFFE becomes -2. The count must be at least 1, because
// 0 would shift by the full 64 bits; Request clamps its size for this.
int64_t signExtend(uint64_t value, unsigned bytes)
{
    if (bytes >= 8)
        return int64_t(value);
    const unsigned shift = 64 - bytes * 8;
    return int64_t(value << shift) >> shift;
}

// A text in target memory, read in chunks that end on 16-byte boundaries (so no read
// reaches past the block that holds the terminating zero) and cut to textLimit.
std::string readTargetText(TargetMemoryInterface& memory, uint32_t address)
{
    std::string text;
    uint8_t chunk[16];
    while (text.size() <= textLimit) {
        // Only the first chunk can be short: from 0x1003 it takes 13 bytes, and every later one
        // starts on a boundary and takes 16.
        const uint32_t n = 16 - address % 16;
        memory.readBytes(address, n, chunk);
        const void* zero = std::memchr(chunk, 0, n);
        const size_t length = zero ? size_t(static_cast<const uint8_t*>(zero) - chunk) : n;
        text.append(reinterpret_cast<const char*>(chunk), length);
        if (zero)
            break;
        address += n;
    }
    // The loop adds whole chunks and may overshoot the limit, so the excess is cut here.
    if (text.size() > textLimit)
        text.resize(textLimit);
    return text;
}

// ---- Opening host files for the target

// A name is accepted when it is relative and never climbs above the folder it starts in.
bool staysInsideFolder(const std::string& name)
{
    if (name.empty() || name.front() == '/')
        return false;
    // Counts how deep the path is after each part. "a/../b" goes 1, 0, 1 and is accepted;
    // "a/../../b" reaches -1 and is refused, even if a later part would come back down.
    int depth = 0;
    size_t start = 0;
    // The comparison includes the end of the name so that the last part is examined too; after it,
    // start is one past the size and the loop stops.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        const std::string part = name.substr(start, end - start);
        if (part == "..") {
            if (--depth < 0)
                return false;
        } else if (!part.empty() && part != ".") {
            ++depth;
        }
        start = end + 1;
    }
    return true;
}

// C's mode strings: r, w or a, then any of +, b, t and (with w) x.
bool parseMode(const std::string& mode, int& flags, std::string& streamMode)
{
    if (mode.empty())
        return false;
    bool update = false;
    bool exclusive = false;
    // An x after r or a falls through to the last test and makes the whole mode invalid, as does
    // any unknown letter.
    for (size_t i = 1; i < mode.size(); ++i) {
        const char c = mode[i];
        if (c == '+')
            update = true;
        else if (c == 'x' && mode[0] == 'w')
            exclusive = true;
        else if (c != 'b' && c != 't')
            return false;
    }
    switch (mode[0]) {
    case 'r':
        flags = update ? O_RDWR : O_RDONLY;
        break;
    case 'w':
        flags = (update ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC | (exclusive ? O_EXCL : 0);
        break;
    case 'a':
        flags = (update ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
        break;
    default:
        return false;
    }
    // The stream mode keeps only the letter and the plus, since creating, truncating and
    // exclusiveness are already settled by the open flags: "w+bx" becomes "w+".
    streamMode = std::string(1, mode[0]) + (update ? "+" : "");
    return true;
}

// Without the kernel's help: the folder that holds the file must resolve inside the
// working folder, and the file itself must not be a symbolic link.
int openCheckedByPath(int folder, const std::string& name, int flags)
{
    char base[PATH_MAX];
    char parent[PATH_MAX];
    const size_t slash = name.rfind('/');
    const std::string parentName = slash == std::string::npos ? "." : name.substr(0, slash + 1);
    // Only the folder part is resolved, because the file itself may not exist yet when it is about
    // to be created.
    if (!::realpath(".", base) || !::realpath(parentName.c_str(), parent))
        return -1;
    const std::string inside(parent);
    const std::string root(base);
    // The slash is added before comparing so that /work2 does not pass as being inside /work. The
    // root folder already ends in one.
    if (inside != root && inside.rfind(root == "/" ? root : root + "/", 0) != 0)
        return -1;
    return ::openat(folder, name.c_str(), flags | O_CLOEXEC | O_NOFOLLOW, 0666);
}

// Opens the name below the current folder. The kernel resolves it beneath that folder,
// so neither ".." nor a symbolic link leads out of it; kernels without that resolution
// still get the check of the name itself.
std::FILE* openBelowWorkingFolder(const std::string& name, const std::string& mode)
{
    int flags = 0;
    std::string streamMode;
    if (!parseMode(mode, flags, streamMode) || !staysInsideFolder(name))
        return nullptr;
    // An O_PATH descriptor cannot read the folder; it only serves as the starting point for
    // resolving the name.
    const int folder = ::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return nullptr;
    // The structure starts zeroed because the kernel refuses a request with unknown fields set. It
    // also refuses a mode when nothing is to be created, hence the 0 below.
    open_how how {};
    how.flags = uint64_t(flags | O_CLOEXEC);
    how.mode = (flags & O_CREAT) ? 0666 : 0;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    int fd = int(::syscall(SYS_openat2, folder, name.c_str(), &how, sizeof how));
    // ENOSYS means that the kernel lacks the call, and a sandbox's system call filter may answer
    // EPERM instead. Any other error, such as a name that leads out of the folder, is final and
    // must not reach the fallback.
    if (fd < 0 && (errno == ENOSYS || errno == EPERM))
        fd = openCheckedByPath(folder, name, flags);
    ::close(folder);
    if (fd < 0)
        return nullptr;
    std::FILE* file = ::fdopen(fd, streamMode.c_str());
    // On success the stream owns the descriptor and fclose releases it; on failure it is still
    // ours to close.
    if (!file)
        ::close(fd);
    return file;
}

// A text of nothing but white space gives an empty string. Past that test a last non-space
// character must exist, so the length below is valid.
std::string trimmed(const std::string& text)
{
    const char* space = " \t\r\n\f\v";
    const size_t first = text.find_first_not_of(space);
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

// from_chars ignores the host's locale, so the decimal sign is always a point. It does not accept
// a leading plus, which is removed first. Text after the number is ignored, and a line without a
// number or with one out of range gives 0: "+2.5kg" is 2.5, "abc" is 0.
double parseTypedDouble(const std::string& line)
{
    std::string text = trimmed(line);
    if (!text.empty() && text.front() == '+')
        text.erase(0, 1);
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() ? value : 0.0;
}

// Copying the bytes gives the IEEE pattern without converting the number: 1.0f becomes 0x3F800000,
// not 1.
uint32_t floatBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

uint64_t doubleBits(double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

void putToFile(void* context, char c)
{
    std::fputc(static_cast<unsigned char>(c), static_cast<std::FILE*>(context));
}

// Bytes come back as 0 to 255, so a 0xFF in the file is not mistaken for the end, which is -1 like
// a read error.
int getFromFile(void* context)
{
    const int c = std::fgetc(static_cast<std::FILE*>(context));
    return c == EOF ? -1 : c;
}

void pushBackToFile(void* context, int c)
{
    std::ungetc(c, static_cast<std::FILE*>(context));
}

} // namespace

// The state of one request: the memories, the next parameter, and the texts read from
// the target, which live until the request ends. It is also the argument access that
// the formatter works through.
class TargetIOServer::Request : public TargetFormatAccess {
public:
    // The clamp keeps the size within 1 to 8 bytes, the range that signExtend and the memory
    // accesses here can work with.
    Request(TargetMemoryInterface& data, TargetMemoryInterface& program, uint32_t commWord)
        : data(data)
        , program(program)
        , commWord(commWord)
        , size(std::clamp<uint32_t>(data.addressSize(), 1, 8))
    {
    }

    TargetMemoryInterface& data;
    // The same object as data when the target has no separate program memory.
    TargetMemoryInterface& program;
    const uint32_t commWord;
    const unsigned size; // address size, which is also the int size
    // Address of the next parameter; meaningful only after startBlock.
    uint32_t argument = 0;
    // Set for the operations whose double parameters are passed as 4-byte floats.
    bool floatDoubles = false;

    // The largest buffer the target's address space can hold.
    uint64_t addressSpace() const { return size >= 4 ? UINT32_MAX : (uint64_t(1) << (8 * size)); }

    // Follows the pointer in the communication word. It has to run before the first next... call
    // of a request that uses a block.
    void startBlock() { argument = uint32_t(data.readUnsigned(commWord, size)); }
    int64_t wordInt() { return signExtend(data.readUnsigned(commWord, size), size); }
    uint32_t wordPointer() { return uint32_t(data.readUnsigned(commWord, size)); }
    // Overwrites the word that held the parameter or the block's address, so everything must have
    // been read by then; serve calls it only after carryOut has returned.
    void writeResult(int64_t value) { data.writeUnsigned(commWord, size, uint64_t(value)); }

    // Parameters are packed without padding: with a 2-byte size, an int at 0x100 is followed by a
    // pointer at 0x102. Reading one in the wrong order or width displaces all that follow.
    uint64_t take(unsigned bytes)
    {
        const uint64_t value = data.readUnsigned(argument, bytes);
        argument += bytes;
        return value;
    }
    std::string nextText(TargetMemoryInterface& memory)
    {
        return readTargetText(memory, uint32_t(nextPointer()));
    }

    unsigned intSize() const override { return size; }
    int64_t nextInt() override { return signExtend(take(size), size); }
    // A long is 4 bytes here whatever the address size is.
    int64_t nextLong() override { return signExtend(take(4), 4); }
    int64_t nextLongLong() override { return int64_t(take(8)); }
    // The flag decides how far the cursor moves, 4 or 8 bytes, so a wrong setting would garble the
    // later parameters as well as this one.
    double nextDouble() override
    {
        if (floatDoubles) {
            const uint32_t bits = uint32_t(take(4));
            float value;
            std::memcpy(&value, &bits, sizeof value);
            return value;
        }
        const uint64_t bits = take(8);
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    uint64_t nextPointer() override { return take(size); }
    std::string_view nextString() override
    {
        strings.push_back(nextText(data));
        return strings.back();
    }
    // Unlike the other store functions this one writes into the parameter block itself, at the
    // cursor, and then steps over the field.
    void storeCount(uint32_t count) override
    {
        data.writeUnsigned(argument, size, count);
        argument += size;
    }
    void storeInteger(uint64_t address, unsigned bytes, uint64_t value) override
    {
        // A width of 0 stands for the int size; widths above 8 are cut to 8.
        data.writeUnsigned(uint32_t(address), bytes == 0 ? size : std::min(bytes, 8u), value);
    }
    void storeFloat(uint64_t address, float value) override
    {
        data.writeUnsigned(uint32_t(address), 4, floatBits(value));
    }
    void storeDouble(uint64_t address, double value) override
    {
        data.writeUnsigned(uint32_t(address), 8, doubleBits(value));
    }

private:
    std::deque<std::string> strings; // stable, so the views handed out stay valid
};

TargetIOServer::TargetIOServer(QObject* parent, DebugIOTerminal* terminal)
    : QObject(parent)
    , terminal(terminal)
{
}

TargetIOServer::~TargetIOServer()
{
    closeAllFiles();
}

// Clearing each slot makes old handles fail with -1 from then on and lets this be called again
// without closing a stream twice.
void TargetIOServer::closeAllFiles()
{
    for (int i = firstFileHandle; i < fileSlotCount; ++i) {
        if (files[size_t(i)]) {
            std::fclose(files[size_t(i)]);
            files[size_t(i)] = nullptr;
        }
    }
}

void TargetIOServer::serve(TargetMemoryInterface* dataMemory, TargetMemoryInterface* programMemory,
    int operation, uint32_t commWordAddress)
{
    // An operation outside 1 to 56 is ignored and the target's memory stays untouched.
    if (!dataMemory || operation < 1 || operation > 56)
        return;
    Request request(*dataMemory, programMemory ? *programMemory : *dataMemory, commWordAddress);
    if (const std::optional<int64_t> result = carryOut(request, operation))
        request.writeResult(*result);
}

// Null covers terminal handles, handles out of range and slots that are not open. Callers rely on
// this: after ruling out bad handles, they take a null to mean the terminal.
std::FILE* TargetIOServer::file(int64_t handle) const
{
    if (handle < firstFileHandle || handle >= fileSlotCount)
        return nullptr;
    return files[size_t(handle)];
}

int64_t TargetIOServer::openFile(const std::string& name, const std::string& mode)
{
    // The slot is found first, so that a name is never created for a program that cannot
    // be given a handle to it.
    auto slot = std::find(files.begin() + firstFileHandle, files.end(), nullptr);
    if (slot == files.end())
        return -1;
    std::FILE* opened = openBelowWorkingFolder(name, mode);
    if (!opened)
        return -1;
    *slot = opened;
    // The handle is the index of the slot. The lowest free one is used, so a closed handle's
    // number is soon given out again.
    return slot - files.begin();
}

int64_t TargetIOServer::closeFile(int64_t handle)
{
    std::FILE* f = file(handle);
    if (!f)
        return -1;
    // The slot is emptied first because the stream is gone after fclose even when that reports an
    // error.
    files[size_t(handle)] = nullptr;
    return std::fclose(f);
}

// Latin-1 turns each byte into exactly one character, so 0xE9 shows as an accented e and no byte
// sequence is invalid. The signal is emitted even when there is no terminal.
void TargetIOServer::writeTerminal(const std::string& text)
{
    if (terminal)
        terminal->writeOutput(QString::fromLatin1(text.data(), qsizetype(text.size())));
    emit outputUpdated();
}

// A line still being typed does not count; only Return completes it. When nothing is returned
// nothing was taken either, so the same request can be made again later.
std::optional<std::string> TargetIOServer::takeInputLine()
{
    if (!terminal || terminal->completeLineCount() == 0) {
        emit inputRequested();
        return std::nullopt;
    }
    return terminal->readLine().toLatin1().toStdString();
}

int64_t TargetIOServer::takeInputCharacter()
{
    // Unlike takeInputLine, this accepts characters of a line that has not been ended yet.
    if (!terminal || !terminal->hasInput()) {
        emit inputRequested();
        return -2;
    }
    QChar c;
    terminal->readChar(c);
    const char16_t code = c.unicode();
    return code > 0xFF ? 0 : int64_t(int8_t(uint8_t(code)));
}

int64_t TargetIOServer::printToTerminal(Request& request, const std::string& format)
{
    char buffer[terminalBufferSize];
    TargetPrintfSink sink = TargetPrintfSink::toBuffer(buffer, sizeof buffer);
    const int count = formatTargetPrintf(sink, format.c_str(), request);
    // At most 1023 characters are shown, and output stops at the first zero byte, such as one
    // printed with %c. The value returned is the formatter's own result, not the length shown.
    const size_t shown = std::min<size_t>(sink.count, terminalBufferSize - 1);
    writeTerminal(std::string(buffer, strnlen(buffer, shown)));
    return count;
}

// Characters go straight to the stream, so the terminal's limit on the length of the output does
// not apply.
int64_t TargetIOServer::printToFile(Request& request, std::FILE* f, const std::string& format)
{
    TargetPrintfSink sink = TargetPrintfSink::toCallback(putToFile, f);
    return formatTargetPrintf(sink, format.c_str(), request);
}

// The whole line is consumed even if the format uses only its beginning; the rest is not kept for
// the next scan.
int64_t TargetIOServer::scanTerminal(Request& request, const std::string& format)
{
    const std::optional<std::string> line = takeInputLine();
    if (!line)
        return -2;
    TargetScanSource source = TargetScanSource::fromText(line->c_str());
    return formatTargetScanf(source, format.c_str(), request);
}

// Characters are fetched one at a time, and one read too far can be put back, so the next request
// on this file continues where the scan stopped.
int64_t TargetIOServer::scanFile(Request& request, std::FILE* f, const std::string& format)
{
    TargetScanSource source = TargetScanSource::fromCallbacks(getFromFile, pushBackToFile, f);
    return formatTargetScanf(source, format.c_str(), request);
}

// The word holds the destination's address, and the number is stored there; the result is only a
// status, 0 or -2. It must be read first, since the result later replaces it.
int64_t TargetIOServer::readNumber(Request& request, int operation)
{
    const uint32_t destination = request.wordPointer();
    const std::optional<std::string> line = takeInputLine();
    if (!line)
        return -2;
    TargetMemoryInterface& data = request.data;
    switch (operation) {
    case 29:
        // Parsed as a double and then rounded to float. A line without a number stores 0 and still
        // reports success.
        data.writeUnsigned(destination, 4, floatBits(float(parseTypedDouble(*line))));
        break;
    case 30:
        data.writeUnsigned(destination, 8, doubleBits(parseTypedDouble(*line)));
        break;
    default: {
        const uint64_t value = uint64_t(parseInteger(trimmed(*line).c_str()));
        // Operations 25 and 26 store an int of the target's size, 27 and 28 store 4 bytes, 31 and
        // 32 store 8.
        const unsigned bytes = operation <= 26 ? request.size : operation <= 28 ? 4 : 8;
        data.writeUnsigned(destination, bytes, value);
        break;
    }
    }
    return 0;
}

// Expects the cursor at the block's start, with buffer, item size, item count and handle in that
// order. The result counts whole items, as fread does.
int64_t TargetIOServer::fileRead(Request& request)
{
    const uint32_t buffer = uint32_t(request.nextPointer());
    const uint64_t itemSize = request.nextPointer();
    const uint64_t itemCount = request.nextPointer();
    const int64_t handle = request.nextInt();
    // Bounds the loop by what the target can address: with a 2-byte size, 1000 items of 1000 bytes
    // are cut to 65536 bytes.
    const uint64_t total = std::min(itemSize * itemCount, request.addressSpace());
    if (handle == 0) {
        // Answered before a line is taken, so no typed input is lost, and it keeps the division
        // below from dividing by zero.
        if (itemSize == 0)
            return 0;
        const std::optional<std::string> line = takeInputLine();
        if (!line)
            return -2;
        // One request takes one line, without its line end. What does not fit the buffer is
        // dropped.
        const size_t stored = size_t(std::min<uint64_t>(line->size(), total));
        if (stored > 0)
            request.data.writeBytes(
                buffer, uint32_t(stored), reinterpret_cast<const uint8_t*>(line->data()));
        return int64_t(stored / itemSize);
    }
    std::FILE* f = file(handle);
    if (!f)
        return -1;
    if (itemSize == 0)
        return 0;
    uint8_t chunk[transferChunk];
    uint64_t done = 0;
    while (done < total) {
        const size_t want = size_t(std::min<uint64_t>(sizeof chunk, total - done));
        const size_t got = std::fread(chunk, 1, want, f);
        if (got > 0)
            request.data.writeBytes(buffer + uint32_t(done), uint32_t(got), chunk);
        done += got;
        // A short read means end of file or an error; what was read up to then is already in the
        // target.
        if (got < want)
            break;
    }
    // A partly read item is stored but not counted: 10 bytes of 4-byte items give 2.
    return int64_t(done / itemSize);
}

// The block has the same layout as for fileRead.
int64_t TargetIOServer::fileWrite(Request& request)
{
    const uint32_t buffer = uint32_t(request.nextPointer());
    const uint64_t itemSize = request.nextPointer();
    const uint64_t itemCount = request.nextPointer();
    const int64_t handle = request.nextInt();
    const uint64_t total = std::min(itemSize * itemCount, request.addressSpace());
    uint8_t chunk[transferChunk];
    // The terminal treats the buffer as text and stops at the first zero byte, yet it reports the
    // full item count as written. Files below get every byte, zeros included.
    if (handle == 1 || handle == 2) {
        std::string text;
        for (uint64_t done = 0; done < total;) {
            const uint32_t n = uint32_t(std::min<uint64_t>(sizeof chunk, total - done));
            request.data.readBytes(buffer + uint32_t(done), n, chunk);
            const void* zero = std::memchr(chunk, 0, n);
            const size_t length = zero ? size_t(static_cast<const uint8_t*>(zero) - chunk) : n;
            text.append(reinterpret_cast<const char*>(chunk), length);
            if (zero)
                break;
            done += n;
        }
        writeTerminal(text);
        return int64_t(itemCount);
    }
    std::FILE* f = file(handle);
    if (!f)
        return -1;
    if (itemSize == 0)
        return 0;
    uint64_t done = 0;
    while (done < total) {
        const uint32_t n = uint32_t(std::min<uint64_t>(sizeof chunk, total - done));
        request.data.readBytes(buffer + uint32_t(done), n, chunk);
        const size_t written = std::fwrite(chunk, 1, n, f);
        done += written;
        // A short write, for example on a full disk, ends the transfer, and the result counts only
        // whole items written.
        if (written < n)
            break;
    }
    return int64_t(done / itemSize);
}

std::optional<int64_t> TargetIOServer::carryOut(Request& request, int operation)
{
    // Operations 49 to 56 are 9 to 16 with the format in program memory.
    const bool programFormat = operation >= 49;
    const int code = programFormat ? operation - 40 : operation;
    // Only the format text moves to program memory. The strings that %s prints are still read from
    // data memory by nextString.
    TargetMemoryInterface& formatMemory = programFormat ? request.program : request.data;

    switch (code) {
    case 1:
        emit errorOccurred("divide by zero");
        return std::nullopt;
    case 2:
        emit errorOccurred("stack overflow");
        return std::nullopt;
    case 3:
        emit errorOccurred("stack underflow");
        return std::nullopt;
    case 4:
        emit errorOccurred("assert() failed");
        return std::nullopt;
    case 5: {
        const std::string text = readTargetText(request.data, request.wordPointer());
        emit errorOccurred(text.c_str());
        return std::nullopt;
    }
    case 6: {
        request.startBlock();
        const std::string name = request.nextText(request.data);
        const std::string mode = request.nextText(request.data);
        return openFile(name, mode);
    }
    case 7: {
        const int64_t handle = request.wordInt();
        // The terminal has nothing buffered, so flushing it always succeeds.
        if (handle == 1 || handle == 2)
            return 0;
        std::FILE* f = file(handle);
        return f ? std::fflush(f) : -1;
    }
    case 8:
        return closeFile(request.wordInt());
    case 9:
    case 11: {
        request.startBlock();
        // Set before the format is processed, because the formatter fetches its doubles through
        // nextDouble.
        request.floatDoubles = code == 11;
        const int64_t handle = request.nextInt();
        std::FILE* f = file(handle);
        // A bad handle is refused before the format is read. Past this test a null stream can only
        // mean handle 1 or 2.
        if (handle != 1 && handle != 2 && !f)
            return -1;
        const std::string format = request.nextText(formatMemory);
        return f ? printToFile(request, f, format) : printToTerminal(request, format);
    }
    case 10:
    case 12: {
        request.startBlock();
        request.floatDoubles = code == 12;
        const std::string format = request.nextText(formatMemory);
        return printToTerminal(request, format);
    }
    case 13:
    case 15: {
        request.startBlock();
        request.floatDoubles = code == 15;
        const int64_t handle = request.nextInt();
        std::FILE* f = file(handle);
        // For input, 0 is the only handle that stands for the terminal.
        if (handle != 0 && !f)
            return -1;
        const std::string format = request.nextText(formatMemory);
        return f ? scanFile(request, f, format) : scanTerminal(request, format);
    }
    case 14:
    case 16: {
        request.startBlock();
        request.floatDoubles = code == 16;
        const std::string format = request.nextText(formatMemory);
        return scanTerminal(request, format);
    }
    case 17:
    case 21: {
        // Operation 21 has no parameter, so the word must not be read as a handle.
        const int64_t handle = code == 21 ? 0 : request.wordInt();
        if (handle == 0)
            return takeInputCharacter();
        std::FILE* f = file(handle);
        return f ? std::fgetc(f) : -1;
    }
    case 18: {
        request.startBlock();
        const uint32_t buffer = uint32_t(request.nextPointer());
        const int64_t size = request.nextInt();
        const int64_t handle = request.nextInt();
        // A buffer without room for even the terminating zero receives nothing.
        if (handle == 0) {
            if (size <= 0)
                return -1;
            std::optional<std::string> line = takeInputLine();
            if (!line)
                return -2;
            // One place is kept for the terminating zero: with size 5, "abcdefg" is stored as
            // "abcd" and the remaining characters are lost. A typed line carries no '\n', while
            // fgets below keeps the one from the file.
            if (line->size() > size_t(size - 1))
                line->resize(size_t(size - 1));
            request.data.writeBytes(buffer, uint32_t(line->size() + 1),
                reinterpret_cast<const uint8_t*>(line->c_str()));
            return 0;
        }
        std::FILE* f = file(handle);
        if (!f || size <= 0)
            return -1;
        // The buffer is zero-filled because all of it is copied to the target, not just the text;
        // the bytes after the line arrive as zeros.
        std::vector<char> bytes(size_t(size), '\0');
        if (!std::fgets(bytes.data(), int(size), f))
            return -1;
        request.data.writeBytes(
            buffer, uint32_t(size), reinterpret_cast<const uint8_t*>(bytes.data()));
        return 0;
    }
    case 19: {
        request.startBlock();
        const int64_t c = request.nextInt();
        const int64_t handle = request.nextInt();
        if (handle == 1 || handle == 2) {
            writeTerminal(std::string(1, char(c & 0xFF)));
            // The character comes back as a value from 0 to 255, so -1 is left to mean failure.
            return c & 0xFF;
        }
        std::FILE* f = file(handle);
        return f ? std::fputc(int(c & 0xFF), f) : -1;
    }
    case 20: {
        request.startBlock();
        const uint32_t textAddress = uint32_t(request.nextPointer());
        const int64_t handle = request.nextInt();
        std::FILE* f = file(handle);
        if (handle != 1 && handle != 2 && !f)
            return -1;
        const std::string text = readTargetText(request.data, textAddress);
        // The terminal reports 1 for success, a file whatever fputs returns. Neither adds a line
        // end, in contrast to operation 24.
        if (!f) {
            writeTerminal(text);
            return 1;
        }
        return std::fputs(text.c_str(), f);
    }
    case 22: {
        const uint32_t buffer = request.wordPointer();
        const std::optional<std::string> line = takeInputLine();
        if (!line)
            return -2;
        request.data.writeBytes(
            buffer, uint32_t(line->size() + 1), reinterpret_cast<const uint8_t*>(line->c_str()));
        return 0;
    }
    case 23:
        writeTerminal(std::string(1, char(request.wordInt() & 0xFF)));
        return 0;
    case 24:
        writeTerminal(readTargetText(request.data, request.wordPointer()) + "\n");
        return 0;
    case 25:
    case 26:
    case 27:
    case 28:
    case 29:
    case 30:
    case 31:
    case 32:
        return readNumber(request, code);
    case 33:
        // fileRead and fileWrite read from the cursor at once, so it has to be set here.
        request.startBlock();
        return fileRead(request);
    case 34:
        request.startBlock();
        return fileWrite(request);
    case 35: {
        request.startBlock();
        const int64_t handle = request.nextInt();
        // The offset is a signed 4-byte value, so moving backward works on targets with a smaller
        // int as well.
        const int64_t offset = request.nextLong();
        const int64_t origin = request.nextInt();
        std::FILE* f = file(handle);
        // The origin is handed to the host unchanged; the target's numbers must match the host's
        // SEEK_SET, SEEK_CUR and SEEK_END.
        return f ? std::fseek(f, long(offset), int(origin)) : -1;
    }
    case 36: {
        request.startBlock();
        const int64_t handle = request.nextInt();
        const uint32_t position = uint32_t(request.nextPointer());
        std::FILE* f = file(handle);
        if (!f)
            return -1;
        const long at = std::ftell(f);
        if (at < 0)
            return -1;
        // The position goes to the address given in the block, always as 4 bytes; the result only
        // tells success.
        request.data.writeUnsigned(position, 4, uint64_t(at));
        return 0;
    }
    case 37: {
        std::FILE* f = file(request.wordInt());
        if (!f)
            return -1;
        std::rewind(f);
        return 0;
    }
    case 38: {
        // The length is found by seeking to the end, and the file is then left at its start, not
        // at the position it had before.
        std::FILE* f = file(request.wordInt());
        if (!f || std::fseek(f, 0, SEEK_END) != 0)
            return -1;
        const long length = std::ftell(f);
        std::fseek(f, 0, SEEK_SET);
        return length < 0 ? -1 : length;
    }
    case 39: {
        std::FILE* f = file(request.wordInt());
        if (!f)
            return -1;
        std::clearerr(f);
        return 0;
    }
    case 40: {
        std::FILE* f = file(request.wordInt());
        // Reports whether an earlier read ran into the end. A file positioned exactly at its end
        // but not yet read past it still gives 0.
        return f ? (std::feof(f) ? 16 : 0) : -1;
    }
    case 41: {
        std::FILE* f = file(request.wordInt());
        return f ? (std::ferror(f) ? 32 : 0) : -1;
    }
    case 42:
        emit debugBreakOccurred();
        return std::nullopt;
    case 43:
        // Only looks: nothing is taken, and no input is requested when there is none.
        return terminal && terminal->hasInput() ? 1 : 0;
    case 44:
        return takeInputCharacter();
    case 45:
        // Accepted without any effect; the word keeps its value.
        return std::nullopt;
    case 46:
        emit exitOccurred(int(request.wordInt()));
        return std::nullopt;
    case 47:
        // The word holds the destination address. Only the low 32 bits of the host's time in
        // seconds are stored.
        request.data.writeUnsigned(request.wordPointer(), 4, uint64_t(std::time(nullptr)));
        return 0;
    case 48: {
        request.startBlock();
        const int64_t dividend = request.nextLongLong();
        const int64_t divisor = request.nextLongLong();
        // Division by zero reports -1 and leaves the quotient's field as it was.
        if (divisor == 0)
            return -1;
        // The one quotient that overflows wraps to itself, as the target's own division does.
        const int64_t quotient
            = (divisor == -1 && dividend == INT64_MIN) ? INT64_MIN : dividend / divisor;
        // The two reads moved the cursor by 16, so the quotient lands right behind the operands:
        // dividend at offset 0, divisor at 8, quotient at 16.
        request.data.writeUnsigned(request.argument, 8, uint64_t(quotient));
        return 0;
    }
    default:
        return std::nullopt;
    }
}
