/*
 * Keeps the table of window classes that window creation looks up by name, ignoring case. The
 * built-in classes are entered once, at the first lookup or RegisterClass call, through the same
 * registerWindowClass that serves the program's own classes. One mutex guards the table. A class
 * keeps its address after its name is released, because window records hold plain pointers to it.
 */
#include "WindowClass.h"

#include "ListViewClasses.h"

#include "platform/LastError.h"
#include "platform/Window.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace {

std::string lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

struct ClassRegistry
{
    std::mutex mutex;
    // unique_ptr keeps each class at a fixed address: records point at their class.
    std::map<std::string, std::unique_ptr<WindowClass>> classes;
    bool builtinsDone = false;
};

ClassRegistry& registry()
{
    // Allocated and not deleted, so the table still works for code that runs during static
    // destruction at exit.
    static ClassRegistry* r = new ClassRegistry;
    return *r;
}

void ensureBuiltins()
{
    static std::once_flag once;
    std::call_once(once, [] {
        registerDialogClass();
        registerButtonClass();
        registerStaticClass();
        registerEditClass();
        registerComboBoxClass();
        registerTrackbarClass();
        registerListViewClasses();
        WindowClass plain;
        plain.name = "KivWidget";
        plain.proc = &DefWindowProc;
        plain.createWidget = &createPlainWidget;
        registerWindowClass(plain);
    });
}

} // namespace

const WindowClass* findWindowClass(const std::string& name)
{
    // Must come before the lock: the registrations take the same mutex, which is not recursive.
    ensureBuiltins();
    ClassRegistry& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.classes.find(lower(name));
    if (it == r.classes.end()) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    return it->second.get();
}

bool registerWindowClass(const WindowClass& windowClass)
{
    ClassRegistry& r = registry();
    std::lock_guard lock(r.mutex);
    std::string key = lower(windowClass.name);
    if (key.empty() || r.classes.count(key))
        return false;
    // Stores a copy, so the caller may pass a temporary.
    r.classes.emplace(key, std::make_unique<WindowClass>(windowClass));
    return true;
}

bool unregisterWindowClass(const std::string& name)
{
    // Classes stay allocated (windows may still point at them); only the name is released.
    ClassRegistry& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.classes.find(lower(name));
    if (it == r.classes.end())
        return false;
    static std::vector<std::unique_ptr<WindowClass>>* retired = new std::vector<std::unique_ptr<WindowClass>>;
    // Move the object out before the erase, which would otherwise destroy it.
    retired->push_back(std::move(it->second));
    r.classes.erase(it);
    return true;
}

WORD RegisterClass(const WNDCLASS* wndClass)
{
    if (!wndClass || !wndClass->lpszClassName || !wndClass->lpfnWndProc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Puts the built-in names in first, so a program class called "kivwidget" is refused as a
    // duplicate and cannot take that name ahead of them.
    ensureBuiltins();
    WindowClass c;
    c.name = wndClass->lpszClassName;
    c.proc = wndClass->lpfnWndProc;
    c.style = wndClass->style;
    c.createWidget = &createPlainWidget;
    if (!registerWindowClass(c)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    // Atoms count up from here: 0xC000, then 0xC001. Lookup goes by name, not by atom.
    static std::atomic<WORD> nextAtom{0xC000};
    return nextAtom++;
}

BOOL UnregisterClass(const char* className, HINSTANCE)
{
    if (!className || !unregisterWindowClass(className)) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    return TRUE;
}
