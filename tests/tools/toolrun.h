#pragma once

// Runs a built command-line tool in a child process and collects what it
// writes, for the tests of the tools.

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace pvtest {

struct ToolOutcome {
    int exitCode = -1;  // -1 when the tool did not exit of itself
    std::string out;
    std::string err;
};

// Descriptors of tools opened while the test could still reach them.
inline std::map<std::string, int>& ReachableTools()
{
    static std::map<std::string, int> tools;
    return tools;
}

// Opens `program` now, so that a later RunTool can start it after the test
// has become an ordinary user who cannot reach the build folder (a clone in
// a folder only root may enter): the tool is then started from this
// descriptor, which needs only the file's own execute permission.
inline void KeepToolReachable(const std::string& program)
{
    if (ReachableTools().count(program) != 0) return;
    const int fd = ::open(program.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0) << program << ": " << std::strerror(errno);
    ReachableTools()[program] = fd;
}

// Runs `program` with `args` in `cwd` (the current folder when empty),
// reading its stdout and stderr together so that neither pipe fills up.
inline ToolOutcome RunTool(const std::string& program, const std::vector<std::string>& args,
                           const std::filesystem::path& cwd = {})
{
    int outPipe[2];
    int errPipe[2];
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        return {};
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    const pid_t pid = fork();
    if (pid == 0) {
        dup2(outPipe[1], STDOUT_FILENO);
        dup2(errPipe[1], STDERR_FILENO);
        close(outPipe[0]);
        close(outPipe[1]);
        close(errPipe[0]);
        close(errPipe[1]);
        if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
        if (const auto kept = ReachableTools().find(program); kept != ReachableTools().end())
            fexecve(kept->second, argv.data(), environ);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(outPipe[1]);
    close(errPipe[1]);
    ToolOutcome result;
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open = 2;
    while (open > 0 && poll(fds, 2, -1) > 0) {
        for (int k = 0; k < 2; ++k) {
            if (fds[k].fd < 0 || fds[k].revents == 0) continue;
            char buf[65536];
            const ssize_t n = read(fds[k].fd, buf, sizeof buf);
            if (n > 0) {
                sinks[k]->append(buf, static_cast<std::size_t>(n));
            } else {
                close(fds[k].fd);
                fds[k].fd = -1;
                --open;
            }
        }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

}  // namespace pvtest
