// Console output: one formatted print for all of the system's output.
// Every "\n" goes out as CR LF; %x, %lx and %04x print upper-case digits; %d and
// %x take 16-bit values, %ld and %lx 32-bit values. Output to a terminal is
// written at once; redirected output is buffered and flushed before each wait
// for a line of input, after each status report and on every way the program ends.
#pragma once
#include <cstddef>

// Formats and prints. Conversions: %d %x %X %s %c %% with an optional 0 flag,
// a width and an l (32-bit) length. %d and %x take int, %ld and %lx take long.
void conprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Hands the buffered output to the sink.
void conflush();

// Where output bytes go. A sink gives 0, or the errno value of a failed write.
using OutputSink = int (*)(const char* data, size_t size);

// Sends output to standard output, written at once when it is a terminal.
void consolesetup();

// Sends output to sink; immediate makes every print reach it at once.
void setoutputsink(OutputSink sink, bool immediate);

// 0 while output works; 141 after a broken pipe, 1 after any other write error.
int outputfailure();

// Prints "zm38: write error: <reason>" on standard error once, after a write
// error that was not a broken pipe.
void reportwriteerror();

// One line on standard error, with a plain line feed.
void errprint(const char* message);

// Where standard error lines go; null restores standard error itself.
using ErrorSink = void (*)(const char* line);
void seterrorsink(ErrorSink sink);

// Drops buffered output and forgets a write error (between test cases).
void consolereset();
