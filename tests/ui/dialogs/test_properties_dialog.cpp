// The properties dialog: every access point of the given networks in order, the cell texts,
// sorting by a header click with the arrow, the size grip and the minimum size, column toggling,
// and the placement kept across openings.

#include "dialogs_test_support.h"

#include "Canvas.h"

#include "networks/ListImages.h"
#include "platform/WinApp.h"
#include "ui/dialogs/PropertiesDlg.h"

#include <array>
#include <cstring>
#include <memory>

namespace {

::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new kivdlg_test::Environment);

using namespace dialogs_test;

// Tests open a dialog with openDialog and then read it from outside, through window messages to
// its list and header. Helpers such as list(), rectOf() and windowRect() dereference m_props, so
// they need an open dialog. The static placement helpers touch only the application's profile and
// work while no dialog exists.
class PropertiesTest : public DialogTest
{
protected:
    void TearDown() override
    {
        // The dialog goes before the base fixture does, because closing it still writes its
        // placement to the profile and pumps messages.
        closeDialog();
        DialogTest::TearDown();
    }

    // Opens the dialog (modeless, so that the test keeps control; its opening runs as in the
    // modal run) on `networks`.
    CPropertiesDlg& openDialog(const std::vector<CSsid>& networks, bool show = true)
    {
        // An earlier dialog must be gone before m_networks is assigned, since it was given
        // pointers into that vector's storage.
        closeDialog();
        m_networks = networks;
        // The range is half-open and points into m_networks, so that member must stay unchanged
        // while the dialog is open. An empty vector gives two equal pointers, an empty range.
        m_props = std::make_unique<CPropertiesDlg>(m_networks.data(), m_networks.data() + m_networks.size(),
                                                   nullptr);
        EXPECT_TRUE(m_props->Create(CPropertiesDlg::kTemplate));
        // With `show` false the window is created but neither shown nor pumped, so a test can read
        // its position before that.
        if (show) {
            m_props->ShowWindow(SW_SHOWNORMAL);
            AfxPumpMessages();
        }
        return *m_props;
    }
    void closeDialog()
    {
        // A failed Create leaves an object without a window, so the handle is checked as well as
        // the pointer. With no dialog at all the method only pumps, which lets openDialog and
        // TearDown call it at any time.
        if (m_props && m_props->m_hWnd != nullptr) {
            m_props->DestroyWindow();
        }
        m_props.reset();
        AfxPumpMessages();
    }
    HWND list() const { return m_props->GetDlgItemHandle(CPropertiesDlg::kList); }
    std::vector<std::vector<std::string>> rows() const { return rowsOf(list()); }
    // Column `column` of every row, top to bottom.
    std::vector<std::string> column(int column) const
    {
        std::vector<std::string> cells;
        for (const auto& row : rows()) {
            // at() throws on a column the row doesn't have, so a wrong index fails the test
            // instead of reading past the row.
            cells.push_back(row.at(static_cast<std::size_t>(column)));
        }
        return cells;
    }
    HDITEM headerItem(int index) const
    {
        HDITEM item{};
        // The mask selects what the header fills in: the format flags, which tell whether a bitmap
        // is shown, and the bitmap handle that arrow() compares.
        item.mask = HDI_FORMAT | HDI_BITMAP;
        SendMessage(headerOf(list()), HDM_GETITEM, static_cast<WPARAM>(index),
                    reinterpret_cast<LPARAM>(&item));
        return item;
    }
    std::string headerText(int index) const
    {
        // The buffer starts zeroed, so a request that fails without writing to it yields an empty
        // string.
        char text[128] = {};
        HDITEM item{};
        item.mask = HDI_TEXT;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        SendMessage(headerOf(list()), HDM_GETITEM, static_cast<WPARAM>(index),
                    reinterpret_cast<LPARAM>(&item));
        return text;
    }
    // A click on the header item at `index`, as the user clicks it.
    void clickHeader(int index) const
    {
        // HDM_GETITEMRECT answers in the header's own client coordinates, the same ones the mouse
        // click takes.
        CRect item;
        SendMessage(headerOf(list()), HDM_GETITEMRECT, static_cast<WPARAM>(index),
                    reinterpret_cast<LPARAM>(&item));
        CRect header;
        GetClientRect(headerOf(list()), &header);
        // A fatal assertion leaves only this helper. The calling test goes on, and its own checks
        // then run against an unsorted list.
        ASSERT_LT(item.left + 5, header.right) << "the header item must be in view to be clicked";
        ASSERT_TRUE(SendMouseClick(headerOf(list()), POINT{item.left + 5, item.CenterPoint().y}));
        AfxPumpMessages();
    }
    // Which header shows the arrow, and which way: -1 for none.
    std::pair<int, bool> arrow() const
    {
        const CListImages& images = CListImages::Shared();
        const int count = static_cast<int>(SendMessage(headerOf(list()), HDM_GETITEMCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            const HDITEM item = headerItem(i);
            // The search ends at the first item flagged with a bitmap. That bitmap must be one of
            // the two shared arrows, and the returned flag is true for the ascending one.
            if ((item.fmt & HDF_BITMAP) != 0) {
                EXPECT_TRUE(item.hbm == images.GetAscendingArrow() ||
                            item.hbm == images.GetDescendingArrow());
                return {i, item.hbm == images.GetAscendingArrow()};
            }
        }
        return {-1, false};
    }
    CRect rectOf(int id) const
    {
        // Going from screen to dialog client coordinates makes the result independent of where the
        // dialog stands, so rectangles taken before and after a move can be compared.
        CRect r;
        ::GetWindowRect(m_props->GetDlgItemHandle(id), &r);
        m_props->ScreenToClient(&r);
        return r;
    }
    static std::vector<BYTE> storedPlacement()
    {
        BYTE* data = nullptr;
        UINT size = 0;
        if (!AfxGetApp()->GetProfileBinary("", CPropertiesDlg::kPlacementSetting, &data, &size)) {
            return {};
        }
        // GetProfileBinary hands over an array that the caller must delete, so the bytes are
        // copied out first. A missing value returns earlier as an empty vector.
        std::vector<BYTE> value(data, data + size);
        delete[] data;
        return value;
    }
    // `size` may be smaller than the structure, to store a truncated value, but not larger,
    // because the bytes are read from the local `placement`.
    static void storePlacement(const CRect& normal, std::size_t size = sizeof(WINDOWPLACEMENT))
    {
        WINDOWPLACEMENT placement{};
        placement.length = sizeof placement;
        placement.showCmd = SW_SHOWMINIMIZED; // not used: only the normal rectangle is
        placement.rcNormalPosition = normal;
        ASSERT_TRUE(AfxGetApp()->WriteProfileBinary("", CPropertiesDlg::kPlacementSetting,
                                                    reinterpret_cast<const BYTE*>(&placement),
                                                    static_cast<UINT>(size)));
    }
    CRect windowRect() const
    {
        CRect r;
        m_props->GetWindowRect(&r);
        return r;
    }

    std::vector<CSsid> m_networks;
    std::unique_ptr<CPropertiesDlg> m_props;
};

TEST_F(PropertiesTest, TwoNetworksGiveEveryAccessPointNetworkByNetworkStrongestFirst)
{
    // The values 20, 100 and 50 put the first network in the order 02, 03, 01. Its weakest entry,
    // 20, still precedes the second network's 90, so strength orders rows only within a network.
    openDialog(
        {network({accessPoint(1, "office", 20), accessPoint(2, "office", 100), accessPoint(3, "office", 50)}),
         network({accessPoint(4, "home", 30), accessPoint(5, "home", 90)})});
    EXPECT_EQ(column(0),
              (std::vector<std::string>{"00-0a-1b-2c-3d-02", "00-0a-1b-2c-3d-03", "00-0a-1b-2c-3d-01",
                                        "00-0a-1b-2c-3d-05", "00-0a-1b-2c-3d-04"}));
    EXPECT_EQ(column(1), (std::vector<std::string>{"office", "office", "office", "home", "home"}));
    EXPECT_EQ(arrow(), std::make_pair(0, true))
        << "the arrow says column 0 ascending, the rows stay as collected";
}

TEST_F(PropertiesTest, WithoutNetworksTheListIsEmptyUnderAllThirteenTitles)
{
    openDialog({});
    EXPECT_TRUE(rows().empty());
    const char* titles[] = {
        "Access point",     "Name",      "Security", "Rates (Mbit/s)", "More rates (Mbit/s)",
        "Channel",          "Type",      "Mode",     "Country",        "Environment",
        "Channels (power)", "Reachable", "Signal"};
    ASSERT_EQ(SendMessage(headerOf(list()), HDM_GETITEMCOUNT, 0, 0), 13);
    for (int i = 0; i < 13; ++i) {
        EXPECT_EQ(headerText(i), titles[i]) << i;
    }
}

TEST_F(PropertiesTest, CellTextsOfTheRecordsFields)
{
    struct Case
    {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing. Each one changes
        // a field or two of an otherwise ordinary record.
        void (*set)(ApFields&);
        int column;
        const char* text;
    };
    // Signal is shown as a share of 113: 57 gives 50.4 and reads 50%, 112 gives 99.1 and reads
    // 99%. The mode follows bit 0x0001, so 0x0010 alone reads as ad hoc, while 0x0011 also carries
    // the privacy bit that gives WEP.
    const Case cases[] = {
        {"full signal", [](ApFields& f) { f.signal = 113; }, 12, "100%"},
        {"no signal", [](ApFields& f) { f.signal = 0; }, 12, "0%"},
        {"half signal", [](ApFields& f) { f.signal = 57; }, 12, "50%"},
        {"almost full", [](ApFields& f) { f.signal = 112; }, 12, "99%"},
        {"channel", [](ApFields& f) { f.channel = 11; }, 5, "11"},
        {"type 0", [](ApFields& f) { f.typeCode = 0; }, 6, "802.11b"},
        {"type 2", [](ApFields& f) { f.typeCode = 2; }, 6, "802.11a"},
        {"type 3 has no text", [](ApFields& f) { f.typeCode = 3; }, 6, ""},
        {"infrastructure", [](ApFields& f) { f.capability = 0x0001; }, 7, "Infrastructure"},
        {"ad hoc", [](ApFields& f) { f.capability = 0x0010; }, 7, "Ad hoc"},
        {"reachable", [](ApFields& f) { f.indicator = 1; }, 11, "Yes"},
        {"not reachable", [](ApFields& f) { f.indicator = 0; }, 11, "No"},
        {"security", [](ApFields& f) { f.capability = 0x0011; }, 2, "WEP"},
        {"rates",
         [](ApFields& f) {
             // 802.11 rates count in units of 500 kbit/s, with the top bit marking a basic rate.
             // 0x82 without that bit is 2, or 1.0 Mbit/s, and 0x0b is 11, or 5.5 Mbit/s.
             f.supportedRates = {0x82, 0x0b};
         },
         3, "1.0, 5.5"},
        {"country", [](ApFields& f) { f.country = "DE "; }, 8, "DE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ApFields fields = accessPoint(1);
        c.set(fields);
        openDialog({network({fields})});
        // The row count must be fatal here, as the next line indexes row 0.
        ASSERT_EQ(rows().size(), 1u);
        EXPECT_EQ(rows()[0][static_cast<std::size_t>(c.column)], c.text);
    }
}

TEST_F(PropertiesTest, AHeaderClickSortsAscendingThenDescendingAndAnotherColumnAscendingAgain)
{
    // The collected order beta, Alpha, gamma is sorted neither way, so each direction has to move
    // rows. Channels 11, 2 and 6 tell numbers from text: compared as text, 11 would come before 2.
    ApFields a = accessPoint(1, "beta"), b = accessPoint(2, "Alpha"), c = accessPoint(3, "gamma");
    a.channel = 11;
    b.channel = 2;
    c.channel = 6;
    openDialog({network({a}), network({b}), network({c})});

    struct Step
    {
        int click;
        int column;
        std::vector<std::string> cells;
        bool ascending;
    };
    // The steps build on each other, because a repeated click flips the direction left by the one
    // before. Column 0 comes after column 5 so that it is a change of column and starts ascending.
    const Step steps[] = {
        {1, 1, {"Alpha", "beta", "gamma"}, true}, // names compare without case
        {1, 1, {"gamma", "beta", "Alpha"}, false},
        {1, 1, {"Alpha", "beta", "gamma"}, true},
        {5, 5, {"2", "6", "11"}, true}, // channels compare as numbers
        {5, 5, {"11", "6", "2"}, false},
        {0, 0, {"00-0a-1b-2c-3d-01", "00-0a-1b-2c-3d-02", "00-0a-1b-2c-3d-03"}, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE("click on " + std::to_string(step.click));
        clickHeader(step.click);
        EXPECT_EQ(column(step.column), step.cells);
        EXPECT_EQ(arrow(), std::make_pair(step.click, step.ascending)) << "one arrow, on the sorted column";
    }
}

TEST_F(PropertiesTest, TheGripAndTheCornerControlsFollowTheSizeDownToTheOpeningClientSize)
{
    openDialog({network({accessPoint(1)})});
    CRect client;
    m_props->GetClientRect(&client);
    const CRect window = windowRect();
    const CRect ok = rectOf(IDOK), listRect = rectOf(CPropertiesDlg::kList);

    // The window grows by 40 and 70 pixels. The OK button must move by exactly that much at an
    // unchanged size, while the list keeps its upper left corner and stretches.
    m_props->MoveWindow(0, 0, window.Width() + 40, window.Height() + 70);
    EXPECT_EQ(rectOf(IDOK), CRect(ok.left + 40, ok.top + 70, ok.right + 40, ok.bottom + 70));
    EXPECT_EQ(rectOf(CPropertiesDlg::kList),
              CRect(listRect.left, listRect.top, listRect.right + 40, listRect.bottom + 70));

    // The grip is a square of this side in the client area's lower right corner, and the drag
    // starts at its centre. Pulling 500 pixels up and left aims well below the minimum, so that
    // the limit decides the final size.
    const int grip = GetSystemMetrics(SM_CXVSCROLL);
    CRect grown;
    m_props->GetClientRect(&grown);
    ASSERT_TRUE(SendMouseDrag(m_props->m_hWnd, POINT{grown.right - grip / 2, grown.bottom - grip / 2},
                              POINT{grown.right - grip / 2 - 500, grown.bottom - grip / 2 - 500}));
    AfxPumpMessages();
    const CRect smallest = windowRect();
    EXPECT_EQ(smallest.Width(), client.Width()) << "the opening client size, taken as the window's";
    EXPECT_EQ(smallest.Height(), client.Height());
    // The window ends smaller than it opened by the thickness of its frame, and the button
    // follows. If the frame added 6 pixels in width, the button's right edge would lie 6 pixels
    // left of where it opened.
    EXPECT_EQ(rectOf(IDOK).BottomRight(), CPoint(ok.right - (window.Width() - client.Width()),
                                                 ok.bottom - (window.Height() - client.Height())));
}

TEST_F(PropertiesTest, TheGripIsDrawnInTheLowerRightCorner)
{
    openDialog({});
    CRect client;
    m_props->GetClientRect(&client);
    // If nothing were painted, the face sample and the grip square would both keep this fill
    // colour, `marked` would stay 0 and the test would fail.
    test_support::Canvas canvas(client.Width(), client.Height(), RGB(255, 0, 255));
    ASSERT_TRUE(PrintWindow(m_props->m_hWnd, canvas.dc(), PW_CLIENTONLY));
    const int grip = GetSystemMetrics(SM_CXVSCROLL);
    // The sample lies three pixels left of the grip square, where the bare dialog background is
    // expected.
    const COLORREF face = canvas.pixel(client.right - grip - 3, client.bottom - 3);
    int marked = 0;
    for (int y = client.bottom - grip; y < client.bottom; ++y) {
        for (int x = client.right - grip; x < client.right; ++x) {
            marked += canvas.pixel(x, y) != face ? 1 : 0;
        }
    }
    // The limit equals the number of pixels in one diagonal of the square, so a single thin line
    // would not be enough.
    EXPECT_GT(marked, grip) << "the grip's lines differ from the dialog's face";
}

TEST_F(PropertiesTest, ColumnCommandsHideAndShowTheirColumnsAndOthersAreIgnored)
{
    ApFields fields = accessPoint(1);
    fields.channel = 9;
    fields.signal = 113;
    openDialog({network({fields})});
    // SendMessage returns after the command has been handled, so the list can be checked without
    // pumping messages.
    const auto toggle = [&](UINT command) { m_props->SendMessage(WM_COMMAND, command, 0); };
    toggle(32788); // channel, column 5
    // One of the thirteen columns is gone, and the later ones move down by one, which puts "Type"
    // at index 5.
    EXPECT_EQ(SendMessage(headerOf(list()), HDM_GETITEMCOUNT, 0, 0), 12);
    EXPECT_EQ(headerText(5), "Type");
    for (UINT command : {32794u, 32795u, 32784u, 32798u}) {
        toggle(command); // no column's, or the two that stay
    }
    EXPECT_EQ(SendMessage(headerOf(list()), HDM_GETITEMCOUNT, 0, 0), 12);

    // SortByColumn takes the fixed column number, whereas arrow() reports the position in the
    // list. With the channel column hidden, 12 therefore shows up as 11, and as 12 again once the
    // column returns.
    m_props->SortByColumn(12); // the signal column, now the list's column 11
    EXPECT_EQ(arrow(), std::make_pair(11, true));
    toggle(32788);
    EXPECT_EQ(headerText(5), "Channel");
    // A list view drops a column's texts when the column is deleted, so showing it again has to
    // write them anew.
    EXPECT_EQ(rows()[0][5], "9") << "its cells are filled again";
    EXPECT_EQ(rows()[0][12], "100%");
    EXPECT_EQ(arrow(), std::make_pair(12, true)) << "the arrow stays with its column";

    toggle(32797); // the sorted signal column goes
    EXPECT_EQ(arrow(), std::make_pair(0, true)) << "the rows go back to column 0";
}

TEST_F(PropertiesTest, ThePlacementIsSavedWhenTheDialogCloses)
{
    openDialog({});
    m_props->MoveWindow(30, 20, 760, 350);
    // The rectangle is read back from the window instead of taken from the arguments above, so the
    // comparison uses what the window really got. It must be read before closing.
    const CRect placed = windowRect();
    closeDialog();
    const std::vector<BYTE> value = storedPlacement();
    // The size check must be fatal, since the memcpy below reads a whole structure from the
    // vector.
    ASSERT_EQ(value.size(), sizeof(WINDOWPLACEMENT));
    WINDOWPLACEMENT placement{};
    std::memcpy(&placement, value.data(), sizeof placement);
    EXPECT_EQ(placement.length, sizeof placement);
    EXPECT_EQ(CRect(placement.rcNormalPosition), placed);

    openDialog({});
    EXPECT_EQ(windowRect(), placed) << "the next opening comes back there";
}

TEST_F(PropertiesTest, AStoredRectangleIsKeptOnTheDesktop)
{
    // This opening has to come first: closing any dialog stores a placement, and after that the
    // case without a stored value can't be observed.
    openDialog({});
    const CRect shown = windowRect(); // where the dialog shows, framed, without a stored value
    closeDialog();
    openDialog({}, false);
    const CRect standard = windowRect(); // where it stands when it restores its placement
    closeDialog();
    CRect desktop;
    ::GetWindowRect(GetDesktopWindow(), &desktop);
    // Moves a rectangle so that its centre falls on the standard place's centre, then cuts it to
    // the desktop. With that centre at (512, 384), a 760 x 330 rectangle becomes (132, 219)-(892,
    // 549).
    const auto centred = [&](CRect r) {
        r.OffsetRect(standard.CenterPoint().x - r.CenterPoint().x,
                     standard.CenterPoint().y - r.CenterPoint().y);
        CRect clipped;
        clipped.IntersectRect(r, desktop);
        return clipped;
    };
    // Every rectangle is larger than the dialog's minimum size, which would make it larger.
    const CRect offLeft(desktop.left - 900, 100, desktop.left - 140, 430);
    // The rectangle is 760 pixels wide but only its left 99 lie on the desktop. That is too little
    // to count as visible, so it is treated like one entirely outside.
    const CRect overlap99(desktop.right - 99, 100, desktop.right + 661, 430);
    const CRect inside(desktop.left + 20, desktop.top + 30, desktop.left + 780, desktop.top + 360);
    // It is 440 pixels high and reaches 100 below the desktop. The cut leaves 340, with the other
    // three edges unchanged.
    const CRect hanging(desktop.left + 20, desktop.bottom - 340, desktop.left + 780, desktop.bottom + 100);
    struct Case
    {
        const char* what;
        CRect stored;
        std::size_t size;
        CRect expected;
    };
    // The last case stores 40 bytes. The Win32 structure has 44 and ends with the rectangle, so
    // the bottom edge is missing and the dialog must open as if nothing were stored.
    const Case cases[] = {
        {"on the desktop", inside, sizeof(WINDOWPLACEMENT), inside},
        {"partly off, cut to the desktop", hanging, sizeof(WINDOWPLACEMENT),
         CRect(hanging.left, hanging.top, hanging.right, desktop.bottom)},
        {"entirely off: centred on the standard place", offLeft, sizeof(WINDOWPLACEMENT), centred(offLeft)},
        {"99 pixels on: the same", overlap99, sizeof(WINDOWPLACEMENT), centred(overlap99)},
        {"a value too short to hold a rectangle", inside, 40, shown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        storePlacement(c.stored, c.size);
        openDialog({});
        EXPECT_EQ(windowRect(), c.expected);
        // Closing here, before the next storePlacement, matters: a dialog still open would be
        // closed by openDialog and would overwrite the value just stored with its own placement.
        closeDialog();
    }
}

TEST_F(PropertiesTest, TheModalRunEndsWithTheCloseButton)
{
    std::vector<CSsid> networks{network({accessPoint(1)})};
    // This dialog lives on the stack and m_props stays null, so the fixture's helpers for an open
    // dialog can't be used here.
    CPropertiesDlg dlg(networks.data(), networks.data() + 1, nullptr);
    std::size_t rowsSeen = 0;
    // The step is set up before DoModal because that call blocks until the dialog ends. The rows
    // are counted inside it, while the list window still exists.
    const LoopStep step([&] {
        rowsSeen = rowsOf(dlg.GetDlgItemHandle(CPropertiesDlg::kList)).size();
        CRect button;
        ::GetClientRect(dlg.GetDlgItemHandle(IDOK), &button);
        SendMouseClick(dlg.GetDlgItemHandle(IDOK), button.CenterPoint());
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(rowsSeen, 1u);
    EXPECT_EQ(storedPlacement().size(), sizeof(WINDOWPLACEMENT)) << "saved however it closed";
}

} // namespace
