// The status report and the register dump: whole transcripts, each counter under
// its own label, the mode line for every mode number, and the four registers as
// they read.
#include "adapter/adapter.h"
#include "dialogs/mode.h"
#include "engine/exchange.h"
#include "engine/packet.h"
#include "frontend/testparams.h"
#include "report/counts.h"
#include "report/status.h"
#include "support/fakeports.h"
#include "support/harness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The report of a run with every counter at 0, up to the mode line.
const char* const ZEROCOUNTS = "\nTotal packets sent: 0. (0hex)    Total ring inits: 0.\n"
                               "Total transmit errors: 0.\n"
                               "  Packets refused: 0.  Packet timeouts: 0.\n"
                               "  Packet format errors: 0.  Byte count errors: 0.\n"
                               "  Xmit enable not set: 0.   Xmit enable not cleared: 0\n"
                               "  Network interrupts missed: 0.     DMA interrupts missed: 0.\n"
                               "Total receive errors: 0.\n"
                               "  Input overrun: 0.  Odd byte length: 0.  Parity errors: 0.\n"
                               "  Bad format errors: 0.  Packet size mismatch errors: 0.\n"
                               "  Rcv enable not set: 0.   Rcv enable not cleared: 0\n"
                               "  Network interrupt missed: 0.     DMA Interrupts missed: 0.\n"
                               "Packets with data errs: 0.\n";

// One mode number and the start of the mode line it must produce. The CSR base address on the same
// line is the same for all cases, so the test appends it.
struct ModeCase {
    uint8_t mode;
    const char* line;
};

class StatusMode : public ::testing::TestWithParam<ModeCase> {
  protected:
    void SetUp() override { harnessreset(); }
};

TEST_P(StatusMode, ZeroCountersModeLineAndStamp)
{
    // The mode is set directly in testparams, which lets the test use numbers such as 3 and 255
    // that have no name in the report.
    testparams.mode = GetParam().mode;
    prstat();
    // The expected text is built with plain newlines and passed through crlf before it is compared
    // with the captured output. The base address is printed in hex, without a prefix.
    std::string want =
        std::string(ZEROCOUNTS) + GetParam().line + "   CSR base address: 300\n" + STAMPTEXT;
    EXPECT_EQ(output(), crlf(want));
}

// Modes 0 to 2 have names. 3 is the first number without one, and 255 is the largest a uint8_t
// holds, so it also shows that the number is printed unsigned.
INSTANTIATE_TEST_SUITE_P(Modes, StatusMode,
                         ::testing::Values(ModeCase{0, "Mode: normal"},
                                           ModeCase{1, "Mode: digital loopback"},
                                           ModeCase{2, "Mode: analog loopback"},
                                           ModeCase{3, "Mode: strange (mode = 3.)"},
                                           ModeCase{255, "Mode: strange (mode = 255.)"}));

// Every counter a different value, so that a field under the wrong label shows.
TEST(StatusReport, EachCounterUnderItsLabel)
{
    harnessreset();
    // The reference names the global counters that prstat reports, so each assignment below
    // changes what it prints.
    ErrorCounts& c = errcounts;
    // This count is printed twice, in decimal and in hex: 255 and FF.
    c.pktsent = 255;
    c.ringinit = -32768;
    // Too large for 16 bits, so a total cut to that width would show. It also differs from the sum
    // of the eight transmit counters, 1 to 8, which is 36, so the report must print the stored
    // total and not add up the parts.
    c.xmittotal = 100000;
    c.xmitcnt.refused = 1;
    c.xmitcnt.timeout = 2;
    c.xmitcnt.tbadfmt = 3;
    c.xmitcnt.bytecnt = 4;
    c.xmitcnt.tnotset = 5;
    c.xmitcnt.tnotclr = 6;
    c.xmitcnt.tnetint = 7;
    c.xmitcnt.tdmaint = 8;
    // A negative total must come out as -1 and not as a large unsigned number.
    c.rcvtotal = -1;
    c.rcvcnt.overrun = 11;
    c.rcvcnt.oddbyte = 12;
    c.rcvcnt.parity = 13;
    c.rcvcnt.rbadfmt = 14;
    c.rcvcnt.sizemis = 15;
    c.rcvcnt.rnotset = 16;
    c.rcvcnt.rnotclr = 17;
    c.rcvcnt.rnetint = 18;
    c.rcvcnt.rdmaint = 19;
    // The largest 32-bit signed value, printed in full.
    c.dataerrs = 2147483647;
    testparams.mode = 1;
    // Moved from the 300h of the other report test, so that a fixed address in the mode line would
    // fail.
    csrbase = 0x378;
    prstat();
    EXPECT_EQ(output(),
              crlf(std::string("\nTotal packets sent: 255. (FFhex)    Total ring inits: -32768.\n"
                               "Total transmit errors: 100000.\n"
                               "  Packets refused: 1.  Packet timeouts: 2.\n"
                               "  Packet format errors: 3.  Byte count errors: 4.\n"
                               "  Xmit enable not set: 5.   Xmit enable not cleared: 6\n"
                               "  Network interrupts missed: 7.     DMA interrupts missed: 8.\n"
                               "Total receive errors: -1.\n"
                               "  Input overrun: 11.  Odd byte length: 12.  Parity errors: 13.\n"
                               "  Bad format errors: 14.  Packet size mismatch errors: 15.\n"
                               "  Rcv enable not set: 16.   Rcv enable not cleared: 17\n"
                               "  Network interrupt missed: 18.     DMA Interrupts missed: 19.\n"
                               "Packets with data errs: 2147483647.\n"
                               "Mode: digital loopback   CSR base address: 378\n") +
                   STAMPTEXT));
}

// The values six ports give when read, and the dump they must lead to. name becomes the last part
// of the test's name.
struct RegsCase {
    const char* name;
    uint16_t base;
    // Each byte count is spread over two ports, high and low: 07h and FEh are shown as 07FE.
    uint8_t rcsr, rbcrhi, rbcrlo, tcsr, tbcrhi, tbcrlo; // the ports as they read
    const char* shown;
};

class RegisterDump : public ::testing::TestWithParam<RegsCase> {
  protected:
    void SetUp() override
    {
        harnessreset();
        installfakeports(fake);
    }
    // Takes the ports off the fake before the fixture, and the fake inside it, is destroyed.
    void TearDown() override { restoreports(); }

    FakePorts fake;
};

TEST_P(RegisterDump, ShowsFourRegisters)
{
    const RegsCase& c = GetParam();
    csrbase = c.base;
    // The fake answers a read with what its written table holds for that port, so filling the
    // table sets what prregs finds. The index is the full port address, base included.
    fake.written[c.base + RCSR] = c.rcsr;
    fake.written[c.base + RBCRHI] = c.rbcrhi;
    fake.written[c.base + RBCRLO] = c.rbcrlo;
    fake.written[c.base + TCSR] = c.tcsr;
    fake.written[c.base + TBCRHI] = c.tbcrhi;
    fake.written[c.base + TBCRLO] = c.tbcrlo;
    prregs();
    EXPECT_EQ(output(), crlf(c.shown));
    // Each register read just before its line, the byte counts high port first.
    std::vector<std::string> want = {"r0=", "r3=", "r2=", "r4=", "r7=", "r6="};
    std::vector<std::string> got;
    // An access is listed as operation, offset and value, such as "r3=00". The first three
    // characters keep the order of the ports and leave out the values, which the transcript
    // already covers.
    for (const std::string& a : accesses(fake, c.base)) got.push_back(a.substr(0, 3));
    EXPECT_EQ(got, want);
    // The whole log is counted too, so an additional access, to whatever port, fails the test.
    EXPECT_EQ(fake.log.size(), want.size());
}

// Status registers are shown in hex without padding, 05h as 5, and counts with four digits. With
// F8h in the high port and 01h in the low one, the upper F is dropped and 0801 remains.
INSTANTIATE_TEST_SUITE_P(
    Registers, RegisterDump,
    ::testing::Values(RegsCase{"Examples", 0x300, 0x05, 0x00, 0x05, 0x8A, 0x07, 0xFE,
                               "\n5   -- Recieve CSR\n0005 -- Recieve Byte Count Register\n"
                               "8A   -- Transmit CSR\n07FE -- Transmit Byte Count Register\n\n"},
                      // Only the low nibble of a high count port belongs to the count.
                      RegsCase{"HighPortNibble", 0x300, 0x00, 0xF8, 0x00, 0x00, 0xF8, 0x01,
                               "\n0   -- Recieve CSR\n0800 -- Recieve Byte Count Register\n"
                               "0   -- Transmit CSR\n0801 -- Transmit Byte Count Register\n\n"},
                      RegsCase{"AllOnesAtOtherBase", 0x378, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                               "\nFF   -- Recieve CSR\n0FFF -- Recieve Byte Count Register\n"
                               "FF   -- Transmit CSR\n0FFF -- Transmit Byte Count Register\n\n"}),
    [](const ::testing::TestParamInfo<RegsCase>& info) { return info.param.name; });

// After a clean exchange on the board: the mode bits, the packet's length received,
// INITR kept, and the count at 801h after the transmission.
TEST(RegisterDumpOnBoard, AfterCleanExchange)
{
    harnessreset();
    // The exchange depends on this mode, so the test stops here if it cannot be set. The 6 later
    // shown for the receive CSR is the pair of mode bits.
    ASSERT_EQ(setmode(0), 0);
    // The packet is addressed to the simulated board's own node, so the board receives what it
    // sends.
    testparams.dstnode = 0x2A;
    // The 10 given here is not the length in the dump, which is 0018h, or 24 bytes.
    uint16_t n = 10, state = 0, pattern = 0;
    mkpkt(txbuf, n, 0, state, pattern, 0);
    // The dump below describes the registers after a good exchange, so a result other than 1 ends
    // the test at once.
    ASSERT_EQ(xchgpkt(txbuf, rxbuf, n), 1);
    prregs();
    EXPECT_EQ(output(), crlf("\n6   -- Recieve CSR\n0018 -- Recieve Byte Count Register\n"
                             "10   -- Transmit CSR\n0801 -- Transmit Byte Count Register\n\n"));
}

} // namespace
