// Test 1, the local node address query: one packet in digital loopback, sent up
// to 14 times until the source byte of what comes back is not FF.
#include "support/harness.h"

#include "frontend/nodequery.h"
#include "frontend/testparams.h"
#include "report/counts.h"
#include "sim/simboard.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const char* const NOTFOUND = "\nCan't get local node address\n\n";

struct FoundCase {
    const char* sim;
    const char* line;
    uint8_t node;
};

class NodeFound : public ::testing::TestWithParam<FoundCase> {
  protected:
    void SetUp() override { harnessreset(GetParam().sim); }
};

TEST_P(NodeFound, AtTheFirstExchange)
{
    TestParams& p = testparams;
    p.pattern = p.initpat = 0x1234;
    p.datawords = p.sizestate = 77;
    p.sizexf = 2;
    p.patxf = 3;
    int result = -1;
    EXPECT_EQ(runpart([&] { result = findnode(); }), -1);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(output(), crlf(GetParam().line));
    EXPECT_EQ(simboard.now.k, 1u); // exactly one exchange
    EXPECT_EQ(p.defnode, GetParam().node);
    // left set up for digital loopback with an empty packet
    EXPECT_EQ(p.dstnode, 0xFF);
    EXPECT_EQ(p.mode, 1);
    EXPECT_EQ(p.modebits, 2);
    EXPECT_EQ(p.datawords, 0);
    EXPECT_EQ(p.sizestate, 0);
    EXPECT_EQ(p.sizexf, 0);
    EXPECT_EQ(p.pattern, 0);
    EXPECT_EQ(p.initpat, 0);
    EXPECT_EQ(p.patxf, 0);
}

INSTANTIATE_TEST_SUITE_P(Nodes, NodeFound,
                         ::testing::Values(FoundCase{nullptr, "\nThis is node 2Ahex\n\n", 0x2A},
                                           FoundCase{"node=7", "\nThis is node 7hex\n\n", 7},
                                           FoundCase{"node=c3", "\nThis is node C3hex\n\n", 0xC3},
                                           FoundCase{"node=0", "\nThis is node 0hex\n\n", 0},
                                           FoundCase{"node=FE", "\nThis is node FEhex\n\n", 0xFE}));

// No packet comes back: 14 exchanges, each with its own report, then the failure
// line; the default destination keeps its value.
struct LostCase {
    const char* sim;
    const char* report; // of each failed exchange
};

class NodeNotFound : public ::testing::TestWithParam<LostCase> {
  protected:
    void SetUp() override { harnessreset(GetParam().sim); }
};

TEST_P(NodeNotFound, FourteenExchanges)
{
    testparams.defnode = 0x12;
    errcounts.pktsent = 5;
    int result = -1;
    EXPECT_EQ(runpart([&] { result = findnode(); }), -1);
    EXPECT_EQ(result, 1);
    std::string want;
    for (int i = 0; i < 14; ++i) want += GetParam().report;
    EXPECT_EQ(output(), crlf(want + NOTFOUND));
    EXPECT_EQ(simboard.now.k, 14u);
    EXPECT_EQ(testparams.defnode, 0x12);
    EXPECT_EQ(errcounts.pktsent, 5); // not a run: nothing counted as sent
}

INSTANTIATE_TEST_SUITE_P(
    Boards, NodeNotFound,
    ::testing::Values(LostCase{"drop=1", " 5: Packet sent and not received\n"
                                         " rcsr=3hex - <MODE1,COPYR>\n"
                                         " sndcnt = 2.\n"},
                      LostCase{"noarm=1",
                               " 3: Copy request bit <COPYR> did not set, rcsr=2hex - <MODE1>\n"},
                      // a station whose address is FF answers, but cannot be told from no answer
                      LostCase{"node=FF", ""}));

// Errors of the query's exchanges are reported and counted as in any run, and the
// counters are neither cleared nor shown.
TEST(NodeQueryCounters, ErrorsAddToTheCounters)
{
    harnessreset("noarm=1");
    errcounts.rcvcnt.rnotset = 3;
    errcounts.rcvtotal = 3;
    EXPECT_EQ(runpart([] { findnode(); }), -1);
    EXPECT_EQ(errcounts.rcvcnt.rnotset, 17);
    EXPECT_EQ(errcounts.rcvtotal, 17);
}

// From the prompt: a found address is the default destination of test 0; a failed
// query shows the prompt again at once.
struct PromptCase {
    const char* sim;
    const char* result; // what test 1 prints
    const char* dflt;   // the destination offered by test 0 next
};

class NodeAtPrompt : public ::testing::TestWithParam<PromptCase> {
  protected:
    void SetUp() override { harnessreset(GetParam().sim); }
};

TEST_P(NodeAtPrompt, DefaultDestinationOfTheStandardTest)
{
    EXPECT_EQ(runprogram({}, "1\n0\n100\n"), 0); // 100 aborts the dialog at once
    std::string b = std::string(BANNER) + PROMPT;
    std::string want = b + GetParam().result + b +
                       "\nStandard test: select test options, select illegal value (too large) "
                       "to abort\n"
                       "Enter destination node address (usually local) [" +
                       GetParam().dflt + "]: " + b;
    EXPECT_EQ(output(), crlf(want));
}

INSTANTIATE_TEST_SUITE_P(Nodes, NodeAtPrompt,
                         ::testing::Values(PromptCase{nullptr, "\nThis is node 2Ahex\n\n", "2A"},
                                           PromptCase{"node=9B", "\nThis is node 9Bhex\n\n", "9B"},
                                           PromptCase{"node=FF", NOTFOUND, "4"}));

} // namespace
