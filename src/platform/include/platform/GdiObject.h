#pragma once
// CGdiObject: the toolkit's owner of one graphics object handle (bitmap, brush, region). The
// object is freed when the CGdiObject is destroyed or DeleteObject is called, unless it was
// detached first. Temporary objects from FromHandle stand for a handle without owning it; they
// live until the thread ends or their handle dies.

#include "platform/BitmapApi.h"
#include "platform/Object.h"

class CGdiObject : public CObject
{
    DECLARE_DYNAMIC(CGdiObject)
public:
    CGdiObject() = default;
    ~CGdiObject() override;
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    HGDIOBJ m_hObject = nullptr;

    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    operator HGDIOBJ() const { return m_hObject; }

    // Takes ownership of `object`; FALSE when this object already holds one or `object` is null.
    BOOL Attach(HGDIOBJ object);
    // Gives up ownership and returns the handle.
    HGDIOBJ Detach();
    // Frees the object held (see ::DeleteObject); FALSE when there is none or freeing fails.
    BOOL DeleteObject();
    int GetObject(int size, void* out) const;

    // A temporary CGdiObject for `object`, or null for a null handle.
    static CGdiObject* FromHandle(HGDIOBJ object);
};
