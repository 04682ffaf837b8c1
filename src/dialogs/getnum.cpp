/*
 * Reads one operator line and converts its leading digits, stopping at the first character that
 * does not belong to the number.
 */
#include "dialogs/getnum.h"

#include "frontend/progend.h"
#include "platform/input.h"

namespace {

int hexdigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

int scandec(const char* text, int16_t& value)
{
    const char* p = text;
    bool negative = false;
    if (*p == '-') {
        negative = true;
        ++p;
    } else if (*p == '+') {
        ++p;
    }
    uint16_t v = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        v = static_cast<uint16_t>(v * 10u + static_cast<unsigned>(*p - '0'));
    // For "-5" v goes from 5 to FFFBh, which the signed cast reads as -5; "40000" comes out as
    // -25536.
    if (negative) v = static_cast<uint16_t>(0u - v);
    value = static_cast<int16_t>(v);
    return static_cast<int>(p - text);
}

int scanhex(const char* text, int16_t& value)
{
    const char* p = text;
    uint16_t v = 0;
    for (int d; (d = hexdigit(*p)) >= 0; ++p) v = static_cast<uint16_t>(v << 4 | d);
    value = static_cast<int16_t>(v);
    return static_cast<int>(p - text);
}

int16_t getnum(int base, int16_t dflt)
{
    char line[LINEMAX + 1];
    int got = readline(line);
    if (got < 0) safepoint();
    if (got <= 0) progend(0); // nothing can answer any more
    // Only an empty line takes the default. A line without a leading digit, such as one starting
    // with a blank, scans to 0 instead.
    if (line[0] == '\0') return dflt;
    int16_t value;
    if (base == 16)
        scanhex(line, value);
    else
        scandec(line, value);
    return value;
}
