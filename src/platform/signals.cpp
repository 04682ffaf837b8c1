#include "platform/signals.h"

#include "platform/input.h"

#include <cerrno>

namespace {

volatile sig_atomic_t pending = 0;

void onend(int sig)
{
    if (pending == 0) pending = sig;
}

void handle(int sig, void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    sigaction(sig, &action, nullptr);
}

// The terminal gets its own settings back before the program stops ...
void onstop(int)
{
    int saved = errno;
    terminalsuspend();
    handle(SIGTSTP, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(SIGTSTP);
    handle(SIGTSTP, onstop);
    terminalresume(); // also when the stop was dropped: a session leader is not stopped
    errno = saved;
}

// ... and single keys come back when it goes on, if a run was polling.
void oncontinue(int)
{
    int saved = errno;
    terminalresume();
    errno = saved;
}

} // namespace

void installsignals()
{
    handle(SIGINT, onend);
    handle(SIGTERM, onend);
    handle(SIGHUP, onend);
    handle(SIGPIPE, onend);
    handle(SIGTSTP, onstop);
    handle(SIGCONT, oncontinue);
}

int pendingsignal()
{
    return pending;
}

void setpendingsignal(int sig)
{
    pending = sig;
}

void endsignals(sigset_t* set)
{
    sigemptyset(set);
    sigaddset(set, SIGINT);
    sigaddset(set, SIGTERM);
    sigaddset(set, SIGHUP);
    sigaddset(set, SIGPIPE);
}
