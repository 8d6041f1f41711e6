#include "platform/Modules.h"

#include "ModuleTable.h"
#include "platform/LastError.h"

#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <link.h>
#include <mutex>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::atomic<const KivResourceTable*> g_applicationTable{nullptr};

struct ModuleEntry
{
    void* library = nullptr; // dlopen handle
    std::string path;        // full path of the loaded file
    int references = 0;
    const KivResourceTable* table = nullptr;
    std::uint32_t generation = 1;
    bool live = false;
};

// Slot 0 is the application module; its handle never changes.
class ModuleRegistry
{
public:
    static ModuleRegistry& instance()
    {
        static ModuleRegistry registry;
        return registry;
    }

    std::mutex mutex;
    std::vector<ModuleEntry> slots;

    static HMODULE handleOf(std::size_t slot, std::uint32_t generation)
    {
        return reinterpret_cast<HMODULE>((static_cast<std::uintptr_t>(generation) << 20) | (slot + 1));
    }

    // The live slot of `module`, or -1. Caller holds the mutex.
    long slotOf(HMODULE module) const
    {
        const auto value = reinterpret_cast<std::uintptr_t>(module);
        const std::size_t slot = (value & 0xFFFFF) - 1;
        const auto generation = static_cast<std::uint32_t>(value >> 20);
        if ((value & 0xFFFFF) == 0 || slot >= slots.size() || !slots[slot].live ||
            slots[slot].generation != generation) {
            return -1;
        }
        return static_cast<long>(slot);
    }

private:
    ModuleRegistry()
    {
        ModuleEntry application;
        application.library = dlopen(nullptr, RTLD_NOW);
        application.path = executablePath();
        application.references = 1;
        application.live = true;
        slots.push_back(application);
    }

    static std::string executablePath()
    {
        std::vector<char> buffer(PATH_MAX + 1);
        const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
        return length > 0 ? std::string(buffer.data(), static_cast<std::size_t>(length)) : std::string();
    }
};

HMODULE applicationModule()
{
    return ModuleRegistry::handleOf(0, 1);
}

bool endsWithNoCase(const std::string& text, const char* suffix)
{
    const std::size_t n = std::strlen(suffix);
    return text.size() >= n && strcasecmp(text.c_str() + text.size() - n, suffix) == 0;
}

// The names under which `name` may exist: as given, ".dll" as ".so", and with ".so" added.
std::vector<std::string> candidateNames(const std::string& name)
{
    std::vector<std::string> names{name};
    const std::size_t slash = name.rfind('/');
    const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    if (endsWithNoCase(base, ".dll")) {
        names.push_back(name.substr(0, name.size() - 4) + ".so");
    } else if (base.find('.') == std::string::npos) {
        names.push_back(name + ".so");
    }
    return names;
}

std::string directoryOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

bool isRegularFile(const std::string& path)
{
    struct stat info
    {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string loadedPath(void* library, const std::string& fallback)
{
    link_map* map = nullptr;
    std::string path = fallback;
    if (dlinfo(library, RTLD_DI_LINKMAP, &map) == 0 && map != nullptr && map->l_name != nullptr &&
        map->l_name[0] != '\0') {
        path = map->l_name;
    }
    if (char* resolved = realpath(path.c_str(), nullptr)) {
        path = resolved;
        std::free(resolved);
    }
    return path;
}

const KivResourceTable* resourceTableOf(void* library)
{
    auto function = reinterpret_cast<KivResourceTableFunction>(dlsym(library, KIV_RESOURCE_TABLE_SYMBOL));
    if (function == nullptr) {
        return nullptr;
    }
    const KivResourceTable* table = function();
    return table != nullptr && table->version == KIV_RESOURCE_TABLE_VERSION ? table : nullptr;
}

} // namespace

void AfxRegisterApplicationResources(const KivResourceTable* table)
{
    g_applicationTable.store(table);
}

HMODULE LoadLibrary(const char* fileName)
{
    if (fileName == nullptr || fileName[0] == '\0') {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const std::vector<std::string> names = candidateNames(fileName);
    auto& registry = ModuleRegistry::instance();
    std::string ownFolder;
    {
        std::lock_guard lock(registry.mutex);
        ownFolder = directoryOf(registry.slots[0].path);
    }

    void* library = nullptr;
    std::string openedAs;
    // The executable's own folder first, for plain names; then the loader's usual search.
    for (const auto& name : names) {
        if (name.find('/') == std::string::npos && isRegularFile(ownFolder + "/" + name)) {
            openedAs = ownFolder + "/" + name;
            library = dlopen(openedAs.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (library != nullptr) {
                break;
            }
        }
    }
    for (std::size_t i = 0; library == nullptr && i < names.size(); ++i) {
        openedAs = names[i];
        library = dlopen(openedAs.c_str(), RTLD_NOW | RTLD_LOCAL);
    }
    if (library == nullptr) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }

    std::lock_guard lock(registry.mutex);
    for (std::size_t slot = 1; slot < registry.slots.size(); ++slot) {
        ModuleEntry& entry = registry.slots[slot];
        if (entry.live && entry.library == library) {
            ++entry.references; // dlopen counted this load too; FreeLibrary undoes both
            return ModuleRegistry::handleOf(slot, entry.generation);
        }
    }
    std::size_t slot = 1;
    while (slot < registry.slots.size() && registry.slots[slot].live) {
        ++slot;
    }
    if (slot == registry.slots.size()) {
        registry.slots.emplace_back();
    }
    ModuleEntry& entry = registry.slots[slot];
    entry.library = library;
    entry.path = loadedPath(library, openedAs);
    entry.references = 1;
    entry.table = resourceTableOf(library);
    entry.live = true;
    return ModuleRegistry::handleOf(slot, entry.generation);
}

BOOL FreeLibrary(HMODULE module)
{
    auto& registry = ModuleRegistry::instance();
    void* library = nullptr;
    {
        std::lock_guard lock(registry.mutex);
        const long slot = registry.slotOf(module);
        if (slot < 0) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        if (slot == 0) {
            return TRUE;
        }
        ModuleEntry& entry = registry.slots[static_cast<std::size_t>(slot)];
        library = entry.library;
        if (--entry.references == 0) {
            entry.live = false;
            entry.library = nullptr;
            entry.table = nullptr;
            entry.path.clear();
            ++entry.generation;
        }
    }
    dlclose(library);
    return TRUE;
}

FARPROC GetProcAddress(HMODULE module, const char* name)
{
    auto& registry = ModuleRegistry::instance();
    std::lock_guard lock(registry.mutex);
    const long slot = registry.slotOf(module == nullptr ? applicationModule() : module);
    if (slot < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    void* symbol =
        name != nullptr ? dlsym(registry.slots[static_cast<std::size_t>(slot)].library, name) : nullptr;
    if (symbol == nullptr) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<FARPROC>(symbol);
}

HMODULE GetModuleHandle(const char* moduleName)
{
    if (moduleName == nullptr) {
        return applicationModule();
    }
    auto& registry = ModuleRegistry::instance();
    std::lock_guard lock(registry.mutex);
    for (const auto& name : candidateNames(moduleName)) {
        for (std::size_t slot = 0; slot < registry.slots.size(); ++slot) {
            const ModuleEntry& entry = registry.slots[slot];
            if (!entry.live) {
                continue;
            }
            const std::string wanted = name.substr(name.rfind('/') + 1);
            const std::string have = entry.path.substr(entry.path.rfind('/') + 1);
            if (wanted == have) {
                return ModuleRegistry::handleOf(slot, entry.generation);
            }
        }
    }
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

std::string GetModuleFileNameText(HMODULE module)
{
    auto& registry = ModuleRegistry::instance();
    std::lock_guard lock(registry.mutex);
    const long slot = registry.slotOf(module == nullptr ? applicationModule() : module);
    if (slot < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return {};
    }
    return registry.slots[static_cast<std::size_t>(slot)].path;
}

DWORD GetModuleFileName(HMODULE module, char* fileName, DWORD size)
{
    const std::string path = GetModuleFileNameText(module);
    if (path.empty()) {
        return 0;
    }
    if (fileName == nullptr || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    if (path.size() + 1 > size) {
        std::memcpy(fileName, path.data(), size - 1);
        fileName[size - 1] = '\0';
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    std::memcpy(fileName, path.c_str(), path.size() + 1);
    return static_cast<DWORD>(path.size());
}

HMODULE ApplicationModuleHandle()
{
    return applicationModule();
}

bool ResourceTableOfModule(HINSTANCE module, const KivResourceTable*& table, DWORD& error)
{
    auto& registry = ModuleRegistry::instance();
    std::lock_guard lock(registry.mutex);
    const long slot = registry.slotOf(module == nullptr ? applicationModule() : module);
    if (slot < 0) {
        error = ERROR_INVALID_HANDLE;
        return false;
    }
    table = slot == 0 ? g_applicationTable.load() : registry.slots[static_cast<std::size_t>(slot)].table;
    return true;
}
