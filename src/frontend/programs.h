// The packet test programs: each loads the test settings, prepares the random
// word table where it sends random data, sets the mode and runs the run loop.
#pragma once
#include <cstdint>

// Runs packet test number (0, 10 to 13, 20 to 23, 30 to 33, 90 to 94); gives 0.
int16_t pkttest(int16_t number);
