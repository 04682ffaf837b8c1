// Date and time of day from the system clock, in local time (TZ is honoured).
#pragma once
#include <cstdint>

struct SysDate {
    int16_t year;  // full year
    int16_t month; // 1 to 12
    int16_t day;   // 1 to 31
};

struct SysTime {
    int16_t hour;       // 0 to 23
    int16_t minute;     // 0 to 59
    int16_t second;     // 0 to 59
    int16_t hundredths; // 0 to 99, the sub-second part
};

void sysdate(SysDate& date);
void systime(SysTime& time);

// Replaces the system clock (tests); null restores it.
using ClockHook = void (*)(SysDate& date, SysTime& time);
extern ClockHook clockhook;
