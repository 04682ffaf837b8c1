// Texts the exerciser prints again and again, for building expected transcripts.
#pragma once
#include "support/harness.h"

#include "report/counts.h"

#include <cstdint>
#include <string>
#include <vector>

// The status report's counters; every one not named is 0.
struct Report {
    int32_t sent = 0;
    int16_t ringinit = 0;
    int32_t xmittotal = 0;
    int16_t refused = 0;
    int16_t timeout = 0;
    int16_t tbadfmt = 0;
    int16_t bytecnt = 0;
    int16_t tnotset = 0;
    int16_t tnotclr = 0;
    int32_t rcvtotal = 0;
    int16_t overrun = 0;
    int16_t oddbyte = 0;
    int16_t parity = 0;
    int16_t rbadfmt = 0;
    int16_t sizemis = 0;
    int16_t rnotset = 0;
    int16_t rnotclr = 0;
    int32_t dataerrs = 0;
    std::string mode = "normal";   // the words after "Mode: "
    uint16_t csr = 0x300;          // the CSR base port shown
    std::string stamp = STAMPTEXT; // the closing stamp line
};

// The status report as the operator reads it (with \n).
std::string report(const Report& r);

// The heading of a run, "\nBeginning test on " with its stamp and the key help.
std::string heading(const std::string& stamp = STAMPTEXT);

// The restart prompt after 'x' in a run until stopped.
extern const char* const RESTART;

// A masked stamp line, as maskstamps leaves it.
extern const char* const MASKEDSTAMP;

// The counters that are not 0, in the record's order, as "name=value" words.
std::string nonzero(const ErrorCounts& c);

// n words of the random generator started from seed, as a model of its own:
// s' = s * 261 + 13849 (s signed), output bits 6 to 21.
std::vector<uint16_t> generated(uint16_t seed, size_t n);

// The standard test's questions as shown when Enter answers each, with the
// default destination node defnode (in hex, as the prompt shows it).
std::string optionsdialog(const std::string& defnode);
