#pragma once
// A forked child that a test stops itself: killed and reaped when the object goes, however the
// test ends, so that a failed check never leaves a process behind.

#include <csignal>
#include <sys/types.h>
#include <sys/wait.h>

namespace test_support {

class ChildProcess
{
public:
    explicit ChildProcess(pid_t pid) : m_pid(pid) {}
    ~ChildProcess() { killAndReap(); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Kills the child with SIGKILL and waits for it. Returns the wait status, or -1 when there
    // is no child (fork failed, or it was reaped already).
    int killAndReap()
    {
        if (m_pid <= 0)
            return -1;
        ::kill(m_pid, SIGKILL);
        int status = 0;
        const pid_t reaped = ::waitpid(m_pid, &status, 0);
        m_pid = -1;
        return reaped > 0 ? status : -1;
    }

private:
    pid_t m_pid = -1;
};

} // namespace test_support
