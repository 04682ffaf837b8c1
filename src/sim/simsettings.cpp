/*
 * Reads the settings text as blank-separated key=value words and applies them one by one to a
 * SimSettings. simparse cuts out each word and splits it at its first equals sign, setkey finds
 * the key and hands the value to the matching parser, and the result code decides the message. The
 * text is never copied: keys and values are passed as ranges, which are not null-terminated.
 * Parsing stops at the first error, and words before it have by then changed set.
 */
#include "sim/simboard.h"

#include <cstdio>
#include <cstring>

namespace {

int hexdigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A hexadecimal number of the whole text from begin to end, at most max.
bool parsehex(const char* begin, const char* end, uint32_t max, uint32_t& out)
{
    // An empty range is refused here, so "ring=4," fails on the nothing after its comma.
    if (begin == end) return false;
    uint32_t v = 0;
    for (const char* p = begin; p < end; ++p) {
        int d = hexdigit(*p);
        if (d < 0) return false;
        v = v * 16 + static_cast<uint32_t>(d);
        // Checked after each digit, so v is at most max before the next multiplication; with the
        // callers' limits, up to FFFF, it cannot overflow 32 bits.
        if (v > max) return false;
    }
    out = v;
    return true;
}

// A decimal number of the whole text, at most max.
bool parsedec(const char* begin, const char* end, uint32_t max, uint32_t& out)
{
    if (begin == end) return false;
    // 64 bits, because a v just within the 32-bit maximum may still be multiplied by ten before it
    // is compared.
    uint64_t v = 0;
    for (const char* p = begin; p < end; ++p) {
        if (*p < '0' || *p > '9') return false;
        v = v * 10 + static_cast<uint64_t>(*p - '0');
        if (v > max) return false;
    }
    out = static_cast<uint32_t>(v);
    return true;
}

bool parsering(const char* begin, const char* end, bool (&ring)[256])
{
    // Stations are collected apart and copied only when the whole list is good, so a bad list
    // leaves ring unchanged. The copy replaces the defaults: "ring=7" leaves 7 alone, and an empty
    // value leaves no stations.
    bool nodes[256] = {};
    if (begin != end) {
        for (const char* p = begin;;) {
            const char* comma =
                static_cast<const char*>(std::memchr(p, ',', static_cast<size_t>(end - p)));
            const char* stop = comma != nullptr ? comma : end;
            uint32_t node;
            if (!parsehex(p, stop, 0xFF, node)) return false;
            nodes[node] = true;
            if (comma == nullptr) break;
            p = comma + 1;
        }
    }
    std::memcpy(ring, nodes, sizeof nodes);
    return true;
}

// "O:M": port offset 0 to 7 and a mask up to FF; masks add up. Where stuck0 and
// stuck1 name the same bit, stuck1 wins because reads apply it last.
bool parsestuck(const char* begin, const char* end, uint8_t (&masks)[8])
{
    const char* colon =
        static_cast<const char*>(std::memchr(begin, ':', static_cast<size_t>(end - begin)));
    uint32_t offset, mask;
    // The limit of 7 keeps the index inside masks. "1:03" followed by "1:04" in a later word gives
    // mask 07 for offset 1.
    if (colon == nullptr || !parsehex(begin, colon, 7, offset) ||
        !parsehex(colon + 1, end, 0xFF, mask))
        return false;
    masks[offset] = static_cast<uint8_t>(masks[offset] | mask);
    return true;
}

constexpr uint32_t MAXDEC = 0xFFFFFFFFu;

// Sets one key; gives 0, 1 for an unknown key, 2 for a bad value.
int setkey(const char* key, size_t keylen, const char* v, const char* vend, SimSettings& set)
{
    auto is = [&](const char* name) {
        // The lengths are compared first, since key runs on into the equals sign and the value;
        // this also keeps a mere prefix from matching.
        return std::strlen(name) == keylen && std::memcmp(name, key, keylen) == 0;
    };
    uint32_t n;
    if (is("ring")) return parsering(v, vend, set.ring) ? 0 : 2;
    if (is("stuck0")) return parsestuck(v, vend, set.stuck0) ? 0 : 2;
    if (is("stuck1")) return parsestuck(v, vend, set.stuck1) ? 0 : 2;
    if (is("base")) {
        if (!parsehex(v, vend, 0xFFFF, n)) return 2;
        set.base = static_cast<uint16_t>(n);
        return 0;
    }
    if (is("node")) {
        if (!parsehex(v, vend, 0xFF, n)) return 2;
        set.node = static_cast<uint8_t>(n);
        return 0;
    }
    // The limit FFF keeps these within the 12-bit counts, so rxnext cannot index past the receive
    // buffer.
    if (is("rxmax") || is("txmax") || is("rxskip")) {
        if (!parsehex(v, vend, 0xFFF, n)) return 2;
        if (is("rxmax"))
            set.rxmax = static_cast<uint16_t>(n);
        else if (is("txmax"))
            set.txmax = static_cast<uint16_t>(n);
        else
            set.rxskip = static_cast<int32_t>(n);
        return 0;
    }
    if (is("latency")) {
        if (!parsedec(v, vend, MAXDEC, n)) return 2;
        set.latency = n;
        return 0;
    }
    for (int f = 0; f < NFAULTS; ++f) {
        if (!is(simfaultnames[f])) continue;
        // A period of 0 is refused; a fault is left off by not naming it.
        if (!parsedec(v, vend, MAXDEC, n) || n == 0) return 2;
        set.period[f] = n;
        return 0;
    }
    return 1;
}

bool blank(char c)
{
    return c == ' ' || c == '\t';
}

} // namespace

// A key given twice takes its last value, except that stuck0 and stuck1 gather bits. On success
// message is not written.
int simparse(const char* text, SimSettings& set, char* message, size_t size)
{
    if (text == nullptr) return 0;
    const char* p = text;
    for (;;) {
        while (blank(*p)) ++p;
        if (*p == '\0') return 0;
        const char* word = p;
        while (*p != '\0' && !blank(*p)) ++p;
        // An int, as the precision of %.*s requires.
        int len = static_cast<int>(p - word);
        // The search ends with the word, so an equals sign in a later word is not taken for this
        // one.
        const char* eq = static_cast<const char*>(std::memchr(word, '=', static_cast<size_t>(len)));
        if (eq == nullptr) {
            std::snprintf(message, size, "zm38: ZM38_SIM: bad setting: %.*s", len, word);
            return 1;
        }
        // A word such as "=5" has an empty key, which matches no name and is reported as unknown.
        int keylen = static_cast<int>(eq - word);
        int valuelen = static_cast<int>(p - eq - 1);
        // An empty value fails every parser but that of ring.
        int result = setkey(word, static_cast<size_t>(keylen), eq + 1, p, set);
        if (result == 1) {
            std::snprintf(message, size, "zm38: ZM38_SIM: unknown key: %.*s", keylen, word);
            return 1;
        }
        if (result == 2) {
            std::snprintf(message, size, "zm38: ZM38_SIM: bad value for %.*s: %.*s", keylen, word,
                          valuelen, eq + 1);
            return 1;
        }
    }
}
