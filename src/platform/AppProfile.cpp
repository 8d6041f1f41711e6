/*
 * Stores an application's settings as registry values below "Software" in HKEY_CURRENT_USER, in a
 * key built from company, profile name and section. The typed getters and writers only convert;
 * readValue and writeValue open the key for a single call and carry raw bytes. A reader answers a
 * failure with the default or nullopt, while a writer or the deletion returns false and leaves the
 * reason in the last error.
 */
#include "platform/AppProfile.h"

#include "platform/LastError.h"
#include "platform/Registry.h"
#include "platform/RegistryKeyCloser.h"

namespace {

// Registry functions return their error code instead of setting the last error, so it is passed on
// here for callers that ask GetLastError.
bool failed(LSTATUS status)
{
    if (status != ERROR_SUCCESS) {
        SetLastError(static_cast<DWORD>(status));
        return true;
    }
    return false;
}

// Reads one value of the expected type; nullopt when the key or value is absent or of another type.
std::optional<std::vector<BYTE>> readValue(const std::string& keyPath, const std::string& entry,
                                           DWORD wantedType)
{
    // The path is empty only when neither company nor profile name is set; there is then no
    // application key to read.
    if (keyPath.empty()) {
        return std::nullopt;
    }
    RegistryKeyCloser key;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, keyPath.c_str(), 0, KEY_READ, key.out()) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    DWORD type = 0, size = 0;
    // The first query fetches only type and size, so that the buffer can be made to fit.
    if (RegQueryValueEx(key.get(), entry.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        type != wantedType) {
        return std::nullopt;
    }
    std::vector<BYTE> data(size);
    if (RegQueryValueEx(key.get(), entry.c_str(), nullptr, &type, data.data(), &size) != ERROR_SUCCESS ||
        type != wantedType) {
        return std::nullopt;
    }
    // The value may have changed between the two queries: a shorter one is cut to its real size
    // here, a longer one has already failed above.
    data.resize(size);
    return data;
}

bool writeValue(const std::string& keyPath, const std::string& entry, DWORD type, const BYTE* data,
                DWORD size)
{
    if (keyPath.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    RegistryKeyCloser key;
    // Opens the key or creates it, so the first write to a section needs no preparation.
    if (failed(RegCreateKeyEx(HKEY_CURRENT_USER, keyPath.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                              KEY_WRITE, nullptr, key.out(), nullptr))) {
        return false;
    }
    return !failed(RegSetValueEx(key.get(), entry.c_str(), 0, type, data, size));
}

} // namespace

std::string AppProfile::applicationKeyPath() const
{
    if (m_company.empty() && m_profileName.empty()) {
        return {};
    }
    std::string path = "Software";
    // An empty part is skipped with its backslash: company "A" and name "B" give "Software\A\B",
    // name "B" alone gives "Software\B".
    for (const std::string* part : {&m_company, &m_profileName}) {
        if (!part->empty()) {
            path += "\\" + *part;
        }
    }
    return path;
}

std::string AppProfile::sectionPath(const std::string& section) const
{
    const std::string base = applicationKeyPath();
    // An empty section means the application key itself. An empty base stays empty whatever the
    // section, which is how the callers notice that there is no key.
    return base.empty() || section.empty() ? base : base + "\\" + section;
}

UINT AppProfile::getInt(const std::string& section, const std::string& entry, int defaultValue) const
{
    const auto data = readValue(sectionPath(section), entry, REG_DWORD);
    // The bytes are joined lowest first, as writeInt splits them: 01 02 00 00 gives 1 + 2 * 256 =
    // 513.
    if (!data || data->size() != 4) {
        return static_cast<UINT>(defaultValue);
    }
    return static_cast<UINT>((*data)[0]) | (static_cast<UINT>((*data)[1]) << 8) |
           (static_cast<UINT>((*data)[2]) << 16) | (static_cast<UINT>((*data)[3]) << 24);
}

bool AppProfile::writeInt(const std::string& section, const std::string& entry, int value)
{
    // A negative value keeps its bit pattern: -1 is stored as FF FF FF FF and getInt returns it as
    // 4294967295.
    const auto v = static_cast<DWORD>(value);
    const BYTE data[4] = {static_cast<BYTE>(v), static_cast<BYTE>(v >> 8), static_cast<BYTE>(v >> 16),
                          static_cast<BYTE>(v >> 24)};
    return writeValue(sectionPath(section), entry, REG_DWORD, data, 4);
}

std::optional<std::vector<BYTE>> AppProfile::getBinary(const std::string& section,
                                                       const std::string& entry) const
{
    return readValue(sectionPath(section), entry, REG_BINARY);
}

bool AppProfile::writeBinary(const std::string& section, const std::string& entry, const BYTE* data,
                             UINT size)
{
    return writeValue(sectionPath(section), entry, REG_BINARY, data, size);
}

std::string AppProfile::getString(const std::string& section, const std::string& entry,
                                  const std::string& defaultValue) const
{
    const auto data = readValue(sectionPath(section), entry, REG_SZ);
    if (!data) {
        return defaultValue;
    }
    std::string text(data->begin(), data->end());
    // Cuts off the stored terminator and whatever follows it; data without a zero is taken whole.
    if (const std::size_t zero = text.find('\0'); zero != std::string::npos) {
        text.resize(zero);
    }
    return text;
}

bool AppProfile::writeString(const std::string& section, const std::string& entry, const std::string& value)
{
    // The added 1 counts the terminator that c_str() supplies: "abc" is stored as 4 bytes.
    return writeValue(sectionPath(section), entry, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                      static_cast<DWORD>(value.size() + 1));
}

bool AppProfile::deleteEntry(const std::string& section, const std::string& entry)
{
    const std::string path = sectionPath(section);
    if (path.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    RegistryKeyCloser key;
    const LSTATUS opened = RegOpenKeyEx(HKEY_CURRENT_USER, path.c_str(), 0, KEY_WRITE, key.out());
    // A missing key means that the entry is already absent, which counts as success.
    if (opened == ERROR_FILE_NOT_FOUND) {
        return true;
    }
    if (failed(opened)) {
        return false;
    }
    const LSTATUS deleted = RegDeleteValue(key.get(), entry.c_str());
    // The missing value is tested first, so that this successful case does not set the last error.
    return deleted == ERROR_FILE_NOT_FOUND || !failed(deleted);
}
