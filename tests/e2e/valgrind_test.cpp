// A few transcripts of build/zm38 under valgrind: the prompt loop, the standard
// test's dialog and run, the node query's failures, a run whose exchanges fail in
// several ways with the 's' and 'r' reports, and an end by a signal. Each must
// give valgrind nothing to report and the same output and status as without it.
// Skipped where valgrind is not installed and in the sanitizer build, whose
// binary valgrind cannot run.
#include "support/harness.h"
#include "support/process.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define ZM38_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZM38_ASAN 1
#endif
#endif

namespace {

bool onpath(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::string dirs = path != nullptr ? path : "";
    size_t start = 0;
    for (;;) {
        size_t colon = dirs.find(':', start);
        std::string dir =
            dirs.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        if (!dir.empty() && access((dir + "/" + name).c_str(), X_OK) == 0) return true;
        if (colon == std::string::npos) return false;
        start = colon + 1;
    }
}

const std::vector<std::string> VALGRIND = {"valgrind", "--error-exitcode=1", "-q",
                                           "--leak-check=full", "--errors-for-leak-kinds=definite"};

struct Case {
    const char* name;
    ProcessOptions options;
    int status;
};

std::vector<Case> cases()
{
    std::string defaults =
        "0\n" + std::string(7, '\n'); // the standard test, every default: data from pattern 0
    return {
        {"PromptLoop", {.args = {}, .input = "98\n99\n-1\n94\n100\n"}, 0},
        {"StandardTest", {.args = {}, .input = defaults + "x2\n"}, 0},
        {"FailingNodeQuery", {.args = {"/A"}, .input = "100\n", .env = {"ZM38_SIM=noarm=1"}}, 0},
        {"FailingExchanges",
         {.args = {},
          .input = defaults + "srsrx2\n",
          .env = {"ZM38_SIM=parity=2 odd=3 tmo=4 drop=5"}},
         0},
        {"SignalAtPrompt",
         {.args = {},
          .input = "99\n",
          .keepinput = true,
          .signal = SIGTERM,
          .signalat = "Exercisor\r\n"},
         143},
    };
}

TEST(Valgrind, TranscriptsCleanAndUnchanged)
{
#ifdef ZM38_ASAN
    GTEST_SKIP() << "the sanitizer build cannot run under valgrind";
#endif
    if (!onpath("valgrind")) GTEST_SKIP() << "valgrind is not installed";
    std::vector<Case> all = cases();
    std::vector<ProcessOptions> runs;
    for (const Case& c : all) {
        ProcessOptions native = c.options;
        native.timeout = 20;
        runs.push_back(native);
        ProcessOptions checked = native;
        checked.prefix = VALGRIND;
        checked.timeout = 60;
        runs.push_back(checked);
    }
    std::vector<ProcessResult> results = runbinaries(runs, 4);
    for (size_t i = 0; i < all.size(); ++i) {
        const ProcessResult& native = results[2 * i];
        const ProcessResult& checked = results[2 * i + 1];
        SCOPED_TRACE(all[i].name);
        EXPECT_EQ(native.status, all[i].status);
        EXPECT_EQ(checked.err, "") << "valgrind reported";
        EXPECT_EQ(checked.termsig, 0);
        EXPECT_EQ(checked.status, native.status);
        EXPECT_EQ(maskstamps(checked.out), maskstamps(native.out));
    }
}

} // namespace
