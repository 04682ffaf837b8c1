// The run loop: the heading, counted runs and runs until stopped, the operator
// keys polled after every packet, the restart prompt and its answers.
#include "support/fakeports.h"
#include "support/harness.h"
#include "support/transcripts.h"

#include "dialogs/getnum.h"
#include "dialogs/mode.h"
#include "engine/packet.h"
#include "engine/runloop.h"
#include "frontend/testparams.h"
#include "platform/ending.h"
#include "report/counts.h"
#include "sim/simboard.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

const std::string HEADING = heading();

// The status report for a run whose only nonzero counters are the ones given.
using Counts = Report;

std::string status(const Counts& c)
{
    return report(c);
}

std::string status(int32_t sent)
{
    return report({.sent = sent});
}

// The four registers after a clean exchange of the fixture's packet (10 bytes).
const char* const REGISTERS = "\n6   -- Recieve CSR\n"
                              "000A -- Recieve Byte Count Register\n"
                              "10   -- Transmit CSR\n"
                              "0801 -- Transmit Byte Count Register\n\n";

// Runs with one fixed packet: three data words of 1234 to this station itself in
// normal mode, so that every packet looks the same but for its sequence number.
class RunLoop : public ::testing::Test {
  protected:
    void start(const char* sim = nullptr)
    {
        harnessreset(sim);
        TestParams& p = testparams;
        p.mode = 0;
        setmode(0);
        p.dstnode = 0x2A;
        p.datawords = 3;
        p.sizexf = 0;
        p.pattern = 0x1234;
        p.patxf = 0;
        p.exitrcsr = 0x81;
        ports.tosim = true;
        installfakeports(ports);
    }
    void SetUp() override { start(); }
    void TearDown() override
    {
        simboard.onexchange = nullptr;
        restoreports();
    }

    // Runs runtest(count, 0) with keys as the input; gives runpart's result.
    int run(int16_t count, const std::string& keys)
    {
        setinput(keys);
        return runpart([count] { runtest(count, 0); });
    }

    // The sequence numbers of the packets sent, from the transmit data port.
    std::vector<uint16_t> sequences() const
    {
        std::vector<uint8_t> bytes;
        for (const PortAccess& a : ports.log)
            if (a.op == 'w' && a.port == 0x305) bytes.push_back(a.value);
        std::vector<uint16_t> seqs;
        for (size_t i = 0; i + 10 <= bytes.size(); i += 10)
            seqs.push_back(static_cast<uint16_t>(bytes[i + 2] | bytes[i + 3] << 8));
        return seqs;
    }

    // How often the adapter was put into its idle state (TCSR written with RNOK).
    size_t idles() const
    {
        size_t n = 0;
        for (const PortAccess& a : ports.log)
            if (a.op == 'w' && a.port == 0x304 && a.value == 0x20) ++n;
        return n;
    }

    FakePorts ports;
};

class CountNone : public RunLoop, public ::testing::WithParamInterface<int16_t> {
  protected:
    void SetUp() override { start(); }
};

TEST_P(CountNone, HeadingCountersAndIdleOnly)
{
    errcounts.pktsent = 9;
    errcounts.rcvtotal = 4;
    errcounts.rcvcnt.parity = 4;
    errcounts.ringinit = 2;
    EXPECT_EQ(run(GetParam(), "x"), -1);
    EXPECT_EQ(output(), crlf(HEADING));
    EXPECT_EQ(errcounts.pktsent, 0);
    EXPECT_EQ(errcounts.rcvtotal, 0);
    EXPECT_EQ(errcounts.rcvcnt.parity, 0);
    EXPECT_EQ(errcounts.ringinit, 0);
    EXPECT_EQ(accesses(ports, 0x300), (std::vector<std::string>{"w0=26", "w4=20"}));
    EXPECT_EQ(pktseq, 1); // no packet was built
}

INSTANTIATE_TEST_SUITE_P(Counts, CountNone, ::testing::Values(0, -2, -32768));

// Keys in a counted run: only 'x' stops it; every other key is taken and ignored.
struct KeyCase {
    const char* name;
    const char* keys;
    int16_t count;
    std::string shown; // after the heading
    size_t packets;    // packets sent
    int32_t sentafter; // pktsent when the run is over
};

class CountedKeys : public RunLoop, public ::testing::WithParamInterface<KeyCase> {
  protected:
    void SetUp() override { start(); }
};

TEST_P(CountedKeys, ActOnEachKey)
{
    const KeyCase& c = GetParam();
    EXPECT_EQ(run(c.count, c.keys), -1);
    EXPECT_EQ(output(), crlf(HEADING + c.shown));
    EXPECT_EQ(sequences().size(), c.packets);
    EXPECT_EQ(errcounts.pktsent, c.sentafter);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, CountedKeys,
    ::testing::Values(KeyCase{"None", "", 3, "", 3, 3}, KeyCase{"s", "s", 3, status(1), 3, 3},
                      KeyCase{"S", "S", 3, status(1), 3, 3},
                      KeyCase{"r", "r", 3, status(1) + REGISTERS, 3, 3},
                      KeyCase{"R", "R", 3, status(1) + REGISTERS, 3, 3},
                      KeyCase{"x", "x", 3, status(1), 1, 0}, KeyCase{"X", "X", 3, status(1), 1, 0},
                      KeyCase{"Others", "q\n 0", 3, "", 3, 3},
                      KeyCase{"OthersThenX", "q\nx", 5, status(3), 3, 0},
                      KeyCase{"SThenR", "sr", 3, status(1) + status(2) + REGISTERS, 3, 3},
                      KeyCase{"MoreKeysThanPackets", "sssss", 2, status(1) + status(2), 2, 2},
                      KeyCase{"LastPacketX", "\n\nx", 3, status(3), 3, 0}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

// A run until stopped: 'x' shows the report, zeroes the counters and asks whether
// to restart. 0 (or anything that reads as 0) resumes, 1 returns, the rest ends.
struct RestartCase {
    const char* name;
    const char* keys;
    int result;        // runpart: -1 returned, else the exit status
    std::string shown; // after the heading
    std::vector<uint16_t> seqs;
};

class RestartAnswer : public RunLoop, public ::testing::WithParamInterface<RestartCase> {
  protected:
    void SetUp() override { start(); }
};

TEST_P(RestartAnswer, AnswersResumeReturnOrEnd)
{
    const RestartCase& c = GetParam();
    EXPECT_EQ(run(-1, c.keys), c.result);
    EXPECT_EQ(output(), crlf(HEADING + c.shown));
    EXPECT_EQ(sequences(), c.seqs); // the sequence goes on across a restart
    EXPECT_EQ(idles(), 1u);         // the board is not idled again on resuming
    if (c.result != -1) {
        EXPECT_EQ(ports.log.back(), (PortAccess{'w', 0x300, 0x81})); // the end of test 100
    }
}

const std::string STOP1 = status(1) + RESTART;

INSTANTIATE_TEST_SUITE_P(
    Answers, RestartAnswer,
    ::testing::Values(RestartCase{"Zero", "x0\nx1\n", -1, STOP1 + STOP1, {2, 3}},
                      RestartCase{"Empty", "x\nx1\n", -1, STOP1 + STOP1, {2, 3}},
                      RestartCase{"Text", "xgo\nx1\n", -1, STOP1 + STOP1, {2, 3}},
                      RestartCase{"Blank", "x 1\nx1\n", -1, STOP1 + STOP1, {2, 3}},
                      RestartCase{"One", "x1\n", -1, STOP1, {2}},
                      RestartCase{"Two", "x2\n", 0, STOP1, {2}},
                      RestartCase{"Three", "x3\n", 0, STOP1, {2}},
                      RestartCase{"MinusOne", "x-1\n", 0, STOP1, {2}},
                      RestartCase{"EndOfInput", "x", 0, STOP1, {2}},
                      RestartCase{"CtrlZAfterTheKey",
                                  "x\x1a"
                                  "1\n",
                                  0,
                                  STOP1,
                                  {2}},
                      RestartCase{"KeysFirst",
                                  "s\rrX1\n",
                                  -1,
                                  status(1) + status(3) + REGISTERS + status(4) + RESTART,
                                  {2, 3, 4, 5}},
                      RestartCase{"ResumeThenKeys",
                                  "x0\n\nsx2\n",
                                  0,
                                  STOP1 + status(2) + status(3) + RESTART,
                                  {2, 3, 4, 5}}),
    [](const ::testing::TestParamInfo<RestartCase>& info) { return std::string(info.param.name); });

// The data check lists differing words until a key is pressed, and takes that key:
// an 'x' waiting then does not reach the run loop. Here every received byte has
// its lowest bit set.
TEST_F(RunLoop, KeyTakenByTheDataCheck)
{
    start("stuck1=1:01");
    EXPECT_EQ(run(2, "x"), -1);
    std::string stamp = STAMPTEXT;
    std::string want = HEADING + "1:Derr-pkt 0h, last wd sent: 1234h, rcvd: 1335h" + stamp +
                       "    word 1hex, sent: 2 hex, rcvd 103 hex\n" // the key stops the listing
                       "1:Derr-pkt 1h, last wd sent: 1234h, rcvd: 1335h" +
                       stamp +
                       "    word 1hex, sent: 3 hex, rcvd 103 hex\n"
                       "    word 2hex, sent: 1234 hex, rcvd 1335 hex\n"
                       "    word 3hex, sent: 1234 hex, rcvd 1335 hex\n"
                       "    word 4hex, sent: 1234 hex, rcvd 1335 hex\n";
    EXPECT_EQ(output(), crlf(want));
    EXPECT_EQ(sequences().size(), 2u); // the 'x' did not stop the run
    EXPECT_EQ(errcounts.pktsent, 2);
    EXPECT_EQ(errcounts.dataerrs, 2);
}

// Every packet step counts a packet as sent, whether its exchange worked or not.
TEST_F(RunLoop, FailedExchangesCountAsSent)
{
    start("noarm=1");
    EXPECT_EQ(run(-1, "\n\nx1\n"), -1);
    std::string fail = " 3: Copy request bit <COPYR> did not set, rcsr=6hex - <MODE2,MODE1>\n";
    EXPECT_EQ(output(), crlf(HEADING + fail + fail + fail +
                             status(Counts{.sent = 3, .rcvtotal = 3, .rnotset = 3}) + RESTART));
    EXPECT_EQ(sequences(), (std::vector<uint16_t>{})); // nothing was ever loaded
    EXPECT_EQ(pktseq, 4);
}

TEST_F(RunLoop, LostPacketsCountAsSentAndAreNotChecked)
{
    start("drop=2");
    EXPECT_EQ(run(4, ""), -1);
    std::string lost = " 5: Packet sent and not received\n"
                       " rcsr=7hex - <MODE2,MODE1,COPYR>\n"
                       " sndcnt = 5.\n";
    EXPECT_EQ(output(), crlf(HEADING + lost + lost));
    EXPECT_EQ(errcounts.pktsent, 4);
    EXPECT_EQ(errcounts.rcvcnt.rnotclr, 2);
    EXPECT_EQ(errcounts.dataerrs, 0);
}

// Keys and answers share one input: the restart answer is taken as a line, and
// what follows it is left for the next prompt.
TEST_F(RunLoop, InputAfterTheRestartAnswerIsLeftForThePrompt)
{
    setinput("x1\n77\n");
    int16_t after = 0;
    EXPECT_EQ(runpart([&] {
                  runtest(-1, 0);
                  after = getnum();
              }),
              -1);
    EXPECT_EQ(after, 77);
}

// Resuming a run of the standard test does not ask its questions again.
TEST_F(RunLoop, RestartDoesNotAskAgain)
{
    setinput(std::string(7, '\n') + "x0\nx1\n");
    EXPECT_EQ(runpart([] { runtest(-1, 1); }), -1);
    std::string dialog = output().substr(0, output().find("\r\nBeginning"));
    EXPECT_EQ(output(), dialog + crlf(HEADING + STOP1 + STOP1));
    EXPECT_EQ(idles(), 1u);
}

// Once the input has ended no key can stop a run until stopped: it goes on until
// something else ends the program (here an end asked for after 50 exchanges, as a
// signal would).
int exchanges = 0;

void endafter50(const SimExchange&)
{
    if (++exchanges == 50) requestend(128 + 15);
}

TEST_F(RunLoop, UntilStoppedRunsOnAfterTheInputEnded)
{
    exchanges = 0;
    simboard.onexchange = endafter50;
    EXPECT_EQ(run(-1, "s"), 128 + 15);
    EXPECT_EQ(output(), crlf(HEADING + status(1)));
    EXPECT_EQ(sequences().size(), 51u); // the end comes after the exchange under way
    EXPECT_EQ(ports.log.back(), (PortAccess{'w', 0x300, 0x81}));
}

} // namespace
