// Console input: one input buffer shared by line input and single keys, so that
// nothing typed or scripted is lost or reordered between the two.
//
// At a terminal, lines are read as the terminal edits them, with echo; the first
// key test of a run switches to single keys without echo (only ICANON and ECHO
// cleared) until the next line is read. From a file or a pipe, a key is waiting
// when a byte can be read now without waiting. A Ctrl-Z byte in redirected input
// ends the input for good; so does the end of the file, and at a terminal the
// end-of-file key at the start of a line.
#pragma once
#include <cstddef>
#include <poll.h>
#include <signal.h>
#include <sys/types.h>

constexpr int LINEMAX = 99; // characters a line keeps; the rest up to the line feed is dropped

// Reads one line into line (LINEMAX characters and the terminator): carriage
// returns dropped, a NUL ending the text, the line feed not kept. Gives 1 for a
// line, 0 when the input has ended before any character of a line, -1 when an
// end of the program is waiting (a signal, or a write error on the output).
int readline(char* line);

// Is a key waiting? Never waits. At a terminal this is one system call.
bool keywaiting();

// Takes the waiting key, without echo; -1 when none is waiting.
int keyread();

// Has the input ended for good (and is nothing left in the buffer)?
bool inputended();

// Decides whether standard input is a terminal; call once at start.
void inputsetup();

// Gives the terminal back its own settings (on every way the program ends).
void restoreterminal();

// For the job-control handlers: give the terminal its settings while stopped,
// and single keys back afterwards if a run was polling. Safe in a handler.
void terminalsuspend();
void terminalresume();

// The system calls the input makes, replaceable so that tests can script the
// input and count the calls.
struct InputSys {
    ssize_t (*read)(int fd, void* buffer, size_t size);
    int (*poll)(pollfd* fds, nfds_t count, int timeout);
    int (*ppoll)(pollfd* fds, nfds_t count, const timespec* timeout, const sigset_t* mask);
    bool terminal; // standard input is a terminal
};

extern InputSys inputsys;
extern const InputSys systeminput; // the real calls on descriptor 0

// Empties the buffer and forgets the end of input (between test cases).
void inputreset();
