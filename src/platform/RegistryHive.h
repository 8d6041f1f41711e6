#pragma once
// One hive of the settings store in memory, and its text form on disk (see platform/Registry.h):
//
//   ; comment
//   [HKEY_CURRENT_USER\Software\Kiv\Kiv]
//   "ShowDetails"=dword:00000001
//   "Placement"=hex:2c,00,00,00,...
//   "Title"="Kiv"
//   @=hex(7):41,00,00
//
// Private to the platform layer.

#include "platform/WinTypes.h"

#include <string>
#include <vector>

class RegistryHive
{
public:
    struct Value
    {
        std::string name; // "" is the key's default value
        DWORD type = 0;
        std::vector<BYTE> data;
    };
    struct Key
    {
        std::vector<std::string> path; // below the hive's root; empty for the root itself
        std::vector<Value> values;
    };

    // Names compare case-insensitively in ASCII, as registry names do.
    static bool sameName(const std::string& a, const std::string& b);

    // Reads the text form; false when a line cannot be read. What can be read is kept: a value
    // line that cannot be read (or names a value of its key a second time) is passed over, and a
    // key header that cannot be read passes over its values up to the next header. `rootName`
    // ("HKEY_CURRENT_USER") must start every key's header.
    bool parse(const std::string& text, const std::string& rootName);
    std::string serialise(const std::string& rootName) const;

    // The key at `path`, or null. The root always exists.
    Key* find(const std::vector<std::string>& path);
    // Creates the key and every missing key above it; `created` tells whether anything was added.
    Key& create(const std::vector<std::string>& path, bool& created);
    bool hasSubkeys(const std::vector<std::string>& path) const;
    // Removes the key with its values (not its subkeys; the caller checks there are none).
    void remove(const std::vector<std::string>& path);

    static Value* findValue(Key& key, const std::string& name);

    // Every key, the root first and each key after the keys above it.
    const std::vector<Key>& keys() const { return m_keys; }

private:
    static bool samePath(const std::vector<std::string>& a, const std::vector<std::string>& b);

    std::vector<Key> m_keys; // the root first; every key after the keys above it
};
