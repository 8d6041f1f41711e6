/*
 * Owns one graphics handle from a successful Attach until Detach, DeleteObject or the destructor
 * gives it up.
 */
#include "platform/GdiObject.h"

#include "GdiTemporaries.h"

#include <utility>

IMPLEMENT_DYNAMIC(CGdiObject, CObject)

CGdiObject::~CGdiObject()
{
    DeleteObject();
}

BOOL CGdiObject::Attach(HGDIOBJ object)
{
    if (m_hObject || !object)
        return FALSE;
    m_hObject = object;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach()
{
    return std::exchange(m_hObject, nullptr);
}

BOOL CGdiObject::DeleteObject()
{
    if (!m_hObject)
        return FALSE;
    // Detach empties the member before the handle is freed, so a later call or the destructor
    // finds nothing to free.
    return ::DeleteObject(Detach());
}

int CGdiObject::GetObject(int size, void* out) const
{
    return m_hObject ? ::GetObject(m_hObject, size, out) : 0;
}

CGdiObject* CGdiObject::FromHandle(HGDIOBJ object)
{
    return temporaryWrapper<CGdiObject>(object);
}
