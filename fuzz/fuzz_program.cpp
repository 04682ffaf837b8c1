// The whole program in-process over arbitrary scripted input: from start-up with
// no arguments, through the prompt loop and whatever tests the bytes choose, to
// its end. A run until stopped is ended after a few hundred exchanges the way a
// signal ends it. Every run must end with status 0 (the end of its input, test
// 100 or the restart prompt's answer) or 143 (the bound), with exitrcsr the last
// value written, to RCSR at the CSR base port in use.
//
// An input that starts with '#' gives the simulated board's settings on its first
// line (ZM38_SIM words, so that faults can strike); the rest is standard input.
#include "harness.h"

#include "frontend/startup.h"

#include <cstring>
#include <string>

namespace {

constexpr uint32_t EXCHANGES = 200;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string sim;
    size_t skip = 0;
    if (size > 0 && data[0] == '#') {
        const void* lf = std::memchr(data, '\n', size);
        skip =
            lf != nullptr ? static_cast<size_t>(static_cast<const uint8_t*>(lf) - data) + 1 : size;
        sim.assign(reinterpret_cast<const char*>(data) + 1, skip - 1);
        sim = sim.c_str(); // the environment holds no NUL
        if (!sim.empty() && sim.back() == '\n') sim.pop_back();
    }
    if (fuzzreset(sim.empty() ? nullptr : sim.c_str()) != 0) return 0; // not a board to run on
    fuzzinput(data + skip, size - skip);
    fuzzbound(EXCHANGES);
    char name[] = "zm38";
    char* argv[] = {name, nullptr};
    int status = fuzzrun([&] { frontmain(1, argv); });
    fuzzcheckend(status);
    return 0;
}
