/*
 * Leads each ending through quit to the exit hook; a signal or a requested end waits as a pending
 * signal number until pendingend is asked.
 */
#include "platform/ending.h"

#include "platform/console.h"
#include "platform/input.h"
#include "platform/signals.h"

#include <cstdlib>
#include <unistd.h>

namespace {

[[noreturn]] void processexit(int status)
{
    _exit(status);
}

} // namespace

ExitHook exithook = processexit;

void quit(int status)
{
    restoreterminal();
    conflush();
    // Asked after the flush, because that last write may be the one that fails.
    int failed = outputfailure();
    if (failed != 0 && status == 0) status = failed;
    reportwriteerror();
    exithook(status);
    _exit(status); // a hook that returns still ends the program
}

void failexit(const char* message)
{
    errprint(message);
    quit(1);
}

int pendingend()
{
    int sig = pendingsignal();
    if (sig != 0) return 128 + sig;
    return outputfailure();
}

void requestend(int status)
{
    // 130 becomes signal 2; 128 or less becomes 15, which pendingend gives as 143.
    setpendingsignal(status > 128 ? status - 128 : 15);
}
