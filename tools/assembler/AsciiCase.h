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

// The capital-letter form, raising only a to z.
inline std::string upperCase(std::string text)
{
    for (char& c : text) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}
