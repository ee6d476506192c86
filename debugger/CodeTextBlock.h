#pragma once

#include <QByteArray>
#include <QStringList>

#include <cstdint>
#include <vector>

// Text lines that show code, with the address and size of the code each line shows.
// Lines count from 1. Records are added in any order and sorted once, after the last;
// the look-ups are binary searches that find only exact starts.
class CodeTextBlock {
public:
    void add(int line, uint32_t address, uint32_t size);
    void sort();

    // The line of the record that starts exactly at the address.
    bool lineOfAddress(uint32_t address, int& line) const;
    // The address and size of the code shown on the line.
    bool rangeOfLine(int line, uint32_t& start, uint32_t& size) const;

    QStringList lines;

private:
    struct Record {
        uint32_t address;
        uint32_t size;
        int line;
    };
    std::vector<Record> byAddress;
    std::vector<Record> byLine;
};

// The character that begins every line of code in a text that mixes source and code.
constexpr char16_t codeLineMark = 0xA0;

// Tabs become blanks up to the next column that is a multiple of 8.
QByteArray expandTabs(const QByteArray& text);
