// build/zm38 through pipes running packet tests on the simulated board: the flag
// sequences of the command line, the node query, the run loop stopped by a
// scripted 'x', and the standard test with every default.
#include "support/harness.h"
#include "support/process.h"
#include "support/transcripts.h"

#include <gtest/gtest.h>

#include <ostream>
#include <regex>

namespace {

const std::string GETMODE =
    "Select operating mode (0=Normal, 1=Digital Loopback, 2=Analog Loopback) [0]: ";

// The three runs of test 13, each followed by its status report and the bell.
std::string modeloop()
{
    std::string text;
    for (const char* mode : {"normal", "digital loopback", "analog loopback"})
        text += std::string(HEADING) + statusreport(1000, mode) + "\a";
    return text;
}

struct NodeCase {
    const char* name;
    std::string sim;
    std::string found; // as the node line prints it
};

// Failure messages name the case, not its bytes.
void PrintTo(const NodeCase& c, std::ostream* os)
{
    *os << c.name;
}

class SendToSelf : public ::testing::TestWithParam<NodeCase> {};

// "/A": the node query finds the station, test 13 sends to it in the three
// modes, and test 100 ends the program.
TEST_P(SendToSelf, NodeQueryThenModeLoopThenEnd)
{
    const NodeCase& c = GetParam();
    ProcessResult r = runbinary({.args = {"/A"}, .input = "", .env = {"ZM38_SIM=" + c.sim}});
    EXPECT_EQ(r.termsig, 0);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    std::string want = std::string(BANNER) + "\nThis is node " + c.found + "hex\n\n" + modeloop();
    EXPECT_EQ(maskstamps(r.out), crlf(want));
}

INSTANTIATE_TEST_SUITE_P(Nodes, SendToSelf,
                         ::testing::Values(NodeCase{"Default", "", "2A"},
                                           NodeCase{"OtherNode", "node=3C", "3C"},
                                           NodeCase{"SmallNode", "node=5 ring=", "5"}),
                         [](const ::testing::TestParamInfo<NodeCase>& info) {
                             return std::string(info.param.name);
                         });

// A failing node query: "/A" falls into the prompt loop; the first test there
// that gives 0 (test 8 kept at its port) brings the banner and the query back.
struct FailCase {
    const char* name;
    std::string sim;
    std::string exchange; // what each of the 14 failed exchanges prints
};

// Failure messages name the case, not its bytes.
void PrintTo(const FailCase& c, std::ostream* os)
{
    *os << c.name;
}

class FailingQuery : public ::testing::TestWithParam<FailCase> {};

TEST_P(FailingQuery, PromptLoopThenSequenceAgain)
{
    const FailCase& c = GetParam();
    ProcessResult r =
        runbinary({.args = {"/A"}, .input = "8\n\n100\n", .env = {"ZM38_SIM=" + c.sim}});
    EXPECT_EQ(r.termsig, 0);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    std::string query;
    for (int i = 0; i < 14; ++i) query += c.exchange;
    query += "\nCan't get local node address\n\n";
    std::string want = std::string(BANNER) + query + BANNER + PROMPT +
                       "Change CSR address. Type <CR> to retain current value.\n"
                       "CSR base port address? [300hex] " +
                       BANNER + query + BANNER + PROMPT;
    EXPECT_EQ(maskstamps(r.out), crlf(want));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FailingQuery,
    ::testing::Values(
        FailCase{"Dropped", "drop=1",
                 " 5: Packet sent and not received\n rcsr=3hex - <MODE1,COPYR>\n sndcnt = 2.\n"},
        FailCase{"NeverArmed", "noarm=1",
                 " 3: Copy request bit <COPYR> did not set, rcsr=2hex - <MODE1>\n"},
        // A station whose address is FFh cannot be told from no answer.
        FailCase{"NodeFF", "node=FF", ""}),
    [](const ::testing::TestParamInfo<FailCase>& info) { return std::string(info.param.name); });

// "/M" with a node number: 1000 packets to that node in the chosen mode, then the
// end. A counted run shows no report, so a fault struck on the 1000th exchange
// (the last one) proves the count, and that the frames came back: to a node that
// nobody on the ring copies, normal mode gets nothing back to compare.
struct NodeRun {
    const char* name;
    std::string sim;
    std::string mode;
    bool compared; // the last packet came back and its data check ran
};

// Failure messages name the case, not its bytes.
void PrintTo(const NodeRun& c, std::ostream* os)
{
    *os << c.name;
}

class ModeAndNode : public ::testing::TestWithParam<NodeRun> {};

TEST_P(ModeAndNode, ThousandPacketsThenEnd)
{
    const NodeRun& c = GetParam();
    ProcessResult r =
        runbinary({.args = {"/M", "12"}, .input = c.mode + "\n", .env = {"ZM38_SIM=" + c.sim}});
    EXPECT_EQ(r.termsig, 0);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    std::string got = maskstamps(r.out);
    std::string want = std::string(BANNER) + GETMODE + HEADING;
    if (c.compared) {
        // The packet's data is random, seeded from the clock; the corrupted bit
        // is the lowest of the last byte received, the high byte of the last word.
        std::smatch m;
        std::regex derr("1:Derr-pkt 3E7h, last wd sent: ([0-9A-F]+)h, rcvd: ([0-9A-F]+)h");
        ASSERT_TRUE(std::regex_search(got, m, derr)) << got;
        std::string sent = m[1], rcvd = m[2];
        EXPECT_EQ(std::stoul(rcvd, nullptr, 16), std::stoul(sent, nullptr, 16) ^ 0x100u);
        std::smatch w;
        ASSERT_TRUE(std::regex_search(got, w, std::regex("    word ([0-9A-F]+)hex")));
        want += "1:Derr-pkt 3E7h, last wd sent: " + sent + "h, rcvd: " + rcvd + "h" + MASKEDSTAMP +
                "    word " + std::string(w[1]) + "hex, sent: " + sent + " hex, rcvd " + rcvd +
                " hex\n";
    }
    EXPECT_EQ(got, crlf(want));
}

INSTANTIATE_TEST_SUITE_P(
    Ring, ModeAndNode,
    ::testing::Values(NodeRun{"StationOnTheRing", "ring=12 corrupt=1000", "0", true},
                      NodeRun{"NobodyCopies", "corrupt=1000", "0", false},
                      NodeRun{"LoopbackWhateverTheNode", "corrupt=1000", "1", true},
                      NodeRun{"NotYetTheThousandth", "ring=12 corrupt=1001", "2", false}),
    [](const ::testing::TestParamInfo<NodeRun>& info) { return std::string(info.param.name); });

// "/M" alone insists on a legal mode, runs the node query and test 10 until
// stopped; 'x' shows the report, and the answer 1 returns to the sequence, which
// ends with test 100.
TEST(ModeOnly, IllegalModesThenStoppedAndNewTest)
{
    ProcessResult r = runbinary({.args = {"/M"}, .input = "7\n-2\n\nx1\n"});
    EXPECT_EQ(r.termsig, 0);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    std::string want = std::string(BANNER) + GETMODE + "\aIllegal mode 7\n\n" + GETMODE +
                       "\aIllegal mode -2\n\n" + GETMODE + "\nThis is node 2Ahex\n\n" + HEADING +
                       statusreport(1, "normal") + RESTART;
    EXPECT_EQ(maskstamps(r.out), crlf(want));
}

// The restart prompt's answers: 0 resumes the same run (no new heading, counters
// from the zero 'x' left), 2 or any other number ends through test 100's path.
struct RestartCase {
    const char* name;
    std::string input;
    std::string after; // what follows the first report and prompt
};

// Failure messages name the case, not its bytes.
void PrintTo(const RestartCase& c, std::ostream* os)
{
    *os << c.name;
}

class Restart : public ::testing::TestWithParam<RestartCase> {};

TEST_P(Restart, Answers)
{
    const RestartCase& c = GetParam();
    ProcessResult r = runbinary({.args = {}, .input = "20\n" + c.input});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    std::string want =
        std::string(BANNER) + PROMPT + HEADING + statusreport(1, "normal") + RESTART + c.after;
    EXPECT_EQ(maskstamps(r.out), crlf(want));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, Restart,
    ::testing::Values(RestartCase{"Dos", "x2\n", ""}, RestartCase{"Three", "x3\n", ""},
                      RestartCase{"MinusOne", "x-1\n", ""},
                      RestartCase{"EmptyResumes", "x\nx2\n", statusreport(1, "normal") + RESTART},
                      // 's' shows the report and goes on; the counters start again at 0.
                      RestartCase{"ZeroResumes", "x0\nsx2\n",
                                  statusreport(1, "normal") + statusreport(2, "normal") + RESTART},
                      RestartCase{"NewTest", "x1\n100\n", std::string(BANNER) + PROMPT},
                      RestartCase{"EndOfInput", "x", ""}),
    [](const ::testing::TestParamInfo<RestartCase>& info) { return std::string(info.param.name); });

// The script of the standard test: 0, seven Enters for every default, then 'x'
// after the first packet and 2 to end.
TEST(StandardTest, EveryDefaultThenStopAndEnd)
{
    ProcessResult r = runbinary({.args = {}, .input = "0\n" + std::string(7, '\n') + "x2\n"});
    EXPECT_EQ(r.termsig, 0);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    std::string want = std::string(BANNER) + PROMPT + optionsdialog("4") + HEADING +
                       statusreport(1, "normal") + RESTART;
    EXPECT_EQ(maskstamps(r.out), crlf(want));
}

} // namespace
