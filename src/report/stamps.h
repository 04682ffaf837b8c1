// Date and time stamps: the current date and time of day in one of eight styles
// each, written into a caller's buffer (19 characters are enough for any style).
#pragma once
#include <cstdint>

// Writes the date in style 0 to 7; gives a pointer to the terminator (just past
// the third byte for style 0, which writes three packed BCD bytes and no
// terminator), or null for any other style, writing nothing.
char* fmtdate(char* buffer, int style);

// The same for the time of day; style 0 writes four packed BCD bytes.
char* fmttime(char* buffer, int style);

// The formatting steps on fixed values.
char* fmtdatev(char* buffer, int style, int year, int month, int day);
char* fmttimev(char* buffer, int style, int hour, int minute, int second, int hundredths);
