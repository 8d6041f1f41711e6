#pragma once
// A file's whole content, for tests that check what was written to disk.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace test_support {

// Byte for byte; empty when the file is missing or cannot be read.
inline std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace test_support
