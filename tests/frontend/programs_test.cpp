// The packet test programs: their settings, their random preparation, the loops
// over the modes with the status report and the bell, and tests 90 to 93.
#include "support/fakeports.h"
#include "support/harness.h"
#include "support/transcripts.h"

#include "engine/random.h"
#include "frontend/dotest.h"
#include "frontend/testparams.h"
#include "platform/ports.h"
#include "report/counts.h"
#include "sim/simboard.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

const std::string HEADING = heading();
const char* const ASKMODE =
    "Select operating mode (0=Normal, 1=Digital Loopback, 2=Analog Loopback) [0]:";
const char* const MODENAMES[] = {"normal", "digital loopback", "analog loopback"};

// The status report of a run whose only transmit errors are refused packets.
std::string status(int32_t sent, const std::string& mode, int16_t refused = 0)
{
    return report({.sent = sent, .xmittotal = refused, .refused = refused, .mode = mode});
}

// The three runs of 1000 packets of tests 13, 23 and 33, each with its report and
// a bell; refused counts the refused packets of the normal mode run.
std::string modeloop(int16_t refused = 0)
{
    std::string text;
    for (int mode = 0; mode < 3; ++mode)
        text += HEADING + status(1000, MODENAMES[mode], mode == 0 ? refused : 0) + "\a";
    return text;
}

// The packets as written to the transmit data port: each load starts with a
// write of the transmit byte count.
using Packet = std::vector<uint8_t>;

std::vector<Packet> packets(const FakePorts& ports)
{
    std::vector<Packet> result;
    Packet current;
    for (const PortAccess& a : ports.log) {
        if (a.op != 'w') continue;
        if (a.port == 0x306 && !current.empty()) {
            result.push_back(current);
            current.clear();
        }
        if (a.port == 0x305) current.push_back(a.value);
    }
    if (!current.empty()) result.push_back(current);
    return result;
}

// The data words of a packet (after the address and sequence words).
std::vector<uint16_t> datawords(const Packet& packet)
{
    std::vector<uint16_t> words;
    for (size_t i = 4; i + 1 < packet.size(); i += 2)
        words.push_back(static_cast<uint16_t>(packet[i] | packet[i + 1] << 8));
    return words;
}

uint16_t sequence(const Packet& packet)
{
    return static_cast<uint16_t>(packet[2] | packet[3] << 8);
}

class Programs : public ::testing::Test {
  protected:
    void SetUp() override { harnessreset(); }
    void TearDown() override { restoreports(); }

    void record(const char* sim = nullptr)
    {
        harnessreset(sim);
        ports.tosim = true;
        installfakeports(ports);
    }

    FakePorts ports;
};

// Test 13: 1000 packets in each mode, each run followed by the report and a bell.
// Every byte after the run has started is a key: the 98 is eaten by the first run.
TEST_F(Programs, Test13ThreeRunsWithReportsAndBells)
{
    EXPECT_EQ(runprogram({}, "13\n98\n"), 0);
    EXPECT_EQ(output(), crlf(std::string(BANNER) + PROMPT + modeloop() + BANNER + PROMPT));
    EXPECT_EQ(testparams.dstnode, 4);
    EXPECT_EQ(testparams.sizexf, 2);
    EXPECT_EQ(testparams.patxf, 3);
    EXPECT_EQ(testparams.mode, 2);
    EXPECT_EQ(testparams.modebits, 4);
    EXPECT_EQ(randtable.refill, 0);
}

// 'x' in a loop over the modes ends only the run of the current mode: its report
// comes, the loop's own report follows with the counters zeroed, and the next
// mode's run starts.
TEST_F(Programs, XEndsOnlyTheCurrentModeRun)
{
    setinput("x");
    EXPECT_EQ(runpart([] { dotest(13); }), -1);
    std::string want = HEADING + status(1, "normal") + status(0, "normal") + "\a" + HEADING +
                       status(1000, "digital loopback") + "\a" + HEADING +
                       status(1000, "analog loopback") + "\a";
    EXPECT_EQ(output(), crlf(want));
}

// Tests 23 and 33 differ only in the destination: 33 sends to node 5 whatever the
// default destination is. On a ring holding only station 5, packets to any other
// node are refused in normal mode.
struct LoopCase {
    int16_t test;
    uint8_t defnode;
    int16_t refused; // in the normal mode run
};

class ModeLoops : public Programs, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(ModeLoops, DestinationAndReports)
{
    harnessreset("ring=5");
    testparams.defnode = GetParam().defnode;
    EXPECT_EQ(runpart([] { dotest(GetParam().test); }), -1);
    EXPECT_EQ(output(), crlf(modeloop(GetParam().refused)));
    EXPECT_EQ(testparams.dstnode, GetParam().test == 33 ? 5 : GetParam().defnode);
    EXPECT_EQ(randtable.refill, 1);
}

INSTANTIATE_TEST_SUITE_P(Tests, ModeLoops,
                         ::testing::Values(LoopCase{33, 4, 0}, LoopCase{33, 0x2A, 0},
                                           LoopCase{33, 0x77, 0}, LoopCase{23, 4, 1000},
                                           LoopCase{23, 5, 0}));

// Tests 10 to 12 run loopcnt packets in their mode, with the random numbers used
// over and over; until stopped when loopcnt is -1.
class OneMode : public Programs, public ::testing::WithParamInterface<int16_t> {};

TEST_P(OneMode, RunsLoopcntPackets)
{
    int16_t mode = GetParam();
    testparams.loopcnt = 5;
    testparams.defnode = 0x2A;
    randtable.refill = 1;
    EXPECT_EQ(runpart([mode] { dotest(static_cast<int16_t>(10 + mode)); }), -1);
    EXPECT_EQ(output(), crlf(HEADING)); // a counted run: no report, no restart prompt
    EXPECT_EQ(errcounts.pktsent, 5);
    EXPECT_EQ(testparams.mode, mode);
    const uint8_t bits[] = {6, 2, 4};
    EXPECT_EQ(testparams.modebits, bits[mode]);
    EXPECT_EQ(testparams.dstnode, 0x2A);
    EXPECT_EQ(randtable.refill, 0);
}

TEST_P(OneMode, UntilStoppedByDefault)
{
    int16_t mode = GetParam();
    std::string number = std::to_string(10 + mode);
    EXPECT_EQ(runprogram({}, number + "\nx1\n"), 0);
    std::string b = std::string(BANNER) + PROMPT;
    EXPECT_EQ(output(), crlf(b + HEADING + status(1, MODENAMES[mode]) + RESTART + b));
}

INSTANTIATE_TEST_SUITE_P(Modes, OneMode, ::testing::Values(0, 1, 2));

// Tests 20 to 22 and 30 to 32 run until stopped with refilled random numbers; the
// two groups behave exactly alike, packet for packet.
class RefillMode : public Programs, public ::testing::WithParamInterface<int16_t> {};

TEST_P(RefillMode, ThirtiesAreTheTwenties)
{
    int16_t mode = GetParam();
    std::string outputs[2];
    std::vector<Packet> sent[2];
    for (int group = 0; group < 2; ++group) {
        record();
        std::string number = std::to_string(20 + 10 * group + mode);
        EXPECT_EQ(runprogram({}, number + "\n\nx1\n"), 0) << number;
        outputs[group] = output();
        sent[group] = packets(ports);
        EXPECT_EQ(testparams.mode, mode);
        EXPECT_EQ(randtable.refill, 1);
        restoreports();
        ports.log.clear();
    }
    std::string b = std::string(BANNER) + PROMPT;
    EXPECT_EQ(outputs[0], crlf(b + HEADING + status(2, MODENAMES[mode]) + RESTART + b));
    EXPECT_EQ(outputs[1], outputs[0]);
    EXPECT_EQ(sent[0].size(), 2u);
    EXPECT_EQ(sent[1], sent[0]);
}

INSTANTIATE_TEST_SUITE_P(Modes, RefillMode, ::testing::Values(0, 1, 2));

// The fixed programs seed the random numbers from the time of day, in hundredths
// of a second since midnight; the first random size from the state 0 is 216 words.
struct ClockCase {
    int hour, minute, second, hundredths;
    uint16_t seed;
};

class ClockSeed : public Programs, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(ClockSeed, FirstPacketFromTheClock)
{
    const ClockCase& c = GetParam();
    record();
    setclock(1987, 12, 31, c.hour, c.minute, c.second, c.hundredths);
    EXPECT_EQ(runprogram({}, "20\nx1\n"), 0);
    std::vector<Packet> sent = packets(ports);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][0], 4); // the default destination
    EXPECT_EQ(sequence(sent[0]), 2);
    EXPECT_EQ(datawords(sent[0]), generated(c.seed, 216));
}

INSTANTIATE_TEST_SUITE_P(Times, ClockSeed,
                         ::testing::Values(ClockCase{23, 5, 9, 7, 0xD07B},
                                           ClockCase{10, 20, 30, 40, 0xCF20},
                                           ClockCase{23, 59, 59, 99, 0xD5FF},
                                           ClockCase{0, 0, 0, 0, 0}));

// The standard test seeds them from the operator's initial pattern: the same
// pattern gives the same packets at any time of day.
TEST_F(Programs, StandardTestSeededFromThePattern)
{
    std::vector<Packet> sent[2];
    const int hours[2] = {1, 17};
    for (int i = 0; i < 2; ++i) {
        record();
        setclock(1990, 6, 15, hours[i], 30, 0, 0);
        // node, size 10 (9 data words), no size change, pattern 1234, random, reuse, normal
        EXPECT_EQ(runprogram({}, "0\n\n10\n0\n1234\n3\n0\n0\n\nx1\n"), 0);
        sent[i] = packets(ports);
        restoreports();
        ports.log.clear();
    }
    ASSERT_EQ(sent[0].size(), 2u);
    EXPECT_EQ(sent[1], sent[0]);
    std::vector<uint16_t> words = generated(0x1234, 18);
    EXPECT_EQ(datawords(sent[0][0]), std::vector<uint16_t>(words.begin(), words.begin() + 9));
    EXPECT_EQ(datawords(sent[0][1]), std::vector<uint16_t>(words.begin() + 9, words.end()));
}

// Tests 91 and 92: 1021 data words with one zero bit (91) or one one bit (92)
// rotating from word to word and on into the next packet.
struct RotateCase {
    int16_t test;
    uint16_t first;
};

class Rotating : public Programs, public ::testing::WithParamInterface<RotateCase> {};

TEST_P(Rotating, BitRotatesAcrossPackets)
{
    record();
    std::string number = std::to_string(GetParam().test);
    EXPECT_EQ(runprogram({}, number + "\n\n\nx1\n"), 0);
    std::string b = std::string(BANNER) + PROMPT;
    EXPECT_EQ(output(), crlf(b + ASKMODE + HEADING + status(2, "normal") + RESTART + b));
    std::vector<Packet> sent = packets(ports);
    ASSERT_EQ(sent.size(), 2u);
    uint16_t p = GetParam().first;
    for (const Packet& packet : sent) {
        EXPECT_EQ(packet.size(), 2046u);
        EXPECT_EQ(packet[0], 4);
        std::vector<uint16_t> want;
        for (int i = 0; i < 1021; ++i) {
            want.push_back(p);
            p = static_cast<uint16_t>(p << 1 | p >> 15);
        }
        EXPECT_EQ(datawords(packet), want);
    }
    EXPECT_EQ(testparams.initpat, GetParam().first);
    EXPECT_EQ(testparams.datawords, 1021);
}

INSTANTIATE_TEST_SUITE_P(Tests, Rotating,
                         ::testing::Values(RotateCase{91, 0xFFFE}, RotateCase{92, 0x0001}));

// An illegal mode answer does not stop test 91: it runs in the mode set before,
// while the report names the illegal number.
TEST_F(Programs, IllegalModeRunsInThePreviousMode)
{
    record();
    EXPECT_EQ(runprogram({}, "11\nx1\n91\n7\nx1\n"), 0);
    std::string b = std::string(BANNER) + PROMPT;
    EXPECT_EQ(output(), crlf(b + HEADING + status(1, "digital loopback") + RESTART + b + ASKMODE +
                             HEADING + status(1, "strange (mode = 7.)") + RESTART + b));
    EXPECT_EQ(testparams.mode, 7);
    EXPECT_EQ(testparams.modebits, 2);
    size_t arms = 0;
    ASSERT_EQ(ports.log.back(), (PortAccess{'w', 0x300, 0x81})); // the end, not an arming
    ports.log.pop_back();
    for (const PortAccess& a : ports.log) {
        if (a.op != 'w' || a.port != 0x300 || (a.value & 0x01) == 0) continue;
        EXPECT_EQ(a.value, 0x03); // digital loopback bits with COPYR
        ++arms;
    }
    EXPECT_EQ(arms, 2u);
}

// Test 90: two data words of a constant pattern chosen by number.
const char* const SHORTHEAD = "Short packet test...\n"
                              "Select packet contents: (0=FFFF, 1=0000, 2=F0F0, 3=AAAA) ";

struct ShortCase {
    const char* answer;
    uint16_t pattern;
};

class ShortPackets : public Programs, public ::testing::WithParamInterface<ShortCase> {};

TEST_P(ShortPackets, ConstantContents)
{
    record();
    EXPECT_EQ(runprogram({}, std::string("90\n") + GetParam().answer + "\n1\n\nx1\n"), 0);
    std::string b = std::string(BANNER) + PROMPT;
    EXPECT_EQ(output(), crlf(b + SHORTHEAD + ASKMODE + HEADING + status(2, "digital loopback") +
                             RESTART + b));
    std::vector<Packet> sent = packets(ports);
    ASSERT_EQ(sent.size(), 2u);
    uint16_t p = GetParam().pattern;
    for (const Packet& packet : sent) {
        EXPECT_EQ(packet.size(), 8u);
        EXPECT_EQ(packet[0], 4);
        EXPECT_EQ(datawords(packet), (std::vector<uint16_t>{p, p}));
    }
    EXPECT_EQ(testparams.initpat, p);
    EXPECT_EQ(testparams.patxf, 0);
}

INSTANTIATE_TEST_SUITE_P(Answers, ShortPackets,
                         ::testing::Values(ShortCase{"", 0xFFFF}, ShortCase{"0", 0xFFFF},
                                           ShortCase{"1", 0x0000}, ShortCase{"2", 0xF0F0},
                                           ShortCase{"3", 0xAAAA}));

// Test 90 abandoned: by a contents answer out of range, or an illegal mode. No
// run, nothing on the board; the size fields keep their new values.
struct AbandonCase {
    const char* name;
    const char* answers;
    bool modeasked;
    uint16_t pattern; // pattern and initpat after, from 0x5555
    int16_t patxf;    // from 3
    uint8_t mode;     // from 1
};

class ShortAbandoned : public Programs, public ::testing::WithParamInterface<AbandonCase> {};

TEST_P(ShortAbandoned, NothingRuns)
{
    const AbandonCase& c = GetParam();
    record();
    TestParams& p = testparams;
    p.defnode = 0x2A;
    p.datawords = 300;
    p.sizestate = 0x1234;
    p.sizexf = 2;
    p.dstnode = 9;
    p.pattern = p.initpat = 0x5555;
    p.patxf = 3;
    p.mode = 1;
    p.modebits = 2;
    setinput(c.answers);
    int16_t result = -1;
    EXPECT_EQ(runpart([&] { result = dotest(90); }), -1);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(output(), crlf(std::string(SHORTHEAD) + (c.modeasked ? ASKMODE : "")));
    EXPECT_EQ(p.datawords, 2);
    EXPECT_EQ(p.sizestate, 0);
    EXPECT_EQ(p.sizexf, 0);
    EXPECT_EQ(p.dstnode, 0x2A);
    EXPECT_EQ(p.pattern, c.pattern);
    EXPECT_EQ(p.initpat, c.pattern);
    EXPECT_EQ(p.patxf, c.patxf);
    EXPECT_EQ(p.mode, c.mode);
    EXPECT_EQ(p.modebits, 2);
    EXPECT_TRUE(ports.log.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ShortAbandoned,
    ::testing::Values(AbandonCase{"Four", "4\n", false, 0x5555, 3, 1},
                      AbandonCase{"MinusOne", "-1\n", false, 0x5555, 3, 1},
                      AbandonCase{"IllegalMode", "3\n5\n", true, 0xAAAA, 0, 5},
                      AbandonCase{"NegativeMode", "2\n-1\n", true, 0xF0F0, 0, 0xFF}),
    [](const ::testing::TestParamInfo<AbandonCase>& info) { return std::string(info.param.name); });

// Test 93: ten runs of 100 packets, normal and analog loopback in turn. The board
// is idled at the start of each run with the run's mode bits; only RCSR writes are
// kept, the rest goes straight to the simulated board.
std::vector<uint8_t> rcsrwrites;

uint8_t watchin(uint16_t port)
{
    return simin(simboard, port);
}

void watchout(uint16_t port, uint8_t value)
{
    if (port == 0x300) rcsrwrites.push_back(value);
    simout(simboard, port, value);
}

void watchinblock(uint16_t port, uint8_t* buffer, uint16_t count)
{
    siminblock(simboard, port, buffer, count);
}

void watchoutblock(uint16_t port, const uint8_t* buffer, uint16_t count)
{
    simoutblock(simboard, port, buffer, count);
}

TEST_F(Programs, Test93AlternatesNormalAndAnalog)
{
    rcsrwrites.clear();
    portbackend = PortBackend{watchin, watchout, watchinblock, watchoutblock};
    testparams.defnode = 0x2A;
    EXPECT_EQ(runpart([] { dotest(93); }), -1);
    std::string want;
    for (int i = 0; i < 10; ++i) want += HEADING;
    EXPECT_EQ(output(), crlf(want));
    std::vector<uint8_t> idles;  // RCSR in the idle state: the mode bits with OVR
    std::vector<int> armsperrun; // arming writes (COPYR) after each idle
    for (uint8_t v : rcsrwrites) {
        if (v & 0x20) {
            idles.push_back(v);
            armsperrun.push_back(0);
        } else if ((v & 0x01) != 0 && !armsperrun.empty()) {
            ++armsperrun.back();
        }
    }
    EXPECT_EQ(idles,
              (std::vector<uint8_t>{0x26, 0x24, 0x26, 0x24, 0x26, 0x24, 0x26, 0x24, 0x26, 0x24}));
    EXPECT_EQ(armsperrun, std::vector<int>(10, 100));
    EXPECT_EQ(testparams.dstnode, 0x2A);
    EXPECT_EQ(testparams.mode, 2);
    EXPECT_EQ(randtable.refill, 1);
    EXPECT_EQ(errcounts.pktsent, 100);
}

} // namespace
