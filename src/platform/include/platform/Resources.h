#pragma once
// Resource modules: the application module's own small table, and resource libraries (shared
// objects built from a resource source by the resource compiler) loaded by plain name.
// Every lookup goes to one module; AfxFindResourceHandle-style fallbacks are the caller's choice.

#include "platform/WinTypes.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// Resource types, with their Win32 numbers.
constexpr unsigned RT_BITMAP = 2;
constexpr unsigned RT_MENU = 4;
constexpr unsigned RT_DIALOG = 5;
constexpr unsigned RT_STRING = 6;
constexpr unsigned RT_GROUP_ICON = 14;
constexpr unsigned RT_VERSION = 16;

// A resource is named either by a number or by a text; numbers compare as numbers, texts
// case-insensitively, as resource names always have.
struct ResourceName
{
    unsigned id = 0;  // used when name is empty
    std::string name; // upper-cased on construction

    ResourceName() = default;
    ResourceName(unsigned number) : id(number) {}
    ResourceName(const char* text); // accepts MAKEINTRESOURCE values too
    ResourceName(const std::string& text) : ResourceName(text.c_str()) {}
    bool isNumber() const { return name.empty(); }
    std::string toString() const; // "#130" or the name
    bool operator==(const ResourceName&) const = default;
};

// One control of a dialog template. Positions and sizes are in dialog units.
struct DialogItemTemplate
{
    int id = 0;
    std::string
        className;    // "Button", "Static", "Edit", "ComboBox", "SysListView32", "msctls_trackbar32", ...
    std::string text; // caption; for a static picture the name of its image
    int x = 0, y = 0, cx = 0, cy = 0;
    DWORD style = 0; // WS_* | the class's own style bits
    DWORD exStyle = 0;
};

struct DialogTemplate
{
    std::string caption;
    int x = 0, y = 0, cx = 0, cy = 0; // dialog units
    DWORD style = 0;
    DWORD exStyle = 0;
    std::string fontName;  // empty: the desktop's dialog font
    int fontPointSize = 0; // 0: the desktop's size
    std::vector<DialogItemTemplate> items;
};

// Menu item flags, with their Win32 values.
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_MENUBARBREAK = 0x0020;
constexpr UINT MF_MENUBREAK = 0x0040;
constexpr UINT MF_SEPARATOR = 0x0800;
constexpr UINT MF_DEFAULT = 0x1000;
constexpr UINT MF_HELP = 0x4000;

struct MenuItemTemplate
{
    std::string text; // may hold "\t" and "&"
    UINT id = 0;      // command identifier; 0 for popups and separators
    UINT flags = 0;   // MF_POPUP, MF_SEPARATOR, MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_DEFAULT
    std::vector<MenuItemTemplate> children; // for MF_POPUP
};

struct MenuTemplate
{
    std::vector<MenuItemTemplate> items;
};

// The raw bytes of one resource, owned by its module and valid while the module is loaded.
// Bitmaps are whole BMP files, icons whole ICO files.
struct ResourceData
{
    const std::byte* data = nullptr;
    std::size_t size = 0;
    explicit operator bool() const { return data != nullptr; }
};

// The module that holds the executable's own resources (strings such as the instance mutex name,
// icon 128). Never null once the platform has started.
HINSTANCE AfxGetInstanceHandle();
// The module that lookups go to first: the application module until the program sets another.
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE module);

// Win32-style lookups. Each sets the thread's last error when it fails: ERROR_RESOURCE_TYPE_NOT_FOUND
// (1813) when the module has no resource of the type at all, ERROR_RESOURCE_NAME_NOT_FOUND (1814)
// when it has none of that name, ERROR_RESOURCE_DATA_NOT_FOUND (1812) for a loaded module without a
// resource table, ERROR_INVALID_HANDLE for a module that is not loaded. A null module is the
// application module. Texts are UTF-8 and lengths count bytes; a string is never cut inside a
// character.
ResourceData FindResourceData(HINSTANCE module, const ResourceName& name, unsigned type);
// Copies string `id` into buffer (always zero-terminated, cut to bufferSize - 1 characters) and
// returns its length in characters, or 0 when the module has no such string (last error set).
int LoadString(HINSTANCE module, UINT id, char* buffer, int bufferSize);
// The same without a length limit; nullopt when the module has no such string.
std::optional<std::string> LoadStringText(HINSTANCE module, UINT id);
std::optional<DialogTemplate> LoadDialogTemplate(HINSTANCE module, const ResourceName& name);
std::optional<MenuTemplate> LoadMenuTemplate(HINSTANCE module, const ResourceName& name);
