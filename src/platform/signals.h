// Signals: SIGINT, SIGTERM, SIGHUP and SIGPIPE end the program at the next safe
// point (after the packet exchange in progress, or at once while it waits for
// input). Their handlers only note the signal; nothing is done inside them.
#pragma once
#include <csignal>

// Installs the handlers, without SA_RESTART so that a wait for input is broken.
void installsignals();

// The first ending signal received, 0 when none.
int pendingsignal();

// Notes an ending signal as if it had arrived; 0 forgets it.
void setpendingsignal(int sig);

// The set of ending signals, for the wait for input.
void endsignals(sigset_t* set);
