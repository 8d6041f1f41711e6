/*
 * Makes brushes from a solid colour or a system colour index, passing each handle to Attach, whose
 * result becomes the return value.
 */
#include "platform/Brush.h"

#include "GdiTemporaries.h"
#include "platform/DcApi.h"
#include "platform/Exceptions.h"
#include "platform/SysColor.h"

IMPLEMENT_DYNAMIC(CBrush, CGdiObject)

CBrush::CBrush(COLORREF colour)
{
    // A constructor cannot return FALSE, so failure is thrown.
    if (!CreateSolidBrush(colour))
        AfxThrowResourceException();
}

CBrush* CBrush::FromHandle(HBRUSH brush)
{
    return temporaryWrapper<CBrush>(asGdi(brush));
}

BOOL CBrush::CreateSolidBrush(COLORREF colour)
{
    return Attach(::CreateSolidBrush(colour));
}

BOOL CBrush::CreateSysColorBrush(int index)
{
    return Attach(::GetSysColorBrush(index));
}
