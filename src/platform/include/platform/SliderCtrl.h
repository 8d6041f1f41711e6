/*
 * Wraps a trackbar window by turning each call into a TBM_ message sent to it. The class keeps no
 * copy of position, range or step sizes, so getters ask the control each time and the window must
 * exist before they are of use. Answers are narrowed to int.
 */
#pragma once
// CSliderCtrl: the trackbar. The user's moves reach the parent as WM_HSCROLL (WM_VSCROLL for
// TBS_VERT) with the TB_ codes of Controls.h; SetPos and SetRange never notify.

#include "platform/Controls.h"
#include "platform/Wnd.h"

class CSliderCtrl : public CWnd
{
    DECLARE_DYNAMIC(CSliderCtrl)
public:
    CSliderCtrl() = default;
    ~CSliderCtrl() override = default;

    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    int GetPos() const { return static_cast<int>(SendMessage(TBM_GETPOS)); }
    // The position is clamped to the range.
    void SetPos(int pos) { SendMessage(TBM_SETPOS, TRUE, pos); }
    void SetRange(int minPos, int maxPos, BOOL redraw = FALSE)
    {
        // Both ends share one lParam and are cut to 16 bits each: 70000 would travel as 4464.
        // SetRangeMin and SetRangeMax pass the whole int, so use them for larger ranges.
        SendMessage(TBM_SETRANGE, static_cast<WPARAM>(redraw),
                    MAKELPARAM(static_cast<WORD>(minPos), static_cast<WORD>(maxPos)));
    }
    void SetRangeMin(int minPos, BOOL redraw = FALSE)
    {
        SendMessage(TBM_SETRANGEMIN, static_cast<WPARAM>(redraw), minPos);
    }
    void SetRangeMax(int maxPos, BOOL redraw = FALSE)
    {
        SendMessage(TBM_SETRANGEMAX, static_cast<WPARAM>(redraw), maxPos);
    }
    int GetRangeMin() const { return static_cast<int>(SendMessage(TBM_GETRANGEMIN)); }
    int GetRangeMax() const { return static_cast<int>(SendMessage(TBM_GETRANGEMAX)); }
    void GetRange(int& minPos, int& maxPos) const
    {
        minPos = GetRangeMin();
        maxPos = GetRangeMax();
    }
    // The frequency travels in wParam, whereas the page and line sizes below go in lParam with
    // wParam 0.
    void SetTicFreq(int freq) { SendMessage(TBM_SETTICFREQ, static_cast<WPARAM>(freq)); }
    // Returns the message's answer, which in Win32 is the previous page size.
    int SetPageSize(int size) { return static_cast<int>(SendMessage(TBM_SETPAGESIZE, 0, size)); }
    int GetPageSize() const { return static_cast<int>(SendMessage(TBM_GETPAGESIZE)); }
    int SetLineSize(int size) { return static_cast<int>(SendMessage(TBM_SETLINESIZE, 0, size)); }
    int GetLineSize() const { return static_cast<int>(SendMessage(TBM_GETLINESIZE)); }
};
