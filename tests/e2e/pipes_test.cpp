// build/zm38 through pipes: exact bytes and exit status.
#include "support/harness.h"
#include "support/process.h"

#include <gtest/gtest.h>

namespace {

TEST(Pipes, HelpAndEnd)
{
    ProcessResult r = runbinary({.args = {}, .input = "99\n100\n"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    std::string want = std::string(BANNER) + PROMPT +
                       "          0 = Standard test (Default)   4 = Byte count register test\n"
                       "          1 = Get Local Node Address    8 = Set CSR Address\n"
                       "\n"
                       "            98 = Long Descriptions of Tests  99 = This Message\n"
                       "                     100 = Exit Diagnostic Exercisor\n" +
                       BANNER + PROMPT;
    EXPECT_EQ(r.out, crlf(want));
}

} // namespace
