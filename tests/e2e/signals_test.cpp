// The signals that end build/zm38: nothing more is printed, nothing buffered is
// lost, the terminal gets its settings back, RCSR gets exitrcsr, and the status
// is 128 plus the signal. A port file stands in for the board so that RCSR can
// be read after the end: start-up reads its zero byte, so exitrcsr is 81h. On
// that "board" every packet fails to load and prints message 77, which gives a
// run that prints all the time.
#include "support/harness.h"
#include "support/process.h"

#include <gtest/gtest.h>

#include <csignal>
#include <ostream>
#include <regex>

namespace {

constexpr int EXITRCSR = 0x81;
constexpr size_t RCSRPORT = 0x300;

const std::string MENU = "          0 = Standard test (Default)   4 = Byte count register test\n"
                         "          1 = Get Local Node Address    8 = Set CSR Address\n"
                         "\n"
                         "            98 = Long Descriptions of Tests  99 = This Message\n"
                         "                     100 = Exit Diagnostic Exercisor\n";

// Splits text into lines at each line feed; the last piece is what follows the
// last line feed (empty when the text ends with one).
std::vector<std::string> splitlines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
        lines.push_back(text.substr(start, nl - start));
    lines.push_back(text.substr(start));
    return lines;
}

// Output of a run of test 20 on the port file, as the operator reads it (no
// CRs, stamps masked): the given start, then only whole lines of message 77,
// at least one of them, and nothing after the last.
void expectloadfailures(const std::string& shown, const std::string& start)
{
    ASSERT_EQ(shown.substr(0, start.size()), start) << shown.substr(0, 2000);
    std::vector<std::string> lines = splitlines(shown.substr(start.size()));
    ASSERT_GE(lines.size(), 2u) << "no packet report before the end";
    EXPECT_EQ(lines.back(), "") << "the output ends inside a line";
    lines.pop_back();
    static const std::regex load(
        "77: Transmit byte count didn't go to 800hex on DMA, tbcr = [0-9A-F]+hex");
    for (size_t i = 0; i < lines.size(); ++i)
        ASSERT_TRUE(std::regex_match(lines[i], load)) << "line " << i << ": " << lines[i];
}

// A signal while the program waits at the prompt, its output piped: the prompt
// was flushed before the wait, and the end adds nothing to it.
struct PromptSignal {
    const char* name;
    int signal;
    std::string input;
    std::string signalat; // seen on the output when the signal is sent
    std::string want;
};

// Failure messages name the case, not its bytes.
void PrintTo(const PromptSignal& c, std::ostream* os)
{
    *os << c.name;
}

class SignalAtPrompt : public ::testing::TestWithParam<PromptSignal> {};

TEST_P(SignalAtPrompt, EndsWithNothingLost)
{
    const PromptSignal& c = GetParam();
    PortFile ports;
    ProcessResult r = runbinary({.args = {},
                                 .input = c.input,
                                 .env = {ports.env()},
                                 .timeout = 10,
                                 .keepinput = true,
                                 .signal = c.signal,
                                 .signalat = crlf(c.signalat)});
    EXPECT_TRUE(r.signalled);
    EXPECT_EQ(r.termsig, 0) << "killed by the signal instead of ending on it";
    EXPECT_EQ(r.status, 128 + c.signal);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(maskstamps(r.out), crlf(c.want));
    EXPECT_EQ(ports.byte(RCSRPORT), EXITRCSR);
}

const std::string SECONDPROMPT = "100 = Exit Diagnostic Exercisor\n" + std::string(BANNER) + PROMPT;

INSTANTIATE_TEST_SUITE_P(
    Signals, SignalAtPrompt,
    ::testing::Values(
        PromptSignal{"Term", SIGTERM, "99\n", SECONDPROMPT,
                     std::string(BANNER) + PROMPT + MENU + BANNER + PROMPT},
        PromptSignal{"TermAtFirstPrompt", SIGTERM, "", PROMPT, std::string(BANNER) + PROMPT},
        PromptSignal{"Int", SIGINT, "99\n", SECONDPROMPT,
                     std::string(BANNER) + PROMPT + MENU + BANNER + PROMPT},
        PromptSignal{"Hup", SIGHUP, "99\n", SECONDPROMPT,
                     std::string(BANNER) + PROMPT + MENU + BANNER + PROMPT},
        // At the restart prompt of a run stopped with 'x' after its first packet:
        // 216 data words, 436 bytes, TBCR loaded with 800h - 436 = 64Ch.
        PromptSignal{"TermAtRestart", SIGTERM, "20\nx", "DOS = 2):",
                     std::string(BANNER) + PROMPT + HEADING +
                         "77: Transmit byte count didn't go to 800hex on DMA, tbcr = 64Chex\n" +
                         (report({.sent = 1, .xmittotal = 1, .stamp = MASKEDSTAMP})) + RESTART}),
    [](const ::testing::TestParamInfo<PromptSignal>& info) {
        return std::string(info.param.name);
    });

// SIGTERM in the middle of a run whose piped output is buffered: the program ends
// after the packet under way, and everything it printed reaches the reader.
TEST(SignalInRun, TermFlushesWholeReports)
{
    PortFile ports;
    ProcessResult r = runbinary({.args = {},
                                 .input = "20\n",
                                 .env = {ports.env()},
                                 .timeout = 10,
                                 .keepinput = true,
                                 .signal = SIGTERM,
                                 .signalat = "77: "});
    EXPECT_TRUE(r.signalled);
    EXPECT_EQ(r.termsig, 0);
    EXPECT_EQ(r.status, 143);
    EXPECT_EQ(r.err, "");
    expectloadfailures(screen(maskstamps(r.out)), screen(std::string(BANNER) + PROMPT + HEADING));
    EXPECT_EQ(r.out.find("\n\n"), r.out.npos) << "bare line feeds: every one must be CR LF";
    EXPECT_EQ(ports.byte(RCSRPORT), EXITRCSR);
}

// The reader of the output goes away, as `zm38 | head -3` does: the next flush
// meets a broken pipe, and the program ends with 141 without a word on stderr.
class BrokenPipe : public ::testing::TestWithParam<int> {};

TEST_P(BrokenPipe, EndsWithStatus141)
{
    PortFile ports;
    ProcessResult r = runbinary({.args = {},
                                 .input = "20\n",
                                 .env = {ports.env()},
                                 .timeout = 10,
                                 .closeafter = GetParam()});
    EXPECT_EQ(r.termsig, 0) << "killed by SIGPIPE instead of ending on it";
    EXPECT_EQ(r.status, 141);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(ports.byte(RCSRPORT), EXITRCSR);
}

// Three lines: gone before the run starts printing; 150: gone in the middle of it.
INSTANTIATE_TEST_SUITE_P(Readers, BrokenPipe, ::testing::Values(3, 150));

// Ctrl-C typed at a pseudo-terminal: the run has cleared only ICANON and ECHO, so
// the terminal still signals; the program ends with 130 and the terminal's own
// settings, having written every report at once.
TEST(SignalAtTerminal, CtrlCDuringRunUntilStopped)
{
    PortFile ports;
    PtyResult r = runpty({.args = {}, .input = "", .env = {ports.env()}, .timeout = 10},
                         {{.waitfor = PROMPT, .mode = TermMode::line, .type = "20\n"},
                          {.waitfor = "77: ", .mode = TermMode::keys, .type = "\x03"}});
    ASSERT_EQ(r.steps, 2) << screen(r.out);
    EXPECT_NE(r.seen[1].c_lflag & ISIG, 0u) << "single keys must leave Ctrl-C signalling";
    EXPECT_EQ(r.termsig, 0);
    EXPECT_EQ(r.status, 130);
    EXPECT_TRUE(samesettings(r.before, r.after)) << "terminal settings not restored";
    expectloadfailures(maskstamps(screen(r.out)),
                       screen(std::string(BANNER) + PROMPT + "20\n" + HEADING));
    EXPECT_EQ(ports.byte(RCSRPORT), EXITRCSR);
}

TEST(SignalAtTerminal, CtrlCAtPrompt)
{
    PortFile ports;
    PtyResult r = runpty({.args = {}, .input = "", .env = {ports.env()}, .timeout = 10},
                         {{.waitfor = PROMPT, .mode = TermMode::line, .type = "\x03"}});
    ASSERT_EQ(r.steps, 1) << screen(r.out);
    EXPECT_EQ(r.termsig, 0);
    EXPECT_EQ(r.status, 130);
    EXPECT_TRUE(samesettings(r.before, r.after));
    // The terminal itself echoes ^C; the program adds nothing after its prompt.
    EXPECT_EQ(screen(r.out), screen(std::string(BANNER) + PROMPT + "^C"));
    EXPECT_EQ(ports.byte(RCSRPORT), EXITRCSR);
}

// The stop key at a terminal whose process group cannot be stopped (a session of
// its own, as here and under `xterm -e zm38`): the kernel drops the stop, no
// SIGCONT follows, and the run must still poll single keys, not wait for a line.
TEST(SignalAtTerminal, StopKeyThatCannotStopLeavesKeysWorking)
{
    PtyResult r = runpty({.args = {}, .input = "", .env = {}, .timeout = 3},
                         {{.waitfor = PROMPT, .mode = TermMode::line, .type = "20\n"},
                          {.waitfor = "or 'r' for the csr", .mode = TermMode::keys, .type = "\x1a"},
                          {.waitfor = "", .mode = TermMode::keys, .delay = 0.3, .type = "x"},
                          {.waitfor = "DOS = 2):", .mode = TermMode::line, .type = "2\n"}});
    EXPECT_EQ(r.steps, 4) << "the run no longer takes single keys after Ctrl-Z";
    EXPECT_EQ(r.termsig, 0);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(samesettings(r.before, r.after));
}

} // namespace
