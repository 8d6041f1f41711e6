/*
 * Holds a window's device context for the object's lifetime; a null window passes a null handle to
 * GetDC.
 */
#include "platform/ClientDc.h"

#include "platform/Exceptions.h"

IMPLEMENT_DYNAMIC(CClientDC, CDC)

CClientDC::CClientDC(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : nullptr)
{
    if (!Attach(::GetDC(m_hWnd)))
        AfxThrowResourceException();
}

CClientDC::~CClientDC()
{
    ::ReleaseDC(m_hWnd, Detach());
}
