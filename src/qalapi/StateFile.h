#pragma once

#include <optional>
#include <string>

namespace qalsim {

// The file in which the simulated adapter keeps its memory (the profile list with its keys)
// between runs. It holds secrets, so it is private to the user: the file is created with mode
// 0600 and replaced atomically, and folders that are created for it get mode 0700.
class StateFile
{
public:
    explicit StateFile(std::string path) : m_path(std::move(path)) {}

    // Where live mode keeps its state: $QALSIM_STATE_FILE when that is set (an empty value
    // means no file at all, returned as ""), else $XDG_STATE_HOME/kiv/qalsim-adapter.json,
    // else ~/.local/state/kiv/qalsim-adapter.json.
    static std::string defaultPath();

    const std::string& path() const { return m_path; }

    // The content, or nothing when the file does not exist. Throws std::runtime_error when it
    // exists but cannot be read, or is not a regular file of this user with no access for others.
    std::optional<std::string> read() const;

    // Replaces the content. Throws std::runtime_error naming the file and the reason.
    void write(const std::string& content) const;

private:
    std::string m_path;
};

} // namespace qalsim
