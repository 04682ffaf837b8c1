// build/zm38 through pipes: exact bytes and exit status, the command line's ends,
// the settings read from the environment, and a port file in place of /dev/port.
#include "support/harness.h"
#include "support/process.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

const std::string USAGE = "Usage: ZM38 [/A] [/M] [node]\n"
                          "        Where: /A = send packets to self\n"
                          "               /M = prompt for mode to run test in\n"
                          "               node = destination node for packets (hex)\n"
                          "Note: The /A and node flags can not be used together\n\n";

const std::string MENU = "          0 = Standard test (Default)   4 = Byte count register test\n"
                         "          1 = Get Local Node Address    8 = Set CSR Address\n"
                         "\n"
                         "            98 = Long Descriptions of Tests  99 = This Message\n"
                         "                     100 = Exit Diagnostic Exercisor\n";

const std::string DESCRIPTIONS = "\nTests are selected by number:\n"
                                 "  0 = standard version (csr=0x300/int=2.)\n"
                                 "  1 = get local network interface node address\n"
                                 "  4 = byte count register test\n"
                                 "  8 = set new csr address\n"
                                 "100 = return to DOS\n";

std::string badflag(const std::string& arg)
{
    return "\aBad flag: " + arg + "\nType ZM38 ? for Help\n";
}

const std::string BADCOMBINATION = "\aBad combination of flags\nType ZM38 ? for Help\n";

std::string prompted(const std::string& after)
{
    return std::string(BANNER) + PROMPT + after;
}

TEST(Pipes, HelpAndEnd)
{
    ProcessResult r = runbinary({.args = {}, .input = "99\n100\n"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    std::string want = std::string(BANNER) + PROMPT +
                       "          0 = Standard test (Default)   4 = Byte count register test\n"
                       "          1 = Get Local Node Address    8 = Set CSR Address\n"
                       "\n"
                       "            98 = Long Descriptions of Tests  99 = This Message\n"
                       "                     100 = Exit Diagnostic Exercisor\n" +
                       BANNER + PROMPT;
    EXPECT_EQ(r.out, crlf(want));
}

struct Transcript {
    const char* name;
    std::vector<std::string> args;
    std::string input;
    std::string want; // as the operator reads it, with \n
    int status;
};

// Failure messages name the case, not its bytes.
void PrintTo(const Transcript& c, std::ostream* os)
{
    *os << c.name;
}

class PipedTranscript : public ::testing::TestWithParam<Transcript> {};

TEST_P(PipedTranscript, ExactBytesAndStatus)
{
    const Transcript& t = GetParam();
    ProcessResult r = runbinary({.args = t.args, .input = t.input});
    EXPECT_EQ(r.termsig, 0) << "killed by a signal";
    EXPECT_EQ(r.status, t.status);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, crlf(t.want));
}

const std::string AGAIN = std::string(BANNER) + PROMPT;

INSTANTIATE_TEST_SUITE_P(
    CommandLineAndPrompt, PipedTranscript,
    ::testing::Values(
        Transcript{"Usage", {"?"}, "", USAGE, 0},
        Transcript{"UsageAfterFlagsRead", {"/A", "/M", "?", "/x"}, "", USAGE, 0},
        Transcript{"UsageAfterBadCombinationWouldBe", {"/A", "12", "?"}, "", USAGE, 0},
        Transcript{"BadFlag", {"/x"}, "", badflag("/x"), 1},
        Transcript{"LoneSlash", {"/"}, "", badflag("/"), 1},
        Transcript{"NotHexadecimal", {"xyz"}, "", badflag("xyz"), 1},
        Transcript{"DoubleDashHelp", {"--help"}, "", badflag("--help"), 1},
        Transcript{"BadFlagBeforeUsage", {"/x", "?"}, "", badflag("/x"), 1},
        Transcript{"BadFlagBeforeBadCombination", {"/A", "12", "/q"}, "", badflag("/q"), 1},
        Transcript{"BadCombination", {"/A", "12"}, "", BADCOMBINATION, 1},
        Transcript{"BadCombinationWithMode", {"/a", "/M", "ab"}, "", BADCOMBINATION, 1},
        Transcript{"Descriptions", {}, "98\n100\n", prompted(DESCRIPTIONS + AGAIN), 0},
        Transcript{"IllegalNumber",
                   {},
                   "2\n100\n",
                   prompted("Illegal test number '2'.Type '99<CR>' for help.\n" + AGAIN),
                   0},
        Transcript{"NinetyFourIsNotOffered",
                   {},
                   "94\n100\n",
                   prompted("Illegal test number '999'.Type '99<CR>' for help.\n" + AGAIN),
                   0},
        Transcript{"MinusOne",
                   {},
                   "-1\n100\n",
                   prompted("Illegal test number '-1'.Type '99<CR>' for help.\n" + AGAIN),
                   0},
        Transcript{"End", {}, "100\n", prompted(""), 0},
        Transcript{"EndWithCarriageReturns", {}, "100\r\n", prompted(""), 0},
        Transcript{"EndOfInputAtPrompt", {}, "", prompted(""), 0},
        Transcript{"EndOfInputAfterHelp", {}, "99\n", prompted(MENU + AGAIN), 0},
        Transcript{"LastLineWithoutLineFeed", {}, "99", prompted(MENU + AGAIN), 0},
        Transcript{"CtrlZEndsInput",
                   {},
                   "99\n\x1a"
                   "100\n",
                   prompted(MENU + AGAIN),
                   0},
        Transcript{"CtrlZAfterTextOnItsLine",
                   {},
                   "99\x1a"
                   "98\n",
                   prompted(MENU + AGAIN),
                   0},
        Transcript{"CtrlZAtOnce",
                   {},
                   "\x1a"
                   "99\n",
                   prompted(""),
                   0},
        Transcript{"PresetTest", {"/T", "99"}, "100\n", std::string(BANNER) + MENU + AGAIN, 0},
        Transcript{
            "PresetLowerCase", {"/t", "98"}, "", std::string(BANNER) + DESCRIPTIONS + AGAIN, 0},
        Transcript{"PresetNothingAtEnd", {"/T"}, "100\n", prompted(""), 0}),
    [](const ::testing::TestParamInfo<Transcript>& info) { return std::string(info.param.name); });

// Settings read at start: a bad one ends the program before anything is printed.
struct Setting {
    const char* name;
    std::vector<std::string> env;
    std::string err;
};

// Failure messages name the case, not its bytes.
void PrintTo(const Setting& c, std::ostream* os)
{
    *os << c.name;
}

class BadSetting : public ::testing::TestWithParam<Setting> {};

TEST_P(BadSetting, MessageOnStandardErrorAndStatusOne)
{
    const Setting& s = GetParam();
    ProcessResult r = runbinary({.args = {}, .input = "100\n", .env = s.env});
    EXPECT_EQ(r.termsig, 0);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, s.err);
}

INSTANTIATE_TEST_SUITE_P(
    Environment, BadSetting,
    ::testing::Values(
        Setting{"UnknownKey", {"ZM38_SIM=bogus=1"}, "zm38: ZM38_SIM: unknown key: bogus\n"},
        Setting{"BadFaultPeriod", {"ZM38_SIM=drop=zz"}, "zm38: ZM38_SIM: bad value for drop: zz\n"},
        Setting{"ZeroFaultPeriod", {"ZM38_SIM=drop=0"}, "zm38: ZM38_SIM: bad value for drop: 0\n"},
        Setting{"EmptyValue", {"ZM38_SIM=base="}, "zm38: ZM38_SIM: bad value for base: \n"},
        Setting{
            "WordWithoutEquals", {"ZM38_SIM=node=2A drop"}, "zm38: ZM38_SIM: bad setting: drop\n"},
        Setting{"SimNamedOutright",
                {"ZM38_PORTS=sim", "ZM38_SIM=bogus=1"},
                "zm38: ZM38_SIM: unknown key: bogus\n"},
        Setting{"EmptyPortsIsSim",
                {"ZM38_PORTS=", "ZM38_SIM=node=100"},
                "zm38: ZM38_SIM: bad value for node: 100\n"},
        Setting{"PortsNeitherSimNorPath",
                {"ZM38_PORTS=foo"},
                "zm38: ZM38_PORTS: foo: not 'sim' and not a path\n"},
        Setting{"PortsRelativePath",
                {"ZM38_PORTS=dev/port"},
                "zm38: ZM38_PORTS: dev/port: not 'sim' and not a path\n"},
        Setting{"PortsUnopenable",
                {"ZM38_PORTS=/zm38-no-such-directory/port"},
                "zm38: ZM38_PORTS: /zm38-no-such-directory/port: No such file or directory\n"},
        Setting{"PortsDirectory", {"ZM38_PORTS=/"}, "zm38: ZM38_PORTS: /: Is a directory\n"}),
    [](const ::testing::TestParamInfo<Setting>& info) { return std::string(info.param.name); });

// A regular file in place of /dev/port: start-up reads RCSR at 300h, and only the
// ends that go through test 100's path write exitrcsr back there.
struct PortRun {
    const char* name;
    size_t size;                                    // of the file at start
    std::vector<std::pair<size_t, uint8_t>> preset; // bytes before the run
    std::vector<std::string> args;
    std::string input;
    int status;
    std::vector<std::pair<size_t, uint8_t>> want; // bytes that differ from zero afterwards
    size_t wantsize;
};

// Failure messages name the case, not its bytes.
void PrintTo(const PortRun& c, std::ostream* os)
{
    *os << c.name;
}

class PortFileRun : public ::testing::TestWithParam<PortRun> {};

TEST_P(PortFileRun, RegistersAfterTheEnd)
{
    const PortRun& p = GetParam();
    PortFile ports(p.size);
    ASSERT_FALSE(ports.path.empty());
    for (auto [offset, value] : p.preset) ports.set(offset, value);
    // ZM38_SIM is not read when the ports go to a file: its bad key must not matter.
    ProcessResult r =
        runbinary({.args = p.args, .input = p.input, .env = {ports.env(), "ZM38_SIM=bogus=1"}});
    EXPECT_EQ(r.termsig, 0);
    EXPECT_EQ(r.status, p.status);
    EXPECT_EQ(r.err, "");
    std::string want(p.wantsize, '\0');
    for (auto [offset, value] : p.want) want[offset] = static_cast<char>(value);
    std::string got = ports.contents();
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_EQ(static_cast<uint8_t>(got[i]), static_cast<uint8_t>(want[i]))
            << "at offset " << std::hex << i;
}

INSTANTIATE_TEST_SUITE_P(
    Ends, PortFileRun,
    ::testing::Values(
        PortRun{"TestHundred", 0x380, {}, {}, "100\n", 0, {{0x300, 0x81}}, 0x380},
        PortRun{"ExitValueFromStartUpRead",
                0x380,
                {{0x300, 0x42}},
                {},
                "100\n",
                0,
                {{0x300, 0xC3}},
                0x380},
        PortRun{"EndOfInput", 0x380, {{0x300, 0x7E}}, {}, "99\n", 0, {{0x300, 0xFF}}, 0x380},
        PortRun{
            "UsageTouchesNothing", 0x380, {{0x300, 0x42}}, {"?"}, "", 0, {{0x300, 0x42}}, 0x380},
        PortRun{
            "BadFlagTouchesNothing", 0x380, {{0x300, 0x42}}, {"/x"}, "", 1, {{0x300, 0x42}}, 0x380},
        PortRun{"BadCombinationTouchesNothing", 0x380, {}, {"/A", "5"}, "", 1, {}, 0x380},
        // A read past the end of the file gives FFh; the write then extends it.
        PortRun{"EmptyFileReadsAsNoBoard", 0, {}, {}, "100\n", 0, {{0x300, 0xFF}}, 0x301},
        // Test 8 moves the end to the new block, with its own rule for exitrcsr;
        // the old block's RCSR is not written back.
        PortRun{
            "NewCsrBase", 0x380, {{0x320, 0xFF}}, {}, "8\n320\n100\n", 0, {{0x320, 0x57}}, 0x380}),
    [](const ::testing::TestParamInfo<PortRun>& info) { return std::string(info.param.name); });

// With a port file ZM38_SIM is not read at all (the bogus key above would end the
// program); the prompt loop runs as on the simulated board.
TEST(PortFile, SimSettingsIgnored)
{
    PortFile ports;
    ProcessResult r =
        runbinary({.args = {}, .input = "99\n100\n", .env = {ports.env(), "ZM38_SIM=bogus=1"}});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, crlf(prompted(MENU + AGAIN)));
}

// A line longer than 99 characters keeps its start; the excess up to the line
// feed is dropped, not read as the next line.
TEST(Pipes, LongLineKeepsItsLeadingNumber)
{
    std::string longline = "99" + std::string(200, 'a') + "\n";
    ProcessResult r = runbinary({.args = {}, .input = longline + "100\n"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, crlf(prompted(MENU + AGAIN)));
}

} // namespace
