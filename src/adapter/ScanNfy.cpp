/*
 * Copies a scan result with its entries for posting.
 */
#include "adapter/ScanNfy.h"

#include <new>

IMPLEMENT_DYNAMIC(CScanNfy, CCommonNfy)

CScanNfy* CScanNfy::Clone() const
{
    return new (std::nothrow) CScanNfy(*this);
}
