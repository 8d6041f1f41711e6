// The cursor shape as Qt shows it: the wait cursor of CWaitCursor (nested), SetCursor, and that
// nothing is left behind when they end.

#include "Toolkit.h"

#include "platform/Cursor.h"
#include "platform/LastError.h"
#include "platform/Resources.h"
#include "platform/WinApp.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

::testing::Environment* const g_userInterface =
    ::testing::AddGlobalTestEnvironment(new test_support::Toolkit("test_cursor"));

HCURSOR arrow()
{
    return LoadCursor(nullptr, IDC_ARROW);
}
HCURSOR wait()
{
    return LoadCursor(nullptr, IDC_WAIT);
}

class CursorTest : public ::testing::Test
{
protected:
    // The shape given to SetCursor outlives the test that set it, and other tests here begin by
    // expecting the arrow, so each test hands the arrow back.
    void TearDown() override
    {
        SetCursor(arrow());
        // A CWaitCursor that had not let go would still show over the arrow and fail here.
        EXPECT_EQ(GetCursor(), arrow()) << "no cursor shape left behind";
    }
};

TEST_F(CursorTest, PredefinedCursorsAreShared)
{
    ASSERT_NE(wait(), nullptr);
    // Repeated loads give the same handle, which is why these tests can compare shapes by handle.
    EXPECT_EQ(wait(), wait());
    EXPECT_NE(wait(), arrow());
    EXPECT_EQ(LoadCursor(nullptr, MAKEINTRESOURCE(1)), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
    EXPECT_EQ(LoadCursor(AfxGetInstanceHandle(), IDC_WAIT), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_TYPE_NOT_FOUND);
}

TEST_F(CursorTest, TheWaitCursorLastsUntilTheOutermostEnds)
{
    EXPECT_EQ(GetCursor(), arrow());
    // The optional lets the test end the outer wait cursor at a chosen point, with reset() instead
    // of a scope.
    std::optional<CWaitCursor> outer;
    outer.emplace();
    EXPECT_EQ(GetCursor(), wait());
    {
        CWaitCursor inner;
        EXPECT_EQ(GetCursor(), wait());
    }
    EXPECT_EQ(GetCursor(), wait()) << "the inner one ending keeps the outer one's cursor";
    outer.reset();
    EXPECT_EQ(GetCursor(), arrow());
}

TEST_F(CursorTest, TheWaitCursorGoesOverTheShapeSetAndGivesItBack)
{
    HCURSOR cross = LoadCursor(nullptr, IDC_CROSS);
    EXPECT_EQ(SetCursor(cross), arrow());
    EXPECT_EQ(GetCursor(), cross);
    {
        CWaitCursor busy;
        EXPECT_EQ(GetCursor(), wait());
        // Something changes the shape meanwhile; the wait cursor still wins.
        SetCursor(LoadCursor(nullptr, IDC_HAND));
        busy.Restore();
        EXPECT_EQ(GetCursor(), wait());
    }
    // The hand set during the wait was remembered underneath it, so it comes back now, not the
    // cross from before.
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_HAND));
    EXPECT_EQ(SetCursor(nullptr), LoadCursor(nullptr, IDC_HAND));
    EXPECT_EQ(GetCursor(), nullptr) << "a null cursor hides it";
    // SetCursor returns the shape it replaces, here the null one that hid the pointer.
    EXPECT_EQ(SetCursor(arrow()), nullptr);
}

TEST_F(CursorTest, ThePointerGoesWhereItIsSent)
{
    ASSERT_TRUE(SetCursorPos(123, 45));
    POINT p{};
    ASSERT_TRUE(GetCursorPos(&p));
    EXPECT_EQ(p.x, 123);
    EXPECT_EQ(p.y, 45);
}

} // namespace
