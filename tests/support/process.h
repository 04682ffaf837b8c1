// Runs build/zm38 itself as a child process, through pipes or at a pseudo-terminal.
//
// Every child gets its own standard input (a pipe, or the pseudo-terminal), so the
// tests run the same with no terminal and no standard input, as in CI. Every run is
// bounded in time: the child is killed at its timeout and the result says so.
#pragma once
#include "support/transcripts.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <termios.h>
#include <vector>

struct ProcessResult {
    std::string out = {}; // standard output, every byte (up to outlimit)
    std::string err = {}; // standard error
    int status = -1; // exit status; 128 plus the signal for a child killed by one; -1 timed out
    int termsig = 0; // the signal that killed the child; 0 when it exited by itself
    bool guarded = false;   // the hang guard sent its SIGTERM
    bool signalled = false; // the signal of the options was sent
};

struct ProcessOptions {
    std::vector<std::string> args = {}; // after the program name
    std::string input = {};             // standard input, then end of file
    std::vector<std::string> env = {};  // "NAME=value" added to a clean ZM38_-free environment
    double timeout = 30;                // seconds before the child is killed
    // A command run in front of the program: valgrind and its flags.
    std::vector<std::string> prefix = {};
    bool keepinput = false; // standard input stays open after the input: no end of input
    // A signal sent once standard output shows signalat (at once when it is empty).
    int signal = 0;
    std::string signalat = {};
    int closeafter = 0; // the read end of standard output is closed after this many lines
    double guard = 0;   // the hang guard: SIGTERM after this many seconds; 0 for none
    // Standard output kept: its first outlimit bytes, the rest read and dropped; 0 keeps all.
    size_t outlimit = 0;
};

// Runs the program with piped standard input, output and error.
ProcessResult runbinary(const ProcessOptions& options);

// Runs several programs at once, at most jobs at a time; results in the same order.
std::vector<ProcessResult> runbinaries(const std::vector<ProcessOptions>& runs, int jobs);

// The terminal's mode a step of a pseudo-terminal run waits for.
enum class TermMode {
    any,  // whatever it is
    line, // ICANON and ECHO set: the program reads lines
    keys, // ICANON and ECHO cleared: the program polls single keys
};

// One step of a run at a pseudo-terminal: wait until the terminal has shown
// waitfor (after what the previous step waited for), delay seconds have passed
// since the previous step and the terminal is in mode; then type the bytes,
// then send the signal.
struct PtyStep {
    std::string waitfor = {};
    TermMode mode = TermMode::any;
    double delay = 0;
    std::string type = {};
    int signal = 0;
};

struct PtyResult {
    std::string out = {}; // everything the terminal showed, echo and its CRs included
    int status = -1;      // as in ProcessResult
    int termsig = 0;
    int steps = 0;                  // steps carried out before the end
    termios before = {};            // the terminal's settings when the program started
    termios after = {};             // and after it ended
    std::vector<termios> seen = {}; // at the moment of each step carried out
};

// Runs the program at a new pseudo-terminal (forkpty); options.input is typed at
// once, then the steps follow. Only args, input, env, timeout and prefix are used.
PtyResult runpty(const ProcessOptions& options, const std::vector<PtyStep>& steps);

// The settings a program must leave as it found them: modes and control characters.
bool samesettings(const termios& a, const termios& b);

// Output as a terminal shows it, compared by content: every CR dropped.
std::string screen(const std::string& text);

// A regular file that stands in for /dev/port: ZM38_PORTS=path makes each port
// access one byte at the offset of the port. Removed when it goes out of scope.
struct PortFile {
    explicit PortFile(size_t size = 0x380);
    ~PortFile();
    PortFile(const PortFile&) = delete;
    PortFile& operator=(const PortFile&) = delete;

    std::string env() const;       // "ZM38_PORTS=<path>"
    int byte(size_t offset) const; // the byte there now; -1 beyond the end of the file
    void set(size_t offset, uint8_t value);
    size_t size() const;
    std::string contents() const;

    std::string path;
};

// The heading of a run with its stamp masked as maskstamps does (the restart
// prompt RESTART and MASKEDSTAMP come from transcripts.h).
extern const std::string HEADING;

// The status report of a run without errors: sent packets, the mode's name
// ("normal", "digital loopback", "analog loopback"), CSR base 300, masked stamp.
std::string statusreport(uint32_t sent, std::string_view mode);
