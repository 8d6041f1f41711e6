/*
 * Offers rectangle functions on plain RECT pointers: each checks for null, and the less simple
 * ones do their arithmetic in a CRect and copy the result back. Null gives FALSE, except in
 * IsRectEmpty, which calls a missing rectangle empty.
 */
#include "platform/RectApi.h"

#include "platform/Rect.h"

BOOL SetRect(RECT* rect, int left, int top, int right, int bottom)
{
    if (!rect)
        return FALSE;
    *rect = RECT{left, top, right, bottom};
    return TRUE;
}

BOOL SetRectEmpty(RECT* rect)
{
    return SetRect(rect, 0, 0, 0, 0);
}

BOOL CopyRect(RECT* destination, const RECT* source)
{
    if (!destination || !source)
        return FALSE;
    *destination = *source;
    return TRUE;
}

BOOL IsRectEmpty(const RECT* rect)
{
    // Inverted rectangles count as empty as well: left 5 with right 5 or right 3 both qualify.
    return !rect || rect->right <= rect->left || rect->bottom <= rect->top;
}

BOOL EqualRect(const RECT* a, const RECT* b)
{
    return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

BOOL PtInRect(const RECT* rect, POINT point)
{
    return rect && CRect(*rect).PtInRect(point);
}

BOOL OffsetRect(RECT* rect, int dx, int dy)
{
    if (!rect)
        return FALSE;
    CRect r(*rect);
    r.OffsetRect(dx, dy);
    *rect = r;
    return TRUE;
}

BOOL InflateRect(RECT* rect, int dx, int dy)
{
    if (!rect)
        return FALSE;
    CRect r(*rect);
    r.InflateRect(dx, dy);
    *rect = r;
    return TRUE;
}

BOOL IntersectRect(RECT* destination, const RECT* a, const RECT* b)
{
    if (!destination || !a || !b)
        return FALSE;
    // The result is built in a local, so `destination` may be the same rectangle as `a` or `b`.
    CRect r;
    BOOL overlap = r.IntersectRect(*a, *b) ? TRUE : FALSE;
    *destination = r;
    return overlap;
}

BOOL UnionRect(RECT* destination, const RECT* a, const RECT* b)
{
    if (!destination || !a || !b)
        return FALSE;
    CRect r;
    BOOL nonEmpty = r.UnionRect(*a, *b) ? TRUE : FALSE;
    *destination = r;
    return nonEmpty;
}
