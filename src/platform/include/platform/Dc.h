#pragma once
// CDC: the toolkit's wrapper of a device-context handle, as message handlers receive it
// (OnEraseBkgnd). Drawing functions come with the graphics part of the platform.

#include "platform/Object.h"
#include "platform/WinTypes.h"

class CDC : public CObject
{
    DECLARE_DYNAMIC(CDC)
public:
    CDC() = default;
    ~CDC() override = default;

    HDC m_hDC = nullptr;

    HDC GetSafeHdc() const { return m_hDC; }
    BOOL Attach(HDC hdc);
    HDC Detach();

    // A wrapper for `hdc` that lives as long as the current message is being handled (null for a
    // null handle).
    static CDC* FromHandle(HDC hdc);
};
