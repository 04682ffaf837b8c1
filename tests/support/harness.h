// Test harness: runs the exerciser in-process with scripted input, captured
// output, a fixed clock and the program's end turned into an exception, and
// helpers to compare whole transcripts.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Thrown by the exit hook when the program ends.
struct ProgramEnded {
    int status;
};

// The fixed clock of in-process runs: 31 December 1987, 23:05:09.07.
extern const char* const STAMPTEXT; // " DEC 31, 1987  23:05:09.07 \n", the stamp line

// Resets every record, then sets up the simulated board with sim (ZM38_SIM words;
// null for the defaults), the fixed clock, captured output and the exit hook.
// Input is empty until setinput.
void harnessreset(const char* sim = nullptr);

// Scripted standard input for what runs next (kept by the harness).
void setinput(const std::string& bytes);

// Everything printed on standard output so far, and on standard error.
std::string& output();
std::string& errors();

// Runs the program from start-up (the RCSR read) with args after the program
// name; gives the exit status. Fails the test if the program returned.
int runprogram(const std::vector<std::string>& args, const std::string& input);

// Runs body (a part of the program) until it returns or the program ends; gives
// -1 when it returned, else the exit status.
template <typename F> int runpart(F body)
{
    try {
        body();
    } catch (const ProgramEnded& end) {
        return end.status;
    }
    return -1;
}

// Expected text as the operator reads it: every \n becomes CR LF.
std::string crlf(const std::string& text);

// Every date and time stamp (" MMM d, yyyy  hh:mm:ss.hh ") becomes " <stamp> ".
std::string maskstamps(const std::string& text);

// The banner and the prompt of the prompt loop, as printed (with \n).
extern const char* const BANNER;
extern const char* const PROMPT;

// Sets the clock of in-process runs (hundredths included).
void setclock(int year, int month, int day, int hour, int minute, int second, int hundredths);
