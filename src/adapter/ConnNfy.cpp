/*
 * Clones through the copy constructor, so added fields need no change here.
 */
#include "adapter/ConnNfy.h"

#include <new>

IMPLEMENT_DYNAMIC(CConnNfy, CCommonNfy)

CConnNfy* CConnNfy::Clone() const
{
    return new (std::nothrow) CConnNfy(*this);
}
