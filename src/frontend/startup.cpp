/*
 * Turns the command line into flag bits and runs the matching test sequence, or a prompt that
 * takes test numbers. zm38main prepares signals, descriptors, input, output and ports, then
 * frontmain saves the RCSR value for the exit, reads the arguments and repeats runflags without
 * end. The sequences call tests through dotest and hand them values such as pretest, loopcnt and
 * defnode in testparams. Control leaves the loop through test 100, a quit or a safe point.
 */
#include "frontend/startup.h"

#include "adapter/adapter.h"
#include "dialogs/getnum.h"
#include "frontend/dotest.h"
#include "frontend/progend.h"
#include "frontend/testparams.h"
#include "platform/console.h"
#include "platform/ending.h"
#include "platform/input.h"
#include "platform/ports.h"
#include "platform/signals.h"
#include "sim/simsetup.h"

#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

const char* const PROGNAME = "ZM38";
const char* const RULE =
    "---------------------------------------------------------------------------";

// Flag value bits gathered from the command line.
constexpr int FLAGA = 1; // "/A": send packets to self
constexpr int FLAGM = 2; // "/M": prompt for the mode
constexpr int FLAGN = 4; // a destination node number

char upper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

[[noreturn]] void badflag(const char* arg)
{
    conprintf("\aBad flag: %s\n", arg);
    conprintf("Type %s ? for Help\n", PROGNAME);
    quit(1);
}

// Tries an argument as a slash flag, then as a hex node, then as a question mark. Only the letter
// after the slash counts, in either case, and an unknown letter goes on to badflag without the hex
// test.
int readargs(int argc, char** argv)
{
    int flags = 0;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (arg[0] == '/') {
            char letter = upper(arg[1]);
            if (letter == 'M') {
                flags |= FLAGM;
                continue;
            }
            if (letter == 'A') {
                flags |= FLAGA;
                continue;
            }
            if (letter == 'T') {
                if (i + 1 < argc) { // /T as the last argument presets nothing
                    int16_t number;
                    // Stepping i here consumes the number, so the loop does not read it again as a
                    // node.
                    scandec(argv[++i], number);
                    testparams.pretest = static_cast<uint8_t>(number);
                }
                continue;
            }
        } else if (int16_t node; scanhex(arg, node) > 0) { // begins with a hex digit
            testparams.defnode = static_cast<uint8_t>(node);
            flags |= FLAGN;
            continue;
        }
        if (arg[0] == '?') {
            usage();
            quit(0);
        }
        badflag(arg);
    }
    // The /A sequences run test 1, which overwrites defnode, so a node given as well would be
    // lost.
    if ((flags & (FLAGA | FLAGN)) == (FLAGA | FLAGN)) {
        conprintf("\aBad combination of flags\n");
        conprintf("Type %s ? for Help\n", PROGNAME);
        quit(1);
    }
    return flags;
}

// Runs tests chosen at the prompt until one of them gives 0.
void promptloop()
{
    for (;;) {
        banner();
        int16_t number;
        if (testparams.pretest != 0) {
            number = testparams.pretest;
            // Cleared so that the preset runs once and the next pass prompts.
            testparams.pretest = 0;
        } else {
            conprintf("Select test by number (99 for help):");
            number = getnum();
        }
        // pkttest accepts 94, and test 93 calls it through dotest, so the number is turned away
        // here, for a /T preset too.
        if (number == 94) number = 999; // test 94 is only a step of test 93
        // The return leads back to frontmain, which starts the whole flag sequence again.
        if (dotest(number) == 0) return;
    }
}

// One pass of the sequence chosen by the flag value.
void runflags(int flags)
{
    switch (flags) {
    case FLAGA:
        banner();
        // Test 100 does not come back, so the prompt below is reached only when test 1 found no
        // node address.
        if (dotest(1) == 0) {
            dotest(13);
            dotest(100);
        }
        promptloop();
        return;
    case FLAGM: {
        banner();
        int16_t mode = getmode();
        dotest(1);
        // Modes 0, 1 and 2 select tests 10, 11 and 12. loopcnt is left alone, so at its start
        // value of -1 the test runs until stopped.
        dotest(static_cast<int16_t>(10 + mode));
        dotest(100);
        return;
    }
    case FLAGA | FLAGM: {
        banner();
        int16_t mode = getmode();
        // Tests 10 to 12 take their packet count from loopcnt; with -1 the sequence would not get
        // on to test 100 by itself.
        testparams.loopcnt = 1000;
        if (dotest(1) == 0) {
            dotest(static_cast<int16_t>(10 + mode));
            testparams.loopcnt = -1;
            dotest(100);
        }
        promptloop();
        return;
    }
    case FLAGN:
        banner();
        dotest(13);
        dotest(100);
        return;
    case FLAGM | FLAGN: {
        banner();
        testparams.loopcnt = 1000;
        int16_t mode = getmode();
        dotest(static_cast<int16_t>(10 + mode));
        dotest(100);
        return;
    }
    default: // only /T, or nothing at all
        promptloop();
        return;
    }
}

// A closed standard descriptor would be taken by the next file opened.
void opendescriptors()
{
    // Goes upwards because open gives the lowest free number: each gap is normally filled by the
    // open itself, and dup2 serves only when another number comes back.
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1) continue;
        int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened >= 0 && opened != fd) {
            dup2(opened, fd);
            close(opened);
        }
    }
}

} // namespace

void banner()
{
    conprintf("\n%s\n", RULE);
    conprintf("%s Torlan v8820 Diagnostic Exerciser.  ", "q6642:");
    conprintf("Version: %s\n", "V2.17.5 Special Version");
    conprintf("%s%s%s\n", "No Interrupts", ", No DMA", "");
    conprintf("Note: This version does NOT print <REFUSE> errors");
    conprintf("\n%s\n", RULE);
}

void usage()
{
    conprintf("Usage: %s [/A] [/M] [node]\n", PROGNAME);
    conprintf("        Where: /A = send packets to self\n");
    conprintf("               /M = prompt for mode to run test in\n");
    conprintf("               node = destination node for packets (hex)\n");
    conprintf("Note: The /A and node flags can not be used together\n\n");
}

int16_t getmode()
{
    // An illegal start value makes the loop ask at least once.
    int16_t mode = 3;
    while (mode < 0 || mode > 2) {
        conprintf("Select operating mode ");
        conprintf("(0=Normal, 1=Digital Loopback, 2=Analog Loopback) [0]: ");
        mode = getnum();
        if (mode < 0 || mode > 2) conprintf("\aIllegal mode %d\n\n", mode);
    }
    return mode;
}

void frontmain(int argc, char** argv)
{
    // Taken before any test can change RCSR, with RINT and COPYR set on top; progend writes it
    // back.
    testparams.exitrcsr = static_cast<uint8_t>(rdport(csrbase + RCSR) | RINT | COPYR);
    int flags = argc > 1 ? readargs(argc, argv) : 0;
    for (;;) runflags(flags);
}

void zm38main(int argc, char** argv)
{
    installsignals();
    // Must come before the next two calls, which test descriptors 0 and 1 with isatty.
    opendescriptors();
    inputsetup();
    consolesetup();
    char message[512];
    if (portsetup(std::getenv("ZM38_PORTS"), message, sizeof message) != 0) failexit(message);
    if (portbackend.in == simbackend.in &&
        simsetup(std::getenv("ZM38_SIM"), message, sizeof message) != 0)
        failexit(message);
    frontmain(argc, argv);
}
