#include "support/process.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#ifndef ZM38_BINARY
#define ZM38_BINARY "build/zm38"
#endif

namespace {

void childenv(const std::vector<std::string>& env)
{
    unsetenv("ZM38_PORTS");
    unsetenv("ZM38_SIM");
    for (const std::string& e : env) putenv(strdup(e.c_str()));
}

int exitstatus(int raw)
{
    if (WIFEXITED(raw)) return WEXITSTATUS(raw);
    if (WIFSIGNALED(raw)) return 128 + WTERMSIG(raw);
    return -1;
}

} // namespace

ProcessResult runbinary(const ProcessOptions& options)
{
    ProcessResult result;
    int in[2], out[2], err[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return result;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        signal(SIGPIPE, SIG_DFL);
        childenv(options.env);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(ZM38_BINARY));
        for (const std::string& a : options.args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(ZM38_BINARY, argv.data());
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    close(err[1]);
    fcntl(in[1], F_SETFL, O_NONBLOCK);
    size_t sent = 0;
    if (options.input.empty()) {
        close(in[1]);
        in[1] = -1;
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(options.timeout);
    bool outopen = true, erropen = true;
    bool killed = false;
    while (outopen || erropen) {
        pollfd fds[3];
        int n = 0;
        if (outopen) fds[n++] = {out[0], POLLIN, 0};
        if (erropen) fds[n++] = {err[0], POLLIN, 0};
        if (in[1] >= 0) fds[n++] = {in[1], POLLOUT, 0};
        int left = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                .count());
        if (left <= 0) {
            kill(pid, SIGKILL);
            killed = true;
            break;
        }
        if (poll(fds, static_cast<nfds_t>(n), left) < 0 && errno != EINTR) break;
        for (int i = 0; i < n; ++i) {
            if (fds[i].revents == 0) continue;
            if (fds[i].fd == in[1]) {
                ssize_t w = write(in[1], options.input.data() + sent, options.input.size() - sent);
                if (w > 0) sent += static_cast<size_t>(w);
                if (w < 0 && errno != EAGAIN) sent = options.input.size();
                if (sent == options.input.size()) {
                    close(in[1]);
                    in[1] = -1;
                }
                continue;
            }
            char buffer[65536];
            ssize_t r = read(fds[i].fd, buffer, sizeof buffer);
            bool isout = fds[i].fd == out[0];
            if (r <= 0) {
                (isout ? outopen : erropen) = false;
                continue;
            }
            (isout ? result.out : result.err).append(buffer, static_cast<size_t>(r));
        }
    }
    if (in[1] >= 0) close(in[1]);
    close(out[0]);
    close(err[0]);
    int raw = 0;
    waitpid(pid, &raw, 0);
    result.status = killed ? -1 : exitstatus(raw);
    return result;
}
