#pragma once
// A stand-in for the kernel's side of the Linux backend: local seqpacket sockets "netlink",
// "netlink-events" and "rfkill" in a private folder, answering nl80211 requests with the
// committed byte fixtures (made by fixtures/make_fixtures.py with pyroute2) and playing one
// wireless rfkill switch. Point the backend at folder() (QALAPI_LINUX_KERNEL).

#include "TempFolder.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace qaltest {

class FakeKernel
{
public:
    // withRfkill false: the machine has no rfkill device, and the radio is NetworkManager's.
    // folder: where the sockets go (it must exist); empty: a new private folder, removed at the end.
    explicit FakeKernel(std::filesystem::path fixtures, bool withRfkill = true, std::string folder = {});
    FakeKernel(const FakeKernel&) = delete;
    FakeKernel& operator=(const FakeKernel&) = delete;
    ~FakeKernel();

    const std::string& folder() const { return m_folder; }

    // The fixture that answers a generic-netlink command of nl80211 ("" answers with an error).
    void answer(uint8_t command, const std::string& fixture);
    // When a scan's announcement goes out: after the reply to TRIGGER_SCAN, as it mostly does, or
    // before it, read by the backend already when the reply goes. A kernel that aborts at once
    // answers that way round.
    enum class Announce
    {
        AfterReply,
        BeforeReply
    };
    // After a TRIGGER_SCAN, the kernel announces results (this fixture's event) by itself.
    void announceAfterScan(const std::string& fixture, Announce when = Announce::AfterReply);
    // TRIGGER_SCAN is refused with this errno value (EBUSY: a scan runs) and announces nothing;
    // 0 accepts it again.
    void refuseTriggers(int error);
    // Sends a fixture on every events connection.
    void emit(const std::string& fixture);
    // The switch: the hardware block, with the event the kernel sends.
    void setHardBlock(bool blocked);

    // The nl80211 commands received so far, in order.
    std::vector<uint8_t> commands();
    // Whether the switch is soft-blocked now (by a write of the backend).
    bool softBlocked();
    // Waits (at most about 10 s) until the backend has connected to the event and rfkill sockets.
    bool waitForConnections();

private:
    std::vector<uint8_t> fixture(const std::string& name);
    void serve();
    void handleRequest(int fd, const std::vector<uint8_t>& request);
    void sendSwitch(int fd, uint8_t op);

    std::filesystem::path m_fixtures;
    std::optional<test_support::TempFolder> m_ownFolder; // when no folder was given
    std::string m_folder;
    int m_listen[3] = {-1, -1, -1};
    int m_wake[2] = {-1, -1};
    std::mutex m_mutex;
    std::vector<int> m_requestClients, m_eventClients, m_rfkillClients;
    std::map<uint8_t, std::string> m_answers;
    std::string m_afterScan;
    Announce m_announce = Announce::AfterReply;
    int m_triggerError = 0;
    std::vector<uint8_t> m_commands;
    bool m_soft = false;
    bool m_hard = false;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace qaltest
