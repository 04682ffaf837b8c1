// The command line over arbitrary argument lists. Reading the arguments may end
// the program in three ways only, each touching nothing on the board beyond the
// RCSR read of start-up: "?" prints the usage text (status 0), a bad flag and a
// bad combination print their two lines (status 1). Every other list runs a flag
// sequence, which starts with the banner and ends at the end of its input, through
// test 100, or through the bound on exchanges (status 143), with exitrcsr the
// last value written, to RCSR.
//
// Input: the first byte gives the number of arguments (mod 9); the arguments
// follow, each ended by a NUL; what follows the last one is standard input.
#include "harness.h"

#include "frontend/startup.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr size_t MAXINPUT = 4096;  // input bytes for the run
constexpr uint32_t EXCHANGES = 50; // then the run is ended as by SIGTERM

const char* const USAGE = "Usage: ZM38 [/A] [/M] [node]\n"
                          "        Where: /A = send packets to self\n"
                          "               /M = prompt for mode to run test in\n"
                          "               node = destination node for packets (hex)\n"
                          "Note: The /A and node flags can not be used together\n\n";
const char* const HELP = "Type ZM38 ? for Help\n";

enum Outcome { USAGETEXT, BADFLAG, BADCOMBINATION, SEQUENCE };

bool ishex(char c)
{
    return std::strchr("0123456789abcdefABCDEF", c) != nullptr && c != '\0';
}

// What reading the arguments must lead to; bad is the bad flag.
Outcome expected(const std::vector<std::string>& args, std::string& bad)
{
    bool a = false, node = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg.size() >= 2 && arg[0] == '/') {
            char letter = arg[1] >= 'a' && arg[1] <= 'z' ? static_cast<char>(arg[1] - 32) : arg[1];
            if (letter == 'A') a = true;
            if (letter == 'T') ++i; // takes the next argument as its value, if there is one
            if (letter == 'A' || letter == 'M' || letter == 'T') continue;
        } else if (!arg.empty() && ishex(arg[0])) {
            node = true;
            continue;
        }
        if (!arg.empty() && arg[0] == '?') return USAGETEXT;
        bad = arg;
        return BADFLAG;
    }
    return a && node ? BADCOMBINATION : SEQUENCE;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    size_t count = data[0] % 9;
    std::vector<std::string> args;
    size_t pos = 1;
    while (args.size() < count && pos <= size) {
        const void* nul = std::memchr(data + pos, 0, size - pos);
        size_t stop =
            nul != nullptr ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - data) : size;
        args.emplace_back(reinterpret_cast<const char*>(data + pos), stop - pos);
        pos = stop + 1;
    }
    if (pos > size) pos = size;
    size_t inputsize = std::min(size - pos, MAXINPUT);

    fuzzreset();
    fuzzinput(data + pos, inputsize);
    fuzzbound(EXCHANGES);
    std::vector<std::string> words = {"zm38"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    int status = fuzzrun([&] { frontmain(static_cast<int>(words.size()), argv.data()); });

    std::string bad;
    Outcome want = expected(args, bad);
    const std::string& out = fuzzoutput();
    switch (want) {
    case USAGETEXT:
        if (status != 0) fuzzfail("\"?\" did not end with status 0");
        if (out != fuzzcrlf(USAGE)) fuzzfail("\"?\" printed other than the usage text");
        break;
    case BADFLAG:
        if (status != 1) fuzzfail("a bad flag did not end with status 1");
        if (out != fuzzcrlf("\aBad flag: " + bad + "\n" + HELP))
            fuzzfail("a bad flag printed other than its two lines");
        break;
    case BADCOMBINATION:
        if (status != 1) fuzzfail("a bad combination did not end with status 1");
        if (out != fuzzcrlf(std::string("\aBad combination of flags\n") + HELP))
            fuzzfail("a bad combination printed other than its two lines");
        break;
    case SEQUENCE: {
        std::string banner = fuzzcrlf(FUZZBANNER);
        if (out.compare(0, banner.size(), banner) != 0)
            fuzzfail("a flag sequence did not start with the banner");
        fuzzcheckend(status);
        return 0;
    }
    }
    if (fuzzwrites() != 0) fuzzfail("reading the arguments wrote to the board");
    return 0;
}
