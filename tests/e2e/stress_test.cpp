// Seeded random scripts fed to build/zm38 through pipes: answers, keys, junk,
// long lines, CRs, NULs and Ctrl-Z, under various command lines. Each run must
// end by itself at the end of its input (status 0) or, when a run until stopped
// outlives its input, by the hang guard's SIGTERM (status 143); it must never
// crash or print on stderr. On a port file RCSR must then hold exitrcsr (81h, as
// start-up reads a zero byte) and nothing outside the board's eight ports may
// have been written. The same scripts also run on the simulated board with
// faults, where the runs get packets back and the data checks run.
#include "support/harness.h"
#include "support/process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <thread>

namespace {

constexpr int PORTSCRIPTS = 50;
constexpr int SIMSCRIPTS = 30;
constexpr double GUARD = 1.0; // seconds before the hang guard's SIGTERM
constexpr size_t OUTLIMIT =
    65536; // bytes of output kept: a run failing every packet prints megabytes

// A small generator of our own, so that a seed gives the same script everywhere.
struct Rng {
    uint64_t state;
    uint32_t next()
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<uint32_t>(state >> 33);
    }
    uint32_t below(uint32_t n) { return next() % n; }
    template <typename T> const T& pick(const std::vector<T>& items)
    {
        return items[below(static_cast<uint32_t>(items.size()))];
    }
};

const std::vector<std::vector<std::string>> ARGS = {
    {},           {},     {},          {},          {"/A"},       {"/M"},
    {"/A", "/M"}, {"12"}, {"/M", "5"}, {"/T", "4"}, {"/T", "20"}, {"/t", "99"},
};

// Answers for every prompt there is; none reads as 8 (see movesbase).
const std::vector<std::string> ANSWERS = {
    "",     "0",     "1",     "2",   "3",   "4",  "7",  "9",   "10",    "11",    "12", "13",
    "20",   "21",    "22",    "23",  "30",  "31", "32", "33",  "90",    "91",    "92", "93",
    "94",   "98",    "99",    "100", "101", "-1", "-2", "255", "ff",    "2A",    "FF", "1021",
    "1022", "65535", "32767", "x",   "abc", " ",  "+5", "--5", "12abc", "0x300",
};

const std::vector<std::string> KEYS = {"x", "s", "r", "X", "S", "R", "q", " ", "z"};

std::string junk(Rng& rng, size_t length)
{
    static const std::string chars =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ !?/.,;:-+_=()[]<>@#$%^&*";
    std::string text;
    for (size_t i = 0; i < length; ++i)
        text += chars[rng.below(static_cast<uint32_t>(chars.size()))];
    return text;
}

std::string script(Rng& rng)
{
    std::string text;
    int items = 1 + static_cast<int>(rng.below(12));
    for (int i = 0; i < items; ++i) {
        switch (rng.below(20)) {
        case 0: text += junk(rng, 100 + rng.below(200)) + "\n"; break; // longer than a line keeps
        case 1: text += rng.pick(ANSWERS) + "\r\n"; break;
        case 2: text += rng.pick(ANSWERS) + std::string(1, '\0') + junk(rng, 3) + "\n"; break;
        case 3: text += junk(rng, 1 + rng.below(10)) + "\n"; break;
        case 4:
            if (rng.below(4) == 0) text += '\x1a'; // the end of the input, for good
            break;
        case 5:
        case 6:
        case 7:
        case 8: text += rng.pick(KEYS); break; // a key for a run, or the start of a line
        default: text += rng.pick(ANSWERS) + "\n"; break;
        }
    }
    if (rng.below(5) == 0 && !text.empty() && text.back() == '\n')
        text.pop_back(); // a last line without LF
    return text;
}

// Could any line the program reads from this script select test 8, which moves
// the board and its exitrcsr elsewhere? Keys taken by a run can start a line
// anywhere, so every tail of every line counts, read as the console reads it.
bool movesbase(const std::string& text)
{
    size_t start = 0;
    while (start <= text.size()) {
        size_t nl = text.find('\n', start);
        std::string line =
            text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        for (size_t from = 0; from < line.size(); ++from) {
            std::string shown;
            for (size_t i = from; i < line.size() && line[i] != '\0'; ++i)
                if (line[i] != '\r') shown += line[i];
            size_t p = 0;
            bool negative = false;
            if (p < shown.size() && (shown[p] == '-' || shown[p] == '+'))
                negative = shown[p++] == '-';
            uint16_t v = 0;
            for (; p < shown.size() && shown[p] >= '0' && shown[p] <= '9'; ++p)
                v = static_cast<uint16_t>(v * 10 + (shown[p] - '0'));
            if (negative) v = static_cast<uint16_t>(0u - v);
            if (v == 8) return true;
        }
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return false;
}

std::string shown(const std::string& bytes)
{
    std::string text;
    for (unsigned char c : bytes) {
        if (c == '\n')
            text += "\\n";
        else if (c == '\r')
            text += "\\r";
        else if (c < 0x20 || c >= 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            text += hex;
        } else
            text += static_cast<char>(c);
    }
    return text;
}

std::string argline(const std::vector<std::string>& args)
{
    std::string line;
    for (const std::string& a : args) line += " " + a;
    return line;
}

int jobs()
{
    unsigned n = std::thread::hardware_concurrency();
    return static_cast<int>(std::clamp(n, 2u, 8u));
}

void expectended(const ProcessResult& r, const std::string& what)
{
    EXPECT_EQ(r.termsig, 0) << what << "killed by signal " << r.termsig;
    if (r.guarded)
        EXPECT_TRUE(r.status == 143 || r.status == 0)
            << what << "status " << r.status << " after the guard";
    else
        EXPECT_EQ(r.status, 0) << what << "did not end by itself with 0";
    EXPECT_EQ(r.err, "") << what;
    EXPECT_EQ(r.out.substr(0, crlf(BANNER).size()), crlf(BANNER)) << what;
}

TEST(Stress, RandomScriptsOnPortFile)
{
    std::vector<std::unique_ptr<PortFile>> files;
    std::vector<ProcessOptions> runs;
    std::vector<std::string> what;
    for (int seed = 1; seed <= PORTSCRIPTS; ++seed) {
        Rng rng{static_cast<uint64_t>(seed)};
        std::vector<std::string> args = rng.pick(ARGS);
        std::string input;
        do input = script(rng);
        while (movesbase(input));
        files.push_back(std::make_unique<PortFile>());
        runs.push_back({.args = args,
                        .input = input,
                        .env = {files.back()->env()},
                        .timeout = GUARD + 20,
                        .guard = GUARD,
                        .outlimit = OUTLIMIT});
        what.push_back("seed " + std::to_string(seed) + ": zm38" + argline(args) + " <<< \"" +
                       shown(input) + "\": ");
    }
    std::vector<ProcessResult> results = runbinaries(runs, jobs());
    int guarded = 0;
    for (size_t i = 0; i < results.size(); ++i) {
        expectended(results[i], what[i]);
        guarded += results[i].guarded ? 1 : 0;
        std::string ports = files[i]->contents();
        ASSERT_EQ(ports.size(), 0x380u) << what[i];
        EXPECT_EQ(static_cast<uint8_t>(ports[0x300]), 0x81)
            << what[i] << "RCSR does not hold exitrcsr";
        for (size_t p = 0; p < ports.size(); ++p) {
            if (p >= 0x300 && p <= 0x307) continue;
            ASSERT_EQ(ports[p], '\0') << what[i] << "port " << std::hex << p << " written";
        }
    }
    // The scripts must exercise both ends; a generator that lost one would pass idly.
    EXPECT_GT(guarded, 0);
    EXPECT_LT(guarded, PORTSCRIPTS);
}

const std::vector<std::string> FAULTS = {
    "noarm", "txshort", "rnok",    "nostart", "hang", "refuse", "tmo",     "tbadf",  "txend",
    "drop",  "parity",  "overrun", "rbadf",   "odd",  "short",  "rxstall", "corrupt"};

TEST(Stress, RandomScriptsOnSimulatedBoardWithFaults)
{
    std::vector<ProcessOptions> runs;
    std::vector<std::string> what;
    for (int seed = 1001; seed < 1001 + SIMSCRIPTS; ++seed) {
        Rng rng{static_cast<uint64_t>(seed)};
        std::vector<std::string> args = rng.pick(ARGS);
        std::string sim;
        for (uint32_t f = rng.below(4); f > 0; --f)
            sim += rng.pick(FAULTS) + "=" + std::to_string(1 + rng.below(40)) + " ";
        std::string input = script(rng);
        if (rng.below(3) == 0)
            input = "8\n" + std::string(rng.below(2) == 0 ? "320" : "378") + "\n" + input;
        runs.push_back({.args = args,
                        .input = input,
                        .env = {"ZM38_SIM=" + sim},
                        .timeout = GUARD + 20,
                        .guard = GUARD,
                        .outlimit = OUTLIMIT});
        what.push_back("seed " + std::to_string(seed) + ": ZM38_SIM=\"" + sim + "\" zm38" +
                       argline(args) + " <<< \"" + shown(input) + "\": ");
    }
    std::vector<ProcessResult> results = runbinaries(runs, jobs());
    for (size_t i = 0; i < results.size(); ++i) expectended(results[i], what[i]);
}

} // namespace
