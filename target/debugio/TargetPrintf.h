#pragma once

#include <cstdint>
#include <string_view>

// printf and scanf for a program that runs on the target. The arguments lie in target
// memory with the target's sizes, so the engine never touches them itself: it asks the
// caller's access object for each argument in turn and for each value it stores. Output
// goes to a sink one character at a time, input comes from a source.

// Where formatted characters go: a callback, or a bounded buffer that is always left
// zero-terminated and never written past its capacity.
struct TargetPrintfSink {
    int kind = 0; // 0: callback; other: buffer
    uint32_t count = 0; // characters produced, including those the buffer had no room for
    uint32_t capacity = 0;
    char* buffer = nullptr;
    void (*callback)(void* context, char c) = nullptr;
    void* context = nullptr;

    static TargetPrintfSink toBuffer(char* buffer, uint32_t capacity);
    static TargetPrintfSink toCallback(void (*callback)(void* context, char c), void* context);

    void put(char c);
    // The same as put called n times, but a buffer that is already full only counts.
    void putRepeated(char c, uint64_t n);
};

// Where scanned characters come from: a zero-terminated text, or callbacks. Characters
// are 0..255; -1 means the input has ended.
struct TargetScanSource {
    unsigned char kind = 1; // 0: callbacks; other: text
    const char* position = nullptr;
    int (*read)(void* context) = nullptr;
    void (*pushBack)(void* context, int c) = nullptr;
    void* context = nullptr;

    static TargetScanSource fromText(const char* text);
    static TargetScanSource fromCallbacks(
        int (*read)(void* context), void (*pushBack)(void* context, int c), void* context);

    int next();
    void unread(int c);
};

// The caller's view of the target program's arguments: taken in order, each read
// advancing to the next argument.
class TargetFormatAccess {
public:
    virtual ~TargetFormatAccess() = default;

    // The size in bytes of the target's int; unsigned conversions without a length
    // modifier print the value cut to this size.
    virtual unsigned intSize() const = 0;

    virtual int64_t nextInt() = 0; // sign-extended from the int size
    virtual int64_t nextLong() = 0; // a 4-byte value, sign-extended
    virtual int64_t nextLongLong() = 0;
    virtual double nextDouble() = 0;
    virtual uint64_t nextPointer() = 0;
    // The view stays valid until the caller's request ends.
    virtual std::string_view nextString() = 0;
    // printf's %n: the count so far goes into the current argument slot, which it passes.
    virtual void storeCount(uint32_t count) = 0;

    // scanf's results, stored at an address taken with nextPointer. A size of 0 means
    // the target's int size.
    virtual void storeInteger(uint64_t address, unsigned size, uint64_t value) = 0;
    virtual void storeFloat(uint64_t address, float value) = 0;
    virtual void storeDouble(uint64_t address, double value) = 0;
};

// Returns the number of characters produced (also those a full buffer dropped), or -1
// when the format ends inside a conversion; what was produced so far stays in the sink.
int formatTargetPrintf(TargetPrintfSink& sink, const char* format, TargetFormatAccess& access);

// Returns the number of conversions assigned, or -1 when the input ended before the
// first one was assigned.
int formatTargetScanf(TargetScanSource& source, const char* format, TargetFormatAccess& access);
