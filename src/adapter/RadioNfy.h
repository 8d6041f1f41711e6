#pragma once
// A change of the radio's state.

#include "adapter/CommonNfy.h"

class CRadioNfy : public CCommonNfy
{
    DECLARE_DYNAMIC(CRadioNfy)
public:
    explicit CRadioNfy(bool radioOn = false) : m_radioOn(radioOn) {}
    CRadioNfy* Clone() const override;

    bool m_radioOn = false;
};
