#pragma once

// A child process that holds the lock of "pvale.bwl" in the current folder,
// for the tests of the lock and of the tools that must respect it.

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "core/datafile.h"
#include "core/datafilelock.h"

namespace pvtest {

// A process that holds the lock of "pvale.bwl" for `holder` until it is
// killed; the lock is taken when the constructor returns.
class LockHolder {
public:
    explicit LockHolder(const std::string& holder)
    {
        int ready[2];
        EXPECT_EQ(::pipe(ready), 0);
        std::fflush(nullptr);
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(ready[0]);
            pv::DatafileLock lock;
            const char answer = lock.acquire(pv::DatafileName, holder) ? 'y' : 'n';
            (void)!::write(ready[1], &answer, 1);
            for (;;) ::pause();
        }
        ::close(ready[1]);
        pollfd fd{ready[0], POLLIN, 0};
        char answer = 0;
        EXPECT_EQ(::poll(&fd, 1, 5000), 1) << "the holder did not answer";
        EXPECT_EQ(::read(ready[0], &answer, 1), 1);
        EXPECT_EQ(answer, 'y') << "the holder could not take the lock";
        ::close(ready[0]);
    }
    ~LockHolder() { kill(); }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    pid_t pid() const { return m_pid; }
    void kill()
    {
        if (m_pid <= 0) return;
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
};

}  // namespace pvtest
