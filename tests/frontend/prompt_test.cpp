// The prompt loop and the dispatcher's own entries: help texts, illegal numbers,
// the end through test 100.
#include "support/fakeports.h"
#include "support/harness.h"

#include "frontend/dotest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Types lines at the program's prompt and compares all it prints, character for character, with
// the banner, the prompt and the reply to the entry. Most of this goes through runprogram, which
// runs the command loop to its end and gives the exit status; the result cases instead call dotest
// directly inside runpart and look at the value it returns. The harness holds the input, the
// output and the simulated board as shared state, so the fixtures reset it before a test begins.
// Expected texts are written with plain line feeds, and crlf turns them into the line ends the
// console sends.
class PromptLoop : public ::testing::Test {
  protected:
    void SetUp() override { harnessreset(); }
};

TEST_F(PromptLoop, HelpTextsAndEnd)
{
    // 98 and 99 are both followed by the banner and the prompt, so with the opening pair these
    // appear three times. 100 prints nothing of its own.
    int status = runprogram({}, "98\n99\n100\n");
    EXPECT_EQ(status, 0);
    std::string want = std::string(BANNER) + PROMPT +
                       "\nTests are selected by number:\n"
                       "  0 = standard version (csr=0x300/int=2.)\n"
                       "  1 = get local network interface node address\n"
                       "  4 = byte count register test\n"
                       "  8 = set new csr address\n"
                       "100 = return to DOS\n" +
                       BANNER + PROMPT +
                       "          0 = Standard test (Default)   4 = Byte count register test\n"
                       "          1 = Get Local Node Address    8 = Set CSR Address\n"
                       "\n"
                       "            98 = Long Descriptions of Tests  99 = This Message\n"
                       "                     100 = Exit Diagnostic Exercisor\n" +
                       BANNER + PROMPT;
    EXPECT_EQ(output(), crlf(want));
}

// The two texts differ where the number does not fit a signed 16-bit value: 65535 is shown as -1
// and 32768 as -32768. Leading zeros go too, and 94 is refused under the number 999.
struct IllegalCase {
    const char* typed;
    const char* shown;
};

class IllegalNumber : public ::testing::TestWithParam<IllegalCase> {
  protected:
    void SetUp() override { harnessreset(); }
};

TEST_P(IllegalNumber, RefusedAndPromptAgain)
{
    // The 100 behind the refused entry proves that the loop still reads after the refusal.
    int status = runprogram({}, std::string(GetParam().typed) + "\n100\n");
    EXPECT_EQ(status, 0);
    std::string want = std::string(BANNER) + PROMPT + "Illegal test number '" + GetParam().shown +
                       "'.Type '99<CR>' for help.\n" + BANNER + PROMPT;
    EXPECT_EQ(output(), crlf(want));
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, IllegalNumber,
    ::testing::Values(IllegalCase{"2", "2"}, IllegalCase{"-1", "-1"}, IllegalCase{"94", "999"},
                      IllegalCase{"101", "101"}, IllegalCase{"65535", "-1"},
                      IllegalCase{"97", "97"}, IllegalCase{"3", "3"}, IllegalCase{"5", "5"},
                      IllegalCase{"7", "7"}, IllegalCase{"9", "9"}, IllegalCase{"14", "14"},
                      IllegalCase{"19", "19"}, IllegalCase{"24", "24"}, IllegalCase{"29", "29"},
                      IllegalCase{"34", "34"}, IllegalCase{"89", "89"}, IllegalCase{"95", "95"},
                      IllegalCase{"999", "999"}, IllegalCase{"32767", "32767"},
                      IllegalCase{"32768", "-32768"}, IllegalCase{"-0100", "-100"}));

// What dotest gives for each kind of entry: 1 shows the prompt again at once,
// 0 after a test that ran or was abandoned.
struct ResultCase {
    const char* name;
    int16_t number;
    // Setting handed to harnessreset, null where the case needs none. node=FF is what turns the
    // result of test 1 from 0 to 1.
    const char* sim;
    // Answers to the test's own questions. The test number is not among them, because dotest gets
    // it as an argument.
    const char* input;
    int16_t result;
};

class DispatchResult : public ::testing::TestWithParam<ResultCase> {
  protected:
    void SetUp() override { harnessreset(GetParam().sim); }
};

TEST_P(DispatchResult, GivesTheEntrysResult)
{
    setinput(GetParam().input);
    // No case expects -1, so a dotest that ended the program instead of returning could not pass.
    int16_t result = -1;
    // runpart gives the exit status if the part ends the program, and -1 if it simply returns.
    EXPECT_EQ(runpart([&] { result = dotest(GetParam().number); }), -1);
    EXPECT_EQ(result, GetParam().result);
}

// The scripts cut the long tests short. StandardAborted answers the first question with 100, which
// is too large; StandardStopped takes seven defaults with empty lines, then x is the key that
// stops the run.
INSTANTIATE_TEST_SUITE_P(
    Entries, DispatchResult,
    ::testing::Values(ResultCase{"Description", 98, nullptr, "", 1},
                      ResultCase{"Menu", 99, nullptr, "", 1},
                      ResultCase{"Illegal", 2, nullptr, "", 1},
                      ResultCase{"NodeFound", 1, nullptr, "", 0},
                      ResultCase{"NodeNotFound", 1, "node=FF", "", 1},
                      ResultCase{"RegisterTest", 4, nullptr, "", 0},
                      ResultCase{"SetCsrKept", 8, nullptr, "\n", 0},
                      ResultCase{"StandardAborted", 0, nullptr, "100\n", 0},
                      ResultCase{"StandardStopped", 0, nullptr, "\n\n\n\n\n\n\nx1\n", 0},
                      ResultCase{"ShortAbandoned", 90, nullptr, "4\n", 0},
                      ResultCase{"OneModeStopped", 21, nullptr, "x1\n", 0},
                      ResultCase{"NinetyFourAlone", 94, nullptr, "", 0}),
    [](const ::testing::TestParamInfo<ResultCase>& info) { return std::string(info.param.name); });

// Test 100 writes exitrcsr back to RCSR and nothing else, then ends with status 0.
TEST_F(PromptLoop, EndWritesOnlyRcsr)
{
    FakePorts ports;
    ports.tosim = true;
    installfakeports(ports);
    EXPECT_EQ(runprogram({}, "100\n"), 0);
    // The list covers the whole run, so one extra access to the board, even a read, fails the
    // comparison.
    EXPECT_EQ(accesses(ports, 0x300), (std::vector<std::string>{"r0=00", "w0=81"}));
    EXPECT_EQ(output(), crlf(std::string(BANNER) + PROMPT));
    // The backend refers to the local ports object, so it has to be replaced before that goes out
    // of scope.
    restoreports();
}

// Numbers wrap modulo 65536 at the prompt too: 65636 is test 100.
TEST_F(PromptLoop, WrappedNumberEnds)
{
    // 65636 - 65536 = 100, so the loop ends at the first line. If the 98 were still read, its
    // descriptions would show in the output.
    EXPECT_EQ(runprogram({}, "65636\n98\n"), 0);
    EXPECT_EQ(output(), crlf(std::string(BANNER) + PROMPT));
}

// An empty line is test 0, the standard test; a test that gives 0 brings the
// banner and the prompt back as well.
TEST_F(PromptLoop, EmptyLineRunsTheStandardTest)
{
    // The 100 here is no test number: it answers the node address question and, being too large,
    // abandons the standard test. The empty line after 8 keeps the CSR address, and the input then
    // ends at the third prompt, which ends the program with status 0.
    EXPECT_EQ(runprogram({}, "\n100\n8\n\n"), 0);
    std::string b = std::string(BANNER) + PROMPT;
    std::string want = b +
                       "\nStandard test: select test options, select illegal value (too large) "
                       "to abort\n"
                       "Enter destination node address (usually local) [4]: " +
                       b +
                       "Change CSR address. Type <CR> to retain current value.\n"
                       "CSR base port address? [300hex] " +
                       b;
    EXPECT_EQ(output(), crlf(want));
}

} // namespace
