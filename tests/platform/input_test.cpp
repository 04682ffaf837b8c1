// Console input: the line text rules, Ctrl-Z and the end of input, lines and keys
// sharing one buffer, input arriving in pieces or failing, and what a key poll
// costs in system calls.
#include "platform/console.h"
#include "platform/input.h"
#include "platform/signals.h"
#include "support/harness.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

// Reads lines until the input ends; the end must hold for good.
std::vector<std::string> readlines()
{
    std::vector<std::string> got;
    // Room for the LINEMAX characters a line can give and the NUL behind them.
    char line[LINEMAX + 1];
    // The bound stops a reader that fails to report the end; the longest script here has 700
    // lines.
    for (int i = 0; i < 10000; ++i) {
        int result = readline(line);
        // readline gives 1 for a line, 0 at the end of the input and -1 when a pending signal
        // stops the wait. No signal is pending in these tests, so anything but 1 has to be 0.
        if (result != 1) {
            EXPECT_EQ(result, 0);
            break;
        }
        got.push_back(line);
    }
    EXPECT_EQ(readline(line), 0) << "the input came back after its end";
    EXPECT_EQ(readline(line), 0);
    EXPECT_TRUE(inputended());
    return got;
}

struct LineCase {
    const char* name;
    // A std::string because some inputs contain a NUL. Their literals carry the s suffix, without
    // which the text would stop at that byte.
    std::string input;
    // An empty list means that the input ends before any line, while a list with one empty string
    // means one empty line.
    std::vector<std::string> want;
};

// The longest text that is kept whole; in HundredCut the character after it is dropped.
const std::string X99(99, 'x');

class InputLines : public ::testing::TestWithParam<LineCase> {
  protected:
    void SetUp() override { harnessreset(); }
};

TEST_P(InputLines, Text)
{
    setinput(GetParam().input);
    EXPECT_EQ(readlines(), GetParam().want);
}

std::string repeat(const std::string& s, int n)
{
    std::string r;
    for (int i = 0; i < n; ++i) r += s;
    return r;
}

// CRs are dropped before characters are counted, so 99 times x and CR still fills the line and the
// y is lost. A NUL ends the text, but the rest is read away up to the line feed. Ctrl-Z (1A hex)
// ends the whole input, even inside text that is being dropped; what stood before it on its line
// still makes a last line. Literals are split behind \x1A where a hex digit follows, as in "\x1A"
// "def", because the escape would otherwise take in those digits.
INSTANTIATE_TEST_SUITE_P(
    Rules, InputLines,
    ::testing::Values(
        LineCase{"Plain", "ab\ncd\n", {"ab", "cd"}}, LineCase{"Empty", "", {}},
        LineCase{"EmptyLines", "\n\n", {"", ""}}, LineCase{"CrLf", "12\r\n34\r\n", {"12", "34"}},
        LineCase{"CrsAnywhere", "\ra\rb\r\r\n\r\rc\n", {"ab", "c"}},
        LineCase{"OnlyCr", "\r\n", {""}}, LineCase{"NulEndsTheText", "ab\0cd\nef\n"s, {"ab", "ef"}},
        LineCase{"NulFirstReadsEmpty", "\0abc\n5\n"s, {"", "5"}},
        LineCase{"NulThenCr", "a\0\r\nb\n"s, {"a", "b"}},
        LineCase{"LastLineWithoutLineFeed", "1\n23", {"1", "23"}},
        LineCase{"LastLineOnlyCr", "ab\r", {"ab"}},
        LineCase{"NinetyNineKept", X99 + "\nok\n", {X99, "ok"}},
        LineCase{"HundredCut", X99 + "y\nok\n", {X99, "ok"}},
        LineCase{"LongCut", X99 + repeat("yz", 100) + "\nok\n", {X99, "ok"}},
        LineCase{"CrsDoNotCount", repeat("x\r", 99) + "y\n", {X99}},
        LineCase{"LongLastLine", X99 + "yyy", {X99}},
        LineCase{"CtrlZEndsTheInput",
                 "abc\x1A"
                 "def\nmore\n",
                 {"abc"}},
        LineCase{"CtrlZAtLineStart", "abc\n\x1Amore\n", {"abc"}},
        LineCase{"CtrlZFirst",
                 "\x1A"
                 "abc\n",
                 {}},
        LineCase{"CtrlZLast", "ab\n\x1A", {"ab"}}, LineCase{"CtrlZAfterCr", "ab\r\x1A\n", {"ab"}},
        LineCase{"CtrlZInDroppedExcess", X99 + "yyyyyyyyyy\x1Ayyy\nnext\n", {X99}},
        LineCase{"CtrlZAfterNul",
                 "ab\0c\x1A"
                 "d\nnext\n"s,
                 {"ab"}},
        LineCase{"CtrlZAfterEmptyLine", "\n\x1A\n", {""}}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

TEST(InputLinesLong, ManyLinesThroughTheBuffer)
{
    harnessreset();
    std::string input;
    std::vector<std::string> want;
    // Lengths run from 1 to 153 characters, so some lines pass the limit: 150 gives three digits
    // and 150 letters, cut to LINEMAX. Every third line ends in CR LF.
    for (int i = 0; i < 700; ++i) {
        std::string text = std::to_string(i) + std::string(static_cast<size_t>(i % 151),
                                                           static_cast<char>('a' + i % 26));
        input += text + (i % 3 == 0 ? "\r\n" : "\n");
        want.push_back(text.substr(0, LINEMAX));
    }
    // Guards the test itself: a short script might fit in one read and show nothing about lines
    // that run from one read into the next.
    ASSERT_GT(input.size(), 3 * 4096u);
    setinput(input);
    EXPECT_EQ(readlines(), want);
}

class InputShared : public ::testing::Test {
  protected:
    void SetUp() override { harnessreset(); }
    std::string line()
    {
        char text[LINEMAX + 1];
        EXPECT_EQ(readline(text), 1);
        return text;
    }
};

TEST_F(InputShared, LinesAndKeysInOrder)
{
    setinput("12\nxy\n34\n");
    EXPECT_EQ(line(), "12");
    EXPECT_TRUE(keywaiting());
    EXPECT_TRUE(keywaiting()); // the test does not take the key
    EXPECT_EQ(keyread(), 'x');
    EXPECT_EQ(keyread(), 'y');
    // The line feed is a key like the others. Left in place, it would make the next readline give
    // an empty line instead of 34.
    EXPECT_EQ(keyread(), '\n');
    EXPECT_EQ(line(), "34");
    EXPECT_FALSE(keywaiting());
    EXPECT_EQ(keyread(), -1);
    EXPECT_TRUE(inputended());
}

TEST_F(InputShared, KeyThenRestOfItsLine)
{
    setinput("ab5\n6\n");
    EXPECT_EQ(keyread(), 'a');
    EXPECT_EQ(line(), "b5");
    EXPECT_EQ(line(), "6");
}

TEST_F(InputShared, ScriptOfAnswersThenKeys)
{
    // the standard test with every default, stopped after its first packet
    setinput("0\n\n\n\n\n\n\n\nx2\n");
    // The test number 0 and seven empty answers. The x behind them is then a key, and taking it
    // leaves 2 as a line of its own.
    for (int i = 0; i < 8; ++i) line();
    EXPECT_TRUE(keywaiting());
    EXPECT_EQ(keyread(), 'x');
    EXPECT_EQ(line(), "2");
    char text[LINEMAX + 1];
    EXPECT_EQ(readline(text), 0);
}

TEST_F(InputShared, NoKeyOnceTheInputHasEnded)
{
    setinput("x");
    EXPECT_EQ(keyread(), 'x');
    // The last key is gone, so polls say no and keyread gives -1 at once instead of waiting.
    EXPECT_FALSE(keywaiting());
    EXPECT_EQ(keyread(), -1);
    EXPECT_FALSE(keywaiting());
    char text[LINEMAX + 1];
    EXPECT_EQ(readline(text), 0);
    EXPECT_FALSE(keywaiting());
}

TEST_F(InputShared, NoKeyAfterCtrlZ)
{
    setinput("x\x1Ay\n");
    EXPECT_TRUE(keywaiting());
    EXPECT_EQ(keyread(), 'x');
    // The y behind the Ctrl-Z has already arrived but must not count as a waiting key.
    EXPECT_FALSE(keywaiting());
    EXPECT_EQ(keyread(), -1);
    EXPECT_TRUE(inputended());
}

TEST_F(InputShared, KeysThenALastLineBeforeCtrlZ)
{
    setinput("ab\x1A");
    EXPECT_EQ(keyread(), 'a');
    // Ctrl-Z closes the line that b stands in; the end itself is reported by the next readline.
    EXPECT_EQ(line(), "b");
    char text[LINEMAX + 1];
    EXPECT_EQ(readline(text), 0);
}

TEST_F(InputShared, NoKeyInEmptyInput)
{
    EXPECT_FALSE(keywaiting());
    EXPECT_EQ(keyread(), -1);
    EXPECT_TRUE(inputended());
}

// Input through a replaced InputSys: each step is bytes for one read, a failed
// call, or nothing ready yet.
struct Step {
    // May be given out over several reads if the caller's buffer is small. An empty text makes a
    // read that returns 0, as at the end of a file.
    std::string bytes;
    int error = 0;         // the read fails with this errno
    bool notready = false; // a poll finds nothing; at a terminal a read gives 0
};

struct Feed {
    std::vector<Step> steps;
    // The step to be served next. Once it equals steps.size(), reads give 0 and polls report a
    // hang-up.
    size_t next = 0;
    int reads = 0;
    int polls = 0;
    int ppolls = 0;
    bool invalid = false;   // polls report a closed descriptor
    std::string shownfirst; // the output when the first wait began
    bool waited = false;
    // System calls of all three kinds, so a test can take the difference around a poll whichever
    // call the reader chooses.
    int calls() const { return reads + polls + ppolls; }
};

// Shared at file scope because the signatures of the three replaced calls leave no place to pass
// it.
Feed feed;

ssize_t feedread(int fd, void* buffer, size_t size)
{
    EXPECT_EQ(fd, 0);
    ++feed.reads;
    if (feed.next == feed.steps.size()) return 0;
    Step& s = feed.steps[feed.next];
    if (s.error != 0) {
        // Moves on before failing, so a retry after EINTR or EAGAIN finds the next step and not
        // the same error again.
        ++feed.next;
        errno = s.error;
        return -1;
    }
    if (s.notready) {
        ++feed.next;
        return 0;
    }
    // Takes what fits and leaves the rest in the step, which is passed over once its bytes are
    // used up. An empty step copies nothing, moves on and gives 0.
    size_t n = std::min(size, s.bytes.size());
    std::memcpy(buffer, s.bytes.data(), n);
    s.bytes.erase(0, n);
    if (s.bytes.empty()) ++feed.next;
    return static_cast<ssize_t>(n);
}

int feedpoll(pollfd* fds, nfds_t count, int timeout)
{
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(timeout, 0) << "a key poll must not wait";
    ++feed.polls;
    if (feed.invalid) {
        // A closed descriptor is no failure of poll itself: it returns 1 and marks the entry.
        fds[0].revents = POLLNVAL;
        return 1;
    }
    // The poll uses the step up, so a row of such steps answers one poll each.
    if (feed.next < feed.steps.size() && feed.steps[feed.next].notready) {
        ++feed.next;
        fds[0].revents = 0;
        return 0;
    }
    // A step that will fail its read counts as readable too, since the error shows in the read.
    // Past the last step comes POLLHUP, as on a pipe whose writer has closed.
    fds[0].revents = feed.next < feed.steps.size() ? POLLIN : POLLHUP;
    return 1;
}

// The call that may wait. It passes over all steps that are not ready in one go, because a real
// wait would return when something can be read, and it keeps the output as it stood when the first
// wait began.
int feedppoll(pollfd* fds, nfds_t count, const timespec*, const sigset_t*)
{
    EXPECT_EQ(count, 1u);
    ++feed.ppolls;
    if (!feed.waited) {
        feed.waited = true;
        feed.shownfirst = output();
    }
    if (feed.invalid) {
        fds[0].revents = POLLNVAL;
        return 1;
    }
    while (feed.next < feed.steps.size() && feed.steps[feed.next].notready) ++feed.next;
    fds[0].revents = feed.next < feed.steps.size() ? POLLIN : POLLHUP;
    return 1;
}

void usefeed(std::vector<Step> steps, bool terminal = false)
{
    // A new Feed also sets the counters to 0 and clears invalid, so a test that wants invalid must
    // set it after this call.
    feed = Feed{};
    feed.steps = std::move(steps);
    inputreset();
    // terminal changes the meaning of a read that gives 0: in a key poll it is then no key, while
    // in readline it still ends the input.
    inputsys = InputSys{feedread, feedpoll, feedppoll, terminal};
}

class InputPieces : public ::testing::Test {
  protected:
    void SetUp() override { harnessreset(); }
    void TearDown() override
    {
        restoreterminal();
        // A signal left pending would make readline in the next test give -1 at once.
        setpendingsignal(0);
        harnessreset();
    }
};

TEST_F(InputPieces, LineSplitOverReads)
{
    // The cuts fall inside the text, between CR and line feed, and before a line feed alone. The g
    // has no line feed and is still a line.
    usefeed({{"ab"}, {"c\r"}, {"\nde"}, {"f"}, {"\n"}, {"g"}});
    EXPECT_EQ(readlines(), (std::vector<std::string>{"abc", "def", "g"}));
}

TEST_F(InputPieces, CtrlZInALaterReadEndsForGood)
{
    usefeed({{X99 + "yy"}, {"yy\x1Azz\n"}, {"next\n"}});
    EXPECT_EQ(readlines(), std::vector<std::string>{X99});
    // The Ctrl-Z lies in the second step, in text beyond the 99 characters kept, so the third step
    // must stay untouched.
    EXPECT_EQ(feed.next, 2u) << "input was read after the Ctrl-Z";
    int calls = feed.calls();
    EXPECT_FALSE(keywaiting());
    EXPECT_EQ(feed.calls(), calls);
}

TEST_F(InputPieces, NulInOneReadCutTextInTheNext)
{
    // That a NUL was seen has to be remembered across reads: cd still belongs to the first line
    // and is dropped with it.
    usefeed({{"ab\0"s}, {"cd\nef\n"}});
    EXPECT_EQ(readlines(), (std::vector<std::string>{"ab", "ef"}));
}

TEST_F(InputPieces, UnreadableInputEndsIt)
{
    // Unlike EINTR and EAGAIN, this error counts as the end of the input; ab becomes the last line
    // and cd is not reached.
    usefeed({{"ab"}, {"", EIO}, {"cd\n"}});
    EXPECT_EQ(readlines(), std::vector<std::string>{"ab"});
}

TEST_F(InputPieces, InterruptedOrNotYetReadableReadsGoOn)
{
    usefeed({{"a"}, {"", EINTR}, {"b"}, {"", EAGAIN}, {"\n"}});
    EXPECT_EQ(readlines(), std::vector<std::string>{"ab"});
}

TEST_F(InputPieces, ClosedInputHasEnded)
{
    usefeed({{"ab\n"}});
    feed.invalid = true;
    char text[LINEMAX + 1];
    EXPECT_EQ(readline(text), 0);
    EXPECT_TRUE(inputended());
    EXPECT_FALSE(keywaiting());
}

TEST_F(InputPieces, OutputIsFlushedBeforeTheWaitForALine)
{
    // A buffered sink that adds to output(), the text feedppoll copies at its first wait. With
    // immediate output the question would be there even without a flush.
    setoutputsink(
        [](const char* data, size_t size) {
            output().append(data, size);
            return 0;
        },
        false);
    usefeed({{"7\n"}});
    conprintf("Select test by number (99 for help):");
    EXPECT_EQ(output(), "");
    char text[LINEMAX + 1];
    EXPECT_EQ(readline(text), 1);
    EXPECT_EQ(feed.shownfirst, "Select test by number (99 for help):");
}

TEST_F(InputPieces, PendingEndStopsTheWaitWithoutReading)
{
    usefeed({{"1\n"}});
    setpendingsignal(SIGTERM);
    char text[LINEMAX + 1];
    // -1 keeps a stop by a signal apart from the 0 of an ended input. Nothing was read, so the
    // line is still there once the signal is cleared.
    EXPECT_EQ(readline(text), -1);
    EXPECT_EQ(feed.calls(), 0);
    setpendingsignal(0);
    EXPECT_EQ(readline(text), 1);
    EXPECT_STREQ(text, "1");
}

TEST_F(InputPieces, TerminalEndOfFileKeyEndsTheInput)
{
    // The end holds although the feed still has a line behind the read that gave nothing.
    usefeed({{"ab\n"}, {""}, {"cd\n"}}, true);
    EXPECT_EQ(readlines(), std::vector<std::string>{"ab"});
}

TEST_F(InputPieces, TerminalReadOfNothingIsNoKeyNotAnEnd)
{
    // The two steps that are not ready serve one poll each, so the third poll finds the k.
    usefeed({{"", 0, true}, {"", 0, true}, {"k"}}, true);
    EXPECT_FALSE(keywaiting());
    EXPECT_FALSE(keywaiting());
    EXPECT_FALSE(inputended());
    EXPECT_TRUE(keywaiting());
    EXPECT_EQ(keyread(), 'k');
}

// What a key poll costs: one system call when nothing is waiting, none when a key
// is already in the buffer.
class KeyPollCost : public InputPieces, public ::testing::WithParamInterface<bool> {};

TEST_P(KeyPollCost, NothingWaitingIsOneSystemCall)
{
    // One step for each poll. ppolls must stay 0 at the end, because that is the call that can
    // wait.
    std::vector<Step> steps(1000, Step{"", 0, true});
    usefeed(steps, GetParam());
    for (int i = 0; i < 1000; ++i) {
        int before = feed.calls();
        ASSERT_FALSE(keywaiting());
        ASSERT_EQ(feed.calls() - before, 1) << "poll " << i;
    }
    EXPECT_EQ(feed.ppolls, 0);
    EXPECT_FALSE(inputended());
}

TEST_P(KeyPollCost, BufferedKeyCostsNone)
{
    usefeed({{"xyz"}, {"", 0, true}}, GetParam());
    ASSERT_TRUE(keywaiting());
    // Taken after the first poll, which brought all of xyz into the buffer. From here polls and
    // key reads are free until z is gone, and the next poll then costs one call.
    int calls = feed.calls();
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(keywaiting());
    EXPECT_EQ(keyread(), 'x');
    EXPECT_TRUE(keywaiting());
    EXPECT_EQ(keyread(), 'y');
    EXPECT_EQ(keyread(), 'z');
    EXPECT_EQ(feed.calls(), calls);
    EXPECT_FALSE(keywaiting());
    EXPECT_EQ(feed.calls(), calls + 1);
}

TEST_P(KeyPollCost, EndedInputCostsNone)
{
    usefeed({}, GetParam());
    if (GetParam()) {
        // at a terminal a read of nothing is no key; the end comes with a line
        char text[LINEMAX + 1];
        EXPECT_EQ(readline(text), 0);
    } else {
        // The answer does not matter; the poll is made so that the reader notices the end.
        keywaiting();
    }
    ASSERT_TRUE(inputended());
    int calls = feed.calls();
    for (int i = 0; i < 100; ++i) EXPECT_FALSE(keywaiting());
    EXPECT_EQ(feed.calls(), calls);
}

INSTANTIATE_TEST_SUITE_P(Input, KeyPollCost, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Terminal" : "Redirected");
                         });

} // namespace
