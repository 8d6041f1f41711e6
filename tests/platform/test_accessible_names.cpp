// What a screen reader reads for a dialog's controls and a list's cells: captions without their
// mnemonics, the label before a control that shows no caption, names given on purpose, and cells
// read as their texts or as what their pictures show, after their column's title.

#include "platform/AccessibilityProbe.h"
#include "platform/BitmapApi.h"
#include "platform/Controls.h"
#include "platform/Dialog.h"
#include "platform/ImageListApi.h"
#include "platform/ListCtrl.h"
#include "platform/ListViewTestInput.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <string>

namespace {

DialogTemplate namesTemplate()
{
    DialogTemplate t;
    t.caption = "Names";
    t.cx = 220;
    t.cy = 160;
    t.style = DS_SETFONT | WS_POPUP | WS_CAPTION;
    t.fontPointSize = 9;
    auto add = [&](int id, const char* cls, const char* text, int y, DWORD style) {
        t.items.push_back(
            DialogItemTemplate{id, cls, text, 10, y, 100, 12, style | WS_CHILD | WS_VISIBLE, 0});
    };
    add(-1, "Static", "&Passphrase:", 10, SS_LEFT);
    add(1001, "Edit", "typed secret", 24, WS_TABSTOP | WS_BORDER);
    add(1002, "Button", "&Generate && copy", 38, BS_PUSHBUTTON | WS_TABSTOP);
    add(-1, "Button", "Networks found", 52, BS_GROUPBOX);
    add(1003, "SysListView32", "", 66, LVS_REPORT | WS_TABSTOP);
    add(-1, "Static", "Data rate:", 80, SS_LEFT);
    add(1004, "Static", "", 94, SS_LEFT | SS_NOPREFIX);
    add(1005, "Button", "MOVEUP", 108, BS_OWNERDRAW | WS_TABSTOP);
    add(1006, "Static", "LOGO", 122, SS_BITMAP);
    add(1007, "SysListView32", "Connection", 136, LVS_REPORT | LVS_NOCOLUMNHEADER);
    return t;
}

class AccessibleNamesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dialog = CreateDialogFromTemplate(namesTemplate(), nullptr);
        ASSERT_NE(m_dialog, nullptr);
    }
    void TearDown() override { DestroyWindow(m_dialog); }
    std::string name(int id) const { return GetWindowAccessibleName(GetDlgItem(m_dialog, id)); }

    HWND m_dialog = nullptr;
};

TEST_F(AccessibleNamesTest, ControlsAreNamedByTheirCaptionOrTheLabelBeforeThem)
{
    struct Case
    {
        int id;
        const char* name;
    };
    const Case cases[] = {
        {1001, "Passphrase"},      // a text box by its label, never by what is typed in it
        {1002, "Generate & copy"}, // a button by its caption, as it shows it
        {1003, "Networks found"},  // a list by the group box's title before it
        {1004, "Data rate"},       // a static without text by its label
        {1005, "MOVEUP"},          // an owner-drawn button's caption, until it is named
        {1006, ""},                // a picture's text names its picture, not what it shows
        {1007, "Connection"},      // a list without a label by its window text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(name(c.id), c.name);
    }
    EXPECT_EQ(GetWindowAccessibleName(m_dialog), "Names") << "the window by its title";
}

TEST_F(AccessibleNamesTest, NamesFollowCaptionChangesAndNamesGivenOnPurposeWin)
{
    SetWindowText(GetDlgItem(m_dialog, 1004), "54.0 Mbit/s");
    EXPECT_EQ(name(1004), "Data rate: 54.0 Mbit/s") << "a value is read after its label";
    SetWindowText(GetDlgItem(m_dialog, 1004), "");
    EXPECT_EQ(name(1004), "Data rate");

    ASSERT_TRUE(SetWindowAccessibleName(GetDlgItem(m_dialog, 1005), "Move up"));
    EXPECT_EQ(name(1005), "Move up");
    SetWindowText(GetDlgItem(m_dialog, 1005), "MOVEDOWN");
    EXPECT_EQ(name(1005), "Move up") << "a caption change does not undo it";
    ASSERT_TRUE(SetWindowAccessibleName(GetDlgItem(m_dialog, 1006), "Signal: 4 of 5"));
    EXPECT_EQ(name(1006), "Signal: 4 of 5");
    ASSERT_TRUE(SetWindowAccessibleName(GetDlgItem(m_dialog, 1005), ""));
    EXPECT_EQ(name(1005), "MOVEDOWN") << "an empty name gives the derived one back";
    EXPECT_FALSE(SetWindowAccessibleName(nullptr, "x"));
}

// Cells holding only a picture are read as what the picture shows, after the column's title; the
// item's overlay is read after the item; a list without titles reads a cell after its row's first.
TEST_F(AccessibleNamesTest, CellsAreReadAsTextsOrPicturesAfterTheirColumnsTitle)
{
    const HWND list = GetDlgItem(m_dialog, 1003);
    const HIMAGELIST images = ImageList_Create(16, 16, ILC_MASK, 4, 4);
    for (int i = 0; i < 3; ++i) {
        const HBITMAP picture = CreateBitmap(16, 16, 1, 32, nullptr);
        ASSERT_EQ(ImageList_Add(images, picture, nullptr), i);
        DeleteObject(picture);
    }
    ASSERT_TRUE(ImageList_SetImageDescription(images, 0, "Network"));
    ASSERT_TRUE(ImageList_SetImageDescription(images, 1, "4 of 5"));
    ASSERT_TRUE(ImageList_SetImageDescription(images, 2, "connected"));
    ASSERT_TRUE(ImageList_SetOverlayImage(images, 2, 1));
    EXPECT_FALSE(ImageList_SetImageDescription(images, 3, "none")) << "no such picture";
    SendMessage(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images));
    SendMessage(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_SUBITEMIMAGES, LVS_EX_SUBITEMIMAGES);

    CListCtrl ctrl;
    ctrl.Attach(list);
    ctrl.InsertColumn(0, "Name", LVCFMT_LEFT, 100);
    ctrl.InsertColumn(1, "Signal", LVCFMT_CENTER, 40);
    ctrl.InsertColumn(2, "Channel", LVCFMT_LEFT, 40);
    ASSERT_EQ(ctrl.InsertItem(LVIF_TEXT | LVIF_IMAGE, 0, "Office", 0, 0, 0, 0), 0);
    ASSERT_EQ(ctrl.InsertItem(LVIF_TEXT | LVIF_IMAGE, 1, "", 0, 0, 0, 0), 1); // a hidden network
    ASSERT_TRUE(ctrl.SetItemState(0, INDEXTOOVERLAYMASK(1), LVIS_OVERLAYMASK));
    LVITEM signal{};
    signal.mask = LVIF_IMAGE;
    signal.iSubItem = 1;
    signal.iImage = 1;
    ASSERT_TRUE(ctrl.SetItem(&signal));
    ASSERT_TRUE(ctrl.SetItemText(0, 2, "6"));

    EXPECT_EQ(GetListCellAccessibleName(list, 0, 0), "Office, connected");
    EXPECT_EQ(GetListCellAccessibleName(list, 0, 1), "Signal: 4 of 5");
    EXPECT_EQ(GetListCellAccessibleName(list, 0, 2), "Channel: 6");
    EXPECT_EQ(GetListCellAccessibleName(list, 1, 0), "Network") << "a row without a name: its picture";
    EXPECT_EQ(GetListCellAccessibleName(list, 1, 2), "Channel") << "an empty cell: its column";
    ctrl.Detach();

    // A list without column titles reads a value after its row's label.
    CListCtrl labelled;
    labelled.Attach(GetDlgItem(m_dialog, 1007));
    labelled.InsertColumn(0, "", LVCFMT_LEFT, 60);
    labelled.InsertColumn(1, "", LVCFMT_LEFT, 100);
    labelled.InsertItem(0, "State");
    labelled.SetItemText(0, 1, "Connected");
    EXPECT_EQ(GetListCellAccessibleName(labelled.m_hWnd, 0, 1), "State: Connected");
    labelled.Detach();
}

} // namespace
