#pragma once

#include <string>
#include <vector>

// A tool that wrote its output over one of its inputs would hand back the output and lose
// the input, and one that wrote two outputs under one name would keep only the last; so
// every tool asks before it writes. Two names are one file when they lead to the same
// device and inode, whatever path or link each takes; while either does not exist yet,
// when their canonical paths are the same (every link on the way followed, also a link
// that is the name itself), which is where a write would create the file.
bool namesSameFile(const std::string& a, const std::string& b);

// The first of inputs that output would overwrite, or null.
const std::string* inputOverwrittenBy(
    const std::string& output, const std::vector<std::string>& inputs);

// The tools' common refusal: "output file OUT is the input file IN; nothing written".
std::string overwriteRefusal(const std::string& output, const std::string& input);
// The same for two outputs of one run: "output file OUT is the output file OTHER; nothing
// written".
std::string sameOutputRefusal(const std::string& output, const std::string& other);

// The refusal for the first output that is one of inputs or an output before it in
// outputs, or empty when the run may write them all. Outputs that stand as a device, a
// FIFO or a socket are written directly, one after the other, and lose nothing to each
// other.
std::string sameFileRefusal(
    const std::vector<std::string>& outputs, const std::vector<std::string>& inputs);
