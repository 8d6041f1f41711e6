/*
 * Installs a throwing new-handler on construction and puts the displaced one back on destruction.
 */
#include "app/NewHandlerScope.h"

CNewHandlerScope::CNewHandlerScope()
    : m_previous(std::set_new_handler(&CNewHandlerScope::OnAllocationFailure))
{}

CNewHandlerScope::~CNewHandlerScope()
{
    std::set_new_handler(m_previous);
}

void CNewHandlerScope::OnAllocationFailure()
{
    throw bad_allocation();
}
