// The test run loop: the heading, a fresh start of the counters and the board,
// then packet after packet for a count or until the operator stops it, with the
// keyboard polled once after every packet.
#pragma once
#include <cstdint>

// count: packets to send, -1 until stopped; ask 1 runs the options dialog first.
void runtest(int16_t count, int16_t ask);

// One packet step: build, exchange, check when it came back, count it as sent.
void dopkt();

// Acts on the waiting key: 1 to stop the run ('x'), 2 to go on.
int dokey();
