/*
 * Formats text into one buffer and hands it in blocks to a sink, by default descriptor 1.
 * conprintf walks the format and put stores the bytes; conflush empties the buffer when it is
 * nearly full, after each print in immediate mode, or on request. The first sink error stays in
 * writeerror, which stops later output and supplies the exit status. Standard error lines bypass
 * this buffer.
 */
#include "platform/console.h"

#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <unistd.h>

namespace {

constexpr size_t OUTSIZE = 8192;

char outbuf[OUTSIZE];
size_t outlen = 0;
bool immediate = false; // every print reaches the sink at once
int writeerror = 0;     // errno of the first failed write; output is dropped after it
bool errorreported = false;
ErrorSink errorsink = nullptr;

int fdsink(const char* data, size_t size)
{
    while (size > 0) {
        ssize_t n = write(1, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        // A write may take fewer bytes than asked, so the rest goes round again.
        data += n;
        size -= static_cast<size_t>(n);
    }
    return 0;
}

OutputSink sink = fdsink;

void put(char c)
{
    // Room for two bytes is checked so that a CR LF pair is not split: at 8191 bytes held, the
    // buffer is flushed first.
    if (outlen + 2 > OUTSIZE) conflush();
    if (c == '\n') outbuf[outlen++] = '\r';
    outbuf[outlen++] = c;
}

void puttext(const char* text, int width)
{
    int len = static_cast<int>(std::strlen(text));
    for (int i = len; i < width; ++i) put(' ');
    for (int i = 0; i < len; ++i) put(text[i]);
}

// Digits of value in base 10 or 16 (upper case), padded to width.
void putnumber(uint32_t value, bool negative, unsigned base, int width, bool zeros)
{
    // Digits arrive lowest first and are printed backwards. A 32-bit value needs at most 10 of
    // them, and the do loop gives 0 its one digit.
    char digits[16];
    int n = 0;
    do {
        digits[n++] = "0123456789ABCDEF"[value % base];
        value /= base;
    } while (value != 0);
    // The sign counts towards the width: -5 at width 4 prints as -005 with zeros, or as two spaces
    // and -5 without.
    int len = n + (negative ? 1 : 0);
    if (!zeros)
        for (int i = len; i < width; ++i) put(' ');
    if (negative) put('-');
    if (zeros)
        for (int i = len; i < width; ++i) put('0');
    while (n > 0) put(digits[--n]);
}

void format(const char* f, va_list args)
{
    for (; *f != '\0'; ++f) {
        if (*f != '%') {
            put(*f);
            continue;
        }
        ++f;
        bool zeros = false;
        if (*f == '0') {
            zeros = true;
            ++f;
        }
        int width = 0;
        while (*f >= '0' && *f <= '9') width = width * 10 + (*f++ - '0');
        bool wide = false;
        if (*f == 'l') {
            wide = true;
            ++f;
        }
        switch (*f) {
        case 'd': {
            // Without l only 16 bits count: 40000 prints as -25536 with %d and as 40000 with %ld.
            int32_t v = wide ? static_cast<int32_t>(va_arg(args, long))
                             : static_cast<int16_t>(va_arg(args, int));
            // Negated as unsigned because -2147483648 has no positive int32_t counterpart.
            uint32_t magnitude = v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
            putnumber(magnitude, v < 0, 10, width, zeros);
            break;
        }
        case 'x':
        case 'X': {
            uint32_t v = wide ? static_cast<uint32_t>(va_arg(args, unsigned long))
                              : static_cast<uint16_t>(va_arg(args, unsigned));
            putnumber(v, false, 16, width, zeros);
            break;
        }
        case 's': {
            const char* s = va_arg(args, const char*);
            puttext(s != nullptr ? s : "", width);
            break;
        }
        case 'c': put(static_cast<char>(va_arg(args, int))); break;
        case '%': put('%'); break;
        // A format ending in a lone % stops here, before the loop could step past the terminator.
        case '\0': return;
        default: // not a conversion of this system: shown as it stands
            put('%');
            put(*f);
            break;
        }
    }
}

} // namespace

void conprintf(const char* f, ...)
{
    va_list args;
    va_start(args, f);
    format(f, args);
    va_end(args);
    if (immediate) conflush();
}

void conflush()
{
    if (outlen == 0) return;
    size_t n = outlen;
    // Emptied even when the output has failed, since put relies on having room after a flush.
    outlen = 0;
    if (writeerror != 0) return; // nothing more reaches a failed output
    writeerror = sink(outbuf, n);
}

void consolesetup()
{
    sink = fdsink;
    immediate = isatty(1) != 0;
}

void setoutputsink(OutputSink s, bool now)
{
    sink = s != nullptr ? s : fdsink;
    immediate = now;
}

int outputfailure()
{
    if (writeerror == 0) return 0;
    // 141 is 128 plus 13, the status a shell shows for a program ended by SIGPIPE.
    return writeerror == EPIPE ? 141 : 1;
}

void reportwriteerror()
{
    if (writeerror == 0 || writeerror == EPIPE || errorreported) return;
    errorreported = true;
    char text[160] = "zm38: write error: ";
    std::strncat(text, std::strerror(writeerror), sizeof text - std::strlen(text) - 1);
    errprint(text);
}

void errprint(const char* message)
{
    if (errorsink != nullptr) {
        errorsink(message);
        return;
    }
    size_t len = std::strlen(message);
    char line[512];
    // Longer text is cut to 511 bytes so that the line feed still fits.
    if (len > sizeof line - 1) len = sizeof line - 1;
    std::memcpy(line, message, len);
    line[len] = '\n';
    ssize_t written = write(2, line, len + 1);
    (void)written; // nothing more can be told when standard error fails too
}

void seterrorsink(ErrorSink s)
{
    errorsink = s;
}

void consolereset()
{
    // The sink and the immediate setting stay as they were.
    outlen = 0;
    writeerror = 0;
    errorreported = false;
}
