// The counters: clrcnt zeroes all of them and nothing else, the 16-bit counters wrap
// from 32767 to -32768 and on to 0 while the totals carry on in 32 bits, and the
// 32-bit counters print signed.
#include "engine/packet.h"
#include "report/counts.h"
#include "report/errout.h"
#include "report/status.h"
#include "support/harness.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

namespace {

class Counters : public ::testing::Test {
  protected:
    void SetUp() override { harnessreset(); }

    // The status report shows line (a whole line or the start of one).
    static ::testing::AssertionResult shows(const std::string& line)
    {
        output().clear();
        prstat();
        if (output().find(crlf(line)) != std::string::npos) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "no \"" << line << "\" in\n" << output();
    }
};

TEST_F(Counters, ClrcntZeroesEveryCounterAndNothingElse)
{
    std::memset(&errcounts, 0x5A, sizeof errcounts);
    pktseq = 0x1234;
    errdetail = ErrorDetail{1, 2, 3, 4};
    clrcnt();
    EXPECT_EQ(errcounts.rcvtotal, 0);
    EXPECT_EQ(errcounts.xmittotal, 0);
    EXPECT_EQ(errcounts.dataerrs, 0);
    EXPECT_EQ(errcounts.pktsent, 0);
    EXPECT_EQ(errcounts.ringinit, 0);
    const RcvCounts zerorcv{};
    const XmitCounts zeroxmit{};
    EXPECT_EQ(std::memcmp(&errcounts.rcvcnt, &zerorcv, sizeof zerorcv), 0); // all eleven slots
    EXPECT_EQ(std::memcmp(&errcounts.xmitcnt, &zeroxmit, sizeof zeroxmit), 0);
    EXPECT_EQ(pktseq, 0x1234);
    EXPECT_EQ(errdetail.errval1, 1);
    EXPECT_EQ(errdetail.errval2, 2);
    EXPECT_EQ(errdetail.errval3, 3);
    EXPECT_EQ(errdetail.errpkt, 4u);
}

// Code 4 prints nothing, so it can be raised often: its counter wraps, its total
// carries on.
TEST_F(Counters, SixteenBitCounterWrapsTotalDoesNot)
{
    for (int i = 0; i < 32767; ++i) errout(ENOORIGR);
    EXPECT_TRUE(shows("  Xmit enable not set: 32767.   Xmit enable not cleared: 0\n"));
    errout(ENOORIGR);
    EXPECT_TRUE(shows("  Xmit enable not set: -32768.   Xmit enable not cleared: 0\n"));
    EXPECT_TRUE(shows("Total transmit errors: 32768.\n"));
    for (int i = 0; i < 32768; ++i) errout(ENOORIGR);
    EXPECT_TRUE(shows("  Xmit enable not set: 0.   Xmit enable not cleared: 0\n"));
    EXPECT_TRUE(shows("Total transmit errors: 65536.\n"));
}

TEST_F(Counters, RingInitsWrapOutsideTheTotals)
{
    errcounts.ringinit = 32767;
    errout(ETOKEN);
    EXPECT_EQ(errcounts.ringinit, -32768);
    EXPECT_TRUE(shows("Total ring inits: -32768.\n"));
    EXPECT_TRUE(shows("Total transmit errors: 0.\n"));
    EXPECT_TRUE(shows("Total receive errors: 0.\n"));
}

TEST_F(Counters, ThirtyTwoBitCountersPrintSigned)
{
    errcounts.rcvtotal = INT32_MAX;
    errcounts.rcvcnt.rnotset = 32767;
    errout(ENOCOPYR);
    EXPECT_TRUE(shows("Total receive errors: -2147483648.\n"));
    EXPECT_TRUE(shows("  Rcv enable not set: -32768.   Rcv enable not cleared: 0\n"));
    errcounts.pktsent = INT32_MAX;
    bump(errcounts.pktsent);
    EXPECT_TRUE(
        shows("\nTotal packets sent: -2147483648. (80000000hex)    Total ring inits: 0.\n"));
    errcounts.dataerrs = -1;
    EXPECT_TRUE(shows("Packets with data errs: -1.\n"));
}

} // namespace
