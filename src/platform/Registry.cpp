/*
 * Implements the registry calls on top of RegistryStore. An open key is only a hive, a path and a
 * set of rights in a handle table, so operations look the path up again each time and report
 * ERROR_KEY_DELETED once the key is gone. Reads fill a hive with RegistryStore::load; changes run
 * in a callback passed to RegistryStore::update, which sets `changed` when it altered something.
 * The local-machine hive accepts no changes here. Successful value writes and deletions are then
 * passed on to the registry hooks.
 */
#include "platform/Registry.h"

#include "HandleTable.h"
#include "RegistryHooks.h"
#include "RegistryStore.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using Hive = RegistryStore::Hive;

// An open key: its hive, its path as the store spells it, and the rights it was opened with.
struct OpenKey
{
    Hive hive = Hive::CurrentUser;
    std::vector<std::string> path;
    // Holds specific rights for handles from the table, because later calls test single bits such
    // as KEY_SET_VALUE.
    REGSAM access = 0;
};

// Asking for any one of these rights on the local-machine hive makes the open or create call fail.
constexpr REGSAM kWriteRights = KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_CREATE_LINK | DELETE |
                                0x00040000 /* WRITE_DAC */ | 0x00080000 /* WRITE_OWNER */;

HandleTable<HKEY, OpenKey>& openKeys()
{
    // Never destroyed: keys may be closed by static destructors.
    static auto* table = new HandleTable<HKEY, OpenKey>;
    return *table;
}

// Generic rights become the key rights they stand for.
REGSAM specificRights(REGSAM access)
{
    // The generic bits are removed and then replaced: GENERIC_READ alone comes out as KEY_READ.
    // Rights that are already specific pass through, so a second pass changes nothing.
    REGSAM rights = access & ~(GENERIC_READ | GENERIC_WRITE | GENERIC_EXECUTE | GENERIC_ALL);
    if ((access & (GENERIC_READ | GENERIC_EXECUTE)) != 0) {
        rights |= KEY_READ;
    }
    if ((access & GENERIC_WRITE) != 0) {
        rights |= KEY_WRITE;
    }
    if ((access & GENERIC_ALL) != 0) {
        rights |= KEY_ALL_ACCESS;
    }
    // The WOW64 flags choose a registry view and are not rights, so they are not kept with the
    // key.
    return rights & ~(KEY_WOW64_32KEY | KEY_WOW64_64KEY);
}

// The key behind a handle; predefined keys are the roots of their hives.
bool resolve(HKEY key, OpenKey& out)
{
    // Predefined keys are fixed values that are not in the table, so they have to be recognised
    // before the lookup.
    if (key == HKEY_CURRENT_USER) {
        out = OpenKey{Hive::CurrentUser, {}, KEY_ALL_ACCESS};
        return true;
    }
    if (key == HKEY_LOCAL_MACHINE) {
        out = OpenKey{Hive::LocalMachine, {}, KEY_READ};
        return true;
    }
    const auto found = openKeys().find(key);
    if (found == nullptr) {
        return false;
    }
    // A copy, so the caller's key stays usable even if the handle is closed meanwhile.
    out = *found;
    return true;
}

// The first steps of opening and of creating a key: no handle comes back until the call
// succeeds, and `key` must be a key that is open.
LSTATUS beginOpen(HKEY key, HKEY* result, OpenKey& base)
{
    if (result == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    *result = nullptr;
    return resolve(key, base) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

// Splits "a\b\c" below `base`. A single trailing backslash is allowed; other empty names are not.
DWORD appendPath(std::vector<std::string>& path, const char* subKey)
{
    // No subkey name means the base key itself, so the path stays as it is.
    if (subKey == nullptr || subKey[0] == '\0') {
        return ERROR_SUCCESS;
    }
    const std::string text = subKey;
    std::size_t start = 0;
    // For "a\b\" the loop adds a and b, then `start` equals the size and it ends. "a\\b" and "\a"
    // each produce an empty component and fail. Components added before a failure remain in
    // `path`, so callers pass a copy of the key's path.
    while (start < text.size()) {
        const std::size_t end = text.find('\\', start);
        const std::string component =
            text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (component.empty()) {
            return ERROR_BAD_PATHNAME;
        }
        path.push_back(component);
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return ERROR_SUCCESS;
}

std::string valueNameOf(const char* name)
{
    return name != nullptr ? name : "";
}

} // namespace

LSTATUS RegOpenKeyEx(HKEY key, const char* subKey, DWORD /*options*/, REGSAM access, HKEY* result)
{
    OpenKey base;
    if (const LSTATUS error = beginOpen(key, result, base); error != ERROR_SUCCESS) {
        return error;
    }
    const REGSAM rights = specificRights(access);
    // Tested before the lookup, so a write request is denied whether or not the key exists.
    if (base.hive == Hive::LocalMachine && (rights & kWriteRights) != 0) {
        return ERROR_ACCESS_DENIED;
    }
    std::vector<std::string> path = base.path;
    if (const DWORD error = appendPath(path, subKey); error != ERROR_SUCCESS) {
        return error;
    }
    RegistryHive hive;
    if (const DWORD error = RegistryStore::load(base.hive, hive); error != ERROR_SUCCESS) {
        return error;
    }
    // The base is checked on its own to tell a deleted parent from a subkey that was never there.
    if (hive.find(base.path) == nullptr) {
        return ERROR_KEY_DELETED;
    }
    // The new handle takes `found->path`, the stored spelling, rather than the caller's.
    const RegistryHive::Key* found = hive.find(path);
    if (found == nullptr) {
        return ERROR_FILE_NOT_FOUND;
    }
    *result = openKeys().add(std::make_shared<OpenKey>(OpenKey{base.hive, found->path, rights}));
    return ERROR_SUCCESS;
}

LSTATUS RegCreateKeyEx(HKEY key, const char* subKey, DWORD /*reserved*/, char* /*className*/,
                       DWORD /*options*/, REGSAM access, const SECURITY_ATTRIBUTES* /*security*/,
                       HKEY* result, DWORD* disposition)
{
    OpenKey base;
    if (const LSTATUS error = beginOpen(key, result, base); error != ERROR_SUCCESS) {
        return error;
    }
    const REGSAM rights = specificRights(access);
    std::vector<std::string> path = base.path;
    if (const DWORD error = appendPath(path, subKey); error != ERROR_SUCCESS) {
        return error;
    }
    if (base.hive == Hive::LocalMachine) {
        // Only an existing key opened for reading gets past a read-only hive.
        if ((rights & kWriteRights) != 0) {
            return ERROR_ACCESS_DENIED;
        }
        const LSTATUS opened = RegOpenKeyEx(key, subKey, 0, rights, result);
        if (opened == ERROR_SUCCESS && disposition != nullptr) {
            *disposition = REG_OPENED_EXISTING_KEY;
        }
        // A missing key would have to be created, which this hive does not allow, so "not found"
        // turns into "access denied".
        return opened == ERROR_FILE_NOT_FOUND ? ERROR_ACCESS_DENIED : opened;
    }
    std::vector<std::string> storedPath;
    bool created = false;
    const DWORD error = RegistryStore::update(base.hive, [&](RegistryHive& hive, bool& changed) -> DWORD {
        if (hive.find(base.path) == nullptr) {
            return ERROR_KEY_DELETED;
        }
        // The right to create subkeys matters only when the key is missing; opening an existing
        // one does not need it.
        if (hive.find(path) == nullptr && (base.access & KEY_CREATE_SUB_KEY) == 0) {
            return ERROR_ACCESS_DENIED;
        }
        // An existing key is also fetched through create(); `created` then tells whether the hive
        // changed. The path is copied out because the handle is made after the callback has ended.
        storedPath = hive.create(path, created).path;
        changed = created;
        return ERROR_SUCCESS;
    });
    if (error != ERROR_SUCCESS) {
        return error;
    }
    if (disposition != nullptr) {
        *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    }
    *result = openKeys().add(std::make_shared<OpenKey>(OpenKey{base.hive, storedPath, rights}));
    return ERROR_SUCCESS;
}

LSTATUS RegQueryValueEx(HKEY key, const char* valueName, DWORD* /*reserved*/, DWORD* type, BYTE* data,
                        DWORD* dataSize)
{
    OpenKey open;
    if (!resolve(key, open)) {
        return ERROR_INVALID_HANDLE;
    }
    if (data != nullptr && dataSize == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    if ((open.access & KEY_QUERY_VALUE) == 0) {
        return ERROR_ACCESS_DENIED;
    }
    RegistryHive hive;
    if (const DWORD error = RegistryStore::load(open.hive, hive); error != ERROR_SUCCESS) {
        return error;
    }
    RegistryHive::Key* found = hive.find(open.path);
    if (found == nullptr) {
        return ERROR_KEY_DELETED;
    }
    const RegistryHive::Value* value = RegistryHive::findValue(*found, valueNameOf(valueName));
    if (value == nullptr) {
        return ERROR_FILE_NOT_FOUND;
    }
    // The type is reported before the size is checked, so a caller whose buffer is too small still
    // learns it.
    if (type != nullptr) {
        *type = value->type;
    }
    const auto size = static_cast<DWORD>(value->data.size());
    // Without `dataSize` the call only tests existence and reports the type. Without `data` it
    // reports the size. With both, a 12-byte value and a `*dataSize` of 8 give ERROR_MORE_DATA,
    // set `*dataSize` to 12 and leave the buffer untouched.
    if (dataSize == nullptr) {
        return ERROR_SUCCESS;
    }
    if (data == nullptr) {
        *dataSize = size;
        return ERROR_SUCCESS;
    }
    if (*dataSize < size) {
        *dataSize = size;
        return ERROR_MORE_DATA;
    }
    std::copy(value->data.begin(), value->data.end(), data);
    *dataSize = size;
    return ERROR_SUCCESS;
}

LSTATUS RegSetValueEx(HKEY key, const char* valueName, DWORD /*reserved*/, DWORD type, const BYTE* data,
                      DWORD dataSize)
{
    OpenKey open;
    if (!resolve(key, open)) {
        return ERROR_INVALID_HANDLE;
    }
    if (data == nullptr && dataSize != 0) {
        return ERROR_INVALID_PARAMETER;
    }
    if (open.hive == Hive::LocalMachine || (open.access & KEY_SET_VALUE) == 0) {
        return ERROR_ACCESS_DENIED;
    }
    const std::string name = valueNameOf(valueName);
    // A null `data` gets here only with size 0 and gives an empty value.
    std::vector<BYTE> bytes(data, data + dataSize);
    const DWORD result = RegistryStore::update(open.hive, [&](RegistryHive& hive, bool& changed) -> DWORD {
        RegistryHive::Key* found = hive.find(open.path);
        if (found == nullptr) {
            return ERROR_KEY_DELETED;
        }
        RegistryHive::Value* value = RegistryHive::findValue(*found, name);
        if (value == nullptr) {
            found->values.push_back(RegistryHive::Value{name, type, {}});
            // The pointer is taken after push_back, which may move the stored values.
            value = &found->values.back();
        }
        value->type = type;
        value->data = std::move(bytes);
        changed = true;
        return ERROR_SUCCESS;
    });
    if (result == ERROR_SUCCESS) {
        // Runs only after the update succeeded, and uses the caller's `data` because `bytes` was
        // moved into the hive.
        registryValueWritten(open.path, name, type, data, dataSize);
    }
    return result;
}

LSTATUS RegDeleteValue(HKEY key, const char* valueName)
{
    OpenKey open;
    if (!resolve(key, open)) {
        return ERROR_INVALID_HANDLE;
    }
    if (open.hive == Hive::LocalMachine || (open.access & KEY_SET_VALUE) == 0) {
        return ERROR_ACCESS_DENIED;
    }
    const std::string name = valueNameOf(valueName);
    const DWORD result = RegistryStore::update(open.hive, [&](RegistryHive& hive, bool& changed) -> DWORD {
        RegistryHive::Key* found = hive.find(open.path);
        if (found == nullptr) {
            return ERROR_KEY_DELETED;
        }
        for (auto it = found->values.begin(); it != found->values.end(); ++it) {
            if (RegistryHive::sameName(it->name, name)) {
                // Erasing invalidates the iterator, so the loop must end here.
                found->values.erase(it);
                changed = true;
                return ERROR_SUCCESS;
            }
        }
        return ERROR_FILE_NOT_FOUND;
    });
    if (result == ERROR_SUCCESS) {
        registryValueDeleted(open.path, name);
    }
    return result;
}

LSTATUS RegDeleteKey(HKEY key, const char* subKey)
{
    OpenKey open;
    if (!resolve(key, open)) {
        return ERROR_INVALID_HANDLE;
    }
    if (subKey == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    if (open.hive == Hive::LocalMachine) {
        return ERROR_ACCESS_DENIED;
    }
    std::vector<std::string> path = open.path;
    if (const DWORD error = appendPath(path, subKey); error != ERROR_SUCCESS) {
        return error;
    }
    // Reached when a predefined key comes with an empty subkey name. With any other open key, an
    // empty name selects that key itself for deletion.
    if (path.empty()) {
        return ERROR_ACCESS_DENIED; // the hive's root stays
    }
    return RegistryStore::update(open.hive, [&](RegistryHive& hive, bool& changed) -> DWORD {
        if (hive.find(open.path) == nullptr) {
            return ERROR_KEY_DELETED;
        }
        if (hive.find(path) == nullptr) {
            return ERROR_FILE_NOT_FOUND;
        }
        // Only a key without subkeys can be deleted, so a tree has to be removed from its leaves
        // upwards.
        if (hive.hasSubkeys(path)) {
            return ERROR_ACCESS_DENIED;
        }
        // Handles open on this key stay in the table and must still be closed; using them to read
        // or set a value gives ERROR_KEY_DELETED while the key is absent.
        hive.remove(path);
        changed = true;
        return ERROR_SUCCESS;
    });
}

LSTATUS RegCloseKey(HKEY key)
{
    // Predefined keys are not in the table, so closing one succeeds and changes nothing; it can
    // still be used afterwards.
    if (key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE) {
        return ERROR_SUCCESS;
    }
    return openKeys().remove(key) != nullptr ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}
