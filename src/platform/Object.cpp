/*
 * Implements run-time type checks over a linked chain of class descriptors. IsKindOf starts at the
 * descriptor from GetRuntimeClass and IsDerivedFrom follows the base pointers; both down-casts
 * rest on IsKindOf and give null on a mismatch.
 */
#include "platform/Object.h"

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const
{
    // Descriptors match by address, not by name, and a class counts as derived from itself.
    for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass)
        if (c == base)
            return TRUE;
    return FALSE;
}

CObject* CRuntimeClass::CreateObject() const
{
    return m_pfnCreateObject ? m_pfnCreateObject() : nullptr;
}

const CRuntimeClass* CObject::GetThisClass()
{
    static const CRuntimeClass runtimeClass{"CObject", static_cast<int>(sizeof(CObject)), nullptr, nullptr};
    return &runtimeClass;
}

const CRuntimeClass* CObject::GetRuntimeClass() const
{
    return CObject::GetThisClass();
}

BOOL CObject::IsKindOf(const CRuntimeClass* cls) const
{
    return cls && GetRuntimeClass()->IsDerivedFrom(cls);
}

void CObject::Serialize(CArchive&) {}

CObject* AfxDynamicDownCast(const CRuntimeClass* cls, CObject* object)
{
    return object && object->IsKindOf(cls) ? object : nullptr;
}

const CObject* AfxDynamicDownCast(const CRuntimeClass* cls, const CObject* object)
{
    return object && object->IsKindOf(cls) ? object : nullptr;
}
