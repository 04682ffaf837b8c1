// Peak resident memory of a whole run: zm38_peakrss <packets> runs the program from its
// first prompt on the simulated board, test 21 (digital loopback, random sizes and
// random data until stopped), stops it with 'x' after that many packets and ends through
// test 100, then prints the packets sent and the peak resident set size.
#include "frontend/resetall.h"
#include "frontend/startup.h"
#include "platform/console.h"
#include "platform/ending.h"
#include "platform/input.h"
#include "report/counts.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/resource.h>
#include <unistd.h>

namespace {

uint32_t packets = 0;    // packets of the run
uint32_t polls = 0;      // key polls so far
uint32_t sent = 0;       // packets sent when the 'x' came
const char* script = ""; // what the next read gives
bool ready = true;       // a byte can be read now

int discard(const char*, size_t)
{
    return 0;
}

ssize_t scriptread(int, void* buffer, size_t size)
{
    size_t n = std::strlen(script);
    if (n > size) n = size;
    std::memcpy(buffer, script, n);
    script += n;
    ready = false;
    return static_cast<ssize_t>(n);
}

// The key poll after each packet: nothing until the last packet, then the stop.
int keypoll(pollfd* fds, nfds_t, int)
{
    if (++polls == packets) {
        sent = static_cast<uint32_t>(errcounts.pktsent);
        script = "x2\n"; // stop, then end the program at the restart prompt
        ready = true;
    }
    fds[0].revents = ready ? POLLIN : 0;
    return ready ? 1 : 0;
}

int linewait(pollfd* fds, nfds_t, const timespec*, const sigset_t*)
{
    fds[0].revents = POLLIN; // a read at the end gives 0 bytes: the input has ended
    return 1;
}

[[noreturn]] void report(int status)
{
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    std::printf("packets %lu  status %d  peak resident %ld KiB\n", static_cast<unsigned long>(sent),
                status, usage.ru_maxrss);
    std::fflush(stdout);
    _exit(status);
}

} // namespace

int main(int argc, char** argv)
{
    long count = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 0;
    if (count < 1 || count > 0x7FFFFFFF) {
        std::fprintf(stderr, "usage: zm38_peakrss <packets>\n");
        return 2;
    }
    packets = static_cast<uint32_t>(count);
    resetall();
    setoutputsink(discard, false);
    exithook = report;
    script = "21\n";
    inputsys = InputSys{scriptread, keypoll, linewait, false};
    char name[] = "zm38";
    char* args[] = {name, nullptr};
    frontmain(1, args);
}
