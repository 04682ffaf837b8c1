/*
 * Parses into local settings first, so a bad word leaves simboard as it was.
 */
#include "sim/simsetup.h"

#include "sim/simboard.h"

int simsetup(const char* text, char* message, size_t size)
{
    SimSettings set;
    simdefaults(set);
    if (simparse(text, set, message, size) != 0) return 1;
    simpoweron(simboard, set);
    return 0;
}
