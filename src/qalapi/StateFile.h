#pragma once

#include <optional>
#include <string>

namespace qalsim {

// The file in which the simulated adapter keeps its memory (the profile list with its keys)
// between runs. It holds secrets, so it is private to the user: the file is created with mode
// 0600 and replaced atomically, and folders that are created for it get mode 0700.
//
// A file that is there but refused (others may read it, it is a link or not this user's, it
// cannot be read, or its content is not used) still holds what the user had: before a new file
// takes its place it is kept aside beside it, as "<file>.refused" (or ".refused.2", ".3", ...
// when that name is taken), with mode 0600.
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
    // exists but cannot be read, or is not a regular file of this user with no access for others;
    // the file then counts as refused.
    std::optional<std::string> read();

    // The content read is not used, for `reason`: the file is kept aside before the next write.
    void refuse(const std::string& reason);

    // Replaces the content, after keeping a refused file aside: the file holds the old content or
    // the new one, never a part, also while other programs write it. Throws std::runtime_error
    // naming the file and the reason; when a refused file cannot be kept aside, nothing is written.
    void write(const std::string& content);

    // Why the file was refused, and where it was kept; both empty when it was not refused.
    const std::string& refusal() const { return m_refusal; }
    const std::string& keptAs() const { return m_keptAs; }
    // One line for `qalsim show`: the file, and what became of a refused one.
    std::string describe() const;

private:
    std::optional<std::string> readContent() const;
    void keepAside();

    std::string m_path;
    std::string m_refusal;
    std::string m_keptAs;
    bool m_keepAside = false; // refused, and not yet kept aside
};

} // namespace qalsim
