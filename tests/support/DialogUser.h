#pragma once
// What a user does to a dialog and what a user sees in it, for tests that run dialogs modally:
// clicks, picks in drop-down lists, typing, and the fields' texts and states. Each acts through the
// same messages and input events as the user's own action, so the dialog's handlers all take part.

#include "LoopStep.h"

#include "platform/Controls.h"
#include "platform/HeaderApi.h"
#include "platform/ListViewApi.h"
#include "platform/MessageQueue.h"
#include "platform/TestInput.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace test_support::dialog_user {

// The dialog that `owner` has opened and that runs now.
inline HWND OwnedDialog(HWND owner)
{
    for (HWND top = GetWindow(owner, GW_HWNDFIRST); top != nullptr; top = GetWindow(top, GW_HWNDNEXT)) {
        if (GetWindow(top, GW_OWNER) == owner && GetClassNameText(top) == "#32770") {
            return top;
        }
    }
    return nullptr;
}

// Steps that run inside dialogs that the code under test opens modally: each step runs inside
// the loop of the next dialog that its owner opens, once that dialog and its controls are up.
class DialogSteps
{
public:
    // A step must end its dialog (or make the click that does); one that leaves it open fails the
    // test, and the dialog is cancelled, so that a test never waits for a dialog nobody closes.
    void inNextDialog(HWND owner, std::function<void(HWND dialog)> step)
    {
        m_steps.push_back(std::make_unique<LoopStep>([this, owner, step = std::move(step)] {
            HWND dialog = OwnedDialog(owner);
            ASSERT_NE(dialog, nullptr) << "no dialog opened";
            step(dialog);
            m_steps.push_back(std::make_unique<LoopStep>([dialog] {
                if (IsWindow(dialog) && IsWindowVisible(dialog)) {
                    ADD_FAILURE() << "the dialog was left open";
                    SendMessage(dialog, WM_COMMAND, IDCANCEL, 0);
                }
            }));
        }));
    }

private:
    std::vector<std::unique_ptr<LoopStep>> m_steps;
};

// ---- What the user does --------------------------------------------------------------------

inline HWND Item(HWND dialog, int id)
{
    return GetDlgItem(dialog, id);
}
// Escape, or the close box: the dialog's cancel command.
inline void Cancel(HWND dialog)
{
    SendMessage(dialog, WM_COMMAND, IDCANCEL, 0);
}
// Clicks a button (the toolkit's click, as the mouse or the space bar gives it).
inline void Click(HWND dialog, int id)
{
    SendMessage(Item(dialog, id), BM_CLICK, 0, 0);
}
// Picks entry `index` of a drop-down list: the list selects it and tells the dialog, as a
// pick with the mouse does.
inline void Pick(HWND dialog, int id, int index)
{
    HWND list = Item(dialog, id);
    ASSERT_TRUE(IsWindowEnabled(list)) << "list " << id << " is disabled";
    SendMessage(list, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), CBN_SELENDOK),
                reinterpret_cast<LPARAM>(list));
}
// Replaces the text of a field by typing: select all, then one key per character.
inline void Type(HWND dialog, int id, const std::string& text)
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
inline void TypeSlowly(HWND dialog, int id, const std::string& text)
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

inline std::string Text(HWND dialog, int id)
{
    return GetWindowTextString(Item(dialog, id));
}
inline int Selection(HWND dialog, int id)
{
    return static_cast<int>(SendDlgItemMessage(dialog, id, CB_GETCURSEL, 0, 0));
}
inline std::vector<std::string> Entries(HWND dialog, int id)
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
inline bool Enabled(HWND dialog, int id)
{
    return IsWindowEnabled(Item(dialog, id)) != FALSE;
}
inline bool Checked(HWND dialog, int id)
{
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}
inline bool Shows(HWND dialog, int id)
{
    return (GetWindowLong(Item(dialog, id), GWL_STYLE) & WS_VISIBLE) != 0;
}
// Whether the focus is on the field with its whole text selected.
inline bool FocusedWithTextSelected(HWND dialog, int id)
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

// The text of one cell of a list view.
inline std::string cellOf(HWND list, int row, int column)
{
    char text[256] = {};
    LVITEM item{};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendMessage(list, LVM_GETITEMTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return text;
}

// Every row of a list view, cell by cell.
inline std::vector<std::vector<std::string>> rowsOf(HWND list)
{
    const HWND header = reinterpret_cast<HWND>(SendMessage(list, LVM_GETHEADER, 0, 0));
    const int columns = static_cast<int>(SendMessage(header, HDM_GETITEMCOUNT, 0, 0));
    const int count = static_cast<int>(SendMessage(list, LVM_GETITEMCOUNT, 0, 0));
    std::vector<std::vector<std::string>> rows;
    for (int row = 0; row < count; ++row) {
        std::vector<std::string> cells;
        for (int column = 0; column < columns; ++column)
            cells.push_back(cellOf(list, row, column));
        rows.push_back(std::move(cells));
    }
    return rows;
}

} // namespace test_support::dialog_user
