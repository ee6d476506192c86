/*
 * Gives the archive tests a temporary folder that removes itself, plus helpers that move whole
 * files through strings and spell out header bytes independently of the archive class.
 */
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// A fresh folder per test, removed afterwards, and small file helpers.
class ScratchFolder {
public:
    ScratchFolder()
    {
        // mkdtemp() replaces the XXXXXX inside the string itself, so root is taken from pattern
        // after the call. On failure root stays empty and the destructor removes nothing.
        std::string pattern = (std::filesystem::temp_directory_path() / "archiveXXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr)
            root = pattern;
    }
    ~ScratchFolder()
    {
        // The overload with an error_code reports failure instead of throwing out of the
        // destructor.
        std::error_code ignored;
        if (!root.empty())
            std::filesystem::remove_all(root, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::string path(const std::string& name) const { return (root / name).string(); }

    std::filesystem::path root;
};

inline void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

inline uint32_t wordAt(const std::string& bytes, std::size_t at)
{
    // The step through unsigned char stops bytes from 0x80 up being sign-extended and spilling
    // ones into the higher bytes.
    auto b = [&](std::size_t i) {
        return static_cast<uint32_t>(static_cast<unsigned char>(bytes.at(at + i)));
    };
    return b(0) | b(1) << 8 | b(2) << 16 | b(3) << 24;
}

inline std::string word(uint32_t value)
{
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
    return bytes;
}

// The header of a member as it lies in the table of contents.
inline std::string memberHeader(const std::string& name, uint32_t offset, uint32_t size)
{
    std::string field = name.substr(0, 64);
    field.resize(64, '\0');
    return field + word(offset) + word(size);
}
