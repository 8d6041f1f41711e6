/*
 * Makes the heap copy that is posted, or null without memory.
 */
#include "adapter/RadioNfy.h"

#include <new>

IMPLEMENT_DYNAMIC(CRadioNfy, CCommonNfy)

CRadioNfy* CRadioNfy::Clone() const
{
    return new (std::nothrow) CRadioNfy(*this);
}
