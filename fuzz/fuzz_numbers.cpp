// Number entry over arbitrary input: scandec and scanhex on every line and on the
// raw bytes, and getnum (with single keys in between, which share its input
// buffer) against a model of the line rules: carriage returns dropped, a NUL
// ending the text, 99 characters kept, a Ctrl-Z ending the input, a last line
// without a line feed still a line, and the end of input ending the program.
//
// The first byte chooses where keys are taken between the lines; the rest is the
// input.
#include "harness.h"

#include "dialogs/getnum.h"
#include "platform/input.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr unsigned char CTRLZ = 0x1A;

// The forms of getnum in use, and two bases that still read decimal.
struct Form {
    int base;
    int16_t dflt;
};
constexpr Form FORMS[] = {{10, 0}, {16, 0}, {10, 2}, {10, 3}, {16, 0x2A}, {8, 0}, {2, 5}};
constexpr size_t NFORMS = sizeof FORMS / sizeof FORMS[0];

// Values wrap modulo 65536.
int16_t wrap(uint32_t v)
{
    v &= 0xFFFF;
    return static_cast<int16_t>(v >= 0x8000 ? static_cast<int32_t>(v) - 0x10000
                                            : static_cast<int32_t>(v));
}

int modeldec(const char* s, int16_t& value)
{
    int i = 0;
    bool negative = s[0] == '-';
    if (s[0] == '-' || s[0] == '+') i = 1;
    uint32_t v = 0;
    for (; s[i] >= '0' && s[i] <= '9'; ++i)
        v = (v * 10 + static_cast<uint32_t>(s[i] - '0')) % 65536;
    value = wrap(negative ? 65536 - v : v);
    return i;
}

int modelhex(const char* s, int16_t& value)
{
    int i = 0;
    uint32_t v = 0;
    for (;; ++i) {
        const char* digits = "0123456789abcdef";
        char c = s[i] >= 'A' && s[i] <= 'F' ? static_cast<char>(s[i] - 'A' + 'a') : s[i];
        const char* d = c != '\0' ? std::strchr(digits, c) : nullptr;
        if (d == nullptr) break;
        v = (v << 4 | static_cast<uint32_t>(d - digits)) & 0xFFFF;
    }
    value = wrap(v);
    return i;
}

// Both parsers on text, against the models.
void checkscans(const char* text)
{
    int16_t got = 0x5A5A, want;
    int used = scandec(text, got);
    int wantused = modeldec(text, want);
    if (used != wantused || got != want) fuzzfail("scandec differs from the decimal rules");
    got = 0x5A5A;
    used = scanhex(text, got);
    wantused = modelhex(text, want);
    if (used != wantused || got != want) fuzzfail("scanhex differs from the hexadecimal rules");
}

// The input as the model reads it: bytes up to the first Ctrl-Z.
struct Model {
    const uint8_t* bytes;
    size_t end;
    size_t pos;
};

// The next line, or false when the input has ended before any byte of a line.
bool modelline(Model& m, std::string& line)
{
    if (m.pos == m.end) return false;
    line.clear();
    bool cut = false;
    while (m.pos < m.end) {
        uint8_t c = m.bytes[m.pos++];
        if (c == '\n') break;
        if (c == '\r') continue;
        if (c == '\0') cut = true;
        if (!cut && line.size() < static_cast<size_t>(LINEMAX)) line += static_cast<char>(c);
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    uint8_t keyplan = data[0];
    const uint8_t* bytes = data + 1;
    size_t n = size - 1;

    // The raw bytes as one terminated string, then every line by itself.
    std::string raw(reinterpret_cast<const char*>(bytes), n);
    checkscans(raw.c_str());

    const void* z = std::memchr(bytes, CTRLZ, n);
    Model m = {bytes,
               z != nullptr ? static_cast<size_t>(static_cast<const uint8_t*>(z) - bytes) : n, 0};
    fuzzreset();
    fuzzinput(bytes, n);
    int steps = 0;
    bool atend = false; // the model has no line left for the getnum under way
    int status = fuzzrun([&] {
        for (;; ++steps) {
            // Bit i of the plan: a key before the line of step i (mod 8); step 7 is always a line.
            if (steps % 8 != 7 && (keyplan >> (steps % 8) & 1) != 0) {
                bool waiting = keywaiting();
                if (waiting != (m.pos < m.end)) fuzzfail("keywaiting differs from the input left");
                int key = keyread();
                int want = waiting ? m.bytes[m.pos++] : -1;
                if (key != want) fuzzfail("keyread took another byte than the next one");
                continue;
            }
            const Form& form = FORMS[static_cast<size_t>(steps) % NFORMS];
            std::string line;
            bool any = modelline(m, line);
            atend = !any;
            int16_t got = getnum(form.base, form.dflt);
            if (!any) fuzzfail("getnum gave a number after the input had ended");
            checkscans(line.c_str());
            int16_t want;
            if (line.empty())
                want = form.dflt;
            else if (form.base == 16)
                modelhex(line.c_str(), want);
            else
                modeldec(line.c_str(), want);
            if (got != want) {
                char what[160];
                std::snprintf(what, sizeof what, "getnum(%d, %d) gave %d, the line reads %d",
                              form.base, form.dflt, got, want);
                fuzzfail(what);
            }
        }
    });
    if (status != 0) fuzzfail("the end of input did not end the program with status 0");
    if (!atend) fuzzfail("the program ended while a line was still to be read");
    return 0;
}
