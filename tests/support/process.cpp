/*
 * Runs the program under test as a child process, over three pipes (runbinary) or on a
 * pseudo-terminal (runpty), and collects its output and how it ended. Both build a Command before
 * the fork, exec it in the child, then poll in the parent until the child is done or a deadline
 * brings SIGKILL, and last reap it and decode the wait status. runbinaries calls runbinary from
 * several threads, so a run keeps its state in locals. PortFile is a temporary file whose path a
 * test can hand to the child in an environment variable.
 */
#include "support/process.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#ifndef ZM38_BINARY
#define ZM38_BINARY "build/zm38"
#endif

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// The words and the environment of the child, built before the fork: between
// fork and exec the child may only make async-signal-safe calls, as other test
// threads may hold the allocator's lock.
struct Command {
    std::vector<std::string> words;
    std::vector<std::string> envs;
    // These point into words and envs, which must not change once the pointers are taken. Moving a
    // Command keeps them valid, but a copy would still point into the strings of its source.
    std::vector<char*> argv;
    std::vector<char*> envp;
};

// A command name without a slash is looked up on PATH, as the shell would.
std::string findcommand(const std::string& name)
{
    if (name.find('/') != std::string::npos) return name;
    const char* path = std::getenv("PATH");
    std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
    size_t start = 0;
    for (;;) {
        size_t colon = dirs.find(':', start);
        std::string dir =
            dirs.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        // An empty entry in PATH means the current directory: "/usr/bin::/bin" also tries
        // "./name".
        std::string full = (dir.empty() ? "." : dir) + "/" + name;
        if (access(full.c_str(), X_OK) == 0) return full;
        if (colon == std::string::npos) return name;
        start = colon + 1;
    }
}

Command makecommand(const ProcessOptions& options)
{
    Command c;
    if (!options.prefix.empty()) {
        // The prefix is a command that gets the binary and its arguments as its own arguments. Its
        // name is resolved here because execve does not search PATH.
        c.words = options.prefix;
        c.words[0] = findcommand(c.words[0]);
    }
    c.words.push_back(ZM38_BINARY);
    c.words.insert(c.words.end(), options.args.begin(), options.args.end());
    // ZM38_ variables of the test's own environment are dropped, so that only those in options.env
    // reach the child.
    for (char** e = environ; *e != nullptr; ++e)
        if (std::strncmp(*e, "ZM38_", 5) != 0) c.envs.push_back(*e);
    c.envs.insert(c.envs.end(), options.env.begin(), options.env.end());
    for (std::string& w : c.words) c.argv.push_back(w.data());
    c.argv.push_back(nullptr);
    for (std::string& e : c.envs) c.envp.push_back(e.data());
    c.envp.push_back(nullptr);
    return c;
}

// In the child: the dispositions and the mask a program gets from a shell.
void childsignals()
{
    // Ignored signals and the signal mask survive exec. Without this the child would inherit the
    // SIG_IGN for SIGPIPE from parentsetup, and a write to a closed pipe would no longer end it.
    struct sigaction dfl = {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    for (int sig : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGTSTP, SIGCONT, SIGCHLD})
        sigaction(sig, &dfl, nullptr);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
}

[[noreturn]] void childexec(Command& c)
{
    childsignals();
    execve(c.argv[0], c.argv.data(), c.envp.data());
    // Reached only when execve fails; 127 is what a shell gives for a command not found. _exit
    // skips the exit handlers and stdio buffers copied from the test binary, which exit would run
    // and flush a second time.
    _exit(127);
}

// Once for the test binary: a write to the stdin of a child that has ended must
// fail with EPIPE, not kill the test binary; and where the test binary itself
// was started without standard descriptors (CI has no standard input), they are
// opened on /dev/null, so that no pipe of a child lands on 0, 1 or 2.
void parentsetup()
{
    // Initialization of a local static runs once even when several workers of runbinaries arrive
    // together; the others wait for it to finish.
    static const bool done = [] {
        signal(SIGPIPE, SIG_IGN);
        for (int fd = 0; fd <= 2; ++fd) {
            if (fcntl(fd, F_GETFD) != -1) continue;
            int opened = open("/dev/null", O_RDWR);
            if (opened >= 0 && opened != fd) {
                dup2(opened, fd);
                close(opened);
            }
        }
        return true;
    }();
    (void)done;
}

// A child killed by SIGTERM (15) gives status 143 and termsig 15, while one that itself exits with
// 143 gives status 143 and termsig 0. Only termsig tells them apart.
void decode(int raw, int& status, int& termsig)
{
    if (WIFEXITED(raw)) {
        status = WEXITSTATUS(raw);
        termsig = 0;
    } else if (WIFSIGNALED(raw)) {
        termsig = WTERMSIG(raw);
        status = 128 + termsig;
    }
}

Clock::time_point after(double seconds)
{
    return Clock::now() +
           std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

int millisuntil(Clock::time_point t)
{
    // The cast drops fractions, so with less than a millisecond left this gives 0 and poll returns
    // at once. The cap keeps a distant deadline within int.
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(t - Clock::now()).count();
    return ms < 0 ? 0 : static_cast<int>(std::min<long long>(ms, 1000000));
}

size_t lines(std::string_view text)
{
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

// Setting -1 makes a second call harmless and lets the callers test for an open descriptor with fd
// >= 0.
void closefd(int& fd)
{
    if (fd >= 0) close(fd);
    fd = -1;
}

// Writes all of data to a descriptor that may be non-blocking.
void writeall(int fd, const std::string& data)
{
    size_t sent = 0;
    auto deadline = Clock::now() + std::chrono::seconds(5);
    while (sent < data.size() && Clock::now() < deadline) {
        ssize_t w = write(fd, data.data() + sent, data.size() - sent);
        if (w > 0) {
            sent += static_cast<size_t>(w);
            continue;
        }
        // EAGAIN means the buffer is full, so wait up to 10 ms for room and try again. Any other
        // error but EINTR is final, and the rest of the data is dropped.
        if (w < 0 && errno != EAGAIN && errno != EINTR) return;
        pollfd p = {fd, POLLOUT, 0};
        poll(&p, 1, 10);
    }
}

bool inmode(int fd, TermMode mode, termios& now)
{
    if (tcgetattr(fd, &now) != 0) return false;
    // Both flags must agree: a terminal with ICANON off but ECHO still on is neither line nor
    // keys, so a caller waiting for either mode keeps waiting.
    bool line = (now.c_lflag & ICANON) != 0 && (now.c_lflag & ECHO) != 0;
    bool keys = (now.c_lflag & ICANON) == 0 && (now.c_lflag & ECHO) == 0;
    switch (mode) {
    case TermMode::line: return line;
    case TermMode::keys: return keys;
    default: return true;
    }
}

} // namespace

ProcessResult runbinary(const ProcessOptions& options)
{
    parentsetup();
    ProcessResult result;
    Command command = makecommand(options);
    int in[2], out[2], err[2];
    // Close-on-exec matters when runs go in parallel: a child forked by another thread would
    // otherwise keep this pipe's write end open, and its end of file would come late. The copies
    // dup2 makes on 0, 1 and 2 do not carry the flag.
    if (pipe2(in, O_CLOEXEC) != 0) return result;
    if (pipe2(out, O_CLOEXEC) != 0) {
        close(in[0]);
        close(in[1]);
        return result;
    }
    if (pipe2(err, O_CLOEXEC) != 0) {
        close(in[0]);
        close(in[1]);
        close(out[0]);
        close(out[1]);
        return result;
    }
    pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        childexec(command);
    }
    // The parent must drop the child's ends; while it held a write end itself, reading would never
    // reach end of file.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    int infd = in[1], outfd = out[0], errfd = err[0];
    if (pid < 0) {
        closefd(infd);
        closefd(outfd);
        closefd(errfd);
        return result;
    }
    // A blocking write could deadlock: the child stuck on a full output pipe, the parent stuck on
    // a full input pipe.
    fcntl(infd, F_SETFL, O_NONBLOCK);
    size_t sent = 0;
    bool inputdone = options.input.empty();
    if (inputdone && !options.keepinput) closefd(infd);

    Clock::time_point deadline = after(options.timeout);
    Clock::time_point guardat = after(options.guard);
    if (options.signal != 0 && options.signalat.empty()) {
        kill(pid, options.signal);
        result.signalled = true;
    }
    bool killed = false;
    size_t outlines = 0; // line feeds read from standard output, kept or not
    while (outfd >= 0 || errfd >= 0) {
        if (Clock::now() >= deadline) {
            kill(pid, SIGKILL);
            killed = true;
            break;
        }
        // The guard asks once, with SIGTERM, and the loop goes on collecting output; only the
        // deadline kills.
        if (options.guard > 0 && !result.guarded && Clock::now() >= guardat) {
            kill(pid, SIGTERM);
            result.guarded = true;
        }
        Clock::time_point next = deadline;
        if (options.guard > 0 && !result.guarded) next = std::min(next, guardat);
        pollfd fds[3];
        int n = 0;
        if (outfd >= 0) fds[n++] = {outfd, POLLIN, 0};
        if (errfd >= 0) fds[n++] = {errfd, POLLIN, 0};
        // Watched only while input is left to send. An idle pipe kept open by keepinput is nearly
        // always writable and would make poll return at once, again and again.
        if (!inputdone && infd >= 0) fds[n++] = {infd, POLLOUT, 0};
        if (poll(fds, static_cast<nfds_t>(n), millisuntil(next)) < 0 && errno != EINTR) break;
        for (int i = 0; i < n; ++i) {
            if (fds[i].revents == 0) continue;
            if (fds[i].fd == infd) {
                ssize_t w = write(infd, options.input.data() + sent, options.input.size() - sent);
                if (w > 0) sent += static_cast<size_t>(w);
                // The child no longer reads its input (EPIPE, say), so the rest counts as sent and
                // the run goes on.
                if (w < 0 && errno != EAGAIN && errno != EINTR) sent = options.input.size();
                if (sent == options.input.size()) {
                    inputdone = true;
                    if (!options.keepinput) closefd(infd);
                }
                continue;
            }
            char buffer[65536];
            ssize_t r = read(fds[i].fd, buffer, sizeof buffer);
            bool isout = fds[i].fd == outfd;
            if (r <= 0) {
                if (r < 0 && (errno == EINTR || errno == EAGAIN)) continue;
                closefd(isout ? outfd : errfd);
                continue;
            }
            if (!isout) {
                result.err.append(buffer, static_cast<size_t>(r));
                continue;
            }
            size_t before = result.out.size();
            size_t keep = static_cast<size_t>(r);
            // With outlimit 10 and 8 bytes held, a read of 5 keeps 2. Once the limit is reached
            // nothing is kept, but reading goes on so that the child does not block on a full
            // pipe.
            if (options.outlimit > 0)
                keep = std::min(keep, options.outlimit - std::min(options.outlimit, before));
            result.out.append(buffer, keep);
            outlines += lines(std::string_view(buffer, static_cast<size_t>(r)));
            // With 100 bytes held and a 5-byte signalat the search starts at 95, which catches a
            // text split between reads without searching everything again. Only kept output is
            // searched, so the text must appear within outlimit.
            size_t from =
                before - std::min(before, options.signalat.size()); // the text may span two reads
            if (options.signal != 0 && !result.signalled &&
                result.out.find(options.signalat, from) != std::string::npos) {
                kill(pid, options.signal);
                result.signalled = true;
            }
            if (options.closeafter > 0 && outlines >= static_cast<size_t>(options.closeafter))
                closefd(outfd); // the reader goes away, as head does
        }
    }
    // Closed before the wait: a child still reading input held open by keepinput now sees end of
    // file and can finish.
    closefd(infd);
    closefd(outfd);
    closefd(errfd);
    int raw = 0;
    if (!killed) {
        // The pipes can close before the exit; the deadline still holds.
        while (waitpid(pid, &raw, WNOHANG) == 0) {
            if (Clock::now() >= deadline) {
                kill(pid, SIGKILL);
                killed = true;
                break;
            }
            usleep(1000);
        }
    }
    if (killed) waitpid(pid, &raw, 0);
    decode(raw, result.status, result.termsig);
    // Replaces the 137 that decode gives for SIGKILL, so a timeout differs from a kill from
    // elsewhere; termsig stays 9.
    if (killed) result.status = -1;
    return result;
}

std::vector<ProcessResult> runbinaries(const std::vector<ProcessOptions>& runs, int jobs)
{
    std::vector<ProcessResult> results(runs.size());
    std::atomic<size_t> next{0};
    auto worker = [&] {
        // The atomic increment hands each index to one worker, and results already has its full
        // size, so the threads write separate elements without a lock and the results keep the
        // order of runs.
        for (size_t i; (i = next++) < runs.size();) results[i] = runbinary(runs[i]);
    };
    std::vector<std::thread> threads;
    for (int j = 0; j < std::max(1, jobs); ++j) threads.emplace_back(worker);
    for (std::thread& t : threads) t.join();
    return results;
}

PtyResult runpty(const ProcessOptions& options, const std::vector<PtyStep>& steps)
{
    parentsetup();
    PtyResult result;
    Command command = makecommand(options);
    int master = -1;
    pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    if (pid == 0) childexec(command);
    if (pid < 0) return result;
    fcntl(master, F_SETFD, FD_CLOEXEC);

    // A descriptor of our own on the terminal, to read its settings before, while
    // and after the program runs.
    char name[128] = "";
    int slave = -1;
    // O_NOCTTY keeps this terminal from becoming the controlling terminal of the test process.
    if (ptsname_r(master, name, sizeof name) == 0)
        slave = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave >= 0) tcgetattr(slave, &result.before);
    fcntl(master, F_SETFL, O_NONBLOCK);
    if (!options.input.empty()) writeall(master, options.input);

    Clock::time_point deadline = after(options.timeout);
    size_t from = 0; // each step's text is looked for after the previous step's
    size_t step = 0;
    Clock::time_point last = Clock::now(); // of the previous step
    bool killed = false;
    bool ended = false;
    int raw = 0;
    char buffer[65536];
    while (!ended) {
        // A step is taken when its text has appeared, its delay since the previous step has passed
        // and the terminal is in its mode. If one fails the loop falls through to read more and
        // tries again; several steps may pass in one turn.
        while (step < steps.size()) {
            const PtyStep& s = steps[step];
            size_t found = result.out.find(s.waitfor, from);
            if (found == std::string::npos) break;
            if (Clock::now() < last + std::chrono::duration_cast<Clock::duration>(
                                          std::chrono::duration<double>(s.delay)))
                break;
            termios now = {};
            if (slave < 0 || !inmode(slave, s.mode, now)) break;
            result.seen.push_back(now);
            if (!s.type.empty()) writeall(master, s.type);
            if (s.signal != 0) kill(pid, s.signal);
            // The next search starts behind this match, so two steps that wait for the same prompt
            // need it printed twice. A match at 40 of 2 characters moves from to 42.
            from = found + s.waitfor.size();
            last = Clock::now();
            ++step;
        }
        if (waitpid(pid, &raw, WNOHANG) == pid) {
            ended = true;
            break;
        }
        if (Clock::now() >= deadline) {
            kill(pid, SIGKILL);
            killed = true;
            waitpid(pid, &raw, 0);
            break;
        }
        pollfd p = {master, POLLIN, 0};
        // The 5 ms limit brings the loop round even without output, since a delay running out, a
        // mode change and the child's exit do not show on the master.
        if (poll(&p, 1, 5) > 0) {
            ssize_t r = read(master, buffer, sizeof buffer);
            if (r > 0) result.out.append(buffer, static_cast<size_t>(r));
        }
    }
    result.steps = static_cast<int>(step);
    // Read after the child is reaped, so these are the settings it left behind, and before our own
    // descriptor is closed.
    if (slave >= 0) tcgetattr(slave, &result.after);
    closefd(slave);
    // The rest of the output: with no side of the terminal open any more, the
    // master reads what is left and then fails.
    Clock::time_point drain = Clock::now() + std::chrono::seconds(2);
    while (Clock::now() < drain) {
        pollfd p = {master, POLLIN, 0};
        // A process the child left behind may still hold the terminal, so 200 ms of silence also
        // ends the drain.
        if (poll(&p, 1, 200) <= 0) break;
        ssize_t r = read(master, buffer, sizeof buffer);
        if (r > 0) {
            result.out.append(buffer, static_cast<size_t>(r));
            continue;
        }
        if (r < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        break;
    }
    closefd(master);
    decode(raw, result.status, result.termsig);
    if (killed) result.status = -1;
    return result;
}

// Compares field by field, as a memcmp of the whole struct would include padding bytes; c_line and
// the separate speed fields do not count.
bool samesettings(const termios& a, const termios& b)
{
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

std::string screen(const std::string& text)
{
    std::string shown;
    for (char c : text)
        if (c != '\r') shown += c;
    return shown;
}

PortFile::PortFile(size_t size)
{
    const char* dir = std::getenv("TMPDIR");
    std::string pattern =
        std::string(dir != nullptr && dir[0] != '\0' ? dir : "/tmp") + "/zm38ports.XXXXXX";
    // mkstemp writes the chosen name over the X characters, so it needs a writable,
    // null-terminated buffer.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());
    if (fd < 0) return;
    path = name.data();
    // ftruncate extends the empty file with zero bytes. An empty path marks a failed setup, and
    // the destructor then unlinks nothing.
    if (ftruncate(fd, static_cast<off_t>(size)) != 0) path.clear();
    close(fd);
}

PortFile::~PortFile()
{
    if (!path.empty()) unlink(path.c_str());
}

std::string PortFile::env() const
{
    return "ZM38_PORTS=" + path;
}

// Gives 0 to 255, or -1 when the file cannot be opened or offset is at or past its end.
int PortFile::byte(size_t offset) const
{
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    uint8_t value = 0;
    ssize_t n = pread(fd, &value, 1, static_cast<off_t>(offset));
    close(fd);
    return n == 1 ? value : -1;
}

void PortFile::set(size_t offset, uint8_t value)
{
    int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return;
    // An offset past the end makes the file longer, with zeros in the gap.
    ssize_t n = pwrite(fd, &value, 1, static_cast<off_t>(offset));
    (void)n;
    close(fd);
}

size_t PortFile::size() const
{
    struct stat st = {};
    if (stat(path.c_str(), &st) != 0) return 0;
    return static_cast<size_t>(st.st_size);
}

std::string PortFile::contents() const
{
    std::string data;
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return data;
    char buffer[4096];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
        data.append(buffer, static_cast<size_t>(n));
    close(fd);
    return data;
}

const std::string HEADING = heading(MASKEDSTAMP);

std::string statusreport(uint32_t sent, std::string_view mode)
{
    // Members not named here take their defaults. The cast wraps: a sent of 0xFFFFFFFF is passed
    // on as -1.
    return report(
        {.sent = static_cast<int32_t>(sent), .mode = std::string(mode), .stamp = MASKEDSTAMP});
}
