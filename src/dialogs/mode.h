// Operating mode and CSR base port selection.
#pragma once
#include <cstdint>

// 0 normal, 1 digital loopback, 2 analog loopback: sets modebits and gives 0; any
// other number gives 1 and changes nothing.
int setmode(int16_t mode);

// The one-shot mode prompt: stores the low 8 bits of the answer in mode, then
// setmode with the whole answer.
int askmode(uint8_t& mode);

// Test 8: moves the program to another CSR base port, a multiple of 8 from 300h
// to 378h; 0 (or an empty answer) keeps the port.
void setcsr();
