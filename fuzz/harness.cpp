/*
 * Runs the program in-process on the simulated board with output, clock, exit and port access all
 * replaced by hooks that record what happens. fuzzreset installs the hooks and clears the
 * file-wide records, so it comes first; fuzzinput and fuzzbound follow, since a reset would undo
 * them. During the run, port writes pass through the recording backend, which counts exchanges and
 * asks for an end at the bound. Afterwards fuzzcheckend and the accessors read the same records.
 */
#include "harness.h"

#include "adapter/adapter.h"
#include "frontend/resetall.h"
#include "frontend/testparams.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/ending.h"
#include "platform/ports.h"
#include "platform/script.h"
#include "sim/simboard.h"
#include "sim/simsetup.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

const char* const FUZZBANNER =
    "\n---------------------------------------------------------------------------\n"
    "q6642: Torlan v8820 Diagnostic Exerciser.  Version: V2.17.5 Special Version\n"
    "No Interrupts, No DMA\n"
    "Note: This version does NOT print <REFUSE> errors\n"
    "---------------------------------------------------------------------------\n";

namespace {

// A run asked to end stops at the next safe point, after the exchange in progress;
// the exit's own write of RCSR with COPYR may count as one more.
constexpr uint32_t ENDSLACK = 1;

std::string out;
size_t printed = 0;
std::vector<char> input;
char noinput[1]; // never null, even for no input
// 0 means no bound.
uint32_t bound = 0;
uint32_t exchanges = 0;
bool bounded = false;
uint32_t writes = 0;
PortWrite lastwrite = {0, 0};

// Counts all output in printed but stores only the first OUTKEEP bytes, so a long run cannot grow
// the text without limit.
int keep(const char* data, size_t size)
{
    printed += size;
    if (out.size() < OUTKEEP) out.append(data, std::min(size, OUTKEEP - out.size()));
    return 0;
}

void noerrors(const char*) {}

void fixedclock(SysDate& date, SysTime& time)
{
    date = {1987, 12, 31};
    time = {23, 5, 9, 7};
}

[[noreturn]] void ended(int status)
{
    // The exit hook may not return; the exception unwinds out of the program and carries the
    // status.
    throw FuzzEnded{status};
}

// An exchange begins with each write of RCSR with COPYR, counted here and not by
// the board: at a CSR base port with no board behind it a run goes on for ever
// without the board seeing any exchange.
void armed()
{
    ++exchanges;
    if (bound == 0 || exchanges < bound) return;
    if (exchanges == bound) {
        bounded = true;
        requestend(143);
    }
    // With a bound of 50, the 50th arming requests the end, the 51st is tolerated and the 52nd
    // fails.
    if (exchanges > bound + ENDSLACK) fuzzfail("the run went on after an end was asked for");
}

uint8_t recin(uint16_t port)
{
    return simbackend.in(port);
}

void recout(uint16_t port, uint8_t value)
{
    ++writes;
    lastwrite = {port, value};
    // The sum is computed as int; without the cast a base near FFFFh would not wrap as the port
    // number does.
    if (port == static_cast<uint16_t>(csrbase + RCSR) && (value & COPYR) != 0) armed();
    simbackend.out(port, value);
}

void recinblock(uint16_t port, uint8_t* buffer, uint16_t count)
{
    simbackend.inblock(port, buffer, count);
}

void recoutblock(uint16_t port, const uint8_t* buffer, uint16_t count)
{
    // Each byte counts as a write: a block of 3 adds 3, and its last byte becomes the last value.
    writes += count;
    if (count > 0) lastwrite = {port, buffer[count - 1]};
    simbackend.outblock(port, buffer, count);
}

} // namespace

int fuzzreset(const char* sim)
{
    resetall();
    out.clear();
    printed = 0;
    input.clear();
    bound = 0;
    exchanges = 0;
    bounded = false;
    writes = 0;
    lastwrite = {0, 0};
    clockhook = fixedclock;
    exithook = ended;
    setoutputsink(keep, false);
    seterrorsink(noerrors);
    scriptinput(noinput, 0);
    simboard.onexchange = nullptr;
    portbackend = PortBackend{recin, recout, recinblock, recoutblock};
    if (sim == nullptr) return 0;
    char message[256];
    return simsetup(sim, message, sizeof message) == 0 ? 0 : 1;
}

void fuzzinput(const uint8_t* data, size_t size)
{
    // A copy, kept here until the next fuzzinput or fuzzreset.
    input.assign(data, data + size);
    scriptinput(input.empty() ? noinput : input.data(), input.size());
}

const std::string& fuzzoutput()
{
    return out;
}

size_t fuzzprinted()
{
    return printed;
}

void fuzzbound(uint32_t n)
{
    bound = n;
}

uint32_t fuzzexchanges()
{
    return exchanges;
}

bool fuzzbounded()
{
    return bounded;
}

uint32_t fuzzwrites()
{
    return writes;
}

PortWrite fuzzlastwrite()
{
    return lastwrite;
}

void fuzzcheckend(int status)
{
    if (status != 0 && status != 143)
        fuzzfail("the program ended with a status other than 0 or 143");
    if (status == 143 && !bounded) fuzzfail("status 143 without the bound reached");
    // A program may finish by itself during the exchange that reaches the bound, so status 0 is
    // accepted while the count still equals it.
    if (status == 0 && bounded && exchanges != bound) fuzzfail("status 0 after the bound");
    // lastwrite is zeroed at reset, so only the count tells no write from a write of 0 to port 0.
    if (writes == 0 || lastwrite.port != static_cast<uint16_t>(csrbase + RCSR) ||
        lastwrite.value != testparams.exitrcsr)
        fuzzfail("the last port write was not exitrcsr to RCSR");
}

void fuzzfail(const char* what)
{
    size_t tail = out.size() > 2000 ? out.size() - 2000 : 0;
    std::fprintf(stderr, "fuzz check failed: %s\n--- output (last bytes) ---\n%s\n---\n", what,
                 out.c_str() + tail);
    // Aborting, unlike throwing, cannot be caught on the way out, and the fuzzer sees a crash.
    std::abort();
}

std::string fuzzcrlf(const std::string& text)
{
    std::string result;
    for (char c : text) {
        if (c == '\n') result += '\r';
        result += c;
    }
    return result;
}
