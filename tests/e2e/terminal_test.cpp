// build/zm38 at a pseudo-terminal: prompts answered by typing, the end-of-file
// key, and a run stopped by the single key 'x' without Enter. The terminal adds
// its echo and its own CRs, so these compare what the screen shows (CRs dropped),
// not the bytes.
#include "support/harness.h"
#include "support/process.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

const std::string MENU = "          0 = Standard test (Default)   4 = Byte count register test\n"
                         "          1 = Get Local Node Address    8 = Set CSR Address\n"
                         "\n"
                         "            98 = Long Descriptions of Tests  99 = This Message\n"
                         "                     100 = Exit Diagnostic Exercisor\n";

bool linemode(const termios& t)
{
    return (t.c_lflag & ICANON) != 0 && (t.c_lflag & ECHO) != 0;
}

TEST(Terminal, PromptsAnsweredByTyping)
{
    PtyResult r = runpty({.args = {}, .input = "", .env = {}, .timeout = 10},
                         {{.waitfor = PROMPT, .mode = TermMode::line, .type = "99\n"},
                          {.waitfor = PROMPT, .mode = TermMode::line, .type = "100\n"}});
    ASSERT_EQ(r.steps, 2) << screen(r.out);
    EXPECT_EQ(r.termsig, 0);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(linemode(r.before));
    EXPECT_TRUE(samesettings(r.before, r.after)) << "terminal settings not restored";
    EXPECT_EQ(screen(r.out),
              screen(std::string(BANNER) + PROMPT + "99\n" + MENU + BANNER + PROMPT + "100\n"));
}

// The end-of-file key at the start of a line ends the input, and the program
// ends as test 100 does.
TEST(Terminal, EndOfFileKeyEnds)
{
    PortFile ports;
    PtyResult r = runpty({.args = {}, .input = "", .env = {ports.env()}, .timeout = 10},
                         {{.waitfor = PROMPT, .mode = TermMode::line, .type = "\x04"}});
    ASSERT_EQ(r.steps, 1) << screen(r.out);
    EXPECT_EQ(r.termsig, 0);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(samesettings(r.before, r.after));
    EXPECT_EQ(screen(r.out), screen(std::string(BANNER) + PROMPT));
    EXPECT_EQ(ports.byte(0x300), 0x81);
}

// Test 20 runs until stopped; 'x' alone, with no Enter, shows the report and the
// restart prompt, typed in line mode again, and 2 ends the program.
TEST(Terminal, RunStoppedBySingleKey)
{
    PtyResult r = runpty({.args = {}, .input = "", .env = {}, .timeout = 10},
                         {{.waitfor = PROMPT, .mode = TermMode::line, .type = "20\n"},
                          {.waitfor = "or 'r' for the csr", .mode = TermMode::keys, .type = "x"},
                          {.waitfor = "DOS = 2):", .mode = TermMode::line, .type = "2\n"}});
    ASSERT_EQ(r.steps, 3) << screen(r.out);
    EXPECT_EQ(r.termsig, 0);
    EXPECT_EQ(r.status, 0);
    // Single keys clear only ICANON and ECHO; the rest stays the terminal's own.
    termios keys = r.seen[1];
    termios own = r.before;
    own.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    EXPECT_EQ(keys.c_lflag, own.c_lflag);
    EXPECT_EQ(keys.c_iflag, own.c_iflag);
    EXPECT_EQ(keys.c_oflag, own.c_oflag);
    EXPECT_TRUE(samesettings(r.seen[2], r.before))
        << "the restart answer is read in the terminal's own mode";
    EXPECT_TRUE(samesettings(r.before, r.after));

    std::string shown = maskstamps(screen(r.out));
    std::smatch m;
    ASSERT_TRUE(std::regex_search(
        shown, m, std::regex("Total packets sent: ([0-9]+)\\. \\(([0-9A-F]+)hex\\)")));
    uint32_t sent = static_cast<uint32_t>(std::stoul(m[1]));
    EXPECT_EQ(sent, std::stoul(m[2], nullptr, 16));
    EXPECT_GE(sent, 1u);
    EXPECT_EQ(shown, screen(std::string(BANNER) + PROMPT + "20\n" + HEADING +
                            statusreport(sent, "normal") + RESTART + "2\n"));
}

} // namespace
