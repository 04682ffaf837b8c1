/*
 * Produces pseudo-random words with a linear congruential step and hands them out in slices from
 * the shared table.
 */
#include "engine/random.h"

#include "platform/clock.h"

#include <cstring>

RandomTable randtable;

void randnext(uint16_t& state, uint16_t& out)
{
    int32_t s = static_cast<int16_t>(state); // signed: the sign reaches into the output
    // From state 1, t is 14110, which becomes the new state, and the output is 14110 >> 6 = 220.
    int32_t t = s * 261 + 13849;
    state = static_cast<uint16_t>(t);
    out = static_cast<uint16_t>(t >> 6);
}

void randreset()
{
    randtable.cursor = 0;
    randtable.end = RANDEND;
    randtable.threshold = RANDTHRESH;
}

void randfill(uint16_t seed)
{
    uint16_t state = seed;
    for (; randtable.cursor <= randtable.end; ++randtable.cursor)
        randnext(state, randtable.words[randtable.cursor]);
    randtable.cursor = 0;
}

void randcopy(uint16_t* destination, uint16_t n)
{
    std::memcpy(destination, randtable.words + randtable.cursor, n * sizeof(uint16_t));
    randtable.cursor += n;
    // The threshold leaves room for the largest slice: from cursor 7900, 1021 words end at 8921,
    // still inside the table.
    if (randtable.cursor <= randtable.threshold) return;
    if (randtable.refill != 0) {
        uint16_t seed = randtable.words[randtable.cursor]; // read before it is overwritten
        randtable.cursor = 0;
        randfill(seed);
    }
    randtable.cursor = 0;
}

uint16_t timeseed()
{
    SysTime t;
    systime(t);
    // One o'clock gives 360000, which the cast below reduces to 32320.
    int32_t hundredths = t.hour * 360000 + t.minute * 6000 + t.second * 100 + t.hundredths;
    return static_cast<uint16_t>(hundredths);
}
