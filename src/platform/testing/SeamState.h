#pragma once
// What a test seam of the platform keeps (message boxes, popup menus): whether it is on, the
// answers queued for the next calls and the calls it has answered. The calls may come from any
// thread, so every access holds the one mutex. Private to the platform layer.

#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

template <typename Answer, typename Call>
class SeamState
{
public:
    void enable()
    {
        std::lock_guard lock(m_mutex);
        m_enabled = true;
    }

    // Turns the seam off and forgets the queued answers; the recorded calls too on request.
    void disable(bool forgetCalls)
    {
        std::lock_guard lock(m_mutex);
        m_enabled = false;
        m_answers.clear();
        if (forgetCalls)
            m_calls.clear();
    }

    bool isEnabled()
    {
        std::lock_guard lock(m_mutex);
        return m_enabled;
    }

    void queueAnswer(Answer answer)
    {
        std::lock_guard lock(m_mutex);
        m_answers.push_back(answer);
    }

    std::vector<Call> takeCalls()
    {
        std::lock_guard lock(m_mutex);
        std::vector<Call> calls;
        calls.swap(m_calls);
        return calls;
    }

    std::size_t callCount()
    {
        std::lock_guard lock(m_mutex);
        return m_calls.size();
    }

    // Answers `call` with answerFor(call, queued), where queued is the next queued answer or
    // `otherwise` when none is queued, records the call and gives the answer. For a caller that
    // has seen the seam on.
    template <typename AnswerFor>
    Answer record(Call call, Answer otherwise, AnswerFor answerFor)
    {
        std::lock_guard lock(m_mutex);
        return recordLocked(std::move(call), otherwise, answerFor);
    }

    // The same, with the seam's state looked at under the same lock: nothing when it is off, and
    // the call is left to the real thing.
    template <typename AnswerFor>
    std::optional<Answer> recordIfEnabled(Call call, Answer otherwise, AnswerFor answerFor)
    {
        std::lock_guard lock(m_mutex);
        if (!m_enabled)
            return std::nullopt;
        return recordLocked(std::move(call), otherwise, answerFor);
    }

private:
    template <typename AnswerFor>
    Answer recordLocked(Call call, Answer otherwise, AnswerFor& answerFor)
    {
        Answer queued = otherwise;
        if (!m_answers.empty()) {
            queued = m_answers.front();
            m_answers.pop_front();
        }
        const Answer result = answerFor(call, queued);
        m_calls.push_back(std::move(call));
        return result;
    }

    std::mutex m_mutex;
    bool m_enabled = false;
    std::deque<Answer> m_answers;
    std::vector<Call> m_calls;
};
