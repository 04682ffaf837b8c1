/*
 * Formats dates and times of day in numbered styles. fmtdate and fmttime check the style, read the
 * clock and pass the fields on to fmtdatev and fmttimev, which do the writing and can be called
 * with fixed values. The text styles go through snprintf and put, which gives the end of the text,
 * so a caller can append there.
 */
#include "report/stamps.h"

#include "platform/clock.h"

#include <cstdio>

namespace {

const char* const MON[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                             "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
const char* const MONTH[12] = {"January",   "February", "March",    "April",
                               "May",       "June",     "July",     "August",
                               "September", "October",  "November", "December"};

// One decimal digit per half byte: 59 becomes 59h. Only 0 to 99 fit this form.
char bcd(int v)
{
    return static_cast<char>(((v / 10) << 4 | (v % 10)) & 0xFF);
}

// Up to 1999 the year less 1900; from 2000 on its last two digits.
int twodigits(int year)
{
    // 1995 gives 95 and 2007 gives 7; the two-digit formats add the leading zero.
    return year >= 2000 ? year % 100 : year - 1900;
}

// The longest text is a date such as September 30, 2024, with 18 characters.
constexpr int STAMPSIZE = 19; // the longest style and its terminator

// The end of what snprintf wrote, even where it had to cut.
char* put(char* buffer, int written)
{
    // snprintf gives the length it wanted, not what it stored: 25 still ends at offset 18, where
    // the terminator is. A negative result counts as nothing written.
    if (written < 0) written = 0;
    return buffer + (written < STAMPSIZE ? written : STAMPSIZE - 1);
}

} // namespace

// For the text styles b needs room for STAMPSIZE bytes, because that is the limit given to
// snprintf whatever the buffer's real size.
char* fmtdatev(char* b, int style, int year, int month, int day)
{
    int yy = twodigits(year);
    // A month outside 1 to 12 must not index the tables; the numeric styles still print it as
    // given.
    const char* mon = month >= 1 && month <= 12 ? MON[month - 1] : "???";
    const char* full = month >= 1 && month <= 12 ? MONTH[month - 1] : "???";
    switch (style) {
    case 0:
        b[0] = bcd(yy);
        b[1] = bcd(month);
        b[2] = bcd(day);
        return b + 3;
    case 1: return put(b, std::snprintf(b, STAMPSIZE, "%02d%02d%02d", yy, month, day));
    case 2: return put(b, std::snprintf(b, STAMPSIZE, "%02d/%02d/%02d", yy, month, day));
    case 3: return put(b, std::snprintf(b, STAMPSIZE, "%02d-%02d-%02d", yy, month, day));
    case 4: return put(b, std::snprintf(b, STAMPSIZE, "%s %d, %d", mon, day, year));
    case 5: return put(b, std::snprintf(b, STAMPSIZE, "%s %d, %d", full, day, year));
    case 6: return put(b, std::snprintf(b, STAMPSIZE, "%02d %s %02d", day, mon, yy));
    case 7: return put(b, std::snprintf(b, STAMPSIZE, "%02d %s %d", day, mon, year));
    default: return nullptr;
    }
}

char* fmttimev(char* b, int style, int hour, int minute, int second, int hundredths)
{
    const char* suffix = hour < 12 ? "AM" : "PM";
    // Hours 0 and 12 both show as 12, told apart by the suffix: 0 is 12 AM, 12 is 12 PM, 13 is 01
    // PM.
    int h12 = hour % 12 == 0 ? 12 : hour % 12;
    switch (style) {
    case 0:
        b[0] = bcd(hour);
        b[1] = bcd(minute);
        b[2] = bcd(second);
        b[3] = bcd(hundredths);
        return b + 4;
    case 1: return put(b, std::snprintf(b, STAMPSIZE, "%02d%02d%02d", hour, minute, second));
    case 2: return put(b, std::snprintf(b, STAMPSIZE, "%02d:%02d:%02d", hour, minute, second));
    case 3:
        return put(
            b, std::snprintf(b, STAMPSIZE, "%02d%02d%02d%02d", hour, minute, second, hundredths));
    case 4:
        return put(b, std::snprintf(b, STAMPSIZE, "%02d:%02d:%02d.%02d", hour, minute, second,
                                    hundredths));
    case 5: return put(b, std::snprintf(b, STAMPSIZE, "%02d:%02d", hour, minute));
    case 6:
        return put(b,
                   std::snprintf(b, STAMPSIZE, "%02d:%02d:%02d %s", h12, minute, second, suffix));
    case 7: return put(b, std::snprintf(b, STAMPSIZE, "%02d:%02d %s", h12, minute, suffix));
    default: return nullptr;
    }
}

char* fmtdate(char* buffer, int style)
{
    // Tested before the clock is read, so a refused style costs no clock call.
    if (style < 0 || style > 7) return nullptr;
    SysDate d;
    sysdate(d);
    return fmtdatev(buffer, style, d.year, d.month, d.day);
}

char* fmttime(char* buffer, int style)
{
    if (style < 0 || style > 7) return nullptr;
    SysTime t;
    systime(t);
    return fmttimev(buffer, style, t.hour, t.minute, t.second, t.hundredths);
}
