#pragma once
// The application's per-user profile: typed settings in the settings store under
// HKEY_CURRENT_USER\Software\<registry key>\<profile name>\<section>, where the section "" stands
// for the application's key itself. CWinApp's GetProfileInt/WriteProfileInt/... delegate here.
//
// Reads never create keys. Writes create whatever keys are missing. A write that fails returns
// false and leaves the store's error code in the thread's last error, so that the caller can
// raise it. With no registry key set the location is HKEY_CURRENT_USER\Software\<profile name>;
// with neither set every call fails (ERROR_INVALID_PARAMETER).

#include "platform/WinTypes.h"

#include <optional>
#include <string>
#include <vector>

class AppProfile
{
public:
    void setRegistryKey(const std::string& company) { m_company = company; }
    void setProfileName(const std::string& app) { m_profileName = app; }
    const std::string& registryKey() const { return m_company; }
    const std::string& profileName() const { return m_profileName; }
    // "Software\<company>\<app>", the application key below HKEY_CURRENT_USER.
    std::string applicationKeyPath() const;

    // The value when it exists as a REG_DWORD, `defaultValue` otherwise.
    UINT getInt(const std::string& section, const std::string& entry, int defaultValue) const;
    bool writeInt(const std::string& section, const std::string& entry, int value);
    // The value when it exists as REG_BINARY; nullopt otherwise.
    std::optional<std::vector<BYTE>> getBinary(const std::string& section, const std::string& entry) const;
    bool writeBinary(const std::string& section, const std::string& entry, const BYTE* data, UINT size);
    // The value when it exists as REG_SZ (without its terminating zero), `defaultValue` otherwise.
    std::string getString(const std::string& section, const std::string& entry,
                          const std::string& defaultValue = {}) const;
    bool writeString(const std::string& section, const std::string& entry, const std::string& value);
    // Removes one value; true also when it did not exist.
    bool deleteEntry(const std::string& section, const std::string& entry);

private:
    std::string sectionPath(const std::string& section) const;

    std::string m_company;
    std::string m_profileName;
};
