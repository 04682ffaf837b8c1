// The clock: date and time of day from the system clock in local time, with TZ
// honoured, and hundredths as the sub-second part.
#include "platform/clock.h"
#include "support/harness.h"

#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <string>

namespace {

class SystemClock : public ::testing::Test {
  protected:
    void SetUp() override
    {
        harnessreset();
        const char* tz = std::getenv("TZ");
        hadtz = tz != nullptr;
        if (hadtz) oldtz = tz;
        clockhook = nullptr; // the real clock, not the harness's fixed one
    }
    void TearDown() override
    {
        if (hadtz)
            setenv("TZ", oldtz.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
        harnessreset();
    }
    void zone(const char* tz)
    {
        setenv("TZ", tz, 1);
        tzset();
    }
    bool hadtz = false;
    std::string oldtz;
};

struct Reading {
    SysDate date;
    SysTime time;
    timespec before;
    timespec after;
};

// Reads the clock between two readings of the system's own, until all fall in one
// second (a second boundary between them is retried).
Reading readclock()
{
    Reading r{};
    for (int tries = 0; tries < 100; ++tries) {
        clock_gettime(CLOCK_REALTIME, &r.before);
        sysdate(r.date);
        systime(r.time);
        clock_gettime(CLOCK_REALTIME, &r.after);
        if (r.before.tv_sec == r.after.tv_sec) break;
    }
    return r;
}

// The clock against the UTC time of the same second shifted by offset seconds.
void expectzone(const Reading& r, long offset)
{
    time_t shifted = r.before.tv_sec + offset;
    tm want = {};
    gmtime_r(&shifted, &want);
    EXPECT_EQ(r.date.year, want.tm_year + 1900);
    EXPECT_EQ(r.date.month, want.tm_mon + 1);
    EXPECT_EQ(r.date.day, want.tm_mday);
    EXPECT_EQ(r.time.hour, want.tm_hour);
    EXPECT_EQ(r.time.minute, want.tm_min);
    EXPECT_EQ(r.time.second, want.tm_sec > 59 ? 59 : want.tm_sec);
}

struct ZoneCase {
    const char* tz;
    long offset; // seconds east of UTC
};

class SystemClockZones : public SystemClock, public ::testing::WithParamInterface<ZoneCase> {};

TEST_P(SystemClockZones, LocalTimeOfTheZone)
{
    zone(GetParam().tz);
    Reading r = readclock();
    ASSERT_EQ(r.before.tv_sec, r.after.tv_sec);
    expectzone(r, GetParam().offset);
}

INSTANTIATE_TEST_SUITE_P(TZ, SystemClockZones,
                         ::testing::Values(ZoneCase{"UTC0", 0}, ZoneCase{"EST5", -5 * 3600},
                                           ZoneCase{"XYZ-13", 13 * 3600},
                                           ZoneCase{"IST-5:30", 5 * 3600 + 30 * 60},
                                           ZoneCase{"NPT-5:45", 5 * 3600 + 45 * 60},
                                           ZoneCase{"ABC11", -11 * 3600}));

TEST_F(SystemClock, HundredthsAreTheSubSecondPart)
{
    zone("UTC0");
    for (int i = 0; i < 200; ++i) {
        Reading r = readclock();
        ASSERT_EQ(r.before.tv_sec, r.after.tv_sec);
        EXPECT_GE(r.time.hundredths, r.before.tv_nsec / 10000000);
        EXPECT_LE(r.time.hundredths, r.after.tv_nsec / 10000000);
        EXPECT_GE(r.time.hundredths, 0);
        EXPECT_LE(r.time.hundredths, 99);
    }
}

} // namespace
