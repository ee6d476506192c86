#pragma once

#include <string>
#include <vector>

// A tool that wrote its output over one of its inputs would hand back the output and
// lose the input, so every tool asks before it writes. Two names are one file when they
// lead to the same device and inode, whatever path or link each takes; a name that does
// not exist yet is no input.
bool namesSameFile(const std::string& a, const std::string& b);

// The first of inputs that output would overwrite, or null.
const std::string* inputOverwrittenBy(
    const std::string& output, const std::vector<std::string>& inputs);

// The tools' common refusal: "output file OUT is the input file IN".
std::string overwriteRefusal(const std::string& output, const std::string& input);
