/*
 * Asks for the parameters of a standard test, one group per function, and stores them in
 * testparams, randtable or the caller's variables. A result of 1 tells the caller to drop the
 * remaining questions.
 */
#include "dialogs/options.h"

#include "dialogs/getnum.h"
#include "engine/packet.h"
#include "engine/random.h"
#include "frontend/testparams.h"
#include "platform/console.h"

int asknode()
{
    conprintf("\nStandard test: select test options,");
    conprintf(" select illegal value (too large) to abort\n");
    conprintf("Enter destination node address (usually local) [%x]: ", testparams.defnode);
    uint16_t node = static_cast<uint16_t>(getnum(16, static_cast<int16_t>(testparams.defnode)));
    // The unsigned type makes FFFFh count as 65535, so it aborts too. dstnode keeps its former
    // value on an abort.
    if (node > 0xFF) return 1;
    testparams.dstnode = static_cast<uint8_t>(node);
    return 0;
}

int asksize(uint16_t& size, int16_t& transformation, uint16_t& state)
{
    conprintf("Enter packet size in words (0 to %d.) [0]: ", MAXDATA);
    int16_t words = getnum();
    size = static_cast<uint16_t>(words);
    if (words < 0 || words > MAXDATA) return 1;
    // An entry of 10 stores 9, and with the increment transformation mkpkt adds one before
    // building, so the first packet has 10 words. For random sizes the same number is the
    // generator's starting state.
    size = state = static_cast<uint16_t>(words - 1);
    conprintf("Select packet size transformation ");
    conprintf("(0=none, 1=increment, 2=random) [2]: ");
    transformation = getnum(10, 2);
    return transformation < 0 || transformation > 2 ? 1 : 0;
}

int askpat(uint16_t& pattern, int16_t& transformation, uint16_t& initial)
{
    conprintf("Select initial pattern for packet pattern generator (hex) [0]: ");
    pattern = initial = static_cast<uint16_t>(getnum(16));
    conprintf("Pattern transformation");
    conprintf(" (0=None; 1=Rotate; 2=Increment; 3=Random) [3]: ");
    transformation = getnum(10, 3);
    if (transformation < 0 || transformation > 3) return 1;
    if (transformation != 3) return 0;
    conprintf("Do you wish to:\n");
    conprintf("   0: Use the same random numbers repeatedly (faster)\n");
    conprintf("   1: Refill the random numbers when used up (slower)\n");
    conprintf("Choose 0 or 1 [0]: ");
    randtable.refill = getnum();
    if (randtable.refill < 0 || randtable.refill > 1) return 1;
    // randfill starts at the cursor and stops at the end index, so both must be set before it
    // runs.
    randreset();
    randfill(initial); // the same initial pattern always gives the same random data
    return 0;
}
