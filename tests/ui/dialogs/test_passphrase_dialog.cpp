// The passphrase dialog and its passphrase field: keys shown while the user types, the size and
// the key to show, what OK hands back, and the field's limit and click.

#include "ProfileDialogFixture.h"

#include "platform/AccessibilityProbe.h"
#include "profiles/WepKeys.h"
#include "ui/dialogs/PassphraseDlg.h"

#include <vector>

using namespace dialog_tests;

namespace {

// Types, pastes and clicks in the passphrase dialog from inside its modal loop and compares the
// key it shows, and what GetResult returns after OK, with generated or fixed keys. The dialog
// keeps four keys for one passphrase: typing or a new size generates them, while the key list only
// picks which one is visible. Text set without typing is taken up at the next new size or at OK.
// Lists and key indexes count from 0, though the key list reads 1 to 4.
const ::testing::Environment* const g_toolkit = ::testing::AddGlobalTestEnvironment(new Toolkit);

using Dlg = CPassphraseDlg;

// Key `index` (0 to 3) of the keys generated from `passphrase`, in hexadecimal.
std::string KeyOf(const std::string& passphrase, int bits, int index)
{
    WepKeySet keys{};
    GenerateWepKeys(passphrase, bits == 104 ? kWepGenerate104 : kWepGenerate40, keys);
    // The keys lie 13 bytes apart at either size, so key 2 starts at byte 26 even when only 40
    // bits of it count. The text has 10 digits for 40 bits and 26 for 104.
    return KeyToHex(keys.data() + index * 13, bits);
}

using PassphraseDialogTest = ProfileDialogTest;

TEST_F(PassphraseDialogTest, EveryTypedCharacterShowsTheKeyOfThePassphraseSoFar)
{
    // The third argument is the index of the key to show, so 1 means the second key, the same
    // index given to KeyOf below.
    Dlg dlg("", 40, 1, nullptr);
    RunModal(dlg, [&] {
        HWND d = dlg.m_hWnd;
        EXPECT_EQ(Text(d, Dlg::kKeyField), "");
        const std::string passphrase = "badpw";
        std::vector<std::string> shown;
        for (std::size_t n = 1; n <= passphrase.size(); ++n) {
            // One character per round, with the key read after each, so a key that lagged behind
            // the typing would show up in the list.
            TypeSlowly(d, Dlg::kPassphraseField, passphrase.substr(n - 1, 1));
            shown.push_back(Text(d, Dlg::kKeyField));
        }
        // The first four expectations come from the same generator as the program's keys; the
        // literal at the end ties the series to a fixed value.
        EXPECT_EQ(shown, (std::vector<std::string>{KeyOf("b", 40, 1), KeyOf("ba", 40, 1), KeyOf("bad", 40, 1),
                                                   KeyOf("badp", 40, 1), "c27236dfb1"}))
            << "the last is the second key others publish for this passphrase";

        // Backspace takes the last character away; with nothing left there is nothing to show.
        for (int n = 0; n < 5; ++n) {
            // Five presses for the five letters of "badpw". The queue is emptied after each one,
            // so the field has caught up before the next.
            SendKeyInput(Item(d, Dlg::kPassphraseField), VK_BACK, "\b");
            AfxPumpMessages();
        }
        EXPECT_EQ(Text(d, Dlg::kPassphraseField), "");
        EXPECT_EQ(Text(d, Dlg::kKeyField), "");
        Click(d, IDOK);
        EXPECT_EQ(TakeMessages(), std::vector<Shown>{Message(2020)});
        EXPECT_TRUE(dlg.IsWindow()) << "OK without a key is refused";
        // The refused OK leaves the loop running, so the step still has to end the dialog.
        Click(d, IDCANCEL);
    });
}

TEST_F(PassphraseDialogTest, TypingInTheMiddleOfThePassphraseGoesOnWhereTheCaretIs)
{
    Dlg dlg("bpw", 40, 0, nullptr);
    RunModal(dlg, [&] {
        HWND d = dlg.m_hWnd;
        HWND field = Item(d, Dlg::kPassphraseField);
        SetFocus(field);
        // Puts the caret after "b" with nothing selected, so "ad" lands between "b" and "pw" and
        // gives "badpw". A field that moved the caret to an end while refreshing the key would
        // produce another order.
        SendMessage(field, EM_SETSEL, 1, 1);
        TypeSlowly(d, Dlg::kPassphraseField, "ad");
        EXPECT_EQ(Text(d, Dlg::kPassphraseField), "badpw");
        EXPECT_EQ(Text(d, Dlg::kKeyField), "02cb778981");
        Click(d, IDCANCEL);
    });
}

TEST_F(PassphraseDialogTest, TheSeventeenthCharacterIsRefused)
{
    Dlg dlg("", 104, 0, nullptr);
    RunModal(dlg, [&] {
        HWND d = dlg.m_hWnd;
        // Sixteen characters fit and the X is the seventeenth. The key must stay that of the first
        // sixteen as well, not only the text.
        TypeSlowly(d, Dlg::kPassphraseField, "0123456789abcdefX");
        EXPECT_EQ(Text(d, Dlg::kPassphraseField), "0123456789abcdef");
        EXPECT_EQ(Text(d, Dlg::kKeyField), KeyOf("0123456789abcdef", 104, 0));
        Click(d, IDCANCEL);
    });
}

TEST_F(PassphraseDialogTest, AClickIntoThePassphraseSelectsItWhole)
{
    Dlg dlg("let me in", 104, 0, nullptr);
    RunModal(dlg, [&] {
        HWND d = dlg.m_hWnd;
        HWND field = Item(d, Dlg::kPassphraseField);
        SetFocus(field);
        // An empty selection at offset 3 to start from, so the full selection found later must
        // come from the click.
        SendMessage(field, EM_SETSEL, 3, 3);
        RECT r{};
        GetClientRect(field, &r);
        SendMouseClick(field, POINT{r.right / 2, r.bottom / 2});
        EXPECT_TRUE(FocusedWithTextSelected(d, Dlg::kPassphraseField));
        // What the user types next replaces the old passphrase.
        TypeSlowly(d, Dlg::kPassphraseField, "badpw");
        EXPECT_EQ(Text(d, Dlg::kPassphraseField), "badpw");
        Click(d, IDCANCEL);
    });
}

TEST_F(PassphraseDialogTest, ANewSizeGeneratesNewKeysAndAnotherKeyOnlyShowsIt)
{
    Dlg dlg("badpw", 40, 0, nullptr);
    RunModal(dlg, [&] {
        HWND d = dlg.m_hWnd;
        EXPECT_EQ(Text(d, Dlg::kKeyField), "02cb778981") << "an earlier passphrase shows its keys at once";

        // A change without a typed character (pasting) generates nothing yet: the key list shows
        // the keys of the old passphrase, a new size generates those of the new one.
        SetDlgItemText(d, Dlg::kPassphraseField, "let me in");
        // Index 3 is the fourth key, still of "badpw" at 40 bits, although the field already reads
        // "let me in".
        Pick(d, Dlg::kKeyList, 3);
        EXPECT_EQ(Text(d, Dlg::kKeyField), "a804571cc0");
        // The new size reads the field and generates 104-bit keys from it. The key index stays 3,
        // so this is the fourth key of the new passphrase.
        Pick(d, Dlg::kSizeList, 1);
        EXPECT_EQ(Text(d, Dlg::kKeyField), "f39c5eee4ddcf242a34cc26f99");
        Pick(d, Dlg::kKeyList, 0);
        EXPECT_EQ(Text(d, Dlg::kKeyField), "8deeb02401bbe30372362eb214");
        Click(d, IDOK);
    });
    WepKeySet keys{};
    // Starting values that no accepted result can have, so an output GetResult left alone would
    // fail the checks.
    int bits = 0;
    int index = -1;
    std::string passphrase;
    dlg.GetResult(keys, bits, index, passphrase);
    EXPECT_EQ(bits, 104);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(passphrase, "let me in");
    // The second key was never picked at this size, so finding it shows that GetResult returns the
    // whole set and not just the visible key.
    EXPECT_EQ(KeyToHex(keys.data() + 13, 104), "2fa68ec393526a668babca7813");
}

TEST_F(PassphraseDialogTest, OkHandsBackTheKeysOfThePassphraseInTheField)
{
    // Typed, then changed without a typed character: pasted over, or emptied with Delete.
    const struct
    {
        const char* name;
        std::string pasted;
    } cases[] = {{"pasted", "let me in"}, {"emptied", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const bool accepted = !c.pasted.empty();
        Dlg dlg("", 104, 2, nullptr);
        const INT_PTR result = RunModal(dlg, [&] {
            HWND d = dlg.m_hWnd;
            // Leaves the keys of "abc" in the dialog, so handing back stale keys would be noticed
            // in either case.
            TypeSlowly(d, Dlg::kPassphraseField, "abc");
            if (accepted) {
                SetDlgItemText(d, Dlg::kPassphraseField, c.pasted.c_str());
            } else {
                Type(d, Dlg::kPassphraseField, "");
            }
            Click(d, IDOK);
            // With the field empty, OK clears the key of "abc" and refuses, so the step cancels to
            // leave the loop.
            if (!accepted) {
                EXPECT_EQ(Text(d, Dlg::kKeyField), "") << "no key is shown for no passphrase";
                Click(d, IDCANCEL);
            }
        });
        if (!accepted) {
            EXPECT_EQ(result, IDCANCEL);
            EXPECT_EQ(TakeMessages(), std::vector<Shown>{Message(2020)});
            continue;
        }
        EXPECT_EQ(result, IDOK);
        WepKeySet keys{};
        int bits = 0;
        int index = -1;
        std::string passphrase;
        dlg.GetResult(keys, bits, index, passphrase);
        EXPECT_EQ(passphrase, c.pasted);
        EXPECT_EQ(index, 2);
        // The first key of "let me in" at 104 bits, although index 2 was on show: the index
        // travels separately and does not reorder the set.
        EXPECT_EQ(KeyToHex(keys.data(), 104), "8deeb02401bbe30372362eb214");
    }
}

TEST_F(PassphraseDialogTest, ItOpensOnTheProfilesSizeAndDefaultKey)
{
    // Size 0 and key -1, a profile with neither, open on the first entry of each list. Key 7 is
    // beyond the four and falls back to the first, while its size of 104 is kept.
    const struct
    {
        int bits;
        int keyIndex;
        int sizeShown;
        int keyShown;
    } cases[] = {{0, -1, 0, 0}, {40, 3, 0, 3}, {104, 1, 1, 1}, {104, 7, 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.bits << " bits, key " << c.keyIndex);
        Dlg dlg("", c.bits, c.keyIndex, nullptr);
        RunModal(dlg, [&] {
            HWND d = dlg.m_hWnd;
            EXPECT_EQ(Entries(d, Dlg::kSizeList),
                      (std::vector<std::string>{LoadMessageText(3080), LoadMessageText(3081)}));
            EXPECT_EQ(Entries(d, Dlg::kKeyList), (std::vector<std::string>{"1", "2", "3", "4"}));
            EXPECT_EQ(Selection(d, Dlg::kSizeList), c.sizeShown);
            EXPECT_EQ(Selection(d, Dlg::kKeyList), c.keyShown);
            Click(d, IDCANCEL);
        });
    }
}

TEST_F(PassphraseDialogTest, EveryFieldIsNamedForAScreenReader)
{
    Dlg dlg("", 40, 0, nullptr);
    RunModal(dlg, [&] {
        HWND d = dlg.m_hWnd;
        // The names are compared with their colons, exactly as a screen reader would be given
        // them.
        EXPECT_EQ(GetAccessibleName(Item(d, Dlg::kSizeList)), "Key size:");
        EXPECT_EQ(GetAccessibleName(Item(d, Dlg::kPassphraseField)), "Passphrase:");
        EXPECT_EQ(GetAccessibleName(Item(d, Dlg::kKeyList)), "Key to show:");
        EXPECT_EQ(GetAccessibleName(Item(d, Dlg::kKeyField)), "Key:");
        Click(d, IDCANCEL);
    });
}

} // namespace
