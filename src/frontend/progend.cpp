/*
 * Writes the saved exit value to RCSR before quitting; safepoint takes the same path for a waiting
 * end.
 */
#include "frontend/progend.h"

#include "adapter/adapter.h"
#include "frontend/testparams.h"
#include "platform/ending.h"
#include "platform/ports.h"

void progend(int status)
{
    wrport(csrbase + RCSR, testparams.exitrcsr);
    quit(status);
}

void safepoint()
{
    int status = pendingend();
    if (status != 0) progend(status);
}
