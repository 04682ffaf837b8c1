// The ZM38_SIM parser over arbitrary strings: either a message of one of the
// three forms, naming the word, key or value of the text that is wrong, or
// settings as a model of the rules reads them; never a crash. A valid setting
// then drives one packet exchange on the board it gives, and a message must fit
// (truncated) into a small buffer without a byte written beyond it.
#include "harness.h"

#include "adapter/adapter.h"
#include "engine/exchange.h"
#include "engine/packet.h"
#include "frontend/testparams.h"
#include "sim/simboard.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

const char* const PREFIX = "zm38: ZM38_SIM: ";

bool blank(char c)
{
    return c == ' ' || c == '\t';
}

// A number of the whole text in base 16 or 10, at most max.
bool number(const std::string& text, int base, uint64_t max, uint64_t& out)
{
    if (text.empty()) return false;
    uint64_t v = 0;
    for (char c : text) {
        int d = c >= '0' && c <= '9' ? c - '0' : -1;
        if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
        if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
        if (d < 0) return false;
        v = v * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
        if (v > max) return false;
    }
    out = v;
    return true;
}

// The settings model: gives "" and fills set, or the message.
std::string model(const std::string& text, SimSettings& set)
{
    simdefaults(set);
    size_t p = 0;
    for (;;) {
        while (p < text.size() && blank(text[p])) ++p;
        if (p == text.size()) return "";
        size_t start = p;
        while (p < text.size() && !blank(text[p])) ++p;
        std::string word = text.substr(start, p - start);
        size_t eq = word.find('=');
        if (eq == std::string::npos) return std::string(PREFIX) + "bad setting: " + word;
        std::string key = word.substr(0, eq), value = word.substr(eq + 1);
        std::string bad = std::string(PREFIX) + "bad value for " + key + ": " + value;
        uint64_t n, m;
        if (key == "ring") {
            bool nodes[256] = {};
            for (size_t q = 0; !value.empty();) {
                size_t comma = value.find(',', q);
                if (!number(value.substr(q, comma - q), 16, 0xFF, n)) return bad;
                nodes[n] = true;
                if (comma == std::string::npos) break;
                q = comma + 1;
            }
            std::memcpy(set.ring, nodes, sizeof nodes);
        } else if (key == "stuck0" || key == "stuck1") {
            size_t colon = value.find(':');
            if (colon == std::string::npos || !number(value.substr(0, colon), 16, 7, n) ||
                !number(value.substr(colon + 1), 16, 0xFF, m))
                return bad;
            uint8_t* masks = key == "stuck0" ? set.stuck0 : set.stuck1;
            masks[n] = static_cast<uint8_t>(masks[n] | m);
        } else if (key == "base" || key == "node" || key == "rxmax" || key == "txmax" ||
                   key == "rxskip") {
            uint64_t max = key == "base" ? 0xFFFF : key == "node" ? 0xFF : 0xFFF;
            if (!number(value, 16, max, n)) return bad;
            if (key == "base") set.base = static_cast<uint16_t>(n);
            if (key == "node") set.node = static_cast<uint8_t>(n);
            if (key == "rxmax") set.rxmax = static_cast<uint16_t>(n);
            if (key == "txmax") set.txmax = static_cast<uint16_t>(n);
            if (key == "rxskip") set.rxskip = static_cast<int32_t>(n);
        } else if (key == "latency") {
            if (!number(value, 10, 0xFFFFFFFF, n)) return bad;
            set.latency = static_cast<uint32_t>(n);
        } else {
            int f = 0;
            while (f < NFAULTS && key != simfaultnames[f]) ++f;
            if (f == NFAULTS) return std::string(PREFIX) + "unknown key: " + key;
            if (!number(value, 10, 0xFFFFFFFF, n) || n == 0) return bad;
            set.period[f] = static_cast<uint32_t>(n);
        }
    }
}

bool same(const SimSettings& a, const SimSettings& b)
{
    return a.base == b.base && a.node == b.node &&
           std::memcmp(a.ring, b.ring, sizeof a.ring) == 0 && a.latency == b.latency &&
           a.rxmax == b.rxmax && a.txmax == b.txmax && a.rxskip == b.rxskip &&
           std::memcmp(a.stuck0, b.stuck0, sizeof a.stuck0) == 0 &&
           std::memcmp(a.stuck1, b.stuck1, sizeof a.stuck1) == 0 &&
           std::memcmp(a.period, b.period, sizeof a.period) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The environment holds no NUL: the text ends at the first one.
    std::string text(reinterpret_cast<const char*>(data), size);
    text = text.c_str();

    SimSettings got;
    simdefaults(got);
    char message[512];
    std::memset(message, 0x55, sizeof message);
    int result = simparse(text.c_str(), got, message, sizeof message);
    SimSettings want;
    std::string wantmessage = model(text, want);
    if (result != 0 && result != 1) fuzzfail("simparse gave neither 0 nor 1");
    if (result == 1) {
        if (std::memchr(message, 0, sizeof message) == nullptr) fuzzfail("message not terminated");
        std::string shown = message;
        if (shown.compare(0, std::strlen(PREFIX), PREFIX) != 0)
            fuzzfail("message does not start with \"zm38: ZM38_SIM: \"");
        std::string cut = wantmessage.substr(0, sizeof message - 1);
        if (shown != cut) fuzzfail(("message differs from the rules: " + shown).c_str());
        // The same message, cut, into a buffer of a few bytes, with nothing beyond.
        size_t small = 1 + size % 24;
        std::unique_ptr<char[]> tiny(new char[small]);
        SimSettings again;
        simdefaults(again);
        simparse(text.c_str(), again, tiny.get(), small);
        if (wantmessage.compare(0, small - 1, tiny.get()) != 0 ||
            std::strlen(tiny.get()) != std::min(small - 1, wantmessage.size()))
            fuzzfail("a small buffer holds other than the message cut");
        return 0;
    }
    if (!wantmessage.empty()) fuzzfail(("accepted a bad setting: " + wantmessage).c_str());
    if (!same(got, want)) fuzzfail("the settings differ from the rules");

    // A valid board: one exchange of a few words on it, in normal mode to itself.
    fuzzreset();
    simpoweron(simboard, got);
    csrbase = got.base;
    testparams.modebits = MODE2 | MODE1;
    testparams.dstnode = got.node;
    uint16_t words = static_cast<uint16_t>(size % 64);
    uint16_t pattern = static_cast<uint16_t>(size * 0x9E37u);
    mkpkt(txbuf, words, 0, testparams.sizestate, pattern, 2);
    int status = fuzzrun([&] { xchgpkt(txbuf, rxbuf, words); });
    if (status != -1) fuzzfail("an exchange ended the program");
    return 0;
}
