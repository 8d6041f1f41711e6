#pragma once
// A new, empty folder of a test's own under /tmp, removed with everything in it when the object
// goes. Creating it fails with std::system_error, which fails the test that wanted it.

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace test_support {

class TempFolder
{
public:
    // `prefix` names the folder: /tmp/<prefix>-XXXXXX.
    explicit TempFolder(const std::string& prefix)
    {
        const std::string pattern = "/tmp/" + prefix + "-XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (mkdtemp(name.data()) == nullptr)
            throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
        m_path = name.data();
    }
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::string string() const { return m_path.string(); }
    // A path inside the folder.
    std::filesystem::path operator/(const std::filesystem::path& inside) const { return m_path / inside; }

private:
    std::filesystem::path m_path;
};

} // namespace test_support
