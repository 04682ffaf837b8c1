// Faults of the simulated board: one exchange under each fault key, driven as the
// exerciser drives it (arm, load, start, wait, read out), with the register effect
// each fault promises; the exchange counter and the record of strikes.
#include "platform/ports.h"
#include "sim/simboard.h"
#include "support/harness.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

constexpr uint16_t BASE = 0x300;
constexpr uint16_t RCSR = 0, RDATA = 1, RBCRLO = 2, RBCRHI = 3;
constexpr uint16_t TCSR = 4, TDATA = 5, TBCRLO = 6, TBCRHI = 7;
constexpr uint8_t OVR = 0x20, COPYR = 0x01, MODEBITS = 0x06;
constexpr uint8_t RNOK = 0x20, INITR = 0x10, ORIGR = 0x01;
constexpr uint8_t NODE = 0x2A;
constexpr uint16_t B = 20; // bytes of every test frame here

uint16_t count(uint16_t high, uint16_t low)
{
    uint16_t h = rdport(BASE + high) & 0x0F;
    return static_cast<uint16_t>(h << 8 | rdport(BASE + low));
}

void load(uint16_t low, uint16_t high, uint16_t v)
{
    wrport(BASE + low, v & 0xFF);
    wrport(BASE + high, v >> 8);
}

// What the exerciser sees of one exchange, step by step.
struct Seen {
    int copyrarmed; // COPYR seen within 500 reads of RCSR after arming
    int tbcrloaded; // TBCR once the frame is written
    int tcsrbefore; // TCSR just before the start
    int origrseen;  // ORIGR seen within 500 reads of TCSR after the start
    int timedout;   // the completion wait ran its 8000 polls out
    int tcsrend;    // TCSR, RCSR (mode bits taken out), TBCR and RBCR after the wait
    int rcsrend;
    int tbcrend;
    int rbcrend;
    int rbcrafter; // RBCR after reading the frame out
    std::vector<uint8_t> rx;
};

// The idle state, which the run loop sets once before its first exchange.
void idle(uint8_t modebits)
{
    wrport(BASE + RCSR, modebits | OVR);
    wrport(BASE + TCSR, RNOK);
}

// One exchange as the run loop makes it, with no idle state in between; it goes
// through every step whatever an earlier one showed.
Seen runexchange(uint8_t modebits, const std::vector<uint8_t>& frame)
{
    Seen s{};
    const uint16_t b = static_cast<uint16_t>(frame.size());
    load(RBCRLO, RBCRHI, 0);
    wrport(BASE + RCSR, modebits | COPYR);
    for (int i = 0; i < 500 && !s.copyrarmed; ++i)
        s.copyrarmed = (rdport(BASE + RCSR) & COPYR) != 0;

    load(TBCRLO, TBCRHI, static_cast<uint16_t>(2048 - b));
    blkout(BASE + TDATA, frame.data(), b);
    s.tbcrloaded = count(TBCRHI, TBCRLO);

    load(TBCRLO, TBCRHI, static_cast<uint16_t>(2048 - b));
    s.tcsrbefore = rdport(BASE + TCSR);
    wrport(BASE + TCSR, INITR | ORIGR);
    for (int i = 0; i < 500 && !s.origrseen; ++i) s.origrseen = (rdport(BASE + TCSR) & ORIGR) != 0;

    int polls = 0;
    for (;;) {
        if ((rdport(BASE + TCSR) & ORIGR) == 0 && (rdport(BASE + RCSR) & COPYR) == 0) break;
        if (polls == 8000) break;
        ++polls;
    }
    s.timedout = polls == 8000;

    s.tcsrend = rdport(BASE + TCSR);
    uint8_t rcsr = static_cast<uint8_t>(rdport(BASE + RCSR));
    EXPECT_EQ(rcsr & 0x06, modebits) << "mode bits";
    s.rcsrend = rcsr & ~0x06;
    s.tbcrend = count(TBCRHI, TBCRLO);
    s.rbcrend = count(RBCRHI, RBCRLO);

    load(RBCRLO, RBCRHI, 0);
    s.rx.resize(b);
    blkin(BASE + RDATA, s.rx.data(), b);
    s.rbcrafter = count(RBCRHI, RBCRLO);
    return s;
}

std::vector<uint8_t> testframe(uint8_t dest, uint16_t b = B)
{
    std::vector<uint8_t> f(b);
    f[0] = dest;
    f[1] = 0x00;
    f[2] = static_cast<uint8_t>(b); // sequence number, low byte first
    f[3] = 0x12;
    for (uint16_t i = 4; i < b; ++i) f[i] = static_cast<uint8_t>(0xA0 + i + b);
    return f;
}

// The way a frame goes: its mode and destination, and the header it comes back with.
struct Way {
    const char* name;
    uint8_t modebits;
    uint8_t dest;
    uint8_t gotdest;
    uint8_t gotsrc;
};

const Way ways[] = {
    {"Self", 0x06, NODE, NODE, NODE},
    {"RingStation", 0x06, 0x05, NODE, 0x05},
    {"Digital", 0x02, 0x07, 0x07, NODE},
    {"Analog", 0x04, 0x07, 0x07, NODE},
};

constexpr int NA = -1; // not looked at

// One row of the fault table: the key (null for a clean exchange) and what the
// exerciser must see.
struct FaultRow {
    const char* key;
    int copyrarmed, tbcrloaded, tcsrbefore, origrseen, timedout;
    int tcsrend, rcsrend, tbcrend, rbcrend;
    int intact;    // leading bytes read out that are the frame as it comes back
    int flipped;   // the byte whose lowest bit is inverted
    int rbcrafter; // RBCR after reading B bytes out
    bool delivered;
};

constexpr int LOADED = 2048 - B; // TBCR as loaded for the frame

// clang-format off
const FaultRow rows[] = {
   //key        arm tbcr   tcsr  origr tmo tcsr  rcsr  tbcr    rbcr   intact flip   rbcr   deliv
    {nullptr,   1,  0x800, 0x00, 1,    0,  0x10, 0x00, 0x801,  B,     B,     NA,    B,     true},
    {"noarm",   0,  0x800, 0x00, 1,    0,  0x10, 0x00, 0x801,  0,     NA,    NA,    NA,    false},
    {"txshort", 1,  0x7FF, NA,   NA,   NA, NA,   NA,   NA,     NA,    NA,    NA,    NA,    true},
    {"rnok",    1,  0x800, 0x20, 1,    0,  0x10, 0x00, 0x801,  B,     B,     NA,    B,     true},
    {"nostart", 1,  0x800, 0x00, 0,    1,  0x10, 0x01, LOADED, 0,     NA,    NA,    NA,    false},
    {"hang",    1,  0x800, 0x00, 1,    1,  0x11, 0x01, LOADED, 0,     NA,    NA,    NA,    false},
    {"refuse",  1,  0x800, 0x00, 1,    1,  0x12, 0x01, 0x801,  0,     NA,    NA,    NA,    false},
    {"tmo",     1,  0x800, 0x00, 1,    1,  0x18, 0x01, 0x801,  0,     NA,    NA,    NA,    false},
    {"tbadf",   1,  0x800, 0x00, 1,    1,  0x14, 0x01, 0x801,  0,     NA,    NA,    NA,    false},
    {"txend",   1,  0x800, 0x00, 1,    0,  0x10, 0x00, 0x800,  B,     B,     NA,    B,     true},
    {"drop",    1,  0x800, 0x00, 1,    1,  0x10, 0x01, 0x801,  0,     NA,    NA,    NA,    false},
    {"parity",  1,  0x800, 0x00, 1,    0,  0x10, 0x10, 0x801,  B,     B,     NA,    B,     true},
    {"overrun", 1,  0x800, 0x00, 1,    0,  0x10, 0x20, 0x801,  B,     B,     NA,    B,     true},
    {"rbadf",   1,  0x800, 0x00, 1,    0,  0x10, 0x08, 0x801,  B,     B,     NA,    B,     true},
    {"odd",     1,  0x800, 0x00, 1,    0,  0x10, 0x00, 0x801,  B + 1, B,     NA,    B,     true},
    {"short",   1,  0x800, 0x00, 1,    0,  0x10, 0x00, 0x801,  B - 2, B - 2, NA,    B,     true},
    {"rxstall", 1,  0x800, 0x00, 1,    0,  0x10, 0x00, 0x801,  B,     B,     NA,    B - 1, true},
    {"corrupt", 1,  0x800, 0x00, 1,    0,  0x10, 0x00, 0x801,  B,     B - 1, B - 1, B,     true},
};
// clang-format on

class SimFaultTable : public ::testing::TestWithParam<std::tuple<FaultRow, Way>> {
  protected:
    void SetUp() override
    {
        simboard.onexchange = nullptr;
        const FaultRow& row = std::get<0>(GetParam());
        std::string sim = row.key != nullptr ? std::string(row.key) + "=1" : "";
        harnessreset(sim.c_str());
    }
};

#define EXPECT_SEEN(field)                                                                         \
    do {                                                                                           \
        if (row.field != NA) {                                                                     \
            EXPECT_EQ(seen.field, row.field) << #field;                                            \
        }                                                                                          \
    } while (false)

TEST_P(SimFaultTable, OneFrame)
{
    const FaultRow& row = std::get<0>(GetParam());
    const Way& way = std::get<1>(GetParam());
    std::vector<uint8_t> sent = testframe(way.dest);
    idle(way.modebits);
    Seen seen = runexchange(way.modebits, sent);

    EXPECT_SEEN(copyrarmed);
    EXPECT_SEEN(tbcrloaded);
    EXPECT_SEEN(tcsrbefore);
    EXPECT_SEEN(origrseen);
    EXPECT_SEEN(timedout);
    EXPECT_SEEN(tcsrend);
    EXPECT_SEEN(rcsrend);
    EXPECT_SEEN(tbcrend);
    EXPECT_SEEN(rbcrend);
    EXPECT_SEEN(rbcrafter);

    std::vector<uint8_t> want = sent;
    want[0] = way.gotdest;
    want[1] = way.gotsrc;
    if (row.intact != NA) {
        EXPECT_EQ(std::vector<uint8_t>(seen.rx.begin(), seen.rx.begin() + row.intact),
                  std::vector<uint8_t>(want.begin(), want.begin() + row.intact));
    }
    if (row.flipped != NA) {
        EXPECT_EQ(seen.rx[row.flipped], want[row.flipped] ^ 0x01);
    }

    // the record of strikes: this fault once, no other
    std::vector<SimExchange> ended;
    static std::vector<SimExchange>* sink;
    sink = &ended;
    simboard.onexchange = [](const SimExchange& e) { sink->push_back(e); };
    simflush(simboard);
    simboard.onexchange = nullptr;
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].k, 1u);
    uint32_t mask = 0;
    for (int f = 0; f < NFAULTS; ++f) {
        bool struckhere = row.key != nullptr && std::string(row.key) == simfaultnames[f];
        EXPECT_EQ(simboard.strikes[f], struckhere ? 1u : 0u) << simfaultnames[f];
        if (struckhere) mask = 1u << f;
    }
    EXPECT_EQ(ended[0].struck, mask);
    EXPECT_EQ(ended[0].txbytes, B);
    EXPECT_TRUE(ended[0].started);
    EXPECT_EQ(ended[0].txlen, B);
    if (row.key == nullptr || std::string(row.key) != "txshort") {
        EXPECT_EQ(ended[0].delivered, row.delivered);
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, SimFaultTable,
                         ::testing::Combine(::testing::ValuesIn(rows), ::testing::ValuesIn(ways)),
                         [](const ::testing::TestParamInfo<std::tuple<FaultRow, Way>>& info) {
                             const char* key = std::get<0>(info.param).key;
                             return std::string(key != nullptr ? key : "clean") + "_" +
                                    std::get<1>(info.param).name;
                         });

// Faults that strike one exchange together.
struct ComboCase {
    const char* name;
    const char* sim;
    int rcsrend;
    int rbcrend;
    int intact;  // leading bytes read out as sent
    int flipped; // byte of the readout with its lowest bit inverted
};

class SimFaultCombination : public ::testing::TestWithParam<ComboCase> {
  protected:
    void SetUp() override
    {
        simboard.onexchange = nullptr;
        harnessreset(GetParam().sim);
    }
};

TEST_P(SimFaultCombination, EachActsAsItsRowSays)
{
    const ComboCase& c = GetParam();
    std::vector<uint8_t> sent = testframe(NODE);
    sent[1] = NODE;
    idle(MODEBITS);
    Seen seen = runexchange(MODEBITS, sent);
    EXPECT_EQ(seen.rcsrend, c.rcsrend);
    EXPECT_EQ(seen.rbcrend, c.rbcrend);
    if (c.intact != NA) {
        EXPECT_EQ(std::vector<uint8_t>(seen.rx.begin(), seen.rx.begin() + c.intact),
                  std::vector<uint8_t>(sent.begin(), sent.begin() + c.intact));
    }
    if (c.flipped != NA) {
        EXPECT_EQ(seen.rx[c.flipped], sent[c.flipped] ^ 0x01);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, SimFaultCombination,
    ::testing::Values(
        ComboCase{"ShortBeforeOdd", "short=1 odd=1", 0x00, B - 1, B - 2, NA},
        ComboCase{"CorruptShort", "short=1 corrupt=1", 0x00, B - 2, B - 3, B - 3},
        // the last byte received is the one odd adds: the frame's own bytes stay
        ComboCase{"CorruptOddShort", "odd=1 short=1 corrupt=1", 0x00, B - 1, B - 2, NA},
        ComboCase{"CorruptOdd", "odd=1 corrupt=1", 0x00, B + 1, B, NA},
        ComboCase{"ParityAndRbadf", "parity=1 rbadf=1", 0x18, B, B, NA},
        ComboCase{"AllReceiveBits", "parity=1 rbadf=1 overrun=1", 0x38, B, B, NA},
        ComboCase{"RxstallCorrupt", "rxstall=1 corrupt=1", 0x00, B, B - 1, B - 1},
        ComboCase{"DropMakesParityMoot", "drop=1 parity=1 corrupt=1", 0x01, 0, NA, NA},
        ComboCase{"RefuseMakesOddMoot", "refuse=1 odd=1", 0x01, 0, NA, NA},
        ComboCase{"NoarmMakesShortMoot", "noarm=1 short=1 parity=1", 0x00, 0, NA, NA}),
    [](const ::testing::TestParamInfo<ComboCase>& info) { return std::string(info.param.name); });

TEST(SimTransmitFaults, SeveralTogether)
{
    simboard.onexchange = nullptr;
    harnessreset("refuse=1 tmo=1 tbadf=1");
    idle(MODEBITS);
    Seen seen = runexchange(MODEBITS, testframe(NODE));
    EXPECT_EQ(seen.tcsrend, 0x1E);
    EXPECT_EQ(seen.tbcrend, 0x801);
    EXPECT_EQ(seen.rbcrend, 0);

    harnessreset("hang=1 drop=1 txend=1");
    idle(MODEBITS);
    seen = runexchange(MODEBITS, testframe(NODE));
    EXPECT_EQ(seen.tcsrend, INITR | ORIGR);
    EXPECT_EQ(seen.tbcrend, LOADED);
    EXPECT_TRUE(seen.timedout);

    harnessreset("nostart=1 hang=1");
    idle(MODEBITS);
    seen = runexchange(MODEBITS, testframe(NODE));
    EXPECT_FALSE(seen.origrseen);
    EXPECT_EQ(seen.rcsrend, COPYR);
}

// The exchange counter: k counts arming writes of RCSR; a fault of period N
// strikes exactly the multiples of N, and every other exchange runs clean.
class SimExchangeCounter : public ::testing::Test {
  protected:
    void SetUp() override
    {
        simboard.onexchange = nullptr;
        ended.clear();
        record = &ended;
    }
    void TearDown() override { simboard.onexchange = nullptr; }
    void board(const char* sim)
    {
        harnessreset(sim);
        ended.clear();
        simboard.onexchange = [](const SimExchange& e) { record->push_back(e); };
        idle(MODEBITS);
    }
    std::vector<SimExchange> ended;
    static std::vector<SimExchange>* record;
};

std::vector<SimExchange>* SimExchangeCounter::record = nullptr;

TEST_F(SimExchangeCounter, StrikesOnlyMultiplesOfThePeriod)
{
    board("drop=3 corrupt=2 parity=7");
    std::vector<uint8_t> sent = testframe(NODE);
    sent[1] = NODE;
    const int n = 42;
    for (int k = 1; k <= n; ++k) {
        Seen seen = runexchange(MODEBITS, sent);
        bool drop = k % 3 == 0, corrupt = k % 2 == 0, parity = k % 7 == 0;
        if (drop) {
            EXPECT_EQ(seen.rbcrend, 0) << "k=" << k;
            EXPECT_EQ(seen.rcsrend, COPYR) << "k=" << k;
            continue;
        }
        EXPECT_EQ(seen.rbcrend, B) << "k=" << k;
        EXPECT_EQ(seen.rcsrend, parity ? 0x10 : 0x00) << "k=" << k;
        std::vector<uint8_t> want = sent;
        if (corrupt) want[B - 1] ^= 0x01;
        EXPECT_EQ(seen.rx, want) << "k=" << k;
        EXPECT_EQ(seen.tcsrend, INITR) << "k=" << k;
        EXPECT_EQ(seen.tbcrend, 0x801) << "k=" << k;
    }
    simflush(simboard);

    ASSERT_EQ(ended.size(), static_cast<size_t>(n));
    for (int k = 1; k <= n; ++k) {
        const SimExchange& e = ended[static_cast<size_t>(k - 1)];
        uint32_t want = 0;
        if (k % 3 == 0) want |= 1u << FDROP;
        if (k % 2 == 0) want |= 1u << FCORRUPT;
        if (k % 7 == 0) want |= 1u << FPARITY;
        EXPECT_EQ(e.k, static_cast<uint32_t>(k));
        EXPECT_EQ(e.struck, want) << "k=" << k;
        EXPECT_EQ(e.delivered, k % 3 != 0) << "k=" << k;
        EXPECT_EQ(e.txbytes, B);
        EXPECT_TRUE(e.started);
        EXPECT_EQ(e.txlen, B);
    }
    EXPECT_EQ(simboard.strikes[FDROP], 14u);
    EXPECT_EQ(simboard.strikes[FCORRUPT], 21u);
    EXPECT_EQ(simboard.strikes[FPARITY], 6u);
    for (int f = 0; f < NFAULTS; ++f)
        if (f != FDROP && f != FCORRUPT && f != FPARITY) {
            EXPECT_EQ(simboard.strikes[f], 0u);
        }
}

// Each fault of period 2 leaves the odd exchanges clean, in every mode, whatever
// the struck exchange before left behind; the sizes differ from one exchange to
// the next, as in a run of random sizes.
class SimFaultOnlyItsExchange : public SimExchangeCounter,
                                public ::testing::WithParamInterface<std::tuple<int, int>> {};

TEST_P(SimFaultOnlyItsExchange, OddExchangesRunClean)
{
    const int f = std::get<0>(GetParam());
    const int latency = std::get<1>(GetParam());
    for (const Way& way : ways) {
        std::string sim = std::string(simfaultnames[f]) + "=2 latency=" + std::to_string(latency);
        board(sim.c_str());
        idle(way.modebits);
        for (int k = 1; k <= 7; ++k) {
            const uint16_t b = static_cast<uint16_t>(B + 6 * k);
            std::vector<uint8_t> sent = testframe(way.dest, b);
            Seen seen = runexchange(way.modebits, sent);
            if (k % 2 == 0) continue;
            SCOPED_TRACE(sim + " " + way.name + " k=" + std::to_string(k));
            std::vector<uint8_t> want = sent;
            want[0] = way.gotdest;
            want[1] = way.gotsrc;
            EXPECT_EQ(seen.copyrarmed, 1);
            EXPECT_EQ(seen.tbcrloaded, 0x800);
            EXPECT_EQ(seen.tcsrbefore & RNOK, 0); // REFUSE, TMO, TBADF stay until the start
            EXPECT_EQ(seen.origrseen, latency > 0 ? 1 : 0);
            EXPECT_EQ(seen.timedout, 0);
            EXPECT_EQ(seen.tcsrend, INITR);
            EXPECT_EQ(seen.rcsrend, 0x00);
            EXPECT_EQ(seen.tbcrend, 0x801);
            EXPECT_EQ(seen.rbcrend, b);
            EXPECT_EQ(seen.rx, want);
            EXPECT_EQ(seen.rbcrafter, b);
        }
        EXPECT_EQ(simboard.strikes[f], 3u);
        simflush(simboard);
        ASSERT_EQ(ended.size(), 7u);
        for (size_t i = 0; i < ended.size(); ++i)
            EXPECT_EQ(ended[i].struck, i % 2 == 1 ? 1u << f : 0u) << sim << " k=" << i + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, SimFaultOnlyItsExchange,
                         ::testing::Combine(::testing::Range(0, static_cast<int>(NFAULTS)),
                                            ::testing::Values(0, 1, 2)),
                         [](const ::testing::TestParamInfo<std::tuple<int, int>>& info) {
                             return std::string(simfaultnames[std::get<0>(info.param)]) +
                                    "_latency" + std::to_string(std::get<1>(info.param));
                         });

TEST_F(SimExchangeCounter, OnlyArmingWritesCount)
{
    board("noarm=2");
    wrport(BASE + RCSR, MODEBITS);       // no COPYR: no exchange
    wrport(BASE + RCSR, MODEBITS | OVR); // the idle state: none either
    wrport(0x308 + RCSR, COPYR);         // another block: the board does not see it
    EXPECT_EQ(simboard.now.k, 0u);
    wrport(BASE + RCSR, MODEBITS | COPYR);
    EXPECT_EQ(simboard.now.k, 1u);
    EXPECT_EQ(rdport(BASE + RCSR), MODEBITS | COPYR);
    EXPECT_TRUE(ended.empty());
    wrport(BASE + RCSR, MODEBITS | COPYR); // a second arming is the second exchange
    EXPECT_EQ(simboard.now.k, 2u);
    EXPECT_EQ(rdport(BASE + RCSR), MODEBITS);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].k, 1u);
    EXPECT_FALSE(ended[0].started);
    EXPECT_EQ(ended[0].txbytes, 0);
    EXPECT_EQ(simboard.strikes[FNOARM], 1u);
}

// rnok and txshort together: the load fails, so nothing is started and nothing
// idles the board (as after message 77); the next exchange must not inherit RNOK.
TEST_F(SimExchangeCounter, RnokOfAnExchangeNeverStartedDoesNotLeak)
{
    board("rnok=2 txshort=2");
    std::vector<uint8_t> sent = testframe(NODE);
    runexchange(MODEBITS, sent);
    load(RBCRLO, RBCRHI, 0);
    wrport(BASE + RCSR, MODEBITS | COPYR);
    load(TBCRLO, TBCRHI, 2048 - B);
    blkout(BASE + TDATA, sent.data(), B);
    EXPECT_EQ(count(TBCRHI, TBCRLO), 0x7FF);
    EXPECT_EQ(rdport(BASE + TCSR) & RNOK, RNOK);
    Seen next = runexchange(MODEBITS, sent);
    EXPECT_EQ(next.tcsrbefore & RNOK, 0);
    EXPECT_EQ(next.rbcrend, B);
}

TEST_F(SimExchangeCounter, ArmingClearsThePreviousReceptionStatus)
{
    board("rbadf=2 overrun=2");
    std::vector<uint8_t> sent = testframe(NODE);
    Seen first = runexchange(MODEBITS, sent);
    EXPECT_EQ(first.rcsrend, 0x00);
    // second exchange by hand, without the idle state, so that only arming clears
    load(RBCRLO, RBCRHI, 0);
    wrport(BASE + RCSR, MODEBITS | COPYR);
    load(TBCRLO, TBCRHI, 2048 - B);
    blkout(BASE + TDATA, sent.data(), B);
    load(TBCRLO, TBCRHI, 2048 - B);
    wrport(BASE + TCSR, INITR | ORIGR);
    for (int i = 0; i < 3; ++i) rdport(BASE + TCSR);
    EXPECT_EQ(rdport(BASE + RCSR), MODEBITS | 0x28);
    wrport(BASE + RCSR, MODEBITS | COPYR);
    EXPECT_EQ(rdport(BASE + RCSR), MODEBITS | COPYR);
}

TEST_F(SimExchangeCounter, PowerOnForgetsEverything)
{
    board("tmo=1");
    runexchange(MODEBITS, testframe(NODE));
    EXPECT_EQ(simboard.strikes[FTMO], 1u);
    board(nullptr);
    EXPECT_EQ(simboard.now.k, 0u);
    EXPECT_EQ(simboard.strikes[FTMO], 0u);
    Seen seen = runexchange(MODEBITS, testframe(NODE));
    EXPECT_EQ(seen.tcsrend, INITR);
}

} // namespace
