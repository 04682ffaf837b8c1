// Scripted-input stress: 1,000 random scripts (seeded, so each can be run again
// by its number) run in-process from start-up, some with flags, some on boards
// with faults. A run until stopped is ended after a bound on exchanges the way a
// signal ends it. Each script must end by itself (status 0: its input ran out, or
// test 100, or the restart prompt's answer) or through the bound (status 143),
// and the last thing written to the board must be exitrcsr, to RCSR at the CSR
// base port in use.
#include "support/harness.h"

#include "adapter/adapter.h"
#include "frontend/testparams.h"
#include "platform/ending.h"
#include "platform/ports.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

constexpr int SCRIPTS = 1000;
constexpr uint32_t BOUND = 200;  // exchanges, then the run is asked to end as by SIGTERM
constexpr uint32_t SLACK = 1;    // the exit's own write of RCSR with COPYR may count once more
constexpr uint32_t SEED = 38017; // script i uses SEED + i

struct Watch {
    uint32_t exchanges;
    bool bounded;
    uint16_t lastport; // the last port written, and its value
    uint8_t lastvalue;
    uint32_t writes;
};

Watch watch;

// Thrown when a run goes on long after its end was asked for, so that a script
// that will not end fails instead of hanging.
struct RanOn {};

// An exchange begins with each write of RCSR with COPYR, counted here and not by
// the board: at a CSR base port with no board behind it (after test 8) a run goes
// on without the board seeing any exchange.
void armed()
{
    ++watch.exchanges;
    if (watch.exchanges == BOUND) {
        watch.bounded = true;
        requestend(143);
    }
    if (watch.exchanges > BOUND + SLACK) throw RanOn{};
}

// The simulated board behind a backend that notes the last write and counts the
// exchanges.
uint8_t in(uint16_t port)
{
    return simbackend.in(port);
}

void out(uint16_t port, uint8_t value)
{
    ++watch.writes;
    watch.lastport = port;
    watch.lastvalue = value;
    if (port == static_cast<uint16_t>(csrbase + RCSR) && (value & COPYR) != 0) armed();
    simbackend.out(port, value);
}

void inblock(uint16_t port, uint8_t* buffer, uint16_t count)
{
    simbackend.inblock(port, buffer, count);
}

void outblock(uint16_t port, const uint8_t* buffer, uint16_t count)
{
    watch.writes += count;
    if (count > 0) {
        watch.lastport = port;
        watch.lastvalue = buffer[count - 1];
    }
    simbackend.outblock(port, buffer, count);
}

const PortBackend watched = {in, out, inblock, outblock};

// What a script is made of.
const char* const TESTS[] = {"0",  "1",  "4",  "8",  "10", "11", "12",  "13",   "20", "21",
                             "22", "23", "30", "31", "32", "33", "90",  "91",   "92", "93",
                             "94", "98", "99", "2",  "-1", "",   "abc", "65535"};
const char* const ANSWERS[] = {"",   "0",  "1",   "2",   "3",     "-1",   "4",     "5",
                               "ff", "2A", "310", "378", "300",   "1021", "65535", " ",
                               "x",  "12", "-2",  "7",   "0x300", "FFFE", "1022"};
const char* const FRAGMENTS[] = {
    "8\n310\n", // to a port with no board behind it
    "8\n378\n",
    "8\n0\n",
    "0\n\n\n\n\n\n\n\n",   // the standard test with every default
    "0\n5\n\n\n\n\n\n0\n", // ... to node 5, in normal mode
    "90\n2\n1\n",
    "91\n2\n",
    "1\n",
};
const char KEYS[] = "srxSRXq \r\0";
const char* const BOARDS[] = {
    nullptr,
    nullptr,
    "drop=7 corrupt=5",
    "noarm=3 hang=11",
    "tmo=2 odd=3 short=5 rxstall=7",
    "refuse=1",
    "parity=4 overrun=6 rbadf=9 txend=10 nostart=13 txshort=17 rnok=19",
    "ring= latency=0",
    "stuck1=0:01",
    "rxmax=40 txmax=7FF rxskip=10",
    "node=4 ring=2A,5",
};
const std::vector<std::vector<std::string>> ARGS = {
    {}, {}, {}, {}, {"/A"}, {"/M"}, {"/a", "/m"}, {"12"}, {"/M", "12"}, {"/T", "4"}, {"/T", "90"},
};

template <size_t N> const char* pick(std::mt19937& random, const char* const (&list)[N])
{
    return list[random() % N];
}

std::string makescript(std::mt19937& random)
{
    std::string s;
    int items = 1 + static_cast<int>(random() % 14);
    for (int i = 0; i < items; ++i) {
        switch (random() % 11) {
        case 0:
        case 1:
        case 2: s += std::string(pick(random, TESTS)) + "\n"; break;
        case 3:
        case 4:
        case 5: s += std::string(pick(random, ANSWERS)) + "\n"; break;
        case 6: // keys for a run: no line end
            for (int k = 1 + static_cast<int>(random() % 4); k > 0; --k)
                s += KEYS[random() % (sizeof KEYS - 1)];
            break;
        case 7: // bytes of any value, a Ctrl-Z now and then among them
            for (int k = 1 + static_cast<int>(random() % 12); k > 0; --k)
                s += static_cast<char>(random() % 256);
            break;
        case 8:
            s += std::string(100 + random() % 100, static_cast<char>('0' + random() % 10)) + "\n";
            break;
        case 9: s += pick(random, FRAGMENTS); break;
        default: s += random() % 8 == 0 ? "100\n" : "\n"; break;
        }
    }
    if (random() % 16 == 0) s += '\x1a';
    return s;
}

TEST(ScriptStress, RandomScriptsEndCleanlyWithExitRcsrLast)
{
    int bounded = 0, ended = 0, moved = 0, failures = 0;
    for (int i = 0; i < SCRIPTS; ++i) {
        std::mt19937 random(SEED + static_cast<uint32_t>(i));
        const char* board = pick(random, BOARDS);
        const std::vector<std::string>& args = ARGS[random() % ARGS.size()];
        std::string script = makescript(random);

        harnessreset(board);
        watch = Watch{};
        portbackend = watched;
        int status = -2;
        bool ranon = false;
        try {
            status = runprogram(args, script);
        } catch (const RanOn&) {
            ranon = true;
        }

        std::string what;
        if (ranon)
            what = "the run went on after its end was asked for";
        else if (status != 0 && status != 143)
            what = "ended with status " + std::to_string(status);
        else if (status == 143 && !watch.bounded)
            what = "status 143 without the bound";
        else if (status == 0 && watch.bounded && watch.exchanges != BOUND)
            what = "status 0 after the bound"; // only the exit write itself may reach it
        else if (watch.writes == 0 || watch.lastport != static_cast<uint16_t>(csrbase + RCSR) ||
                 watch.lastvalue != testparams.exitrcsr)
            what = "the last write was not exitrcsr to RCSR";
        if (!what.empty()) {
            ++failures;
            ADD_FAILURE() << "script " << i << " (seed " << SEED + static_cast<uint32_t>(i)
                          << ", board " << (board != nullptr ? board : "default") << "): " << what
                          << "\n"
                          << ::testing::PrintToString(script);
            if (failures >= 10) break;
            continue;
        }
        (status == 143 ? bounded : ended) += 1;
        if (csrbase != CSRSTD) ++moved;
    }
    std::printf("%d scripts: %d ended by themselves, %d through the bound, %d of them at "
                "another CSR base port\n",
                SCRIPTS, ended, bounded, moved);
    EXPECT_EQ(bounded + ended, SCRIPTS);
    EXPECT_GT(bounded, 0) << "no script kept a run going";
    EXPECT_GT(ended, 0);
    EXPECT_GT(moved, 0) << "no script moved the CSR base port";
}

} // namespace
