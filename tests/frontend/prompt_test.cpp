// The prompt loop and the dispatcher's own entries: help texts, illegal numbers,
// the end through test 100.
#include "support/harness.h"

#include <gtest/gtest.h>

namespace {

class PromptLoop : public ::testing::Test {
protected:
    void SetUp() override { harnessreset(); }
};

TEST_F(PromptLoop, HelpTextsAndEnd)
{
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
    int status = runprogram({}, std::string(GetParam().typed) + "\n100\n");
    EXPECT_EQ(status, 0);
    std::string want = std::string(BANNER) + PROMPT + "Illegal test number '" + GetParam().shown +
                       "'.Type '99<CR>' for help.\n" + BANNER + PROMPT;
    EXPECT_EQ(output(), crlf(want));
}

INSTANTIATE_TEST_SUITE_P(Numbers, IllegalNumber,
                         ::testing::Values(IllegalCase{"2", "2"}, IllegalCase{"-1", "-1"},
                                           IllegalCase{"94", "999"}, IllegalCase{"101", "101"},
                                           IllegalCase{"65535", "-1"}, IllegalCase{"97", "97"}));

} // namespace
