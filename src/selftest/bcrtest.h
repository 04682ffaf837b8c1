// Test 4: the byte count register test. Walking ones through each byte count
// port, then each count cleared and moved on one data byte at a time. Nothing is
// sent on the ring; RCSR and TCSR are not touched.
#pragma once
#include <cstdint>

enum BcrDirection { RECEIVE, TRANSMIT };

void bcrtest();

// Writes 1, 2, 4 ... up to the top bit of width and reads each back (masked to
// width). Gives 0, or 1 at the first bit that did not read back.
int walkbits(uint16_t port, int width);

// Clears the count, then moves one byte at a time through the data port, checking
// after each that the count went up by one. Gives 0, or 1 at the first wrong count.
int bcrcount(uint16_t high, uint16_t low, uint16_t data, BcrDirection direction);

// The 12-bit count: the high port's low nibble, then the low port.
uint16_t readbcr(uint16_t high, uint16_t low);
