#pragma once
// The adapter's connection as the main window shows it, every text ready to show. A
// notification for "not connected" has every text empty; its signal is then not used.

#include "adapter/CommonNfy.h"

#include <cstdint>
#include <string>

class CConnNfy : public CCommonNfy
{
    DECLARE_DYNAMIC(CConnNfy)
public:
    CConnNfy() = default;
    CConnNfy* Clone() const override;

    std::string m_secondText;         // the second name of the connection (row 2)
    std::string m_authenticationText; // by the authentication code
    std::string m_addressText;        // MacToText of the access point's address
    std::string m_row3NumberText;     // "%u" of the row-3 number
    std::string m_securityText;       // by the security code
    std::string m_networkTypeText;    // by the network-type code
    std::int8_t m_signal = 0;         // 113 stands for 100 %
    std::string m_rate2Text;          // "%.1f <unit>"
    std::string m_networkName;        // empty: shown as no connection
    std::string m_rate1Text;          // "%.1f <unit>"
};
