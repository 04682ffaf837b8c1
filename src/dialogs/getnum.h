// Number entry: every number the operator types goes through getnum. Values are
// 16-bit two's complement; accumulation, negation and shifting wrap mod 65536.
#pragma once
#include <cstdint>

// Reads one line; an empty line gives dflt, otherwise the line is read in hex for
// base 16 and in decimal for every other base. Whatever follows the number is
// ignored. When the input has ended the program ends the way test 100 does.
int16_t getnum(int base = 10, int16_t dflt = 0);

// Decimal: an optional '-' or '+', then digits; blanks are not skipped. Stores the
// value (0 without digits) and gives the characters used, the sign included.
int scandec(const char* text, int16_t& value);

// Hexadecimal digits only: no sign, no 0x. Stores the value and gives the
// characters used.
int scanhex(const char* text, int16_t& value);
