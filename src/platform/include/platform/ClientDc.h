#pragma once
// CClientDC: GetDC on construction, ReleaseDC on destruction. Like every window DC it draws only
// while its window paints (see DcApi.h); it answers text extents and device capabilities always.

#include "platform/Dc.h"
#include "platform/Wnd.h"

class CClientDC : public CDC
{
    DECLARE_DYNAMIC(CClientDC)
public:
    // Null: the screen. Raises CResourceException when there is no DC to give.
    explicit CClientDC(CWnd* wnd);
    ~CClientDC() override;

protected:
    HWND m_hWnd = nullptr;
};
