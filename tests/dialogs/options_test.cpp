// The standard test options dialog: each step's defaults, its accepted extremes,
// each abort and what the earlier steps left stored.
#include "support/fakeports.h"
#include "support/harness.h"
#include "support/transcripts.h"

#include "dialogs/options.h"
#include "engine/random.h"
#include "engine/runloop.h"
#include "frontend/testparams.h"
#include "report/counts.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const char* const NODEHEAD =
    "\nStandard test: select test options, select illegal value (too large) to abort\n";
const char* const SIZEQ = "Enter packet size in words (0 to 1021.) [0]: ";
const char* const SIZEXFQ =
    "Select packet size transformation (0=none, 1=increment, 2=random) [2]: ";
const char* const PATQ = "Select initial pattern for packet pattern generator (hex) [0]: ";
const char* const PATXFQ = "Pattern transformation (0=None; 1=Rotate; 2=Increment; 3=Random) [3]: ";
const char* const REFILLQ = "Do you wish to:\n"
                            "   0: Use the same random numbers repeatedly (faster)\n"
                            "   1: Refill the random numbers when used up (slower)\n"
                            "Choose 0 or 1 [0]: ";
const char* const MODEQ =
    "Select operating mode (0=Normal, 1=Digital Loopback, 2=Analog Loopback) [0]:";

std::string nodeq(const char* dflt)
{
    return std::string(NODEHEAD) + "Enter destination node address (usually local) [" + dflt +
           "]: ";
}

std::vector<uint16_t> tablehead(size_t n)
{
    return std::vector<uint16_t>(randtable.words, randtable.words + n);
}

// Destination node: hexadecimal, the default destination as its default.
struct NodeCase {
    const char* answer;
    int result;
    uint8_t dstnode; // from 0x77 before
};

class AskNode : public ::testing::TestWithParam<NodeCase> {
  protected:
    void SetUp() override { harnessreset(); }
};

TEST_P(AskNode, StoresOnlyALegalNode)
{
    const NodeCase& c = GetParam();
    testparams.defnode = 0x2A;
    testparams.dstnode = 0x77;
    setinput(std::string(c.answer) + "\n");
    int result = -1;
    EXPECT_EQ(runpart([&] { result = asknode(); }), -1);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(testparams.dstnode, c.dstnode);
    EXPECT_EQ(testparams.defnode, 0x2A);
    EXPECT_EQ(output(), crlf(nodeq("2A")));
}

INSTANTIATE_TEST_SUITE_P(Answers, AskNode,
                         ::testing::Values(NodeCase{"", 0, 0x2A}, NodeCase{"ff", 0, 0xFF},
                                           NodeCase{"0", 0, 0}, NodeCase{"5", 0, 5},
                                           NodeCase{"-1", 0, 0}, NodeCase{" ", 0, 0},
                                           NodeCase{"zz", 0, 0}, NodeCase{"1ff", 1, 0x77},
                                           NodeCase{"100", 1, 0x77}, NodeCase{"FFFF", 1, 0x77},
                                           NodeCase{"12345", 1, 0x77}, NodeCase{"00ff", 0, 0xFF}));

TEST(AskNodePrompt, ShowsDefaultWithoutLeadingZeros)
{
    harnessreset();
    testparams.defnode = 4;
    setinput("\n");
    EXPECT_EQ(runpart([] { asknode(); }), -1);
    EXPECT_EQ(output(), crlf(nodeq("4")));
    EXPECT_EQ(testparams.dstnode, 4);
}

// Packet size and its transformation: the size is stored before its range test,
// and minus one once accepted.
struct SizeCase {
    const char* answers;
    int result;
    uint16_t size;  // datawords after, from 0x1111
    uint16_t state; // sizestate after, from 0x2222
    int16_t xf;     // sizexf after, from 7
    bool asked;     // the transformation question was shown
};

class AskSize : public ::testing::TestWithParam<SizeCase> {
  protected:
    void SetUp() override { harnessreset(); }
};

TEST_P(AskSize, StoresBeforeTheRangeTest)
{
    const SizeCase& c = GetParam();
    TestParams& p = testparams;
    p.datawords = 0x1111;
    p.sizestate = 0x2222;
    p.sizexf = 7;
    setinput(c.answers);
    int result = -1;
    EXPECT_EQ(runpart([&] { result = asksize(p.datawords, p.sizexf, p.sizestate); }), -1);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(p.datawords, c.size);
    EXPECT_EQ(p.sizestate, c.state);
    EXPECT_EQ(p.sizexf, c.xf);
    EXPECT_EQ(output(), crlf(std::string(SIZEQ) + (c.asked ? SIZEXFQ : "")));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, AskSize,
    ::testing::Values(SizeCase{"\n\n", 0, 0xFFFF, 0xFFFF, 2, true}, // 0 is stored as minus one
                      SizeCase{"1021\n0\n", 0, 1020, 1020, 0, true},
                      SizeCase{"1\n1\n", 0, 0, 0, 1, true},
                      SizeCase{"abc\n\n", 0, 0xFFFF, 0xFFFF, 2, true},
                      SizeCase{"10\n \n", 0, 9, 9, 0, true}, // a blank reads 0, not the default
                      SizeCase{"1022\n", 1, 1022, 0x2222, 7, false}, // the answer itself
                      SizeCase{"-1\n", 1, 0xFFFF, 0x2222, 7, false},
                      SizeCase{"65535\n", 1, 0xFFFF, 0x2222, 7, false},
                      SizeCase{"5\n3\n", 1, 4, 4, 3, true},
                      SizeCase{"5\n-1\n", 1, 4, 4, -1, true}));

// Pattern, its transformation and, for random data, the refill choice and the
// table filled from the initial pattern.
struct PatCase {
    const char* answers;
    int result;
    uint16_t pattern;  // pattern and initpat after, from 0x3333 and 0x4444
    int16_t xf;        // patxf after, from 9
    int16_t refill;    // from 5
    bool filled;       // the table was reset and filled from the pattern
    const char* shown; // the questions after the two first
};

class AskPat : public ::testing::TestWithParam<PatCase> {
  protected:
    void SetUp() override
    {
        harnessreset();
        for (uint16_t& w : randtable.words) w = 0x5555;
        randtable.cursor = 17;
        randtable.refill = 5;
    }
};

TEST_P(AskPat, StoresBeforeTheRangeTest)
{
    const PatCase& c = GetParam();
    TestParams& p = testparams;
    p.pattern = 0x3333;
    p.initpat = 0x4444;
    p.patxf = 9;
    setinput(c.answers);
    int result = -1;
    EXPECT_EQ(runpart([&] { result = askpat(p.pattern, p.patxf, p.initpat); }), -1);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(p.pattern, c.pattern);
    EXPECT_EQ(p.initpat, c.pattern);
    EXPECT_EQ(p.patxf, c.xf);
    EXPECT_EQ(randtable.refill, c.refill);
    if (c.filled) {
        EXPECT_EQ(randtable.cursor, 0);
        EXPECT_EQ(tablehead(8), generated(c.pattern, 8));
        EXPECT_EQ(randtable.words[RANDWORDS - 1], generated(c.pattern, RANDWORDS).back());
    } else {
        EXPECT_EQ(randtable.cursor, 17);
        EXPECT_EQ(tablehead(2), (std::vector<uint16_t>{0x5555, 0x5555}));
    }
    EXPECT_EQ(output(), crlf(std::string(PATQ) + PATXFQ + c.shown));
}

INSTANTIATE_TEST_SUITE_P(Answers, AskPat,
                         ::testing::Values(PatCase{"\n\n\n", 0, 0, 3, 0, true, REFILLQ},
                                           PatCase{"1234\n3\n1\n", 0, 0x1234, 3, 1, true, REFILLQ},
                                           PatCase{"FFFF\n\n \n", 0, 0xFFFF, 3, 0, true, REFILLQ},
                                           PatCase{"ffff\n0\n", 0, 0xFFFF, 0, 5, false, ""},
                                           PatCase{"8001\n1\n", 0, 0x8001, 1, 5, false, ""},
                                           PatCase{"1\n2\n", 0, 1, 2, 5, false, ""},
                                           PatCase{"12345\n \n", 0, 0x2345, 0, 5, false, ""},
                                           PatCase{"1234\n4\n", 1, 0x1234, 4, 5, false, ""},
                                           PatCase{"1234\n-1\n", 1, 0x1234, -1, 5, false, ""},
                                           PatCase{"1234\n3\n2\n", 1, 0x1234, 3, 2, false, REFILLQ},
                                           PatCase{"1234\n3\n-1\n", 1, 0x1234, 3, -1, false,
                                                   REFILLQ}));

TEST(AskPatTable, SeedZeroGivesTheKnownWords)
{
    harnessreset();
    setinput("\n\n\n");
    EXPECT_EQ(runpart([] { askpat(testparams.pattern, testparams.patxf, testparams.initpat); }),
              -1);
    EXPECT_EQ(tablehead(5), (std::vector<uint16_t>{0x00D8, 0xDD76, 0x7E80, 0x7974, 0x7D11}));
}

// The whole dialog as test 0 runs it from the prompt: an abort at any step shows
// the prompt loop again, with no heading and nothing done on the board, and leaves
// what the earlier steps stored.
struct AbortCase {
    const char* name;
    const char* answers; // after "0\n" at the prompt
    size_t asked;        // how many of the dialog's questions were shown
    uint8_t dstnode;
    uint16_t datawords;
    int16_t sizexf;
    uint16_t initpat;
    int16_t patxf;
    int16_t refill;
    uint8_t mode;
};

// The first n questions of the dialog, with the default destination 4.
std::string questions(size_t n)
{
    const std::string all[] = {nodeq("4"), SIZEQ, SIZEXFQ, PATQ, PATXFQ, REFILLQ, MODEQ};
    std::string text;
    for (size_t i = 0; i < n; ++i) text += all[i];
    return text;
}

class DialogAbort : public ::testing::TestWithParam<AbortCase> {
  protected:
    void SetUp() override
    {
        harnessreset();
        ports.tosim = true;
        installfakeports(ports);
    }
    void TearDown() override { restoreports(); }

    FakePorts ports;
};

TEST_P(DialogAbort, BackToThePromptWithEarlierAnswersKept)
{
    const AbortCase& c = GetParam();
    EXPECT_EQ(runprogram({}, std::string("0\n") + c.answers), 0); // then the input ends
    EXPECT_EQ(output(), crlf(std::string(BANNER) + PROMPT + questions(c.asked) + BANNER + PROMPT));
    const TestParams& p = testparams;
    EXPECT_EQ(p.dstnode, c.dstnode);
    EXPECT_EQ(p.datawords, c.datawords);
    EXPECT_EQ(p.sizexf, c.sizexf);
    EXPECT_EQ(p.initpat, c.initpat);
    EXPECT_EQ(p.pattern, c.initpat);
    EXPECT_EQ(p.patxf, c.patxf);
    EXPECT_EQ(randtable.refill, c.refill);
    EXPECT_EQ(p.mode, c.mode);
    EXPECT_EQ(p.modebits, 0);
    EXPECT_EQ(accesses(ports, 0x300), (std::vector<std::string>{"r0=00", "w0=81"}));
}

INSTANTIATE_TEST_SUITE_P(
    Steps, DialogAbort,
    ::testing::Values(AbortCase{"Node", "100\n", 1, 0, 0, 0, 0, 0, 0, 0},
                      AbortCase{"Size", "12\n1022\n", 2, 0x12, 1022, 0, 0, 0, 0, 0},
                      AbortCase{"SizeTransformation", "\n8\n3\n", 3, 4, 7, 3, 0, 0, 0, 0},
                      AbortCase{"Pattern", "\n\n\nabcd\n4\n", 5, 4, 0xFFFF, 2, 0xABCD, 4, 0, 0},
                      AbortCase{"Refill", "\n\n\n\n\n2\n", 6, 4, 0xFFFF, 2, 0, 3, 2, 0},
                      AbortCase{"Mode", "\n\n1\n\n\n\n3\n", 7, 4, 0xFFFF, 1, 0, 3, 0, 3}),
    [](const ::testing::TestParamInfo<AbortCase>& info) { return std::string(info.param.name); });

// An abort leaves the counters of the previous run as they were.
TEST(DialogAbortCounters, LeftAlone)
{
    harnessreset();
    errcounts.pktsent = 77;
    errcounts.rcvtotal = 5;
    errcounts.xmitcnt.refused = 3;
    setinput("\n\n\n\n4\n");
    EXPECT_EQ(runpart([] { runtest(-1, 1); }), -1);
    EXPECT_EQ(errcounts.pktsent, 77);
    EXPECT_EQ(errcounts.rcvtotal, 5);
    EXPECT_EQ(errcounts.xmitcnt.refused, 3);
    EXPECT_EQ(output(), crlf(questions(5)));
}

// Enter at every prompt: destination defnode, size entry 0, random sizes, pattern 0,
// random data, the same random numbers repeatedly, normal mode; the run starts.
TEST(DialogDefaults, EnterEverywhereThenRun)
{
    harnessreset();
    EXPECT_EQ(runprogram({}, "0\n" + std::string(7, '\n') + "x2\n"), 0);
    const TestParams& p = testparams;
    EXPECT_EQ(p.dstnode, 4);
    EXPECT_EQ(p.sizexf, 2);
    EXPECT_EQ(p.initpat, 0);
    EXPECT_EQ(p.patxf, 3);
    EXPECT_EQ(randtable.refill, 0);
    EXPECT_EQ(p.mode, 0);
    EXPECT_EQ(p.modebits, 6);
    // random sizes from the state FFFF: the first packet had 212 data words
    EXPECT_EQ(p.datawords, 212);
    EXPECT_EQ(tablehead(5), (std::vector<uint16_t>{0x00D8, 0xDD76, 0x7E80, 0x7974, 0x7D11}));
    std::string want =
        std::string(BANNER) + PROMPT + questions(7) + heading() + report({.sent = 1}) + RESTART;
    EXPECT_EQ(output(), crlf(want));
}

// The end of the input inside the dialog ends the program like test 100.
TEST(DialogEnd, EndOfInputMidDialog)
{
    harnessreset();
    EXPECT_EQ(runprogram({}, "0\n\n5\n"), 0);
    EXPECT_EQ(output(), crlf(std::string(BANNER) + PROMPT + questions(3)));
}

} // namespace
