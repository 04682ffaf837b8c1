/*
 * Both calls take a full reading through one helper, from the hook when one is set, and drop the
 * half they do not need.
 */
#include "platform/clock.h"

#include <ctime>

ClockHook clockhook = nullptr;

namespace {

void now(SysDate& date, SysTime& time)
{
    if (clockhook != nullptr) {
        clockhook(date, time);
        return;
    }
    timespec ts = {};
    clock_gettime(CLOCK_REALTIME, &ts);
    tm local = {};
    localtime_r(&ts.tv_sec, &local);
    // tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
    date.year = static_cast<int16_t>(local.tm_year + 1900);
    date.month = static_cast<int16_t>(local.tm_mon + 1);
    date.day = static_cast<int16_t>(local.tm_mday);
    time.hour = static_cast<int16_t>(local.tm_hour);
    time.minute = static_cast<int16_t>(local.tm_min);
    time.second = static_cast<int16_t>(local.tm_sec > 59 ? 59 : local.tm_sec); // a leap second
    // One hundredth is 10000000 ns, so 999999999 gives 99.
    time.hundredths = static_cast<int16_t>(ts.tv_nsec / 10000000);
}

} // namespace

void sysdate(SysDate& date)
{
    SysTime unused;
    now(date, unused);
}

void systime(SysTime& time)
{
    SysDate unused;
    now(unused, time);
}
