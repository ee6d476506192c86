#pragma once

#include <string>

// The one exception class of the system: every reported failure is thrown by value
// as an HException whose message is the complete sentence the catch site shows.
class HException {
public:
    explicit HException(const std::string& text) : message(text) { }
    HException(const HException& other) = default;
    HException& operator=(const HException& other) = default;
    virtual ~HException() = default;

    std::string message;
};
