// The qalsim command against a running program's simulated adapter: this test program serves
// the control socket in a private folder and runs the real qalsim in a child process.

#include "ApiTestSupport.h"
#include "TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using ::testing::HasSubstr;

struct Outcome
{
    // Stays -1 when the command could not be started or did not end by exiting, so it equals no
    // exit code the tests expect.
    int exitCode = -1;
    std::string output; // stdout and stderr together
};

// The simulator is shared by the whole test process, so SetUp resets it for each test. TearDown
// runs before the members are destroyed, so its control call is made while the folder still
// exists.
class QalsimCommand : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(qalSimReset(), eQALAPI_STATUS_SUCCESS); }
    void TearDown() override { qalSimServeControl(nullptr); }

    Outcome qalsim(const std::string& arguments) { return qalsimWith("", arguments); }

    // environment: assignments put before the command, as a shell takes them.
    Outcome qalsimWith(const std::string& environment, const std::string& arguments)
    {
        // The shell splits the arguments, so a path with spaces needs its own quotes, as the load
        // command below has. The folder handed to qalsim is the one the tests serve in, which
        // keeps it away from other running programs.
        const std::string command =
            environment + " QALSIM_SOCKET_DIR='" + m_folder + "' '" QALSIM_PROGRAM "' " + arguments + " 2>&1";
        Outcome run;
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe)
            return run;
        char buffer[4096];
        size_t n = 0;
        // Reads to the end of the output before pclose, so the child cannot block on a full pipe.
        // The test thread waits here, so the control socket has to be answered from elsewhere than
        // this thread.
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            run.output.append(buffer, n);
        const int status = pclose(pipe);
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return run;
    }

    const test_support::TempFolder m_temp{"qalsim-test"};
    const std::string m_folder = m_temp.string();
};

TEST_F(QalsimCommand, SaysSoWhenNoProgramRuns)
{
    // Nothing was served in this test, so the folder holds no socket; the message has to name the
    // folder that was searched.
    const Outcome run = qalsim("unplug");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_THAT(run.output, HasSubstr("no running program uses the simulated adapter"));
    EXPECT_THAT(run.output, HasSubstr(m_folder));
}

TEST_F(QalsimCommand, SaysThatItDrivesOnlyTheSimulatorWhereProgramsRunOnTheRealAdapter)
{
    const Outcome run = qalsim("show");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_THAT(run.output, HasSubstr("no running program uses the simulated adapter"));

    // The exit code is the same as without a program, so only the text tells the user that the
    // chosen backend is the reason.
    const Outcome linux = qalsimWith("QALAPI_BACKEND=linux", "show");
    EXPECT_EQ(linux.exitCode, 2);
    EXPECT_THAT(linux.output, HasSubstr("backend linux"));
    EXPECT_THAT(linux.output, HasSubstr("QALAPI_BACKEND=sim"));
}

TEST_F(QalsimCommand, ShowNamesTheBackend)
{
    ASSERT_EQ(qalSimServeControl(m_folder.c_str()), eQALAPI_STATUS_SUCCESS);
    const Outcome run = qalsim("show");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_THAT(run.output, HasSubstr("backend: sim"));
}

// Changes made by the child process are checked through API calls in this one, which owns the
// simulated adapter. The steps build on one another and share one simulator state, so their order
// matters.
TEST_F(QalsimCommand, ChangesWhatTheRunningProgramsAdapterReports)
{
    ASSERT_EQ(qalSimServeControl(m_folder.c_str()), eQALAPI_STATUS_SUCCESS);
    uint32_t adapter = 0;
    ASSERT_EQ(qalOpenAdapter(0, &adapter), eQALAPI_STATUS_SUCCESS);

    Outcome run = qalsim("unplug");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(qalIsAdapterPresent(0), eQALAPI_STATUS_NO_ADAPTER);
    EXPECT_THAT(qalsim("show").output, HasSubstr("adapter: absent"));
    EXPECT_EQ(qalsim("plug").exitCode, 0);
    // Opened anew after the unplugging, and the calls below use this handle in place of the first.
    ASSERT_EQ(qalOpenAdapter(0, &adapter), eQALAPI_STATUS_SUCCESS);

    run = qalsim("ap add bssid=02:00:00:00:00:42 ssid=Cafe channel=6 signal=70");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    qaltest::Recorder events;
    uint32_t monitor = 0;
    ASSERT_EQ(qalOpenMonitorCallback(adapter, &qaltest::Recorder::monitor, &events, &monitor),
              eQALAPI_STATUS_SUCCESS);
    // Registered before the scan starts, so that its result is reported to the recorder.
    const uint32_t codes[] = {QAL_NOTIFY_SCAN};
    ASSERT_EQ(qalRegisterMonitorNotification(monitor, codes, 1), eQALAPI_STATUS_SUCCESS);
    ASSERT_EQ(qaltest::scan(monitor, "Cafe"), eQALAPI_STATUS_SUCCESS);
    // Simulated time has to move on before the scan's result is due, and the next call then hands
    // it to the callback. Without both steps the recorder would have nothing to take.
    qalSimAdvanceTime(1000);
    qalSimDeliverPending();
    const auto deliveries = events.take();
    ASSERT_EQ(deliveries.size(), 1u);
    ASSERT_EQ(deliveries[0].events().size(), 1u);
    EXPECT_EQ(deliveries[0].events()[0].type, QAL_EVENT_SCAN_ENTRY);

    // The count of 1 is used up by the first call, so the second one succeeds again.
    EXPECT_EQ(qalsim("fail qalGetNICInfo FAILURE 1").exitCode, 0);
    uint8_t nic[QAL_NIC_INFO_SIZE];
    EXPECT_EQ(qalGetNICInfo(adapter, nic), eQALAPI_STATUS_FAILURE);
    EXPECT_EQ(qalGetNICInfo(adapter, nic), eQALAPI_STATUS_SUCCESS);

    run = qalsim("radio-switch off");
    EXPECT_EQ(run.exitCode, 0);
    uint8_t radio[QAL_RADIO_STATE_SIZE];
    ASSERT_EQ(qalGetRadioState(adapter, radio), eQALAPI_STATUS_SUCCESS);
    EXPECT_EQ(radio[QAL_RADIO_OFF_ON], 0);

    run = qalsim("load '" KIV_SOURCE_DIR "/src/qalapi/scenarios/empty.json'");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_THAT(qalsim("show").output, HasSubstr("scenario: Empty"));

    // The access point added above went with the old scenario, so its removal is refused. Exit
    // code 1 is a request the program turned down, while 2 in the other tests means that no
    // program was reached.
    run = qalsim("ap remove 02:00:00:00:00:42");
    EXPECT_EQ(run.exitCode, 1) << "the empty scenario has no such access point";
    EXPECT_THAT(run.output, HasSubstr("there is no access point 02:00:00:00:00:42"));

    run = qalsim("list");
    EXPECT_EQ(run.exitCode, 0);
    // Compared as a whole: one line with this process's own id and nothing else.
    EXPECT_EQ(run.output, std::to_string(getpid()) + "\n");
}

TEST_F(QalsimCommand, RemovesTheSocketOfAProgramThatEnded)
{
    // The name follows the pattern of a live socket, qalsim-<process id>.sock, so the command
    // takes it for a program.
    const std::string stale = m_folder + "/qalsim-999999.sock";
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", stale.c_str());
    // bind() creates the file, and closing the descriptor does not remove it. As nobody listens, a
    // connection to it is refused.
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(fd); // bound, never listening: what a crashed program leaves behind
    const Outcome run = qalsim("show");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(access(stale.c_str(), F_OK), 0) << "the dead socket is still there";
}

TEST_F(QalsimCommand, RefusesAFolderThatOthersMayEnter)
{
    // Mode 0755 lets other users enter the folder, and serving there has to fail.
    ASSERT_EQ(chmod(m_folder.c_str(), 0755), 0);
    EXPECT_NE(qalSimServeControl(m_folder.c_str()), eQALAPI_STATUS_SUCCESS);
}

TEST_F(QalsimCommand, AnswersOnlyItsOwnUser)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    ASSERT_EQ(qalSimServeControl(m_folder.c_str()), eQALAPI_STATUS_SUCCESS);
    const std::string socketPath = m_folder + "/qalsim-" + std::to_string(getpid()) + ".sock";
    // Open the way on purpose, so that only the credential check stands between.
    ASSERT_EQ(chmod(m_folder.c_str(), 0755), 0);
    ASSERT_EQ(chmod(socketPath.c_str(), 0777), 0);

    // The child sends the reply back through this pipe, since a failed check in the child would
    // not count in the parent's test run.
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child leaves by _exit, which runs none of the exit handlers inherited from the test
    // program. The codes 3, 4 and 6 tell which step failed.
    if (child == 0) {
        close(pipeFds[0]);
        // The group goes first: once the user id is given up, the process may no longer change its
        // group.
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(3);
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            _exit(4);
        // The server may refuse before the request is even sent; the reply is there anyway.
        const char request[] = "unplug";
        // The terminating zero is sent too, seven bytes in all. MSG_NOSIGNAL turns a connection
        // already closed into an error instead of a signal that would end the child.
        [[maybe_unused]] const ssize_t sent = send(fd, request, sizeof request, MSG_NOSIGNAL);
        shutdown(fd, SHUT_WR);
        char reply[256] = {};
        // MSG_WAITALL gathers a reply that arrives in pieces, until the buffer is full or the
        // server closes. One byte is kept for the ending zero.
        const ssize_t n = recv(fd, reply, sizeof reply - 1, MSG_WAITALL);
        if (n > 0 && write(pipeFds[1], reply, static_cast<size_t>(n)) < 0)
            _exit(6);
        _exit(0);
    }
    // While the parent held its own writing end open, the read loop below would not see the end of
    // the pipe and would hang.
    close(pipeFds[1]);
    std::string reply;
    char buffer[256];
    ssize_t n = 0;
    while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0)
        reply.append(buffer, static_cast<size_t>(n));
    close(pipeFds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    // Checked before the reply, so a child that could not change user or connect is not mistaken
    // for one that was refused.
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_THAT(reply, HasSubstr("error\nrefused"));
    EXPECT_EQ(qalIsAdapterPresent(0), eQALAPI_STATUS_SUCCESS) << "another user unplugged the adapter";
}

} // namespace
