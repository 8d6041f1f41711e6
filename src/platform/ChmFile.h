#pragma once
// Read-only access to a compiled help file (CHM) through chmlib. Private to the platform layer and
// free of Qt, so that the help viewer's widgets only ever see paths and bytes.
//
// Paths inside the file are absolute ("/index.htm"); lookups ignore case, as the format does. The
// file's contents are untrusted: every length read from it is checked before it is used, and an
// object larger than kMaxObjectSize is treated as unreadable rather than allocated.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

struct chmFile;

class ChmFile
{
public:
    static constexpr std::size_t kMaxObjectSize = 64u * 1024u * 1024u;

    // The reason that open() gives when the file can be read but is not a help file.
    static constexpr int kNotHelpFile = -1;

    // Null when the file cannot be opened or is not a CHM file; `error` then holds the errno value
    // of the failed open (EACCES for something that is not a plain file) or kNotHelpFile.
    static std::unique_ptr<ChmFile> open(const std::string& fileName, int& error);
    ~ChmFile();
    ChmFile(const ChmFile&) = delete;
    ChmFile& operator=(const ChmFile&) = delete;

    const std::string& fileName() const { return m_fileName; }

    // The object's bytes; nullopt when the file has no such object, or it cannot be read whole.
    std::optional<std::string> read(const std::string& path) const;
    bool contains(const std::string& path) const;

    // From the file's system record, where the compiler keeps the project's options; empty when
    // the record lacks them. Paths are absolute, like every path here. When the record names no
    // contents or index file, the first ".hhc" or ".hhk" object of the file stands in.
    const std::string& title() const { return m_title; }
    const std::string& defaultTopic() const { return m_defaultTopic; }
    const std::string& contentsFile() const { return m_contentsFile; }
    const std::string& indexFile() const { return m_indexFile; }

    // "page.htm", "/page.htm", "kiv.chm::/page.htm" and "ms-its:kiv.chm::/page.htm#a" all name the
    // object "/page.htm"; the fragment, if any, is returned separately. "." and ".." segments are
    // resolved and can never climb above the root.
    static std::string normalisePath(const std::string& topic, std::string* fragment = nullptr);

private:
    ChmFile(chmFile* handle, std::string fileName);
    void readSystemRecord();
    std::string findObjectWithSuffix(const std::string& suffix) const;

    chmFile* m_handle = nullptr;
    std::string m_fileName;
    std::string m_title;
    std::string m_defaultTopic;
    std::string m_contentsFile;
    std::string m_indexFile;
};
