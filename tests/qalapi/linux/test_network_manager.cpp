// The Linux backend's control through NetworkManager, against python3-dbusmock's
// NetworkManager template on a private bus of this test (never the machine's), with the kernel
// played by the stand-in of FakeKernel.h.

#include "../ApiTestSupport.h"
#include "ApiError.h"
#include "Eventually.h"
#include "FakeKernel.h"
#include "LinuxBackend.h"
#include "LinuxTestSupport.h"
#include "ReadFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <linux/nl80211.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using qaltest::Recorder;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// The helper script lies one folder above the message fixtures, so the path is built from their
// compile-time location.
const std::string kTool = std::string(KIV_NL80211_FIXTURES) + "/../nm_tool.py";

using qaltest::statusOf;
using test_support::eventually;

// Runs a command through the shell and collects its standard output until end of file. A command
// that cannot be started gives an empty string, and the exit status is dropped, so callers judge
// the result by the text alone.
std::string run(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n = 0;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

bool toolsPresent()
{
    // The chain of && reaches the echo only when the daemon is installed and both Python modules
    // import. The comparison includes the newline that echo adds.
    return run("command -v dbus-daemon >/dev/null && /usr/bin/python3 -c 'import dbusmock, dbus' 2>/dev/null "
               "&& echo "
               "yes") == "yes\n";
}

// A private bus with the NetworkManager stand-in on it, for one test.
class PrivateNetworkManager
{
public:
    // The order matters: the bus must run and its address must be in the environment before the
    // fork, because the mock process inherits the environment as it is at that moment.
    PrivateNetworkManager()
    {
        // With --fork the command returns once the daemon is in the background, so run() sees the
        // end of the output. The address is read as a whole line and the process id after it.
        std::istringstream lines(run("dbus-daemon --session --fork --print-address=1 --print-pid=1"));
        std::getline(lines, m_address);
        lines >> m_busPid;
        // From here on this process and the ones it starts take the private bus for the system
        // bus. That includes the mock, which is told to use --system, and the helper script run by
        // tool().
        setenv("DBUS_SYSTEM_BUS_ADDRESS", m_address.c_str(), 1);
        m_mockPid = fork();
        if (m_mockPid == 0) {
            // The argument list is variadic, so its end marker must be a real char pointer; the
            // cast sees to that. The log given with -l is the file that calls() reads.
            execl("/usr/bin/python3", "python3", "-m", "dbusmock", "--system", "--template", "networkmanager",
                  "-l", (m_folder / "calls.log").c_str(), static_cast<char*>(nullptr));
            // Reached only when execl fails. _exit ends the child without running the exit
            // handlers or flushing the buffers it copied from the test process.
            _exit(127);
        }
    }
    // The mock is a direct child and is waited for, so that no zombie stays behind. The bus daemon
    // put itself in the background and is not our child, so it is only signalled.
    ~PrivateNetworkManager()
    {
        // A failed fork leaves -1 here, and kill with -1 would signal every process this user may
        // signal; the check for a positive id prevents that.
        if (m_mockPid > 0) {
            kill(m_mockPid, SIGTERM);
            waitpid(m_mockPid, nullptr, 0);
        }
        if (m_busPid > 0)
            kill(m_busPid, SIGTERM);
        // The variable is pointed at a socket that does not exist rather than unset, since without
        // it D-Bus clients would fall back to the machine's own system bus.
        setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/kiv-test-bus", 1);
    }
    // The fork returns long before Python has loaded the template and taken its name on the bus,
    // so a property is polled until it reads true. Errors of the early attempts are hidden.
    bool ready()
    {
        return eventually([&] {
            return run("/usr/bin/python3 " + kTool + " property WirelessEnabled 2>/dev/null") == "true\n";
        });
    }
    std::string tool(const std::string& arguments)
    {
        return run("/usr/bin/python3 " + kTool + " " + arguments);
    }
    // Parsing throws when the script prints something other than JSON, so a failed call ends the
    // test instead of passing for an empty list.
    json connections() { return json::parse(tool("settings")); }
    std::string calls() { return test_support::readFile(m_folder / "calls.log"); }

private:
    // Created before the constructor body needs its path and removed after the destructor body has
    // stopped the mock, which writes its log there.
    test_support::TempFolder m_folder{"kiv-nm"};
    std::string m_address;
    pid_t m_busPid = 0;
    pid_t m_mockPid = 0;
};

class NetworkManagerControl : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Skipping leaves SetUp at once and the test body is not run, but TearDown still is. It
        // then resets empty pointers, which does nothing.
        if (!toolsPresent())
            GTEST_SKIP()
                << "needs dbus-daemon and python3-dbusmock (Debian packages dbus-daemon, python3-dbusmock)";
        m_nm = std::make_unique<PrivateNetworkManager>();
        ASSERT_TRUE(m_nm->ready()) << "the NetworkManager stand-in did not come up";
        m_nm->tool("add-device wlan0");
        // The virtual call reaches the derived fixture's answer because SetUp runs after
        // construction has finished.
        m_kernel = std::make_unique<qaltest::FakeKernel>(KIV_NL80211_FIXTURES, withRfkill());
        m_backend = std::make_unique<qallinux::LinuxBackend>(qallinux::Environment{m_kernel->folder()});
        m_adapter = m_backend->openAdapter();
    }
    void TearDown() override
    {
        // Taken down in reverse order, so that the backend lets go while its kernel and its bus
        // still exist.
        m_backend.reset();
        m_kernel.reset();
        m_nm.reset();
    }
    virtual bool withRfkill() const { return true; }

    // Kiv's connections by id.
    std::map<std::string, json> kivConnections()
    {
        std::map<std::string, json> out;
        const json all = m_nm->connections();
        for (const auto& settings : all)
            if (settings.contains("user"))
                out[settings["connection"]["id"].get<std::string>()] = settings;
        return out;
    }
    // Asks twice: first without a buffer, to learn the count, then with room for that many
    // records. The raw records stay in m_lastRecords, where tests inspect them or copy them to
    // write them back.
    std::vector<std::string> profileNames()
    {
        uint32_t count = 0;
        // This call is made for the count alone; statusOf turns its outcome into a status, which
        // is not used here.
        statusOf([&] { m_backend->profiles(m_adapter, nullptr, &count); });
        std::vector<uint8_t> records(QAL_PROFILE_SIZE * count);
        m_backend->profiles(m_adapter, records.data(), &count);
        std::vector<std::string> names;
        for (uint32_t i = 0; i < count; ++i)
            names.emplace_back(reinterpret_cast<const char*>(records.data() + QAL_PROFILE_SIZE * i +
                                                             QAL_PROF_OFF_PROFILE_NAME));
        m_lastRecords = records;
        return names;
    }

    std::unique_ptr<PrivateNetworkManager> m_nm;
    std::unique_ptr<qaltest::FakeKernel> m_kernel;
    std::unique_ptr<qallinux::LinuxBackend> m_backend;
    uint32_t m_adapter = 0;
    std::vector<uint8_t> m_lastRecords;
};

const std::vector<uint8_t> kKey = {0x0A, 0x1B, 0x2C, 0x3D, 0x4E};

TEST_F(NetworkManagerControl, TheProfileListBecomesKivsConnectionsInOrderWithTheKeysAsSecrets)
{
    m_nm->tool("add-foreign Neighbours");
    qaltest::Profile office("Office");
    office.wep(1).key(0, kKey);
    const qaltest::Profile lab("Lab5");
    const qaltest::Profile cafe("Cafe", 1);
    const auto list = qaltest::array({&cafe, &office, &lab});
    m_backend->setProfiles(m_adapter, list.data(), 3);

    EXPECT_THAT(profileNames(), ElementsAre("Cafe", "Office", "Lab5"));
    // Office is second in the list, so its key block lies one whole record further on.
    const uint8_t* officeBlock = m_lastRecords.data() + QAL_PROFILE_SIZE + QAL_PROF_OFF_KEYS;
    EXPECT_EQ(officeBlock[QAL_KEYS_OFF_PRESENT], 1);
    // The presence flag above may say that a key exists, but the bytes of the key must all read as
    // zero.
    for (size_t i = QAL_KEYS_OFF_MATERIAL; i < QAL_KEYS_SIZE; ++i)
        ASSERT_EQ(officeBlock[i], 0) << "key material read back at " << i;

    auto kiv = kivConnections();
    ASSERT_EQ(kiv.size(), 3u) << "the other connection is not Kiv's";
    // The list order is kept as a falling priority, since NetworkManager prefers the higher
    // number: position 0 gets 999, position 1 gets 998 and position 2 gets 997.
    EXPECT_EQ(kiv["Cafe"]["connection"]["autoconnect-priority"], 999);
    EXPECT_EQ(kiv["Office"]["connection"]["autoconnect-priority"], 998);
    EXPECT_EQ(kiv["Lab5"]["connection"]["autoconnect-priority"], 997);
    EXPECT_EQ(kiv["Cafe"]["802-11-wireless"]["mode"], "adhoc");
    // The five key bytes are stored as ten lowercase hex digits, 0x0A becoming "0a".
    EXPECT_EQ(kiv["Office"]["802-11-wireless-security"]["wep-key0"], "0a1b2c3d4e");
    EXPECT_EQ(kiv["Office"]["802-11-wireless-security"]["key-mgmt"], "none");
    EXPECT_EQ(kiv["Office"]["connection"]["interface-name"], "wlan0");
    const std::string permission = kiv["Office"]["connection"]["permissions"][0];
    // rfind with start position 0 can match only at the beginning, so this tests for the prefix
    // "user:".
    EXPECT_EQ(permission.rfind("user:", 0), 0u);
    EXPECT_FALSE(kiv["Lab5"].contains("802-11-wireless-security"));
    // Reading the profiles back above must not have asked NetworkManager for secrets; the mock's
    // call log would show it.
    EXPECT_THAT(m_nm->calls(), Not(HasSubstr("GetSecrets")));
}

TEST_F(NetworkManagerControl, AnEditWithoutKeyChangesKeepsTheKeyAndARemovedProfileGoesAway)
{
    qaltest::Profile office("Office");
    office.wep(1).key(0, kKey);
    const qaltest::Profile lab("Lab5");
    auto list = qaltest::array({&office, &lab});
    m_backend->setProfiles(m_adapter, list.data(), 2);
    // Remembered to tell an update from a replacement later: a connection updated in place keeps
    // its uuid, and a new one gets another.
    const std::string uuid = kivConnections()["Office"]["connection"]["uuid"];

    // Read back and written again, Office first moved down and with another roaming level.
    profileNames();
    qaltest::Profile edited("Office");
    // The whole record is overwritten with the one read back, so it carries the flag for key 0 but
    // only zeros as its material, as a client's edit would.
    std::memcpy(edited.bytes, m_lastRecords.data(), QAL_PROFILE_SIZE);
    edited.field(QAL_PROF_OFF_ADVANCED_LEVEL, 2);
    list = qaltest::array({&edited});
    // The list now holds one profile, so this single call has to update Office and delete Lab5.
    m_backend->setProfiles(m_adapter, list.data(), 1);

    EXPECT_THAT(profileNames(), ElementsAre("Office"));
    EXPECT_EQ(m_lastRecords[QAL_PROF_OFF_KEYS + QAL_KEYS_OFF_PRESENT], 1) << "the kept key is still reported";
    EXPECT_EQ(m_lastRecords[QAL_PROF_OFF_ADVANCED_LEVEL], 2);
    auto kiv = kivConnections();
    ASSERT_EQ(kiv.size(), 1u);
    EXPECT_EQ(kiv["Office"]["connection"]["uuid"], uuid) << "updated in place";
    // The written record held no key bytes, so the value still stored here can only be the one
    // from the first write.
    EXPECT_EQ(kiv["Office"]["802-11-wireless-security"]["wep-key0"], "0a1b2c3d4e");
}

// A write with secrets makes NetworkManager drop the secrets it is not given, and Kiv never
// reads a key back: a profile whose keys change is written anew with the keys set now only.
TEST_F(NetworkManagerControl, AChangedKeyReplacesTheConnectionWithTheKeysSetNow)
{
    qaltest::Profile office("Office");
    office.wep(1).key(0, kKey);
    auto list = qaltest::array({&office});
    m_backend->setProfiles(m_adapter, list.data(), 1);
    const std::string uuid = kivConnections()["Office"]["connection"]["uuid"];

    profileNames();
    qaltest::Profile edited("Office");
    std::memcpy(edited.bytes, m_lastRecords.data(), QAL_PROFILE_SIZE);
    // Key 1 comes with material, while key 0 is only flagged as present from the read. That makes
    // this a key change and not a plain edit.
    edited.key(1, {1, 2, 3, 4, 5});
    list = qaltest::array({&edited});
    m_backend->setProfiles(m_adapter, list.data(), 1);

    profileNames();
    EXPECT_EQ(m_lastRecords[QAL_PROF_OFF_KEYS + QAL_KEYS_OFF_PRESENT], 0);
    EXPECT_EQ(m_lastRecords[QAL_PROF_OFF_KEYS + QAL_KEYS_OFF_PRESENT + 1], 1);
    auto kiv = kivConnections();
    ASSERT_EQ(kiv.size(), 1u);
    EXPECT_NE(kiv["Office"]["connection"]["uuid"], uuid);
    // Key 0 is gone because its value was not known when the connection was written anew; only key
    // 1 could be supplied.
    EXPECT_FALSE(kiv["Office"]["802-11-wireless-security"].contains("wep-key0"));
    EXPECT_EQ(kiv["Office"]["802-11-wireless-security"]["wep-key1"], "0102030405");
    // The transmit index has to follow the key that exists: slot 0 is empty now, so it names slot
    // 1.
    EXPECT_EQ(kiv["Office"]["802-11-wireless-security"]["wep-tx-keyidx"], 1);
}

TEST_F(NetworkManagerControl, ARefusedListChangesNoConnection)
{
    const qaltest::Profile lab("Lab5");
    auto list = qaltest::array({&lab});
    m_backend->setProfiles(m_adapter, list.data(), 1);
    const qaltest::Profile twice("Twice");
    // The same name twice makes the list invalid as a whole.
    list = qaltest::array({&twice, &twice});
    EXPECT_EQ(statusOf([&] { m_backend->setProfiles(m_adapter, list.data(), 2); }),
              eQALAPI_STATUS_PROFILES_NOT_UNIQUE);
    // Lab5 is still there and Twice is not, so the refusal came before any connection was deleted
    // or added.
    EXPECT_THAT(profileNames(), ElementsAre("Lab5"));
}

TEST_F(NetworkManagerControl, HandingOverTurnsAutoconnectOffAndTakingBackTurnsItOn)
{
    Recorder devices;
    m_backend->openDeviceMonitor(&Recorder::device, &devices);
    // Opening the monitor reports by itself first. That delivery is taken out here so that the
    // checks below see only what the handover causes.
    devices.waitFor(1);
    devices.take();
    const qaltest::Profile lab("Lab5");
    const qaltest::Profile office("Office");
    const auto list = qaltest::array({&lab, &office});
    m_backend->setProfiles(m_adapter, list.data(), 2);

    m_backend->setWzcManaging(true);
    for (const auto& [id, settings] : kivConnections())
        EXPECT_EQ(settings["connection"]["autoconnect"], false) << id;
    devices.waitFor(1);
    EXPECT_THAT(devices.types(), ElementsAre(QAL_DEVICE_WZC_MANAGING));

    m_backend->setWzcManaging(false);
    auto kiv = kivConnections();
    for (const auto& [id, settings] : kiv)
        EXPECT_EQ(settings["connection"]["autoconnect"], true) << id;
    // Switching autoconnect off and on again must leave the order of the list intact, so the first
    // profile still has the top priority.
    EXPECT_EQ(kiv["Lab5"]["connection"]["autoconnect-priority"], 999);
    devices.waitFor(1);
    EXPECT_THAT(devices.types(), ElementsAre(QAL_DEVICE_WZC_RELEASED));
}

TEST_F(NetworkManagerControl, AScanIsNetworkManagersAndItsResultsComeFromTheKernel)
{
    Recorder events;
    const uint32_t monitor = m_backend->openMonitor(m_adapter, &Recorder::monitor, &events);
    const uint32_t code = QAL_NOTIFY_SCAN;
    m_backend->registerNotifications(monitor, &code, 1);
    ASSERT_TRUE(m_kernel->waitForConnections());
    m_backend->scan(monitor, {'L', 'a', 'b', '5'}, qalsim::MacAddress());
    // The mock writes its log from another process, so the entry is polled for instead of being
    // read once.
    EXPECT_TRUE(eventually([&] { return m_nm->calls().find("RequestScan") != std::string::npos; }));
    m_kernel->emit("event-new-scan-results");
    events.waitFor(1);
    // One notification brings the whole result list, with one event for each of the three access
    // points in the scan fixture.
    EXPECT_EQ(events.take().at(0).events().size(), 3u);
    for (uint8_t command : m_kernel->commands())
        EXPECT_NE(command, NL80211_CMD_TRIGGER_SCAN)
            << "the kernel is not asked behind NetworkManager's back";
}

class NetworkManagerRadio : public NetworkManagerControl
{
protected:
    bool withRfkill() const override { return false; }
};

TEST_F(NetworkManagerRadio, WithoutRfkillTheRadioIsNetworkManagersSwitch)
{
    Recorder events;
    const uint32_t monitor = m_backend->openMonitor(m_adapter, &Recorder::monitor, &events);
    m_backend->setRadioMonitor(monitor, 1);
    // An all-zero state asks for the radio to be off.
    uint8_t off[QAL_RADIO_STATE_SIZE] = {};
    m_backend->setRadioState(m_adapter, off);
    EXPECT_EQ(m_nm->tool("property WirelessEnabled"), "false\n");
    events.waitFor(1);
    EXPECT_THAT(events.types(), ElementsAre(QAL_EVENT_RADIO_STATE));
    uint8_t radio[QAL_RADIO_STATE_SIZE];
    m_backend->radioState(m_adapter, radio);
    EXPECT_EQ(radio[QAL_RADIO_OFF_ON], 0);
    // Only the software state went off; the hardware switch still reads as on, as there is no
    // rfkill to say otherwise.
    EXPECT_EQ(radio[QAL_RADIO_OFF_SWITCH], 1);
}

} // namespace
