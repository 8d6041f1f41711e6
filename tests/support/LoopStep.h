#pragma once
// A hidden window whose posted message runs a step of a test inside a dialog's modal loop: the
// step runs once the loop has started, so that it can look at the dialog and end it.

#include "platform/MessageQueue.h"
#include "platform/Messages.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

class LoopStep
{
public:
    explicit LoopStep(std::function<void()> step) : m_step(std::move(step))
    {
        static const bool registered = [] {
            WNDCLASS wc{};
            wc.lpfnWndProc = &LoopStep::windowProc;
            wc.lpszClassName = "KivTestLoopStep";
            return RegisterClass(&wc) != 0;
        }();
        EXPECT_TRUE(registered);
        m_hwnd =
            CreateWindowEx(0, "KivTestLoopStep", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
        SetWindowLongPtr(m_hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        PostMessage(m_hwnd, kRun, 0, 0);
    }
    ~LoopStep() { DestroyWindow(m_hwnd); }
    LoopStep(const LoopStep&) = delete;
    LoopStep& operator=(const LoopStep&) = delete;

private:
    static constexpr UINT kRun = WM_APP + 1;

    static LRESULT windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == kRun) {
            reinterpret_cast<LoopStep*>(GetWindowLongPtr(hwnd, GWLP_USERDATA))->m_step();
            return 0;
        }
        return DefWindowProc(hwnd, message, wParam, lParam);
    }

    std::function<void()> m_step;
    HWND m_hwnd = nullptr;
};
