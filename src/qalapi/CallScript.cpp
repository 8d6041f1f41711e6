#include "CallScript.h"

#include <algorithm>
#include <stdexcept>

namespace qalsim {

namespace {

constexpr std::string_view kFunctions[] = {
    "qalIsAdapterPresent",
    "qalOpenAdapter",
    "qalCloseAdapter",
    "qalIssueQueryOid",
    "qalOpenMonitorCallback",
    "qalRegisterMonitorNotification",
    "qalCancelMonitorNotification",
    "qalSetRadioStateMonitor",
    "qalCloseMonitor",
    "qalOpenDeviceMonitorCallback",
    "qalCloseDeviceMonitorCallback",
    "qalGetRadioState",
    "qalSetRadioState",
    "qalScan",
    "qalGetConnectionState",
    "qalGetStats",
    "qalSetWZCManaging",
    "qalGetNICInfo",
    "qalParseInfoElts",
    "qalGetProfiles",
    "qalSetProfiles",
    "qalGetChannelListEx",
};

} // namespace

bool CallScript::knownFunction(std::string_view name)
{
    return std::find(std::begin(kFunctions), std::end(kFunctions), name) != std::end(kFunctions);
}

void CallScript::add(std::string_view function, int32_t status, uint32_t count)
{
    if (!knownFunction(function))
        throw std::invalid_argument("no library function is called \"" + std::string(function) + "\"");
    if (count == 0)
        return;
    std::lock_guard lock(m_mutex);
    auto& steps = m_steps[std::string(function)];
    if (!steps.empty() && steps.back().status == status && steps.back().remaining != kForever &&
        count != kForever && steps.back().remaining <= kForever - 1 - count) {
        steps.back().remaining += count;
        return;
    }
    steps.push_back({status, count});
    m_scripted.store(m_steps.size(), std::memory_order_release);
}

std::optional<int32_t> CallScript::next(std::string_view function)
{
    if (m_scripted.load(std::memory_order_acquire) == 0)
        return std::nullopt;
    std::lock_guard lock(m_mutex);
    const auto it = m_steps.find(function);
    if (it == m_steps.end() || it->second.empty())
        return std::nullopt;
    Step& step = it->second.front();
    const int32_t status = step.status;
    if (step.remaining != kForever && --step.remaining == 0) {
        it->second.pop_front();
        if (it->second.empty()) {
            m_steps.erase(it);
            m_scripted.store(m_steps.size(), std::memory_order_release);
        }
    }
    return status;
}

void CallScript::clear()
{
    std::lock_guard lock(m_mutex);
    m_steps.clear();
    m_scripted.store(0, std::memory_order_release);
}

std::string CallScript::describe() const
{
    std::lock_guard lock(m_mutex);
    std::string out;
    for (const auto& [function, steps] : m_steps) {
        out += function + ":";
        bool first = true;
        for (const Step& s : steps) {
            out += first ? " " : ", then ";
            first = false;
            out += std::to_string(s.status) +
                   (s.remaining == kForever ? " always" : " x" + std::to_string(s.remaining));
        }
        out += "\n";
    }
    return out;
}

} // namespace qalsim
