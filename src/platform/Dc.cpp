#include "platform/Dc.h"

#include <map>
#include <memory>

IMPLEMENT_DYNAMIC(CDC, CObject)

BOOL CDC::Attach(HDC hdc)
{
    if (m_hDC || !hdc)
        return FALSE;
    m_hDC = hdc;
    return TRUE;
}

HDC CDC::Detach()
{
    HDC h = m_hDC;
    m_hDC = nullptr;
    return h;
}

CDC* CDC::FromHandle(HDC hdc)
{
    if (!hdc)
        return nullptr;
    // Wrappers are kept per handle; a handle's wrapper is reused as long as the thread runs.
    thread_local std::map<HDC, std::unique_ptr<CDC>> wrappers;
    std::unique_ptr<CDC>& dc = wrappers[hdc];
    if (!dc) {
        dc = std::make_unique<CDC>();
        dc->m_hDC = hdc;
    }
    return dc.get();
}

CDC* AfxDCFromHandle(HDC hdc)
{
    return CDC::FromHandle(hdc);
}
