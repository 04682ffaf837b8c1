// Console output: the one formatted print (CR LF, upper-case hex, 16- and 32-bit
// conversions), immediate and buffered output, and what a failed write does.
#include "platform/console.h"
#include "platform/ending.h"
#include "platform/input.h"
#include "support/harness.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Checks what conprintf sends, when it is sent, and what remains after a write has failed. The
// format cases print through the harness and compare output(); the others install the recording
// sink with setoutputsink, which stores its calls one by one and returns failwith. A return of 0
// is a good write, anything else is an errno, which the console turns into the status seen in
// outputfailure() and pendingend() and, after quit(0), in the exit status. Since calls and
// failwith are shared by these tests, their fixtures set both again in SetUp and call consolereset
// in TearDown.
struct FormatCase {
    // Becomes part of the test's name, so it must be unique in the table and hold just letters,
    // digits and underscores.
    const char* name;
    // A plain function pointer, so the lambdas in the table can capture nothing. Printing waits
    // until the test body calls it, after SetUp has reset the harness.
    void (*print)();
    const char* want;
};

class ConsoleFormat : public ::testing::TestWithParam<FormatCase> {
  protected:
    void SetUp() override { harnessreset(); }
};

TEST_P(ConsoleFormat, Prints)
{
    GetParam().print();
    EXPECT_EQ(output(), GetParam().want);
}

// Without an l a conversion takes 16 bits and with it 32, whatever the host's int and long hold.
// So 0x12345 under %x leaves 2345, 40000 under %d gives 40000 - 65536 = -25536, and 4294967295
// under %ld gives -1. A width is a minimum: 123 under %02d stays 123. Line feeds become CR LF even
// when they arrive through %s or %c.
INSTANTIATE_TEST_SUITE_P(
    Conversions, ConsoleFormat,
    ::testing::Values(
        FormatCase{"LineEnds", [] { conprintf("a\nb\n"); }, "a\r\nb\r\n"},
        FormatCase{"OnlyLineEnds", [] { conprintf("\n\n"); }, "\r\n\r\n"},
        FormatCase{"LineEndInAString", [] { conprintf("%s", "x\ny\n"); }, "x\r\ny\r\n"},
        FormatCase{"LineEndAsACharacter", [] { conprintf("%c", '\n'); }, "\r\n"},
        FormatCase{"PlainText", [] { conprintf("Walking ones test:  "); }, "Walking ones test:  "},
        FormatCase{"HexUpperCase", [] { conprintf("%x", 0xabcd); }, "ABCD"},
        FormatCase{"HexZero", [] { conprintf("%x", 0); }, "0"},
        FormatCase{"HexIsSixteenBit", [] { conprintf("%x", 0x12345); }, "2345"},
        FormatCase{"HexOfMinusOne", [] { conprintf("%x", -1); }, "FFFF"},
        FormatCase{"HexFourDigits", [] { conprintf("%04x", 0xab); }, "00AB"},
        FormatCase{"HexFourDigitsZero", [] { conprintf("%04x", 0); }, "0000"},
        FormatCase{"HexFourDigitsFull", [] { conprintf("%04x", 0xbeef); }, "BEEF"},
        FormatCase{"HexFourDigitsSixteenBit", [] { conprintf("%04x", 0x1fade); }, "FADE"},
        FormatCase{"LongHex", [] { conprintf("%lx", 0xdeadbeefUL); }, "DEADBEEF"},
        FormatCase{"LongHexTopBit", [] { conprintf("%lx", 0x80000000UL); }, "80000000"},
        FormatCase{"LongHexIsThirtyTwoBit", [] { conprintf("%lx", 0x1fffffffeUL); }, "FFFFFFFE"},
        FormatCase{"LongHexSmall", [] { conprintf("%lx", 0xaUL); }, "A"},
        FormatCase{"Decimal", [] { conprintf("%d", 1234); }, "1234"},
        FormatCase{"DecimalZero", [] { conprintf("%d", 0); }, "0"},
        FormatCase{"DecimalNegative", [] { conprintf("%d", -1); }, "-1"},
        FormatCase{"DecimalIsSixteenBit", [] { conprintf("%d", 65535); }, "-1"},
        FormatCase{"DecimalWraps", [] { conprintf("%d", 40000); }, "-25536"},
        FormatCase{"DecimalLowest", [] { conprintf("%d", -32768); }, "-32768"},
        FormatCase{"DecimalHighest", [] { conprintf("%d", 32767); }, "32767"},
        FormatCase{"DecimalOfSixteenBitCount", [] { conprintf("%d", uint16_t{65535}); }, "-1"},
        FormatCase{"LongDecimal", [] { conprintf("%ld", 100000L); }, "100000"},
        FormatCase{"LongDecimalNegative", [] { conprintf("%ld", -5L); }, "-5"},
        FormatCase{"LongDecimalIsThirtyTwoBit", [] { conprintf("%ld", 4294967295L); }, "-1"},
        FormatCase{"LongDecimalLowest", [] { conprintf("%ld", -2147483647L - 1); }, "-2147483648"},
        FormatCase{"PacketsSentAtTwoToThe31",
                   [] {
                       // 2147483648 is one more than a signed 32-bit value can hold, so the
                       // decimal form turns negative while the hex form shows the same bits
                       // unsigned.
                       uint32_t sent = 0x80000000u;
                       conprintf("%ld. (%lxhex)\n", static_cast<long>(sent),
                                 static_cast<unsigned long>(sent));
                   },
                   "-2147483648. (80000000hex)\r\n"},
        FormatCase{"TwoDigits", [] { conprintf("%02d:%02d:%02d.%02d", 3, 0, 59, 7); },
                   "03:00:59.07"},
        FormatCase{"TwoDigitsWider", [] { conprintf("%02d", 123); }, "123"},
        FormatCase{"String", [] { conprintf("%s Torlan", "q6642:"); }, "q6642: Torlan"},
        FormatCase{"EmptyString", [] { conprintf("[%s]", ""); }, "[]"},
        FormatCase{"Character", [] { conprintf("%c%c", 'x', 'Y'); }, "xY"},
        FormatCase{"Percent", [] { conprintf("100%%\n"); }, "100%\r\n"},
        FormatCase{"Mixed", [] { conprintf("%d. (%xhex)\n", 255, 255); }, "255. (FFhex)\r\n"},
        FormatCase{"TbcrMessage", [] { conprintf(" on transmit, tbcr = %xhex\n", 0x7ff); },
                   " on transmit, tbcr = 7FFhex\r\n"}),
    [](const ::testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

// A sink that keeps every call apart and can be told to fail.
std::vector<std::string> calls;
// What the sink returns: 0 for success, or the errno of a failed write.
int failwith = 0;

// The text is stored before the result is returned, so a failed write counts as a call too. The
// error tests rely on this when they expect exactly one.
int recording(const char* data, size_t size)
{
    calls.emplace_back(data, size);
    return failwith;
}

class ConsoleSink : public ::testing::Test {
  protected:
    void SetUp() override
    {
        harnessreset();
        calls.clear();
        failwith = 0;
    }
    void TearDown() override { consolereset(); }
    // Joins the calls, for tests in which it does not matter how the output was divided among
    // them.
    std::string all() const
    {
        std::string s;
        for (const std::string& c : calls) s += c;
        return s;
    }
};

TEST_F(ConsoleSink, ImmediateOutputReachesTheSinkAtEachPrint)
{
    // true selects immediate output: a print makes one sink call, even without a line feed, so a
    // question is visible before its answer is awaited.
    setoutputsink(recording, true);
    conprintf("Choose 0 or 1 [0]: ");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], "Choose 0 or 1 [0]: ");
    conprintf("%d\n", 1);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1], "1\r\n");
}

TEST_F(ConsoleSink, BufferedOutputWaitsForAFlush)
{
    setoutputsink(recording, false);
    conprintf("line one\n");
    conprintf("line %d\n", 2);
    EXPECT_TRUE(calls.empty());
    conflush();
    EXPECT_EQ(all(), "line one\r\nline 2\r\n");
    conflush(); // nothing more to hand over
    EXPECT_EQ(all(), "line one\r\nline 2\r\n");
}

TEST_F(ConsoleSink, LongBufferedOutputLosesNothing)
{
    setoutputsink(recording, false);
    std::string want;
    // The lines come to 31890 bytes, enough to make the console hand over a full buffer before the
    // final flush. i stays below 32768, so the 16-bit %d agrees with snprintf; the last line is
    // 2999:0BB7.
    for (int i = 0; i < 3000; ++i) {
        conprintf("%d:%04x\n", i, i);
        char text[32];
        std::snprintf(text, sizeof text, "%d:%04X\r\n", i, i);
        want += text;
    }
    conflush();
    EXPECT_EQ(all(), want);
    EXPECT_GT(calls.size(), 1u); // more than one buffer full
}

TEST_F(ConsoleSink, EveryEndFlushes)
{
    setoutputsink(recording, false);
    conprintf("bye\n");
    // No conflush comes before this, so the line is still in the buffer and quit itself has to
    // send it.
    EXPECT_EQ(runpart([] { quit(0); }), 0);
    EXPECT_EQ(all(), "bye\r\n");
}

// Ties the errno of a failed write to the status and the message that follow from it. A broken
// pipe ends with 141 and no message, the other errors with 1 and a line of text.
struct FailCase {
    const char* name;
    int error;
    int failure; // outputfailure() after the write
    const char* message;
};

class ConsoleWriteError : public ::testing::TestWithParam<FailCase> {
  protected:
    void SetUp() override
    {
        harnessreset();
        calls.clear();
        failwith = GetParam().error;
        setoutputsink(recording, true);
    }
    void TearDown() override { consolereset(); }
};

TEST_P(ConsoleWriteError, FailureAndMessage)
{
    EXPECT_EQ(outputfailure(), 0);
    EXPECT_EQ(pendingend(), 0);
    conprintf("first\n");
    EXPECT_EQ(outputfailure(), GetParam().failure);
    EXPECT_EQ(pendingend(), GetParam().failure); // ends at the next safe point
    conprintf("second\n");
    EXPECT_EQ(calls.size(), 1u) << "output went on after the failed write";
    EXPECT_EQ(errors(), "");
    // Nothing is reported until this is called, and the second call must add nothing, so the
    // message appears once.
    reportwriteerror();
    reportwriteerror();
    EXPECT_EQ(errors(), GetParam().message);
}

TEST_P(ConsoleWriteError, EndTakesTheStatusOfTheFailure)
{
    conprintf("x");
    // quit is given 0, yet the status of the failure takes its place and the message comes out
    // without a call of reportwriteerror here.
    EXPECT_EQ(runpart([] { quit(0); }), GetParam().failure);
    EXPECT_EQ(errors(), GetParam().message);
}

TEST_P(ConsoleWriteError, FailureFoundByTheLastFlush)
{
    // Replaces the immediate sink from SetUp, so the print itself succeeds and outputfailure() is
    // still 0. The write that fails is the flush made while the program ends, late enough that the
    // status has to be corrected there.
    setoutputsink(recording, false);
    conprintf("x\n");
    EXPECT_EQ(outputfailure(), 0);
    EXPECT_EQ(runpart([] { quit(0); }), GetParam().failure);
    EXPECT_EQ(errors(), GetParam().message);
}

TEST_P(ConsoleWriteError, AnEndWithItsOwnStatusKeepsIt)
{
    conprintf("x");
    // The status is already nonzero, so the 1 or 141 of the failed write must not replace it.
    EXPECT_EQ(runpart([] { quit(130); }), 130);
}

// The table keeps bare c_str() pointers, so these strings must outlive it. They also stand before
// it, because objects at file scope are set up in the order of their definition.
const std::string EIOTEXT = std::string("zm38: write error: ") + std::strerror(EIO) + "\n";
const std::string ENOSPCTEXT = std::string("zm38: write error: ") + std::strerror(ENOSPC) + "\n";

INSTANTIATE_TEST_SUITE_P(Errors, ConsoleWriteError,
                         ::testing::Values(FailCase{"BrokenPipe", EPIPE, 141, ""},
                                           FailCase{"InputOutput", EIO, 1, EIOTEXT.c_str()},
                                           FailCase{"NoSpace", ENOSPC, 1, ENOSPCTEXT.c_str()}),
                         [](const ::testing::TestParamInfo<FailCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
