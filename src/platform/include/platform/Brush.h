#pragma once
// CBrush: owns one brush. Brushes here are solid colours (or hollow, from GetStockObject).

#include "platform/GdiObject.h"

class CBrush : public CGdiObject
{
    DECLARE_DYNAMIC(CBrush)
public:
    CBrush() = default;
    // A solid brush; raises CResourceException when it cannot be made.
    explicit CBrush(COLORREF colour);
    ~CBrush() override = default;

    operator HBRUSH() const { return reinterpret_cast<HBRUSH>(m_hObject); }
    using CGdiObject::Attach;
    BOOL Attach(HBRUSH brush) { return CGdiObject::Attach(reinterpret_cast<HGDIOBJ>(brush)); }
    static CBrush* FromHandle(HBRUSH brush);

    BOOL CreateSolidBrush(COLORREF colour);
    // The system's brush for a system colour (COLOR_BTNFACE, ...), which follows the desktop's
    // palette.
    BOOL CreateSysColorBrush(int index);
};
