/*
 * Runs the program inside the test process. harnessreset points the clock, the exit, the output
 * and the input at file-wide variables here, and runprogram then passes arguments and input to
 * frontmain. The program's end travels as a ProgramEnded exception from the exit hook up to
 * runpart, which turns it into a status. As this state is shared, a test calls harnessreset first
 * and runs do not overlap.
 */
#include "support/harness.h"

#include "frontend/resetall.h"
#include "frontend/startup.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/ending.h"
#include "platform/script.h"
#include "sim/simsetup.h"

#include <gtest/gtest.h>
#include <regex>

const char* const STAMPTEXT = " DEC 31, 1987  23:05:09.07 \n";
const char* const BANNER =
    "\n---------------------------------------------------------------------------\n"
    "q6642: Torlan v8820 Diagnostic Exerciser.  Version: V2.17.5 Special Version\n"
    "No Interrupts, No DMA\n"
    "Note: This version does NOT print <REFUSE> errors\n"
    "---------------------------------------------------------------------------\n";
const char* const PROMPT = "Select test by number (99 for help):";

namespace {

std::string out;
std::string err;
std::string input;
SysDate fixeddate = {1987, 12, 31};
SysTime fixedtime = {23, 5, 9, 7};

int capture(const char* data, size_t size)
{
    out.append(data, size);
    return 0;
}

void captureerror(const char* line)
{
    err += line;
    err += '\n';
}

void fixedclock(SysDate& date, SysTime& time)
{
    date = fixeddate;
    time = fixedtime;
}

[[noreturn]] void ended(int status)
{
    throw ProgramEnded{status};
}

} // namespace

void harnessreset(const char* sim)
{
    // Comes before the hooks and sinks, so that nothing it resets can undo what is set below.
    resetall();
    out.clear();
    err.clear();
    input.clear();
    fixeddate = {1987, 12, 31};
    fixedtime = {23, 5, 9, 7};
    clockhook = fixedclock;
    exithook = ended;
    setoutputsink(capture, true);
    seterrorsink(captureerror);
    scriptinput(input.data(), input.size());
    if (sim != nullptr) {
        char message[256];
        EXPECT_EQ(simsetup(sim, message, sizeof message), 0) << message;
    }
}

void setinput(const std::string& bytes)
{
    // scriptinput gets a pointer and a length, so the bytes are first copied to the file-wide
    // string, which outlives the caller's argument.
    input = bytes;
    scriptinput(input.data(), input.size());
}

std::string& output()
{
    return out;
}

std::string& errors()
{
    return err;
}

int runprogram(const std::vector<std::string>& args, const std::string& bytes)
{
    setinput(bytes);
    std::vector<std::string> words = {"zm38"};
    words.insert(words.end(), args.begin(), args.end());
    // argv points into the strings of words, so words must be complete by now: a later push_back
    // could move them.
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    int status = runpart([&] { frontmain(static_cast<int>(words.size()), argv.data()); });
    EXPECT_NE(status, -1) << "the program returned instead of ending";
    return status;
}

std::string crlf(const std::string& text)
{
    std::string result;
    for (char c : text) {
        if (c == '\n') result += '\r';
        result += c;
    }
    return result;
}

std::string maskstamps(const std::string& text)
{
    // The match takes in the space on each side, which the replacement puts back; a one-digit day
    // matches too.
    static const std::regex stamp(
        " [A-Z]{3} [0-9]{1,2}, [0-9]{4}  [0-9]{2}:[0-9]{2}:[0-9]{2}\\.[0-9]{2} ");
    return std::regex_replace(text, stamp, " <stamp> ");
}

void setclock(int year, int month, int day, int hour, int minute, int second, int hundredths)
{
    fixeddate = {static_cast<int16_t>(year), static_cast<int16_t>(month),
                 static_cast<int16_t>(day)};
    fixedtime = {static_cast<int16_t>(hour), static_cast<int16_t>(minute),
                 static_cast<int16_t>(second), static_cast<int16_t>(hundredths)};
}
