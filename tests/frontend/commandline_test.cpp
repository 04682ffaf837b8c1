// Start-up and the command line: "?", bad flags, bad combinations, /A, /M, /T and
// node numbers, the flag sequences with their loops back, and the /M mode prompt.
#include "support/fakeports.h"
#include "support/harness.h"
#include "support/transcripts.h"

#include "frontend/startup.h"
#include "frontend/testparams.h"
#include "report/counts.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using Args = std::vector<std::string>;

const std::string HEADING = heading();
const char* const GETMODE =
    "Select operating mode (0=Normal, 1=Digital Loopback, 2=Analog Loopback) [0]: ";
const char* const FOUND = "\nThis is node 2Ahex\n\n";
const char* const NOTFOUND = "\nCan't get local node address\n\n";
const char* const USAGE = "Usage: ZM38 [/A] [/M] [node]\n"
                          "        Where: /A = send packets to self\n"
                          "               /M = prompt for mode to run test in\n"
                          "               node = destination node for packets (hex)\n"
                          "Note: The /A and node flags can not be used together\n\n";
const char* const MODENAMES[] = {"normal", "digital loopback", "analog loopback"};

std::string prompt()
{
    return std::string(BANNER) + PROMPT;
}

// The report of a clean run.
std::string status(int32_t sent, const char* mode)
{
    return report({.sent = sent, .mode = mode});
}

// Test 13 on a sound ring: three runs of 1000 packets, each with report and bell.
std::string test13()
{
    std::string text;
    for (const char* mode : MODENAMES) text += HEADING + status(1000, mode) + "\a";
    return text;
}

class CommandLine : public ::testing::Test {
  protected:
    void start(const char* sim = nullptr)
    {
        harnessreset(sim);
        ports.tosim = true;
        installfakeports(ports);
    }
    void SetUp() override { start(); }
    void TearDown() override { restoreports(); }

    // Only the start-up read of RCSR: the ends while the arguments are read touch
    // nothing else and do not write RCSR back.
    void onlystartread() const
    {
        EXPECT_EQ(accesses(ports, 0x300), (std::vector<std::string>{"r0=00"}));
    }

    FakePorts ports;
};

// "?" prints the usage text and ends with status 0, wherever it stands, unless a
// bad flag stands before it.
class Question : public CommandLine, public ::testing::WithParamInterface<Args> {
  protected:
    void SetUp() override { start(); }
};

TEST_P(Question, UsageAndStatusZero)
{
    EXPECT_EQ(runprogram(GetParam(), "98\n"), 0);
    EXPECT_EQ(output(), crlf(USAGE));
    onlystartread();
}

INSTANTIATE_TEST_SUITE_P(Lists, Question,
                         ::testing::Values(Args{"?"}, Args{"?x"}, Args{"/A", "?"},
                                           Args{"/A", "12", "?"}, // before the combination test
                                           Args{"12", "/m", "?", "/x"}, Args{"/T", "4", "?"}));

struct BadCase {
    Args args;
    const char* shown;
};

class BadFlag : public CommandLine, public ::testing::WithParamInterface<BadCase> {
  protected:
    void SetUp() override { start(); }
};

TEST_P(BadFlag, NamedAsTypedStatusOne)
{
    EXPECT_EQ(runprogram(GetParam().args, "98\n"), 1);
    EXPECT_EQ(output(),
              crlf(std::string("\aBad flag: ") + GetParam().shown + "\nType ZM38 ? for Help\n"));
    onlystartread();
}

INSTANTIATE_TEST_SUITE_P(
    Lists, BadFlag,
    ::testing::Values(BadCase{{"/x"}, "/x"}, BadCase{{"/"}, "/"}, BadCase{{"xyz"}, "xyz"},
                      BadCase{{"--help"}, "--help"}, BadCase{{"/?"}, "/?"}, BadCase{{"/1"}, "/1"},
                      BadCase{{"-A"}, "-A"}, BadCase{{"g1"}, "g1"}, BadCase{{""}, ""},
                      BadCase{{" 12"}, " 12"}, BadCase{{"/A", "/x"}, "/x"},
                      BadCase{{"/x", "?"}, "/x"}, BadCase{{"/x", "/y"}, "/x"},
                      BadCase{{"/M", "zz", "12"}, "zz"},
                      BadCase{{"/A", "12", "/Q"}, "/Q"})); // reported before the combination

class BadCombination : public CommandLine, public ::testing::WithParamInterface<Args> {
  protected:
    void SetUp() override { start(); }
};

TEST_P(BadCombination, StatusOne)
{
    EXPECT_EQ(runprogram(GetParam(), "98\n"), 1);
    EXPECT_EQ(output(), crlf("\aBad combination of flags\nType ZM38 ? for Help\n"));
    onlystartread();
}

INSTANTIATE_TEST_SUITE_P(Lists, BadCombination,
                         ::testing::Values(Args{"/A", "12"}, Args{"/A", "/M", "12"},
                                           Args{"12", "/a"}, Args{"/a", "ab", "/m"},
                                           Args{"/A", "/A", "0"}, Args{"/Apple", "Fe"}));

// Node numbers: leading hexadecimal digits, low 8 bits, the last one stays. With
// /M they run 1000 packets in the chosen mode to that node, then end.
struct NodeCase {
    Args args;
    uint8_t node;
};

class NodeNumber : public CommandLine, public ::testing::WithParamInterface<NodeCase> {
  protected:
    void SetUp() override { start(); }
};

TEST_P(NodeNumber, ThousandPacketsToTheNode)
{
    Args args = GetParam().args;
    args.push_back("/M");
    EXPECT_EQ(runprogram(args, "1\n"), 0);
    EXPECT_EQ(output(), crlf(std::string(BANNER) + GETMODE + HEADING));
    EXPECT_EQ(testparams.defnode, GetParam().node);
    EXPECT_EQ(testparams.dstnode, GetParam().node);
    EXPECT_EQ(testparams.loopcnt, 1000);
    EXPECT_EQ(testparams.mode, 1);
    EXPECT_EQ(errcounts.pktsent, 1000);
    EXPECT_EQ(ports.log.back(), (PortAccess{'w', 0x300, 0x81}));
}

INSTANTIATE_TEST_SUITE_P(Lists, NodeNumber,
                         ::testing::Values(NodeCase{{"ab"}, 0xAB}, NodeCase{{"12zz"}, 0x12},
                                           NodeCase{{"1FF"}, 0xFF}, NodeCase{{"0"}, 0},
                                           NodeCase{{"Fe"}, 0xFE}, NodeCase{{"12", "34"}, 0x34},
                                           NodeCase{{"12345"}, 0x45}));

TEST_F(CommandLine, SlashMWithNodeOnItsRing)
{
    start("ring=12");
    EXPECT_EQ(runprogram({"/M", "12"}, "\n"), 0);
    EXPECT_EQ(output(), crlf(std::string(BANNER) + GETMODE + HEADING));
    EXPECT_EQ(errcounts.pktsent, 1000);
    EXPECT_EQ(errcounts.xmittotal, 0); // every packet came back from station 12
    EXPECT_EQ(errcounts.rcvtotal, 0);
    EXPECT_EQ(testparams.modebits, 6);
}

// A node number alone: test 13 to that node, then the end.
TEST_F(CommandLine, NodeRunsTest13)
{
    start("ring=12");
    EXPECT_EQ(runprogram({"12"}, ""), 0);
    EXPECT_EQ(output(), crlf(std::string(BANNER) + test13()));
    EXPECT_EQ(testparams.dstnode, 0x12);
    EXPECT_EQ(ports.log.back(), (PortAccess{'w', 0x300, 0x81}));
}

// "/A": find the own address, then test 13 to it, then the end.
TEST_F(CommandLine, SlashAFindsNodeThenTest13)
{
    EXPECT_EQ(runprogram({"/a"}, ""), 0);
    EXPECT_EQ(output(), crlf(std::string(BANNER) + FOUND + test13()));
    EXPECT_EQ(testparams.defnode, 0x2A);
    EXPECT_EQ(testparams.dstnode, 0x2A);
}

// "/A" with a failing query falls into the prompt loop; the first test there that
// gives 0 brings the banner and the query back.
TEST_F(CommandLine, SlashAFailedQueryLoopsBack)
{
    start("noarm=1");
    EXPECT_EQ(runprogram({"/A"}, "98\n8\n\n"), 0);
    std::string failed;
    for (int i = 0; i < 14; ++i)
        failed += " 3: Copy request bit <COPYR> did not set, rcsr=2hex - <MODE1>\n";
    failed += NOTFOUND;
    std::string want = std::string(BANNER) + failed + prompt() +
                       "\nTests are selected by number:\n"
                       "  0 = standard version (csr=0x300/int=2.)\n"
                       "  1 = get local network interface node address\n"
                       "  4 = byte count register test\n"
                       "  8 = set new csr address\n"
                       "100 = return to DOS\n" +
                       prompt() +
                       "Change CSR address. Type <CR> to retain current value.\n"
                       "CSR base port address? [300hex] " +
                       BANNER + failed + prompt();
    EXPECT_EQ(output(), crlf(want));
    EXPECT_EQ(testparams.defnode, 4);
}

// "/A /M": the mode prompt, 1000 packets in that mode to the own address.
TEST_F(CommandLine, SlashASlashMRunsThousandInTheMode)
{
    EXPECT_EQ(runprogram({"/m", "/a"}, "2\n"), 0);
    EXPECT_EQ(output(), crlf(std::string(BANNER) + GETMODE + FOUND + HEADING));
    EXPECT_EQ(testparams.mode, 2);
    EXPECT_EQ(testparams.loopcnt, -1); // set back before the end
    EXPECT_EQ(errcounts.pktsent, 1000);
}

// "/A /M" with a failing query: the prompt loop keeps loopcnt at 1000, so test 11
// there runs 1000 packets and eats the rest of the input as keys; then the
// sequence comes back with its mode prompt, which meets the end of the input.
TEST_F(CommandLine, SlashASlashMFailedQueryKeepsThousand)
{
    start("node=FF");
    EXPECT_EQ(runprogram({"/A", "/M"}, "\n11\n2\n"), 0);
    std::string want =
        std::string(BANNER) + GETMODE + NOTFOUND + prompt() + HEADING + BANNER + GETMODE;
    EXPECT_EQ(output(), crlf(want));
    EXPECT_EQ(testparams.loopcnt, 1000);
    EXPECT_EQ(errcounts.pktsent, 1000);
    EXPECT_EQ(testparams.mode, 1);
}

// "/M" alone: the mode prompt, the query whatever it gives, a run until stopped;
// after 'x' the answer 1 goes back to the sequence, which ends the program.
struct SlashMCase {
    const char* name;
    const char* sim;
    const char* input;
    std::string shown; // after the banner
    uint8_t dstnode;
};

class SlashM : public CommandLine, public ::testing::WithParamInterface<SlashMCase> {
  protected:
    void SetUp() override { start(GetParam().sim); }
};

TEST_P(SlashM, RunUntilStoppedThenEnd)
{
    EXPECT_EQ(runprogram({"/M"}, GetParam().input), 0);
    EXPECT_EQ(output(), crlf(BANNER + GetParam().shown));
    EXPECT_EQ(testparams.dstnode, GetParam().dstnode);
    EXPECT_EQ(ports.log.back(), (PortAccess{'w', 0x300, 0x81}));
}

const std::string STOPPED1 = HEADING + status(1, "digital loopback") + RESTART;

INSTANTIATE_TEST_SUITE_P(
    Runs, SlashM,
    ::testing::Values(
        SlashMCase{"NewTest", nullptr, "1\nx1\n", GETMODE + std::string(FOUND) + STOPPED1, 0x2A},
        SlashMCase{"Dos", nullptr, "1\nx2\n", GETMODE + std::string(FOUND) + STOPPED1, 0x2A},
        SlashMCase{"Resumed", nullptr, "1\nx0\nx1\n",
                   GETMODE + std::string(FOUND) + STOPPED1 + status(1, "digital loopback") +
                       RESTART,
                   0x2A},
        // a failed query: the run goes to the old default destination
        SlashMCase{"QueryFailed", "node=FF", "\nx1\n",
                   GETMODE + std::string(NOTFOUND) + HEADING + status(1, "normal") + RESTART, 4},
        SlashMCase{"IllegalModes", nullptr, "7\n-2\n1\nx1\n",
                   GETMODE + std::string("\aIllegal mode 7\n\n") + GETMODE +
                       "\aIllegal mode -2\n\n" + GETMODE + FOUND + STOPPED1,
                   0x2A},
        SlashMCase{"EndAtModePrompt", nullptr, "", GETMODE, 0}),
    [](const ::testing::TestParamInfo<SlashMCase>& info) { return std::string(info.param.name); });

// getmode insists on a legal answer and sets neither mode nor modebits.
struct GetModeCase {
    const char* answers;
    int16_t result;
    std::vector<int> illegal; // the numbers named by the messages
};

class GetMode : public ::testing::TestWithParam<GetModeCase> {
  protected:
    void SetUp() override { harnessreset(); }
};

TEST_P(GetMode, AsksUntilLegal)
{
    const GetModeCase& c = GetParam();
    testparams.mode = 9;
    testparams.modebits = 0x55;
    setinput(c.answers);
    int16_t result = -1;
    EXPECT_EQ(runpart([&] { result = getmode(); }), -1);
    EXPECT_EQ(result, c.result);
    std::string want = GETMODE;
    for (int n : c.illegal) want += "\aIllegal mode " + std::to_string(n) + "\n\n" + GETMODE;
    EXPECT_EQ(output(), crlf(want));
    EXPECT_EQ(testparams.mode, 9);
    EXPECT_EQ(testparams.modebits, 0x55);
}

INSTANTIATE_TEST_SUITE_P(Answers, GetMode,
                         ::testing::Values(GetModeCase{"7\n-2\n\n", 0, {7, -2}},
                                           GetModeCase{"3\n2\n", 2, {3}}, GetModeCase{"1\n", 1, {}},
                                           GetModeCase{"abc\n", 0, {}}, GetModeCase{" 2\n", 0, {}},
                                           GetModeCase{"65535\n256\n1\n", 1, {-1, 256}}));

// /T presets the first test of the prompt loop: no prompt is shown for it, and
// its value is not examined as an argument of its own.
struct PresetCase {
    const char* name;
    Args args;
    std::string shown; // what the preset test prints; empty when nothing is preset
};

class Preset : public CommandLine, public ::testing::WithParamInterface<PresetCase> {
  protected:
    void SetUp() override { start(); }
};

TEST_P(Preset, FirstTestWithoutPrompt)
{
    EXPECT_EQ(runprogram(GetParam().args, ""), 0);
    const std::string& shown = GetParam().shown;
    EXPECT_EQ(output(), crlf(BANNER + (shown.empty() ? "" : shown + BANNER) + PROMPT));
    EXPECT_EQ(testparams.pretest, 0); // used once
}

const std::string DESC = "\nTests are selected by number:\n"
                         "  0 = standard version (csr=0x300/int=2.)\n"
                         "  1 = get local network interface node address\n"
                         "  4 = byte count register test\n"
                         "  8 = set new csr address\n"
                         "100 = return to DOS\n";

std::string illegal(const char* number)
{
    return std::string("Illegal test number '") + number + "'.Type '99<CR>' for help.\n";
}

INSTANTIATE_TEST_SUITE_P(
    Lists, Preset,
    ::testing::Values(
        PresetCase{"Help", {"/T", "98"}, DESC}, PresetCase{"LowerCase", {"/t", "98"}, DESC},
        PresetCase{"LongerFlag", {"/Test", "98"}, DESC},
        PresetCase{"RegisterTest",
                   {"/T", "4"},
                   "\nRegister bits test: tests that each bit of\n"
                   "byte count registers can be set and cleared\n"
                   "and that the byte count registers increment properly\n\n"
                   "Walking ones test:  No error in registers\n"
                   "Byte count increment test:\n"
                   "       Checking Recieve byte count registers...\n"
                   "       Checking Transmit byte count registers...\n"
                   "No error when incrementing\n\n"},
        PresetCase{"Zero", {"/T", "0"}, ""}, PresetCase{"Text", {"/T", "abc"}, ""},
        PresetCase{"Last", {"/T"}, ""}, PresetCase{"ValueNotANode", {"/T", "5"}, illegal("5")},
        PresetCase{"ValueNotAQuestion", {"/T", "?"}, ""},
        PresetCase{"ValueNotAFlag", {"/T", "/A"}, ""},
        PresetCase{"NinetyFour", {"/T", "94"}, illegal("999")},
        PresetCase{"LowByte", {"/T", "258"}, illegal("2")}, // 258 is 102h
        PresetCase{"LastOneStays",
                   {"/T", "98", "/T", "99"},
                   "          0 = Standard test (Default)   4 = Byte count register test\n"
                   "          1 = Get Local Node Address    8 = Set CSR Address\n"
                   "\n"
                   "            98 = Long Descriptions of Tests  99 = This Message\n"
                   "                     100 = Exit Diagnostic Exercisor\n"}),
    [](const ::testing::TestParamInfo<PresetCase>& info) { return std::string(info.param.name); });

TEST_F(CommandLine, PresetEndThroughLowByte)
{
    EXPECT_EQ(runprogram({"/T", "356"}, "98\n"), 0); // 164h: test 100 at once
    EXPECT_EQ(output(), crlf(BANNER));
    EXPECT_EQ(accesses(ports, 0x300), (std::vector<std::string>{"r0=00", "w0=81"}));
}

// Start-up keeps RCSR as read with RINT and COPYR set, for test 100 to write back.
struct ExitCase {
    const char* sim;
    uint8_t exitrcsr;
};

class ExitValue : public CommandLine, public ::testing::WithParamInterface<ExitCase> {
  protected:
    void SetUp() override { start(GetParam().sim); }
};

TEST_P(ExitValue, WrittenBackAtTheEnd)
{
    EXPECT_EQ(runprogram({}, "100\n"), 0);
    EXPECT_EQ(output(), crlf(prompt()));
    ASSERT_EQ(ports.log.size(), 2u);
    EXPECT_EQ(ports.log[0].op, 'r');
    EXPECT_EQ(ports.log[1], (PortAccess{'w', 0x300, GetParam().exitrcsr}));
}

INSTANTIATE_TEST_SUITE_P(Boards, ExitValue,
                         ::testing::Values(ExitCase{nullptr, 0x81}, ExitCase{"stuck1=0:44", 0xC5},
                                           ExitCase{"stuck1=0:7E", 0xFF},
                                           ExitCase{"base=320", 0xFF})); // no board at 300

} // namespace
