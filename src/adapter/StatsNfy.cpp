/*
 * Copies both counter texts into a new heap object.
 */
#include "adapter/StatsNfy.h"

#include <new>

IMPLEMENT_DYNAMIC(CStatsNfy, CCommonNfy)

CStatsNfy* CStatsNfy::Clone() const
{
    return new (std::nothrow) CStatsNfy(*this);
}
