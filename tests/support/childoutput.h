#pragma once

// Runs a piece of the program in a forked child that may stop it (an
// assertion, qFatal) and hands back how the child ended and what it wrote.

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>

#include <QByteArray>

namespace pvtest {

struct ChildOutcome {
    int status = 0;      // as waitpid gives it; -1 when no child could be made
    QByteArray written;  // the child's stdout and stderr together
};

// Runs `body` in a child whose stdout and stderr come back through a pipe,
// with SIGABRT at its default action (not the test framework's crash
// report); the child exits with `exitCode` when `body` returns.
inline ChildOutcome RunCapturingOutput(const std::function<void()>& body, int exitCode)
{
    ChildOutcome outcome;
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) {
        outcome.status = -1;
        return outcome;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(pipeEnds[1], STDOUT_FILENO);
        ::dup2(pipeEnds[1], STDERR_FILENO);
        ::close(pipeEnds[0]);
        std::signal(SIGABRT, SIG_DFL);
        body();
        std::fflush(stdout);
        ::_exit(exitCode);
    }
    ::close(pipeEnds[1]);
    char buffer[512];
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) outcome.written.append(buffer, n);
    ::close(pipeEnds[0]);
    if (child < 0 || ::waitpid(child, &outcome.status, 0) != child) outcome.status = -1;
    return outcome;
}

}  // namespace pvtest
