// The error reporter: the exact bytes of every code of the catalogue with the detail
// values and register contents it shows, the counters it moves, and silence for
// every code outside it.
#include "adapter/adapter.h"
#include "report/counts.h"
#include "report/errout.h"
#include "support/fakeports.h"
#include "support/harness.h"
#include "support/transcripts.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

// Runs errout once per table row against fake ports and compares everything it can affect. Each
// row supplies the detail values and the register bytes; the test loads them into errdetail and
// the fake, calls errout, then checks the printed text, the counters that moved, the untouched
// detail values and the log of port accesses. A separate test moves csrbase to show that the
// registers are found relative to it. The fake must stay installed until errout has returned, and
// restoreports takes it out again.
constexpr uint16_t BASE = 0x300;

// One row of the catalogue: what errout is given and everything it must leave behind.
struct ErrCase {
    const char* name;
    // Signed, so the table can also try negative codes, which must stay silent like the other
    // codes outside the catalogue.
    int16_t code;
    // The meaning of a slot depends on the code. Code 1 shows errval1 as sent and errval2 as
    // received, while code 2 shows errval2 as sent and errval3 as received, with errval1 as a word
    // index counted from zero: 03FDh prints as word 3FE. Code 5 prints errval1 as signed decimal,
    // so FFFFh gives -1.
    ErrorDetail detail;
    // Both are set in every row, so a row with different values, such as 8Ah and 81h, proves that
    // the right register was read.
    uint8_t rcsr, tcsr;     // the status registers as they read
    // The two bytes join into one count: 07h and FCh print as 7FC, and F8h and 19h as 819.
    uint8_t rbcrhi, rbcrlo; // the receive byte count ports as they read
    // Digit case is part of the check: status registers print in lower case, as in 8ahex, but byte
    // counts in upper case, as in 7FChex.
    const char* shown;      // the whole output, \n for CR LF
    // Written as nonzero formats it, name=value pairs separated by a space, and empty when nothing
    // moved. Text and counters are independent: code 4 prints nothing yet counts, code 8 prints
    // and counts nothing. Codes 1 and 15 move their own counter but neither total.
    const char* counts;     // the counters that moved
};

class ErrorReport : public ::testing::TestWithParam<ErrCase> {
  protected:
    void SetUp() override
    {
        harnessreset();
        installfakeports(fake);
    }
    void TearDown() override { restoreports(); }

    // GoogleTest builds a new fixture for each row, so register values and the access log do not
    // carry over.
    FakePorts fake; // a read gives what the test put there
};

TEST_P(ErrorReport, PrintsAndCounts)
{
    const ErrCase& c = GetParam();
    // Filled in after the fake was installed; reads look the value up at the time of the access,
    // so this order works.
    fake.written[BASE + RCSR] = c.rcsr;
    fake.written[BASE + TCSR] = c.tcsr;
    fake.written[BASE + RBCRHI] = c.rbcrhi;
    fake.written[BASE + RBCRLO] = c.rbcrlo;
    errdetail = c.detail;
    errout(c.code);
    EXPECT_EQ(output(), crlf(c.shown));
    // Comparing the whole list also catches a counter that moved when it should not have.
    EXPECT_EQ(nonzero(errcounts), c.counts);
    // The reporter only reads the detail values and only reads the board.
    EXPECT_EQ(errdetail.errval1, c.detail.errval1);
    EXPECT_EQ(errdetail.errval2, c.detail.errval2);
    EXPECT_EQ(errdetail.errval3, c.detail.errval3);
    EXPECT_EQ(errdetail.errpkt, c.detail.errpkt);
    // Any write in the log fails the row, since reporting an error must not disturb the registers
    // it shows.
    for (const PortAccess& a : fake.log) EXPECT_EQ(a.op, 'r') << "wrote port " << a.port;
}

// A macro and not a constant, so that it joins the neighbouring string literals at compile time.
// The blank before the line end is part of the expected output.
#define STAMPLINE " DEC 31, 1987  23:05:09.07 \n"

// For rows whose output does not depend on the detail values.
constexpr ErrorDetail NODETAIL = {0, 0, 0, 0};

// Rows that share a code vary one thing at a time, such as a packet number that fills 32 bits or a
// count that needs the high port. Silent rows have nonzero details and all status bits set, so a
// code that printed or counted by mistake would show. Codes 200 and 210 differ only in the line
// end, as do 201 and 211. The row names become test names, so they must be unique and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Catalogue, ErrorReport,
    ::testing::Values(
        ErrCase{"DataPacket",
                1,
                {0x03FF, 0xABCD, 0x7777, 0x1F},
                0,
                0,
                0,
                0,
                "1:Derr-pkt 1Fh, last wd sent: 3FFh, rcvd: ABCDh" STAMPLINE,
                "dataerrs=1"},
        ErrCase{"DataPacket32BitNumber",
                1,
                {0, 0, 0, 0xFFFFFFFF},
                0,
                0,
                0,
                0,
                "1:Derr-pkt FFFFFFFFh, last wd sent: 0h, rcvd: 0h" STAMPLINE,
                "dataerrs=1"},
        ErrCase{"DataWordSequenceIsWord1",
                2,
                {0, 0x1234, 0x1235, 9},
                0,
                0,
                0,
                0,
                "    word 1hex, sent: 1234 hex, rcvd 1235 hex\n",
                ""},
        ErrCase{"DataWord",
                2,
                {0x03FD, 0, 0xFFFF, 0},
                0,
                0,
                0,
                0,
                "    word 3FEhex, sent: 0 hex, rcvd FFFF hex\n",
                ""},
        ErrCase{"CopyrNotSet", 3, NODETAIL, 0x06, 0, 0, 0,
                " 3: Copy request bit <COPYR> did not set, rcsr=6hex - <MODE2,MODE1>\n",
                "rcvtotal=1 rnotset=1"},
        ErrCase{"XmitEnableNotSetPrintsNothing", 4, NODETAIL, 0xFF, 0xFF, 0x0F, 0xFF, "",
                "xmittotal=1 tnotset=1"},
        ErrCase{"NotReceived",
                5,
                {12, 0, 0, 0},
                0x07,
                0,
                0,
                0,
                " 5: Packet sent and not received\n rcsr=7hex - <MODE2,MODE1,COPYR>\n"
                " sndcnt = 12.\n",
                "rcvtotal=1 rnotclr=1"},
        ErrCase{"NotReceivedCountIsSigned",
                5,
                {0xFFFF, 0, 0, 0},
                0,
                0,
                0,
                0,
                " 5: Packet sent and not received\n rcsr=0hex\n sndcnt = -1.\n",
                "rcvtotal=1 rnotclr=1"},
        ErrCase{"InterruptMissed", 6, NODETAIL, 0x80, 0, 0, 0,
                "6: Packet rcvd but interrupt didn't occur\n rcsr=80hex - <RINT>\n",
                "rcvtotal=1 rnetint=1"},
        ErrCase{"Parity", 7, NODETAIL, 0x16, 0, 0, 0,
                " 7: Receive parity error\n rcsr=16hex - <PERR,MODE2,MODE1>\n" STAMPLINE,
                "rcvtotal=1 parity=1"},
        ErrCase{"ReceiveBitsCountNothing", 8, NODETAIL, 0x2E, 0, 0, 0,
                " 8: Receive error bits set\n rcsr=2ehex - <OVR,RBADF,MODE2,MODE1>" STAMPLINE, ""},
        ErrCase{"OddLength", 9, NODETAIL, 0, 0, 0x00, 0x19,
                " 9: Received odd byte length packet,  rbcr = 19hex\n" STAMPLINE,
                "rcvtotal=1 oddbyte=1"},
        // Only the low nibble of the high count port is part of the count.
        ErrCase{"OddLengthHighPortNibble", 9, NODETAIL, 0, 0, 0xF8, 0x19,
                " 9: Received odd byte length packet,  rbcr = 819hex\n" STAMPLINE,
                "rcvtotal=1 oddbyte=1"},
        ErrCase{"SizeMismatch",
                10,
                {0x18, 0, 0, 0},
                0,
                0,
                0x00,
                0x16,
                "10: Received packet size different from sent\n"
                "    rbcr (received) = 16hex, sent = 18hex\n" STAMPLINE,
                "rcvtotal=1 sizemis=1"},
        ErrCase{"SizeMismatchLarge",
                10,
                {0x7FE, 0, 0, 0},
                0,
                0,
                0x07,
                0xFC,
                "10: Received packet size different from sent\n"
                "    rbcr (received) = 7FChex, sent = 7FEhex\n" STAMPLINE,
                "rcvtotal=1 sizemis=1"},
        ErrCase{"TokenLostInNeitherTotal", 15, NODETAIL, 0, 0x20, 0, 0,
                "15: Token lost, " STAMPLINE, "ringinit=1"},
        ErrCase{"JumperMissing", 60, NODETAIL, 0xFF, 0xFF, 0, 0, "60: DMA request jumper missing\n",
                ""},
        ErrCase{"ShowRcsr", 200, NODETAIL, 0x8A, 0x81, 0, 0, " rcsr=8ahex - <RINT,RBADF,MODE1>\n",
                ""},
        ErrCase{"ShowTcsr", 201, NODETAIL, 0x8A, 0x81, 0, 0, " tcsr=81hex - <TINT,ORIGR>\n", ""},
        ErrCase{"ShowRcsrNoLineEnd", 210, NODETAIL, 0x00, 0xFF, 0, 0, " rcsr=0hex", ""},
        ErrCase{"ShowTcsrNoLineEnd", 211, NODETAIL, 0x00, 0xFF, 0, 0,
                " tcsr=ffhex - <TINT,TINTEN,RNOK,INITR,TMO,TBADF,REFUSE,ORIGR>", ""},
        ErrCase{"Stamp", 300, NODETAIL, 0xFF, 0xFF, 0, 0, STAMPLINE, ""},
        // Outside the catalogue, the exchange's own messages among them: nothing.
        ErrCase{"Outside0", 0, {1, 2, 3, 4}, 0xFF, 0xFF, 0x0F, 0xFF, "", ""},
        ErrCase{"Outside11", 11, {1, 2, 3, 4}, 0xFF, 0xFF, 0x0F, 0xFF, "", ""},
        ErrCase{"Outside12", 12, {1, 2, 3, 4}, 0xFF, 0xFF, 0x0F, 0xFF, "", ""},
        ErrCase{"Outside13", 13, {1, 2, 3, 4}, 0xFF, 0xFF, 0x0F, 0xFF, "", ""},
        ErrCase{"Outside14", 14, {1, 2, 3, 4}, 0xFF, 0xFF, 0x0F, 0xFF, "", ""},
        ErrCase{"Outside16", 16, {1, 2, 3, 4}, 0xFF, 0xFF, 0x0F, 0xFF, "", ""},
        ErrCase{"Outside77", 77, {1, 2, 3, 4}, 0xFF, 0xFF, 0x0F, 0xFF, "", ""},
        ErrCase{"Outside79", 79, {1, 2, 3, 4}, 0xFF, 0xFF, 0x0F, 0xFF, "", ""},
        ErrCase{"Outside81", 81, {1, 2, 3, 4}, 0xFF, 0xFF, 0x0F, 0xFF, "", ""},
        ErrCase{"Outside202", 202, {1, 2, 3, 4}, 0xFF, 0xFF, 0x0F, 0xFF, "", ""},
        ErrCase{"Outside301", 301, {1, 2, 3, 4}, 0xFF, 0xFF, 0x0F, 0xFF, "", ""},
        ErrCase{"OutsideMinus1", -1, {1, 2, 3, 4}, 0xFF, 0xFF, 0x0F, 0xFF, "", ""},
        ErrCase{"OutsideMinus300", -300, {1, 2, 3, 4}, 0xFF, 0xFF, 0x0F, 0xFF, "", ""},
        ErrCase{"Outside32767", 32767, {1, 2, 3, 4}, 0xFF, 0xFF, 0x0F, 0xFF, "", ""}),
    [](const ::testing::TestParamInfo<ErrCase>& info) { return info.param.name; });

#undef STAMPLINE

// The registers shown are those of the block at the CSR base port in use.
TEST(ErrorReportBase, ReadsTheBlockAtCsrbase)
{
    harnessreset();
    FakePorts fake;
    installfakeports(fake);
    csrbase = 0x378;
    // A decoy: if errout still used 300h, the first line would show 1hex and COPYR instead of
    // 40hex and RINTEN.
    fake.written[0x300] = 0x01;
    fake.written[0x378] = 0x40;
    // TCSR lies four ports above the base: 378h + 4 = 37Ch.
    fake.written[0x37C] = 0x20;
    errout(SHOWRCSR);
    errout(SHOWTCSR);
    // This test has no fixture to clean up after it, and the fake is a local variable, so the
    // ports must be restored before it goes out of scope.
    restoreports();
    EXPECT_EQ(output(), crlf(" rcsr=40hex - <RINTEN>\n tcsr=20hex - <RNOK>\n"));
}

} // namespace
