#pragma once
// CAboutDlg: the about box (template 155). Its title line is the application's title (string
// 1002), string 3014 and the program's product version as its executable's version information
// gives it ("0.1.0.0"); its second line is string 1003; and a two-column list names the adapter:
// its hardware address, its firmware version and name, its device identifiers and its hardware
// version (labels 3070, 3015, 3071, 3072), from the adapter library's NIC information.
//
// Everything is gathered when the box is constructed, and the constructor raises when something
// is missing: vekutils::win32_error for a missing string or version information,
// vekutils::qalapi_error for a failed qalGetNICInfo (no adapter open, for instance). The box is
// then never shown. Failures while it runs end in its window procedure (DialogGuard.h).

#include "platform/Dialog.h"
#include "platform/ListCtrl.h"

#include <cstdint>
#include <string>

class CAboutDlg : public CDialog
{
public:
    static constexpr UINT kTemplate = 155;
    static constexpr int kInfoList = 1065;
    static constexpr int kTitleLine = 1066;
    static constexpr int kSecondLine = 1067;

    // `adapter` is the session's open adapter handle; `parent` may be null.
    CAboutDlg(std::uint32_t adapter, CWnd* parent);
    ~CAboutDlg() override;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;

private:
    CListCtrl m_infoList;
    std::string m_titleLine;
    std::string m_secondLine;
    std::string m_hardwareAddress;
    std::string m_valueB; // firmware version and name: "1.4.2.0 (QAL firmware)"
    std::string m_valueC; // device identifiers: "0x1a2b,0x0013,0x1a2b,0x0001 (1)"
    std::string m_valueD; // hardware version: "1.0.3"
};
