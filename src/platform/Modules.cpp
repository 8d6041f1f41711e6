/*
 * Provides the Win32 module functions on top of dlopen. LoadLibrary turns a Windows file name into
 * possible Linux names, checks the files it finds and opens the first that loads. ModuleRegistry
 * then gives each opened library one HMODULE with a reference count, and the other functions go
 * from that handle back to the library, its path and its resource table. A null handle stands for
 * the application in most of the lookups; its resources come from AfxRegisterApplicationResources
 * and not from a library.
 */
#include "platform/Modules.h"

#include "ElfObject.h"
#include "HandleTable.h"
#include "ModuleTable.h"
#include "platform/LastError.h"

#include <atomic>
#include <cctype>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <link.h>
#include <map>
#include <memory>
#include <mutex>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Set up at compile time, so a static constructor in another source file can already register a
// table.
std::atomic<const KivResourceTable*> g_applicationTable{nullptr};

// What a handle leads to. For the application, table stays null, since ResourceTableOfModule reads
// g_applicationTable instead.
struct LoadedModule
{
    void* library = nullptr; // dlopen handle
    std::string path;        // full path of the loaded file
    const KivResourceTable* table = nullptr;
};

std::string executablePath()
{
    std::vector<char> buffer(PATH_MAX + 1);
    // readlink adds no terminator, so the string is built from the returned length. The result is
    // empty when the link cannot be read.
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    return length > 0 ? std::string(buffer.data(), static_cast<std::size_t>(length)) : std::string();
}

// All modules, the application module first; its handle never changes.
class ModuleRegistry
{
public:
    static ModuleRegistry& instance()
    {
        // Never destroyed: the application object frees its resource library from a static
        // destructor.
        static auto* registry = new ModuleRegistry;
        return *registry;
    }

    // dlopen returns the same pointer for a library that is already open, so two LoadLibrary calls
    // for one file share an entry with references at 2 and get the same handle.
    struct Loaded
    {
        HMODULE handle = nullptr;
        int references = 0;
    };

    HandleTable<HMODULE, LoadedModule> table;
    std::mutex mutex;               // guards `loaded`; serialises loading and freeing
    std::map<void*, Loaded> loaded; // dlopen handle -> our handle and reference count
    HMODULE application = nullptr;
    std::string applicationPath;

private:
    ModuleRegistry()
    {
        auto module = std::make_shared<LoadedModule>();
        // A null name opens the program itself, for symbol lookups and the loader's search
        // folders. The application is not entered in `loaded`, so it is not counted.
        module->library = dlopen(nullptr, RTLD_NOW);
        module->path = executablePath();
        applicationPath = module->path;
        application = table.add(module);
    }
};

// The shared pointer keeps the record alive if another thread frees the module meanwhile. It does
// not keep the library itself mapped.
std::shared_ptr<LoadedModule> findModule(HMODULE module)
{
    auto& registry = ModuleRegistry::instance();
    return registry.table.find(module == nullptr ? registry.application : module);
}

bool endsWithNoCase(const std::string& text, const char* suffix)
{
    const std::size_t n = std::strlen(suffix);
    // The size test comes first, as the pointer arithmetic would otherwise start before a text
    // shorter than the suffix.
    return text.size() >= n && strcasecmp(text.c_str() + text.size() - n, suffix) == 0;
}

// The names under which `name` may exist: as given, ".dll" as ".so" (and, since Win32 file names
// ignore case and Linux ones do not, also in lower case: "SHELL32.DLL" finds shell32.so), and with
// ".so" added.
std::vector<std::string> candidateNames(const std::string& name)
{
    std::vector<std::string> names{name};
    // Only the part after the last slash is judged and lower-cased. "lib/SHELL32.DLL" gives
    // itself, "lib/SHELL32.so" and "lib/shell32.so"; "v1.2/codec" also gives "v1.2/codec.so";
    // "codec.dat" stays alone.
    const std::size_t slash = name.rfind('/');
    const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    if (endsWithNoCase(base, ".dll")) {
        const std::string stem = name.substr(0, name.size() - 4);
        names.push_back(stem + ".so");
        std::string lower = stem;
        for (std::size_t i = slash == std::string::npos ? 0 : slash + 1; i < lower.size(); ++i) {
            lower[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(lower[i])));
        }
        if (lower != stem) {
            names.push_back(lower + ".so");
        }
    } else if (base.find('.') == std::string::npos) {
        names.push_back(name + ".so");
    }
    return names;
}

std::string directoryOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    // A file directly under the root gives an empty string, which is still right once the caller
    // adds "/" and a name. A path without a slash gives ".".
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

std::string fileNameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool isRegularFile(const std::string& path)
{
    struct stat info
    {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Prefers the path the loader recorded, because openedAs may be a plain name that says nothing of
// the folder. realpath then resolves symbolic links; if it fails, the unresolved path is kept.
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

// The folders in which the loader looks for a plain name, in its order (the library path, the
// run path, the system's folders); the loader's cache of the system's libraries is not among them.
std::vector<std::string> searchFolders(void* program)
{
    std::vector<std::string> folders;
    // The loader is asked twice: first for the size of the list, then for the list itself, which
    // has a variable length and ends with its strings.
    Dl_serinfo size{};
    if (program == nullptr || dlinfo(program, RTLD_DI_SERINFOSIZE, &size) != 0 ||
        size.dls_size < sizeof size) {
        return folders;
    }
    // Built from max_align_t units so that the structure is aligned, with the size rounded up: 100
    // bytes in units of 32 take (100 + 31) / 32 = 4 units.
    std::vector<std::max_align_t> storage((size.dls_size + sizeof(std::max_align_t) - 1) /
                                          sizeof(std::max_align_t));
    auto* info = reinterpret_cast<Dl_serinfo*>(storage.data());
    *info = size;
    // The list request expects the size and count already filled in within the same buffer, so the
    // size request is repeated there.
    if (dlinfo(program, RTLD_DI_SERINFOSIZE, info) != 0 || dlinfo(program, RTLD_DI_SERINFO, info) != 0) {
        return folders;
    }
    for (unsigned i = 0; i < info->dls_cnt; ++i) {
        if (info->dls_serpath[i].dls_name != nullptr && info->dls_serpath[i].dls_name[0] != '\0') {
            // The names point into the local storage and must be copied before it goes away.
            folders.emplace_back(info->dls_serpath[i].dls_name);
        }
    }
    return folders;
}

// Hands `path` to the loader only when the file is a whole shared object; a damaged one would
// kill the process inside the loader instead of failing the call.
void* openChecked(const std::string& path, bool& damagedSeen)
{
    if (!IsWholeElfObject(path)) {
        // Set but never cleared here, so LoadLibrary still knows of a damaged file after trying
        // others, and can report a bad format instead of a missing module.
        damagedSeen = true;
        return nullptr;
    }
    // RTLD_NOW makes an unresolved symbol fail this call and not a later one; RTLD_LOCAL keeps the
    // library's symbols from serving others.
    return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

const KivResourceTable* resourceTableOf(void* library)
{
    auto function = reinterpret_cast<KivResourceTableFunction>(dlsym(library, KIV_RESOURCE_TABLE_SYMBOL));
    if (function == nullptr) {
        return nullptr;
    }
    const KivResourceTable* table = function();
    // A table of another version is treated like no table, because its layout may differ.
    return table != nullptr && table->version == KIV_RESOURCE_TABLE_VERSION ? table : nullptr;
}

} // namespace

// Only the pointer is kept, so the table must live as long as resources are looked up. A later
// call replaces it.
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
    const std::string ownFolder = directoryOf(registry.applicationPath);

    void* library = nullptr;
    std::string openedAs;
    bool damagedSeen = false;
    // The executable's own folder first, for plain names; then the loader's usual search. Every
    // file is looked at before the loader maps it, so the search is ours wherever we can follow
    // it: names with a folder as given, plain names through the loader's folders.
    for (const auto& name : names) {
        // All candidate names are tried here before another folder is searched: for "Codec.dll"
        // these are Codec.dll, Codec.so and codec.so, in that order.
        if (name.find('/') == std::string::npos && isRegularFile(ownFolder + "/" + name)) {
            openedAs = ownFolder + "/" + name;
            library = openChecked(openedAs, damagedSeen);
            if (library != nullptr) {
                break;
            }
        }
    }
    std::vector<std::string> folders;
    for (std::size_t i = 0; library == nullptr && i < names.size(); ++i) {
        const std::string& name = names[i];
        if (name.find('/') != std::string::npos) {
            openedAs = name;
            library = isRegularFile(name) ? openChecked(name, damagedSeen) : nullptr;
            // A name with a folder is tried at that place only.
            continue;
        }
        if (folders.empty()) {
            folders = searchFolders(findModule(nullptr)->library);
        }
        // Set for a damaged file too. Handing the plain name to dlopen would then let the loader
        // find and map the very file that failed the check.
        bool found = false;
        for (std::size_t f = 0; library == nullptr && f < folders.size(); ++f) {
            openedAs = folders[f] + "/" + name;
            if (isRegularFile(openedAs)) {
                found = true;
                library = openChecked(openedAs, damagedSeen);
            }
        }
        // Only the loader's cache of the system's libraries is left.
        if (!found) {
            openedAs = name;
            library = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
        }
    }
    if (library == nullptr) {
        SetLastError(damagedSeen ? ERROR_BAD_EXE_FORMAT : ERROR_MOD_NOT_FOUND);
        return nullptr;
    }

    std::lock_guard lock(registry.mutex);
    // Creates an empty entry for a library seen for the first time; its null handle is what the
    // test below looks for.
    auto& loaded = registry.loaded[library];
    ++loaded.references; // each LoadLibrary holds one dlopen reference; FreeLibrary returns it
    if (loaded.handle == nullptr) {
        auto module = std::make_shared<LoadedModule>();
        module->library = library;
        module->path = loadedPath(library, openedAs);
        // Calls into the library while registry.mutex is held. That mutex is not recursive, so the
        // library's table function must not load or free modules or look one up by name.
        module->table = resourceTableOf(library);
        loaded.handle = registry.table.add(module);
    }
    return loaded.handle;
}

BOOL FreeLibrary(HMODULE module)
{
    auto& registry = ModuleRegistry::instance();
    // The application is never unloaded; freeing it succeeds and does nothing.
    if (module == registry.application) {
        return TRUE;
    }
    std::lock_guard lock(registry.mutex);
    const auto found = registry.table.find(module);
    if (found == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Table and map change together under the lock, so a library found in the table also has its
    // entry here.
    auto it = registry.loaded.find(found->library);
    // After two loads the first call leaves 1 and the handle stays valid; the second reaches 0 and
    // removes it. dlclose runs both times, to match the two dlopen calls.
    if (--it->second.references == 0) {
        registry.table.remove(module);
        registry.loaded.erase(it);
    }
    // `found` still holds the record after its removal from the table, so the library pointer can
    // be read here.
    dlclose(found->library);
    return TRUE;
}

FARPROC GetProcAddress(HMODULE module, const char* name)
{
    const auto found = findModule(module);
    if (found == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // A null name is reported like a missing symbol. With the application's handle, symbols of
    // libraries opened by LoadLibrary are not found, as those are opened RTLD_LOCAL.
    void* symbol = name != nullptr ? dlsym(found->library, name) : nullptr;
    if (symbol == nullptr) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<FARPROC>(symbol);
}

// Adds no reference, so the result must not be passed to FreeLibrary on its own account. Only file
// names are compared and folders are ignored: "x/SHELL32.DLL" finds a loaded shell32.so.
HMODULE GetModuleHandle(const char* moduleName)
{
    auto& registry = ModuleRegistry::instance();
    if (moduleName == nullptr) {
        return registry.application;
    }
    std::lock_guard lock(registry.mutex);
    for (const auto& name : candidateNames(moduleName)) {
        const std::string wanted = fileNameOf(name);
        if (wanted == fileNameOf(registry.applicationPath)) {
            return registry.application;
        }
        for (const auto& [library, loaded] : registry.loaded) {
            const auto module = registry.table.find(loaded.handle);
            if (module != nullptr && fileNameOf(module->path) == wanted) {
                return loaded.handle;
            }
        }
    }
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

// An empty result means an unknown handle, or an application whose path could not be read.
std::string GetModuleFileNameText(HMODULE module)
{
    const auto found = findModule(module);
    if (found == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return {};
    }
    return found->path;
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
    // The terminator needs room too. "/opt/kiv" has 8 characters and fits from size 9, returning
    // 8. With size 5 the buffer gets "/opt" and a terminator, and the result is 5, the buffer's
    // size.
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
    return ModuleRegistry::instance().application;
}

bool ResourceTableOfModule(HINSTANCE module, const KivResourceTable*& table, DWORD& error)
{
    const auto found = findModule(module);
    if (found == nullptr) {
        error = ERROR_INVALID_HANDLE;
        return false;
    }
    // The application can be named by null or by its own handle, and both must lead to the
    // registered table. For an unknown handle `table` is left as it was.
    const bool application = module == nullptr || module == ApplicationModuleHandle();
    table = application ? g_applicationTable.load() : found->table;
    return true;
}
