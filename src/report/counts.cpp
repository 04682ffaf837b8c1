/*
 * Holds the one set of test counters and zeroes it whole.
 */
#include "report/counts.h"

ErrorCounts errcounts;

void clrcnt()
{
    errcounts = ErrorCounts{};
}
