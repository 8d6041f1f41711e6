/*
 * Fills in one row's attributes, keeping its own copies of both strings, and defines the runtime
 * class data by which DYNAMIC_DOWNCAST recognises items derived from this class.
 */
#include "networks/KivListCtrlItem.h"

IMPLEMENT_DYNAMIC(CKivListCtrlItem, CObject)

CKivListCtrlItem::CKivListCtrlItem(const std::string& name, int security, int channel, bool infrastructure,
                                   const std::string& featureText, bool current, bool hasProfile,
                                   bool inRange)
    : m_channel(channel), m_current(current), m_security(security), m_hasProfile(hasProfile),
      m_inRange(inRange), m_infrastructure(infrastructure), m_featureText(featureText), m_name(name)
{}
