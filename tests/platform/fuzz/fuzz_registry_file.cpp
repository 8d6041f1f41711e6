// libFuzzer target for the settings store's file: what the reader accepts, and what the writer
// is given through the store's interface, must come back from a write and a read as the same
// keys and values, and a second write must give the same text.
//
// The first byte picks the half: even, the rest is a file's text for the reader; odd, the rest
// describes keys and values for the writer (see buildHive).

#include "RegistryHive.h"

#include "platform/Registry.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr const char* kRoot = "HKEY_CURRENT_USER";

bool sameHive(const RegistryHive& a, const RegistryHive& b)
{
    const auto& x = a.keys();
    const auto& y = b.keys();
    if (x.size() != y.size()) {
        return false;
    }
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (x[i].path != y[i].path || x[i].values.size() != y[i].values.size()) {
            return false;
        }
        for (std::size_t v = 0; v < x[i].values.size(); ++v) {
            const auto& p = x[i].values[v];
            const auto& q = y[i].values[v];
            if (p.name != q.name || p.type != q.type || p.data != q.data) {
                return false;
            }
        }
    }
    return true;
}

// Reads the bytes as a small program: each step takes a byte whose low bits say what to do,
// then a length byte and that many bytes. Names are any bytes (the file can spell a separator
// inside a name, so the writer must cope with one); empty key names are skipped, as neither the
// interface nor the reader makes them.
class Steps
{
public:
    Steps(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    bool more() const { return m_at < m_size; }
    std::uint8_t byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    std::string bytes()
    {
        const std::size_t n = byte();
        std::string out;
        while (out.size() < n && m_at < m_size) {
            out += static_cast<char>(m_data[m_at++]);
        }
        return out;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

RegistryHive buildHive(Steps steps)
{
    RegistryHive hive;
    std::vector<std::string> path;
    bool created = false;
    RegistryHive::Key* key = &hive.create(path, created);
    while (steps.more()) {
        const std::uint8_t step = steps.byte();
        switch (step % 4) {
        case 0: // a key one level down
            if (std::string name = steps.bytes(); !name.empty()) {
                path.push_back(name);
                key = &hive.create(path, created);
            }
            break;
        case 1: // back up a level
            if (!path.empty()) {
                path.pop_back();
            }
            key = &hive.create(path, created);
            break;
        default: { // a value of any type and content; its name replaces a value of that name
            RegistryHive::Value value;
            value.name = steps.bytes();
            value.type = step % 8 < 4 ? steps.byte() % 12
                                      : (steps.byte() | steps.byte() << 8 | steps.byte() << 16 |
                                         static_cast<DWORD>(steps.byte()) << 24);
            const std::string data = steps.bytes();
            value.data.assign(data.begin(), data.end());
            if (RegistryHive::Value* old = RegistryHive::findValue(*key, value.name)) {
                *old = value;
            } else {
                key->values.push_back(value);
            }
            break;
        }
        }
    }
    return hive;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    RegistryHive first;
    if (data[0] % 2 == 0) {
        // What is read of a damaged file is kept and written again, so it must write back whole too.
        first.parse(std::string(reinterpret_cast<const char*>(data + 1), size - 1), kRoot);
    } else {
        first = buildHive(Steps(data + 1, size - 1));
    }
    const std::string written = first.serialise(kRoot);
    RegistryHive second;
    if (!second.parse(written, kRoot) || !sameHive(first, second) || second.serialise(kRoot) != written) {
        __builtin_trap();
    }
    return 0;
}
