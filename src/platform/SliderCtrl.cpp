#include "platform/SliderCtrl.h"

IMPLEMENT_DYNAMIC(CSliderCtrl, CWnd)

namespace {

BOOL createControl(CWnd& wnd, const char* className, const char* text, DWORD style, const RECT& rect,
                   CWnd* parent, UINT id)
{
    return wnd.CreateEx(0, className, text, style | WS_CHILD, rect.left, rect.top, rect.right - rect.left,
                        rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr,
                        reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(id)));
}

} // namespace

BOOL CSliderCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return createControl(*this, "msctls_trackbar32", "", style, rect, parent, id);
}
