#pragma once
// The adapter's two traffic counters, formatted for display.

#include "adapter/CommonNfy.h"

#include <string>
#include <utility>

class CStatsNfy : public CCommonNfy
{
    DECLARE_DYNAMIC(CStatsNfy)
public:
    CStatsNfy() = default;
    CStatsNfy(std::string counter55Text, std::string counter22Text)
        : m_counter55Text(std::move(counter55Text)), m_counter22Text(std::move(counter22Text))
    {}
    CStatsNfy* Clone() const override;

    std::string m_counter55Text; // the counter the library reports under code 55
    std::string m_counter22Text; // the counter the library reports under code 22
};
