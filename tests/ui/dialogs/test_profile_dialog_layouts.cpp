// The templates of the profile dialogs at the desktop's font: every control inside the dialog,
// none on top of another (except inside a group box), and no text cut, neither a caption nor what
// a field or a list has to show in full.

#include "ProfileDialogFixture.h"

#include "platform/DcApi.h"
#include "platform/Rect.h"
#include "ui/dialogs/AdvancedDlg.h"
#include "ui/dialogs/PassphraseDlg.h"
#include "ui/dialogs/ProfileEditor.h"

#include <algorithm>
#include <utility>

using namespace dialog_tests;

namespace {

// Creates each profile dialog from its template alone and measures the controls as they are laid
// out. One parameterised test walks the child windows, checks bounds and captions, compares the
// collected rectangles pair by pair, and last tries the sample texts listed for fields and lists.
// A new dialog needs only another LayoutCase at the end. The pixel allowances below are added to
// the measured text width, so raising one makes the check stricter.
const ::testing::Environment* const g_toolkit = ::testing::AddGlobalTestEnvironment(new Toolkit);

// Room that a control needs beside its text, in pixels: a radio button's or check box's mark, a
// push button's bevel, a list's arrow, an edit field's frame.
constexpr int kMarkRoom = 22;
constexpr int kBevelRoom = 10;
constexpr int kArrowRoom = 28;
constexpr int kFrameRoom = 8;

int TextWidth(HWND control, std::string text)
{
    // An ampersand in a caption marks the access key and is not drawn, so it must not count
    // towards the width. The text is taken by value because it is edited here.
    text.erase(std::remove(text.begin(), text.end(), '&'), text.end());
    HDC dc = GetDC(control);
    SIZE size{};
    // A length of -1 means the text runs to its terminating null.
    GetTextExtentPoint32(dc, text.c_str(), -1, &size);
    ReleaseDC(control, dc);
    return size.cx;
}

// The outer width, frame included, which is why the callers add room for frame, bevel or arrow to
// the text.
int Width(HWND control)
{
    RECT r{};
    GetWindowRect(control, &r);
    return r.right - r.left;
}

// Room a caption needs beyond its text, by the kind of control; -1 for controls without one.
int CaptionRoom(HWND control)
{
    const std::string cls = GetClassNameText(control);
    const DWORD style = static_cast<DWORD>(GetWindowLong(control, GWL_STYLE));
    if (cls == "Static") {
        return 0;
    }
    if (cls != "Button") {
        return -1;
    }
    // The button kinds share one window class and differ only in these style bits. Whatever is
    // neither a push button nor a group box is given the room of a check box or radio button.
    switch (style & BS_TYPEMASK) {
    case BS_PUSHBUTTON:
    case BS_DEFPUSHBUTTON:
        return kBevelRoom;
    case BS_GROUPBOX:
        return kBevelRoom;
    default:
        return kMarkRoom;
    }
}

// One template with its sample contents. Each entry pairs a control's id with texts, and a text
// such as "#3004" stands for message 3004 of the resource library.
struct LayoutCase
{
    const char* name;
    UINT templateId;
    // Texts that a field or a list must show whole.
    std::vector<std::pair<int, std::vector<std::string>>> contents;
};

class ProfileDialogLayoutTest : public ProfileDialogTest, public ::testing::WithParamInterface<LayoutCase>
{};

TEST_P(ProfileDialogLayoutTest, NothingIsCutOrCovered)
{
    const LayoutCase& c = GetParam();
    // A plain CDialog is used, so no code of the real dialog class fills, moves or hides a control
    // before it is measured.
    CDialog dlg;
    ASSERT_TRUE(dlg.Create(c.templateId));
    CRect client;
    dlg.GetClientRect(&client);

    std::vector<std::pair<int, CRect>> placed;
    for (HWND child = GetWindow(dlg.m_hWnd, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        const std::string text = GetWindowTextString(child);
        CRect r;
        GetWindowRect(child, &r);
        // Child rectangles arrive in screen coordinates; converted, they can be compared with the
        // client area and with each other.
        dlg.ScreenToClient(&r);
        EXPECT_TRUE(r.left >= client.left && r.top >= client.top && r.right <= client.right &&
                    r.bottom <= client.bottom)
            << "\"" << text << "\" lies outside the dialog";
        const int room = CaptionRoom(child);
        // Edit fields and lists give -1 and are skipped here; what they must hold is tested
        // through `contents`.
        if (room >= 0 && !text.empty()) {
            EXPECT_LE(TextWidth(child, text) + room, Width(child)) << "\"" << text << "\" is cut";
        }
        const bool groupBox = GetClassNameText(child) == "Button" &&
                              (GetWindowLong(child, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX;
        // A group box is meant to enclose other controls, so it stays out of the overlap check,
        // though its bounds and caption were tested above.
        if (!groupBox) {
            placed.emplace_back(GetDlgCtrlID(child), r);
        }
    }
    for (std::size_t i = 0; i < placed.size(); ++i) {
        // Starting at i + 1 takes each pair once and never compares a control with itself.
        for (std::size_t j = i + 1; j < placed.size(); ++j) {
            CRect overlap;
            // Controls that merely touch pass: a right edge at 100 and a left edge at 100 share no
            // area, and IntersectRect reports false.
            EXPECT_FALSE(overlap.IntersectRect(placed[i].second, placed[j].second))
                << "controls " << placed[i].first << " and " << placed[j].first << " overlap";
        }
    }

    for (const auto& [id, texts] : c.contents) {
        HWND field = dlg.GetDlgItemHandle(id);
        ASSERT_NE(field, nullptr) << id;
        const int room = GetClassNameText(field) == "ComboBox" ? kArrowRoom : kFrameRoom;
        for (std::string text : texts) {
            // "#3004" becomes 3004 and then that message's text. front() needs a character, so a
            // sample must not be empty.
            if (text.front() == '#') {
                text = LoadMessageText(static_cast<UINT>(std::stoi(text.substr(1))));
            }
            EXPECT_LE(TextWidth(field, text) + room, Width(field))
                << "\"" << text << "\" does not fit " << id;
        }
    }
    dlg.DestroyWindow();
}

// 26 hexadecimal digits at 4 bits each make 104 bits, the longest key the fields have to show.
const std::string k104BitKey = "0123456789abcdef0123456789";

// The Advanced template lists no contents, so for it only bounds, captions and overlaps are
// checked.
INSTANTIATE_TEST_SUITE_P(Templates, ProfileDialogLayoutTest,
                         ::testing::Values(LayoutCase{"ProfileEditor",
                                                      CProfileEditor::kTemplate,
                                                      {{1025, {"Thirty-two characters of a name."}},
                                                       {1026, {"#3004", "00-40-96-a1-00-01 (100%)"}},
                                                       {1027, {"#3005", "#3006", "#3007"}},
                                                       {1028, {"#3078", "200"}},
                                                       {1029, {"#3034", "#3035"}},
                                                       {1030, {"#3036", "#3037"}},
                                                       {1031, {k104BitKey, "********************"}},
                                                       {1034, {k104BitKey}},
                                                       {1037, {k104BitKey}},
                                                       {1040, {k104BitKey}}}},
                                           LayoutCase{"Passphrase",
                                                      CPassphraseDlg::kTemplate,
                                                      {{1072, {"#3080", "#3081"}},
                                                       {1073, {"sixteen letters!"}},
                                                       {1074, {k104BitKey}},
                                                       {1075, {"4"}}}},
                                           LayoutCase{"Advanced", CAdvancedDlg::kTemplate, {}}),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) {
                             // The name becomes part of the test's name, so it has to be unique
                             // and made of letters, digits or underscores.
                             return std::string(info.param.name);
                         });

} // namespace
