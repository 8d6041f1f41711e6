#pragma once
// What the tests of the profile dialogs start from: the toolkit, the real resource library (the
// dialogs' own templates and texts), the simulated adapter in test mode with one open handle,
// message boxes answered at once and recorded, and helpers that act on a dialog as its user does.

#include "BssRecordBuilder.h"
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

    // The dialog that `owner` has opened and that runs now.
    static HWND OwnedDialog(HWND owner)
    {
        for (HWND top = GetWindow(owner, GW_HWNDFIRST); top != nullptr; top = GetWindow(top, GW_HWNDNEXT)) {
            if (GetWindow(top, GW_OWNER) == owner && GetClassNameText(top) == "#32770") {
                return top;
            }
        }
        return nullptr;
    }

    // Makes the next dialog that `owner` opens run `step` inside its own loop.
    void InNextDialog(HWND owner, std::function<void(HWND dialog)> step)
    {
        m_nested.push_back(std::make_unique<LoopStep>([owner, step] {
            HWND dialog = OwnedDialog(owner);
            ASSERT_NE(dialog, nullptr) << "no dialog opened";
            step(dialog);
        }));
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

    // ---- What the user does --------------------------------------------------------------------

    static HWND Item(HWND dialog, int id) { return GetDlgItem(dialog, id); }
    // Clicks a button (the toolkit's click, as the mouse or the space bar gives it).
    static void Click(HWND dialog, int id) { SendMessage(Item(dialog, id), BM_CLICK, 0, 0); }
    // Picks entry `index` of a drop-down list: the list selects it and tells the dialog, as a
    // pick with the mouse does.
    static void Pick(HWND dialog, int id, int index)
    {
        HWND list = Item(dialog, id);
        ASSERT_TRUE(IsWindowEnabled(list)) << "list " << id << " is disabled";
        SendMessage(list, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        SendMessage(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), CBN_SELENDOK),
                    reinterpret_cast<LPARAM>(list));
    }
    // Replaces the text of a field by typing: select all, then one key per character.
    static void Type(HWND dialog, int id, const std::string& text)
    {
        HWND field = Item(dialog, id);
        SetFocus(field);
        SendMessage(field, EM_SETSEL, 0, -1);
        if (text.empty()) {
            SendKeyInput(field, VK_DELETE);
        } else {
            SendTextInput(field, text.c_str());
        }
    }

    // Types `text` at the caret one character at a time, letting the dialog handle what each
    // character tells it before the next one comes.
    static void TypeSlowly(HWND dialog, int id, const std::string& text)
    {
        HWND field = Item(dialog, id);
        SetFocus(field);
        for (char c : text) {
            const char one[2] = {c, '\0'};
            SendTextInput(field, one);
            AfxPumpMessages();
        }
    }

    // ---- What the user sees --------------------------------------------------------------------

    static std::string Text(HWND dialog, int id) { return GetWindowTextString(Item(dialog, id)); }
    static int Selection(HWND dialog, int id)
    {
        return static_cast<int>(SendDlgItemMessage(dialog, id, CB_GETCURSEL, 0, 0));
    }
    static std::vector<std::string> Entries(HWND dialog, int id)
    {
        std::vector<std::string> entries;
        const int count = static_cast<int>(SendDlgItemMessage(dialog, id, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            std::string text(static_cast<std::size_t>(SendDlgItemMessage(dialog, id, CB_GETLBTEXTLEN, i, 0)),
                             '\0');
            SendDlgItemMessage(dialog, id, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text.data()));
            entries.push_back(text);
        }
        return entries;
    }
    static bool Enabled(HWND dialog, int id) { return IsWindowEnabled(Item(dialog, id)) != FALSE; }
    static bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
    static bool Shows(HWND dialog, int id)
    {
        return (GetWindowLong(Item(dialog, id), GWL_STYLE) & WS_VISIBLE) != 0;
    }
    // Whether the focus is on the field with its whole text selected.
    static bool FocusedWithTextSelected(HWND dialog, int id)
    {
        HWND field = Item(dialog, id);
        DWORD start = 1, end = 0;
        SendMessage(field, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        // The selection counts characters, the text is UTF-8.
        DWORD characters = 0;
        for (char c : GetWindowTextString(field)) {
            characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
        }
        return GetFocus() == field && start == 0 && end == characters;
    }

    std::uint32_t m_adapter = 0;
    std::unique_ptr<ResourceModuleScope> m_resources;
    std::vector<std::unique_ptr<LoopStep>> m_nested;
};

} // namespace dialog_tests
