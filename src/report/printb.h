// Named-bit printer: a register value in its table's base, then the names of the
// bits that are set, as in 8ahex - <RINT,RBADF,MODE1>.
#pragma once
#include <cstdint>

// A bit-name table: the base (8, 10 or 16), then per bit its number counted from 1
// for the least significant bit directly followed by its name, then a 0 byte.
extern const char rcsrbits[];
extern const char tcsrbits[];

// Prints value through the console; no line end. The only place that prints
// hexadecimal digits in lower case.
void printb(uint16_t value, const char* table);
