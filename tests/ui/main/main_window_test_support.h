#pragma once
// What the main window's tests share: the toolkit running for the whole program, the test
// resource modules, the colours of their pictures (resources/make_pictures.py) and pixel readers.

#include "Canvas.h"
#include "ResourceModuleScope.h"
#include "Toolkit.h"

#include "app/QalapiError.h"
#include "platform/Exceptions.h"
#include "platform/Gdi.h"
#include "platform/MessageQueue.h"
#include "platform/WinApp.h"

#include "qalapi_sim.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace main_window_test {

// Every test program starts the toolkit once; windows, menus and pictures need it.
class UserInterface : public test_support::Toolkit
{
public:
    UserInterface() : test_support::Toolkit("kiv_main_window_test") {}
};

inline const char* const kResources = "kiv_test_main_window.so";
inline const char* const kOverrideResources = "kiv_test_main_window_overrides.so";
inline const char* const kBareResources = "kiv_test_main_window_bare.so";

// The pictures' colours.
constexpr COLORREF kGoodColour = RGB(0, 160, 0);
constexpr COLORREF kFairColour = RGB(230, 200, 0);
constexpr COLORREF kPoorColour = RGB(230, 90, 0);
constexpr COLORREF kRadioOffColour = RGB(90, 90, 90);
constexpr COLORREF kNotConnectedColour = RGB(150, 0, 150);
constexpr COLORREF kNoAdapterColour = RGB(20, 20, 20);
constexpr COLORREF kOtherColour = RGB(0, 200, 220); // icon 180
constexpr COLORREF kUpColour = RGB(220, 30, 30);
constexpr COLORREF kPressedColour = RGB(30, 170, 30);
constexpr COLORREF kFocusedColour = RGB(30, 30, 220);
constexpr COLORREF kDisabledColour = RGB(220, 220, 30);
constexpr COLORREF kLessColour = RGB(200, 100, 0);
constexpr COLORREF kMoreColour = RGB(0, 100, 200);
constexpr COLORREF kBackground = RGB(255, 255, 255);

using test_support::Canvas;

// The colour in the middle of an icon drawn at 16 × 16.
inline COLORREF iconColour(HICON icon)
{
    Canvas canvas(16, 16, kBackground);
    DrawIconEx(canvas.dc(), 0, 0, icon, 16, 16, 0, nullptr, DI_NORMAL);
    return canvas.pixel(8, 8);
}

// Did `call` raise the resource exception, the one a missing string or picture raises?
template <typename Call>
::testing::AssertionResult raisesResourceException(Call&& call)
{
    try {
        call();
    } catch (CException* e) {
        const bool resource = e->IsKindOf(RUNTIME_CLASS(CResourceException));
        e->Delete();
        if (resource) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "an exception of another kind";
    }
    return ::testing::AssertionFailure() << "no exception";
}

// Did `call` raise the library's error with `status`?
template <typename Call>
::testing::AssertionResult raisesQalapiStatus(std::int32_t status, Call&& call)
{
    try {
        call();
    } catch (const vekutils::qalapi_error& e) {
        if (e.status() == status) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "status " << e.status() << " instead of " << status;
    }
    return ::testing::AssertionFailure() << "no exception";
}

// A freshly reset simulated adapter, opened for the test; `Base` is the rest of the fixture.
template <typename Base = ::testing::Test>
class AdapterTest : public Base
{
protected:
    void SetUp() override
    {
        Base::SetUp();
        ASSERT_EQ(qalSimReset(), eQALAPI_STATUS_SUCCESS);
        ASSERT_EQ(qalOpenAdapter(0, &m_adapter), eQALAPI_STATUS_SUCCESS);
    }
    void TearDown() override
    {
        qalSimReset();
        Base::TearDown();
    }

    std::uint32_t m_adapter = 0;
};

} // namespace main_window_test
