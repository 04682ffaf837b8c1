// Sets the simulated board up from the ZM38_SIM settings at start.
#pragma once
#include <cstddef>

// Parses text (null or empty: the defaults) and powers the board on with it.
// Gives 0, or 1 with the message for standard error in message.
int simsetup(const char* text, char* message, size_t size);
