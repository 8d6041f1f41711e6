#pragma once
// The root of the toolkit's class tree: objects that know their class at run time.
//
// A class that wants run-time class information puts DECLARE_DYNAMIC(ClassName) in its body and
// IMPLEMENT_DYNAMIC(ClassName, BaseName) in its source file (DECLARE_DYNCREATE/IMPLEMENT_DYNCREATE
// when CRuntimeClass::CreateObject should be able to make one). IsKindOf and DYNAMIC_DOWNCAST then
// answer class questions without the compiler's RTTI, along the chain that the macros record.

#include "platform/WinTypes.h"

class CObject;
class CArchive;

struct CRuntimeClass
{
    const char* m_lpszClassName;
    int m_nObjectSize;
    const CRuntimeClass* m_pBaseClass; // null for CObject
    CObject* (*m_pfnCreateObject)();   // null unless the class is DYNCREATE

    // True when this class is `base` or derives from it.
    BOOL IsDerivedFrom(const CRuntimeClass* base) const;
    // A new object of the class (operator new), or null when the class cannot be created that way.
    CObject* CreateObject() const;
};

class CObject
{
public:
    virtual ~CObject() = default;

    virtual const CRuntimeClass* GetRuntimeClass() const;
    static const CRuntimeClass* GetThisClass();

    // True when this object's class is `cls` or derives from it; false for a null `cls`.
    BOOL IsKindOf(const CRuntimeClass* cls) const;

    // Persistence hook; objects of this program are never archived, so the default does nothing.
    virtual void Serialize(CArchive& archive);

protected:
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
};

#define RUNTIME_CLASS(className) (className::GetThisClass())

#define DECLARE_DYNAMIC(className)                                                                           \
public:                                                                                                      \
    static const CRuntimeClass* GetThisClass();                                                              \
    const CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(className)                                                                         \
    DECLARE_DYNAMIC(className)                                                                               \
    static CObject* CreateObject();

#define KIV_IMPLEMENT_RUNTIMECLASS(className, baseClassName, pfnNew)                                         \
    const CRuntimeClass* className::GetThisClass()                                                           \
    {                                                                                                        \
        static const CRuntimeClass runtimeClass{#className, static_cast<int>(sizeof(className)),             \
                                                RUNTIME_CLASS(baseClassName), pfnNew};                       \
        return &runtimeClass;                                                                                \
    }                                                                                                        \
    const CRuntimeClass* className::GetRuntimeClass() const                                                  \
    {                                                                                                        \
        return className::GetThisClass();                                                                    \
    }

#define IMPLEMENT_DYNAMIC(className, baseClassName)                                                          \
    KIV_IMPLEMENT_RUNTIMECLASS(className, baseClassName, nullptr)

#define IMPLEMENT_DYNCREATE(className, baseClassName)                                                        \
    CObject* className::CreateObject()                                                                       \
    {                                                                                                        \
        return new className;                                                                                \
    }                                                                                                        \
    KIV_IMPLEMENT_RUNTIMECLASS(className, baseClassName, &className::CreateObject)

// `object` when it is of class `cls` (or derived), else null. Accepts null.
CObject* AfxDynamicDownCast(const CRuntimeClass* cls, CObject* object);
const CObject* AfxDynamicDownCast(const CRuntimeClass* cls, const CObject* object);

// The object as a className*, or null when it is not one.
#define DYNAMIC_DOWNCAST(className, object)                                                                  \
    static_cast<className*>(AfxDynamicDownCast(RUNTIME_CLASS(className), (object)))

// The object as a className* where the caller knows it is one (no check).
#define STATIC_DOWNCAST(className, object) (static_cast<className*>(object))
