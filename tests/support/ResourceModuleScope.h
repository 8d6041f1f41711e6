/*
 * The constructor remembers the current resource handle and installs the loaded module's; the
 * destructor undoes both. The handle is shared state, so nested scopes must end in reverse order.
 */
#pragma once
// Makes a resource module of the test build the current resource module for one scope.

#include "platform/Modules.h"
#include "platform/Resources.h"

#include <gtest/gtest.h>

class ResourceModuleScope
{
public:
    explicit ResourceModuleScope(const char* name) : m_previous(AfxGetResourceHandle())
    {
        m_module = LoadLibrary(name);
        EXPECT_NE(m_module, nullptr) << "resource module " << name << " did not load";
        AfxSetResourceHandle(m_module);
    }
    ~ResourceModuleScope()
    {
        // Restored before the module is freed, so the current handle never names an unloaded
        // module.
        AfxSetResourceHandle(m_previous);
        if (m_module != nullptr) {
            FreeLibrary(m_module);
        }
    }
    ResourceModuleScope(const ResourceModuleScope&) = delete;
    ResourceModuleScope& operator=(const ResourceModuleScope&) = delete;

private:
    HINSTANCE m_previous = nullptr;
    HMODULE m_module = nullptr;
};
