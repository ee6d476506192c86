#pragma once

#include <string>

// Keywords are recognised in capitals or in small letters: the small-letter form of a
// spelling lowers only A to Z.
inline std::string lowerCase(const std::string& text)
{
    std::string lower = text;
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}
