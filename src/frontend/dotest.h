// The test dispatcher: the one place that turns a test number into action.
#pragma once
#include <cstdint>

// Runs test number. Gives 1 when the caller's prompt is to come back at once
// (help texts, an illegal number, a failed node query) and 0 when a test ran or
// was abandoned. Test 100 does not come back.
int16_t dotest(int16_t number);

// The two help texts, tests 98 and 99.
void prdesc();
void prmenu();
