// Date and time stamps: every style of both operations on fixed values, the 12-hour
// clock, the packed BCD bytes of style 0, the null result for a style that does not
// exist, the two-digit year from 2000 on, and the two operations on the clock.
#include "report/stamps.h"
#include "support/harness.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Formats dates and times into buffers prefilled with a marker byte, so a test sees both what a
// call wrote and where it stopped. Text styles, the packed style and unknown styles have separate
// parameterised suites, because they differ in terminator and returned pointer. fmtdatev and
// fmttimev get their values as arguments, while fmtdate and fmttime take them from the clock, so
// the last test fixes that clock through harnessreset and setclock before it compares anything.
constexpr int BUFSIZE = 20; // what the error reporter passes
constexpr char UNTOUCHED = '#';

// A byte that still holds the marker after a call counts as not written. This works for the text
// styles because no expected text contains '#'.
struct Buffer {
    char bytes[BUFSIZE];
    Buffer() { std::memset(bytes, UNTOUCHED, sizeof bytes); }
    bool untouched() const
    {
        for (char c : bytes)
            if (c != UNTOUCHED) return false;
        return true;
    }
};

// A text style wrote text with its terminator, nothing after it, and gave a
// pointer to the terminator.
void expecttext(const Buffer& b, const char* end, const char* text)
{
    size_t len = std::strlen(text);
    // The bound is strict because the byte after the terminator is read as well. "September 30,
    // 1999" has 18 characters, so its terminator is at index 18 and the marker is looked for in
    // byte 19, the last one.
    ASSERT_LT(len + 1, sizeof b.bytes);
    // Taking len bytes, rather than reading up to a terminator, keeps the comparison inside the
    // buffer even if the formatter wrote no terminator.
    EXPECT_EQ(std::string(b.bytes, len), text);
    EXPECT_EQ(b.bytes[len], '\0');
    EXPECT_EQ(b.bytes[len + 1], UNTOUCHED);
    EXPECT_EQ(end, b.bytes + len);
}

struct DateCase {
    int style, year, month, day;
    const char* text;
};

class DateStyle : public ::testing::TestWithParam<DateCase> {};

TEST_P(DateStyle, FormatsFixedDate)
{
    const DateCase& c = GetParam();
    Buffer b;
    char* end = fmtdatev(b.bytes, c.style, c.year, c.month, c.day);
    expecttext(b, end, c.text);
}

// Day 9 shows the padding rule: styles 1, 2, 6 and 7 write 09, while styles 4 and 5 write a bare
// 9.
INSTANTIATE_TEST_SUITE_P(
    Dates, DateStyle,
    ::testing::Values(
        DateCase{1, 1987, 12, 31, "871231"}, DateCase{2, 1987, 12, 31, "87/12/31"},
        DateCase{3, 1987, 12, 31, "87-12-31"}, DateCase{4, 1987, 12, 31, "DEC 31, 1987"},
        DateCase{5, 1987, 12, 31, "December 31, 1987"}, DateCase{6, 1987, 12, 31, "31 DEC 87"},
        DateCase{7, 1987, 12, 31, "31 DEC 1987"}, DateCase{1, 1987, 3, 9, "870309"},
        DateCase{2, 1987, 3, 9, "87/03/09"}, DateCase{4, 1987, 3, 9, "MAR 9, 1987"},
        DateCase{5, 1987, 3, 9, "March 9, 1987"}, DateCase{6, 1987, 3, 9, "09 MAR 87"},
        DateCase{7, 1987, 3, 9, "09 MAR 1987"}, DateCase{3, 1980, 1, 1, "80-01-01"},
        DateCase{5, 1980, 1, 1, "January 1, 1980"},
        // the longest text of any style
        DateCase{5, 1999, 9, 30, "September 30, 1999"},
        // from 2000 on, the last two digits of the year
        DateCase{1, 2000, 1, 1, "000101"}, DateCase{2, 2000, 1, 1, "00/01/01"},
        DateCase{6, 2000, 1, 1, "01 JAN 00"}, DateCase{4, 2000, 1, 1, "JAN 1, 2000"},
        DateCase{3, 2026, 7, 4, "26-07-04"}, DateCase{6, 2026, 7, 4, "04 JUL 26"},
        DateCase{7, 2026, 7, 4, "04 JUL 2026"}, DateCase{2, 2099, 11, 15, "99/11/15"}));

TEST(DateNames, EveryMonth)
{
    const char* const shortnames[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                      "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    const char* const longnames[] = {"January",   "February", "March",    "April",
                                     "May",       "June",     "July",     "August",
                                     "September", "October",  "November", "December"};
    // Months count from 1 and the name tables from 0, hence month - 1 in both lookups.
    for (int month = 1; month <= 12; ++month) {
        Buffer b4, b5;
        fmtdatev(b4.bytes, 4, 1990, month, 15);
        fmtdatev(b5.bytes, 5, 1990, month, 15);
        EXPECT_EQ(std::string(b4.bytes), std::string(shortnames[month - 1]) + " 15, 1990");
        EXPECT_EQ(std::string(b5.bytes), std::string(longnames[month - 1]) + " 15, 1990");
    }
}

// The hundredths are passed for every style, but only styles 3 and 4 show them: 23:05:09.07 gives
// "23050907" and "23:05:09.07".
struct TimeCase {
    int style, hour, minute, second, hundredths;
    const char* text;
};

class TimeStyle : public ::testing::TestWithParam<TimeCase> {};

TEST_P(TimeStyle, FormatsFixedTime)
{
    const TimeCase& c = GetParam();
    Buffer b;
    char* end = fmttimev(b.bytes, c.style, c.hour, c.minute, c.second, c.hundredths);
    expecttext(b, end, c.text);
}

// Hour 0 shows as 12 AM, 12 as 12 PM and 13 as 01 PM, which covers both turns of the 12-hour
// clock. 11:59:59.99 stays "11:59:59 AM" because style 6 drops the hundredths instead of rounding
// up.
INSTANTIATE_TEST_SUITE_P(
    Times, TimeStyle,
    ::testing::Values(TimeCase{1, 23, 5, 9, 7, "230509"}, TimeCase{2, 23, 5, 9, 7, "23:05:09"},
                      TimeCase{3, 23, 5, 9, 7, "23050907"}, TimeCase{4, 23, 5, 9, 7, "23:05:09.07"},
                      TimeCase{5, 23, 5, 9, 7, "23:05"}, TimeCase{6, 23, 5, 9, 7, "11:05:09 PM"},
                      TimeCase{7, 23, 5, 9, 7, "11:05 PM"}, TimeCase{4, 8, 7, 6, 5, "08:07:06.05"},
                      TimeCase{3, 8, 7, 6, 5, "08070605"},
                      // The 12-hour clock of styles 6 and 7 only.
                      TimeCase{6, 0, 30, 0, 0, "12:30:00 AM"},
                      TimeCase{6, 12, 30, 0, 0, "12:30:00 PM"},
                      TimeCase{6, 13, 5, 0, 0, "01:05:00 PM"},
                      TimeCase{6, 11, 59, 59, 99, "11:59:59 AM"},
                      TimeCase{7, 11, 59, 0, 0, "11:59 AM"}, TimeCase{7, 0, 0, 0, 0, "12:00 AM"},
                      TimeCase{7, 12, 0, 0, 0, "12:00 PM"}, TimeCase{7, 1, 2, 0, 0, "01:02 AM"},
                      TimeCase{2, 0, 0, 0, 0, "00:00:00"}, TimeCase{5, 12, 0, 0, 0, "12:00"},
                      TimeCase{1, 0, 30, 0, 0, "003000"}));

struct PackedCase {
    bool date;
    int a, b, c, d; // year, month, day; or hour, minute, second, hundredths
    // The length is part of the expectation: three bytes for a date, four for a time. The end
    // pointer and the first unwritten byte are both worked out from it.
    std::string bytes;
};

class PackedStyle : public ::testing::TestWithParam<PackedCase> {};

// Style 0 writes only its packed BCD bytes, without a terminator, and points past them.
TEST_P(PackedStyle, WritesBcdBytesOnly)
{
    const PackedCase& p = GetParam();
    Buffer b;
    char* end =
        p.date ? fmtdatev(b.bytes, 0, p.a, p.b, p.c) : fmttimev(b.bytes, 0, p.a, p.b, p.c, p.d);
    EXPECT_EQ(std::string(b.bytes, p.bytes.size()), p.bytes);
    EXPECT_EQ(end, b.bytes + p.bytes.size());
    EXPECT_EQ(b.bytes[p.bytes.size()], UNTOUCHED);
}

// Each nibble holds one decimal digit, so 1987 packs as 87h and 2026 as 26h. The case at hour 0
// gives its length of 4 explicitly, because a string built from the bare literal would end at the
// leading zero byte.
INSTANTIATE_TEST_SUITE_P(Bytes, PackedStyle,
                         ::testing::Values(PackedCase{true, 1987, 12, 31, 0, "\x87\x12\x31"},
                                           PackedCase{true, 1980, 1, 9, 0, "\x80\x01\x09"},
                                           PackedCase{true, 2026, 7, 4, 0, "\x26\x07\x04"},
                                           PackedCase{false, 23, 5, 9, 7, "\x23\x05\x09\x07"},
                                           PackedCase{false, 0, 59, 30, 99,
                                                      std::string("\x00\x59\x30\x99", 4)}));

class BadStyle : public ::testing::TestWithParam<int> {
  protected:
    void SetUp() override { harnessreset(); }
};

TEST_P(BadStyle, WritesNothingAndGivesNull)
{
    // All four calls share one buffer, so a stray write by any of them fails the check at the end.
    Buffer b;
    EXPECT_EQ(fmtdatev(b.bytes, GetParam(), 1987, 12, 31), nullptr);
    EXPECT_EQ(fmttimev(b.bytes, GetParam(), 23, 5, 9, 7), nullptr);
    EXPECT_EQ(fmtdate(b.bytes, GetParam()), nullptr);
    EXPECT_EQ(fmttime(b.bytes, GetParam()), nullptr);
    EXPECT_TRUE(b.untouched());
    EXPECT_EQ(output(), "");
}

// 8 and -1 lie just outside the valid styles 0 to 7, and -32768 is the lowest 16-bit value.
INSTANTIATE_TEST_SUITE_P(Styles, BadStyle, ::testing::Values(8, -1, 9, 100, -32768));

TEST(ClockStamps, FormatTheClockNow)
{
    harnessreset();
    Buffer date, time;
    // expecttext takes the buffer by reference, and its arguments are evaluated first, so it looks
    // at the bytes after fmtdate has filled them.
    expecttext(date, fmtdate(date.bytes, 4), "DEC 31, 1987");
    expecttext(time, fmttime(time.bytes, 4), "23:05:09.07");
    // The arguments run from year to hundredths: September 5, 2026, 00:07:03.09. Hour 0 makes
    // style 6 show 12 AM, and the one-digit day shows the padding of style 6 against style 5.
    setclock(2026, 9, 5, 0, 7, 3, 9);
    Buffer d5, d6, t6, t0;
    expecttext(d5, fmtdate(d5.bytes, 5), "September 5, 2026");
    expecttext(d6, fmtdate(d6.bytes, 6), "05 SEP 26");
    expecttext(t6, fmttime(t6.bytes, 6), "12:07:03 AM");
    // Style 0 returns a pointer past its four bytes and writes no terminator, so the next line
    // compares by length. The first byte is the zero hour.
    EXPECT_EQ(fmttime(t0.bytes, 0), t0.bytes + 4);
    EXPECT_EQ(std::string(t0.bytes, 4), std::string("\x00\x07\x03\x09", 4));
}

} // namespace
