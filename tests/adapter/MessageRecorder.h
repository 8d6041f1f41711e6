#pragma once
// A hidden message-only window that records the main window's private messages posted to it,
// for tests of the code that posts them. Objects carried by the messages are kept with the
// record and deleted with it.

#include "adapter/NotifyMessages.h"
#include "platform/MessageQueue.h"
#include "platform/Object.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

struct RecordedMessage
{
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    std::shared_ptr<CObject> object; // the carried object, when there is one

    template <typename T>
    T* as() const
    {
        return DYNAMIC_DOWNCAST(T, object.get());
    }
};

class MessageRecorder
{
public:
    MessageRecorder()
    {
        static const bool registered = [] {
            WNDCLASS wc{};
            wc.lpfnWndProc = &MessageRecorder::windowProc;
            wc.lpszClassName = "KivTestMessageRecorder";
            return RegisterClass(&wc) != 0;
        }();
        EXPECT_TRUE(registered);
        m_hwnd = CreateWindowEx(0, "KivTestMessageRecorder", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                nullptr, nullptr);
        EXPECT_NE(m_hwnd, nullptr);
        SetWindowLongPtr(m_hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~MessageRecorder() { destroy(); }
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    HWND hwnd() const { return m_hwnd; }

    void destroy()
    {
        if (m_hwnd != nullptr && IsWindow(m_hwnd)) {
            DestroyWindow(m_hwnd);
        }
    }

    // Delivers everything that waits for this thread and hands over what arrived since the
    // last call.
    std::vector<RecordedMessage> drain()
    {
        AfxPumpMessages();
        return std::exchange(m_messages, {});
    }

private:
    static LRESULT windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message >= WM_NFY_CONNECTION && message <= WM_NFY_SHOW) {
            auto* self = reinterpret_cast<MessageRecorder*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
            RecordedMessage recorded{message, wParam, lParam, nullptr};
            if (IsObjectMessage(message) && wParam != 0) {
                recorded.object.reset(reinterpret_cast<CObject*>(wParam));
            }
            if (self != nullptr) {
                self->m_messages.push_back(std::move(recorded));
            }
            return 0;
        }
        return DefWindowProc(hwnd, message, wParam, lParam);
    }

    HWND m_hwnd = nullptr;
    std::vector<RecordedMessage> m_messages;
};
