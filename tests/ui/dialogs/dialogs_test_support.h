#pragma once
// What the tests of the secondary dialogs share: the main dialog's test environment (settings
// folders of the test program's own, the simulated adapter in test mode, the resource library),
// access-point entries built from records that the library's parser reads back, and a few
// looks into a dialog's controls.

#include "BssRecordBuilder.h"
#include "DialogUser.h"
#include "LoopStep.h"
#include "kivdlg_test_fixture.h"

#include "networks/BssEntry.h"
#include "networks/Ssid.h"
#include "platform/HeaderApi.h"
#include "platform/ListViewApi.h"
#include "platform/TestInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dialogs_test {

using test_support::dialog_user::rowsOf;

using testing_bss::ApFields;

inline CBssEntry entry(const ApFields& fields)
{
    const std::vector<std::uint8_t> record = testing_bss::BuildBssRecord(fields);
    return CBssEntry(record.data());
}

// An access point whose address ends in `last` and whose other fields are the builder's own.
inline ApFields accessPoint(std::uint8_t last, const char* ssid = "office", std::int8_t signal = 80)
{
    ApFields fields;
    fields.bssid = {0x00, 0x0a, 0x1b, 0x2c, 0x3d, last};
    fields.ssid = std::string(ssid);
    fields.signal = signal;
    return fields;
}

inline CSsid network(const std::vector<ApFields>& accessPoints)
{
    CSsid result;
    for (const ApFields& fields : accessPoints) {
        result.AddOrUpdate(entry(fields));
    }
    return result;
}

inline HWND headerOf(HWND list)
{
    return reinterpret_cast<HWND>(SendMessage(list, LVM_GETHEADER, 0, 0));
}

class DialogTest : public kivdlg_test::MainDialogTest
{};

} // namespace dialogs_test
