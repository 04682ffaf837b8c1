// The random word table: 10000 pseudo-random words filled once before a test and
// handed out by a cursor, one slice per packet, so that a random packet costs one
// copy and not a generator step per word.
#pragma once
#include <cstdint>

constexpr int RANDWORDS = 10000;
constexpr int RANDEND = RANDWORDS - 1; // index of the last word; a fill runs up to it
constexpr int RANDTHRESH = 7900;       // a cursor beyond it sends the table back to its start

struct RandomTable {
    uint16_t words[RANDWORDS];
    int cursor;     // index of the next word to hand out
    int end;        // RANDEND once reset
    int threshold;  // RANDTHRESH once reset
    int16_t refill; // 0: start over with the same words; else refill from a new seed
};

extern RandomTable randtable;

// One generator step on state: the new state and the output word.
void randnext(uint16_t& state, uint16_t& out);

// Cursor to 0, end and threshold to their places.
void randreset();

// Fills from the cursor up to the end with the generator started from seed, then
// puts the cursor back to 0.
void randfill(uint16_t seed);

// Copies the next n words (0 to 1021) to destination and moves the cursor on;
// beyond the threshold the table starts over, refilled first if refill is set.
void randcopy(uint16_t* destination, uint16_t n);

// Hundredths of a second since midnight, modulo 65536.
uint16_t timeseed();
