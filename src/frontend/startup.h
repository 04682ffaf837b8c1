// Start-up, the command line, the flag sequences and the prompt loop.
#pragma once
#include <cstdint>

// The whole program: signals, standard descriptors, the port backend from
// ZM38_PORTS (and the simulated board from ZM38_SIM), then frontmain.
[[noreturn]] void zm38main(int argc, char** argv);

// From the first RCSR read on: reads the arguments, then runs the flag sequence
// or the prompt loop. Ends only through the program's ends.
[[noreturn]] void frontmain(int argc, char** argv);

// The banner printed before every prompt and at the head of every flag sequence.
void banner();

// The usage text of the "?" argument.
void usage();

// The mode prompt of the /M flag sequences: asks until the answer is 0 to 2.
int16_t getmode();
