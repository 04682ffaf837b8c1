// The ZM38_SIM settings parser: every key with its value rules and limits, the
// three error messages, and the rules for keys given twice.
#include "sim/simboard.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// What one call left behind, kept by value so that a test can read it after the text and the
// message buffer are gone. Here message is a string, so comparisons go by content.
struct Parsed {
    int result;
    std::string message;
    SimSettings set;
};

Parsed parse(const char* text)
{
    // The defaults go in before the text is read, so a key the text doesn't give shows its
    // default, and nothing carries over from an earlier call.
    Parsed p;
    simdefaults(p.set);
    // Starts as an empty string so that copying it below is defined even when a successful parse
    // writes no message.
    char message[256] = "";
    p.result = simparse(text, p.set, message, sizeof message);
    p.message = message;
    return p;
}

// Searches the name table for an exact match, case included, and gives -1 if there is none. A
// result used directly as a subscript therefore needs a name that is in the table.
int faultindex(const char* name)
{
    for (int f = 0; f < NFAULTS; ++f)
        if (std::string(simfaultnames[f]) == name) return f;
    return -1;
}

TEST(SimSettingsDefaults, AsDocumented)
{
    SimSettings set;
    simdefaults(set);
    EXPECT_EQ(set.base, 0x300);
    EXPECT_EQ(set.node, 0x2A);
    // All 256 entries are compared, so a stray station fails as surely as a missing 4 or 5.
    for (int n = 0; n < 256; ++n) EXPECT_EQ(set.ring[n], n == 4 || n == 5) << "node " << n;
    EXPECT_EQ(set.latency, 2u);
    EXPECT_EQ(set.rxmax, 0x800);
    EXPECT_EQ(set.txmax, 0xFFF);
    // -1 lies outside the 0 to FFF that the key accepts, which keeps "not given" apart from
    // rxskip=0.
    EXPECT_EQ(set.rxskip, -1);
    for (int o = 0; o < 8; ++o) {
        EXPECT_EQ(set.stuck0[o], 0);
        EXPECT_EQ(set.stuck1[o], 0);
    }
    for (int f = 0; f < NFAULTS; ++f) EXPECT_EQ(set.period[f], 0u) << simfaultnames[f];
}

TEST(SimSettingsDefaults, NullEmptyAndBlanksKeepTheDefaults)
{
    SimSettings defaults;
    simdefaults(defaults);
    // The cast gives every element the type const char*; a bare nullptr beside string literals
    // would leave the list's element type undeducible.
    for (const char* text : {static_cast<const char*>(nullptr), "", "   ", "\t \t"}) {
        Parsed p = parse(text);
        EXPECT_EQ(p.result, 0);
        EXPECT_EQ(p.set.base, defaults.base);
        EXPECT_EQ(p.set.node, defaults.node);
        EXPECT_TRUE(p.set.ring[4] && p.set.ring[5]);
        EXPECT_EQ(p.set.rxskip, -1);
    }
}

TEST(SimSettingsFaultNames, AreTheSettingsKeys)
{
    const char* keys[] = {"noarm", "txshort", "rnok",  "nostart", "hang",   "refuse",
                          "tmo",   "tbadf",   "txend", "drop",    "parity", "overrun",
                          "rbadf", "odd",     "short", "rxstall", "corrupt"};
    // The keys above are all different, so equal counts together with every key being found mean
    // that the table holds no further name.
    ASSERT_EQ(sizeof keys / sizeof keys[0], static_cast<size_t>(NFAULTS));
    for (const char* key : keys) EXPECT_GE(faultindex(key), 0) << key;
}

// A value accepted, and what it sets.
struct GoodCase {
    const char* text;
    // Each row states all six numbers, not just those its text sets, so it also shows that a key
    // leaves the other five alone.
    uint16_t base;
    uint8_t node;
    uint32_t latency;
    uint16_t rxmax;
    uint16_t txmax;
    int32_t rxskip;
};

class SimSettingsNumbers : public ::testing::TestWithParam<GoodCase> {};

TEST_P(SimSettingsNumbers, Accepted)
{
    const GoodCase& c = GetParam();
    Parsed p = parse(c.text);
    // Stops here on a refusal and shows the parser's own message, since comparing the settings
    // would then tell nothing.
    ASSERT_EQ(p.result, 0) << p.message;
    EXPECT_EQ(p.set.base, c.base);
    EXPECT_EQ(p.set.node, c.node);
    EXPECT_EQ(p.set.latency, c.latency);
    EXPECT_EQ(p.set.rxmax, c.rxmax);
    EXPECT_EQ(p.set.txmax, c.txmax);
    EXPECT_EQ(p.set.rxskip, c.rxskip);
}

// All these numbers are hexadecimal except latency, which is decimal: rxskip=10 gives 0x10 but
// latency=10 gives 10. The limit is on the value and not on the digit count, so base=0000348
// passes as 0x348. latency=4000000000 is above the signed 32-bit range and must still arrive
// whole.
INSTANTIATE_TEST_SUITE_P(
    Values, SimSettingsNumbers,
    ::testing::Values(GoodCase{"base=320", 0x320, 0x2A, 2, 0x800, 0xFFF, -1},
                      GoodCase{"base=FFFF", 0xFFFF, 0x2A, 2, 0x800, 0xFFF, -1},
                      GoodCase{"base=0", 0, 0x2A, 2, 0x800, 0xFFF, -1},
                      GoodCase{"base=0000348", 0x348, 0x2A, 2, 0x800, 0xFFF, -1},
                      GoodCase{"base=3f8", 0x3F8, 0x2A, 2, 0x800, 0xFFF, -1},
                      GoodCase{"node=FF", 0x300, 0xFF, 2, 0x800, 0xFFF, -1},
                      GoodCase{"node=0", 0x300, 0x00, 2, 0x800, 0xFFF, -1},
                      GoodCase{"node=7", 0x300, 0x07, 2, 0x800, 0xFFF, -1},
                      GoodCase{"latency=0", 0x300, 0x2A, 0, 0x800, 0xFFF, -1},
                      GoodCase{"latency=10", 0x300, 0x2A, 10, 0x800, 0xFFF, -1},
                      GoodCase{"latency=4000000000", 0x300, 0x2A, 4000000000u, 0x800, 0xFFF, -1},
                      GoodCase{"rxmax=FFF", 0x300, 0x2A, 2, 0xFFF, 0xFFF, -1},
                      GoodCase{"rxmax=0", 0x300, 0x2A, 2, 0, 0xFFF, -1},
                      GoodCase{"txmax=800", 0x300, 0x2A, 2, 0x800, 0x800, -1},
                      GoodCase{"rxskip=10", 0x300, 0x2A, 2, 0x800, 0xFFF, 0x10},
                      GoodCase{"rxskip=FFF", 0x300, 0x2A, 2, 0x800, 0xFFF, 0xFFF},
                      GoodCase{"rxskip=0", 0x300, 0x2A, 2, 0x800, 0xFFF, 0},
                      GoodCase{"\tbase=310  node=3\t latency=7 ", 0x310, 0x03, 7, 0x800, 0xFFF, -1},
                      // the last of a key given twice holds
                      GoodCase{"base=310 base=318", 0x318, 0x2A, 2, 0x800, 0xFFF, -1},
                      GoodCase{"node=1 node=2", 0x300, 0x02, 2, 0x800, 0xFFF, -1},
                      GoodCase{"rxskip=5 rxskip=9", 0x300, 0x2A, 2, 0x800, 0xFFF, 9},
                      GoodCase{"latency=5 latency=0", 0x300, 0x2A, 0, 0x800, 0xFFF, -1}));

TEST(SimSettingsFaults, EveryFaultKeyTakesADecimalPeriod)
{
    for (int f = 0; f < NFAULTS; ++f) {
        std::string key = simfaultnames[f];
        Parsed p = parse((key + "=1").c_str());
        ASSERT_EQ(p.result, 0) << p.message;
        EXPECT_EQ(p.set.period[f], 1u) << key;
        // A period landing in a neighbour's slot would pass the check above if only the key's own
        // slot were read back.
        for (int g = 0; g < NFAULTS; ++g)
            if (g != f) {
                EXPECT_EQ(p.set.period[g], 0u) << key << " set " << simfaultnames[g];
            }

        // Read as hexadecimal, this would give 256.
        p = parse((key + "=100").c_str()); // decimal, not hexadecimal
        ASSERT_EQ(p.result, 0) << p.message;
        EXPECT_EQ(p.set.period[f], 100u) << key;

        // The second period replaces the first: 3, neither 7 nor the sum 10.
        p = parse((key + "=7 " + key + "=3").c_str());
        ASSERT_EQ(p.result, 0) << p.message;
        EXPECT_EQ(p.set.period[f], 3u) << key;
    }
}

TEST(SimSettingsFaults, SeveralFaultsTogether)
{
    // Both number bases meet in one text: 12 in the ring is station 0x12, that is 18, while
    // drop=100 is a hundred. Station 12 decimal must stay off, and so must 5, because a given ring
    // replaces the default one instead of adding to it.
    Parsed p = parse("node=2A ring=4,12 drop=100 corrupt=7");
    ASSERT_EQ(p.result, 0) << p.message;
    EXPECT_EQ(p.set.period[faultindex("drop")], 100u);
    EXPECT_EQ(p.set.period[faultindex("corrupt")], 7u);
    EXPECT_TRUE(p.set.ring[4]);
    EXPECT_TRUE(p.set.ring[0x12]);
    EXPECT_FALSE(p.set.ring[5]);
    EXPECT_FALSE(p.set.ring[12]);
}

struct RingCase {
    const char* text;
    std::vector<int> nodes;
};

class SimSettingsRing : public ::testing::TestWithParam<RingCase> {};

TEST_P(SimSettingsRing, Stations)
{
    Parsed p = parse(GetParam().text);
    ASSERT_EQ(p.result, 0) << p.message;
    // The expected ring is built from nothing, not from the defaults, so stations 4 and 5 count
    // only where a case lists them. Listed nodes must be 0 to 255 to stay inside the array.
    bool want[256] = {};
    for (int n : GetParam().nodes) want[n] = true;
    for (int n = 0; n < 256; ++n) EXPECT_EQ(p.set.ring[n], want[n]) << "node " << n;
}

// An empty list is a valid value here, unlike for the number keys: it takes every station off, the
// default ones included.
INSTANTIATE_TEST_SUITE_P(Lists, SimSettingsRing,
                         ::testing::Values(RingCase{"ring=", {}}, RingCase{"ring=7", {7}},
                                           RingCase{"ring=0,FF,1a", {0, 0xFF, 0x1A}},
                                           RingCase{"ring=4,4", {4}},
                                           // the last ring given holds: no merging
                                           RingCase{"ring=10,11 ring=12", {0x12}},
                                           RingCase{"ring=10 ring=", {}}));

TEST(SimSettingsStuck, MasksAddUpPerPort)
{
    // Repeated stuck keys collect bits, where other keys keep only the last value. On port 6, 01
    // and 82 make 83; on port 7, 02 and F0 make F2. The two masks are kept apart, and a single
    // digit such as 0:1 will do.
    Parsed p = parse("stuck0=6:01 stuck0=6:82 stuck0=2:FF stuck1=7:02 stuck1=7:F0 stuck1=0:1");
    ASSERT_EQ(p.result, 0) << p.message;
    uint8_t want0[8] = {0, 0, 0xFF, 0, 0, 0, 0x83, 0};
    uint8_t want1[8] = {0x01, 0, 0, 0, 0, 0, 0, 0xF2};
    for (int o = 0; o < 8; ++o) {
        EXPECT_EQ(p.set.stuck0[o], want0[o]) << "offset " << o;
        EXPECT_EQ(p.set.stuck1[o], want1[o]) << "offset " << o;
    }
}

TEST(SimSettingsStuck, OneWinsWhereBothNameABit)
{
    char message[128];
    SimSettings set;
    simdefaults(set);
    ASSERT_EQ(simparse("stuck0=2:0F stuck1=2:3C", set, message, sizeof message), 0);
    // The checks that follow are EXPECT and not ASSERT, so a failed one goes on and still reaches
    // the delete.
    SimBoard* board = new SimBoard{};
    simpoweron(*board, set);
    // Port 302 is the default base 300 plus offset 2. The result is the written byte with the
    // stuck0 bits cleared and then the stuck1 bits set: 00 gives 00, then 3C. The other order
    // would give 30, as bits 2 and 3 would be lost.
    simout(*board, 0x302, 0x00);
    EXPECT_EQ(simin(*board, 0x302), 0x3C); // 0-3 stuck 0 but 2,3 stuck 1; 4,5 stuck 1
    simout(*board, 0x302, 0xFF);
    EXPECT_EQ(simin(*board, 0x302), 0xFC); // 0,1 read 0; 2,3 read 1 as stuck1 wins
    delete board;
}

// A setting refused, with its exact message.
struct BadCase {
    const char* text;
    const char* message;
};

class SimSettingsErrors : public ::testing::TestWithParam<BadCase> {};

TEST_P(SimSettingsErrors, Message)
{
    Parsed p = parse(GetParam().text);
    // The result is 1 for all three kinds of error; only the message tells them apart.
    EXPECT_EQ(p.result, 1);
    EXPECT_EQ(p.message, GetParam().message);
}

// Keys match whole and in lower case only, so "stuck" is no short form of stuck0. With nothing
// before the equals sign the key is empty and the message ends in a blank. In the last case the
// key is judged before its empty value, and base=zz is never reached.
INSTANTIATE_TEST_SUITE_P(
    UnknownKeys, SimSettingsErrors,
    ::testing::Values(BadCase{"bogus=1", "zm38: ZM38_SIM: unknown key: bogus"},
                      BadCase{"BASE=300", "zm38: ZM38_SIM: unknown key: BASE"},
                      BadCase{"Drop=1", "zm38: ZM38_SIM: unknown key: Drop"},
                      BadCase{"stuck=6:01", "zm38: ZM38_SIM: unknown key: stuck"},
                      BadCase{"=5", "zm38: ZM38_SIM: unknown key: "},
                      BadCase{"node=2A bogus= base=zz", "zm38: ZM38_SIM: unknown key: bogus"}));

// A word without an equals sign is quoted whole, even when it is a known key. Blanks end a word,
// so "node 2A" is reported as node alone.
INSTANTIATE_TEST_SUITE_P(
    NoEquals, SimSettingsErrors,
    ::testing::Values(BadCase{"drop", "zm38: ZM38_SIM: bad setting: drop"},
                      BadCase{"base=300 node 2A", "zm38: ZM38_SIM: bad setting: node"},
                      BadCase{"\tring:4", "zm38: ZM38_SIM: bad setting: ring:4"}));

// The message quotes the whole value even if one part is at fault, as in ring=4,,5. Several cases
// sit one past a limit: base 10000, node 100, rxmax 1000, port offset 8, mask 100. Signs and a 0x
// prefix are refused, and so is a period of 0, though latency takes 0. In the last case a good
// first value doesn't excuse a bad second one.
INSTANTIATE_TEST_SUITE_P(
    BadValues, SimSettingsErrors,
    ::testing::Values(
        BadCase{"drop=zz", "zm38: ZM38_SIM: bad value for drop: zz"},
        BadCase{"base=", "zm38: ZM38_SIM: bad value for base: "},
        BadCase{"base=10000", "zm38: ZM38_SIM: bad value for base: 10000"},
        BadCase{"base=0x300", "zm38: ZM38_SIM: bad value for base: 0x300"},
        BadCase{"base=-300", "zm38: ZM38_SIM: bad value for base: -300"},
        BadCase{"node=", "zm38: ZM38_SIM: bad value for node: "},
        BadCase{"node=100", "zm38: ZM38_SIM: bad value for node: 100"},
        BadCase{"node=2G", "zm38: ZM38_SIM: bad value for node: 2G"},
        BadCase{"ring=100", "zm38: ZM38_SIM: bad value for ring: 100"},
        BadCase{"ring=4,,5", "zm38: ZM38_SIM: bad value for ring: 4,,5"},
        BadCase{"ring=4,", "zm38: ZM38_SIM: bad value for ring: 4,"},
        BadCase{"ring=,4", "zm38: ZM38_SIM: bad value for ring: ,4"},
        BadCase{"ring=4;5", "zm38: ZM38_SIM: bad value for ring: 4;5"},
        BadCase{"latency=", "zm38: ZM38_SIM: bad value for latency: "},
        BadCase{"latency=A", "zm38: ZM38_SIM: bad value for latency: A"},
        BadCase{"latency=-1", "zm38: ZM38_SIM: bad value for latency: -1"},
        BadCase{"latency=99999999999", "zm38: ZM38_SIM: bad value for latency: 99999999999"},
        BadCase{"rxmax=1000", "zm38: ZM38_SIM: bad value for rxmax: 1000"},
        BadCase{"rxmax=", "zm38: ZM38_SIM: bad value for rxmax: "},
        BadCase{"txmax=1000", "zm38: ZM38_SIM: bad value for txmax: 1000"},
        BadCase{"txmax=x", "zm38: ZM38_SIM: bad value for txmax: x"},
        BadCase{"rxskip=1000", "zm38: ZM38_SIM: bad value for rxskip: 1000"},
        BadCase{"rxskip=", "zm38: ZM38_SIM: bad value for rxskip: "},
        BadCase{"stuck0=", "zm38: ZM38_SIM: bad value for stuck0: "},
        BadCase{"stuck0=8:01", "zm38: ZM38_SIM: bad value for stuck0: 8:01"},
        BadCase{"stuck0=6:100", "zm38: ZM38_SIM: bad value for stuck0: 6:100"},
        BadCase{"stuck0=6", "zm38: ZM38_SIM: bad value for stuck0: 6"},
        BadCase{"stuck1=6:", "zm38: ZM38_SIM: bad value for stuck1: 6:"},
        BadCase{"stuck1=:01", "zm38: ZM38_SIM: bad value for stuck1: :01"},
        BadCase{"stuck1=6:01:02", "zm38: ZM38_SIM: bad value for stuck1: 6:01:02"},
        BadCase{"drop=0", "zm38: ZM38_SIM: bad value for drop: 0"},
        BadCase{"drop=", "zm38: ZM38_SIM: bad value for drop: "},
        BadCase{"corrupt=1A", "zm38: ZM38_SIM: bad value for corrupt: 1A"},
        BadCase{"noarm=+1", "zm38: ZM38_SIM: bad value for noarm: +1"},
        BadCase{"hang=99999999999", "zm38: ZM38_SIM: bad value for hang: 99999999999"},
        // the first bad word is the one reported
        BadCase{"base=310 drop=1 short=x odd=y", "zm38: ZM38_SIM: bad value for short: x"},
        BadCase{"tmo=1 tmo=", "zm38: ZM38_SIM: bad value for tmo: "}));

TEST(SimSettingsErrors, EmptyValueOfEveryFaultKeyIsBad)
{
    // Goes through the name table itself, so a fault added there is covered without a new case.
    for (int f = 0; f < NFAULTS; ++f) {
        std::string key = simfaultnames[f];
        Parsed p = parse((key + "=").c_str());
        EXPECT_EQ(p.result, 1) << key;
        EXPECT_EQ(p.message, "zm38: ZM38_SIM: bad value for " + key + ": ");
    }
}

TEST(SimSettingsErrors, MessageIsCutToTheBuffer)
{
    SimSettings set;
    simdefaults(set);
    char message[16];
    // Filled with a visible letter so that the terminating zero found below must have been written
    // by the parser.
    std::memset(message, 'Q', sizeof message);
    EXPECT_EQ(simparse("averyveryverylongkeyname=1", set, message, sizeof message), 1);
    // Fifteen characters and the terminating zero fill the 16 bytes exactly. The cut changes only
    // the text; the result above is still 1.
    EXPECT_EQ(std::string(message), "zm38: ZM38_SIM:");
}

} // namespace
