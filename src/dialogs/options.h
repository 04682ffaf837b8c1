// The standard test options dialog: each step stores its answers and gives 0 to
// go on or 1 when the operator typed an out-of-range value to abort. Every answer
// is stored before its range test.
#pragma once
#include <cstdint>

// Destination node, hexadecimal, the default destination as default.
int asknode();

// Packet size in words (stored minus one in size and state) and its transformation.
int asksize(uint16_t& size, int16_t& transformation, uint16_t& state);

// Initial pattern, its transformation, and for random data the refill choice; the
// random table is then filled from the initial pattern.
int askpat(uint16_t& pattern, int16_t& transformation, uint16_t& initial);
