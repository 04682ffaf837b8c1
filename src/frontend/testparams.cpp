/*
 * Holds the one settings record and resets it by assigning a freshly initialised one.
 */
#include "frontend/testparams.h"

TestParams testparams;

void testparamsreset()
{
    testparams = TestParams{};
}
