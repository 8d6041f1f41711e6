/*
 * Keeps a profile inside a list row and copies its name, security class and mode into the row's
 * own attributes.
 */
#include "profiles/ProfileItem.h"

#include <cstring>
#include <string>

IMPLEMENT_DYNAMIC(CProfileItem, CKivListCtrlItem)

namespace {

// The record's network name; a field without a terminator ends with the field.
std::string SsidText(const QALAPI_PROFILE& data)
{
    return std::string(data.Ssid, ::strnlen(data.Ssid, sizeof data.Ssid));
}

} // namespace

CProfileItem::CProfileItem(const CProfile& profile, bool inRange)
    : CKivListCtrlItem(SsidText(profile.data()), SecurityClassOf(profile.data().WepMode),
                       static_cast<int>(profile.data().Channel), profile.data().NetworkMode == 0,
                       std::string(), false, true, inRange),
      m_profile(profile)
{}

int CProfileItem::GetSignalLevel() const
{
    return m_profile.SignalLevel();
}

void CProfileItem::SetProfile(const CProfile& profile)
{
    // Assigned first, because the attributes below are read from it. The class comes from the
    // profile itself, so it can be 3 for a scanned network, while the constructor derives 0 to 2
    // from WepMode.
    m_profile = profile;
    m_security = m_profile.securityClass();
    m_name = m_profile.Name();
    m_infrastructure = m_profile.data().NetworkMode == 0;
}
