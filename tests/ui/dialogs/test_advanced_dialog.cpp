// The advanced settings dialog: the level on the slider both ways, and the check box that chooses
// the highest level.

#include "ProfileDialogFixture.h"

#include "platform/AccessibilityProbe.h"
#include "ui/dialogs/AdvancedDlg.h"

using namespace dialog_tests;

namespace {

// Opens the advanced dialog at a given level, acts on its slider and check box from inside the
// modal loop, and reads the outcome with GetLevel once the loop has ended. The slider runs from 0
// to 100 and the five levels sit 25 apart on it, while the ticked box means level 5 and disables
// the slider. Registering the toolkit here starts it before the first test, which the dialogs
// need.
const ::testing::Environment* const g_toolkit = ::testing::AddGlobalTestEnvironment(new Toolkit);

using Dlg = CAdvancedDlg;
using AdvancedDialogTest = ProfileDialogTest;

int SliderPos(HWND d)
{
    return static_cast<int>(SendDlgItemMessage(d, Dlg::kLevelSlider, TBM_GETPOS, 0, 0));
}

TEST_F(AdvancedDialogTest, ALevelOpensAtItsPositionAndOkWithoutChangesGivesItBack)
{
    // A level opens at (level - 1) * 25, so 3 stands at 50. The out-of-range levels 0 and 9 open
    // at the far end with the box clear, and OK turns them into 5.
    const struct
    {
        int level;
        int position;
        bool ticked;
        int result;
    } cases[] = {{1, 0, false, 1},  {2, 25, false, 2},  {3, 50, false, 3}, {4, 75, false, 4},
                 {5, 100, true, 5}, {0, 100, false, 5}, {9, 100, false, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "level " << c.level);
        Dlg dlg(c.level, nullptr);
        ASSERT_EQ(RunModal(dlg,
                           [&] {
                               // The window exists only while the modal loop runs, so the handle
                               // is fetched inside the step.
                               HWND d = dlg.m_hWnd;
                               EXPECT_EQ(SliderPos(d), c.position);
                               EXPECT_EQ(SendDlgItemMessage(d, Dlg::kLevelSlider, TBM_GETRANGEMAX, 0, 0),
                                         100);
                               EXPECT_EQ(Checked(d, Dlg::kLevelFiveCheck), c.ticked);
                               EXPECT_EQ(Enabled(d, Dlg::kLevelSlider), !c.ticked);
                               Click(d, IDOK);
                           }),
                  IDOK);
        EXPECT_EQ(dlg.GetLevel(), c.result);
    }
}

TEST_F(AdvancedDialogTest, EachPositionOfTheSliderHasItsLevel)
{
    // The pairs sit on both sides of each boundary: 13|14, 37|38, 62|63 and 87|88. Plain rounding
    // to the nearest multiple of 25 would not pass, as 13 is nearer to 25 than to 0 and still
    // gives level 1.
    const struct
    {
        int position;
        int level;
    } cases[] = {{0, 1}, {13, 1}, {14, 2}, {37, 2}, {38, 3}, {62, 3}, {63, 4}, {87, 4}, {88, 5}, {100, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "position " << c.position);
        Dlg dlg(1, nullptr);
        RunModal(dlg, [&] {
            SendDlgItemMessage(dlg.m_hWnd, Dlg::kLevelSlider, TBM_SETPOS, TRUE, c.position);
            Click(dlg.m_hWnd, IDOK);
        });
        EXPECT_EQ(dlg.GetLevel(), c.level) << "the check box is not ticked";
    }
}

TEST_F(AdvancedDialogTest, TheCheckBoxChoosesTheHighestLevelWhereverTheSliderStands)
{
    // Level 2 opens at 25 and one key press makes it 26, which by itself still means level 2. A
    // result of 5 can therefore come only from the box.
    Dlg dlg(2, nullptr);
    ASSERT_EQ(RunModal(dlg,
                       [&] {
                           HWND d = dlg.m_hWnd;
                           HWND slider = Item(d, Dlg::kLevelSlider);
                           SetFocus(slider);
                           SendKeyInput(slider, VK_RIGHT); // the user's move: 26
                           EXPECT_EQ(SliderPos(d), 26);
                           Click(d, Dlg::kLevelFiveCheck);
                           EXPECT_FALSE(Enabled(d, Dlg::kLevelSlider));
                           EXPECT_EQ(SliderPos(d), 26) << "the slider stays where it was";
                           Click(d, Dlg::kLevelFiveCheck);
                           EXPECT_TRUE(Enabled(d, Dlg::kLevelSlider));
                           EXPECT_EQ(SliderPos(d), 26);
                           // The third click leaves the box ticked for OK, after the second showed
                           // that clearing it frees the slider without moving it.
                           Click(d, Dlg::kLevelFiveCheck);
                           Click(d, IDOK);
                       }),
              IDOK);
    EXPECT_EQ(dlg.GetLevel(), 5);
}

TEST_F(AdvancedDialogTest, TheSliderIsNamedForAScreenReader)
{
    Dlg dlg(3, nullptr);
    RunModal(dlg, [&] {
        EXPECT_EQ(GetAccessibleName(Item(dlg.m_hWnd, Dlg::kLevelSlider)), "Level:");
        EXPECT_EQ(GetAccessibleName(Item(dlg.m_hWnd, Dlg::kLevelFiveCheck)),
                  "Always use the highest level (5)");
        Click(dlg.m_hWnd, IDCANCEL);
    });
}

} // namespace
