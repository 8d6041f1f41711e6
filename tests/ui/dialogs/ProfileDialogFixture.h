#pragma once
// What the tests of the profile dialogs start from: the toolkit, the real resource library (the
// dialogs' own templates and texts), the simulated adapter in test mode with one open handle,
// message boxes answered at once and recorded, and helpers that act on a dialog as its user does.

#include "BssRecordBuilder.h"
#include "DialogUser.h"
#include "LoopStep.h"
#include "ResourceModuleScope.h"
#include "Toolkit.h"

#include "app/MessageText.h"
#include "networks/BssEntry.h"
#include "networks/Ssid.h"
#include "platform/Controls.h"
#include "platform/Dialog.h"
#include "platform/MessageBox.h"
#include "platform/MessageQueue.h"
#include "platform/TestInput.h"
#include "platform/Window.h"

#include "qalapi_sim.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dialog_tests {

using namespace test_support::dialog_user;

class Toolkit : public test_support::Toolkit
{
public:
    Toolkit() : test_support::Toolkit("kiv_profile_dialogs_test") {}
};

// One access point as a scan reports it.
struct ApSpec
{
    std::array<std::uint8_t, 6> bssid{0x00, 0x40, 0x96, 0xa1, 0x00, 0x01};
    std::int8_t signal = 80; // 113 is 100 %
    std::uint8_t channel = 6;
    std::uint16_t capability = BSS_CAPABILITY_ESS;
    bool wpa = false;
    std::optional<std::string> name = std::string("Office");
};

inline CBssEntry MakeAp(const ApSpec& spec)
{
    testing_bss::ApFields fields;
    fields.bssid = spec.bssid;
    fields.signal = spec.signal;
    fields.channel = spec.channel;
    fields.capability = spec.capability;
    fields.wpa = spec.wpa;
    fields.ssid = spec.name;
    fields.country.clear();
    const std::vector<std::uint8_t> record = testing_bss::BuildBssRecord(fields);
    return CBssEntry(record.data());
}

inline CSsid MakeNetwork(std::initializer_list<ApSpec> specs)
{
    CSsid network;
    for (const ApSpec& spec : specs) {
        network.AddOrUpdate(MakeAp(spec));
    }
    return network;
}

// Fields of the library's records sit at unaligned offsets, and an assertion binds references
// to its arguments: hand it a copy.
template <class T>
T Copy(T value)
{
    return value;
}

// The message a box showed, with the exclamation icon every input check uses.
struct Shown
{
    std::string text;
    bool exclamation = false;
    bool operator==(const Shown&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Shown& shown)
{
    return out << '"' << shown.text << '"' << (shown.exclamation ? " (!)" : "");
}

// Message `id` of the resource library as an input check shows it.
inline Shown Message(UINT id)
{
    return Shown{LoadMessageText(id), true};
}

class ProfileDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(qalSimReset(), eQALAPI_STATUS_SUCCESS);
        ASSERT_EQ(qalOpenAdapter(0, &m_adapter), eQALAPI_STATUS_SUCCESS);
        m_resources = std::make_unique<ResourceModuleScope>("kivres.so");
        MessageBoxSeam::enable();
        MessageBoxSeam::takeCalls();
    }
    void TearDown() override
    {
        MessageBoxSeam::disable();
        m_resources.reset();
        qalCloseAdapter(m_adapter);
        qalSimReset();
    }

    // Runs `dialog` modally; `step` runs inside its loop, once the dialog and its controls are
    // up, and must end it (or make a click that does). A dialog the step leaves open fails the
    // test and is ended, so that a test never waits for a dialog nobody closes.
    static INT_PTR RunModal(CDialog& dialog, const std::function<void()>& step)
    {
        std::unique_ptr<LoopStep> leftOpen;
        const LoopStep inLoop([&] {
            step();
            leftOpen = std::make_unique<LoopStep>([&dialog] {
                ADD_FAILURE() << "the dialog was left open";
                dialog.EndDialog(IDABORT);
            });
        });
        return dialog.DoModal();
    }

    // Makes the next dialog that `owner` opens run `step` inside its own loop.
    void InNextDialog(HWND owner, std::function<void(HWND dialog)> step)
    {
        m_nested.inNextDialog(owner, std::move(step));
    }

    // The boxes shown since the last call.
    static std::vector<Shown> TakeMessages()
    {
        std::vector<Shown> shown;
        for (const MessageBoxCall& call : MessageBoxSeam::takeCalls()) {
            shown.push_back(Shown{call.text, (call.type & MB_ICONMASK) == MB_ICONEXCLAMATION});
        }
        return shown;
    }

    std::uint32_t m_adapter = 0;
    std::unique_ptr<ResourceModuleScope> m_resources;
    DialogSteps m_nested;
};

} // namespace dialog_tests
