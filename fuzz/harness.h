// In-process runs for the fuzz targets: the program's end turned into an
// exception, scripted input, output kept in memory (bounded), a fixed clock, a
// port backend that passes every access to the simulated board and notes the
// last write, and a bound on exchanges that ends a run the way a signal does.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Thrown by the exit hook when the program ends.
struct FuzzEnded {
    int status;
};

constexpr size_t OUTKEEP = 65536; // output bytes kept for the checks; the rest is only counted

// Every record back to its start, the simulated board set up from sim (null: the
// defaults), the hooks above installed, no input, no bound. Gives 0, or 1 when
// sim is not a valid setting.
int fuzzreset(const char* sim = nullptr);

// Scripted standard input: a copy of size bytes of data.
void fuzzinput(const uint8_t* data, size_t size);

// The first OUTKEEP bytes of the output, and the number of bytes printed.
const std::string& fuzzoutput();
size_t fuzzprinted();

// After this many exchanges the run is asked to end with status 143, as SIGTERM
// does; 0 sets no bound.
void fuzzbound(uint32_t exchanges);
uint32_t fuzzexchanges(); // exchanges begun since fuzzreset (RCSR written with COPYR)
bool fuzzbounded();       // the bound was reached

// Port writes since fuzzreset, and the last of them.
struct PortWrite {
    uint16_t port;
    uint8_t value;
};
uint32_t fuzzwrites();
PortWrite fuzzlastwrite();

// Runs body until it returns (-1) or the program ends (its exit status).
template <typename F> int fuzzrun(F body)
{
    try {
        body();
    } catch (const FuzzEnded& end) {
        return end.status;
    }
    return -1;
}

// The checks of every end after start-up: status 0 (the end of the input, test
// 100, the restart prompt's answer) or 143 (only through the bound; a run ended
// at 0 may have reached the bound only with the exit's own write of RCSR), and
// exitrcsr the last value written, to RCSR at the CSR base port in use.
void fuzzcheckend(int status);

// A broken rule: prints what and the output's tail on standard error, then aborts
// so that libFuzzer keeps the input as a crash.
[[noreturn]] void fuzzfail(const char* what);

// Expected text as the program prints it: every \n becomes CR LF.
std::string fuzzcrlf(const std::string& text);

// The banner of the prompt loop and the flag sequences, as printed (with \n).
extern const char* const FUZZBANNER;
