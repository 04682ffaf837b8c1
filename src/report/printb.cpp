/*
 * Prints a register value as digits, then the names of its set bits, driven by a byte table. The
 * first table byte gives the base; the entries after it are walked in table order, which is
 * therefore the order of the names.
 */
#include "report/printb.h"

#include "platform/console.h"

#include <cstring>

// Most significant bit first, the order in which the names print.
const char rcsrbits[] = "\x10"
                        "\x08RINT\x07RINTEN\x06OVR\x05PERR\x04RBADF\x03MODE2\x02MODE1\x01"
                        "COPYR";
// ORIGR stands apart like COPYR above, where a C right after \x01 would be read as part of the hex
// escape.
const char tcsrbits[] = "\x10"
                        "\x08TINT\x07TINTEN\x06RNOK\x05INITR\x04TMO\x03TBADF\x02REFUSE\x01"
                        "ORIGR";

void printb(uint16_t value, const char* table)
{
    auto p = reinterpret_cast<const unsigned char*>(table);
    unsigned base = *p++;
    if (base == 8 || base == 10 || base == 16) {
        char digits[8];
        int n = 0;
        uint16_t v = value;
        // Digits come out lowest first and are reversed below; the test at the end gives 0 its one
        // digit.
        do {
            digits[n++] = "0123456789abcdef"[v % base];
            v = static_cast<uint16_t>(v / base);
        } while (v != 0);
        char text[9];
        for (int i = 0; i < n; ++i) text[i] = digits[n - 1 - i];
        text[n] = '\0';
        conprintf("%s%s", text, base == 16 ? "hex" : base == 8 ? "octal" : "");
    } else {
        conprintf("Error: printb - Illegal base\r\n"); // no digits: no base to write them in
    }
    if (value == 0) return;
    conprintf(" - ");
    bool any = false;
    while (*p != 0) {
        unsigned bit = *p++;
        // A name runs to the first byte not above a space: the next bit number or the closing 0.
        const unsigned char* name = p;
        while (*p > ' ') ++p;
        // Bit 7 tests 40h, so 44h in tcsrbits gives <TINTEN,TBADF>.
        if ((value & (1u << (bit - 1))) == 0) continue;
        char text[32];
        size_t len = static_cast<size_t>(p - name) < sizeof text - 1 ? static_cast<size_t>(p - name)
                                                                     : sizeof text - 1;
        std::memcpy(text, name, len);
        text[len] = '\0';
        conprintf("%c%s", any ? ',' : '<', text);
        any = true;
    }
    if (any) conprintf(">");
}
