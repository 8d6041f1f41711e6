/*
 * Gives a RECT value semantics and integer arithmetic for window layout. The class adds no fields
 * of its own, so its pointer conversions hand out the object itself, and writes through them
 * change it. Nothing puts swapped edges in order: sizes may turn negative, and the emptiness test
 * that the combining methods rely on treats such a rectangle as empty.
 */
#pragma once
// CRect: a RECT with the conveniences that window code uses. Right and bottom are exclusive, as in
// Win32: a rectangle (0, 0, 10, 10) is 10 pixels wide.

#include "platform/Point.h"
#include "platform/WinTypes.h"

#include <algorithm>

class CRect : public RECT
{
public:
    CRect() : RECT{0, 0, 0, 0} {}
    CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
    CRect(const RECT& r) : RECT(r) {}
    CRect(const POINT& topLeft, const POINT& bottomRight)
        : RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y}
    {}

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CPoint TopLeft() const { return CPoint(left, top); }
    CPoint BottomRight() const { return CPoint(right, bottom); }
    // Integer division drops the fraction toward zero: edges 0 and 5 give 2, edges -5 and 0 give
    // -2.
    CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }
    bool IsRectEmpty() const { return right <= left || bottom <= top; }
    // Stricter than IsRectEmpty: (5, 5, 5, 5) is empty but not null.
    bool IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    bool PtInRect(const POINT& p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }

    void SetRect(int l, int t, int r, int b) { *this = CRect(l, t, r, b); }
    void SetRectEmpty() { *this = CRect(); }
    void OffsetRect(int dx, int dy)
    {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
    }
    void InflateRect(int dx, int dy)
    {
        left -= dx;
        right += dx;
        top -= dy;
        bottom += dy;
    }
    // Deflating too far crosses the edges: a width of 10 deflated by 6 becomes -2, which counts as
    // empty.
    void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
    void MoveToXY(int x, int y) { OffsetRect(x - left, y - top); }

    // The overlap of a and b; empty (all zero) and false when they do not overlap.
    bool IntersectRect(const RECT& a, const RECT& b)
    {
        // Built apart from *this, so a or b may be this rectangle. Ranges 0..10 and 10..20 only
        // touch: left and right both become 10, hence no overlap.
        CRect r(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom));
        if (r.IsRectEmpty()) {
            SetRectEmpty();
            return false;
        }
        *this = r;
        return true;
    }
    // The smallest rectangle holding both; an empty input is ignored.
    bool UnionRect(const RECT& a, const RECT& b)
    {
        CRect ra(a), rb(b);
        if (ra.IsRectEmpty()) {
            *this = rb;
        } else if (rb.IsRectEmpty()) {
            *this = ra;
        } else {
            *this = CRect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                          std::max(a.bottom, b.bottom));
        }
        // False only when both inputs were empty; *this then holds b's coordinates, not
        // necessarily zeros.
        return !IsRectEmpty();
    }

    bool operator==(const RECT& other) const
    {
        return left == other.left && top == other.top && right == other.right && bottom == other.bottom;
    }
    operator RECT*() { return this; }
    operator const RECT*() const { return this; }
};
