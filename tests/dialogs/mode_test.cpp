// Operating mode selection (setmode, the one-shot mode prompt) and test 8, which
// moves the program to another CSR base port.
#include "support/fakeports.h"
#include "support/harness.h"
#include "support/transcripts.h"

#include "adapter/adapter.h"
#include "dialogs/mode.h"
#include "frontend/testparams.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct SetModeCase {
    int16_t mode;
    int result;
    uint8_t bits; // modebits after, from 0x55 before
};

class SetMode : public ::testing::TestWithParam<SetModeCase> {
  protected:
    void SetUp() override { harnessreset(); }
};

TEST_P(SetMode, MapsModeToBits)
{
    testparams.modebits = 0x55;
    testparams.mode = 0x77;
    EXPECT_EQ(setmode(GetParam().mode), GetParam().result);
    EXPECT_EQ(testparams.modebits, GetParam().bits);
    EXPECT_EQ(testparams.mode, 0x77); // the mode number is the caller's to store
}

INSTANTIATE_TEST_SUITE_P(Modes, SetMode,
                         ::testing::Values(SetModeCase{0, 0, 6}, SetModeCase{1, 0, 2},
                                           SetModeCase{2, 0, 4}, SetModeCase{3, 1, 0x55},
                                           SetModeCase{-1, 1, 0x55}, SetModeCase{256, 1, 0x55},
                                           SetModeCase{-32768, 1, 0x55}));

const char* const ASKMODE =
    "Select operating mode (0=Normal, 1=Digital Loopback, 2=Analog Loopback) [0]:";

struct AskModeCase {
    const char* answer;
    int result;
    uint8_t mode;
    uint8_t bits; // from digital loopback (2) before
};

class AskMode : public ::testing::TestWithParam<AskModeCase> {
  protected:
    void SetUp() override { harnessreset(); }
};

TEST_P(AskMode, StoresLowByteThenSetsMode)
{
    const AskModeCase& c = GetParam();
    testparams.mode = 1;
    testparams.modebits = 2;
    setinput(std::string(c.answer) + "\n");
    int result = -1;
    EXPECT_EQ(runpart([&] { result = askmode(testparams.mode); }), -1);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(testparams.mode, c.mode);
    EXPECT_EQ(testparams.modebits, c.bits);
    EXPECT_EQ(output(), crlf(ASKMODE)); // no message for an illegal answer
}

INSTANTIATE_TEST_SUITE_P(Answers, AskMode,
                         ::testing::Values(AskModeCase{"", 0, 0, 6}, AskModeCase{"0", 0, 0, 6},
                                           AskModeCase{"1", 0, 1, 2}, AskModeCase{"2", 0, 2, 4},
                                           AskModeCase{"abc", 0, 0, 6}, AskModeCase{" 2", 0, 0, 6},
                                           AskModeCase{"3", 1, 3, 2}, AskModeCase{"-1", 1, 0xFF, 2},
                                           AskModeCase{"256", 1, 0, 2},
                                           AskModeCase{"258", 1, 2, 2}));

// Test 8: the answers in the order the checks are made.
const char* const CSRHEAD = "Change CSR address. Type <CR> to retain current value.\n";
const char* const MULTIPLE = " Address must be a multiple of 8hex\n";
const char* const RANGE = " Address must be between 300 and 378 hex\n";

std::string csrprompt(uint16_t base)
{
    char text[64];
    std::snprintf(text, sizeof text, "CSR base port address? [%Xhex] ", base);
    return text;
}

struct CsrCase {
    const char* name;
    const char* answers;
    std::vector<const char*> refusals; // the message after each refused answer
    uint16_t base;                     // csrbase after
    uint8_t exitrcsr;                  // from 0x81 before
};

class SetCsr : public ::testing::TestWithParam<CsrCase> {
  protected:
    void SetUp() override
    {
        harnessreset();
        // RCSR as each block reads it, so that the new exitrcsr shows where it came from
        ports.reader = [](uint16_t port) -> uint8_t {
            switch (port) {
            case 0x300: return 0x3C;
            case 0x320: return 0xFF;
            case 0x378: return 0xA5;
            default: return 0x00;
            }
        };
        installfakeports(ports);
    }
    void TearDown() override { restoreports(); }

    FakePorts ports;
};

TEST_P(SetCsr, AnswersInOrderOfChecks)
{
    const CsrCase& c = GetParam();
    testparams.exitrcsr = 0x81;
    setinput(c.answers);
    EXPECT_EQ(runpart(setcsr), -1);
    std::string want = std::string(CSRHEAD) + csrprompt(0x300);
    for (const char* message : c.refusals) want += std::string(message) + csrprompt(0x300);
    EXPECT_EQ(output(), crlf(want));
    EXPECT_EQ(csrbase, c.base);
    EXPECT_EQ(testparams.exitrcsr, c.exitrcsr);
    // one read of RCSR at the new block, nothing written anywhere
    // (a new exitrcsr never has RINT set, so 81 means the port was kept)
    std::vector<PortAccess> wantlog;
    if (c.exitrcsr != 0x81) wantlog.push_back({'r', c.base, ports.reader(c.base)});
    EXPECT_EQ(ports.log, wantlog);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, SetCsr,
    ::testing::Values(
        CsrCase{"Highest", "378\n", {}, 0x378, 0x05}, // A5 with RINT, OVR, RBADF cleared
        CsrCase{"Lowest", "300\n", {}, 0x300, 0x14},  // the same block again: read anew
        CsrCase{"LeadingZero", "0320\n", {}, 0x320, 0x57}, CsrCase{"Enter", "\n", {}, 0x300, 0x81},
        CsrCase{"Zero", "0\n", {}, 0x300, 0x81}, CsrCase{"NoDigit", "xyz\n", {}, 0x300, 0x81},
        CsrCase{"NoSign", "-320\n", {}, 0x300, 0x81},
        CsrCase{"WrapsToZero", "10000\n", {}, 0x300, 0x81}, // only the last four digits count
        CsrCase{"Above", "380\n\n", {RANGE}, 0x300, 0x81},
        CsrCase{"Below", "2F8\n\n", {RANGE}, 0x300, 0x81},
        CsrCase{"Far", "1000\n\n", {RANGE}, 0x300, 0x81},
        CsrCase{"TopMultiple", "FFF8\n\n", {RANGE}, 0x300, 0x81},
        CsrCase{"NotMultiple", "304\n\n", {MULTIPLE}, 0x300, 0x81},
        CsrCase{"AllOnes", "FFFF\n\n", {MULTIPLE}, 0x300, 0x81}, // multiple test comes first
        CsrCase{"LowOdd", "2FF\n\n", {MULTIPLE}, 0x300, 0x81},
        CsrCase{"AskedUntilGood", "304\n380\n7\n320\n", {MULTIPLE, RANGE, MULTIPLE}, 0x320, 0x57}),
    [](const ::testing::TestParamInfo<CsrCase>& info) { return std::string(info.param.name); });

TEST(SetCsrPrompt, ShowsThePortInUse)
{
    harnessreset();
    setinput("340\n\n");
    EXPECT_EQ(runpart([] {
                  setcsr();
                  setcsr();
              }),
              -1);
    EXPECT_EQ(output(), crlf(std::string(CSRHEAD) + csrprompt(0x300) + CSRHEAD + csrprompt(0x340)));
    EXPECT_EQ(csrbase, 0x340);
}

TEST(SetCsrEnd, EndOfInputEndsAtTheOldBlock)
{
    harnessreset();
    FakePorts ports;
    installfakeports(ports);
    testparams.exitrcsr = 0x81;
    setinput("304\n");
    EXPECT_EQ(runpart(setcsr), 0);
    EXPECT_EQ(accesses(ports, 0x300), (std::vector<std::string>{"w0=81"}));
    restoreports();
}

// After test 8 the whole program works on the new block: the node query, the
// register test, the runs, the register dump, the status report and the end.
TEST(NewBlock, EverythingFollowsTheMove)
{
    harnessreset("base=320");
    FakePorts ports;
    ports.tosim = true;
    installfakeports(ports);
    std::string script = "8\n320\n1\n98\n4\n0\n";
    script += std::string(7, '\n'); // every default of the standard test
    script += "rx2\n";              // registers after the first packet, stop after the second
    EXPECT_EQ(runprogram({}, script), 0);

    std::string b = std::string(BANNER) + PROMPT;
    auto status = [](int sent) { return report({.sent = sent, .csr = 0x320}); };
    std::string want =
        b + CSRHEAD + csrprompt(0x300) + b + "\nThis is node 2Ahex\n\n" + b +
        "\nTests are selected by number:\n"
        "  0 = standard version (csr=0x300/int=2.)\n" // the standard base, not the one in use
        "  1 = get local network interface node address\n"
        "  4 = byte count register test\n"
        "  8 = set new csr address\n"
        "100 = return to DOS\n" +
        b +
        "\nRegister bits test: tests that each bit of\n"
        "byte count registers can be set and cleared\n"
        "and that the byte count registers increment properly\n\n"
        "Walking ones test:  No error in registers\n"
        "Byte count increment test:\n"
        "       Checking Recieve byte count registers...\n"
        "       Checking Transmit byte count registers...\n"
        "No error when incrementing\n\n" +
        b + optionsdialog("2A") + heading() + status(1) +
        // the first packet had 212 data words (random size from the state FFFF): 428 bytes
        "\n6   -- Recieve CSR\n"
        "01AC -- Recieve Byte Count Register\n"
        "10   -- Transmit CSR\n"
        "0801 -- Transmit Byte Count Register\n\n" +
        status(2) + RESTART;
    EXPECT_EQ(output(), crlf(want));

    ASSERT_GE(ports.log.size(), 2u);
    EXPECT_EQ(ports.log.front(), (PortAccess{'r', 0x300, 0xFF})); // start-up: no board there
    size_t elsewhere = 0;
    for (size_t i = 1; i < ports.log.size(); ++i)
        if (ports.log[i].port < 0x320 || ports.log[i].port > 0x327) ++elsewhere;
    EXPECT_EQ(elsewhere, 0u);
    // exitrcsr from the RCSR read at 320 (0 at power-on), written there at the end
    EXPECT_EQ(ports.log.back(), (PortAccess{'w', 0x320, 0x00}));
    restoreports();
}

} // namespace
