// Every way the program ends goes through quit: the terminal's own settings come
// back, the output is flushed, and the exit hook hands the status to the system.
// Tests and fuzzers replace the hook so that they get control back instead.
#pragma once

using ExitHook = void (*)(int status);

extern ExitHook exithook; // must not return; the default exits the process

// Restores the terminal, flushes the output and ends with status. A failed final
// flush turns a status of 0 into that of the write error.
[[noreturn]] void quit(int status);

// Prints message and a line feed on standard error, then quit(1).
[[noreturn]] void failexit(const char* message);

// Status of an end that is waiting for the next safe point: 128 plus the signal
// number, 1 for a write error on the output; 0 when none is waiting.
int pendingend();

// Asks for an end at the next safe point, as a signal does (used by harnesses
// to bound a run that would never stop).
void requestend(int status);
