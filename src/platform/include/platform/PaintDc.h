#pragma once
// CPaintDC: BeginPaint on construction, EndPaint on destruction; for WM_PAINT handlers.

#include "platform/Dc.h"
#include "platform/Wnd.h"

class CPaintDC : public CDC
{
    DECLARE_DYNAMIC(CPaintDC)
public:
    // Raises CResourceException when the window has no DC to give.
    explicit CPaintDC(CWnd* wnd);
    ~CPaintDC() override;

    PAINTSTRUCT m_ps{};

protected:
    HWND m_hWnd = nullptr;
};
