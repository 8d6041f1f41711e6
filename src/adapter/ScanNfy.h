#pragma once
// The access points of one scan result, in the order the library reported them.

#include "adapter/CommonNfy.h"
#include "networks/BssEntry.h"

#include <vector>

class CScanNfy : public CCommonNfy
{
    DECLARE_DYNAMIC(CScanNfy)
public:
    CScanNfy() = default;
    CScanNfy* Clone() const override;

    std::vector<CBssEntry> m_entries;
};
