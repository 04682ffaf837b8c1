// Number entry: the decimal and hexadecimal parsers, getnum's three forms, and
// the line rules of the console input as a prompt sees them (empty lines, blanks,
// carriage returns, NUL, the 99-character cut, Ctrl-Z and the end of input).
#include "support/fakeports.h"
#include "support/harness.h"

#include "dialogs/getnum.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct ScanCase {
    const char* text;
    int16_t value;
    int used; // characters taken, the sign included
};

class ScanDec : public ::testing::TestWithParam<ScanCase> {};

TEST_P(ScanDec, ValueAndCharactersUsed)
{
    int16_t value = 0x5A5A;
    EXPECT_EQ(scandec(GetParam().text, value), GetParam().used);
    EXPECT_EQ(value, GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Texts, ScanDec,
                         ::testing::Values(ScanCase{"12abc", 12, 2}, ScanCase{"abc", 0, 0},
                                           ScanCase{"-5", -5, 2}, ScanCase{"+7", 7, 2},
                                           ScanCase{"--5", 0, 1}, ScanCase{"- 5", 0, 1},
                                           ScanCase{"+-5", 0, 1}, ScanCase{"-", 0, 1},
                                           ScanCase{"", 0, 0}, ScanCase{" 5", 0, 0},
                                           ScanCase{"1 2", 1, 1}, ScanCase{"65536", 0, 5},
                                           ScanCase{"70000", 4464, 5}, ScanCase{"32768", -32768, 5},
                                           ScanCase{"65535", -1, 5}, ScanCase{"-32768", -32768, 6},
                                           ScanCase{"-65535", 1, 6}, ScanCase{"007", 7, 3}));

class ScanHex : public ::testing::TestWithParam<ScanCase> {};

TEST_P(ScanHex, ValueAndCharactersUsed)
{
    int16_t value = 0x5A5A;
    EXPECT_EQ(scanhex(GetParam().text, value), GetParam().used);
    EXPECT_EQ(value, GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Texts, ScanHex,
                         ::testing::Values(ScanCase{"ff", 255, 2}, ScanCase{"FF", 255, 2},
                                           ScanCase{"aBcD", -21555, 4}, ScanCase{"FFFF", -1, 4},
                                           ScanCase{"12345", 0x2345, 5}, ScanCase{"0x300", 0, 1},
                                           ScanCase{"300h", 0x300, 3}, ScanCase{"-1", 0, 0},
                                           ScanCase{"+1", 0, 0}, ScanCase{" 1", 0, 0},
                                           ScanCase{"g", 0, 0}, ScanCase{"", 0, 0},
                                           ScanCase{"8000", -32768, 4}));

// getnum as a prompt uses it: the line typed and the form of the call.
struct EntryCase {
    std::string line; // the bytes of one answer, line feed included
    int base;
    int16_t dflt;
    int16_t want;
};

class Entry : public ::testing::TestWithParam<EntryCase> {
  protected:
    void SetUp() override { harnessreset(); }
};

TEST_P(Entry, ReadsOneLine)
{
    const EntryCase& c = GetParam();
    setinput(c.line + "99\n");
    int16_t got = 0;
    int16_t next = 0;
    EXPECT_EQ(runpart([&] {
                  got = getnum(c.base, c.dflt);
                  next = getnum(); // the next line is untouched by the first
              }),
              -1);
    EXPECT_EQ(got, c.want);
    EXPECT_EQ(next, 99);
    EXPECT_EQ(output(), ""); // getnum prints nothing itself
}

INSTANTIATE_TEST_SUITE_P(
    Lines, Entry,
    ::testing::Values(
        // decimal
        EntryCase{"12abc\n", 10, 0, 12}, EntryCase{"abc\n", 10, 0, 0}, EntryCase{"-5\n", 10, 0, -5},
        EntryCase{"+7\n", 10, 0, 7}, EntryCase{"--5\n", 10, 0, 0}, EntryCase{"- 5\n", 10, 0, 0},
        EntryCase{"1 2\n", 10, 0, 1}, EntryCase{"65536\n", 10, 0, 0},
        EntryCase{"70000\n", 10, 0, 4464}, EntryCase{"32768\n", 10, 0, -32768},
        // hexadecimal
        EntryCase{"ff\n", 16, 0, 255}, EntryCase{"FF\n", 16, 0, 255},
        EntryCase{"FFFF\n", 16, 0, -1}, EntryCase{"12345\n", 16, 0, 0x2345},
        EntryCase{"0x300\n", 16, 0, 0}, EntryCase{"300h\n", 16, 0, 0x300},
        EntryCase{"-1\n", 16, 0, 0},
        // there is no other radix: these read decimal
        EntryCase{"17\n", 8, 0, 17}, EntryCase{"19\n", 2, 0, 19}, EntryCase{"ff\n", 8, 0, 0},
        // an empty line gives the default, a blank does not
        EntryCase{"\n", 10, 0, 0}, EntryCase{"\n", 16, 0, 0}, EntryCase{"\n", 10, 2, 2},
        EntryCase{"\n", 10, 3, 3}, EntryCase{"\n", 16, 0x2A, 0x2A}, EntryCase{" \n", 10, 0, 0},
        EntryCase{" \n", 10, 2, 0}, EntryCase{" \n", 16, 0x2A, 0}, EntryCase{" 5\n", 10, 2, 0},
        // carriage returns are dropped wherever they stand
        EntryCase{"\r\n", 10, 7, 7}, EntryCase{"9\r8\r\n", 10, 0, 98},
        EntryCase{"\r\r1\r2\n", 16, 0, 0x12},
        // a NUL ends the text of the line; a line that starts with one reads as empty
        EntryCase{std::string("9\0008\n", 4), 10, 0, 9},
        EntryCase{std::string("\00098\n", 4), 10, 7, 7},
        EntryCase{std::string("\00098\n", 4), 16, 0x2A, 0x2A}));

// A line keeps its first 99 characters. Hexadecimal shows the cut: only the last
// four digits kept count.
struct LongCase {
    std::string line;
    int16_t want;
};

std::string zeros(size_t n)
{
    return std::string(n, '0');
}

class LongLine : public ::testing::TestWithParam<LongCase> {
  protected:
    void SetUp() override { harnessreset(); }
};

TEST_P(LongLine, KeepsNinetyNineCharacters)
{
    setinput(GetParam().line + "\nab\n");
    int16_t got = 0;
    int16_t next = 0;
    EXPECT_EQ(runpart([&] {
                  got = getnum(16);
                  next = getnum(16); // the dropped excess is not a line of its own
              }),
              -1);
    EXPECT_EQ(got, GetParam().want);
    EXPECT_EQ(next, 0xAB);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, LongLine,
    ::testing::Values(LongCase{zeros(95) + "1234", 0x1234},              // 99: all kept
                      LongCase{zeros(96) + "1234", 0x0123},              // 100: the last digit cut
                      LongCase{zeros(96) + "12345", 0x0123},             // 101
                      LongCase{zeros(95) + "\r\r1234", 0x1234},          // dropped CRs do not count
                      LongCase{zeros(95) + "1234" + zeros(500), 0x1234}, // a long excess
                      LongCase{zeros(90) + std::string("1\0", 2) + std::string(50, '7'), 1}));

// The end of the input at a prompt ends the program the way test 100 does.
class EndOfInput : public ::testing::Test {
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

TEST_F(EndOfInput, AtTheTestPromptEndsWithStatusZero)
{
    EXPECT_EQ(runprogram({}, ""), 0);
    EXPECT_EQ(output(), crlf(std::string(BANNER) + PROMPT));
    // the start-up read of RCSR (0 on the board at power-on), then exitrcsr back
    EXPECT_EQ(accesses(ports, 0x300), (std::vector<std::string>{"r0=00", "w0=81"}));
}

TEST_F(EndOfInput, LastLineWithoutLineFeedIsStillALine)
{
    EXPECT_EQ(runprogram({}, "99"), 0);
    EXPECT_EQ(output(),
              crlf(std::string(BANNER) + PROMPT +
                   "          0 = Standard test (Default)   4 = Byte count register test\n"
                   "          1 = Get Local Node Address    8 = Set CSR Address\n"
                   "\n"
                   "            98 = Long Descriptions of Tests  99 = This Message\n"
                   "                     100 = Exit Diagnostic Exercisor\n" +
                   BANNER + PROMPT));
    EXPECT_EQ(accesses(ports, 0x300).back(), "w0=81");
}

TEST_F(EndOfInput, EveryLaterReadEndsToo)
{
    setinput("");
    int16_t got = 0;
    EXPECT_EQ(runpart([&] { got = getnum(10, 5); }), 0);
    EXPECT_EQ(runpart([&] { got = getnum(10, 5); }), 0);
    EXPECT_EQ(got, 0); // no value was ever delivered
    EXPECT_EQ(accesses(ports, 0x300), (std::vector<std::string>{"w0=00", "w0=00"}));
}

// Ctrl-Z in redirected input ends it for good; what stands before it on its line
// is still a line.
struct CtrlZCase {
    const char* name;
    std::string input;
    std::string shown; // after the first banner and prompt
};

class CtrlZ : public ::testing::TestWithParam<CtrlZCase> {
  protected:
    void SetUp() override { harnessreset(); }
};

TEST_P(CtrlZ, EndsTheInput)
{
    EXPECT_EQ(runprogram({}, GetParam().input), 0);
    EXPECT_EQ(output(), crlf(std::string(BANNER) + PROMPT + GetParam().shown));
}

// head, then blanks, then tail.
std::string padded(const char* head, size_t blanks, const char* tail)
{
    std::string text = head;
    text.append(blanks, ' ');
    text.append(tail);
    return text;
}

const std::string ILLEGAL9 =
    std::string("Illegal test number '9'.Type '99<CR>' for help.\n") + BANNER + PROMPT;

INSTANTIATE_TEST_SUITE_P(
    Inputs, CtrlZ,
    ::testing::Values(CtrlZCase{"AtLineStart",
                                "\x1a"
                                "9\n",
                                ""},
                      CtrlZCase{"MidLine",
                                "9\x1a"
                                "8\n9\n",
                                ILLEGAL9},
                      CtrlZCase{"AfterALine",
                                "9\n\x1a"
                                "9\n",
                                ILLEGAL9},
                      CtrlZCase{"InTheDroppedExcess", padded("9", 120, "\x1a\n9\n"), ILLEGAL9},
                      CtrlZCase{"WithoutIt", padded("9", 120, "\n9\n"), ILLEGAL9 + ILLEGAL9}),
    [](const ::testing::TestParamInfo<CtrlZCase>& info) { return std::string(info.param.name); });

} // namespace
