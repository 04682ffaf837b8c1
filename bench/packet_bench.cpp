// The packet path against the floor it cannot go below: BM_dopkt/<data words>/<pattern
// transformation> is one packet step of a run with the key poll after it; BM_bare/<data
// words> makes only the port accesses of the same exchange and the same key poll. Both
// run on the simulated board with its default settings, in digital loopback. Bytes are
// counted as the packet's length on the ring, 2 x (n + 2) for n data words.
#include "adapter/adapter.h"
#include "dialogs/mode.h"
#include "engine/datacheck.h"
#include "engine/exchange.h"
#include "engine/packet.h"
#include "engine/random.h"
#include "engine/runloop.h"
#include "frontend/resetall.h"
#include "frontend/testparams.h"
#include "platform/console.h"
#include "platform/input.h"
#include "platform/ports.h"
#include "report/counts.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstring>
#include <unistd.h>

namespace {

constexpr uint16_t SEED = 0x1234; // initial pattern and random seed of every benchmark

int discard(const char*, size_t)
{
    return 0;
}

void discardline(const char*) {}

// Input that never ends and never has a key waiting: every key poll goes the whole way
// down to the poll call, as in a run whose operator types nothing.
ssize_t noinput(int, void*, size_t)
{
    return 0; // never called: nothing is ever reported waiting
}

int nokey(pollfd* fds, nfds_t, int)
{
    fds[0].revents = 0;
    return 0;
}

int nokeywait(pollfd* fds, nfds_t count, const timespec*, const sigset_t*)
{
    return nokey(fds, count, 0);
}

// The same, with the system call itself: a poll of a pipe nobody writes to.
int emptypipe[2] = {-1, -1};

int pipepoll(pollfd* fds, nfds_t, int timeout)
{
    pollfd fd = {emptypipe[0], POLLIN, 0};
    int ready = ::poll(&fd, 1, timeout);
    fds[0].revents = fd.revents;
    return ready;
}

// Every record from the start, output dropped, the board idle in digital loopback, a
// packet of n data words with pattern transformation xf, random words refilled.
void boardsetup(uint16_t n, int16_t xf)
{
    resetall();
    setoutputsink(discard, false);
    seterrorsink(discardline);
    inputsys = InputSys{noinput, nokey, nokeywait, false};
    TestParams& p = testparams;
    p.mode = 1;
    setmode(1);
    p.dstnode = p.defnode;
    p.datawords = n;
    p.sizexf = 0;
    p.patxf = xf;
    p.pattern = p.initpat = SEED;
    randreset();
    randfill(SEED);
    randtable.refill = 1;
    clrcnt();
    adpidle();
}

bool clean()
{
    return errcounts.rcvtotal == 0 && errcounts.xmittotal == 0 && errcounts.dataerrs == 0 &&
           errcounts.ringinit == 0;
}

uint8_t barebytes[2][2 * PKTWORDS];

// The port accesses one clean exchange of b bytes makes, in its order: arming, loading,
// the start, the completion wait, the reads of the status checks, reading the packet out.
void bareexchange(uint16_t b)
{
    uint16_t base = csrbase;
    setrbcr(base, 0);
    wrport(base + RCSR, testparams.modebits | COPYR);
    for (int i = 0; i < ARMPOLLS; ++i)
        if ((rdport(base + RCSR) & COPYR) != 0) break;
    settbcr(base, b);
    blkout(base + TDATA, barebytes[0], b);
    gettbcr(base);
    settbcr(base, b);
    rdport(base + TCSR); // RNOK
    wrport(base + TCSR, INITR | ORIGR);
    for (int i = 0; i < STARTPOLLS; ++i)
        if ((rdport(base + TCSR) & ORIGR) != 0) break;
    for (int count = 0; count <= DONEPOLLS; ++count) // TCSR at most 8001 times, as the wait
        if ((rdport(base + TCSR) & ORIGR) == 0 && (rdport(base + RCSR) & COPYR) == 0) break;
    getrbcr(base);       // the 106-byte check
    rdport(base + TCSR); // transmit error bits
    gettbcr(base);       // 801h
    rdport(base + RCSR); // PERR
    rdport(base + RCSR); // receive error bits
    getrbcr(base);       // odd length
    getrbcr(base);       // size
    getrbcr(base);       // received size
    setrbcr(base, 0);
    blkin(base + RDATA, barebytes[1], b);
    getrbcr(base);
}

// Calls through the port backend, to show that the bare exchange makes what dopkt does.
struct PortTally {
    uint32_t ins, outs, inblocks, outblocks, blockbytes;
    bool operator==(const PortTally&) const = default;
};

PortTally tally;

uint8_t tallyin(uint16_t port)
{
    ++tally.ins;
    return simbackend.in(port);
}

void tallyout(uint16_t port, uint8_t value)
{
    ++tally.outs;
    simbackend.out(port, value);
}

void tallyinblock(uint16_t port, uint8_t* buffer, uint16_t count)
{
    ++tally.inblocks;
    tally.blockbytes += count;
    simbackend.inblock(port, buffer, count);
}

void tallyoutblock(uint16_t port, const uint8_t* buffer, uint16_t count)
{
    ++tally.outblocks;
    tally.blockbytes += count;
    simbackend.outblock(port, buffer, count);
}

template <typename F> PortTally counted(F step)
{
    tally = PortTally{};
    portbackend = PortBackend{tallyin, tallyout, tallyinblock, tallyoutblock};
    step();
    portbackend = simbackend;
    return tally;
}

uint16_t packetbytes(uint16_t n)
{
    return static_cast<uint16_t>(2 * (n + 2));
}

void BM_dopkt(benchmark::State& state)
{
    uint16_t n = static_cast<uint16_t>(state.range(0));
    boardsetup(n, static_cast<int16_t>(state.range(1)));
    PortTally packet = counted([] { dopkt(); });
    PortTally bare = counted([n] { bareexchange(packetbytes(n)); });
    if (!(packet == bare)) {
        state.SkipWithError("the bare exchange makes other port accesses than dopkt");
        return;
    }
    for (auto _ : state) {
        dopkt();
        benchmark::DoNotOptimize(keywaiting());
    }
    if (!clean()) state.SkipWithError("the exchange reported errors");
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * packetbytes(n));
}

void BM_bare(benchmark::State& state)
{
    uint16_t n = static_cast<uint16_t>(state.range(0));
    uint16_t b = packetbytes(n);
    boardsetup(n, 0);
    std::memset(barebytes, 0x5A, sizeof barebytes);
    for (auto _ : state) {
        bareexchange(b);
        benchmark::DoNotOptimize(keywaiting());
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * b);
}

void BM_mkpkt(benchmark::State& state)
{
    uint16_t n = static_cast<uint16_t>(state.range(0));
    boardsetup(n, static_cast<int16_t>(state.range(1)));
    TestParams& p = testparams;
    for (auto _ : state) {
        mkpkt(txbuf, p.datawords, p.sizexf, p.sizestate, p.pattern, p.patxf);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * packetbytes(n));
}

// A clean compare: the whole packet is read on both sides.
void BM_cmpdata(benchmark::State& state)
{
    uint16_t n = static_cast<uint16_t>(state.range(0));
    boardsetup(n, 3);
    TestParams& p = testparams;
    mkpkt(txbuf, p.datawords, p.sizexf, p.sizestate, p.pattern, p.patxf);
    rxbuf = txbuf;
    for (auto _ : state) {
        cmpdata(txbuf, rxbuf, n);
        benchmark::ClobberMemory();
    }
    if (!clean()) state.SkipWithError("the compare found differences");
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * packetbytes(n));
}

// The key poll alone, as the runs above make it, and with a real system call.
void BM_keypoll(benchmark::State& state)
{
    boardsetup(0, 0);
    for (auto _ : state) benchmark::DoNotOptimize(keywaiting());
    state.SetItemsProcessed(state.iterations());
}

void BM_keypoll_sys(benchmark::State& state)
{
    boardsetup(0, 0);
    if (emptypipe[0] < 0 && pipe(emptypipe) != 0) {
        state.SkipWithError("no pipe");
        return;
    }
    inputsys.poll = pipepoll;
    for (auto _ : state) benchmark::DoNotOptimize(keywaiting());
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_dopkt)->ArgsProduct({{0, 82, 1021}, {0, 1, 2, 3}});
BENCHMARK(BM_bare)->Arg(0)->Arg(82)->Arg(1021);
BENCHMARK(BM_mkpkt)->ArgsProduct({{1021}, {0, 1, 2, 3}});
BENCHMARK(BM_cmpdata)->Arg(1021);
BENCHMARK(BM_keypoll);
BENCHMARK(BM_keypoll_sys);

} // namespace
